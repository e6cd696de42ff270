// The pulley joint: each body hangs from a fixed ground anchor, and the
// length on A's side plus ratio times the length on B's side stays constant.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

// With the default ratio of zero B's side drops out of the constraint and only A's length is held,
// so a caller that wants a pulley has to set it.
struct rb2PulleyJointDef : public rb2JointDef
{
    rb2PulleyJointDef()
        : groundAnchorA(0.0f, 0.0f), groundAnchorB(0.0f, 0.0f), localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), lengthA(0.0f),
          lengthB(0.0f), ratio(0.0f)
    {
        type = e_pulleyJoint;
    }

    rb2Vec2 groundAnchorA;  // world point
    rb2Vec2 groundAnchorB;  // world point
    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    // Lengths at the reference pose. They fix the constant and need not match where the bodies are
    // now; a difference is worked off by the position solver.
    float lengthA;
    float lengthB;
    float ratio;
};

class rb2PulleyJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_uB; }
    // The rope acts through the anchor points, so the joint adds no torque of its own.
    float GetReactionTorque(float) const override { return 0.0f; }
    void Dump() override;
    void ShiftOrigin(const rb2Vec2& newOrigin) override;

    const rb2Vec2& GetGroundAnchorA() const { return m_groundAnchorA; }
    const rb2Vec2& GetGroundAnchorB() const { return m_groundAnchorB; }
    float GetRatio() const { return m_ratio; }
    float GetConstant() const { return m_constant; }
    // The current rope lengths on each side.
    float GetCurrentLengthA() const { return rb2Distance(GetAnchorA(), m_groundAnchorA); }
    // Measured from the body transforms on each call, unlike the constant, which is fixed at
    // construction.
    float GetCurrentLengthB() const { return rb2Distance(GetAnchorB(), m_groundAnchorB); }

    explicit rb2PulleyJoint(const rb2PulleyJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_groundAnchorA;
    rb2Vec2 m_groundAnchorB;
    // Within this class these two are read only by Dump; the solver works from m_constant.
    float m_lengthA;
    float m_lengthB;
    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    // lengthA + ratio * lengthB from the def: 4 and 3 with a ratio of 2 give 10.
    float m_constant;
    float m_ratio;
    float m_impulse;

    // Directions from ground anchor to body anchor and arms from mass centre to anchor, valid for
    // the step that InitVelocityConstraints prepared.
    rb2Vec2 m_uA;
    rb2Vec2 m_uB;
    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    float m_mass;
};
