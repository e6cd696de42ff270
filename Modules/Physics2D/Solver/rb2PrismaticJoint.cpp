/*
 * Solves a sliding joint as three coupled rows (offset across the axis, relative angle and axial
 * limit) plus a separate motor row along the axis. InitVelocityConstraints has to run first in a
 * step: it stores the axis, lever arms, matrix and limit state that SolveVelocityConstraints reads
 * on each iteration, and it reapplies the accumulated impulses when warm starting is on.
 * SolvePositionConstraints rebuilds its geometry from the current positions and leaves those
 * stored values alone. Both solvers build on Rb2PrismaticK for the matrix and Rb2PrismaticApply
 * for the result.
 */
#include "Modules/Physics2D/Solver/rb2PrismaticJoint.h"

namespace
{
// The coupled rows over perp, angle and axis: k22 is 1 when neither body
// can turn.
rb2Mat33 Rb2PrismaticK(float mA, float mB, float iA, float iB, float s1, float s2, float a1, float a2)
{
    float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
    float k12 = iA * s1 + iB * s2;
    float k13 = iA * s1 * a1 + iB * s2 * a2;
    float k22 = iA + iB;
    // With both inverse inertias zero, k12, k22 and k23 are zero too, and an empty angle row would
    // make the matrix singular. A 1 on the diagonal keeps it solvable; the angular impulse that
    // comes out turns nothing, because it is multiplied by those zero inertias.
    if (k22 == 0.0f)
        k22 = 1.0f;
    float k23 = iA * a1 + iB * a2;
    float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
    return rb2Mat33(rb2Vec3(k11, k12, k13), rb2Vec3(k12, k22, k23), rb2Vec3(k13, k23, k33));
}

// Applies P along perp and axis with the angular parts LA and LB.
void Rb2PrismaticApply(const rb2Vec2& P, float LA, float LB, float mA, float mB, float iA, float iB, rb2Vec2* vA, float* wA,
                       rb2Vec2* vB, float* wB)
{
    *vA -= mA * P;
    *wA -= iA * LA;
    *vB += mB * P;
    *wB += iB * LB;
}
}

rb2PrismaticJoint::rb2PrismaticJoint(const rb2PrismaticJointDef* def)
    : rb2Joint(def), m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB), m_localXAxisA(def->localAxisA),
      m_referenceAngle(def->referenceAngle), m_impulse(0.0f, 0.0f, 0.0f), m_motorImpulse(0.0f),
      m_lowerTranslation(def->lowerTranslation), m_upperTranslation(def->upperTranslation), m_maxMotorForce(def->maxMotorForce),
      m_motorSpeed(def->motorSpeed), m_enableLimit(def->enableLimit), m_enableMotor(def->enableMotor),
      m_limitState(e_inactiveLimit), m_axis(0.0f, 0.0f), m_perp(0.0f, 0.0f), m_s1(0.0f), m_s2(0.0f), m_a1(0.0f), m_a2(0.0f),
      m_motorMass(0.0f)
{
    // The Y axis is derived after normalising, so both axes are unit length and perpendicular: a
    // def axis of (2, 0) gives X (1, 0) and Y (0, 1).
    m_localXAxisA.Normalize();
    m_localYAxisA = rb2Cross(1.0f, m_localXAxisA);
    m_K.SetZero();
}

float rb2PrismaticJoint::GetJointTranslation() const
{
    // Projects the gap between the anchors on the turned axis. With A at the origin unrotated,
    // zero anchors, axis (1, 0) and B at (3, 1), the result is 3; the sideways 1 is error for the
    // position solver.
    rb2Vec2 d = m_bodyB->GetWorldPoint(m_localAnchorB) - m_bodyA->GetWorldPoint(m_localAnchorA);
    return rb2Dot(d, rb2Mul(m_bodyA->GetTransform().q, m_localXAxisA));
}

