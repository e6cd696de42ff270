// One island of the step: the bodies, contacts and joints joined by touching
// contacts and joints, with their solver positions and velocities. Its arrays
// come from the world's stack allocator and live for one solve.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2TimeStep.h"

class rb2Body;
class rb2Contact;
class rb2ContactListener;
class rb2Joint;
class rb2StackAllocator;
class rb2ContactSolver;

class rb2Island
{
public:
    rb2Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, rb2StackAllocator* allocator,
              rb2ContactListener* listener);
    ~rb2Island();
    rb2Island(const rb2Island&) = delete;
    rb2Island& operator=(const rb2Island&) = delete;

    void Clear()
    {
        m_bodyCount = 0;
        m_contactCount = 0;
        m_jointCount = 0;
    }

    void Solve(rb2Profile* profile, const rb2TimeStep& step, const rb2Vec2& gravity, bool allowSleep);
    void SolveTOI(const rb2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB);

    // Each body's island index becomes its place in the island.
    void Add(rb2Body* body);
    void Add(rb2Contact* contact) { m_contacts[m_contactCount++] = contact; }
    void Add(rb2Joint* joint) { m_joints[m_jointCount++] = joint; }

    // PostSolve for every contact, with the impulses of its constraint.
    void Report(const rb2ContactSolver& solver);

    rb2StackAllocator* m_allocator;
    rb2ContactListener* m_listener;
    rb2Body** m_bodies;
    rb2Contact** m_contacts;
    rb2Joint** m_joints;
    rb2Position* m_positions;
    rb2Velocity* m_velocities;
    int32_t m_bodyCount;
    int32_t m_jointCount;
    int32_t m_contactCount;
    int32_t m_bodyCapacity;
    int32_t m_contactCapacity;
    int32_t m_jointCapacity;
};
