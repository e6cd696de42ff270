/*
 * Keeps the sum of two joint coordinates, the second scaled by the ratio, at the value it had when
 * the gear was built; a coordinate is an angle for a revolute joint and a slide for a prismatic
 * one. Create checks the joints, and the constructor copies their geometry into two sides and
 * records the sum. In each step init must come first, because it refreshes the island indexes,
 * masses and Jacobians and decides whether the gear acts at all. One scalar impulse then drives
 * the geared bodies A and B and, with opposite sign, C and D.
 */
#include "Modules/Physics2D/Solver/rb2GearJoint.h"

#include "Modules/Physics2D/Solver/rb2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"

namespace
{
bool Rb2GearAccepts(const rb2Joint* joint)
{
    return joint != nullptr && (joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint);
}

// One side's Jacobian: linear part Jv, angular parts JwX (the geared body)
// and JwP (the joint's other body), scaled by 'scale'; returns the side's
// mass term.
float Rb2GearJacobian(rb2JointType type, const rb2Vec2& localAxisP, const rb2Vec2& rP, const rb2Vec2& rX, const rb2Rot& qP,
                      float scale, float mX, float mP, float iX, float iP, rb2Vec2* Jv, float* JwX, float* JwP)
{
    if (type == e_revoluteJoint)
    {
        Jv->SetZero();
        *JwX = scale;
        *JwP = scale;
        // A revolute side has no linear part, so only the inverse inertias count: a scale of 2
        // with both at 1 gives 4 * 2 = 8.
        return scale * scale * (iX + iP);
    }
    // The axis is turned into world space with P's rotation; its cross product with each arm then
    // converts that body's spin into speed along the axis.
    rb2Vec2 u = rb2Mul(qP, localAxisP);
    *Jv = scale * u;
    *JwP = scale * rb2Cross(rP, u);
    *JwX = scale * rb2Cross(rX, u);
    return scale * scale * (mP + mX) + iP * *JwP * *JwP + iX * *JwX * *JwX;
}
}

rb2Joint* rb2GearJoint::Create(const rb2JointDef* def, rb2BlockAllocator* allocator)
{
    const rb2GearJointDef* gear = static_cast<const rb2GearJointDef*>(def);
    // The type check matters to MakeSide, which casts whatever is not revolute to a prismatic
    // joint. A joint cannot be geared to itself.
    if (!Rb2GearAccepts(gear->joint1) || !Rb2GearAccepts(gear->joint2) || gear->joint1 == gear->joint2)
        return nullptr;
    // Both joints of the world the gear is made in.
    rb2World* world = def->bodyA != nullptr ? def->bodyA->GetWorld() : nullptr;
    if (world == nullptr || gear->joint1->GetBodyA()->GetWorld() != world || gear->joint2->GetBodyA()->GetWorld() != world)
        return nullptr;
    return CreateKind<rb2GearJoint, rb2GearJointDef>(def, allocator);
}

rb2GearJoint::Side rb2GearJoint::MakeSide(rb2Joint* joint)
{
    Side side{};
    side.type = joint->GetType();
    side.bodyP = joint->GetBodyA();
    if (side.type == e_revoluteJoint)
    {
        rb2RevoluteJoint* revolute = static_cast<rb2RevoluteJoint*>(joint);
        side.localAnchorP = revolute->GetLocalAnchorA();
        side.localAnchorX = revolute->GetLocalAnchorB();
        side.referenceAngle = revolute->GetReferenceAngle();
        side.localAxisP.SetZero();
    }
    else
    {
        rb2PrismaticJoint* prismatic = static_cast<rb2PrismaticJoint*>(joint);
        side.localAnchorP = prismatic->GetLocalAnchorA();
        side.localAnchorX = prismatic->GetLocalAnchorB();
        side.referenceAngle = prismatic->GetReferenceAngle();
        side.localAxisP = prismatic->GetLocalAxisA();
    }
    // The index and mass data of body P are not set here: the constructor fills in its centre, and
    // InitVelocityConstraints refreshes them all.
    return side;
}

float rb2GearJoint::Coordinate(const Side& side, const rb2Vec2& cX, float aX, const rb2Vec2& lcX, const rb2Vec2& cP, float aP)
{
    if (side.type == e_revoluteJoint)
        return aX - aP - side.referenceAngle;
    // X's anchor along the axis, in P's frame.
    rb2Rot qX(aX), qP(aP);
    rb2Vec2 rX = rb2Mul(qX, side.localAnchorX - lcX);
    rb2Vec2 rP = rb2Mul(qP, side.localAnchorP - side.localCenterP);
    rb2Vec2 d = (cX + rX) - (cP + rP);
    // Turning d into P's frame makes the result independent of P's rotation: if d is (3, 2) there
    // and the axis is (1, 0), the coordinate is 3.
    return rb2Dot(rb2MulT(qP, d), side.localAxisP);
}

