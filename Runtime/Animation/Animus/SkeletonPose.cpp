#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Runtime/Animation/Animus/BlendTreeConstant.h"

#include <cmath>
#include <new>

namespace animus
{
namespace
{
float3 SkeletonCross(const float3& a, const float3& b)
{
    return float3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// v + 2 w (u x v) + 2 u x (u x v), u the vector part; not normalized.
float3 SkeletonRotate(const float4& q, const float3& v)
{
    const float3 u{q.x, q.y, q.z, 0.0f};
    const float3 uv = SkeletonCross(u, v);
    const float3 uuv = SkeletonCross(u, uv);
    return float3{v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                  v.z + 2.0f * (q.w * uv.z + uuv.z), 0.0f};
}

float4 SkeletonQuatMul(const float4& a, const float4& b)
{
    return float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float SkeletonRcp(float x)
{
    return std::fabs(x) < 1e-9f ? 0.0f : 1.0f / x;
}

int32_t SkeletonParent(const Skeleton& skeleton, int32_t index)
{
    return skeleton.m_Node.Get()[index].m_ParentId;
}

bool SkeletonPoseHolds(const Skeleton& skeleton, const SkeletonPose& pose)
{
    return skeleton.m_Node.Get() != nullptr && pose.m_X.count >= skeleton.m_NodeCount;
}
} // namespace

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    void* header = allocator.Allocate(sizeof(SkeletonPose), alignof(SkeletonPose));
    if (!header)
        return nullptr;
    SkeletonPose* pose = new (header) SkeletonPose();
    if (skeleton.m_NodeCount == 0)
        return pose;
    void* data = allocator.Allocate(sizeof(xform) * skeleton.m_NodeCount, 16);
    if (!data)
    {
        allocator.Deallocate(header);
        return nullptr;
    }
    xform* transforms = static_cast<xform*>(data);
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        new (&transforms[i]) xform();
    pose->m_X.count = skeleton.m_NodeCount;
    pose->m_X.data = transforms;
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (!pose)
        return;
    if (pose->m_X.begin())
        allocator.Deallocate(pose->m_X.begin());
    allocator.Deallocate(pose);
}

xform XFormMul(const xform& a, const xform& b)
{
    const float3 scaled{a.s.x * b.t.x, a.s.y * b.t.y, a.s.z * b.t.z, 0.0f};
    const float3 moved = SkeletonRotate(a.q, scaled);
    xform result;
    result.t = float3{a.t.x + moved.x, a.t.y + moved.y, a.t.z + moved.z, 0.0f};
    result.q = SkeletonQuatMul(a.q, b.q);
    result.s = float3{a.s.x * b.s.x, a.s.y * b.s.y, a.s.z * b.s.z, 0.0f};
    return result;
}

xform XFormInvMul(const xform& a, const xform& b)
{
    const float4 inverse{-a.q.x, -a.q.y, -a.q.z, a.q.w};
    const float3 back = SkeletonRotate(inverse, float3{b.t.x - a.t.x, b.t.y - a.t.y, b.t.z - a.t.z, 0.0f});
    const float3 rcp{SkeletonRcp(a.s.x), SkeletonRcp(a.s.y), SkeletonRcp(a.s.z), 0.0f};
    xform result;
    result.t = float3{back.x * rcp.x, back.y * rcp.y, back.z * rcp.z, 0.0f};
    result.q = SkeletonQuatMul(inverse, b.q);
    result.s = float3{b.s.x * rcp.x, b.s.y * rcp.y, b.s.z * rcp.z, 0.0f};
    return result;
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_NodeCount == 0 || !SkeletonPoseHolds(skeleton, local) || !SkeletonPoseHolds(skeleton, global))
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
    {
        const int32_t parent = SkeletonParent(skeleton, int32_t(i));
        global.m_X[i] = parent >= 0 && uint32_t(parent) < i ? XFormMul(global.m_X[uint32_t(parent)], local.m_X[i])
                                                           : local.m_X[i];
    }
}

void SkeletonPoseLocalToGlobalPartial(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                      int32_t index, int32_t stopIndex)
{
    if (index < 0 || uint32_t(index) >= skeleton.m_NodeCount || !SkeletonPoseHolds(skeleton, local) ||
        !SkeletonPoseHolds(skeleton, global))
        return;
    // The chain from index up to the stop node or the root, then down.
    int32_t chain[64];
    int32_t depth = 0;
    int32_t n = index;
    while (true)
    {
        const int32_t parent = SkeletonParent(skeleton, n);
        if (depth == 64)
            return;
        chain[depth++] = n;
        // Parents sit below their nodes: the walk ends.
        if (parent < 0 || parent >= n || n == stopIndex)
            break;
        n = parent;
    }
    for (int32_t k = depth; k-- > 0;)
    {
        const int32_t node = chain[k];
        const int32_t parent = SkeletonParent(skeleton, node);
        global.m_X[uint32_t(node)] = parent >= 0 && parent < node
                                         ? XFormMul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)])
                                         : local.m_X[uint32_t(node)];
    }
}

