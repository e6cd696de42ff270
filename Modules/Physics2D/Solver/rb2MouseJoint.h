// The mouse joint: a soft spring pulling a point of body B towards a world
// target, within a force budget. Body A only anchors the joint in the graph.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2MouseJointDef : public rb2JointDef
{
    rb2MouseJointDef() : target(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), maxForce(0.0f), frequencyHz(0.0f), dampingRatio(0.0f)
    {
        type = e_mouseJoint;
    }

    rb2Vec2 target;        // world point
    rb2Vec2 localAnchorB;  // the pulled point, in B's frame
    float maxForce;
    float frequencyHz;  // 0 counts as 0.0001
    float dampingRatio;
};

class rb2MouseJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_targetA; }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_impulse; }
    float GetReactionTorque(float) const override { return 0.0f; }
    void Dump() override;
    void ShiftOrigin(const rb2Vec2& newOrigin) override { m_targetA -= newOrigin; }

    const rb2Vec2& GetTarget() const { return m_targetA; }
    // Wakes B when the target moves.
    void SetTarget(const rb2Vec2& target);
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    float GetMaxForce() const { return m_maxForce; }
    void SetMaxForce(float force) { m_maxForce = force; }

    explicit rb2MouseJoint(const rb2MouseJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData&) override { return true; }

    rb2Vec2 m_localAnchorB;
    rb2Vec2 m_targetA;
    float m_frequencyHz;
    float m_dampingRatio;
    float m_beta;
    rb2Vec2 m_impulse;
    float m_maxForce;
    float m_gamma;

    rb2Vec2 m_rB;
    rb2Mat22 m_mass;
    rb2Vec2 m_C;
};
