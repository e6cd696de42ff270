/*
 * Creates, updates and destroys the contact between two fixtures. A table indexed by the two shape
 * types gives the functions for the matching contact class and tells whether the fixtures are
 * already in the order that class expects. Create and Destroy both go through this table, so
 * memory returns to the block allocator with the size it was taken with. Update refreshes the
 * manifold through the class's Evaluate, or only tests overlap for sensors, carries impulses over
 * from the previous manifold, and then reports changes to the listener.
 */
#include "Modules/Physics2D/Solver/rb2Contact.h"

#include <new>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2ContactKinds.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

namespace
{
// Pairs that are never added, such as edge with edge or edge with chain, keep a null createFcn,
// and Create then returns null for them.
rb2ContactRegister s_rb2ContactRegisters[rb2Shape::e_typeCount][rb2Shape::e_typeCount];

template <typename T>
rb2Contact* Rb2CreateContactOf(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB,
                               rb2BlockAllocator* allocator)
{
    // The object is built in allocator memory, so it must be released through Rb2DestroyContactOf
    // and never with delete.
    void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(T)));
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(fixtureA, indexA, fixtureB, indexB);
}

// The size must be that of the same T as at creation, because the allocator picks the free list by
// size: a contact of 200 bytes belongs to the 224-byte blocks both times.
template <typename T>
void Rb2DestroyContactOf(rb2Contact* contact, rb2BlockAllocator* allocator)
{
    contact->~rb2Contact();
    allocator->Free(contact, static_cast<int32_t>(sizeof(T)));
}

// Registers both orders with the same functions; only the last value differs. For polygon and
// circle, [polygon][circle] is primary, while [circle][polygon] makes Create swap the fixtures.
template <typename T>
void Rb2AddContactType(rb2Shape::Type typeA, rb2Shape::Type typeB)
{
    s_rb2ContactRegisters[typeA][typeB] = {Rb2CreateContactOf<T>, Rb2DestroyContactOf<T>, true};
    if (typeA != typeB)
        s_rb2ContactRegisters[typeB][typeA] = {Rb2CreateContactOf<T>, Rb2DestroyContactOf<T>, false};
}

void Rb2FillContactRegistryOnce()
{
    Rb2AddContactType<rb2CircleContact>(rb2Shape::e_circle, rb2Shape::e_circle);
    Rb2AddContactType<rb2PolygonAndCircleContact>(rb2Shape::e_polygon, rb2Shape::e_circle);
    Rb2AddContactType<rb2PolygonContact>(rb2Shape::e_polygon, rb2Shape::e_polygon);
    Rb2AddContactType<rb2EdgeAndCircleContact>(rb2Shape::e_edge, rb2Shape::e_circle);
    Rb2AddContactType<rb2EdgeAndPolygonContact>(rb2Shape::e_edge, rb2Shape::e_polygon);
    Rb2AddContactType<rb2ChainAndCircleContact>(rb2Shape::e_chain, rb2Shape::e_circle);
    Rb2AddContactType<rb2ChainAndPolygonContact>(rb2Shape::e_chain, rb2Shape::e_polygon);
    Rb2AddContactType<rb2CapsuleContact>(rb2Shape::e_capsule, rb2Shape::e_capsule);
    Rb2AddContactType<rb2CapsuleAndCircleContact>(rb2Shape::e_capsule, rb2Shape::e_circle);
    Rb2AddContactType<rb2PolygonAndCapsuleContact>(rb2Shape::e_polygon, rb2Shape::e_capsule);
    Rb2AddContactType<rb2EdgeAndCapsuleContact>(rb2Shape::e_edge, rb2Shape::e_capsule);
    Rb2AddContactType<rb2ChainAndCapsuleContact>(rb2Shape::e_chain, rb2Shape::e_capsule);
}

// Filled once, by whichever thread asks first: particle collision queries
// create contacts from several job threads at once.
void Rb2FillContactRegistry()
{
    // C++ runs the initialisation of a local static once and makes other threads wait for it, so
    // no caller sees a half-filled table. The comma expression only supplies a value to initialise
    // with.
    static const bool filled = (Rb2FillContactRegistryOnce(), true);
    (void)filled;
}

bool Rb2ValidShapeType(int type)
{
    return type >= 0 && type < rb2Shape::e_typeCount;
}
}

const rb2ContactRegister& rb2GetContactRegister(rb2Shape::Type typeA, rb2Shape::Type typeB)
{
    // Static because the function returns a reference, which must outlive the call.
    static const rb2ContactRegister none = {nullptr, nullptr, false};
    Rb2FillContactRegistry();
    if (!Rb2ValidShapeType(typeA) || !Rb2ValidShapeType(typeB))
        return none;
    return s_rb2ContactRegisters[typeA][typeB];
}

rb2Contact::rb2Contact(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB)
{
    m_flags = e_enabledFlag;
    m_fixtureA = fixtureA;
    m_fixtureB = fixtureB;
    m_indexA = indexA;
    m_indexB = indexB;

    m_manifold = rb2Manifold();
    m_manifold.pointCount = 0;
    m_toiCount = 0;
    m_toi = 0.0f;

    m_prev = nullptr;
    m_next = nullptr;
    m_nodeA = rb2ContactEdge();
    m_nodeB = rb2ContactEdge();

    // Friction and restitution are mixed here once. Update does not mix them again, so a later
    // change on a fixture does not reach an existing contact through it.
    m_friction = rb2MixFriction(fixtureA->m_friction, fixtureB->m_friction);
    m_restitution = rb2MixRestitution(fixtureA->m_restitution, fixtureB->m_restitution);
    m_tangentSpeed = 0.0f;
    m_radiusA = fixtureA->m_shape->m_radius;
    m_radiusB = fixtureB->m_shape->m_radius;
}

