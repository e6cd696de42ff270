// SpaceShooter.CollisionRelay: turns 2D trigger contacts into periodic hits.
// Every object that hurts or is hurt by touch carries one.
//
// - The trigger enter and stay messages record the relay on the other
//   collider's attached body (else on the collider's own object) as a
//   contact, with the generation (lifeId) it has then, unless that relay
//   accepts no contacts; FixedUpdate, ahead of each physics step's messages,
//   clears the contacts, so the map holds what touched in the last step.
// - Update, once a frame: after a whole idle interval the next contact ticks
//   at once; with contacts, once interval seconds have passed (lastTick moves
//   on by one interval, so a long frame catches up one tick a frame) each
//   contact in map order that is live, active and enabled, accepts contacts
//   and still has the recorded generation receives amount, or with
//   divideAmount the share max(amount / sharers, 1) when it takes a share;
//   nothing is delivered for 0 or less.
// - A relay that receives calls its handlers with (its own object, the
//   deliverer's object, amount).
// - lifeId rises on each enable, Reset (which also clears the contacts) and
//   NextLife: contacts recorded before deliver nothing more.
// - Registered in the ShotRegistry from enable to disable.
// - The static operations act on the relay of the object itself and leave
//   objects without a live relay alone; SetAmountInChildren reaches every
//   active relay of the object and its children.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(CollisionHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t));

struct CollisionRelay_o;
// Each touched relay with the generation it had when recorded.
using RelayContacts = vo::Dictionary<CollisionRelay_o*, int16_t>;

VO_MANAGED_CLASS(CollisionRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, amount),
    FIELD(Public, float, interval, 0.035f),
    FIELD(Public, bool, divideAmount),
    FIELD(Public, bool, acceptsContacts, true),
    FIELD(Public, bool, takesShare, true),
    FIELD(Public | NonSerialized, int16_t, lifeId),
    FIELD(Public | NonSerialized, float, lastTick),
    FIELD(Public | NonSerialized, RelayContacts*, contacts),
    FIELD(Public | NonSerialized, CollisionHandler_o*, handlers),
    FIELD(Public | NonSerialized, bool, hasContacts),
    FIELD(Public | NonSerialized, bool, restartTimer),
    // The relay's own game object, fetched once: every delivery names it.
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, holder),
    METHOD(Public | SpecialName, int16_t, get_LifeId, ()),
    METHOD(Public | SpecialName, void, set_LifeId, (int16_t value)),
    METHOD(Public, int32_t, ContactCount, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, RestartTimer, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, NextLife, ()),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerStay2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, AddContact, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, AddRelay, (CollisionRelay_o * other)),
    METHOD(Public, void, ClearContacts, ()),
    METHOD(Public, bool, HasContact, (CollisionRelay_o * other)),
    METHOD(Public, void, Deliver, (CollisionRelay_o * to, int32_t value)),
    METHOD(Public, void, Receive, (CollisionRelay_o * from, int32_t value)),
    STATIC_METHOD(Public, void, AddHandler, (DorodEngine::GameObject_o * go, CollisionHandler_o* handler)),
    STATIC_METHOD(Public, void, SetAmountAndAddHandler,
                  (DorodEngine::GameObject_o * go, int32_t value, CollisionHandler_o* handler)),
    STATIC_METHOD(Public, void, SetAmount, (DorodEngine::GameObject_o * go, int32_t value)),
    STATIC_METHOD(Public, void, SetAmountInChildren, (DorodEngine::GameObject_o * go, int32_t value)),
    STATIC_METHOD(Public, void, RemoveHandlers, (DorodEngine::GameObject_o * go)),
    STATIC_METHOD(Public, CollisionRelay_o*, Of, (DorodEngine::GameObject_o * go)),
    CPP(DorodEngine::GameObject_o* Holder();));
} // namespace SpaceShooter
