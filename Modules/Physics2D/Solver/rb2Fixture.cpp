/*
 * Copies a definition into a fixture, takes its shape and proxy array from a block allocator, and
 * keeps the broad phase in step with the body's movement. Create reserves one proxy slot per shape
 * child; CreateProxies then fills the slots, Synchronize moves them and DestroyProxies empties
 * them. DestroyProxies must run before Destroy, which frees the array that holds the proxy ids. A
 * filter change reaches existing contacts through the body's contact list and new pairs through
 * the touched proxies.
 */
#include "Modules/Physics2D/Solver/rb2Fixture.h"

#include <new>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2BroadPhase.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2World.h"

const rb2Filter& rb2GetFixtureFilterData(const rb2Fixture* fixture)
{
    return fixture->GetFilterData();
}

// The allocator is told a block's size when it is freed, so each concrete shape class needs its
// own case here; an unlisted type gives 0.
int32_t rb2ShapeBlockSize(rb2Shape::Type type)
{
    switch (type)
    {
    case rb2Shape::e_circle: return static_cast<int32_t>(sizeof(rb2CircleShape));
    case rb2Shape::e_edge: return static_cast<int32_t>(sizeof(rb2EdgeShape));
    case rb2Shape::e_polygon: return static_cast<int32_t>(sizeof(rb2PolygonShape));
    case rb2Shape::e_chain: return static_cast<int32_t>(sizeof(rb2ChainShape));
    case rb2Shape::e_capsule: return static_cast<int32_t>(sizeof(rb2CapsuleShape));
    default: return 0;
    }
}

void rb2DestroyShape(rb2BlockAllocator* allocator, rb2Shape* shape)
{
    if (shape == nullptr)
        return;
    // The size is read first because GetType cannot be called once the destructor has run.
    int32_t size = rb2ShapeBlockSize(shape->GetType());
    shape->~rb2Shape();
    allocator->Free(shape, size);
}

rb2Fixture::rb2Fixture()
    : m_massData(), m_density(0.0f), m_next(nullptr), m_body(nullptr), m_shape(nullptr), m_friction(0.0f),
      m_restitution(0.0f), m_proxies(nullptr), m_proxyCount(0), m_filter(), m_isSensor(false), m_userData(nullptr),
      m_proxyCapacity(0)
{
}

bool rb2Fixture::Create(rb2BlockAllocator* allocator, rb2Body* body, const rb2FixtureDef* def)
{
    m_userData = def->userData;
    m_friction = def->friction;
    m_restitution = def->restitution;
    m_body = body;
    m_next = nullptr;
    m_filter = def->filter;
    m_isSensor = def->isSensor;
    m_density = def->density;
    m_massData = rb2MassData();

    // The fixture keeps a clone made from the allocator, not the definition's pointer, so Destroy
    // can free it.
    m_shape = def->shape->Clone(allocator);
    if (m_shape == nullptr)
        return false;

    m_proxyCapacity = m_shape->GetChildCount();
    m_proxies = nullptr;
    if (m_proxyCapacity > 0)
    {
        m_proxies = static_cast<rb2FixtureProxy*>(allocator->Allocate(m_proxyCapacity * static_cast<int32_t>(sizeof(rb2FixtureProxy))));
        if (m_proxies == nullptr)
        {
            // The clone is given back here, so a failed Create leaves no shape or proxy memory for
            // the caller to free.
            rb2DestroyShape(allocator, m_shape);
            m_shape = nullptr;
            m_proxyCapacity = 0;
            return false;
        }
        for (int32_t i = 0; i < m_proxyCapacity; ++i)
        {
            m_proxies[i].fixture = nullptr;
            m_proxies[i].childIndex = 0;
            m_proxies[i].proxyId = rb2BroadPhase::e_nullProxy;
        }
    }
    // The count stays 0 until CreateProxies runs, so Synchronize and Refilter find no proxies to
    // work on before then.
    m_proxyCount = 0;
    return true;
}

void rb2Fixture::Destroy(rb2BlockAllocator* allocator)
{
    allocator->Free(m_proxies, m_proxyCapacity * static_cast<int32_t>(sizeof(rb2FixtureProxy)));
    m_proxies = nullptr;
    m_proxyCapacity = 0;
    rb2DestroyShape(allocator, m_shape);
    m_shape = nullptr;
}

void rb2Fixture::CreateProxies(rb2BroadPhase* broadPhase, const rb2Transform& xf)
{
    // The chain may not have changed its child count, but a proxy array is
    // never overrun whatever it reports now.
    int32_t count = m_shape->GetChildCount();
    m_proxyCount = count < m_proxyCapacity ? count : m_proxyCapacity;
    for (int32_t i = 0; i < m_proxyCount; ++i)
    {
        rb2FixtureProxy* proxy = m_proxies + i;
        m_shape->ComputeAABB(&proxy->aabb, xf, i, true);
        // The broad phase is handed the slot's address, so the array must stay where it is until
        // DestroyProxies.
        proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
        proxy->fixture = this;
        proxy->childIndex = i;
    }
}

void rb2Fixture::DestroyProxies(rb2BroadPhase* broadPhase)
{
    for (int32_t i = 0; i < m_proxyCount; ++i)
    {
        broadPhase->DestroyProxy(m_proxies[i].proxyId);
        m_proxies[i].proxyId = rb2BroadPhase::e_nullProxy;
    }
    m_proxyCount = 0;
}

void rb2Fixture::Synchronize(rb2BroadPhase* broadPhase, const rb2Transform& xf1, const rb2Transform& xf2)
{
    if (m_proxyCount == 0)
        return;
    rb2Vec2 displacement = xf2.p - xf1.p;
    for (int32_t i = 0; i < m_proxyCount; ++i)
    {
        rb2FixtureProxy* proxy = m_proxies + i;
        rb2AABB aabb1, aabb2;
        m_shape->ComputeAABB(&aabb1, xf1, proxy->childIndex, true);
        m_shape->ComputeAABB(&aabb2, xf2, proxy->childIndex, true);
        // The box covers the shape at both poses, so what lies between them can still be paired:
        // an x range of 0 to 1 at xf1 and 4 to 5 at xf2 gives 0 to 5.
        proxy->aabb.Combine(aabb1, aabb2);
        broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
    }
}

void rb2Fixture::SetFilterData(const rb2Filter& filter)
{
    m_filter = filter;
    Refilter();
}

void rb2Fixture::Refilter()
{
    if (m_body == nullptr)
        return;
    rb2World* world = m_body->GetWorld();
    for (rb2ContactEdge* edge = m_body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        rb2Contact* contact = edge->contact;
        if (contact->GetFixtureA() != this && contact->GetFixtureB() != this)
            continue;
        if (world != nullptr)
            world->m_contactManager.FlagForFiltering(contact);
        else
            contact->FlagForFiltering();
    }
    if (world == nullptr)
        return;
    rb2BroadPhase* broadPhase = &world->m_contactManager.m_broadPhase;
    // Flagging covers existing contacts only; touching the proxies lets pairs that the old filter
    // turned away be found again.
    for (int32_t i = 0; i < m_proxyCount; ++i)
        broadPhase->TouchProxy(m_proxies[i].proxyId);
}
