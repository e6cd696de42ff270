// SpaceShooter.CollisionRelay: turns 2D trigger contacts into periodic hits.
// A least form of what the ships and their enemies use.
//
// - The trigger enter and stay messages record the relay on the other
//   collider's attached body (else on the collider's own object) as a
//   contact, with the generation (lifeId) it has then, unless that relay
//   accepts no contacts; FixedUpdate, ahead of each physics step's messages,
//   clears the contacts.
// - Update, once a frame: after a whole idle interval the next contact ticks
//   at once; with contacts, once interval seconds have passed (lastTick moves
//   on by one interval, so a long frame catches up one tick a frame), amount
//   goes to each live, active and enabled contact still in the recorded
//   generation; nothing is delivered for an amount of 0 or less.
// - A relay that receives calls its handlers with (its own object, the
//   deliverer's object, amount) and is hit (IsHit) until the frame's end.
// - NextGeneration (and each enable) raises lifeId: contacts recorded before
//   deliver nothing more. AttachHandler(object, amount, handler) sets the
//   amount of the object's relay and appends the handler; AddHandler appends
//   only; objects without a live relay are left alone.
// - SetValueInChildren(object, value) gives that amount to every relay in the
//   object and its children, inactive ones too; nothing for a null object.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(CollisionHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t));

VO_MANAGED_CLASS(CollisionRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, amount),
    FIELD(Public, float, interval, 0.035f),
    FIELD(Public, bool, acceptsContacts, true),
    FIELD(Public | NonSerialized, int32_t, lifeId),
    FIELD(Public | NonSerialized, float, lastTick),
    // The contacts in the order recorded, each with its recorded generation.
    FIELD(Public | NonSerialized, vo::List<CollisionRelay_o*>*, contacts),
    FIELD(Public | NonSerialized, vo::List<int32_t>*, contactLives),
    FIELD(Public | NonSerialized, CollisionHandler_o*, handlers),
    FIELD(Public | NonSerialized, bool, restartTimer),
    FIELD(Public | NonSerialized, bool, hit),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, FixedUpdate, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerStay2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, int32_t, ContactCount, ()),
    METHOD(Public, void, AddContact, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, AddRelay, (CollisionRelay_o * other)),
    METHOD(Public, void, ClearContacts, ()),
    METHOD(Public, void, NextGeneration, ()),
    METHOD(Public, void, Receive, (CollisionRelay_o * from, int32_t value)),
    METHOD(Public | SpecialName, bool, get_IsHit, ()),
    STATIC_METHOD(Public, void, AttachHandler,
                  (DorodEngine::GameObject_o * go, int32_t value, CollisionHandler_o* handler)),
    STATIC_METHOD(Public, void, AddHandler, (DorodEngine::GameObject_o * go, CollisionHandler_o* handler)),
    STATIC_METHOD(Public, void, SetValueInChildren, (DorodEngine::GameObject_o * go, int32_t value)),
    STATIC_METHOD(Public, CollisionRelay_o*, Of, (DorodEngine::GameObject_o * go)));
} // namespace SpaceShooter
