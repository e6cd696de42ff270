// The game's bursts of pooled objects: explosions, debris and drops where an
// entity died or a drop roll came up.
//
// SpaceShooter.BurstSpawner: a component on an effect prefab that is played,
//   never placed: PlayAt(position) draws a float in [0, 100] and plays
//   nothing when it is above chance; otherwise each entry's prefab is spawned
//   count times from the object pool under the director's spawn root at
//   (x, y, 0), all at once, or with a duration one at a time over it
//   through a copy of the spawner's object, whose timer of total ticks at
//   duration / total spawns the last one at exactly the duration; the copy
//   despawns itself when its timer stops. The prefab itself is left alone,
//   so one prefab plays any number of bursts at once.
// SpaceShooter.EffectScheduler: the scene's player of bursts, at once or
//   after a delay (PlayEffect queues, RunDue plays what is due walking the
//   queue from its end), and its live count of counted entities and pooled
//   objects in play, shown in the debug overlay. Made on first use
//   (get_Instance) in the scene, so a scene load brings a new one.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(BurstEntry, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, int32_t, count));

VO_MANAGED_CLASS(BurstSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration),
    FIELD(Public, float, chance, 100.0f),
    FIELD(Public, vo::Array<BurstEntry_v>*, entries),
    FIELD(Public | NonSerialized, GameTimer_o*, timer, vo::New<GameTimer_o>()),
    METHOD(Public, void, PlayAt, (DorodEngine::Vector3_v position)),
    METHOD(Public, void, PlayDelayed, (DorodEngine::Vector3_v position)),
    METHOD(Private, void, Update, ()),
    STATIC_METHOD(Public, void, SpawnAt, (DorodEngine::GameObject_o * prefab, int32_t count,
                                          DorodEngine::Vector3_v position)));

// One spread-out burst: where, and how far through the entries.
VO_MANAGED_CLASS(BurstRun, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, int32_t, entryIndex),
    FIELD(Public, int32_t, remaining),
    FIELD(Public, int32_t, entryCount),
    FIELD(Public, BurstSpawner_o*, spawner),
    METHOD(Public, void, Step, (int32_t tick)));

// The place-at callback of one SpawnAt: under the spawn root at (x, y, 0).
VO_MANAGED_CLASS(BurstPlacement, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, position),
    METHOD(Public, void, PlaceAt, (DorodEngine::GameObject_o * spawned)));

VO_MANAGED_STRUCT(PendingEffect, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, dueTime),
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, BurstSpawner_o*, effect));

using PendingEffectList = vo::List<PendingEffect_v>;

VO_MANAGED_CLASS(EffectScheduler, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, liveCount),
    FIELD(Public | NonSerialized, PendingEffectList*, queue, PendingEffectList::New()),
    FIELD(Public | NonSerialized, float, nextDue),
    STATIC_FIELD(Private, EffectScheduler_o*, s_Instance),
    STATIC_METHOD(Public | SpecialName, EffectScheduler_o*, get_Instance, ()),
    METHOD(Public, void, AddLiveCount, (int32_t n)),
    METHOD(Public | SpecialName, int32_t, get_LiveCount, ()),
    METHOD(Public | SpecialName, void, set_LiveCount, (int32_t value)),
    METHOD(Public, void, ResetLiveCount, ()),
    METHOD(Public, void, PlayEffect, (BurstSpawner_o * effect, float delay, DorodEngine::Vector3_v position)),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RunDue, ()));
} // namespace SpaceShooter
