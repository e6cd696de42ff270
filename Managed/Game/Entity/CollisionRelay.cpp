#include "Managed/Game/Entity/CollisionRelay.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

CollisionRelay_o* CollisionRelay_o::Of(DorodEngine::GameObject_o* go)
{
    if (!Object_o::op_Implicit(go))
        return nullptr;
    CollisionRelay_o* relay = DorodEngine::GameObject_GetComponentOf<CollisionRelay_o>(go);
    return Object_o::op_Implicit(relay) ? relay : nullptr;
}

void CollisionRelay_o::AttachHandler(DorodEngine::GameObject_o* go, int32_t value, CollisionHandler_o* handler)
{
    CollisionRelay_o* relay = Of(go);
    if (relay == nullptr)
        return;
    relay->amount = value;
    AddHandler(go, handler);
}

void CollisionRelay_o::AddHandler(DorodEngine::GameObject_o* go, CollisionHandler_o* handler)
{
    CollisionRelay_o* relay = Of(go);
    if (relay != nullptr && handler != nullptr)
        relay->handlers = CollisionHandler_o::Combine(relay->handlers, handler);
}

void CollisionRelay_o::SetValueInChildren(DorodEngine::GameObject_o* go, int32_t value)
{
    if (!Object_o::op_Implicit(go))
        return;
    vo::Array<CollisionRelay_o*>* relays = DorodEngine::GameObject_GetComponentsInChildrenOf<CollisionRelay_o>(go, true);
    for (int32_t i = 0; i < static_cast<int32_t>(relays->maxLength); ++i)
        relays->At(i)->amount = value;
}

void CollisionRelay_o::OnEnable()
{
    NextGeneration();
}

void CollisionRelay_o::NextGeneration()
{
    // The generation wraps rather than overflows.
    lifeId = static_cast<int32_t>(static_cast<uint32_t>(lifeId) + 1u);
}

void CollisionRelay_o::FixedUpdate()
{
    ClearContacts();
}

void CollisionRelay_o::LateUpdate()
{
    hit = false;
}

void CollisionRelay_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    AddContact(other);
}

void CollisionRelay_o::OnTriggerStay2D(DorodEngine::Collider2D_o* other)
{
    AddContact(other);
}

int32_t CollisionRelay_o::ContactCount()
{
    return contacts != nullptr ? contacts->Count() : 0;
}

void CollisionRelay_o::AddContact(DorodEngine::Collider2D_o* other)
{
    if (restartTimer)
    {
        restartTimer = false;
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
    {
        contacts = vo::List<CollisionRelay_o*>::New();
        contactLives = vo::List<int32_t>::New();
    }
    if (other == nullptr || !other->acceptsContacts)
        return;
    const int32_t n = contacts->Count();
    for (int32_t i = 0; i < n; ++i)
    {
        if (contacts->At(i) == other)
        {
            contactLives->At(i) = other->lifeId;
            return;
        }
    }
    contacts->Add(other);
    contactLives->Add(other->lifeId);
}

void CollisionRelay_o::ClearContacts()
{
    if (ContactCount() > 0)
    {
        contacts->Clear();
        contactLives->Clear();
    }
}

void CollisionRelay_o::Update()
{
    const float now = DorodEngine::Time_o::get_time();
    if (ContactCount() == 0 && now - lastTick >= interval)
        restartTimer = true;
    if (ContactCount() < 1 || now - lastTick < interval)
        return;
    lastTick += interval;
    if (amount <= 0)
        return;
    // Handlers may change the contacts: deliver to the ones of this tick.
    const int32_t n = ContactCount();
    for (int32_t i = 0; i < n && i < ContactCount(); ++i)
    {
        CollisionRelay_o* relay = contacts->At(i);
        if (Object_o::op_Implicit(relay) && relay->get_isActiveAndEnabled() && relay->acceptsContacts &&
            relay->lifeId == contactLives->At(i))
            relay->Receive(this, amount);
    }
}

void CollisionRelay_o::Receive(CollisionRelay_o* from, int32_t value)
{
    hit = true;
    if (handlers != nullptr)
        handlers->Invoke(get_gameObject(), from->get_gameObject(), value);
}

bool CollisionRelay_o::get_IsHit()
{
    return hit;
}
} // namespace SpaceShooter
