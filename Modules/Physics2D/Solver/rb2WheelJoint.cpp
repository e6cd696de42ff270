/*
 * Solves a point-on-line constraint plus an optional spring and motor, each with a scalar mass and
 * an accumulated impulse of its own. InitVelocityConstraints has to come first in a step: it
 * caches the world axes, lever arms and masses that SolveVelocityConstraints reads, and reapplies
 * or clears the stored impulses. SolvePositionConstraints uses none of those caches and corrects
 * only the offset sideways from the line.
 */
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"

// Both bodies must be valid and already in place, since the world anchor and axis are converted
// with their current transforms. The axis keeps the length it is given; the solver projects onto
// it as a unit vector.
void rb2WheelJointDef::Initialize(rb2Body* bA, rb2Body* bB, const rb2Vec2& anchor, const rb2Vec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
    localAxisA = bodyA->GetLocalVector(axis);
}

// The Y axis is the given axis turned a quarter turn: (1, 0) gives (0, 1). The line constraint
// acts along it.
rb2WheelJoint::rb2WheelJoint(const rb2WheelJointDef* def)
    : rb2Joint(def), m_frequencyHz(def->frequencyHz), m_dampingRatio(def->dampingRatio), m_localAnchorA(def->localAnchorA),
      m_localAnchorB(def->localAnchorB), m_localXAxisA(def->localAxisA), m_localYAxisA(rb2Cross(1.0f, def->localAxisA)),
      m_impulse(0.0f), m_motorImpulse(0.0f), m_springImpulse(0.0f), m_maxMotorTorque(def->maxMotorTorque),
      m_motorSpeed(def->motorSpeed), m_enableMotor(def->enableMotor), m_ax(0.0f, 0.0f), m_ay(0.0f, 0.0f), m_sAx(0.0f),
      m_sBx(0.0f), m_sAy(0.0f), m_sBy(0.0f), m_mass(0.0f), m_motorMass(0.0f), m_springMass(0.0f), m_bias(0.0f), m_gamma(0.0f)
{
}

