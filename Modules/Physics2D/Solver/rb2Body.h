// A rigid body of the world: its placement and motion, its fixtures, and its
// edges into the contact and joint graphs. A dynamic body's mass follows the
// owning component's settings, read through rb2BodyMassOverride.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Math.h"

class rb2Body;
class rb2Contact;
class rb2Fixture;
class rb2Joint;
class rb2World;
struct rb2FixtureDef;

enum rb2BodyType
{
    rb2_staticBody = 0,
    rb2_kinematicBody = 1,
    rb2_dynamicBody = 2
};

// What a dynamic body's mass computation reads from its owning component, and
// the hook it calls once the mass properties have changed. The 2D rigid-body
// component implements it; a body without one keeps its computed mass.
class rb2BodyMassOverride
{
public:
    virtual ~rb2BodyMassOverride() {}
    virtual bool UsesAutoMass() const = 0;
    virtual float GetMass() const = 0;
    // With automatic mass: the clamped computed mass is written back here.
    virtual void SetAutoMass(float mass) = 0;
    // An explicit inertia, or false.
    virtual bool GetExplicitInertia(float* inertia) const = 0;
    // An explicit centre of mass in body coordinates, or false.
    virtual bool GetExplicitCenterOfMass(rb2Vec2* center) const = 0;
    // Re-applies the frozen rotation and position constraints.
    virtual void ApplyBodyConstraints(rb2Body* body, bool skipJoints) = 0;
};

struct rb2BodyDef
{
    rb2BodyDef()
        : type(rb2_staticBody), position(0.0f, 0.0f), angle(0.0f), linearVelocity(0.0f, 0.0f), angularVelocity(0.0f),
          linearDamping(0.0f), angularDamping(0.0f), allowSleep(true), awake(true), fixedRotation(false), bullet(false),
          active(true), userData(nullptr), gravityScale(1.0f), massOverride(nullptr)
    {
    }

    rb2BodyType type;
    rb2Vec2 position;
    float angle;
    rb2Vec2 linearVelocity;
    float angularVelocity;
    float linearDamping;
    float angularDamping;
    bool allowSleep;
    bool awake;
    bool fixedRotation;
    bool bullet;
    bool active;
    void* userData;
    float gravityScale;
    // The owning component's mass settings; none for a body of its own.
    rb2BodyMassOverride* massOverride;
};

struct rb2ContactEdge
{
    rb2Body* other;
    rb2Contact* contact;
    rb2ContactEdge* prev;
    rb2ContactEdge* next;
};

struct rb2JointEdge
{
    rb2Body* other;
    rb2Joint* joint;
    rb2JointEdge* prev;
    rb2JointEdge* next;
};

class rb2Body
{
public:
    enum
    {
        e_islandFlag = 0x0001,
        e_awakeFlag = 0x0002,
        e_autoSleepFlag = 0x0004,
        e_bulletFlag = 0x0008,
        e_fixedRotationFlag = 0x0010,
        e_activeFlag = 0x0020,
        e_startAsleepFlag = 0x0400
    };

    // Null when the world is locked or out of memory. With resetMass and a
    // density above 0 the mass data is computed again.
    rb2Fixture* CreateFixture(const rb2FixtureDef* def, bool resetMass = true);
    void DestroyFixture(rb2Fixture* fixture, bool resetMass = true);

    void SetTransform(const rb2Vec2& position, float angle);
    const rb2Transform& GetTransform() const { return m_xf; }
    const rb2Vec2& GetPosition() const { return m_xf.p; }
    float GetAngle() const { return m_sweep.a; }
    const rb2Vec2& GetWorldCenter() const { return m_sweep.c; }
    const rb2Vec2& GetLocalCenter() const { return m_sweep.localCenter; }
    rb2Vec2 GetWorldPoint(const rb2Vec2& localPoint) const { return rb2Mul(m_xf, localPoint); }
    rb2Vec2 GetLocalPoint(const rb2Vec2& worldPoint) const { return rb2MulT(m_xf, worldPoint); }
    rb2Vec2 GetLocalVector(const rb2Vec2& worldVector) const { return rb2MulT(m_xf.q, worldVector); }
    const rb2Sweep& GetSweep() const { return m_sweep; }

