/*
 * Solves the weld in three stages that share cached state. InitVelocityConstraints must run first
 * in a step: it computes the arms, the effective mass and the spring terms, then applies the
 * impulse kept from the last step. SolveVelocityConstraints reads those values, corrects the
 * velocities and adds to m_impulse. SolvePositionConstraints works from the current positions with
 * its own arms and mass, and reports whether the error was within tolerance.
 */
#include "Modules/Physics2D/Solver/rb2WeldJoint.h"

rb2WeldJoint::rb2WeldJoint(const rb2WeldJointDef* def)
    : rb2Joint(def), m_frequencyHz(def->frequencyHz), m_dampingRatio(def->dampingRatio), m_bias(0.0f),
      m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB), m_referenceAngle(def->referenceAngle), m_gamma(0.0f),
      m_impulse(0.0f, 0.0f, 0.0f), m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f)
{
    m_mass.SetZero();
}

void rb2WeldJoint::InitVelocityConstraints(const rb2SolverData& data)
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
    m_rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Mat33 K = rb2JointPointAngleMass(mA, mB, iA, iB, m_rA, m_rB);

    if (m_frequencyHz > 0.0f)
    {
        // With a spring, only the point block is inverted as a matrix; the angle gets a scalar
        // mass of its own in ez.z, so the two are solved separately.
        K.GetInverse22(&m_mass);
        float invM = iA + iB;
        float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        float C = aB - aA - m_referenceAngle;
        float omega = 2.0f * rb2_pi * m_frequencyHz;
        float d = 2.0f * m * m_dampingRatio * omega;
        float k = m * omega * omega;
        float h = data.step.dt;
        // With m = 1, omega = 10, damping ratio 0.5 and h = 0.1: d = 10, k = 100, gamma = 1 / (0.1
        // * (10 + 10)) = 0.5 and the bias is 5 * C. An invM of 1 then grows to 1.5, which softens
        // the row.
        m_gamma = h * (d + h * k);
        m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
        m_bias = C * h * k * m_gamma;
        invM += m_gamma;
        m_mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    }
    else
    {
        // The angle row cannot be solved with a zero on its diagonal, as when neither body can
        // rotate; only the point block is used then.
        if (K.ez.z == 0.0f)
            K.GetInverse22(&m_mass);
        else
            K.GetSymInverse33(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        rb2Vec2 P(m_impulse.x, m_impulse.y);
        vA -= mA * P;
        wA -= iA * (rb2Cross(m_rA, P) + m_impulse.z);
        vB += mB * P;
        wB += iB * (rb2Cross(m_rB, P) + m_impulse.z);
    }
    else
    {
        // The solve adds to this total and the spring row reads it back, so it has to start from
        // zero.
        m_impulse.SetZero();
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2WeldJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    if (m_frequencyHz > 0.0f)
    {
        // The spring row runs first, so the point row below already sees the changed angular
        // velocities and has the last word in each iteration.
        float Cdot2 = wB - wA;
        float impulse2 = -m_mass.ez.z * (Cdot2 + m_bias + m_gamma * m_impulse.z);
        m_impulse.z += impulse2;
        wA -= iA * impulse2;
        wB += iB * impulse2;

        rb2Vec2 Cdot1 = vB + rb2Cross(wB, m_rB) - vA - rb2Cross(wA, m_rA);
        rb2Vec2 impulse1 = -rb2Mul22(m_mass, Cdot1);
        m_impulse.x += impulse1.x;
        m_impulse.y += impulse1.y;
        rb2ApplyJointImpulse(impulse1, m_rA, m_rB, mA, iA, mB, iB, &vA, &wA, &vB, &wB);
    }
    else
    {
        rb2Vec2 Cdot1 = vB + rb2Cross(wB, m_rB) - vA - rb2Cross(wA, m_rA);
        float Cdot2 = wB - wA;
        // Point and angle are solved as one 3x3 system, so correcting one does not disturb the
        // other.
        rb2Vec3 impulse = -rb2Mul(m_mass, rb2Vec3(Cdot1.x, Cdot1.y, Cdot2));
        m_impulse += impulse;
        rb2Vec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (rb2Cross(m_rA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (rb2Cross(m_rB, P) + impulse.z);
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2WeldJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    // The arms are recomputed because the angles may have changed since m_rA and m_rB were cached.
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Mat33 K = rb2JointPointAngleMass(mA, mB, iA, iB, rA, rB);

    rb2Vec2 C1 = cB + rB - cA - rA;
    float positionError = C1.Length();
    float angularError = 0.0f;
    rb2Vec3 impulse(0.0f, 0.0f, 0.0f);
    if (m_frequencyHz > 0.0f)
    {
        // The spring alone handles the angle: angularError stays 0 and only the point error
        // decides the result.
        rb2Vec2 P = -K.Solve22(C1);
        impulse.Set(P.x, P.y, 0.0f);
    }
    else
    {
        float C2 = aB - aA - m_referenceAngle;
        angularError = rb2Abs(C2);
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33(rb2Vec3(C1.x, C1.y, C2));
        }
        else
        {
            rb2Vec2 P = -K.Solve22(C1);
            impulse.Set(P.x, P.y, 0.0f);
        }
    }

    rb2Vec2 P(impulse.x, impulse.y);
    cA -= mA * P;
    aA -= iA * (rb2Cross(rA, P) + impulse.z);
    cB += mB * P;
    aB += iB * (rb2Cross(rB, P) + impulse.z);

    StorePositions(data, cA, aA, cB, aB);
    // Both errors were measured before this call's correction, so true means the positions were
    // already within tolerance on entry.
    return positionError <= rb2_linearSlop && angularError <= rb2_angularSlop;
}

void rb2WeldJoint::Dump()
{
    DumpHeader("rb2WeldJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("referenceAngle", m_referenceAngle);
    DumpFloat("frequencyHz", m_frequencyHz);
    DumpFloat("dampingRatio", m_dampingRatio);
    DumpFooter();
}
