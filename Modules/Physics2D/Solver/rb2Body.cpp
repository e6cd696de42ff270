/*
 * Builds a solver body from its definition and keeps its pose, velocities, mass data and fixture
 * list consistent as they change. The pose is held twice: m_xf places the fixtures, while m_sweep
 * follows the center of mass, with c0 and a0 as the start of a motion and c and a as its end.
 * Changes to type, fixtures or fixed rotation lead to ResetMassData, which also exchanges mass
 * with the optional override. CreateFixture, DestroyFixture, SetType, SetTransform, SetActive and
 * SetFixedRotation do nothing while the world is locked.
 */
#include "Modules/Physics2D/Solver/rb2Body.h"

#include <new>

#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Joint.h"
#include "Modules/Physics2D/Solver/rb2World.h"

namespace
{
const float kRb2AutoMassMin = 0.0001f;
const float kRb2AutoMassMax = 1000000.0f;
}

rb2Body::rb2Body(const rb2BodyDef* def, rb2World* world)
{
    m_flags = 0;
    if (def->bullet)
        m_flags |= e_bulletFlag;
    if (def->fixedRotation)
        m_flags |= e_fixedRotationFlag;
    if (def->allowSleep)
        m_flags |= e_autoSleepFlag;
    if (def->awake)
        m_flags |= e_awakeFlag;
    else
        m_flags |= e_startAsleepFlag;
    if (def->active)
        m_flags |= e_activeFlag;

    m_world = world;
    m_islandIndex = 0;

    m_xf.p = def->position;
    m_xf.q.Set(def->angle);

    m_sweep.localCenter.SetZero();
    m_sweep.c0 = m_xf.p;
    m_sweep.c = m_xf.p;
    m_sweep.a0 = def->angle;
    m_sweep.a = def->angle;
    m_sweep.alpha0 = 0.0f;

    m_jointList = nullptr;
    m_contactList = nullptr;
    m_prev = nullptr;
    m_next = nullptr;

    m_linearVelocity = def->linearVelocity;
    m_angularVelocity = def->angularVelocity;
    m_linearDamping = def->linearDamping;
    m_angularDamping = def->angularDamping;
    m_gravityScale = def->gravityScale;

    m_force.SetZero();
    m_torque = 0.0f;
    m_sleepTime = 0.0f;

    m_type = def->type;
    // A dynamic body starts with mass 1 so that it responds to forces before it has fixtures; zero
    // inverse mass makes the other types immovable by them.
    if (m_type == rb2_dynamicBody)
    {
        m_mass = 1.0f;
        m_invMass = 1.0f;
    }
    else
    {
        m_mass = 0.0f;
        m_invMass = 0.0f;
    }
    m_I = 0.0f;
    m_invI = 0.0f;

    m_userData = def->userData;
    m_massOverride = def->massOverride;

    m_fixtureList = nullptr;
    m_fixtureCount = 0;
}

void rb2Body::WakeUp()
{
    // The sleep timer restarts only on a real wake-up; a call on an awake body leaves it running.
    if ((m_flags & e_awakeFlag) == 0)
    {
        m_flags |= e_awakeFlag;
        m_sleepTime = 0.0f;
    }
}

void rb2Body::PutToSleep()
{
    // Sleeping discards motion and pending force, so a later WakeUp starts from rest.
    m_flags &= ~e_awakeFlag;
    m_sleepTime = 0.0f;
    m_linearVelocity.SetZero();
    m_angularVelocity = 0.0f;
    m_force.SetZero();
    m_torque = 0.0f;
}

void rb2Body::SetAwake(bool flag)
{
    // A static body can't be woken: a request to do so ends in PutToSleep, which clears its
    // velocities and forces.
    if (flag && m_type != rb2_staticBody)
        WakeUp();
    else
        PutToSleep();
}

void rb2Body::DestroyContacts()
{
    rb2ContactEdge* edge = m_contactList;
    while (edge != nullptr)
    {
        // Destroying the contact frees the edge with it, so the next edge is read first.
        rb2ContactEdge* next = edge->next;
        m_world->m_contactManager.Destroy(edge->contact);
        edge = next;
    }
    m_contactList = nullptr;
}