    void SetLinearVelocity(const rb2Vec2& v);
    const rb2Vec2& GetLinearVelocity() const { return m_linearVelocity; }
    void SetAngularVelocity(float w);
    float GetAngularVelocity() const { return m_angularVelocity; }
    void ApplyForceToCenter(const rb2Vec2& force, bool wake);
    void ApplyLinearImpulse(const rb2Vec2& impulse, const rb2Vec2& point, bool wake);

    float GetMass() const { return m_mass; }
    float GetInverseMass() const { return m_invMass; }
    // Rotational inertia about the centre of mass.
    float GetInertia() const { return m_I; }
    void ResetMassData();

    void SetType(rb2BodyType type);
    rb2BodyType GetType() const { return m_type; }

    void SetBullet(bool flag);
    bool IsBullet() const { return (m_flags & e_bulletFlag) != 0; }
    void SetSleepingAllowed(bool flag);
    bool IsSleepingAllowed() const { return (m_flags & e_autoSleepFlag) != 0; }
    // Waking a static body puts it to sleep instead.
    void SetAwake(bool flag);
    bool IsAwake() const { return (m_flags & e_awakeFlag) != 0; }
    void SetActive(bool flag);
    bool IsActive() const { return (m_flags & e_activeFlag) != 0; }
    void SetFixedRotation(bool flag);
    bool IsFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }

    float GetGravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale) { m_gravityScale = scale; }
    float GetLinearDamping() const { return m_linearDamping; }
    float GetAngularDamping() const { return m_angularDamping; }

    rb2Fixture* GetFixtureList() { return m_fixtureList; }
    const rb2Fixture* GetFixtureList() const { return m_fixtureList; }
    rb2ContactEdge* GetContactList() { return m_contactList; }
    rb2JointEdge* GetJointList() { return m_jointList; }
    rb2Body* GetNext() { return m_next; }
    const rb2Body* GetNext() const { return m_next; }
    rb2World* GetWorld() { return m_world; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    uint16_t GetFlags() const { return m_flags; }

    // False when both are static, or a joint between them forbids it.
    bool ShouldCollide(const rb2Body* other) const;

    // The world's own operations.
    void SynchronizeFixtures();
    void SynchronizeTransform();
    void Advance(float alpha);
    // Awake flag and sleep time only: the wake rule for a non-static body.
    void WakeUp();
    // Clears the awake flag, the sleep time, both velocities, force and torque.
    void PutToSleep();

private:
    friend class rb2World;
    friend class rb2ContactManager;
    friend class rb2Contact;
    friend class rb2Island;
    friend class rb2Fixture;

    rb2Body(const rb2BodyDef* def, rb2World* world);
    ~rb2Body() = default;

    void DestroyContacts();

public:
    rb2BodyType m_type;
    uint16_t m_flags;
    int32_t m_islandIndex;
    rb2Transform m_xf;
    rb2Sweep m_sweep;
    rb2Vec2 m_linearVelocity;
    float m_angularVelocity;
    rb2Vec2 m_force;
    float m_torque;
    rb2World* m_world;
    rb2Body* m_prev;
    rb2Body* m_next;
    rb2Fixture* m_fixtureList;
    int32_t m_fixtureCount;
    rb2JointEdge* m_jointList;
    rb2ContactEdge* m_contactList;
    float m_mass, m_invMass;
    float m_I, m_invI;
    float m_linearDamping;
    float m_angularDamping;
    float m_gravityScale;
    float m_sleepTime;
    void* m_userData;
    rb2BodyMassOverride* m_massOverride;
};
