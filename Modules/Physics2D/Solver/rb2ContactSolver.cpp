/*
 * Turns the contacts of an island into two parallel constraint arrays, one for velocities and one
 * for positions, and iterates over them to push bodies apart. The constructor copies masses,
 * geometry and old impulses; InitializeVelocityConstraints must then run before WarmStart or
 * SolveVelocityConstraints, as it derives the lever arms, effective masses and bias they read.
 * StoreImpulses hands the accumulated impulses back to the manifolds. Bodies are reached through
 * island indices into the caller's arrays, which the solving passes update in place. The position
 * passes need only the constructor's data.
 */
#include "Modules/Physics2D/Solver/rb2ContactSolver.h"

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Contact.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2StackAllocator.h"

namespace
{
// Above this condition number the two points of a manifold are solved as one.
const float kRb2MaxConditionNumber = 1000.0f;

struct Rb2PositionSolverManifold
{
    // The manifold is held in local coordinates, so moving a body changes the result without new
    // collision detection. In all three cases the normal ends up pointing from A to B, which the
    // signs in Rb2SolvePositions rely on, and a negative separation is overlap.
    void Initialize(const rb2ContactPositionConstraint* pc, const rb2Transform& xfA, const rb2Transform& xfB, int32_t index)
    {
        // The switch has no default, so these zeros are the result for a type it doesn't list: no
        // normal, hence no push.
        normal.SetZero();
        point.SetZero();
        separation = 0.0f;
        switch (pc->type)
        {
        case rb2Manifold::e_circles:
        {
            // A circle contact has its point in slot 0, so index is ignored. Centres 0.98 apart
            // with radii of 0.5 give 0.98 - 1 = -0.02.
            rb2Vec2 pointA = rb2Mul(xfA, pc->localPoint);
            rb2Vec2 pointB = rb2Mul(xfB, pc->localPoints[0]);
            normal = pointB - pointA;
            normal.Normalize();
            point = 0.5f * (pointA + pointB);
            separation = rb2Dot(pointB - pointA, normal) - pc->radiusA - pc->radiusB;
            break;
        }
        case rb2Manifold::e_faceA:
        {
            normal = rb2Mul(xfA.q, pc->localNormal);
            rb2Vec2 planePoint = rb2Mul(xfA, pc->localPoint);
            rb2Vec2 clipPoint = rb2Mul(xfB, pc->localPoints[index]);
            separation = rb2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            break;
        }
        case rb2Manifold::e_faceB:
        {
            normal = rb2Mul(xfB.q, pc->localNormal);
            rb2Vec2 planePoint = rb2Mul(xfB, pc->localPoint);
            rb2Vec2 clipPoint = rb2Mul(xfA, pc->localPoints[index]);
            separation = rb2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            // Flipped only after measuring: the separation is taken along B's own normal, while
            // callers expect A to B.
            normal = -normal;
            break;
        }
        }
    }

