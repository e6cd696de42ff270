// The common base of the joints: the definition header, the links into the
// world's joint list and both bodies' joint lists, and the solver operations
// the island solver calls interleaved with the contact solver. The joint
// kinds register their create and destroy functions by kind.
#pragma once

#include <cstdint>
#include <new>

#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2TimeStep.h"

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"

enum rb2JointType : int32_t
{
    e_unknownJoint = 0,
    e_revoluteJoint = 1,
    e_prismaticJoint = 2,
    e_distanceJoint = 3,
    e_pulleyJoint = 4,
    e_mouseJoint = 5,
    e_gearJoint = 6,
    e_wheelJoint = 7,
    e_weldJoint = 8,
    e_frictionJoint = 9,
    e_ropeJoint = 10,
    e_motorJoint = 11,
    e_jointTypeCount = 12
};

enum rb2LimitState
{
    e_inactiveLimit = 0,
    e_atLowerLimit = 1,
    e_atUpperLimit = 2,
    e_equalLimits = 3
};

struct rb2JointDef
{
    rb2JointDef() : type(e_unknownJoint), userData(nullptr), bodyA(nullptr), bodyB(nullptr), collideConnected(false) {}

    rb2JointType type;
    void* userData;
    rb2Body* bodyA;
    rb2Body* bodyB;
    bool collideConnected;
};

class rb2Joint
{
public:
    typedef rb2Joint* CreateFcn(const rb2JointDef* def, rb2BlockAllocator* allocator);
    typedef void DestroyFcn(rb2Joint* joint, rb2BlockAllocator* allocator);

    rb2JointType GetType() const { return m_type; }
    rb2Body* GetBodyA() { return m_bodyA; }
    rb2Body* GetBodyB() { return m_bodyB; }
    rb2Joint* GetNext() { return m_next; }
    void* GetUserData() const { return m_userData; }
    bool GetCollideConnected() const { return m_collideConnected; }
    // Both bodies active.
    bool IsActive() const { return m_bodyA->IsActive() && m_bodyB->IsActive(); }

    virtual rb2Vec2 GetAnchorA() const = 0;
    virtual rb2Vec2 GetAnchorB() const = 0;
    virtual rb2Vec2 GetReactionForce(float inv_dt) const = 0;
    virtual float GetReactionTorque(float inv_dt) const = 0;
    virtual void Dump();
    virtual void ShiftOrigin(const rb2Vec2&) {}

    // The kind of the definition's type from the allocator; none for a type
    // without a registered kind or when out of memory.
    static rb2Joint* Create(const rb2JointDef* def, rb2BlockAllocator* allocator);
    static void Destroy(rb2Joint* joint, rb2BlockAllocator* allocator);
    // Registers a joint kind; a later registration of the same type replaces
    // the earlier one.
    static void AddType(rb2JointType type, CreateFcn* createFcn, DestroyFcn* destroyFcn);
    // The functions registered for a type (none: both null).
    static void GetTypeFcns(rb2JointType type, CreateFcn** createFcn, DestroyFcn** destroyFcn);

    // The create and destroy functions of a kind T built from definition D.
    template <class T, class D>
    static rb2Joint* CreateKind(const rb2JointDef* def, rb2BlockAllocator* allocator)
    {
        void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(T)));
        return memory != nullptr ? new (memory) T(static_cast<const D*>(def)) : nullptr;
    }
    template <class T>
    static void DestroyKind(rb2Joint* joint, rb2BlockAllocator* allocator)
    {
        static_cast<T*>(joint)->~T();
        allocator->Free(joint, static_cast<int32_t>(sizeof(T)));
    }

protected:
    friend class rb2World;
    friend class rb2Island;
    // The solver tests drive single joints by hand.
    friend struct rb2JointTestAccess;

    explicit rb2Joint(const rb2JointDef* def);
    virtual ~rb2Joint() {}

    // Copies both bodies' island indices, local centres, inverse masses and
    // inverse inertias into the solver cache below.
    void CacheBodies();
    // Both bodies' island positions and velocities, and writing them back.
    void LoadPositions(const rb2SolverData& data, rb2Vec2& cA, float& aA, rb2Vec2& cB, float& aB) const
    {
        cA = data.positions[m_indexA].c;
        aA = data.positions[m_indexA].a;
        cB = data.positions[m_indexB].c;
        aB = data.positions[m_indexB].a;
    }
    void StorePositions(const rb2SolverData& data, const rb2Vec2& cA, float aA, const rb2Vec2& cB, float aB) const
    {
        data.positions[m_indexA] = {cA, aA};
        data.positions[m_indexB] = {cB, aB};
    }
    void LoadVelocities(const rb2SolverData& data, rb2Vec2& vA, float& wA, rb2Vec2& vB, float& wB) const
    {
        vA = data.velocities[m_indexA].v;
        wA = data.velocities[m_indexA].w;
        vB = data.velocities[m_indexB].v;
        wB = data.velocities[m_indexB].w;
    }
    void StoreVelocities(const rb2SolverData& data, const rb2Vec2& vA, float wA, const rb2Vec2& vB, float wB) const
    {
        data.velocities[m_indexA] = {vA, wA};
        data.velocities[m_indexB] = {vB, wB};
    }
    // The dump's opening lines (definition name, bodies, collideConnected),
    // its field lines and its closing line.
    void DumpHeader(const char* definitionName) const;
    static void DumpVec(const char* name, const rb2Vec2& v);
    static void DumpFloat(const char* name, float value);
    static void DumpBool(const char* name, bool value);
    void DumpFooter() const;

    virtual void InitVelocityConstraints(const rb2SolverData& data) = 0;
    virtual void SolveVelocityConstraints(const rb2SolverData& data) = 0;
    // True when the position error is within the slop.
    virtual bool SolvePositionConstraints(const rb2SolverData& data) = 0;

public:
    rb2JointType m_type;
    rb2Joint* m_prev;
    rb2Joint* m_next;
    rb2JointEdge m_edgeA;
    rb2JointEdge m_edgeB;
    rb2Body* m_bodyA;
    rb2Body* m_bodyB;
    int32_t m_index;
    bool m_islandFlag;
    bool m_collideConnected;
    void* m_userData;

    // Solver cache, filled at each InitVelocityConstraints.
    int32_t m_indexA;
    int32_t m_indexB;
    rb2Vec2 m_localCenterA;
    rb2Vec2 m_localCenterB;
    float m_invMassA;
    float m_invMassB;
    float m_invIA;
    float m_invIB;
};

// The effective mass matrix of the point rows (x, y) of two bodies joined at
// anchors rA and rB, and of the point rows with the angle row (z).
rb2Mat22 rb2JointPointMass(float mA, float mB, float iA, float iB, const rb2Vec2& rA, const rb2Vec2& rB);
rb2Mat33 rb2JointPointAngleMass(float mA, float mB, float iA, float iB, const rb2Vec2& rA, const rb2Vec2& rB);

// Applying impulse P at the anchors rA and rB: A gets -P, B gets +P.
inline void rb2ApplyJointImpulse(const rb2Vec2& P, const rb2Vec2& rA, const rb2Vec2& rB, float mA, float iA, float mB,
                                 float iB, rb2Vec2* vA, float* wA, rb2Vec2* vB, float* wB)
{
    *vA -= mA * P;
    *wA -= iA * rb2Cross(rA, P);
    *vB += mB * P;
    *wB += iB * rb2Cross(rB, P);
}
