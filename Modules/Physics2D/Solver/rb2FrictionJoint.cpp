/*
 * Solves two joints that push with a limited force and torque, both built on one shared pair of
 * solver passes. The init pass computes anchor arms and effective masses and applies the last
 * step's impulses; the solve pass then drives the relative velocity towards a target while
 * clamping the running totals. The friction joint asks for zero relative velocity, while the motor
 * joint turns its pose error into a velocity. Init must come first, since the solve pass reads the
 * arms, masses and errors it stored.
 */
#include "Modules/Physics2D/Solver/rb2FrictionJoint.h"

rb2BudgetedJoint::rb2BudgetedJoint(const rb2JointDef* def, float maxForce, float maxTorque)
    : rb2Joint(def), m_linearImpulse(0.0f, 0.0f), m_angularImpulse(0.0f), m_maxForce(maxForce), m_maxTorque(maxTorque),
      m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f), m_angularMass(0.0f)
{
    m_linearMass.SetZero();
}

void rb2BudgetedJoint::InitBudgeted(const rb2SolverData& data, const rb2Vec2& localAnchorA, const rb2Vec2& localAnchorB)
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
    m_rA = rb2Mul(qA, localAnchorA - m_localCenterA);
    m_rB = rb2Mul(qB, localAnchorB - m_localCenterB);
    m_linearMass = rb2JointPointMass(mA, mB, iA, iB, m_rA, m_rB).GetInverse();
    m_angularMass = iA + iB;
    // If neither body can turn, the sum stays 0 and the angular row applies no impulse, which
    // avoids a division by zero.
    if (m_angularMass > 0.0f)
        m_angularMass = 1.0f / m_angularMass;

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so the stored ones are scaled by the step ratio: half
        // the step needs half the impulse for the same force.
        m_linearImpulse *= data.step.dtRatio;
        m_angularImpulse *= data.step.dtRatio;
        rb2Vec2 P = m_linearImpulse;
        vA -= mA * P;
        wA -= iA * (rb2Cross(m_rA, P) + m_angularImpulse);
        vB += mB * P;
        wB += iB * (rb2Cross(m_rB, P) + m_angularImpulse);
    }
    else
    {
        m_linearImpulse.SetZero();
        m_angularImpulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2BudgetedJoint::SolveBudgeted(const rb2SolverData& data, float angularBias, const rb2Vec2& linearBias)
{
    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);
    float h = data.step.dt;

    {
        float Cdot = wB - wA + angularBias;
        float impulse = -m_angularMass * Cdot;
        float oldImpulse = m_angularImpulse;
        float maxImpulse = h * m_maxTorque;
        // The running total is clamped, not the increment, so later iterations can take back
        // earlier impulse. With a limit of 1, a total of 0.8 and an impulse of 0.5, the total
        // becomes 1 and only 0.2 is applied.
        m_angularImpulse = rb2Clamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        rb2Vec2 Cdot = vB + rb2Cross(wB, m_rB) - vA - rb2Cross(wA, m_rA) + linearBias;
        rb2Vec2 impulse = -rb2Mul(m_linearMass, Cdot);
        rb2Vec2 oldImpulse = m_linearImpulse;
        m_linearImpulse += impulse;
        float maxImpulse = h * m_maxForce;
        // The limit is on the vector's length, so the direction is kept: with a limit of 5, (6, 8)
        // has length 10 and becomes (3, 4).
        if (m_linearImpulse.LengthSquared() > maxImpulse * maxImpulse)
        {
            m_linearImpulse.Normalize();
            m_linearImpulse *= maxImpulse;
        }
        impulse = m_linearImpulse - oldImpulse;
        rb2ApplyJointImpulse(impulse, m_rA, m_rB, mA, iA, mB, iB, &vA, &wA, &vB, &wB);
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

rb2FrictionJoint::rb2FrictionJoint(const rb2FrictionJointDef* def)
    : rb2BudgetedJoint(def, def->maxForce, def->maxTorque), m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB)
{
}

void rb2FrictionJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    InitBudgeted(data, m_localAnchorA, m_localAnchorB);
}

void rb2FrictionJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    SolveBudgeted(data, 0.0f, rb2Vec2(0.0f, 0.0f));
}

void rb2FrictionJoint::Dump()
{
    DumpHeader("rb2FrictionJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("maxForce", m_maxForce);
    DumpFloat("maxTorque", m_maxTorque);
    DumpFooter();
}

rb2MotorJoint::rb2MotorJoint(const rb2MotorJointDef* def)
    : rb2BudgetedJoint(def, def->maxForce, def->maxTorque), m_linearOffset(def->linearOffset),
      m_angularOffset(def->angularOffset), m_correctionFactor(def->correctionFactor), m_linearError(0.0f, 0.0f),
      m_angularError(0.0f)
{
}

void rb2MotorJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    // The anchors are the bodies' origins.
    InitBudgeted(data, rb2Vec2(0.0f, 0.0f), rb2Vec2(0.0f, 0.0f));
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);
    rb2Rot qA(aA);
    // With zero anchors, m_rA and m_rB run from each centre of mass to the body's origin, so this
    // is the vector between the origins less the offset turned into world space. InitBudgeted must
    // have set both arms first.
    m_linearError = cB + m_rB - cA - m_rA - rb2Mul(qA, m_linearOffset);
    m_angularError = aB - aA - m_angularOffset;
}

void rb2MotorJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    // The bias removes correctionFactor of the error in one step if the budgets allow: at 60 steps
    // a second and a factor of 0.3 the gain is 18, so an error of 0.5 asks for a speed of 9, or
    // 0.15 in that step.
    float gain = data.step.inv_dt * m_correctionFactor;
    SolveBudgeted(data, gain * m_angularError, gain * m_linearError);
}

void rb2MotorJoint::SetLinearOffset(const rb2Vec2& offset)
{
    // An unchanged offset returns early, so setting the same value every frame does not keep
    // waking the bodies.
    if (offset == m_linearOffset)
        return;
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_linearOffset = offset;
}

void rb2MotorJoint::SetAngularOffset(float offset)
{
    if (offset == m_angularOffset)
        return;
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_angularOffset = offset;
}

void rb2MotorJoint::Dump()
{
    DumpHeader("rb2MotorJointDef");
    DumpVec("linearOffset", m_linearOffset);
    DumpFloat("angularOffset", m_angularOffset);
    DumpFloat("maxForce", m_maxForce);
    DumpFloat("maxTorque", m_maxTorque);
    DumpFloat("correctionFactor", m_correctionFactor);
    DumpFooter();
}
