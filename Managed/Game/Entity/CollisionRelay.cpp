/*
 * Records the relays that touch this one and pays an amount out to them on a timer. Physics
 * messages feed AddContact, which finds the touched relay and hands it to AddRelay; Update later
 * walks the same map and goes through Deliver to the other relay's Receive, which calls its
 * handlers. Delivery is one-way: for both sides to be hit, each must hold the other in its own
 * map. The physics and frame steps share contacts, hasContacts, lastTick and restartTimer.
 */
#include "Managed/Game/Entity/CollisionRelay.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

CollisionRelay_o* CollisionRelay_o::Of(DorodEngine::GameObject_o* go)
{
    if (!Object_o::op_Implicit(go))
        return nullptr;
    CollisionRelay_o* relay = DorodEngine::GameObject_GetComponentOf<CollisionRelay_o>(go);
    // A relay that fails the engine's liveness test becomes a plain nullptr, so callers need only
    // a pointer check.
    return Object_o::op_Implicit(relay) ? relay : nullptr;
}

void CollisionRelay_o::AddHandler(DorodEngine::GameObject_o* go, CollisionHandler_o* handler)
{
    CollisionRelay_o* relay = Of(go);
    if (relay != nullptr && handler != nullptr)
        relay->handlers = CollisionHandler_o::Combine(relay->handlers, handler);
}

void CollisionRelay_o::SetAmountAndAddHandler(DorodEngine::GameObject_o* go, int32_t value,
                                              CollisionHandler_o* handler)
{
    CollisionRelay_o* relay = Of(go);
    if (relay == nullptr)
        return;
    // The amount is set even when no handler is given.
    relay->amount = value;
    if (handler != nullptr)
        relay->handlers = CollisionHandler_o::Combine(relay->handlers, handler);
}

void CollisionRelay_o::SetAmount(DorodEngine::GameObject_o* go, int32_t value)
{
    if (CollisionRelay_o* relay = Of(go))
        relay->amount = value;
}

void CollisionRelay_o::SetAmountInChildren(DorodEngine::GameObject_o* go, int32_t value)
{
    if (!Object_o::op_Implicit(go))
        return;
    vo::Array<CollisionRelay_o*>* relays = DorodEngine::GameObject_GetComponentsInChildrenOf<CollisionRelay_o>(go, false);
    for (int32_t i = 0; i < static_cast<int32_t>(relays->maxLength); ++i)
        relays->At(i)->amount = value;
}

void CollisionRelay_o::RemoveHandlers(DorodEngine::GameObject_o* go)
{
    if (CollisionRelay_o* relay = Of(go))
        relay->handlers = nullptr;
}

int16_t CollisionRelay_o::get_LifeId()
{
    return lifeId;
}

void CollisionRelay_o::set_LifeId(int16_t value)
{
    lifeId = value;
}

int32_t CollisionRelay_o::ContactCount()
{
    return hasContacts && contacts != nullptr ? contacts->Count() : 0;
}

void CollisionRelay_o::OnEnable()
{
    // The generation moves on before the registry sees this relay.
    NextLife();
    if (ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance())
    {
        registry->Register(this);
        registry->RegisterRelay(this);
    }
}

void CollisionRelay_o::OnDisable()
{
    if (!Singleton<ShotRegistry_o>::get_Exists())
        return;
    ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance();
    registry->Unregister(this);
    registry->UnregisterRelay(this);
}

void CollisionRelay_o::RestartTimer()
{
    restartTimer = true;
}

void CollisionRelay_o::Reset()
{
    // NextLife voids the contacts other relays hold on this one; ClearContacts drops those this
    // one holds on others.
    NextLife();
    ClearContacts();
}

void CollisionRelay_o::NextLife()
{
    // The generation wraps as a 16-bit value does.
    lifeId = static_cast<int16_t>(static_cast<uint16_t>(lifeId) + 1u);
}

void CollisionRelay_o::FixedUpdate()
{
    ClearContacts();
}

void CollisionRelay_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    AddContact(other);
}

