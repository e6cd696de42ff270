// The gear joint: couples the coordinates of two revolute or prismatic
// joints so that coordinate1 + ratio * coordinate2 stays constant. Body A is
// the first joint's body B, body B the second joint's body B; the joints'
// bodies A (C and D here) take part in the solve too. The two joints must
// live as long as the gear: destroying either destroys the gear first.
#pragma once

#include "Modules/Physics2D/Solver/rb2Joint.h"

struct rb2GearJointDef : public rb2JointDef
{
    rb2GearJointDef() : joint1(nullptr), joint2(nullptr), ratio(0.0f) { type = e_gearJoint; }

    // Existing revolute or prismatic joints.
    rb2Joint* joint1;
    rb2Joint* joint2;
    float ratio;
};

class rb2GearJoint : public rb2Joint
{
public:
    rb2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_sideA.localAnchorX); }
    rb2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_sideB.localAnchorX); }
    rb2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_JvAC; }
    float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse * m_JwA; }
    void Dump() override;

    rb2Joint* GetJoint1() { return m_joint1; }
    rb2Joint* GetJoint2() { return m_joint2; }
    float GetRatio() const { return m_ratio; }
    // coordinate1 + ratio * coordinate2 at the bodies' current poses.
    float GetCoordinateSum() const;
    float GetConstant() const { return m_constant; }

    // None unless both joints are revolute or prismatic.
    static rb2Joint* Create(const rb2JointDef* def, rb2BlockAllocator* allocator);
    explicit rb2GearJoint(const rb2GearJointDef* def);

protected:
    void InitVelocityConstraints(const rb2SolverData& data) override;
    void SolveVelocityConstraints(const rb2SolverData& data) override;
    bool SolvePositionConstraints(const rb2SolverData& data) override;

    // One side's coordinate and Jacobian at the given rotations: body X of
    // the joint against its body P (A against C, or B against D).
    struct Side
    {
        rb2JointType type;
        rb2Body* bodyP;
        rb2Vec2 localAnchorP;
        rb2Vec2 localAnchorX;
        rb2Vec2 localAxisP;
        float referenceAngle;
        int32_t indexP;
        rb2Vec2 localCenterP;
        float invMassP;
        float invIP;
    };
    static Side MakeSide(rb2Joint* joint);
    static float Coordinate(const Side& side, const rb2Vec2& cX, float aX, const rb2Vec2& lcX, const rb2Vec2& cP, float aP);

    rb2Joint* m_joint1;
    rb2Joint* m_joint2;
    Side m_sideA;  // body A against body C
    Side m_sideB;  // body B against body D
    float m_ratio;
    float m_constant;
    float m_impulse;

    rb2Vec2 m_JvAC, m_JvBD;
    float m_JwA, m_JwB, m_JwC, m_JwD;
    float m_mass;
    // Off while a body of either joint is inactive: such a body is in no
    // island, so the gear has nothing to couple.
    bool m_coupled;
};
