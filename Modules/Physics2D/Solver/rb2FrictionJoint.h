// The friction joint: top-down friction that drives the relative velocity
// and spin of two bodies to zero within a force and a torque budget; and the
// motor joint: drives B towards an offset pose relative to A within budgets.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2FrictionJointDef : public rb2JointDef
{
    rb2FrictionJointDef() : localAnchorA(0.0f, 0.0f), localAnchorB(0.0f, 0.0f), maxForce(0.0f), maxTorque(0.0f)
    {
        type = e_frictionJoint;
    }

    rb2Vec2 localAnchorA;
    rb2Vec2 localAnchorB;
    float maxForce;
    float maxTorque;
};

struct rb2MotorJointDef : public rb2JointDef
{
    rb2MotorJointDef() : linearOffset(0.0f, 0.0f), angularOffset(0.0f), maxForce(0.0f), maxTorque(0.0f), correctionFactor(0.0f)
    {
        type = e_motorJoint;
    }

    // B's position in A's frame, and B's angle minus A's angle.
    rb2Vec2 linearOffset;
    float angularOffset;
    float maxForce;
    float maxTorque;
    // The share of the pose error taken away per step, 0 to 1.
    float correctionFactor;
};

// The budgeted linear and angular rows shared by the friction and motor
// joints; neither corrects positions.
class rb2BudgetedJoint : public rb2Joint
{
public:
    rb2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_linearImpulse; }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_angularImpulse; }

    float GetMaxForce() const { return m_maxForce; }
    void SetMaxForce(float force) { m_maxForce = force; }
    float GetMaxTorque() const { return m_maxTorque; }
    void SetMaxTorque(float torque) { m_maxTorque = torque; }

protected:
    rb2BudgetedJoint(const rb2JointDef* def, float maxForce, float maxTorque);

    // Caches the bodies, the masses at the anchors and warm-starts.
    void InitBudgeted(const rb2SolverData& data, const rb2Vec2& localAnchorA, const rb2Vec2& localAnchorB);
    // The angular row towards angularBias, then the linear row towards
    // linearBias, each clamped to its budget.
    void SolveBudgeted(const rb2SolverData& data, float angularBias, const rb2Vec2& linearBias);
    bool SolvePositionConstraints(const rb2SolverData&) override { return true; }

    rb2Vec2 m_linearImpulse;
    float m_angularImpulse;
    float m_maxForce;
    float m_maxTorque;

    rb2Vec2 m_rA;
    rb2Vec2 m_rB;
    rb2Mat22 m_linearMass;
    float m_angularMass;
};

class rb2FrictionJoint : public rb2BudgetedJoint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
    void Dump() override;

    explicit rb2FrictionJoint(const rb2FrictionJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_localAnchorA;
    rb2Vec2 m_localAnchorB;
};

class rb2MotorJoint : public rb2BudgetedJoint
{
public:
    // The bodies' origins.
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetPosition(); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetPosition(); }
    void Dump() override;

    const rb2Vec2& GetLinearOffset() const { return m_linearOffset; }
    void SetLinearOffset(const rb2Vec2& offset);
    float GetAngularOffset() const { return m_angularOffset; }
    void SetAngularOffset(float offset);
    float GetCorrectionFactor() const { return m_correctionFactor; }

    explicit rb2MotorJoint(const rb2MotorJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;

    rb2Vec2 m_linearOffset;
    float m_angularOffset;
    float m_correctionFactor;
    rb2Vec2 m_linearError;
    float m_angularError;
};