// The contact may hold the fixtures in the opposite order from the call: circle and polygon come
// out with the polygon as A. Callers should read fixtures and indices back from the contact. The
// result is null for an unregistered pair or when the allocator gives no memory.
rb2Contact* rb2Contact::Create(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB,
                               rb2BlockAllocator* allocator)
{
    const rb2ContactRegister& entry = rb2GetContactRegister(fixtureA->GetType(), fixtureB->GetType());
    if (entry.createFcn == nullptr)
        return nullptr;
    if (entry.primary)
        return entry.createFcn(fixtureA, indexA, fixtureB, indexB, allocator);
    return entry.createFcn(fixtureB, indexB, fixtureA, indexA, allocator);
}

// Both fixtures must still be alive, since their types select the destroy function. The bodies are
// woken only if a solid contact had points: a sleeping body may have been resting on the other
// one.
void rb2Contact::Destroy(rb2Contact* contact, rb2BlockAllocator* allocator)
{
    rb2Fixture* fixtureA = contact->m_fixtureA;
    rb2Fixture* fixtureB = contact->m_fixtureB;
    if (contact->m_manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        fixtureA->GetBody()->SetAwake(true);
        fixtureB->GetBody()->SetAwake(true);
    }
    const rb2ContactRegister& entry = rb2GetContactRegister(fixtureA->GetType(), fixtureB->GetType());
    entry.destroyFcn(contact, allocator);
}

// Switching off lasts until the next Update, which enables the contact again unless
// e_keepDisabledFlag is set.
void rb2Contact::SetEnabled(bool flag)
{
    if (flag)
        m_flags |= e_enabledFlag;
    else
        m_flags &= ~e_enabledFlag;
}

// Uses the radii stored with the manifold, not the shapes' current ones, so both come from the
// same evaluation.
void rb2Contact::GetWorldManifold(rb2WorldManifold* worldManifold) const
{
    const rb2Body* bodyA = m_fixtureA->GetBody();
    const rb2Body* bodyB = m_fixtureB->GetBody();
    worldManifold->Initialize(&m_manifold, bodyA->GetTransform(), m_radiusA, bodyB->GetTransform(), m_radiusB);
}

// Runs one refresh in a fixed order: save the old manifold, compute the new one, carry impulses
// over, wake bodies, set the touching flag, and call the listener last.
void rb2Contact::Update(rb2ContactListener* listener)
{
    rb2ContactManifoldBlock old;
    old.manifold = m_manifold;
    old.radiusA = m_radiusA;
    old.radiusB = m_radiusB;

    if ((m_flags & e_keepDisabledFlag) == 0)
        m_flags |= e_enabledFlag;

    bool touching = false;
    // Has to be read before the flag is rewritten below, or neither a begin nor an end could be
    // detected.
    bool wasTouching = (m_flags & e_touchingFlag) != 0;
    bool sensor = m_fixtureA->IsSensor() || m_fixtureB->IsSensor();

    rb2Body* bodyA = m_fixtureA->GetBody();
    rb2Body* bodyB = m_fixtureB->GetBody();
    const rb2Transform& xfA = bodyA->GetTransform();
    const rb2Transform& xfB = bodyB->GetTransform();

    // A sensor only needs yes or no. With no manifold points it leaves the solver nothing to push
    // apart, and it does not wake the bodies.
    if (sensor)
    {
        touching = rb2TestOverlap(m_fixtureA->GetShape(), m_indexA, m_fixtureB->GetShape(), m_indexB, xfA, xfB);
        m_manifold.pointCount = 0;
    }
    else
    {
        // Read again on each update, so a radius changed since creation takes effect along with
        // the new points.
        m_radiusA = m_fixtureA->GetShape()->m_radius;
        m_radiusB = m_fixtureB->GetShape()->m_radius;
        Evaluate(&m_manifold, xfA, xfB);
        touching = m_manifold.pointCount > 0;

        for (int32_t i = 0; i < m_manifold.pointCount; ++i)
        {
            rb2ManifoldPoint* mp2 = m_manifold.points + i;
            mp2->normalImpulse = 0.0f;
            mp2->tangentImpulse = 0.0f;
            // Equal keys mean the same pair of features as last time, so the old impulses are a
            // good first guess for the solver. A point whose key is new, for example after the
            // reference face moved from A to B, starts from zero.
            uint32_t id2 = mp2->id.key;
            for (int32_t j = 0; j < old.manifold.pointCount; ++j)
            {
                const rb2ManifoldPoint* mp1 = old.manifold.points + j;
                if (mp1->id.key == id2)
                {
                    mp2->normalImpulse = mp1->normalImpulse;
                    mp2->tangentImpulse = mp1->tangentImpulse;
                    break;
                }
            }
        }

        // Wakes the bodies only when contact begins or ends; a steady contact lets them fall
        // asleep.
        if (touching != wasTouching)
        {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }

    // Set before the callbacks, so a listener that asks the contact sees the new state.
    if (touching)
        m_flags |= e_touchingFlag;
    else
        m_flags &= ~e_touchingFlag;

    if (listener == nullptr)
        return;
    if (!wasTouching && touching)
        listener->BeginContact(this);
    if (wasTouching && !touching)
        listener->EndContact(this);
    // Called on every update with solid contact, after BeginContact when it is new. The old
    // manifold is a local variable, so the listener must not keep the pointer after returning.
    if (!sensor && touching)
        listener->PreSolve(this, &old.manifold);
}