void rb2WheelJoint::InitVelocityConstraints(const rb2SolverData& data)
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
    // Offset from A's anchor to B's anchor; the line constraint wants no part of it along m_ay.
    rb2Vec2 d = cB + rB - cA - rA;

    // Point to line.
    m_ay = rb2Mul(qA, m_localYAxisA);
    // The line turns with A, so A's lever reaches from its centre all the way to B's anchor, d +
    // rA, and not just to its own anchor.
    m_sAy = rb2Cross(d + rA, m_ay);
    m_sBy = rb2Cross(rB, m_ay);
    m_mass = mA + mB + iA * m_sAy * m_sAy + iB * m_sBy * m_sBy;
    if (m_mass > 0.0f)
        m_mass = 1.0f / m_mass;

    // Spring along the axis.
    m_springMass = 0.0f;
    m_bias = 0.0f;
    m_gamma = 0.0f;
    if (m_frequencyHz > 0.0f)
    {
        m_ax = rb2Mul(qA, m_localXAxisA);
        m_sAx = rb2Cross(d + rA, m_ax);
        m_sBx = rb2Cross(rB, m_ax);
        float invMass = mA + mB + iA * m_sAx * m_sAx + iB * m_sBx * m_sBx;
        if (invMass > 0.0f)
        {
            // Holds the plain effective mass at first, which damping and stiffness are derived
            // from. With invMass = 2, omega = 20, no damping and h = 0.1: k = 0.5 * 400 = 200,
            // gamma = 1 / (0.1 * 20) = 0.5, the bias is 10 * C and the final mass is 1 / 2.5 =
            // 0.4.
            m_springMass = 1.0f / invMass;
            float C = rb2Dot(d, m_ax);
            float omega = 2.0f * rb2_pi * m_frequencyHz;
            float damp = 2.0f * m_springMass * m_dampingRatio * omega;
            float k = m_springMass * omega * omega;
            float h = data.step.dt;
            m_gamma = h * (damp + h * k);
            if (m_gamma > 0.0f)
                m_gamma = 1.0f / m_gamma;
            m_bias = C * h * k * m_gamma;
            m_springMass = invMass + m_gamma;
            if (m_springMass > 0.0f)
                m_springMass = 1.0f / m_springMass;
        }
    }
    else
    {
        // Keeps an old spring impulse out of the warm start and out of the reaction force.
        m_springImpulse = 0.0f;
    }

    // Motor on the relative rotation.
    if (m_enableMotor)
    {
        // Stays 0 when neither body can rotate, and the motor then does nothing.
        m_motorMass = iA + iB;
        if (m_motorMass > 0.0f)
            m_motorMass = 1.0f / m_motorMass;
    }
    else
    {
        m_motorMass = 0.0f;
        m_motorImpulse = 0.0f;
    }

    // A joint with neither spring nor motor starts each step from zero impulses. With a motor
    // only, m_ax may be out of date, but m_springImpulse is 0 then, so it adds nothing.
    if (data.step.warmStarting && (m_frequencyHz > 0.0f || m_enableMotor))
    {
        m_impulse *= data.step.dtRatio;
        m_springImpulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        rb2Vec2 P = m_impulse * m_ay + m_springImpulse * m_ax;
        float LA = m_impulse * m_sAy + m_springImpulse * m_sAx + m_motorImpulse;
        float LB = m_impulse * m_sBy + m_springImpulse * m_sBx + m_motorImpulse;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        m_impulse = 0.0f;
        m_springImpulse = 0.0f;
        m_motorImpulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2WheelJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    if (m_frequencyHz > 0.0f)
    {
        float Cdot = rb2Dot(m_ax, vB - vA) + m_sBx * wB - m_sAx * wA;
        // The gamma term feeds the accumulated impulse back, which lets the row give way like a
        // spring instead of forcing the velocity to zero.
        float impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
        m_springImpulse += impulse;
        rb2Vec2 P = impulse * m_ax;
        vA -= mA * P;
        wA -= iA * impulse * m_sAx;
        vB += mB * P;
        wB += iB * impulse * m_sBx;
    }

    if (m_enableMotor)
    {
        float Cdot = wB - wA - m_motorSpeed;
        float impulse = -m_motorMass * Cdot;
        float oldImpulse = m_motorImpulse;
        float maxImpulse = data.step.dt * m_maxMotorTorque;
        // The clamp applies to the step's total, not to this increment, and only the difference is
        // applied. With a limit of 5, a total of 4 and a new impulse of 3, the total becomes 5 and
        // the bodies receive 1.
        m_motorImpulse = rb2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        // The line constraint is solved last, so the spring and motor cannot leave a sideways
        // velocity behind in an iteration.
        float Cdot = rb2Dot(m_ay, vB - vA) + m_sBy * wB - m_sAy * wA;
        float impulse = -m_mass * Cdot;
        m_impulse += impulse;
        rb2Vec2 P = impulse * m_ay;
        vA -= mA * P;
        wA -= iA * impulse * m_sAy;
        vB += mB * P;
        wB += iB * impulse * m_sBy;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2WheelJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    rb2Rot qA(aA), qB(aB);
    rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
    rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
    rb2Vec2 d = (cB - cA) + rB - rA;
    rb2Vec2 ay = rb2Mul(qA, m_localYAxisA);
    float sAy = rb2Cross(d + rA, ay);
    float sBy = rb2Cross(rB, ay);

    float C = rb2Dot(d, ay);
    float k = mA + mB + iA * sAy * sAy + iB * sBy * sBy;
    // k is 0 when no body can respond; the impulse is then 0 and nothing moves.
    float impulse = k != 0.0f ? -C / k : 0.0f;
    rb2Vec2 P = impulse * ay;
    cA -= mA * P;
    aA -= iA * impulse * sAy;
    cB += mB * P;
    aB += iB * impulse * sBy;

    StorePositions(data, cA, aA, cB, aB);
    // C was measured before the correction above. Distance along the axis and relative rotation do
    // not count as errors.
    return rb2Abs(C) <= rb2_linearSlop;
}

void rb2WheelJoint::Dump()
{
    DumpHeader("rb2WheelJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpVec("localAxisA", m_localXAxisA);
    DumpBool("enableMotor", m_enableMotor);
    DumpFloat("motorSpeed", m_motorSpeed);
    DumpFloat("maxMotorTorque", m_maxMotorTorque);
    DumpFloat("frequencyHz", m_frequencyHz);
    DumpFloat("dampingRatio", m_dampingRatio);
    DumpFooter();
}
