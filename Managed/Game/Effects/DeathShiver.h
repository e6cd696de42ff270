// SpaceShooter.DeathShiver: a dying entity shivers with a growing amplitude
// while its flash-shader materials flash through six colour steps. On its
// entity's death the shiver runs for 5 s: the object moves towards random
// targets round where it stood (at amplitude x 40 a second for 2 s, then
// x 200), the amplitude growing 0.04 a second up to 0.15, the flash played
// for 4.9 s; then it stays where it is. Disabling stops the flash. Main
// thread.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/ShaderPropertySequence.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(DeathShiver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, StateMachine_v, state),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, ShaderPropertySequence_o*, flash),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, startPosition),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, target),
    FIELD(Public | NonSerialized, float, amplitude),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnDeath, (IEntityLink_o * killer)),
    METHOD(Public, void, EnterShiver, ()),
    METHOD(Public, void, UpdateShiver, ()),
    METHOD(Private, DorodEngine::Vector3_v, NextTarget, ()));
} // namespace SpaceShooter