void rb2Body::SetType(rb2BodyType type)
{
    if (m_world->IsLocked() || m_type == type)
        return;
    // The type must be stored before ResetMassData, which branches on it.
    m_type = type;
    ResetMassData();

    if (m_type == rb2_staticBody)
    {
        m_linearVelocity.SetZero();
        m_angularVelocity = 0.0f;
        // Collapsing the sweep to its end makes SynchronizeFixtures place the proxies at the
        // resting pose, with no leftover motion.
        m_sweep.a0 = m_sweep.a;
        m_sweep.c0 = m_sweep.c;
        SynchronizeFixtures();
    }
    SetAwake(true);

    m_force.SetZero();
    m_torque = 0.0f;

    DestroyContacts();

    // The old contacts are gone and the body may not move, so touching the proxies makes the broad
    // phase look at their pairs again.
    rb2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
    {
        for (int32_t i = 0; i < f->m_proxyCount; ++i)
            broadPhase->TouchProxy(f->m_proxies[i].proxyId);
    }
}

rb2Fixture* rb2Body::CreateFixture(const rb2FixtureDef* def, bool resetMass)
{
    // Null is returned for a locked world, a missing definition or shape, or a failed allocation;
    // the body is unchanged in each case.
    if (m_world->IsLocked() || def == nullptr || def->shape == nullptr)
        return nullptr;

    rb2BlockAllocator* allocator = &m_world->m_blockAllocator;
    void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(rb2Fixture)));
    if (memory == nullptr)
        return nullptr;
    rb2Fixture* fixture = new (memory) rb2Fixture;
    if (!fixture->Create(allocator, this, def))
    {
        fixture->~rb2Fixture();
        allocator->Free(memory, static_cast<int32_t>(sizeof(rb2Fixture)));
        return nullptr;
    }

    // An inactive body has no proxies; SetActive creates them for the fixtures added meanwhile.
    if (m_flags & e_activeFlag)
        fixture->CreateProxies(&m_world->m_contactManager.m_broadPhase, m_xf);

    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;

    // Passing false for resetMass lets a caller add several fixtures and call ResetMassData once
    // at the end.
    if (resetMass && fixture->m_density > 0.0f)
        ResetMassData();

    m_world->m_flags |= rb2World::e_newFixture;
    return fixture;
}

void rb2Body::DestroyFixture(rb2Fixture* fixture, bool resetMass)
{
    if (fixture == nullptr || m_world->IsLocked() || fixture->m_body != this)
        return;

    // Walking the links rather than the fixtures lets the head and later entries be unlinked the
    // same way.
    rb2Fixture** node = &m_fixtureList;
    while (*node != nullptr && *node != fixture)
        node = &(*node)->m_next;
    if (*node == nullptr)
        return;
    *node = fixture->m_next;

    // Contacts refer to the fixture, so they go before its proxies, shape and memory do.
    rb2ContactEdge* edge = m_contactList;
    while (edge != nullptr)
    {
        rb2Contact* contact = edge->contact;
        edge = edge->next;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture)
            m_world->m_contactManager.Destroy(contact);
    }

    rb2BlockAllocator* allocator = &m_world->m_blockAllocator;
    if (m_flags & e_activeFlag)
        fixture->DestroyProxies(&m_world->m_contactManager.m_broadPhase);
    fixture->Destroy(allocator);
    fixture->m_body = nullptr;
    fixture->m_next = nullptr;
    fixture->~rb2Fixture();
    allocator->Free(fixture, static_cast<int32_t>(sizeof(rb2Fixture)));

    --m_fixtureCount;
    if (resetMass)
        ResetMassData();
}

