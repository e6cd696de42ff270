// SpaceShooter.BlinkTimer: a plain blink over an object's renderer. Create
// (object, half-period) takes the object's renderer as its target; Restart
// runs a blink of two half-periods (a restart while running extends it
// without resetting its phase); Advance, once a frame, counts it down by the
// frame's delta. Without a live target both do nothing. get_IsOn is the
// phase: on while fmod(elapsed, 2 x half-period) > half-period, or once the
// blink has run out; the timer itself changes nothing on the target.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BlinkTimer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Renderer_o*, target),
    FIELD(Public, float, halfPeriod),
    FIELD(Public, float, elapsed),
    FIELD(Public, float, remaining),
    STATIC_METHOD(Public, BlinkTimer_o*, Create, (DorodEngine::GameObject_o * go, float half)),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, void, Advance, ()),
    METHOD(Public | SpecialName, bool, get_IsOn, ()));
} // namespace SpaceShooter