    rb2Vec2 normal;
    rb2Vec2 point;
    float separation;
};

// Solver positions track the centre of mass, but manifold points are relative to the body origin,
// so the origin is found by stepping back by the rotated local centre. The rotation must be set
// first.
void Rb2SolverTransform(rb2Transform* xf, const rb2Position& position, const rb2Vec2& localCenter)
{
    xf->q.Set(position.a);
    xf->p = position.c - rb2Mul(xf->q, localCenter);
}

// The shared position pass: only the bodies that move keep their masses.
bool Rb2SolvePositions(rb2ContactPositionConstraint* constraints, int32_t count, rb2Position* positions, float baumgarte,
                       float tolerance, bool toi, int32_t toiIndexA, int32_t toiIndexB)
{
    // Starting at zero caps the result: separated contacts don't raise it, and with no constraints
    // the pass reports success against a negative tolerance.
    float minSeparation = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        rb2ContactPositionConstraint* pc = constraints + i;
        int32_t indexA = pc->indexA;
        int32_t indexB = pc->indexB;
        rb2Vec2 localCenterA = pc->localCenterA;
        rb2Vec2 localCenterB = pc->localCenterB;
        float mA = pc->invMassA;
        float iA = pc->invIA;
        float mB = pc->invMassB;
        float iB = pc->invIB;
        // In the time-of-impact pass a body outside the event gets zero inverse mass and inertia,
        // which makes it immovable while the constraint is still solved for the other body.
        if (toi)
        {
            if (indexA != toiIndexA && indexA != toiIndexB)
            {
                mA = 0.0f;
                iA = 0.0f;
            }
            if (indexB != toiIndexA && indexB != toiIndexB)
            {
                mB = 0.0f;
                iB = 0.0f;
            }
        }

        rb2Vec2 cA = positions[indexA].c;
        float aA = positions[indexA].a;
        rb2Vec2 cB = positions[indexB].c;
        float aB = positions[indexB].a;

        for (int32_t j = 0; j < pc->pointCount; ++j)
        {
            rb2Transform xfA, xfB;
            // Rebuilt for each point because the loop moves cA, aA, cB and aB; stale transforms
            // would correct the same overlap twice.
            Rb2SolverTransform(&xfA, rb2Position{cA, aA}, localCenterA);
            Rb2SolverTransform(&xfB, rb2Position{cB, aB}, localCenterB);

            Rb2PositionSolverManifold psm;
            psm.Initialize(pc, xfA, xfB, j);
            rb2Vec2 normal = psm.normal;
            rb2Vec2 point = psm.point;
            float separation = psm.separation;

            rb2Vec2 rA = point - cA;
            rb2Vec2 rB = point - cB;
            // Records the overlap before this correction, so a pass that fixes the last of it can
            // still return false and needs one more call to confirm.
            minSeparation = rb2Min(minSeparation, separation);

            // Only a fraction of the overlap beyond the slop is removed per pass. With a factor of
            // 0.2, a slop of 0.005 and a limit of 0.2, a separation of -0.1 gives 0.2 * -0.095 =
            // -0.019, while -2 would give -0.399 and is clamped to -0.2. Above -0.005 the result
            // is zero, so bodies aren't pulled together.
            float C = rb2Clamp(baumgarte * (separation + rb2_linearSlop), -rb2_maxLinearCorrection, 0.0f);
            float rnA = rb2Cross(rA, normal);
            float rnB = rb2Cross(rB, normal);
            float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            float impulse = K > 0.0f ? -C / K : 0.0f;
            rb2Vec2 P = impulse * normal;

            cA -= mA * P;
            aA -= iA * rb2Cross(rA, P);
            cB += mB * P;
            aB += iB * rb2Cross(rB, P);
        }

        positions[indexA].c = cA;
        positions[indexA].a = aA;
        positions[indexB].c = cB;
        positions[indexB].a = aB;
    }
    return minSeparation >= tolerance;
}
}

