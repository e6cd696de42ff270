/*
 * Keeps two anchors from moving further apart than a maximum length by pulling them together,
 * never by pushing. InitVelocityConstraints has to run first in a step, because it fills the arms,
 * direction, length and effective mass that SolveVelocityConstraints reads.
 * SolvePositionConstraints measures the geometry again from the current positions but reuses that
 * mass. The accumulated impulse carries over between steps for warm starting.
 */
#include "Modules/Physics2D/Solver/rb2RopeJoint.h"

rb2RopeJoint::rb2RopeJoint(const rb2RopeJointDef* def)
    : rb2Joint(def), m_maxLength(def->maxLength), m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB),
      m_length(0.0f), m_impulse(0.0f), m_u(0.0f, 0.0f), m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f), m_mass(0.0f),
      m_state(e_inactiveLimit)
{
}

void rb2RopeJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    CacheBodies();
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Rot qA(aA), qB(aB);
    m_rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    m_u = cB + m_rB - cA - m_rA;
    m_length = m_u.Length();

    float C = m_length - m_maxLength;
    m_state = C > 0.0f ? e_atUpperLimit : e_inactiveLimit;

    if (m_length > rb2_linearSlop)
    {
        m_u *= 1.0f / m_length;
    }
    else
    {
        // Coinciding anchors give no direction: nothing this step.
        m_u.SetZero();
        m_mass = 0.0f;
        m_impulse = 0.0f;
        return;
    }

    float crA = rb2Cross(m_rA, m_u);
    float crB = rb2Cross(m_rB, m_u);
    // Inverse mass along the rope: each body adds a linear part and a rotational part that grows
    // with its lever arm. The sum is zero when neither body can move.
    float invMass = m_invMassA + m_invIA * crA * crA + m_invMassB + m_invIB * crB * crB;
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        rb2ApplyJointImpulse(m_impulse * m_u, m_rA, m_rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &vA, &wA, &vB, &wB);
    }
    else
    {
        m_impulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2RopeJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Vec2 vpA = vA + rb2Cross(wA, m_rA);
    rb2Vec2 vpB = vB + rb2Cross(wB, m_rB);
    // With a maximum of 5, a length of 4 and inv_dt 60, C is -1 and Cdot drops by 60: separating
    // at 90 leaves 30 to remove, separating at 30 leaves -30, which needs no pull.
    float C = m_length - m_maxLength;
    float Cdot = rb2Dot(m_u, vpB - vpA);
    // Slack: only the speed that would overshoot the length in this step is
    // taken away.
    if (C < 0.0f)
        Cdot += data.step.inv_dt * C;

    float impulse = -m_mass * Cdot;
    float oldImpulse = m_impulse;
    // The running total is clamped, not the single change, so a later iteration can give back part
    // of an earlier pull while the total never turns into a push.
    m_impulse = rb2Min(0.0f, m_impulse + impulse);
    impulse = m_impulse - oldImpulse;
    rb2ApplyJointImpulse(impulse * m_u, m_rA, m_rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &vA, &wA, &vB, &wB);

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2RopeJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Vec2 u = cB + rB - cA - rA;
    float length = u.Normalize();
    // Slack gives no correction, and one pass corrects at most rb2_maxLinearCorrection; the return
    // value still tests the unclamped error.
    float C = rb2Clamp(length - m_maxLength, 0.0f, rb2_maxLinearCorrection);
    float impulse = -m_mass * C;
    rb2ApplyJointImpulse(impulse * u, rA, rB, m_invMassA, m_invIA, m_invMassB, m_invIB, &cA, &aA, &cB, &aB);

    StorePositions(data, cA, aA, cB, aB);
    return length - m_maxLength < rb2_linearSlop;
}

void rb2RopeJoint::Dump()
{
    DumpHeader("rb2RopeJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("maxLength", m_maxLength);
    DumpFooter();
}
