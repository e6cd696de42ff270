// The sequential-impulse contact solver of one island: warm starting,
// friction before non-penetration, a block solver for two-point manifolds,
// restitution above the velocity threshold, and a position pass that removes
// overlap with a Baumgarte factor.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2TimeStep.h"

class rb2Contact;
class rb2StackAllocator;

struct rb2VelocityConstraintPoint
{
    rb2Vec2 rA;
    rb2Vec2 rB;
    float normalImpulse;
    float tangentImpulse;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

struct rb2ContactVelocityConstraint
{
    rb2VelocityConstraintPoint points[rb2_maxManifoldPoints];
    rb2Vec2 normal;
    rb2Mat22 normalMass;
    rb2Mat22 K;
    int32_t indexA;
    int32_t indexB;
    float invMassA, invMassB;
    float invIA, invIB;
    float friction;
    float restitution;
    float tangentSpeed;
    int32_t pointCount;
    int32_t contactIndex;
};

struct rb2ContactPositionConstraint
{
    rb2Vec2 localPoints[rb2_maxManifoldPoints];
    rb2Vec2 localNormal;
    rb2Vec2 localPoint;
    int32_t indexA;
    int32_t indexB;
    float invMassA, invMassB;
    rb2Vec2 localCenterA, localCenterB;
    float invIA, invIB;
    rb2Manifold::Type type;
    float radiusA, radiusB;
    int32_t pointCount;
};

struct rb2ContactSolverDef
{
    rb2TimeStep step;
    rb2Contact** contacts;
    int32_t count;
    rb2Position* positions;
    rb2Velocity* velocities;
    rb2StackAllocator* allocator;
};

class rb2ContactSolver
{
public:
    explicit rb2ContactSolver(rb2ContactSolverDef* def);
    ~rb2ContactSolver();
    rb2ContactSolver(const rb2ContactSolver&) = delete;
    rb2ContactSolver& operator=(const rb2ContactSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses();
    // True when the deepest overlap is within three times the linear slop.
    bool SolvePositionConstraints();
    // Only the two bodies of the event move; true within 1.5 linear slops.
    bool SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);

    rb2TimeStep m_step;
    rb2Position* m_positions;
    rb2Velocity* m_velocities;
    rb2StackAllocator* m_allocator;
    rb2ContactPositionConstraint* m_positionConstraints;
    rb2ContactVelocityConstraint* m_velocityConstraints;
    rb2Contact** m_contacts;
    int32_t m_count;
};
