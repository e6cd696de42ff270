// The distance joint: the anchors kept at a fixed distance, rigidly or as a
// spring.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2DistanceJointDef : public rb2JointDef
{
    rb2DistanceJointDef()
        : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), length(0.0f), frequencyHz(0.0f), dampingRatio(0.0f)
    {
        type = e_distanceJoint;
    }

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    float length;
    // Above 0: a spring of this frequency and damping ratio.
    float frequencyHz;
    float dampingRatio;
};

class rb2DistanceJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_u; }
    float GetReactionTorque(float) const override { return 0.0f; }
    void Dump() override;

    const rb2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    float GetLength() const { return m_length; }
    void SetLength(float length) { m_length = length; }

    explicit rb2DistanceJoint(const rb2DistanceJointDef* def);

    // The rest length; the owner writes it directly while the joint lives.
    float m_length;

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    float m_frequencyHz;
    float m_dampingRatio;
    float m_bias;
    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    float m_gamma;
    float m_impulse;

    rb2Vec2 m_u;
    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    float m_mass;
};
