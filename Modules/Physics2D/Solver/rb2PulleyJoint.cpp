/*
 * Keeps lengthA + ratio * lengthB constant with a single scalar impulse that acts on both bodies
 * along their rope directions, scaled by the ratio on B's side. InitVelocityConstraints stores the
 * directions, arms and effective mass and reapplies the previous impulse when warm starting is on;
 * SolveVelocityConstraints then relies on them. SolvePositionConstraints measures the lengths anew
 * and corrects the drift.
 */
#include "Modules/Physics2D/Solver/rb2PulleyJoint.h"

namespace
{
// A side shorter than ten linear slops gives no direction.
const float kRb2PulleyMinLength = 10.0f * rb2_linearSlop;

// The unit direction from the ground anchor to the body's anchor, or zero,
// and the side's length.
rb2Vec2 Rb2PulleyDirection(const rb2Vec2& anchor, const rb2Vec2& ground, float* length)
{
    rb2Vec2 u = anchor - ground;
    *length = u.Length();
    // The length is reported even when the direction is zero, so a side that is too short still
    // counts in the constraint but receives no impulse. This also avoids dividing by a length near
    // zero.
    if (*length > kRb2PulleyMinLength)
        return (1.0f / *length) * u;
    return rb2Vec2(0.0f, 0.0f);
}
}

rb2PulleyJoint::rb2PulleyJoint(const rb2PulleyJointDef* def)
    : rb2Joint(def), m_groundAnchorA(def->groundAnchorA), m_groundAnchorB(def->groundAnchorB), m_lengthA(def->lengthA),
      m_lengthB(def->lengthB), m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB),
      m_constant(def->lengthA + def->ratio * def->lengthB), m_ratio(def->ratio), m_impulse(0.0f), m_uA(0.0f, 0.0f),
      m_uB(0.0f, 0.0f), m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f), m_mass(0.0f)
{
}

void rb2PulleyJoint::InitVelocityConstraints(const rb2SolverData& data)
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
    float lengthA, lengthB;
    m_uA = Rb2PulleyDirection(cA + m_rA, m_groundAnchorA, &lengthA);
    m_uB = Rb2PulleyDirection(cB + m_rB, m_groundAnchorB, &lengthB);

    float ruA = rb2Cross(m_rA, m_uA);
    float ruB = rb2Cross(m_rB, m_uB);
    float mA = m_invMassA + m_invIA * ruA * ruA;
    float mB = m_invMassB + m_invIB * ruB * ruB;
    // The ratio enters squared: once because B's speed is weighted by it, once because B's impulse
    // is. With inverse masses 1 and 1, no rotation and a ratio of 2, the sum is 5 and the stored
    // mass 0.2.
    m_mass = mA + m_ratio * m_ratio * mB;
    if (m_mass > 0.0f)
        m_mass = 1.0f / m_mass;

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        rb2Vec2 PA = -m_impulse * m_uA;
        rb2Vec2 PB = (-m_ratio * m_impulse) * m_uB;
        vA += m_invMassA * PA;
        wA += m_invIA * rb2Cross(m_rA, PA);
        vB += m_invMassB * PB;
        wB += m_invIB * rb2Cross(m_rB, PB);
    }
    else
    {
        m_impulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2PulleyJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    rb2Vec2 vpA = vA + rb2Cross(wA, m_rA);
    rb2Vec2 vpB = vB + rb2Cross(wB, m_rB);
    // The rate of change of constant - lengthA - ratio * lengthB, hence the minus signs: a rope
    // growing on either side makes it negative.
    float Cdot = -rb2Dot(m_uA, vpA) - m_ratio * rb2Dot(m_uB, vpB);
    float impulse = -m_mass * Cdot;
    // The total is not clamped, so the row is an equality and may act in either direction.
    m_impulse += impulse;

    rb2Vec2 PA = -impulse * m_uA;
    rb2Vec2 PB = (-m_ratio * impulse) * m_uB;
    vA += m_invMassA * PA;
    wA += m_invIA * rb2Cross(m_rA, PA);
    vB += m_invMassB * PB;
    wB += m_invIB * rb2Cross(m_rB, PB);

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2PulleyJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    float lengthA, lengthB;
    rb2Vec2 uA = Rb2PulleyDirection(cA + rA, m_groundAnchorA, &lengthA);
    rb2Vec2 uB = Rb2PulleyDirection(cB + rB, m_groundAnchorB, &lengthB);

    float ruA = rb2Cross(rA, uA);
    float ruB = rb2Cross(rB, uB);
    float mA = m_invMassA + m_invIA * ruA * ruA;
    float mB = m_invMassB + m_invIB * ruB * ruB;
    float mass = mA + m_ratio * m_ratio * mB;
    if (mass > 0.0f)
        mass = 1.0f / mass;

    // With a constant of 10, a ratio of 2 and lengths 5 and 3, C is 10 - 5 - 6 = -1. The impulse
    // is then positive, and the minus in PA and PB draws both bodies towards their ground anchors.
    float C = m_constant - lengthA - m_ratio * lengthB;
    float impulse = -mass * C;
    rb2Vec2 PA = -impulse * uA;
    rb2Vec2 PB = (-m_ratio * impulse) * uB;
    cA += m_invMassA * PA;
    aA += m_invIA * rb2Cross(rA, PA);
    cB += m_invMassB * PB;
    aB += m_invIB * rb2Cross(rB, PB);

    StorePositions(data, cA, aA, cB, aB);
    // C was measured before the correction above, so success is reported one pass after the error
    // has gone.
    return rb2Abs(C) < rb2_linearSlop;
}

void rb2PulleyJoint::ShiftOrigin(const rb2Vec2& newOrigin)
{
    // Ground anchors are world points and have to move with the origin; the local anchors belong
    // to the bodies and stay as they are.
    m_groundAnchorA -= newOrigin;
    m_groundAnchorB -= newOrigin;
}

void rb2PulleyJoint::Dump()
{
    DumpHeader("rb2PulleyJointDef");
    DumpVec("groundAnchorA", m_groundAnchorA);
    DumpVec("groundAnchorB", m_groundAnchorB);
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("lengthA", m_lengthA);
    DumpFloat("lengthB", m_lengthB);
    DumpFloat("ratio", m_ratio);
    DumpFooter();
}
