// The rope joint: the anchors kept no further apart than a maximum length.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2RopeJointDef : public rb2JointDef
{
    rb2RopeJointDef() : localAnchorA(-1.0f, 0.0f), localAnchorB(1.0f, 0.0f), maxLength(0.0f) { type = e_ropeJoint; }

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    float maxLength;
};

class rb2RopeJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    // The solver keeps m_impulse at or below zero, so this force points against m_u, from B's
    // anchor back towards A's.
    rb2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_u; }
    // The pull acts along the line through both anchors, so there is no separate torque to report.
    float GetReactionTorque(float) const override { return 0.0f; }
    void Dump() override;

    const rb2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    float GetMaxLength() const { return m_maxLength; }
    // Only stores the value: neither body is woken and the accumulated impulse is kept.
    void SetMaxLength(float length) { m_maxLength = length; }
    rb2LimitState GetLimitState() const { return m_state; }

    explicit rb2RopeJoint(const rb2RopeJointDef* def);

    // The owner writes the maximum length directly while the joint lives.
    float m_maxLength;

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    // Anchor distance measured by InitVelocityConstraints; the velocity iterations do not refresh
    // it.
    float m_length;
    float m_impulse;

    // Unit vector from A's anchor to B's, or zero when they are within rb2_linearSlop of each
    // other.
    rb2Vec2 m_u;
    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    float m_mass;
    rb2LimitState m_state;
};
