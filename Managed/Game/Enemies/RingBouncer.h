// SpaceShooter.RingBouncer: launched along its velocity for 0.2 s, it
// hesitates for 1 s (back and forth every 0.1 s at 0.6 of its speed), then
// bounces inside the ring of radius 2.7: past the ring it is mirrored back
// inside (at 5.4 - r), sent back the way it came 1.5 times faster (at most
// 4 units a second) and grown by 1.2 up to scale 2. It faces where it goes.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/Turner.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(RingBouncer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, velocity),
    FIELD(Public | NonSerialized, Turner_o*, turner),
    FIELD(Public, vo::Vo2ZozString*, bounceSound),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, stateStartTime),
    // 1 launch, 2 hesitate, 3 bounce.
    FIELD(Public | NonSerialized, int32_t, state),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, EnterLaunch, ()),
    METHOD(Private, void, UpdateLaunch, ()),
    METHOD(Private, void, EnterHesitate, ()),
    METHOD(Private, void, UpdateHesitate, ()),
    METHOD(Private, void, EnterBounce, ()),
    METHOD(Private, void, UpdateBounce, ()));
} // namespace SpaceShooter