// The arrays named in def are kept by pointer and must outlive the solver. Each body's
// m_islandIndex must already be valid, as it is copied here and later used to index positions and
// velocities.
rb2ContactSolver::rb2ContactSolver(rb2ContactSolverDef* def)
{
    m_step = def->step;
    m_allocator = def->allocator;
    m_count = def->count;
    m_positionConstraints = static_cast<rb2ContactPositionConstraint*>(
        m_allocator->Allocate(m_count * static_cast<int32_t>(sizeof(rb2ContactPositionConstraint))));
    m_velocityConstraints = static_cast<rb2ContactVelocityConstraint*>(
        m_allocator->Allocate(m_count * static_cast<int32_t>(sizeof(rb2ContactVelocityConstraint))));
    m_positions = def->positions;
    m_velocities = def->velocities;
    m_contacts = def->contacts;
    if ((m_count > 0 && (m_positionConstraints == nullptr || m_velocityConstraints == nullptr)))
    {
        // Out of memory: the island's contacts are not solved this step.
        m_count = 0;
    }

    for (int32_t i = 0; i < m_count; ++i)
    {
        rb2Contact* contact = m_contacts[i];
        rb2Fixture* fixtureA = contact->m_fixtureA;
        rb2Fixture* fixtureB = contact->m_fixtureB;
        rb2Body* bodyA = fixtureA->GetBody();
        rb2Body* bodyB = fixtureB->GetBody();
        rb2Manifold* manifold = contact->GetManifold();
        int32_t pointCount = manifold->pointCount;

        rb2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        vc->friction = contact->m_friction;
        vc->restitution = contact->m_restitution;
        vc->tangentSpeed = contact->m_tangentSpeed;
        vc->indexA = bodyA->m_islandIndex;
        vc->indexB = bodyB->m_islandIndex;
        vc->invMassA = bodyA->m_invMass;
        vc->invMassB = bodyB->m_invMass;
        vc->invIA = bodyA->m_invI;
        vc->invIB = bodyB->m_invI;
        vc->contactIndex = i;
        vc->pointCount = pointCount;
        vc->K.SetZero();
        vc->normalMass.SetZero();
        vc->normal.SetZero();

        rb2ContactPositionConstraint* pc = m_positionConstraints + i;
        pc->indexA = bodyA->m_islandIndex;
        pc->indexB = bodyB->m_islandIndex;
        pc->invMassA = bodyA->m_invMass;
        pc->invMassB = bodyB->m_invMass;
        pc->localCenterA = bodyA->m_sweep.localCenter;
        pc->localCenterB = bodyB->m_sweep.localCenter;
        pc->invIA = bodyA->m_invI;
        pc->invIB = bodyB->m_invI;
        pc->localNormal = manifold->localNormal;
        pc->localPoint = manifold->localPoint;
        pc->pointCount = pointCount;
        pc->radiusA = contact->m_radiusA;
        pc->radiusB = contact->m_radiusB;
        pc->type = manifold->type;

        // The arrays come from the allocator without constructors having run, so slots beyond
        // pointCount are cleared too.
        for (int32_t j = 0; j < rb2_maxManifoldPoints; ++j)
        {
            rb2VelocityConstraintPoint* vcp = vc->points + j;
            vcp->normalImpulse = 0.0f;
            vcp->tangentImpulse = 0.0f;
            vcp->rA.SetZero();
            vcp->rB.SetZero();
            vcp->normalMass = 0.0f;
            vcp->tangentMass = 0.0f;
            vcp->velocityBias = 0.0f;
            pc->localPoints[j].SetZero();
        }
        for (int32_t j = 0; j < pointCount; ++j)
        {
            const rb2ManifoldPoint* cp = manifold->points + j;
            rb2VelocityConstraintPoint* vcp = vc->points + j;
            // An impulse is force times time, so the old value is scaled by the step ratio to suit
            // a new step length. Without warm starting the zeros set above remain.
            if (m_step.warmStarting)
            {
                vcp->normalImpulse = m_step.dtRatio * cp->normalImpulse;
                vcp->tangentImpulse = m_step.dtRatio * cp->tangentImpulse;
            }
            pc->localPoints[j] = cp->localPoint;
        }
    }
}

// Frees in the reverse order of the constructor's allocations, as a stack allocator requires.
rb2ContactSolver::~rb2ContactSolver()
{
    m_allocator->Free(m_velocityConstraints);
    m_allocator->Free(m_positionConstraints);
}

