// SpaceShooter.KeyStickSource: the input control of three keys, a stick for
// the keyboard: leftKey and rightKey steer (value x -1, +1, or 0 with both or
// neither held), fireKey presses. A key counts as held from the frame it goes
// down to the frame it comes up. Each Update reads the three keys, then the
// inner control updates. isDown while any of the three is held; steering
// while leftKey or rightKey is, and on the frame the last of them comes up
// (the value then 0), so that letting go centres the steering.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(KeyStickSource, InputControl_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, leftKey),
    FIELD(Public, int32_t, rightKey),
    FIELD(Public, int32_t, fireKey),
    FIELD(Public, bool, leftHeld),
    FIELD(Public, bool, rightHeld),
    FIELD(Public, bool, fireHeld),
    FIELD(Public, bool, steerReleased),
    CTOR(Public, (int32_t left, int32_t right, int32_t fire), (nullptr)),
    METHOD(Public | Virtual, void, Update, ()),
    METHOD(Public | SpecialName, bool, get_Steering, ()));
} // namespace SpaceShooter
