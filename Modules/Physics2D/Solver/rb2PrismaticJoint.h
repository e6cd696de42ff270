// The prismatic joint: B slides along an axis fixed in A without turning
// relative to A, with an optional translation limit and linear motor.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

// Defaults leave the limit and motor off. The axis starts at zero, which gives no direction, so
// the caller has to supply one.
struct rb2PrismaticJointDef : public rb2JointDef
{
    rb2PrismaticJointDef()
        : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), localAxisA(0.0f, 0.0f), referenceAngle(0.0f), enableLimit(false),
          lowerTranslation(0.0f), upperTranslation(0.0f), enableMotor(false), maxMotorForce(0.0f), motorSpeed(0.0f)
    {
        type = e_prismaticJoint;
    }

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    // In A's frame; made unit length by the joint.
    rb2Vec2 localAxisA;
    // The angle of B minus that of A which the joint holds, in radians.
    float referenceAngle;
    bool enableLimit;
    float lowerTranslation;
    float upperTranslation;
    bool enableMotor;
    float maxMotorForce;
    float motorSpeed;
};

// Holds the joint's settings, the impulses carried from step to step, and values that
// InitVelocityConstraints refreshes for the velocity iterations.
class rb2PrismaticJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    rb2Vec2 GetReactionForce(float inv_dt) const override
    {
        // Dividing the impulse by the time step gives a force. The directions are those stored at
        // the last InitVelocityConstraints.
        return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis);
    }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.y; }
    void Dump() override;

    const rb2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
    const rb2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
    const rb2Vec2& GetLocalAxisA() const { return m_localXAxisA; }
    float GetReferenceAngle() const { return m_referenceAngle; }
    // B's anchor along the axis from A's anchor.
    float GetJointTranslation() const;
    rb2LimitState GetLimitState() const { return m_limitState; }

    explicit rb2PrismaticJoint(const rb2PrismaticJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
    rb2Vec2 m_localXAxisA;
    rb2Vec2 m_localYAxisA;
    float m_referenceAngle;
    // Accumulated impulses: x across the axis, y against relative rotation, z from the limit. The
    // motor's share is kept apart because it has its own clamp.
    rb2Vec3 m_impulse;
    float m_motorImpulse;
    float m_lowerTranslation;
    float m_upperTranslation;
    float m_maxMotorForce;
    float m_motorSpeed;
    bool m_enableLimit;
    bool m_enableMotor;
    // Kept between steps, so that a change of state can be noticed and the limit impulse reset.
    rb2LimitState m_limitState;

    rb2Vec2 m_axis, m_perp;
    // Lever arms of A (1) and B (2), s about m_perp and a about m_axis.
    float m_s1, m_s2;
    float m_a1, m_a2;
    rb2Mat33 m_K;
    // Inverted by InitVelocityConstraints, or zero if nothing can move along the axis.
    float m_motorMass;
};