rb2GearJoint::rb2GearJoint(const rb2GearJointDef* def)
    : rb2Joint(def), m_joint1(def->joint1), m_joint2(def->joint2), m_sideA(MakeSide(def->joint1)),
      m_sideB(MakeSide(def->joint2)), m_ratio(def->ratio), m_impulse(0.0f), m_JvAC(0.0f, 0.0f), m_JvBD(0.0f, 0.0f), m_JwA(0.0f),
      m_JwB(0.0f), m_JwC(0.0f), m_JwD(0.0f), m_mass(0.0f), m_coupled(false)
{
    // The second bodies of the two joints replace whatever bodies the definition named.
    // GetCoordinateSum reads these pointers, both local centres and the ratio, so the constant has
    // to be taken last.
    m_bodyA = def->joint1->GetBodyB();
    m_bodyB = def->joint2->GetBodyB();
    m_sideA.localCenterP = m_sideA.bodyP->GetLocalCenter();
    m_sideB.localCenterP = m_sideB.bodyP->GetLocalCenter();
    m_constant = GetCoordinateSum();
}

float rb2GearJoint::GetCoordinateSum() const
{
    float coordinateA = Coordinate(m_sideA, m_bodyA->GetWorldCenter(), m_bodyA->GetAngle(), m_bodyA->GetLocalCenter(),
                                   m_sideA.bodyP->GetWorldCenter(), m_sideA.bodyP->GetAngle());
    float coordinateB = Coordinate(m_sideB, m_bodyB->GetWorldCenter(), m_bodyB->GetAngle(), m_bodyB->GetLocalCenter(),
                                   m_sideB.bodyP->GetWorldCenter(), m_sideB.bodyP->GetAngle());
    return coordinateA + m_ratio * coordinateB;
}

void rb2GearJoint::InitVelocityConstraints(const rb2SolverData& data)
{
    CacheBodies();
    m_coupled = m_sideA.bodyP->IsActive() && m_sideB.bodyP->IsActive();
    if (!m_coupled)
    {
        // Clearing the impulse keeps a stale value out of the warm start once the bodies are
        // active again. The return comes before any island index of C or D is read.
        m_impulse = 0.0f;
        return;
    }
    for (Side* side : {&m_sideA, &m_sideB})
    {
        side->indexP = side->bodyP->m_islandIndex;
        side->localCenterP = side->bodyP->GetLocalCenter();
        side->invMassP = side->bodyP->m_invMass;
        side->invIP = side->bodyP->m_invI;
    }
    const int32_t iC = m_sideA.indexP;
    const int32_t iD = m_sideB.indexP;
    float aA = data.positions[m_indexA].a;
    float aB = data.positions[m_indexB].a;
    float aC = data.positions[iC].a;
    float aD = data.positions[iD].a;
    rb2Rot qA(aA), qB(aB), qC(aC), qD(aD);

    rb2Vec2 rC = rb2Mul(qC, m_sideA.localAnchorP - m_sideA.localCenterP);
    rb2Vec2 rA = rb2Mul(qA, m_sideA.localAnchorX - m_localCenterA);
    rb2Vec2 rD = rb2Mul(qD, m_sideB.localAnchorP - m_sideB.localCenterP);
    rb2Vec2 rB = rb2Mul(qB, m_sideB.localAnchorX - m_localCenterB);
    m_mass = Rb2GearJacobian(m_sideA.type, m_sideA.localAxisP, rC, rA, qC, 1.0f, m_invMassA, m_sideA.invMassP, m_invIA,
                             m_sideA.invIP, &m_JvAC, &m_JwA, &m_JwC);
    m_mass += Rb2GearJacobian(m_sideB.type, m_sideB.localAxisP, rD, rB, qD, m_ratio, m_invMassB, m_sideB.invMassP, m_invIB,
                              m_sideB.invIP, &m_JvBD, &m_JwB, &m_JwD);
    // Both sides are summed before inverting: revolute joints with four inverse inertias of 1 and
    // a ratio of 2 give 2 + 8 = 10, so m_mass is 0.1. A sum of 0 leaves m_mass at 0, and the solve
    // then adds no impulse.
    m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

    if (data.step.warmStarting)
        m_impulse *= data.step.dtRatio;
    else
        m_impulse = 0.0f;
    rb2Velocity* v = data.velocities;
    // Velocities are changed in place, not through local copies, so both updates are kept when C
    // and D are the same body.
    v[m_indexA].v += (m_invMassA * m_impulse) * m_JvAC;
    v[m_indexA].w += m_invIA * m_impulse * m_JwA;
    v[m_indexB].v += (m_invMassB * m_impulse) * m_JvBD;
    v[m_indexB].w += m_invIB * m_impulse * m_JwB;
    v[iC].v -= (m_sideA.invMassP * m_impulse) * m_JvAC;
    v[iC].w -= m_sideA.invIP * m_impulse * m_JwC;
    v[iD].v -= (m_sideB.invMassP * m_impulse) * m_JvBD;
    v[iD].w -= m_sideB.invIP * m_impulse * m_JwD;
}