// Computes what stays fixed through the velocity iterations. It must run before WarmStart changes
// the velocities, because the restitution bias is taken from the approach speed found here.
void rb2ContactSolver::InitializeVelocityConstraints()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        rb2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        const rb2ContactPositionConstraint* pc = m_positionConstraints + i;
        const rb2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();

        int32_t indexA = vc->indexA;
        int32_t indexB = vc->indexB;
        float mA = vc->invMassA;
        float mB = vc->invMassB;
        float iA = vc->invIA;
        float iB = vc->invIB;

        rb2Vec2 cA = m_positions[indexA].c;
        rb2Vec2 vA = m_velocities[indexA].v;
        float wA = m_velocities[indexA].w;
        rb2Vec2 cB = m_positions[indexB].c;
        rb2Vec2 vB = m_velocities[indexB].v;
        float wB = m_velocities[indexB].w;

        rb2Transform xfA, xfB;
        Rb2SolverTransform(&xfA, m_positions[indexA], pc->localCenterA);
        Rb2SolverTransform(&xfB, m_positions[indexB], pc->localCenterB);

        rb2WorldManifold worldManifold;
        worldManifold.Initialize(manifold, xfA, pc->radiusA, xfB, pc->radiusB);
        vc->normal = worldManifold.normal;
        rb2Vec2 tangent = rb2Cross(vc->normal, 1.0f);

        int32_t pointCount = vc->pointCount;
        for (int32_t j = 0; j < pointCount; ++j)
        {
            rb2VelocityConstraintPoint* vcp = vc->points + j;
            vcp->rA = worldManifold.points[j] - cA;
            vcp->rB = worldManifold.points[j] - cB;

            float rnA = rb2Cross(vcp->rA, vc->normal);
            float rnB = rb2Cross(vcp->rB, vc->normal);
            float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            float rtA = rb2Cross(vcp->rA, tangent);
            float rtB = rb2Cross(vcp->rB, tangent);
            float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp->velocityBias = 0.0f;
            float vRel = rb2Dot(vc->normal, vB + rb2Cross(wB, vcp->rB) - vA - rb2Cross(wA, vcp->rA));
            // Slow impacts get no bounce, which keeps resting contacts from jittering. Approaching
            // at 3 with restitution 0.5 gives a target separating speed of 1.5.
            if (vRel < -rb2_velocityThreshold)
                vcp->velocityBias = -vc->restitution * vRel;
        }

        if (vc->pointCount == 2)
        {
            rb2VelocityConstraintPoint* vcp1 = vc->points + 0;
            rb2VelocityConstraintPoint* vcp2 = vc->points + 1;
            float rn1A = rb2Cross(vcp1->rA, vc->normal);
            float rn1B = rb2Cross(vcp1->rB, vc->normal);
            float rn2A = rb2Cross(vcp2->rA, vc->normal);
            float rn2B = rb2Cross(vcp2->rB, vc->normal);
            float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            // How much an impulse at one point changes the normal speed at the other. A unit box
            // of mass 1 on static ground has inverse inertia 6 and points 0.5 to either side: k11
            // = k22 = 1 + 6 * 0.25 = 2.5 and k12 = 1 - 1.5 = -0.5.
            float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;

            // Nearly coincident points make the determinant almost zero and the inverse useless.
            // The unit box gives 6.25 < 1000 * 6 and keeps both; identical points give a
            // determinant of 0 and fail.
            if (k11 * k11 < kRb2MaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                vc->K.ex.Set(k11, k12);
                vc->K.ey.Set(k12, k22);
                vc->normalMass = vc->K.GetInverse();
            }
            else
            {
                vc->pointCount = 1;
            }
        }
    }
}

// Applies the carried-over impulses so that the iterations begin near the answer. The totals in
// the points stay unchanged, as SolveVelocityConstraints continues from them and applies only
// differences.
void rb2ContactSolver::WarmStart()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        rb2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        int32_t indexA = vc->indexA;
        int32_t indexB = vc->indexB;
        float mA = vc->invMassA;
        float iA = vc->invIA;
        float mB = vc->invMassB;
        float iB = vc->invIB;

        rb2Vec2 vA = m_velocities[indexA].v;
        float wA = m_velocities[indexA].w;
        rb2Vec2 vB = m_velocities[indexB].v;
        float wB = m_velocities[indexB].w;

        rb2Vec2 normal = vc->normal;
        rb2Vec2 tangent = rb2Cross(normal, 1.0f);
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            const rb2VelocityConstraintPoint* vcp = vc->points + j;
            rb2Vec2 P = vcp->normalImpulse * normal + vcp->tangentImpulse * tangent;
            wA -= iA * rb2Cross(vcp->rA, P);
            vA -= mA * P;
            wB += iB * rb2Cross(vcp->rB, P);
            vB += mB * P;
        }

        m_velocities[indexA].v = vA;
        m_velocities[indexA].w = wA;
        m_velocities[indexB].v = vB;
        m_velocities[indexB].w = wB;
    }
}

