// Small builders shared by the world-level solver tests: bodies with one box,
// circle or edge, a recording listener, a do-nothing joint kind and a mass
// override standing in for the rigid-body component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2World.h"

namespace rb2TestKit
{
inline std::unique_ptr<rb2World> MakeWorld(rb2Vec2 gravity = rb2Vec2(0.0f, -10.0f))
{
    return std::make_unique<rb2World>(gravity);
}

inline rb2PolygonShape Box(float halfWidth, float halfHeight, rb2Vec2 center = rb2Vec2(0.0f, 0.0f))
{
    rb2Vec2 points[4] = {center + rb2Vec2(-halfWidth, -halfHeight), center + rb2Vec2(halfWidth, -halfHeight),
                         center + rb2Vec2(halfWidth, halfHeight), center + rb2Vec2(-halfWidth, halfHeight)};
    rb2PolygonShape box;
    box.Set(points, 4);
    return box;
}

inline rb2CircleShape Circle(float radius)
{
    rb2CircleShape circle;
    circle.m_radius = radius;
    return circle;
}

struct FixtureSettings
{
    float density = 1.0f;
    float friction = 0.2f;
    float restitution = 0.0f;
    bool isSensor = false;
};

inline rb2Body* AddBody(rb2World* world, rb2BodyType type, rb2Vec2 position, const rb2Shape& shape,
                        FixtureSettings settings = FixtureSettings(), rb2BodyDef def = rb2BodyDef())
{
    def.type = type;
    def.position = position;
    rb2Body* body = world->CreateBody(&def);
    rb2FixtureDef fd;
    fd.shape = &shape;
    fd.density = settings.density;
    fd.friction = settings.friction;
    fd.restitution = settings.restitution;
    fd.isSensor = settings.isSensor;
    body->CreateFixture(&fd);
    return body;
}

// A static ground: a wide thin box whose top face is at y = 0.
inline rb2Body* AddGround(rb2World* world, float halfWidth = 50.0f)
{
    return AddBody(world, rb2_staticBody, rb2Vec2(0.0f, -0.5f), Box(halfWidth, 0.5f), FixtureSettings{0.0f});
}

// Records every callback as "<kind> <contact address>" and the post-solve
// impulses.
struct RecordingListener : public rb2ContactListener
{
    struct Event
    {
        char kind;  // 'B', 'E', 'P' (pre-solve), 'S' (post-solve)
        rb2Contact* contact;
        rb2ContactImpulse impulse;
    };

    void BeginContact(rb2Contact* c) override { events.push_back({'B', c, {}}); }
    void EndContact(rb2Contact* c) override { events.push_back({'E', c, {}}); }
    void PreSolve(rb2Contact* c, const rb2Manifold*) override { events.push_back({'P', c, {}}); }
    void PostSolve(rb2Contact* c, const rb2ContactImpulse* impulse) override { events.push_back({'S', c, *impulse}); }

    int Count(char kind) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<Event> events;
};

// A joint that constrains nothing: enough for the joint edges, islands and
// the collide-connected rule.
class NullJoint : public rb2Joint
{
public:
    explicit NullJoint(const rb2JointDef* def) : rb2Joint(def) {}
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetPosition(); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetPosition(); }
    rb2Vec2 GetReactionForce(float) const override { return rb2Vec2(0.0f, 0.0f); }
    float GetReactionTorque(float) const override { return 0.0f; }

    static rb2Joint* Create(const rb2JointDef* def, rb2BlockAllocator* allocator)
    {
        return new (allocator->Allocate(sizeof(NullJoint))) NullJoint(def);
    }
    static void Destroy(rb2Joint* joint, rb2BlockAllocator* allocator)
    {
        static_cast<NullJoint*>(joint)->~NullJoint();
        allocator->Free(joint, sizeof(NullJoint));
    }
protected:
    void InitVelocityConstraints(const rb2SolverData&) override {}
    void SolveVelocityConstraints(const rb2SolverData&) override {}
    bool SolvePositionConstraints(const rb2SolverData&) override { return true; }
};

// Stands the null joint in for the weld kind while it lives, then puts back
// what was registered before.
struct NullJointScope
{
    NullJointScope()
    {
        rb2Joint::GetTypeFcns(e_weldJoint, &savedCreate, &savedDestroy);
        rb2Joint::AddType(e_weldJoint, &NullJoint::Create, &NullJoint::Destroy);
    }
    ~NullJointScope() { rb2Joint::AddType(e_weldJoint, savedCreate, savedDestroy); }
    NullJointScope(const NullJointScope&) = delete;
    NullJointScope& operator=(const NullJointScope&) = delete;

