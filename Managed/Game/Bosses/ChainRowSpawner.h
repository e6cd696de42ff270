// SpaceShooter.ChainRowSpawner: bodyCount pooled ChainBody enemies on an arc
// round the tube's centre, angleSpacing degrees apart about centreAngle at
// radius, each turned a further 90 degrees and drawn in front of the one
// before (local z -0.1 i); Spawn only tops the row up at its end. Group
// operations: random growth durations, the swing (amplitude 90 at 200 to 400
// degrees a second) on one body or all, distance-scale glides, a visitor.
// ChainSpawnTrigger asks its spawner to spawn.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Bosses/ChainBody.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(BodyAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(ChainBody_o*));
using ChainBodyList = vo::List<ChainBody_o*>;

VO_MANAGED_CLASS(ChainRowSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, bodyPrefab),
    FIELD(Public, bool, spawnAutomatically, true),
    FIELD(Public, int32_t, bodyCount),
    FIELD(Public, float, angleSpacing, 30.0f),
    FIELD(Public, float, centreAngle),
    FIELD(Public, float, radius, 1.0f),
    FIELD(Public | NonSerialized, ChainBodyList*, bodies, ChainBodyList::New()),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Spawn, ()),
    METHOD(Public, void, DespawnAll, ()),
    METHOD(Public, void, SetRandomGrowDurations, (float min, float max)),
    METHOD(Public, void, SetSwing, (int32_t index, bool on)),
    METHOD(Public, void, SetSwingAll, (bool on)),
    METHOD(Public, void, StartScaleTween, (int32_t index, float duration, float target)),
    METHOD(Public, void, StartScaleTweenAll, (float duration, float target)),
    METHOD(Public, void, ForEachBody, (BodyAction_o * action)));

VO_MANAGED_CLASS(ChainSpawnTrigger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChainRowSpawner_o*, spawner),
    METHOD(Public, void, Trigger, ()),
    METHOD(Public, void, TriggerAgain, ()),
    METHOD(Public, void, Ignore, ()));
} // namespace SpaceShooter
