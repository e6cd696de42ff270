/*
 * Advances one group of connected bodies. Solve turns forces into velocities in scratch arrays,
 * lets joints and contacts iterate on those arrays, moves the positions, corrects the remaining
 * error and then writes the result back into the non-static bodies. SolveTOI runs a shorter course
 * for a sub-step, with no forces, joints or sleeping, and corrects positions before velocities.
 * Add must have numbered the bodies first, because that number is their slot in the scratch arrays
 * and is how joints find them. Both solves end by reporting the contact impulses to the listener.
 */
#include "Modules/Physics2D/Solver/rb2Island.h"

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2ContactSolver.h"
#include "Modules/Physics2D/Solver/rb2Joint.h"
#include "Modules/Physics2D/Solver/rb2Math.h"
#include "Modules/Physics2D/Solver/rb2StackAllocator.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"
#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"

namespace
{
// Raw storage: no constructor runs, so an element may be read only after it has been written. The
// byte count is an int32_t, so capacity times the element size has to fit in one.
template <typename T>
T* Rb2IslandArray(rb2StackAllocator* allocator, int32_t capacity)
{
    return static_cast<T*>(allocator->Allocate(capacity * static_cast<int32_t>(sizeof(T))));
}

// A value is finite when its exponent bits are not all ones; a product with
// a non-finite one is what spreads it through an island.
bool Rb2IsFinite(float value)
{
    // A finite value minus itself is 0, while infinity minus infinity and NaN minus NaN are NaN,
    // which equals nothing. This relies on IEEE arithmetic; a build that folds value - value to 0
    // would accept everything.
    return value - value == 0.0f;
}

bool Rb2IsFinite(const rb2Velocity& velocity)
{
    return Rb2IsFinite(velocity.v.x) && Rb2IsFinite(velocity.v.y) && Rb2IsFinite(velocity.w);
}

bool Rb2IsFinite(const rb2Position& position)
{
    return Rb2IsFinite(position.c.x) && Rb2IsFinite(position.c.y) && Rb2IsFinite(position.a);
}

// A body's velocity that is no longer finite stops the body instead of
// reaching the constraints around it or its position (the translation limit
// below would scale an infinite one by 100 / infinity, 0 times infinity).
void Rb2StopIfNonFinite(rb2Velocity& velocity)
{
    // One bad component stops the whole motion: v = (1, 0) with w = NaN becomes v = (0, 0) and w =
    // 0.
    if (!Rb2IsFinite(velocity))
    {
        velocity.v.SetZero();
        velocity.w = 0.0f;
    }
}

// The velocities of both bodies of a joint, kept around one of its solver
// operations: when the operation leaves either one not finite (a target,
// anchor or axis that is not a number), both are put back and the joint
// acts on nothing in that operation, so that its bodies' other constraints
// never see the value.
struct Rb2JointVelocityGuard
{
    // Copies both velocities at construction, so the guard is built before the joint operation and
    // Check is called after it. The indices come from the joint's cache, which CacheBodies must
    // have filled for this island.
    Rb2JointVelocityGuard(const rb2Joint* joint, rb2Velocity* velocities)
        : m_velocities(velocities), m_indexA(joint->m_indexA), m_indexB(joint->m_indexB),
          m_a(velocities[joint->m_indexA]), m_b(velocities[joint->m_indexB])
    {
    }
    void Check() const
    {
        // One test for all six values: a non-finite one makes the sum so
        // (a sum of finite ones overflows only past any speed a body has).
        const rb2Velocity& a = m_velocities[m_indexA];
        const rb2Velocity& b = m_velocities[m_indexB];
        // Opposite infinities cannot hide each other: infinity plus -infinity is NaN, which fails
        // the test as well.
        if (!Rb2IsFinite(a.v.x + a.v.y + a.w + b.v.x + b.v.y + b.w))
        {
            // Both bodies go back even if one is still finite, since an impulse acts on the pair
            // and half of it would change their total momentum.
            m_velocities[m_indexA] = m_a;
            m_velocities[m_indexB] = m_b;
        }
    }
    rb2Velocity* m_velocities;
    int32_t m_indexA, m_indexB;
    rb2Velocity m_a, m_b;
};

// The same for the positions around a joint's position correction; true
// when the correction had to be put back.
bool Rb2RestoreNonFinitePositions(rb2Position* positions, const rb2Joint* joint, const rb2Position& a, const rb2Position& b)
{
    // The indices are those cached for this solve; a and b must be copies taken before the
    // correction, because the joint writes straight into the array.
    if (Rb2IsFinite(positions[joint->m_indexA]) && Rb2IsFinite(positions[joint->m_indexB]))
        return false;
    positions[joint->m_indexA] = a;
    positions[joint->m_indexB] = b;
    return true;
}

// The translation and rotation limits of one (sub-)step, then the position.
void Rb2IntegratePositions(rb2Position* positions, rb2Velocity* velocities, int32_t count, float h)
{
    for (int32_t i = 0; i < count; ++i)
    {
        rb2Vec2 c = positions[i].c;
        float a = positions[i].a;
        rb2Vec2 v = velocities[i].v;
        float w = velocities[i].w;

        rb2Vec2 translation = h * v;
        // Comparing squares avoids the square root in the usual case. With a limit of 100 and h =
        // 0.02, a speed of 10000 would move the body 200, so ratio is 0.5 and the speed becomes
        // 5000.
        if (rb2Dot(translation, translation) > rb2_maxTranslationSquared)
        {
            float ratio = rb2_maxTranslation / translation.Length();
            v *= ratio;
        }
        float rotation = h * w;
        if (rotation * rotation > rb2_maxRotationSquared)
        {
            // Dividing by the absolute value keeps the direction of the spin.
            float ratio = rb2_maxRotation / rb2Abs(rotation);
            w *= ratio;
        }

        // The position moves with the already updated and limited velocity (semi-implicit Euler).
        c += h * v;
        a += h * w;
        positions[i].c = c;
        positions[i].a = a;
        // The limited velocity is stored too, so the body leaves the step slower and not merely
        // less far along.
        velocities[i].v = v;
        velocities[i].w = w;
    }
}
}

