// A world owns everything of one 2D simulation: its allocators, bodies,
// joints and the contact manager, and steps them: contacts are updated, the
// awake bodies are solved island by island, resting islands fall asleep,
// bullets are sub-stepped to their earliest time of impact, and the contacts
// of sensors are refreshed at the positions the step reached.
//
// Results repeat bit for bit: every list is in insertion order (new items at
// the head), the island search follows the lists, and nothing depends on
// addresses.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2ContactManager.h"
#include "Modules/Physics2D/Solver/rb2Joint.h"
#include "Modules/Physics2D/Solver/rb2StackAllocator.h"
#include "Modules/Physics2D/Solver/rb2TimeStep.h"

class rb2ContactFilter;
class rb2ContactListener;
class rb2QueryCallback;
class rb2QueryProxyCallback;
class rb2RayCastCallback;

class rb2World
{
public:
    enum
    {
        e_newFixture = 0x0001,
        e_locked = 0x0002,
        e_clearForces = 0x0004
    };

    explicit rb2World(const rb2Vec2& gravity);
    ~rb2World();
    rb2World(const rb2World&) = delete;
    rb2World& operator=(const rb2World&) = delete;

    void SetContactFilter(rb2ContactFilter* filter);
    void SetContactListener(rb2ContactListener* listener);

    // Null while the world is locked, or when out of memory.
    rb2Body* CreateBody(const rb2BodyDef* def);
    // Destroys the body's joints, contacts and fixtures with it. Nothing while
    // the world is locked.
    void DestroyBody(rb2Body* body);
    rb2Joint* CreateJoint(const rb2JointDef* def);
    void DestroyJoint(rb2Joint* joint);

    void Step(float timeStep, int32_t velocityIterations, int32_t positionIterations);
    void ClearForces();

    // Every fixture whose fat box overlaps aabb; a fixture with several
    // children may be reported once per child. False from the callback ends
    // the query. The queries do not lock the world, but their callbacks must
    // not destroy fixtures or bodies.
    void QueryAABB(rb2QueryCallback* callback, const rb2AABB& aabb) const;
    // The same walk, reporting each overlapping proxy.
    void QueryAABB(rb2QueryProxyCallback* callback, const rb2AABB& aabb) const;
    // Casts the segment point1-point2 against every shape child whose fat box
    // it meets. The callback's result steers the cast: 0 ends it, a negative
    // value ignores the fixture, a positive one clips the ray to that
    // fraction (the hit's own fraction keeps the closest hit so far, 1 the
    // whole ray).
    void RayCast(rb2RayCastCallback* callback, const rb2Vec2& point1, const rb2Vec2& point2) const;

    rb2Body* GetBodyList() { return m_bodyList; }
    rb2Joint* GetJointList() { return m_jointList; }
    rb2Contact* GetContactList() { return m_contactManager.m_contactList; }
    int32_t GetBodyCount() const { return m_bodyCount; }
    int32_t GetJointCount() const { return m_jointCount; }
    int32_t GetContactCount() const { return m_contactManager.m_contactCount; }
    int32_t GetProxyCount() const { return m_contactManager.m_broadPhase.GetProxyCount(); }

    void SetGravity(const rb2Vec2& gravity) { m_gravity = gravity; }
    rb2Vec2 GetGravity() const { return m_gravity; }
    bool IsLocked() const { return (m_flags & e_locked) != 0; }
    void SetAllowSleeping(bool flag);
    bool GetAllowSleeping() const { return m_allowSleep; }
    void SetWarmStarting(bool flag) { m_warmStarting = flag; }
    void SetContinuousPhysics(bool flag) { m_continuousPhysics = flag; }
    void SetSubStepping(bool flag) { m_subStepping = flag; }
    void SetAutoClearForces(bool flag);
    const rb2Profile& GetProfile() const { return m_profile; }
    const rb2ContactManager& GetContactManager() const { return m_contactManager; }

    rb2BlockAllocator m_blockAllocator;
    rb2StackAllocator m_stackAllocator;
    int32_t m_flags;
    rb2ContactManager m_contactManager;
    rb2Body* m_bodyList;
    rb2Joint* m_jointList;
    int32_t m_bodyCount;
    int32_t m_jointCount;
    rb2Vec2 m_gravity;
    bool m_allowSleep;
    float m_inv_dt0;
    bool m_warmStarting;
    bool m_continuousPhysics;
    bool m_subStepping;
    bool m_stepComplete;
    rb2Profile m_profile;

private:
    void Solve(const rb2TimeStep& step);
    void SolveTOI(const rb2TimeStep& step);
    void RefreshSensors();
    void FlagContactsBetween(rb2Body* bodyA, rb2Body* bodyB);
};