// Recomputes mass, inertia and center from the fixtures, then lets the override replace them. Two
// fixtures of mass 2 centered at x = 1 and x = 3, with inertias 3 and 19 about the body's origin,
// give mass 4, center 2 and inertia 22 - 4 * 4 = 6. A component mass of 8 without auto mass then
// scales the inertia to 6 * 8 / 4 = 12.
void rb2Body::ResetMassData()
{
    m_mass = 0.0f;
    m_invMass = 0.0f;
    m_I = 0.0f;
    m_invI = 0.0f;
    m_sweep.localCenter.SetZero();

    if (m_type == rb2_staticBody || m_type == rb2_kinematicBody)
    {
        // With no mass the center is the body's origin; the override is neither asked nor told
        // anything for these types.
        m_sweep.c0 = m_xf.p;
        m_sweep.c = m_xf.p;
        m_sweep.a0 = m_sweep.a;
        return;
    }

    rb2Vec2 localCenter(0.0f, 0.0f);
    for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
    {
        // Sensors and fixtures of zero density add no mass, and their stored mass data stays as it
        // was.
        if (f->m_density == 0.0f || f->m_isSensor)
            continue;
        rb2MassData massData;
        f->m_shape->ComputeMass(&massData, f->m_density);
        m_mass += massData.mass;
        localCenter += massData.mass * massData.center;
        m_I += massData.I;
        f->m_massData = massData;
    }

    if (m_mass > 0.0f)
    {
        m_invMass = 1.0f / m_mass;
        localCenter *= m_invMass;
    }
    else
    {
        m_mass = 1.0f;
        m_invMass = 1.0f;
    }

    // The computed mass; the inertia's parallel-axis shift and its scaling to
    // the component's mass both use it as computed, before any clamping.
    const float computedMass = m_mass;
    // This must precede GetMass below, so that a component that stores the value returns the new,
    // clamped mass.
    if (m_massOverride != nullptr && m_massOverride->UsesAutoMass())
        m_massOverride->SetAutoMass(rb2Clamp(computedMass, kRb2AutoMassMin, kRb2AutoMassMax));
    const float componentMass = m_massOverride != nullptr ? m_massOverride->GetMass() : computedMass;
    float explicitInertia = 0.0f;
    const bool hasExplicitInertia = m_massOverride != nullptr && m_massOverride->GetExplicitInertia(&explicitInertia);

    if (m_flags & e_fixedRotationFlag)
    {
        m_mass = componentMass;
        m_I = 0.0f;
        m_invI = 0.0f;
    }
    else
    {
        if (m_I > 0.0f)
        {
            m_I -= computedMass * rb2Dot(localCenter, localCenter);
            // Rounding in the subtraction can leave zero or less; the floor keeps the inverse
            // finite.
            if (m_I < rb2_epsilon)
                m_I = rb2_epsilon;
            m_mass = componentMass;
            m_I = hasExplicitInertia ? explicitInertia : m_I * (componentMass / computedMass);
        }
        else
        {
            // Without inertia from the fixtures the body gets 1, so it can still be turned.
            m_I = hasExplicitInertia ? explicitInertia : 1.0f;
            m_mass = componentMass;
        }
        m_invI = m_I > 0.0f ? 1.0f / m_I : 0.0f;
    }
    m_invMass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

    rb2Vec2 explicitCenter;
    if (m_massOverride != nullptr && m_massOverride->GetExplicitCenterOfMass(&explicitCenter))
        localCenter = explicitCenter;

    // Moving the center changes which point the linear velocity describes. Adding the spin's share
    // keeps the body's motion the same: at angular velocity 2, a center shifted by (1, 0) gains
    // (0, 2).
    rb2Vec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = localCenter;
    m_sweep.c0 = rb2Mul(m_xf, m_sweep.localCenter);
    m_sweep.c = m_sweep.c0;
    m_linearVelocity += rb2Cross(m_angularVelocity, m_sweep.c - oldCenter);

    // Runs last, when mass, center and velocity are final.
    if (m_massOverride != nullptr)
        m_massOverride->ApplyBodyConstraints(this, false);
}

bool rb2Body::ShouldCollide(const rb2Body* other) const
{
    // Only static pairs are refused by type, so two kinematic bodies pass here. One joint between
    // the bodies that forbids collision is enough to refuse the pair.
    if (m_type == rb2_staticBody && other->m_type == rb2_staticBody)
        return false;
    for (rb2JointEdge* edge = m_jointList; edge != nullptr; edge = edge->next)
    {
        if (edge->other == other && !edge->joint->m_collideConnected)
            return false;
    }
    return true;
}

void rb2Body::SetTransform(const rb2Vec2& position, float angle)
{
    if (m_world->IsLocked())
        return;
    m_xf.q.Set(angle);
    m_xf.p = position;
    m_sweep.c = rb2Mul(m_xf, m_sweep.localCenter);
    m_sweep.a = angle;
    // Start and end of the sweep are made equal, so the jump isn't treated as motion; passing m_xf
    // twice below does the same for the proxies.
    m_sweep.c0 = m_sweep.c;
    m_sweep.a0 = angle;

    rb2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->Synchronize(broadPhase, m_xf, m_xf);
}