// The capacities must cover everything added later: Add writes at the current count. The position
// and velocity arrays have one slot per body.
rb2Island::rb2Island(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, rb2StackAllocator* allocator,
                     rb2ContactListener* listener)
{
    m_bodyCapacity = bodyCapacity;
    m_contactCapacity = contactCapacity;
    m_jointCapacity = jointCapacity;
    m_bodyCount = 0;
    m_contactCount = 0;
    m_jointCount = 0;
    m_allocator = allocator;
    m_listener = listener;

    m_bodies = Rb2IslandArray<rb2Body*>(allocator, bodyCapacity);
    m_contacts = Rb2IslandArray<rb2Contact*>(allocator, contactCapacity);
    m_joints = Rb2IslandArray<rb2Joint*>(allocator, jointCapacity);
    m_velocities = Rb2IslandArray<rb2Velocity>(allocator, bodyCapacity);
    m_positions = Rb2IslandArray<rb2Position>(allocator, bodyCapacity);
}

rb2Island::~rb2Island()
{
    // Exactly the reverse of the constructor's order, as blocks of a stack allocator are given
    // back last first.
    m_allocator->Free(m_positions);
    m_allocator->Free(m_velocities);
    m_allocator->Free(m_joints);
    m_allocator->Free(m_contacts);
    m_allocator->Free(m_bodies);
}

void rb2Island::Add(rb2Body* body)
{
    // The index is also the body's slot in m_positions and m_velocities. Adding the body to
    // another island renumbers it, so joints read it again at each solve.
    body->m_islandIndex = m_bodyCount;
    m_bodies[m_bodyCount++] = body;
}