void rb2GearJoint::SolveVelocityConstraints(const rb2SolverData& data)
{
    if (!m_coupled)
        return;
    rb2Velocity* v = data.velocities;
    const int32_t iC = m_sideA.indexP;
    const int32_t iD = m_sideB.indexP;
    // This is the rate of change of the coordinate sum. With revolute joints, a ratio of 2 and C
    // and D still, wA = 1 and wB = -0.5 give 1 - 1 = 0, so no impulse is needed.
    float Cdot = rb2Dot(m_JvAC, v[m_indexA].v - v[iC].v) + rb2Dot(m_JvBD, v[m_indexB].v - v[iD].v);
    Cdot += (m_JwA * v[m_indexA].w - m_JwC * v[iC].w) + (m_JwB * v[m_indexB].w - m_JwD * v[iD].w);
    float impulse = -m_mass * Cdot;
    m_impulse += impulse;

    v[m_indexA].v += (m_invMassA * impulse) * m_JvAC;
    v[m_indexA].w += m_invIA * impulse * m_JwA;
    v[m_indexB].v += (m_invMassB * impulse) * m_JvBD;
    v[m_indexB].w += m_invIB * impulse * m_JwB;
    v[iC].v -= (m_sideA.invMassP * impulse) * m_JvAC;
    v[iC].w -= m_sideA.invIP * impulse * m_JwC;
    v[iD].v -= (m_sideB.invMassP * impulse) * m_JvBD;
    v[iD].w -= m_sideB.invIP * impulse * m_JwD;
}

bool rb2GearJoint::SolvePositionConstraints(const rb2SolverData& data)
{
    if (!m_coupled)
        return true;
    rb2Position* p = data.positions;
    const int32_t iC = m_sideA.indexP;
    const int32_t iD = m_sideB.indexP;
    rb2Rot qA(p[m_indexA].a), qB(p[m_indexB].a), qC(p[iC].a), qD(p[iD].a);

    rb2Vec2 rC = rb2Mul(qC, m_sideA.localAnchorP - m_sideA.localCenterP);
    rb2Vec2 rA = rb2Mul(qA, m_sideA.localAnchorX - m_localCenterA);
    rb2Vec2 rD = rb2Mul(qD, m_sideB.localAnchorP - m_sideB.localCenterP);
    rb2Vec2 rB = rb2Mul(qB, m_sideB.localAnchorX - m_localCenterB);
    rb2Vec2 JvAC, JvBD;
    float JwA, JwB, JwC, JwD;
    // The Jacobians are rebuilt in locals because position passes move the bodies; the members
    // keep the init values, which the reaction getters read. Unlike m_mass, this mass is not
    // inverted.
    float mass = Rb2GearJacobian(m_sideA.type, m_sideA.localAxisP, rC, rA, qC, 1.0f, m_invMassA, m_sideA.invMassP, m_invIA,
                                 m_sideA.invIP, &JvAC, &JwA, &JwC);
    mass += Rb2GearJacobian(m_sideB.type, m_sideB.localAxisP, rD, rB, qD, m_ratio, m_invMassB, m_sideB.invMassP, m_invIB,
                            m_sideB.invIP, &JvBD, &JwB, &JwD);

    float coordinateA = Coordinate(m_sideA, p[m_indexA].c, p[m_indexA].a, m_localCenterA, p[iC].c, p[iC].a);
    float coordinateB = Coordinate(m_sideB, p[m_indexB].c, p[m_indexB].a, m_localCenterB, p[iD].c, p[iD].a);
    float C = (coordinateA + m_ratio * coordinateB) - m_constant;
    // With the mass of 10 from the example in init and C = 0.5, the impulse is -0.05. The A side's
    // angle changes by -0.1 and the B side's by -0.2, which the ratio of 2 makes -0.4, so the
    // whole 0.5 is removed.
    float impulse = mass > 0.0f ? -C / mass : 0.0f;

    p[m_indexA].c += (m_invMassA * impulse) * JvAC;
    p[m_indexA].a += m_invIA * impulse * JwA;
    p[m_indexB].c += (m_invMassB * impulse) * JvBD;
    p[m_indexB].a += m_invIB * impulse * JwB;
    p[iC].c -= (m_sideA.invMassP * impulse) * JvAC;
    p[iC].a -= m_sideA.invIP * impulse * JwC;
    p[iD].c -= (m_sideB.invMassP * impulse) * JvBD;
    p[iD].a -= m_sideB.invIP * impulse * JwD;
    // The result is true whatever error remains, so the gear never reports itself as unsolved.
    return true;
}

void rb2GearJoint::Dump()
{
    DumpHeader("rb2GearJointDef");
    // The joints are written as entries of a joints array, so m_index of both must match their
    // places there.
    rb2Log("  jd.joint1 = joints[%d];\n", m_joint1->m_index);
    rb2Log("  jd.joint2 = joints[%d];\n", m_joint2->m_index);
    DumpFloat("ratio", m_ratio);
    DumpFooter();
}
