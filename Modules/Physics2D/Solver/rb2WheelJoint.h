// The wheel joint: B's anchor stays on the line through A's anchor along an
// axis fixed in A, with an optional spring along the axis and an optional
// motor on the relative rotation. Without spring and motor it is a pure
// point-on-line constraint that leaves rotation free.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2WheelJointDef : public rb2JointDef
{
    rb2WheelJointDef()
        : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), localAxisA(0.0f, 0.0f), enableMotor(false), maxMotorTorque(0.0f),
          motorSpeed(0.0f), frequencyHz(0.0f), dampingRatio(0.0f)
    {
        type = e_wheelJoint;
    }

    // Both bodies, the anchor in each body's frame and the axis in A's
    // frame; the other fields stay as they are.
    void Initialize(rb2Body* bA, rb2Body* bB, const rb2Vec2& anchor, const rb2Vec2& axis);

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    rb2Vec2 localAxisA;
    bool enableMotor;
    float maxMotorTorque;
    float motorSpeed;
    float frequencyHz;
    float dampingRatio;
};

class rb2WheelJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * (m_impulse * m_ay + m_springImpulse * m_ax); }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_motorImpulse; }
    void Dump() override;

    const rb2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    const rb2Vec2& GetLocalAxisA() const { return m_localXAxisA; }
    bool IsMotorEnabled() const { return m_enableMotor; }
    float GetMotorSpeed() const { return m_motorSpeed; }
    float GetMaxMotorTorque() const { return m_maxMotorTorque; }
    float GetSpringFrequencyHz() const { return m_frequencyHz; }
    float GetSpringDampingRatio() const { return m_dampingRatio; }

    explicit rb2WheelJoint(const rb2WheelJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    float m_frequencyHz;
    float m_dampingRatio;
    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    rb2Vec2 m_localXAxisA;
    rb2Vec2 m_localYAxisA;

    float m_impulse;
    float m_motorImpulse;
    float m_springImpulse;
    float m_maxMotorTorque;
    float m_motorSpeed;
    bool m_enableMotor;

    rb2Vec2 m_ax, m_ay;
    float m_sAx, m_sBx;
    float m_sAy, m_sBy;
    float m_mass;
    float m_motorMass;
    float m_springMass;
    float m_bias;
    float m_gamma;
};