void rb2Island::Solve(rb2Profile* profile, const rb2TimeStep& step, const rb2Vec2& gravity, bool allowSleep)
{
    rb2Timer timer;
    float h = step.dt;

    for (int32_t i = 0; i < m_bodyCount; ++i)
    {
        rb2Body* b = m_bodies[i];
        rb2Vec2 c = b->m_sweep.c;
        float a = b->m_sweep.a;
        rb2Vec2 v = b->m_linearVelocity;
        float w = b->m_angularVelocity;
        // The sweep's start is set to the pose before this step, so that c0 to c spans the motion
        // of the step.
        b->m_sweep.c0 = b->m_sweep.c;
        b->m_sweep.a0 = b->m_sweep.a;

        // Kinematic and static bodies keep their velocity: forces, gravity and damping are for
        // dynamic ones.
        if (b->m_type == rb2_dynamicBody)
        {
            v += h * (b->m_gravityScale * gravity + b->m_invMass * b->m_force);
            w += h * b->m_invI * b->m_torque;
            // The implicit solution of dv/dt = -d v. With h = 0.02 and d = 5 the factor is 1 /
            // 1.1, about 0.91. It stays positive for large damping, where 1 - h d would turn the
            // velocity round.
            v *= 1.0f / (1.0f + h * b->m_linearDamping);
            w *= 1.0f / (1.0f + h * b->m_angularDamping);
        }

        m_positions[i].c = c;
        m_positions[i].a = a;
        m_velocities[i].v = v;
        m_velocities[i].w = w;
        Rb2StopIfNonFinite(m_velocities[i]);
    }

    // Restarting here leaves the force integration out of solveInit; the position integration
    // further down is likewise in none of the three times.
    timer.Reset();
    rb2SolverData solverData;
    solverData.step = step;
    solverData.positions = m_positions;
    solverData.velocities = m_velocities;

    rb2ContactSolverDef contactSolverDef;
    contactSolverDef.step = step;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    contactSolverDef.allocator = m_allocator;

    rb2ContactSolver contactSolver(&contactSolverDef);
    // Contacts are set up and warm started before the joints, whose initialisation may already
    // change velocities.
    contactSolver.InitializeVelocityConstraints();
    if (step.warmStarting)
        contactSolver.WarmStart();
    for (int32_t i = 0; i < m_jointCount; ++i)
    {
        // The guard needs the body indices, which the initialisation would
        // cache only inside.
        m_joints[i]->CacheBodies();
        const Rb2JointVelocityGuard guard(m_joints[i], m_velocities);
        m_joints[i]->InitVelocityConstraints(solverData);
        guard.Check();
    }
    profile->solveInit = timer.GetMilliseconds();

    timer.Reset();
    for (int32_t i = 0; i < step.velocityIterations; ++i)
    {
        for (int32_t j = 0; j < m_jointCount; ++j)
        {
            const Rb2JointVelocityGuard guard(m_joints[j], m_velocities);
            m_joints[j]->SolveVelocityConstraints(solverData);
            guard.Check();
        }
        // Contacts come after the joints in each iteration, so what a joint disturbs at a contact
        // is corrected last.
        contactSolver.SolveVelocityConstraints();
    }
    contactSolver.StoreImpulses();
    profile->solveVelocity = timer.GetMilliseconds();

    // The joint guards do not cover what the contact solver writes, so the velocities are tested
    // again before they move anything.
    for (int32_t i = 0; i < m_bodyCount; ++i)
        Rb2StopIfNonFinite(m_velocities[i]);
    Rb2IntegratePositions(m_positions, m_velocities, m_bodyCount, h);

    timer.Reset();
    // Stays false when there are no position iterations, which also keeps the island from falling
    // asleep below.
    bool positionSolved = false;
    for (int32_t i = 0; i < step.positionIterations; ++i)
    {
        bool contactsOkay = contactSolver.SolvePositionConstraints();
        bool jointsOkay = true;
        for (int32_t j = 0; j < m_jointCount; ++j)
        {
            const rb2Joint* joint = m_joints[j];
            const rb2Position a = m_positions[joint->m_indexA], b = m_positions[joint->m_indexB];
            bool jointOkay = m_joints[j]->SolvePositionConstraints(solverData);
            // A correction put back corrects nothing and holds no one up.
            if (Rb2RestoreNonFinitePositions(m_positions, joint, a, b))
                jointOkay = true;
            // The joint has already run when its result is combined, so an earlier failure never
            // skips a later joint.
            jointsOkay = jointsOkay && jointOkay;
        }
        if (contactsOkay && jointsOkay)
        {
            positionSolved = true;
            break;
        }
    }

    for (int32_t i = 0; i < m_bodyCount; ++i)
    {
        rb2Body* body = m_bodies[i];
        if (body->m_type == rb2_staticBody)
            continue;
        body->m_sweep.c = m_positions[i].c;
        body->m_sweep.a = m_positions[i].a;
        // Taken from the velocity array, so distance moved by the position correction is not
        // turned into speed.
        body->m_linearVelocity = m_velocities[i].v;
        body->m_angularVelocity = m_velocities[i].w;
        body->SynchronizeTransform();
    }
    profile->solvePosition = timer.GetMilliseconds();

    Report(contactSolver);

    if (allowSleep)
    {
        // The island sleeps as a whole, by its least rested body: sleep times of 0.6, 0.4 and 0.9
        // give 0.4, and one moving body gives 0.
        float minSleepTime = rb2_maxFloat;
        const float linTolSqr = rb2_linearSleepTolerance * rb2_linearSleepTolerance;
        const float angTolSqr = rb2_angularSleepTolerance * rb2_angularSleepTolerance;
        for (int32_t i = 0; i < m_bodyCount; ++i)
        {
            rb2Body* b = m_bodies[i];
            if (b->m_type == rb2_staticBody)
                continue;
            if ((b->m_flags & rb2Body::e_autoSleepFlag) == 0 || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
                rb2Dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr)
            {
                b->m_sleepTime = 0.0f;
                minSleepTime = 0.0f;
            }
            else
            {
                b->m_sleepTime += h;
                minSleepTime = rb2Min(minSleepTime, b->m_sleepTime);
            }
        }
        // Without positionSolved a stack could fall asleep with its overlap still uncorrected.
        if (minSleepTime >= rb2_timeToSleep && positionSolved)
        {
            for (int32_t i = 0; i < m_bodyCount; ++i)
                m_bodies[i]->PutToSleep();
        }
    }
}

