// The weld joint: locks the relative position and angle of two bodies; with
// a frequency the angle is held by a spring.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

// Everything a weld is built from; the constructor copies these values into the joint.
struct rb2WeldJointDef : public rb2JointDef
{
    rb2WeldJointDef()
        : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), referenceAngle(0.0f), frequencyHz(0.0f), dampingRatio(0.0f)
    {
        type = e_weldJoint;
    }

    // Each anchor is in its own body's local frame.
    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    // The angle of B minus the angle of A that the weld holds.
    float referenceAngle;
    // Zero makes the angle rigid; a positive value selects the spring.
    float frequencyHz;
    float dampingRatio;
};

class rb2WeldJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * rb2Vec2(m_impulse.x, m_impulse.y); }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.z; }
    void Dump() override;

    float GetReferenceAngle() const { return m_referenceAngle; }

    explicit rb2WeldJoint(const rb2WeldJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    float m_frequencyHz;
    float m_dampingRatio;
    // Velocity offset that pulls the spring towards the reference angle; 0 when rigid.
    float m_bias;
    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    float m_referenceAngle;
    float m_gamma;
    // Accumulated impulse: x and y at the point, z on the angle. It outlives the step for warm
    // starting.
    rb2Vec3 m_impulse;

    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    // Inverse mass matrix; with a spring, ez.z holds the separate angular mass.
    rb2Mat33 m_mass;
};
