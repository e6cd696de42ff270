// The revolute joint: the two anchors held together, with an optional limit
// on the relative angle and an optional motor on the relative rotation.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2RevoluteJointDef : public rb2JointDef
{
    rb2RevoluteJointDef()
        : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), referenceAngle(0.0f), enableLimit(false), lowerAngle(0.0f),
          upperAngle(0.0f), enableMotor(false), motorSpeed(0.0f), maxMotorTorque(0.0f)
    {
        type = e_revoluteJoint;
    }

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    // Angle of B minus angle of A at rest, radians.
    float referenceAngle;
    bool enableLimit;
    float lowerAngle;
    float upperAngle;
    bool enableMotor;
    float motorSpeed;  // radians per second
    float maxMotorTorque;
};

class rb2RevoluteJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * rb2Vec2(m_impulse.x, m_impulse.y); }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.z; }
    void Dump() override;

    const rb2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    float GetReferenceAngle() const { return m_referenceAngle; }
    // Angle of B minus angle of A minus the reference angle.
    float GetJointAngle() const { return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle; }
    float GetJointSpeed() const { return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity; }

    // Each of the motor setters wakes both bodies first.
    bool IsMotorEnabled() const { return m_enableMotor; }
    void EnableMotor(bool flag);
    float GetMotorSpeed() const { return m_motorSpeed; }
    void SetMotorSpeed(float speed);
    float GetMaxMotorTorque() const { return m_maxMotorTorque; }
    void SetMaxMotorTorque(float torque);
    float GetMotorTorque(float inv_dt) const { return inv_dt * m_motorImpulse; }

    // The limit setters change nothing, and wake nobody, when the values are
    // the current ones; a change clears the accumulated limit impulse.
    bool IsLimitEnabled() const { return m_enableLimit; }
    void EnableLimit(bool flag);
    float GetLowerLimit() const { return m_lowerAngle; }
    float GetUpperLimit() const { return m_upperAngle; }
    void SetLimits(float lower, float upper);
    rb2LimitState GetLimitState() const { return m_limitState; }

    explicit rb2RevoluteJoint(const rb2RevoluteJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    rb2Vec3 m_impulse;
    float m_motorImpulse;
    bool m_enableMotor;
    float m_maxMotorTorque;
    float m_motorSpeed;
    bool m_enableLimit;
    float m_referenceAngle;
    float m_lowerAngle;
    float m_upperAngle;

    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    rb2Mat33 m_mass;      // effective mass of the point and angle rows
    float m_motorMass;    // effective mass of the motor and limit rows
    rb2LimitState m_limitState;
};
