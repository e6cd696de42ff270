/*
 * Holds what the joint kinds share: a table of create and destroy functions indexed by type, the
 * copy of body data the solver works with, the text output of definitions and the effective mass
 * matrices. AddType, GetTypeFcns and Create fill the table with the built-in kinds before touching
 * it; Destroy relies on the joint having come from Create. A dump is put together from the header,
 * field lines and the footer.
 */
#include "Modules/Physics2D/Solver/rb2Joint.h"

#include "Modules/Physics2D/Solver/rb2DistanceJoint.h"
#include "Modules/Physics2D/Solver/rb2FrictionJoint.h"
#include "Modules/Physics2D/Solver/rb2GearJoint.h"
#include "Modules/Physics2D/Solver/rb2MouseJoint.h"
#include "Modules/Physics2D/Solver/rb2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/rb2PulleyJoint.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2RopeJoint.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"
#include "Modules/Physics2D/Solver/rb2WeldJoint.h"
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"

namespace
{
struct Rb2JointRegister
{
    rb2Joint::CreateFcn* createFcn;
    rb2Joint::DestroyFcn* destroyFcn;
};

// Static storage starts as zero, so a type without a registration has two null functions.
Rb2JointRegister s_rb2JointRegisters[e_jointTypeCount];
bool s_rb2JointKindsRegistered = false;

template <class T, class D>
void Rb2JointRegisterKind(rb2JointType type)
{
    // Both functions come from the same T, so the size given to Free matches the size allocated.
    s_rb2JointRegisters[type].createFcn = &rb2Joint::CreateKind<T, D>;
    s_rb2JointRegisters[type].destroyFcn = &rb2Joint::DestroyKind<T>;
}

// The solver's own kinds, registered before the first use of the registry so
// that a later AddType can replace them.
void Rb2JointRegisterBuiltInKinds()
{
    // Running once matters: a second run would overwrite the kinds that AddType has replaced.
    if (s_rb2JointKindsRegistered)
        return;
    s_rb2JointKindsRegistered = true;
    Rb2JointRegisterKind<rb2RevoluteJoint, rb2RevoluteJointDef>(e_revoluteJoint);
    Rb2JointRegisterKind<rb2DistanceJoint, rb2DistanceJointDef>(e_distanceJoint);
    Rb2JointRegisterKind<rb2RopeJoint, rb2RopeJointDef>(e_ropeJoint);
    Rb2JointRegisterKind<rb2WheelJoint, rb2WheelJointDef>(e_wheelJoint);
    Rb2JointRegisterKind<rb2PrismaticJoint, rb2PrismaticJointDef>(e_prismaticJoint);
    Rb2JointRegisterKind<rb2PulleyJoint, rb2PulleyJointDef>(e_pulleyJoint);
    Rb2JointRegisterKind<rb2MouseJoint, rb2MouseJointDef>(e_mouseJoint);
    Rb2JointRegisterKind<rb2WeldJoint, rb2WeldJointDef>(e_weldJoint);
    Rb2JointRegisterKind<rb2FrictionJoint, rb2FrictionJointDef>(e_frictionJoint);
    Rb2JointRegisterKind<rb2MotorJoint, rb2MotorJointDef>(e_motorJoint);
    // A gear needs two revolute or prismatic joints.
    s_rb2JointRegisters[e_gearJoint].createFcn = &rb2GearJoint::Create;
    s_rb2JointRegisters[e_gearJoint].destroyFcn = &rb2Joint::DestroyKind<rb2GearJoint>;
}
}

rb2Joint::rb2Joint(const rb2JointDef* def)
    : m_type(def->type), m_prev(nullptr), m_next(nullptr), m_edgeA(), m_edgeB(), m_bodyA(def->bodyA), m_bodyB(def->bodyB),
      m_index(0), m_islandFlag(false), m_collideConnected(def->collideConnected), m_userData(def->userData), m_indexA(0),
      m_indexB(0), m_localCenterA(0.0f, 0.0f), m_localCenterB(0.0f, 0.0f), m_invMassA(0.0f), m_invMassB(0.0f), m_invIA(0.0f),
      m_invIB(0.0f)
{
}

// Has to be repeated for each solve, after the island has numbered its bodies, because the indices
// change from island to island.
void rb2Joint::CacheBodies()
{
    m_indexA = m_bodyA->m_islandIndex;
    m_indexB = m_bodyB->m_islandIndex;
    m_localCenterA = m_bodyA->m_sweep.localCenter;
    m_localCenterB = m_bodyB->m_sweep.localCenter;
    m_invMassA = m_bodyA->m_invMass;
    m_invMassB = m_bodyB->m_invMass;
    m_invIA = m_bodyA->m_invI;
    m_invIB = m_bodyB->m_invI;
}