void SkeletonPoseGlobalToLocalPartial(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                      int32_t index, int32_t stopIndex)
{
    if (index < 0 || uint32_t(index) >= skeleton.m_NodeCount || !SkeletonPoseHolds(skeleton, local) ||
        !SkeletonPoseHolds(skeleton, global))
        return;
    int32_t n = index;
    while (true)
    {
        const int32_t parent = SkeletonParent(skeleton, n);
        if (parent < 0 || parent >= n)
        {
            local.m_X[uint32_t(n)] = global.m_X[uint32_t(n)];
            return;
        }
        local.m_X[uint32_t(n)] = XFormInvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(n)]);
        if (n == stopIndex)
            return;
        n = parent;
    }
}

void RemoveGenericRootMotion(const AvatarConstant& avatar, const int32_t* nodeValueMap, uint32_t mappedNodeCount,
                             const xform& motion, ValueArray& values, memory::Allocator& scratch)
{
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    const int32_t node = avatar.m_RootMotionBoneIndex;
    if (node < 0 || !skeleton || uint32_t(node) >= skeleton->m_NodeCount || !skeleton->m_Node.Get() ||
        avatar.m_RootMotionSkeletonIndexArray.count < skeleton->m_NodeCount)
        return;
    const SkeletonPose* avatarPose = avatar.m_AvatarSkeletonPose.Get();
    SkeletonPose* local = CreateSkeletonPose(*skeleton, scratch);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, scratch);
    // The slots of the avatar node a root-motion node stands for; null when
    // it is bound to none.
    auto slots = [&](uint32_t i) -> const int32_t* {
        const int32_t a = avatar.m_RootMotionSkeletonIndexArray[i];
        return nodeValueMap && a >= 0 && uint32_t(a) < mappedNodeCount ? nodeValueMap + 3 * uint32_t(a) : nullptr;
    };
    if (local && global)
    {
        for (uint32_t i = 0; i < skeleton->m_NodeCount; ++i)
        {
            const int32_t a = avatar.m_RootMotionSkeletonIndexArray[i];
            xform x;
            if (avatarPose && a >= 0 && uint32_t(a) < avatarPose->m_X.count)
                x = avatarPose->m_X[uint32_t(a)];
            if (const int32_t* s = slots(i))
            {
                if (s[0] >= 0 && uint32_t(s[0]) < values.m_PositionValues.count)
                    x.t = values.m_PositionValues[uint32_t(s[0])];
                if (s[1] >= 0 && uint32_t(s[1]) < values.m_QuaternionValues.count)
                    x.q = values.m_QuaternionValues[uint32_t(s[1])];
                if (s[2] >= 0 && uint32_t(s[2]) < values.m_ScaleValues.count)
                    x.s = values.m_ScaleValues[uint32_t(s[2])];
            }
            local->m_X[i] = x;
        }
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        global->m_X[0] = motion;
        const Node* nodes = skeleton->m_Node.Get();
        const int32_t parent = nodes[node].m_ParentId;
        if (node > 0 && parent > 0 && parent < node)
        {
            // The chain from the root's child down to the node's parent,
            // under the moved root.
            int32_t top = parent;
            while (nodes[top].m_ParentId > 0 && nodes[top].m_ParentId < top)
                top = nodes[top].m_ParentId;
            SkeletonPoseLocalToGlobalPartial(*skeleton, *local, *global, parent, top);
        }
        SkeletonPoseGlobalToLocalPartial(*skeleton, *global, *local, node, node);
        local->m_X[0] = xform();
        if (const int32_t* s = slots(uint32_t(node)))
        {
            const xform& x = local->m_X[uint32_t(node)];
            if (s[0] >= 0 && uint32_t(s[0]) < values.m_PositionValues.count)
                values.m_PositionValues[uint32_t(s[0])] = x.t;
            if (s[1] >= 0 && uint32_t(s[1]) < values.m_QuaternionValues.count)
                values.m_QuaternionValues[uint32_t(s[1])] = x.q;
            if (s[2] >= 0 && uint32_t(s[2]) < values.m_ScaleValues.count)
                values.m_ScaleValues[uint32_t(s[2])] = x.s;
        }
    }
    DestroySkeletonPose(global, scratch);
    DestroySkeletonPose(local, scratch);
}
} // namespace animus
