// Eight small classes of the game.
//
// SpaceShooter.TransformFollower: takes the forward (followForward, on by
//   default) and the up direction (followUp) of the scene object named
//   "FollowTarget" in its late step; listed with the shot registry's pooled
//   members while enabled. Without such an object it does nothing.
// SpaceShooter.PersistentObject: its object survives scene loads.
// SpaceShooter.DepthApproach: its entity comes up the tube at velocity
//   (-10 a second at most, eased by acceleration 20) until depth 1; a hit
//   throws it back to radius 2.7, depth 25.446903; Hop sends it away at 5.
// SpaceShooter.DebugOnlyComponent: the CloudSyncDebugPanel on its object is enabled
//   exactly when the game configuration has a debug switch on.
// SpaceShooter.HookBehaviour: a base whose OnHook does nothing.
// SpaceShooter.PeriodicBurst: plays its burst spawner at its position
//   firstDelay seconds after it is enabled, then every interval seconds.
// SpaceShooter.SpriteSkinBuilder: on start, a new skin "SpriteSkin" of its
//   skeleton with one region attachment per entry (sprite drawn with the
//   material's shader, under the slot's index and the attachment's name),
//   then the skeleton wears it. The entries stop at the first missing one.
// SpaceShooter.LocalDataFile: the save store of "localdata.json", kept in
//   the clear.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/JsonStore.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TransformFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, followForward, true),
    FIELD(Public, bool, followUp, false),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, LateUpdate, ()));

VO_MANAGED_CLASS(PersistentObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Awake, ()));

VO_MANAGED_CLASS(DepthApproach, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, velocity, -10.0f),
    FIELD(Public, float, acceleration, 20.0f),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnHit, (IEntityLink_o * source)),
    METHOD(Public, void, Hop, ()));

VO_MANAGED_CLASS(DebugOnlyComponent, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(HookBehaviour, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual | NewSlot, void, OnHook, ()));

VO_MANAGED_CLASS(PeriodicBurst, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, firstDelay, 120.0f),
    FIELD(Public, float, interval, 30.0f),
    FIELD(Public, BurstSpawner_o*, burst),
    FIELD(Public | NonSerialized, float, lastTime),
    FIELD(Public | NonSerialized, float, wait),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(SpriteSkinEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::Sprite_o*, sprite),
    FIELD(Public, vo::Vo2ZozString*, slotName),
    FIELD(Public, vo::Vo2ZozString*, attachmentName));

using SpriteSkinEntries = vo::Array<SpriteSkinEntry_o*>;

VO_MANAGED_CLASS(SpriteSkinBuilder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Material_o*, material),
    FIELD(Public, SpriteSkinEntries*, entries),
    FIELD(Public | NonSerialized, SkeletalAnimation::Skin_o*, skin),
    FIELD(Public | NonSerialized, SkeletalAnimation::SkeletonAnimation_o*, skeletonComponent),
    METHOD(Private, void, Start, ()));

VO_MANAGED_CLASS(LocalDataFile, JsonStore_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, ()));
} // namespace SpaceShooter
