// SpaceShooter.TouchButtonSource: the input control of the on-screen touch
// buttons of one id (TouchPicker): each Update reads TouchPicker::GetValue
// (id) as the x value; non-zero presses or moves the control, zero releases
// it. Then the inner control updates.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/InputControl.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TouchButtonSource, InputControl_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, buttonId),
    CTOR(Public, (int32_t id), (nullptr)),
    CTOR(Public, (int32_t id, InputControl_o* next), (next)),
    METHOD(Public | Virtual, void, Update, ()));
} // namespace SpaceShooter
