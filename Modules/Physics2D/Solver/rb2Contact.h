// A contact: one pair of fixture children whose fat boxes overlap, with the
// pair's manifold, its touching state, and the mixed friction and restitution
// the contact solver uses. The concrete kind, and the order of the two
// fixtures, come from a registry indexed by the two shape types.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"

class rb2BlockAllocator;
class rb2Contact;
class rb2ContactListener;

typedef rb2Contact* rb2ContactCreateFcn(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB,
                                        rb2BlockAllocator* allocator);
typedef void rb2ContactDestroyFcn(rb2Contact* contact, rb2BlockAllocator* allocator);

struct rb2ContactRegister
{
    rb2ContactCreateFcn* createFcn;
    rb2ContactDestroyFcn* destroyFcn;
    bool primary;
};

// Friction mixes as the square root of the product, restitution as the larger.
inline float rb2MixFriction(float friction1, float friction2)
{
    return std::sqrt(friction1 * friction2);
}
inline float rb2MixRestitution(float restitution1, float restitution2)
{
    return restitution1 > restitution2 ? restitution1 : restitution2;
}

class rb2Contact
{
public:
    enum
    {
        e_islandFlag = 0x01,
        e_touchingFlag = 0x02,
        e_enabledFlag = 0x04,
        e_filterFlag = 0x08,
        e_toiFlag = 0x20,
        e_keepDisabledFlag = 0x40
    };

    // The manifold from the two world transforms.
    virtual void Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB) = 0;

    rb2Manifold* GetManifold() { return &m_manifold; }
    const rb2Manifold* GetManifold() const { return &m_manifold; }
    void GetWorldManifold(rb2WorldManifold* worldManifold) const;

    bool IsTouching() const { return (m_flags & e_touchingFlag) != 0; }
    void SetEnabled(bool flag);
    bool IsEnabled() const { return (m_flags & e_enabledFlag) != 0; }
    void FlagForFiltering() { m_flags |= e_filterFlag; }

    rb2Contact* GetNext() { return m_next; }
    const rb2Contact* GetNext() const { return m_next; }
    rb2Fixture* GetFixtureA() { return m_fixtureA; }
    const rb2Fixture* GetFixtureA() const { return m_fixtureA; }
    int32_t GetChildIndexA() const { return m_indexA; }
    rb2Fixture* GetFixtureB() { return m_fixtureB; }
    const rb2Fixture* GetFixtureB() const { return m_fixtureB; }
    int32_t GetChildIndexB() const { return m_indexB; }
    // The two bodies, read from the contact's own edges (each edge names the
    // other body) without going through the fixtures.
    rb2Body* GetBodyA() const { return m_nodeB.other; }
    rb2Body* GetBodyB() const { return m_nodeA.other; }

    float GetFriction() const { return m_friction; }
    float GetRestitution() const { return m_restitution; }
    void SetTangentSpeed(float speed) { m_tangentSpeed = speed; }
    float GetTangentSpeed() const { return m_tangentSpeed; }

    // A contact of the kind the two shape types call for, from the allocator;
    // none for a pair without a kind or when out of memory.
    static rb2Contact* Create(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB,
                              rb2BlockAllocator* allocator);
    // Wakes both bodies of a contact with points and no sensor, then frees it.
    static void Destroy(rb2Contact* contact, rb2BlockAllocator* allocator);

    // Refreshes the manifold and the touching state, and reports begin, end
    // and pre-solve to the listener (none: no reports).
    void Update(rb2ContactListener* listener);

protected:
    rb2Contact(rb2Fixture* fixtureA, int32_t indexA, rb2Fixture* fixtureB, int32_t indexB);

public:
    virtual ~rb2Contact() {}

    uint32_t m_flags;
    rb2Contact* m_prev;
    rb2Contact* m_next;
    rb2ContactEdge m_nodeA;
    rb2ContactEdge m_nodeB;
    rb2Fixture* m_fixtureA;
    rb2Fixture* m_fixtureB;
    int32_t m_indexA;
    int32_t m_indexB;
    // The manifold and the two radii form one block: the old manifold handed
    // to PreSolve carries both.
    rb2Manifold m_manifold;
    float m_radiusA;
    float m_radiusB;
    int32_t m_toiCount;
    float m_toi;
    float m_friction;
    float m_restitution;
    float m_tangentSpeed;
};

// The old manifold handed to PreSolve: the manifold followed by both radii.
struct rb2ContactManifoldBlock
{
    rb2Manifold manifold;
    float radiusA;
    float radiusB;
};

// The registry entry of a shape-type pair (for the tests).
const rb2ContactRegister& rb2GetContactRegister(rb2Shape::Type typeA, rb2Shape::Type typeB);