    rb2Joint::CreateFcn* savedCreate;
    rb2Joint::DestroyFcn* savedDestroy;
};

// A null joint between a and b; needs a NullJointScope.
inline rb2Joint* Join(rb2World* world, rb2Body* a, rb2Body* b, bool collideConnected)
{
    rb2JointDef def;
    def.type = e_weldJoint;
    def.bodyA = a;
    def.bodyB = b;
    def.collideConnected = collideConnected;
    return world->CreateJoint(&def);
}

// The rigid-body component's mass settings.
struct MassSettings : public rb2BodyMassOverride
{
    bool autoMass = false;
    float mass = 1.0f;
    bool hasInertia = false;
    float inertia = 0.0f;
    bool hasCenter = false;
    rb2Vec2 center = rb2Vec2(0.0f, 0.0f);
    int constraintCalls = 0;

    bool UsesAutoMass() const override { return autoMass; }
    float GetMass() const override { return mass; }
    void SetAutoMass(float m) override { mass = m; }
    bool GetExplicitInertia(float* out) const override
    {
        *out = inertia;
        return hasInertia;
    }
    bool GetExplicitCenterOfMass(rb2Vec2* out) const override
    {
        *out = center;
        return hasCenter;
    }
    void ApplyBodyConstraints(rb2Body*, bool skipJoints) override { constraintCalls += skipJoints ? 100 : 1; }
};

inline int ContactCountBetween(rb2Body* a, rb2Body* b)
{
    int n = 0;
    for (rb2ContactEdge* e = a->GetContactList(); e != nullptr; e = e->next)
        n += e->other == b ? 1 : 0;
    return n;
}

// A seeded scene of count fixtures spread over a square of side 'side': boxes,
// circles, capsules, edges and three-segment chains in turn, on static,
// kinematic and dynamic bodies at random angles. Nothing is stepped.
inline void AddQueryScene(rb2World* world, int count, float side, uint64_t seed)
{
    uint64_t state = seed;
    auto range = [&state](float lo, float hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    };
    const rb2BodyType types[3] = {rb2_staticBody, rb2_kinematicBody, rb2_dynamicBody};
    for (int i = 0; i < count; ++i)
    {
        rb2BodyDef def;
        def.type = types[i % 3];
        def.position = rb2Vec2(range(0.0f, side), range(0.0f, side));
        def.angle = range(-3.0f, 3.0f);
        rb2Body* body = world->CreateBody(&def);
        rb2FixtureDef fd;
        fd.density = 1.0f;
        rb2PolygonShape box;
        rb2CircleShape circle;
        rb2CapsuleShape capsule;
        rb2EdgeShape edge;
        rb2ChainShape chain;
        switch (i % 5)
        {
        case 0:
            box = Box(range(0.1f, 1.0f), range(0.1f, 1.0f));
            fd.shape = &box;
            break;
        case 1:
            circle.m_radius = range(0.1f, 1.0f);
            circle.m_p = rb2Vec2(range(-0.5f, 0.5f), 0.0f);
            fd.shape = &circle;
            break;
        case 2:
            capsule.m_vertex1 = rb2Vec2(-range(0.2f, 1.0f), 0.0f);
            capsule.m_vertex2 = rb2Vec2(range(0.2f, 1.0f), 0.0f);
            capsule.m_radius = range(0.1f, 0.5f);
            fd.shape = &capsule;
            break;
        case 3:
            edge.m_vertex1 = rb2Vec2(-range(0.2f, 1.5f), 0.0f);
            edge.m_vertex2 = rb2Vec2(range(0.2f, 1.5f), range(-0.5f, 0.5f));
            fd.shape = &edge;
            break;
        default:
        {
            rb2Vec2 points[4] = {{-1.5f, 0.0f}, {-0.5f, range(-1.0f, 1.0f)}, {0.5f, range(-1.0f, 1.0f)}, {1.5f, 0.0f}};
            chain.CreateChain(points, 4);
            fd.shape = &chain;
            break;
        }
        }
        body->CreateFixture(&fd);
    }
}
}
