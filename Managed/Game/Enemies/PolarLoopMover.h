// SpaceShooter.PolarLoopMover: drives its entity's polar position through
// four timed phases, Out -> Spin -> Sweep -> In -> Out, starting with Out:
// Out (angle + 180, the radius out to 1.7 at 1 a second), Spin (the angle
// and the sprite turned 60 degrees a second, 180 in all), Sweep (the angle
// on to 360 at 60 a second, the sprite turning with it), In (the radius
// back to 0). Out and Sweep complete on exact equality. Every frame each
// child shooter is asked to fire from the mover's object.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Weapons/ChildShooter.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using ChildShooterArray = vo::Array<ChildShooter_o*>;

VO_MANAGED_CLASS(PolarLoopMover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, ChildShooterArray*, shooters),
    FIELD(Public | NonSerialized, float, turned),
    // The phase running (0 Out, 1 Spin, 2 Sweep, 3 In), for tests and logs.
    FIELD(Public | NonSerialized, int32_t, phase),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, EnterOut, ()),
    METHOD(Public, void, UpdateOut, ()),
    METHOD(Public, void, EnterSpin, ()),
    METHOD(Public, void, UpdateSpin, ()),
    METHOD(Public, void, EnterSweep, ()),
    METHOD(Public, void, UpdateSweep, ()),
    METHOD(Public, void, EnterIn, ()),
    METHOD(Public, void, UpdateIn, ()),
    CPP(void Enter(const char* enter, const char* update, int32_t index); void Place();));
} // namespace SpaceShooter
