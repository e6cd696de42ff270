/*
 * Pins two anchor points together and leaves rotation free, apart from an optional motor and angle
 * limit. InitVelocityConstraints stores the arms, masses and limit state that the velocity
 * iterations use, and SolvePositionConstraints reuses the limit state and motor mass but
 * recomputes the arms. In m_impulse, x and y hold the point impulse and z the limit's, while the
 * motor's total is separate. The setters wake both bodies, and those that change the limit also
 * discard z.
 */
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"

rb2RevoluteJoint::rb2RevoluteJoint(const rb2RevoluteJointDef* def)
    : rb2Joint(def), m_localAnchorA(def->localAnchorA), m_localAnchorB(def->localAnchorB), m_impulse(0.0f, 0.0f, 0.0f),
      m_motorImpulse(0.0f), m_enableMotor(def->enableMotor), m_maxMotorTorque(def->maxMotorTorque), m_motorSpeed(def->motorSpeed),
      m_enableLimit(def->enableLimit), m_referenceAngle(def->referenceAngle), m_lowerAngle(def->lowerAngle),
      m_upperAngle(def->upperAngle), m_rA(0.0f, 0.0f), m_rB(0.0f, 0.0f), m_motorMass(0.0f), m_limitState(e_inactiveLimit)
{
    m_mass.SetZero();
}