void rb2PrismaticJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    CacheBodies();
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Rot qA(aA), qB(aB);
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Vec2 d = (cB - cA) + rB - rA;

    m_axis = rb2Mul(qA, m_localXAxisA);
    // A's lever arm reaches to B's anchor (d + rA), not just to A's own, because the axis turns
    // with A and sweeps past B's anchor as it does.
    m_a1 = rb2Cross(d + rA, m_axis);
    m_a2 = rb2Cross(rB, m_axis);
    m_motorMass = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    // Stays zero when neither body can move along the axis, which avoids the division and makes
    // the motor impulse zero.
    if (m_motorMass > 0.0f)
        m_motorMass = 1.0f / m_motorMass;

    m_perp = rb2Mul(qA, m_localYAxisA);
    m_s1 = rb2Cross(d + rA, m_perp);
    m_s2 = rb2Cross(rB, m_perp);
    m_K = Rb2PrismaticK(mA, mB, iA, iB, m_s1, m_s2, m_a1, m_a2);

    if (m_enableLimit)
    {
        float translation = rb2Dot(m_axis, d);
        // Limits closer than two slops are treated as one fixed position, so the axial row then
        // works in both directions and the motor is skipped.
        if (rb2Abs(m_upperTranslation - m_lowerTranslation) < 2.0f * rb2_linearSlop)
        {
            m_limitState = e_equalLimits;
        }
        else if (translation <= m_lowerTranslation)
        {
            // The accumulated axial impulse survives while the same limit stays active, so it can
            // be warm started. On arrival from another state it is cleared, since the lower limit
            // keeps z at or above zero and the upper limit at or below zero.
            if (m_limitState != e_atLowerLimit)
            {
                m_limitState = e_atLowerLimit;
                m_impulse.z = 0.0f;
            }
        }
        else if (translation >= m_upperTranslation)
        {
            if (m_limitState != e_atUpperLimit)
            {
                m_limitState = e_atUpperLimit;
                m_impulse.z = 0.0f;
            }
        }
        else
        {
            m_limitState = e_inactiveLimit;
            m_impulse.z = 0.0f;
        }
    }
    else
    {
        m_limitState = e_inactiveLimit;
        m_impulse.z = 0.0f;
    }

    // Cleared before warm starting, which would otherwise go on applying the impulse of a motor
    // that is now off.
    if (!m_enableMotor)
        m_motorImpulse = 0.0f;

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        // Motor and limit push along the same axis with the same lever arms, so their impulses can
        // be summed.
        float axial = m_motorImpulse + m_impulse.z;
        rb2Vec2 P = m_impulse.x * m_perp + axial * m_axis;
        float LA = m_impulse.x * m_s1 + m_impulse.y + axial * m_a1;
        float LB = m_impulse.x * m_s2 + m_impulse.y + axial * m_a2;
        Rb2PrismaticApply(P, LA, LB, mA, mB, iA, iB, &vA, &wA, &vB, &wB);
    }
    else
    {
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2PrismaticJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    // The motor goes first, so the alignment and limit rows below see the velocities it leaves and
    // can correct them.
    if (m_enableMotor && m_limitState != e_equalLimits)
    {
        float Cdot = rb2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        float impulse = m_motorMass * (m_motorSpeed - Cdot);
        float oldImpulse = m_motorImpulse;
        float maxImpulse = data.step.dt * m_maxMotorForce;
        // The clamp is on the running total, not on this iteration's share. With a cap of 1 and
        // 0.9 accumulated, a wish for 0.5 more ends at 1.0 and only 0.1 is applied.
        m_motorImpulse = rb2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        Rb2PrismaticApply(impulse * m_axis, impulse * m_a1, impulse * m_a2, mA, mB, iA, iB, &vA, &wA, &vB, &wB);
    }

    rb2Vec2 Cdot1(rb2Dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA, wB - wA);

    if (m_enableLimit && m_limitState != e_inactiveLimit)
    {
        float Cdot2 = rb2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        rb2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        rb2Vec3 f1 = m_impulse;
        rb2Vec3 df = m_K.Solve33(-Cdot);
        m_impulse += df;
        // A limit may push back into the range but never pull, so the total is clamped to one
        // sign. At the lower limit, a total of 2 with a change of -3 becomes 0, not -1, and the
        // real change is -2.
        if (m_limitState == e_atLowerLimit)
            m_impulse.z = rb2Max(m_impulse.z, 0.0f);
        else if (m_limitState == e_atUpperLimit)
            m_impulse.z = rb2Min(m_impulse.z, 0.0f);

        // The point and angle rows again, with the clamped axial impulse.
        rb2Vec2 b = -Cdot1 - (m_impulse.z - f1.z) * rb2Vec2(m_K.ez.x, m_K.ez.y);
        // b already accounts for the axial change that was really made, so Solve22 gives the
        // change of the other two rows. Adding the old values turns that into totals, and df is
        // then the difference to apply.
        rb2Vec2 f2r = m_K.Solve22(b) + rb2Vec2(f1.x, f1.y);
        m_impulse.x = f2r.x;
        m_impulse.y = f2r.y;
        df = m_impulse - f1;

        rb2Vec2 P = df.x * m_perp + df.z * m_axis;
        float LA = df.x * m_s1 + df.y + df.z * m_a1;
        float LB = df.x * m_s2 + df.y + df.z * m_a2;
        Rb2PrismaticApply(P, LA, LB, mA, mB, iA, iB, &vA, &wA, &vB, &wB);
    }
    else
    {
        // Without an active limit the axial row is left out, and the upper 2x2 block of the same
        // matrix is enough.
        rb2Vec2 df = m_K.Solve22(-Cdot1);
        m_impulse.x += df.x;
        m_impulse.y += df.y;
        rb2Vec2 P = df.x * m_perp;
        Rb2PrismaticApply(P, df.x * m_s1 + df.y, df.x * m_s2 + df.y, mA, mB, iA, iB, &vA, &wA, &vB, &wB);
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2PrismaticJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Vec2 d = cB + rB - cA - rA;

    rb2Vec2 axis = rb2Mul(qA, m_localXAxisA);
    float a1 = rb2Cross(d + rA, axis);
    float a2 = rb2Cross(rB, axis);
    rb2Vec2 perp = rb2Mul(qA, m_localYAxisA);
    float s1 = rb2Cross(d + rA, perp);
    float s2 = rb2Cross(rB, perp);

    // Row one is the drift across the axis, row two the turn away from the reference angle. Their
    // errors are judged against different tolerances, so they are kept apart.
    rb2Vec2 C1(rb2Dot(perp, d), aB - aA - m_referenceAngle);
    float linearError = rb2Abs(C1.x);
    float angularError = rb2Abs(C1.y);

    bool active = false;
    float C2 = 0.0f;
    if (m_enableLimit)
    {
        // The limit is tested afresh from the current positions; m_limitState dates from the start
        // of the step and may no longer fit.
        float translation = rb2Dot(axis, d);
        if (rb2Abs(m_upperTranslation - m_lowerTranslation) < 2.0f * rb2_linearSlop)
        {
            C2 = rb2Clamp(translation - m_lowerTranslation, -rb2_maxLinearCorrection, rb2_maxLinearCorrection);
            linearError = rb2Max(linearError, rb2Abs(translation - m_lowerTranslation));
            active = true;
        }
        else if (translation <= m_lowerTranslation)
        {
            // One slop of overlap is left standing so that the contact with the limit persists. At
            // 3 slops below the limit C2 is -2 slops, before the cap on the correction; at half a
            // slop below, it is 0. The reported error still counts the full overlap.
            C2 = rb2Clamp(translation - m_lowerTranslation + rb2_linearSlop, -rb2_maxLinearCorrection, 0.0f);
            linearError = rb2Max(linearError, m_lowerTranslation - translation);
            active = true;
        }
        else if (translation >= m_upperTranslation)
        {
            C2 = rb2Clamp(translation - m_upperTranslation - rb2_linearSlop, 0.0f, rb2_maxLinearCorrection);
            linearError = rb2Max(linearError, translation - m_upperTranslation);
            active = true;
        }
    }

    rb2Mat33 K = Rb2PrismaticK(mA, mB, iA, iB, s1, s2, a1, a2);
    rb2Vec3 impulse;
    if (active)
    {
        impulse = K.Solve33(-rb2Vec3(C1.x, C1.y, C2));
    }
    else
    {
        rb2Vec2 impulse1 = K.Solve22(-C1);
        impulse.Set(impulse1.x, impulse1.y, 0.0f);
    }

    rb2Vec2 P = impulse.x * perp + impulse.z * axis;
    float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    float LB = impulse.x * s2 + impulse.y + impulse.z * a2;
    Rb2PrismaticApply(P, LA, LB, mA, mB, iA, iB, &cA, &aA, &cB, &aB);

    StorePositions(data, cA, aA, cB, aB);
    // Judges the errors measured before this correction, so a pass that repairs a large error
    // still returns false.
    return linearError <= rb2_linearSlop && angularError <= rb2_angularSlop;
}

void rb2PrismaticJoint::Dump()
{
    DumpHeader("rb2PrismaticJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpVec("localAxisA", m_localXAxisA);
    DumpFloat("referenceAngle", m_referenceAngle);
    DumpBool("enableLimit", m_enableLimit);
    DumpFloat("lowerTranslation", m_lowerTranslation);
    DumpFloat("upperTranslation", m_upperTranslation);
    DumpBool("enableMotor", m_enableMotor);
    DumpFloat("motorSpeed", m_motorSpeed);
    DumpFloat("maxMotorForce", m_maxMotorForce);
    DumpFooter();
}