void CollisionRelay_o::OnTriggerStay2D(DorodEngine::Collider2D_o* other)
{
    AddContact(other);
}

void CollisionRelay_o::AddContact(DorodEngine::Collider2D_o* other)
{
    if (restartTimer)
    {
        restartTimer = false;
        // Backdating by one interval makes the next Update due at once: at time 2.0 with interval
        // 0.035, lastTick becomes 1.965.
        lastTick = DorodEngine::Time_o::get_time() - interval;
    }
    if (!Object_o::op_Implicit(other))
        return;
    DorodEngine::Rigidbody2D_o* body = other->get_attachedRigidbody();
    DorodEngine::GameObject_o* holder = Object_o::op_Implicit(body) ? body->get_gameObject() : other->get_gameObject();
    if (CollisionRelay_o* relay = Of(holder))
        AddRelay(relay);
}

void CollisionRelay_o::AddRelay(CollisionRelay_o* other)
{
    if (contacts == nullptr)
        contacts = RelayContacts::New();
    if (other == nullptr || !other->acceptsContacts)
        return;
    // Keyed by relay, so several colliders of one body, or enter followed by stay, leave a single
    // entry with the latest generation.
    contacts->Set(other, other->lifeId);
    hasContacts = true;
}

void CollisionRelay_o::ClearContacts()
{
    if (ContactCount() > 0)
    {
        hasContacts = false;
        contacts->Clear();
    }
}

bool CollisionRelay_o::HasContact(CollisionRelay_o* other)
{
    // Looks at the key alone, so a contact whose generation is stale still counts here, though
    // Update would skip it.
    return contacts != nullptr && other != nullptr && contacts->ContainsKey(other);
}

void CollisionRelay_o::Update()
{
    const float now = DorodEngine::Time_o::get_time();
    const int32_t count = ContactCount();
    if (count == 0 && now - lastTick >= interval)
        restartTimer = true;
    if (count < 1 || now - lastTick < interval)
        return;
    // Adding the interval instead of storing now keeps the rhythm: with lastTick 0 and interval
    // 0.035, an Update at 0.05 sets 0.035, so the next tick is due at 0.07.
    lastTick += interval;
    int32_t share = amount;
    if (divideAmount)
    {
        int32_t sharers = 0;
        // Counts each recorded sharer, including those the delivery loop then skips as stale or
        // disabled.
        for (RelayContacts::Enumerator it = contacts->Begin(); it.MoveNext();)
            if (it.Key()->takesShare)
                ++sharers;
        // Guards the division when nobody takes a share. Integer division drops the remainder: 10
        // among 3 gives 3 each, while 1 among 4 gives 0 and is raised to 1.
        if (sharers > 0)
            share = amount / sharers > 1 ? amount / sharers : 1;
    }
    // A handler that changes this relay's contacts (a reset or a clearing
    // from a kill) ends the tick: the rest were recorded for the old map.
    for (RelayContacts::Enumerator it = contacts->Begin(); it.MoveNext();)
    {
        CollisionRelay_o* relay = it.Key();
        // Liveness is tested first, before anything is asked of the relay.
        if (Object_o::op_Implicit(relay) && relay->get_isActiveAndEnabled() && relay->acceptsContacts &&
            relay->lifeId == it.Value())
        {
            Deliver(relay, relay->takesShare ? share : amount);
            if (it.version != contacts->_version)
                break;
        }
    }
}

void CollisionRelay_o::Deliver(CollisionRelay_o* to, int32_t value)
{
    if (value > 0)
        to->Receive(this, value);
}

void CollisionRelay_o::Receive(CollisionRelay_o* from, int32_t value)
{
    if (handlers != nullptr)
        handlers->Invoke(Holder(), from->Holder(), value);
}

DorodEngine::GameObject_o* CollisionRelay_o::Holder()
{
    // A component never moves to another game object.
    if (holder == nullptr)
        holder = get_gameObject();
    return holder;
}
} // namespace SpaceShooter
