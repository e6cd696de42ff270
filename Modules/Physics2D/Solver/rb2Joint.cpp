#include "Modules/Physics2D/Solver/rb2Joint.h"

#include "Modules/Physics2D/Solver/rb2Timer.h"

namespace
{
struct Rb2JointRegister
{
    rb2Joint::CreateFcn* createFcn;
    rb2Joint::DestroyFcn* destroyFcn;
};

Rb2JointRegister s_rb2JointRegisters[e_jointTypeCount];
}

rb2Joint::rb2Joint(const rb2JointDef* def)
    : m_type(def->type), m_prev(nullptr), m_next(nullptr), m_edgeA(), m_edgeB(), m_bodyA(def->bodyA), m_bodyB(def->bodyB),
      m_index(0), m_islandFlag(false), m_collideConnected(def->collideConnected), m_userData(def->userData)
{
}

void rb2Joint::Dump()
{
    rb2Log("// Dump is not supported for this joint type.\n");
}

void rb2Joint::AddType(rb2JointType type, CreateFcn* createFcn, DestroyFcn* destroyFcn)
{
    if (type <= e_unknownJoint || type >= e_jointTypeCount)
        return;
    s_rb2JointRegisters[type].createFcn = createFcn;
    s_rb2JointRegisters[type].destroyFcn = destroyFcn;
}

void rb2Joint::GetTypeFcns(rb2JointType type, CreateFcn** createFcn, DestroyFcn** destroyFcn)
{
    bool known = type > e_unknownJoint && type < e_jointTypeCount;
    *createFcn = known ? s_rb2JointRegisters[type].createFcn : nullptr;
    *destroyFcn = known ? s_rb2JointRegisters[type].destroyFcn : nullptr;
}

rb2Joint* rb2Joint::Create(const rb2JointDef* def, rb2BlockAllocator* allocator)
{
    if (def == nullptr || def->type <= e_unknownJoint || def->type >= e_jointTypeCount)
        return nullptr;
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