void rb2Body::SetLinearVelocity(const rb2Vec2& v)
{
    if (m_type == rb2_staticBody)
        return;
    // A zero velocity is stored without waking the body.
    if (rb2Dot(v, v) > 0.0f)
        WakeUp();
    m_linearVelocity = v;
}

void rb2Body::SetAngularVelocity(float w)
{
    if (m_type == rb2_staticBody)
        return;
    if (w * w > 0.0f)
        WakeUp();
    m_angularVelocity = w;
}

void rb2Body::ApplyForceToCenter(const rb2Vec2& force, bool wake)
{
    if (m_type != rb2_dynamicBody)
        return;
    if (wake)
        WakeUp();
    // Without wake, a force on a sleeping body is dropped, not saved for later.
    if (m_flags & e_awakeFlag)
        m_force += force;
}

void rb2Body::ApplyLinearImpulse(const rb2Vec2& impulse, const rb2Vec2& point, bool wake)
{
    if (m_type != rb2_dynamicBody)
        return;
    if (wake)
        WakeUp();
    if (m_flags & e_awakeFlag)
    {
        m_linearVelocity += m_invMass * impulse;
        // An impulse through the center of mass adds no spin; elsewhere its lever arm is measured
        // from that center in world space.
        m_angularVelocity += m_invI * rb2Cross(point - m_sweep.c, impulse);
    }
}

void rb2Body::SetBullet(bool flag)
{
    if (flag)
        m_flags |= e_bulletFlag;
    else
        m_flags &= ~e_bulletFlag;
}

void rb2Body::SetSleepingAllowed(bool flag)
{
    if (flag)
    {
        m_flags |= e_autoSleepFlag;
    }
    else
    {
        m_flags &= ~e_autoSleepFlag;
        // A body that may not sleep must not stay asleep, so it is woken at once.
        SetAwake(true);
    }
}

void rb2Body::SetActive(bool flag)
{
    // A listener deactivating a body mid-step would free contacts that the
    // step is walking: like the other body operations, nothing while locked.
    if (m_world->IsLocked() || flag == IsActive())
        return;

    rb2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    if (flag)
    {
        m_flags |= e_activeFlag;
        for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
            f->CreateProxies(broadPhase, m_xf);
    }
    else
    {
        m_flags &= ~e_activeFlag;
        for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
            f->DestroyProxies(broadPhase);
        DestroyContacts();
    }
}

void rb2Body::SetFixedRotation(bool flag)
{
    // ResetMassData may call the component back; while locked nothing changes.
    if (m_world->IsLocked() || flag == IsFixedRotation())
        return;
    if (flag)
        m_flags |= e_fixedRotationFlag;
    else
        m_flags &= ~e_fixedRotationFlag;
    // Cleared before ResetMassData, so a shifted center adds nothing to the linear velocity.
    m_angularVelocity = 0.0f;
    ResetMassData();
}

void rb2Body::SynchronizeFixtures()
{
    rb2Transform xf1;
    // Rebuilds the pose at the start of the sweep, as the proxies are synchronized with both that
    // pose and the current m_xf.
    xf1.q.Set(m_sweep.a0);
    xf1.p = m_sweep.c0 - rb2Mul(xf1.q, m_sweep.localCenter);

    rb2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rb2Fixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->Synchronize(broadPhase, xf1, m_xf);
}

void rb2Body::SynchronizeTransform()
{
    m_xf.q.Set(m_sweep.a);
    // The rotation must be set first, since it turns the local center that is subtracted to get
    // the origin.
    m_xf.p = m_sweep.c - rb2Mul(m_xf.q, m_sweep.localCenter);
}

void rb2Body::Advance(float alpha)
{
    // Moves the sweep's start to alpha and then drops the rest of the motion by making the end
    // equal to it. The proxies aren't updated here.
    m_sweep.Advance(alpha);
    m_sweep.c = m_sweep.c0;
    m_sweep.a = m_sweep.a0;
    SynchronizeTransform();
}
