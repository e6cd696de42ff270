// SpaceShooter.RepeatingSlide: waits startDelay, slides its object from
// `from` to `to` (local positions) over slideDuration, rests restDelay and
// slides again, each slide starting over at `from`. The slide's t is not
// clamped, so its last frame may overshoot a little; a duration of 0 or
// less lands on `to` at once.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(RepeatingSlide, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, startDelay),
    FIELD(Public, float, slideDuration),
    FIELD(Public, float, restDelay),
    FIELD(Public, DorodEngine::Vector3_v, from),
    FIELD(Public, DorodEngine::Vector3_v, to),
    FIELD(Private | NonSerialized, float, stamp),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, UpdateWait, ()),
    METHOD(Private, void, EnterSlide, ()),
    METHOD(Private, void, UpdateSlide, ()),
    CPP(void EnterWait();));
} // namespace SpaceShooter