void rb2Island::SolveTOI(const rb2TimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB)
{
    for (int32_t i = 0; i < m_bodyCount; ++i)
    {
        rb2Body* b = m_bodies[i];
        m_positions[i].c = b->m_sweep.c;
        m_positions[i].a = b->m_sweep.a;
        m_velocities[i].v = b->m_linearVelocity;
        m_velocities[i].w = b->m_angularVelocity;
    }

    rb2ContactSolverDef contactSolverDef;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.allocator = m_allocator;
    contactSolverDef.step = subStep;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    rb2ContactSolver contactSolver(&contactSolverDef);

    // Positions come first here: the two bodies of the impact are brought apart before velocities
    // are solved.
    for (int32_t i = 0; i < subStep.positionIterations; ++i)
    {
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
            break;
    }

    // Just these two bodies get a new sweep start, at the corrected pose; the others keep theirs.
    m_bodies[toiIndexA]->m_sweep.c0 = m_positions[toiIndexA].c;
    m_bodies[toiIndexA]->m_sweep.a0 = m_positions[toiIndexA].a;
    m_bodies[toiIndexB]->m_sweep.c0 = m_positions[toiIndexB].c;
    m_bodies[toiIndexB]->m_sweep.a0 = m_positions[toiIndexB].a;

    // Set up after the correction, so that the constraints see the corrected positions. There is
    // no warm start, and the impulses are not stored afterwards.
    contactSolver.InitializeVelocityConstraints();
    for (int32_t i = 0; i < subStep.velocityIterations; ++i)
        contactSolver.SolveVelocityConstraints();

    Rb2IntegratePositions(m_positions, m_velocities, m_bodyCount, subStep.dt);
    for (int32_t i = 0; i < m_bodyCount; ++i)
    {
        rb2Body* body = m_bodies[i];
        body->m_sweep.c = m_positions[i].c;
        body->m_sweep.a = m_positions[i].a;
        body->m_linearVelocity = m_velocities[i].v;
        body->m_angularVelocity = m_velocities[i].w;
        body->SynchronizeTransform();
    }

    Report(contactSolver);
}

void rb2Island::Report(const rb2ContactSolver& solver)
{
    if (m_listener == nullptr)
        return;
    for (int32_t i = 0; i < m_contactCount; ++i)
    {
        rb2Contact* c = m_contacts[i];
        rb2ContactImpulse impulse;
        impulse.count = 0;
        for (int32_t j = 0; j < rb2_maxManifoldPoints; ++j)
        {
            impulse.normalImpulses[j] = 0.0f;
            impulse.tangentImpulses[j] = 0.0f;
        }
        // Constraint i belongs to contact i, as the solver was given m_contacts in this order. A
        // contact beyond the solver's count is reported with count 0 and zero impulses.
        if (i < solver.m_count)
        {
            const rb2ContactVelocityConstraint* vc = solver.m_velocityConstraints + i;
            impulse.count = vc->pointCount;
            for (int32_t j = 0; j < vc->pointCount; ++j)
            {
                impulse.normalImpulses[j] = vc->points[j].normalImpulse;
                impulse.tangentImpulses[j] = vc->points[j].tangentImpulse;
            }
        }
        // The impulse is a local variable, so a listener that wants to keep it has to copy it
        // during the call.
        m_listener->PostSolve(c, &impulse);
    }
}
