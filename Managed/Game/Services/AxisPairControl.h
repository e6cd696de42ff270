// SpaceShooter.AxisPairControl: the control of two engine input axes, named
// from a prefix ("{0}Horizontal" and "{0}Vertical": the prefix "" names the
// input settings' own "Horizontal" and "Vertical"). Each Update reads both
// axes: a reading of exactly (0, 0) releases a down control, any other one
// presses an up control or moves a down one; there is no dead zone here
// (the axes' settings have theirs). Then the inner control updates.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(AxisPairControl, InputControl_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, xAxisName),
    FIELD(Public, vo::Vo2ZozString*, yAxisName),
    CTOR(Public, (vo::Vo2ZozString * prefix), (nullptr)),
    CTOR(Public, (vo::Vo2ZozString * prefix, InputControl_o* innerControl), (innerControl)),
    METHOD(Public | Virtual, void, Update, ()),
    CPP(void NameAxes(vo::Vo2ZozString* prefix);));
} // namespace SpaceShooter