void rb2Joint::DumpHeader(const char* definitionName) const
{
    rb2Log("  %s jd;\n", definitionName);
    // The island index serves as the body number here, so whoever dumps must have numbered the
    // bodies first.
    rb2Log("  jd.bodyA = bodies[%d];\n", m_bodyA->m_islandIndex);
    rb2Log("  jd.bodyB = bodies[%d];\n", m_bodyB->m_islandIndex);
    rb2Log("  jd.collideConnected = bool(%d);\n", m_collideConnected ? 1 : 0);
}

void rb2Joint::DumpVec(const char* name, const rb2Vec2& v)
{
    // The exponent format followed by a literal f gives a C++ float constant: 0.5 prints as
    // 5.000000000000000e-01f. Sixteen significant digits are more than a float needs to be read
    // back exactly.
    rb2Log("  jd.%s.Set(%.15lef, %.15lef);\n", name, static_cast<double>(v.x), static_cast<double>(v.y));
}

void rb2Joint::DumpFloat(const char* name, float value)
{
    rb2Log("  jd.%s = %.15lef;\n", name, static_cast<double>(value));
}

void rb2Joint::DumpBool(const char* name, bool value)
{
    rb2Log("  jd.%s = bool(%d);\n", name, value ? 1 : 0);
}

void rb2Joint::DumpFooter() const
{
    rb2Log("  joints[%d] = m_world->CreateJoint(&jd);\n", m_index);
}

void rb2Joint::Dump()
{
    rb2Log("// Dump is not supported for this joint type.\n");
}

void rb2Joint::AddType(rb2JointType type, CreateFcn* createFcn, DestroyFcn* destroyFcn)
{
    if (type <= e_unknownJoint || type >= e_jointTypeCount)
        return;
    // Filling the table first keeps the built-in registration from running later and undoing this
    // one.
    Rb2JointRegisterBuiltInKinds();
    s_rb2JointRegisters[type].createFcn = createFcn;
    s_rb2JointRegisters[type].destroyFcn = destroyFcn;
}

void rb2Joint::GetTypeFcns(rb2JointType type, CreateFcn** createFcn, DestroyFcn** destroyFcn)
{
    Rb2JointRegisterBuiltInKinds();
    bool known = type > e_unknownJoint && type < e_jointTypeCount;
    *createFcn = known ? s_rb2JointRegisters[type].createFcn : nullptr;
    *destroyFcn = known ? s_rb2JointRegisters[type].destroyFcn : nullptr;
}

rb2Joint* rb2Joint::Create(const rb2JointDef* def, rb2BlockAllocator* allocator)
{
    if (def == nullptr || def->type <= e_unknownJoint || def->type >= e_jointTypeCount)
        return nullptr;
    Rb2JointRegisterBuiltInKinds();
    const Rb2JointRegister& entry = s_rb2JointRegisters[def->type];
    // Both functions are required, so that no joint is created that could not be destroyed.
    if (entry.createFcn == nullptr || entry.destroyFcn == nullptr)
        return nullptr;
    return entry.createFcn(def, allocator);
}

void rb2Joint::Destroy(rb2Joint* joint, rb2BlockAllocator* allocator)
{
    if (joint == nullptr)
        return;
    // Uses the entry as it is now, so a type should not be replaced while joints of its earlier
    // kind are alive.
    s_rb2JointRegisters[joint->m_type].destroyFcn(joint, allocator);
}

// With both masses 1, both inertias 2, rA = (1, 0) and rB = (-1, 0), K is 2 in x and 1 + 1 + 2 + 2
// = 6 in y, with zero off the diagonal. The matrix is symmetric, and all zero when neither body
// has mass.
rb2Mat22 rb2JointPointMass(float mA, float mB, float iA, float iB, const rb2Vec2& rA, const rb2Vec2& rB)
{
    rb2Mat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K;
}

// The x and y block equals rb2JointPointMass; the third row and column couple the angle. The last
// element iA + iB is 0 for two bodies that cannot rotate, which makes the matrix singular.
rb2Mat33 rb2JointPointAngleMass(float mA, float mB, float iA, float iB, const rb2Vec2& rA, const rb2Vec2& rB)
{
    rb2Mat33 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;
    return K;
}