void rb2RevoluteJoint::InitVelocityConstraints(const rb2SolverData& data)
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

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    // True when neither body can turn. Motor and limit are then skipped throughout, since no
    // torque could have an effect.
    bool fixedRotation = (iA + iB == 0.0f);

    m_mass = rb2JointPointAngleMass(mA, mB, iA, iB, m_rA, m_rB);

    m_motorMass = iA + iB;
    // Both the motor and the limit correction in SolvePositionConstraints use this inverse.
    if (m_motorMass > 0.0f)
        m_motorMass = 1.0f / m_motorMass;

    if (!m_enableMotor || fixedRotation)
        m_motorImpulse = 0.0f;

    if (m_enableLimit && !fixedRotation)
    {
        // Measured relative to the reference angle: with aA 0.1, aB 0.3 and a reference of 0.2 the
        // joint angle is 0, which a lower limit of 0 counts as reached.
        float jointAngle = aB - aA - m_referenceAngle;
        if (rb2Abs(m_upperAngle - m_lowerAngle) < 2.0f * rb2_angularSlop)
        {
            m_limitState = e_equalLimits;
        }
        else if (jointAngle <= m_lowerAngle)
        {
            // An impulse gathered at the other limit has the opposite sign and would push the
            // wrong way if warm started here, so it is kept only while the state is unchanged.
            if (m_limitState != e_atLowerLimit)
                m_impulse.z = 0.0f;
            m_limitState = e_atLowerLimit;
        }
        else if (jointAngle >= m_upperAngle)
        {
            if (m_limitState != e_atUpperLimit)
                m_impulse.z = 0.0f;
            m_limitState = e_atUpperLimit;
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
    }

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        rb2Vec2 P(m_impulse.x, m_impulse.y);
        vA -= mA * P;
        // The point impulse turns a body through its arm, whereas motor and limit are pure torques
        // and enter directly.
        wA -= iA * (rb2Cross(m_rA, P) + m_motorImpulse + m_impulse.z);
        vB += mB * P;
        wB += iB * (rb2Cross(m_rB, P) + m_motorImpulse + m_impulse.z);
    }
    else
    {
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

void rb2RevoluteJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    rb2Vec2 vA, vB;
    float wA, wB;
    LoadVelocities(data, vA, wA, vB, wB);

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    bool fixedRotation = (iA + iB == 0.0f);

    // With equal limits the angle is fixed and a motor would only fight the limit row.
    if (m_enableMotor && m_limitState != e_equalLimits && !fixedRotation)
    {
        float Cdot = wB - wA - m_motorSpeed;
        float impulse = -m_motorMass * Cdot;
        float oldImpulse = m_motorImpulse;
        float maxImpulse = data.step.dt * m_maxMotorTorque;
        m_motorImpulse = rb2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        // Only the part that survived the clamp is applied, so the total stays within the torque
        // the motor may exert in one step.
        impulse = m_motorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
    {
        // Computed after the motor step, whose change to wA and wB must be included.
        rb2Vec2 Cdot1 = vB + rb2Cross(wB, m_rB) - vA - rb2Cross(wA, m_rA);
        float Cdot2 = wB - wA;
        rb2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        rb2Vec3 impulse = -m_mass.Solve33(Cdot);

        if (m_limitState == e_equalLimits)
        {
            // Equal limits hold the angle from both sides, so neither sign of the impulse is
            // refused.
            m_impulse += impulse;
        }
        else if (m_limitState == e_atLowerLimit || m_limitState == e_atUpperLimit)
        {
            float newImpulse = m_impulse.z + impulse.z;
            // Tests the total, not this iteration's change. At the lower limit a total of 2 and a
            // change of -5 would give -3, so the limit lets go: -2 is applied and the total ends
            // at 0.
            bool pushesApart = m_limitState == e_atLowerLimit ? newImpulse < 0.0f : newImpulse > 0.0f;
            if (pushesApart)
            {
                // The limit would pull: solve the point alone, with the limit
                // row's accumulated impulse taken back.
                rb2Vec2 rhs = -Cdot1 + m_impulse.z * rb2Vec2(m_mass.ez.x, m_mass.ez.y);
                // Solves for a change in the point impulse, given that z changes by exactly minus
                // its old total; that is why rhs adds the coupling column times the old z.
                rb2Vec2 reduced = m_mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_impulse.z;
                m_impulse.x += reduced.x;
                m_impulse.y += reduced.y;
                m_impulse.z = 0.0f;
            }
            else
            {
                m_impulse += impulse;
            }
        }

        rb2Vec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (rb2Cross(m_rA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (rb2Cross(m_rB, P) + impulse.z);
    }
    else
    {
        // No limit acts, so the two point rows are solved alone and z is left untouched.
        rb2Vec2 Cdot = vB + rb2Cross(wB, m_rB) - vA - rb2Cross(wA, m_rA);
        rb2Vec2 impulse = m_mass.Solve22(-Cdot);
        m_impulse.x += impulse.x;
        m_impulse.y += impulse.y;
        rb2ApplyJointImpulse(impulse, m_rA, m_rB, mA, iA, mB, iB, &vA, &wA, &vB, &wB);
    }

    StoreVelocities(data, vA, wA, vB, wB);
}

bool rb2RevoluteJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    rb2Vec2 cA, cB;
    float aA, aB;
    LoadPositions(data, cA, aA, cB, aB);

    float mA = m_invMassA, mB = m_invMassB;
    float iA = m_invIA, iB = m_invIB;
    bool fixedRotation = (iA + iB == 0.0f);

    float angularError = 0.0f;
    float positionError = 0.0f;

    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
    {
        // The limit state is the one found at the start of the step, while the angle is current
        // and may have moved back into the range since.
        float angle = aB - aA - m_referenceAngle;
        float limitImpulse = 0.0f;
        if (m_limitState == e_equalLimits)
        {
            float C = rb2Clamp(angle - m_lowerAngle, -rb2_maxAngularCorrection, rb2_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
            angularError = rb2Abs(C);
        }
        else if (m_limitState == e_atLowerLimit)
        {
            float C = angle - m_lowerAngle;
            // Negative once the angle is back inside the limit, which passes the tolerance test;
            // the clamp below then makes the correction zero.
            angularError = -C;
            // Aims one slop short of the limit so that it stays in contact. At 3 slops past it, C
            // becomes -2 slops unless the maximum correction is smaller.
            C = rb2Clamp(C + rb2_angularSlop, -rb2_maxAngularCorrection, 0.0f);
            limitImpulse = -m_motorMass * C;
        }
        else
        {
            float C = angle - m_upperAngle;
            angularError = C;
            C = rb2Clamp(C - rb2_angularSlop, 0.0f, rb2_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
        }
        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    {
        // The limit correction has just changed the angles, so the arms are worked out again
        // before the point error is measured.
        rb2Rot qA(aA), qB(aB);
        rb2Vec2 rA = rb2Mul(qA, m_localAnchorA - m_localCenterA);
        rb2Vec2 rB = rb2Mul(qB, m_localAnchorB - m_localCenterB);
        rb2Vec2 C = cB + rB - cA - rA;
        positionError = C.Length();

        // The point is corrected on its own, with a matrix for the current arms rather than the
        // stored m_mass.
        rb2Mat22 K = rb2JointPointMass(mA, mB, iA, iB, rA, rB);
        rb2Vec2 impulse = -K.Solve(C);

        cA -= mA * impulse;
        aA -= iA * rb2Cross(rA, impulse);
        cB += mB * impulse;
        aB += iB * rb2Cross(rB, impulse);
    }

    StorePositions(data, cA, aA, cB, aB);
    return positionError <= rb2_linearSlop && angularError <= rb2_angularSlop;
}

void rb2RevoluteJoint::EnableMotor(bool flag)
{
    // Sleeping bodies have to be woken for the new setting to show.
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_enableMotor = flag;
}

void rb2RevoluteJoint::SetMotorSpeed(float speed)
{
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_motorSpeed = speed;
}

void rb2RevoluteJoint::SetMaxMotorTorque(float torque)
{
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_maxMotorTorque = torque;
}

void rb2RevoluteJoint::EnableLimit(bool flag)
{
    // Returning early lets a repeated call leave sleeping bodies asleep and keep the limit
    // impulse.
    if (flag == m_enableLimit)
        return;
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    m_enableLimit = flag;
    m_impulse.z = 0.0f;
}

void rb2RevoluteJoint::SetLimits(float lower, float upper)
{
    if (lower == m_lowerAngle && upper == m_upperAngle)
        return;
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
    // The total was built up against the old limits and says nothing about the new ones. Lower
    // should not exceed upper, because the state choice tests the lower limit first.
    m_impulse.z = 0.0f;
    m_lowerAngle = lower;
    m_upperAngle = upper;
}

void rb2RevoluteJoint::Dump()
{
    DumpHeader("rb2RevoluteJointDef");
    DumpVec("localAnchorA", m_localAnchorA);
    DumpVec("localAnchorB", m_localAnchorB);
    DumpFloat("referenceAngle", m_referenceAngle);
    DumpBool("enableLimit", m_enableLimit);
    DumpFloat("lowerAngle", m_lowerAngle);
    DumpFloat("upperAngle", m_upperAngle);
    DumpBool("enableMotor", m_enableMotor);
    DumpFloat("motorSpeed", m_motorSpeed);
    DumpFloat("maxMotorTorque", m_maxMotorTorque);
    DumpFooter();
}
