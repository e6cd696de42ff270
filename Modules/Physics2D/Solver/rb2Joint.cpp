#include "Modules/Physics2D/Solver/rb2Joint.h"

#include "Modules/Physics2D/Solver/rb2DistanceJoint.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2RopeJoint.h"
#include "Modules/Physics2D/Solver/rb2Timer.h"
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"

namespace
{
struct Rb2JointRegister
{
    rb2Joint::CreateFcn* createFcn;
    rb2Joint::DestroyFcn* destroyFcn;
};

Rb2JointRegister s_rb2JointRegisters[e_jointTypeCount];
bool s_rb2JointKindsRegistered = false;

template <class T, class D>
void Rb2JointRegisterKind(rb2JointType type)
{
    s_rb2JointRegisters[type].createFcn = &rb2Joint::CreateKind<T, D>;
    s_rb2JointRegisters[type].destroyFcn = &rb2Joint::DestroyKind<T>;
}

// The solver's own kinds, registered before the first use of the registry so
// that a later AddType can replace them.
void Rb2JointRegisterBuiltInKinds()
{
    if (s_rb2JointKindsRegistered)
        return;
    s_rb2JointKindsRegistered = true;
    Rb2JointRegisterKind<rb2RevoluteJoint, rb2RevoluteJointDef>(e_revoluteJoint);
    Rb2JointRegisterKind<rb2DistanceJoint, rb2DistanceJointDef>(e_distanceJoint);
    Rb2JointRegisterKind<rb2RopeJoint, rb2RopeJointDef>(e_ropeJoint);
    Rb2JointRegisterKind<rb2WheelJoint, rb2WheelJointDef>(e_wheelJoint);
}
}

rb2Joint::rb2Joint(const rb2JointDef* def)
    : m_type(def->type), m_prev(nullptr), m_next(nullptr), m_edgeA(), m_edgeB(), m_bodyA(def->bodyA), m_bodyB(def->bodyB),
      m_index(0), m_islandFlag(false), m_collideConnected(def->collideConnected), m_userData(def->userData), m_indexA(0),
      m_indexB(0), m_localCenterA(0.0f, 0.0f), m_localCenterB(0.0f, 0.0f), m_invMassA(0.0f), m_invMassB(0.0f), m_invIA(0.0f),
      m_invIB(0.0f)
{
}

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
    rb2Log("  jd.bodyA = bodies[%d];\n", m_bodyA->m_islandIndex);
    rb2Log("  jd.bodyB = bodies[%d];\n", m_bodyB->m_islandIndex);
    rb2Log("  jd.collideConnected = bool(%d);\n", m_collideConnected ? 1 : 0);
}

void rb2Joint::DumpVec(const char* name, const rb2Vec2& v)
{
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
    if (entry.createFcn == nullptr || entry.destroyFcn == nullptr)
        return nullptr;
    return entry.createFcn(def, allocator);
}

void rb2Joint::Destroy(rb2Joint* joint, rb2BlockAllocator* allocator)
{
    if (joint == nullptr)
        return;
    s_rb2JointRegisters[joint->m_type].destroyFcn(joint, allocator);
}
