// SpaceShooter.PooledObject: the life of a short-lived pooled object (shots,
// debris). Each spawn message starts a life: Active, its hits refilled, and
// counted in the scene's live count when its owner's link answers state 3
// (an entity). Its relay delivers contactAmount to what it touches and
// reports each contact back: the hits go down by the amount, a hit effect
// is spawned from the pool under the spawn root at the object, and the
// object is released once its hits are used up. Release (once a life)
// finishes it: onRelease runs once and is cleared, the live count is given
// back; the object returns to the pool at its next late step, so it stays
// in the scene for the rest of the frame. An object placed at the top of a
// scene sends itself the spawn message at start. Registered in the shot
// registry while enabled. As a link it carries the owner its shooter set;
// GetState is 1; GetOwner answers the object itself until an owner is set.
// The spawner that handed it out is kept for shots that return to it.
//
// SpaceShooter.PoolReturner: ReturnToPool gives its object back to the pool.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ReleaseCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

// The pooled object's states, numbered as the entity's.
constexpr int32_t kPooledActive = 0;
constexpr int32_t kPooledFinished = 2;
constexpr int32_t kPooledInactive = 3;

VO_MANAGED_CLASS(PooledObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public, int32_t, hitPoints, 1),
    FIELD(Public, int32_t, contactAmount, 1),
    FIELD(Public | NonSerialized, int32_t, remainingHits, 1),
    FIELD(Public, DorodEngine::GameObject_o*, hitEffectPrefab),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, owner),
    FIELD(Public | NonSerialized, EffectScheduler_o*, effectScheduler),
    FIELD(Public | NonSerialized, int32_t, state, kPooledInactive),
    FIELD(Public | NonSerialized, int32_t, countedLive),
    FIELD(Public | NonSerialized, ReleaseCallback_o*, onRelease),
    FIELD(Public | NonSerialized, DorodEngine::MonoBehaviour_o*, spawner),
    METHOD(Public | SpecialName, DorodEngine::MonoBehaviour_o*, get_Spawner, ()),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * link)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, RaiseRelease, ()),
    METHOD(Public, void, OnContact, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t amount)),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    // The object pool's spawn message.
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, CheckDespawn, ()));

VO_MANAGED_CLASS(PoolReturner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, ReturnToPool, ()));
} // namespace SpaceShooter