// One iteration over the contacts, which may be repeated to converge. Impulses accumulate in the
// points and clamping applies to the running total, so a later iteration can take back part of an
// earlier push.
void rb2ContactSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        rb2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        int32_t indexA = vc->indexA;
        int32_t indexB = vc->indexB;
        float mA = vc->invMassA;
        float iA = vc->invIA;
        float mB = vc->invMassB;
        float iB = vc->invIB;
        int32_t pointCount = vc->pointCount;

        rb2Vec2 vA = m_velocities[indexA].v;
        float wA = m_velocities[indexA].w;
        rb2Vec2 vB = m_velocities[indexB].v;
        float wB = m_velocities[indexB].w;

        rb2Vec2 normal = vc->normal;
        rb2Vec2 tangent = rb2Cross(normal, 1.0f);
        float friction = vc->friction;

        // Friction first, so that non-penetration has the last word.
        for (int32_t j = 0; j < pointCount; ++j)
        {
            rb2VelocityConstraintPoint* vcp = vc->points + j;
            rb2Vec2 dv = vB + rb2Cross(wB, vcp->rB) - vA - rb2Cross(wA, vcp->rA);
            float vt = rb2Dot(dv, tangent) - vc->tangentSpeed;
            float lambda = vcp->tangentMass * (-vt);

            // The Coulomb limit uses the normal impulse accumulated so far. Without warm starting
            // that is zero in the first iteration, so friction only begins to act in the second.
            float maxFriction = friction * vcp->normalImpulse;
            // With a limit of 0.4, an accumulated 0.3 and a lambda of 0.3, the total is clamped to
            // 0.4 and only 0.1 is applied.
            float newImpulse = rb2Clamp(vcp->tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp->tangentImpulse;
            vcp->tangentImpulse = newImpulse;

            rb2Vec2 P = lambda * tangent;
            vA -= mA * P;
            wA -= iA * rb2Cross(vcp->rA, P);
            vB += mB * P;
            wB += iB * rb2Cross(vcp->rB, P);
        }

        if (pointCount == 1)
        {
            rb2VelocityConstraintPoint* vcp = vc->points + 0;
            rb2Vec2 dv = vB + rb2Cross(wB, vcp->rB) - vA - rb2Cross(wA, vcp->rA);
            float vn = rb2Dot(dv, normal);
            float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

            // Contacts push but don't pull, so the total is held at zero or above. From a total of
            // 3, a lambda of -5 gives 0 and applies -3.
            float newImpulse = rb2Max(vcp->normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp->normalImpulse;
            vcp->normalImpulse = newImpulse;

            rb2Vec2 P = lambda * normal;
            vA -= mA * P;
            wA -= iA * rb2Cross(vcp->rA, P);
            vB += mB * P;
            wB += iB * rb2Cross(vcp->rB, P);
        }
        else if (pointCount == 2)
        {
            // The block solver: the linear complementarity problem of two
            // points, solved by trying the four cases in turn.
            rb2VelocityConstraintPoint* cp1 = vc->points + 0;
            rb2VelocityConstraintPoint* cp2 = vc->points + 1;

            rb2Vec2 a(cp1->normalImpulse, cp2->normalImpulse);

            rb2Vec2 dv1 = vB + rb2Cross(wB, cp1->rB) - vA - rb2Cross(wA, cp1->rA);
            rb2Vec2 dv2 = vB + rb2Cross(wB, cp2->rB) - vA - rb2Cross(wA, cp2->rA);
            float vn1 = rb2Dot(dv1, normal);
            float vn2 = rb2Dot(dv2, normal);

            rb2Vec2 b;
            b.x = vn1 - cp1->velocityBias;
            b.y = vn2 - cp2->velocityBias;
            // Taking out the effect of the old totals makes K * x + b the normal speed error left
            // by new totals x.
            b -= rb2Mul(vc->K, a);

            rb2Vec2 x;
            bool solved = false;

            // Both points push: solve for zero error at each. The unit box falling at 2 has b =
            // (-2, -2) and gets x = (1, 1).
            x = -rb2Mul(vc->normalMass, b);
            if (x.x >= 0.0f && x.y >= 0.0f)
            {
                solved = true;
            }
            else
            {
                // Only the first point pushes, and the second must not be left approaching. For
                // the unit box with b = (-2, 1), the case above gives (0.75, -0.25) and is
                // rejected; here x.x = 0.4 * 2 = 0.8 and vn2 = -0.4 + 1 = 0.6, so it holds.
                x.x = -cp1->normalMass * b.x;
                x.y = 0.0f;
                vn2 = vc->K.ex.y * x.x + b.y;
                if (x.x >= 0.0f && vn2 >= 0.0f)
                {
                    solved = true;
                }
                else
                {
                    x.x = 0.0f;
                    x.y = -cp2->normalMass * b.y;
                    vn1 = vc->K.ey.x * x.y + b.x;
                    if (x.y >= 0.0f && vn1 >= 0.0f)
                    {
                        solved = true;
                    }
                    else
                    {
                        // Neither pushes, which is valid when both points already separate at
                        // least as fast as their bias asks.
                        x.x = 0.0f;
                        x.y = 0.0f;
                        solved = b.x >= 0.0f && b.y >= 0.0f;
                    }
                }
            }

            // If rounding makes all four cases fail, velocities and totals are left as they were
            // for this iteration.
            if (solved)
            {
                // The old totals are already in the velocities, so only the change is applied.
                rb2Vec2 d = x - a;
                rb2Vec2 P1 = d.x * normal;
                rb2Vec2 P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (rb2Cross(cp1->rA, P1) + rb2Cross(cp2->rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (rb2Cross(cp1->rB, P1) + rb2Cross(cp2->rB, P2));
                cp1->normalImpulse = x.x;
                cp2->normalImpulse = x.y;
            }
        }

        m_velocities[indexA].v = vA;
        m_velocities[indexA].w = wA;
        m_velocities[indexB].v = vB;
        m_velocities[indexB].w = wB;
    }
}

// Call after the last velocity iteration: the totals written here are what the constructor of a
// later solver reads for warm starting.
void rb2ContactSolver::StoreImpulses()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        const rb2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        rb2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();
        // A point the block solver dropped applied nothing: it keeps nothing
        // to warm-start with.
        for (int32_t j = 0; j < manifold->pointCount; ++j)
        {
            bool solved = j < vc->pointCount;
            manifold->points[j].normalImpulse = solved ? vc->points[j].normalImpulse : 0.0f;
            manifold->points[j].tangentImpulse = solved ? vc->points[j].tangentImpulse : 0.0f;
        }
    }
}

// The tolerance is looser than the slop the corrections aim for, since they approach it gradually.
// The -1 indices go unread because toi is false.
bool rb2ContactSolver::SolvePositionConstraints()
{
    return Rb2SolvePositions(m_positionConstraints, m_count, m_positions, rb2_baumgarte, -3.0f * rb2_linearSlop, false, -1, -1);
}

bool rb2ContactSolver::SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB)
{
    return Rb2SolvePositions(m_positionConstraints, m_count, m_positions, rb2_toiBaugarte, -1.5f * rb2_linearSlop, true,
                             toiIndexA, toiIndexB);
}
