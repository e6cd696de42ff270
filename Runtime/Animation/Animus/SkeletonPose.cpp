/*
 * Builds, frees, copies and converts skeletons, poses and bone masks, and takes root motion out of
 * a generic clip's values. Everything rests on one order rule: a parent's index is lower than its
 * child's, so a forward loop meets finished parents and a climb towards the root must end. A
 * parent that is negative or not below its node makes that node a root. The full conversions walk
 * the node array once, while the partial ones follow a single chain and rely on what the global
 * pose already holds above it. RemoveGenericRootMotion ties these together, using two temporary
 * poses from the scratch allocator.
 */
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Runtime/Animation/Animus/BlendTreeConstant.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"

#include <algorithm>
#include <cstring>

#include <cmath>
#include <new>

namespace animus
{
namespace
{
// Neither the node array nor the index is checked here, so callers must have established both
// first, usually through SkeletonPoseHolds and a range test.
int32_t SkeletonParent(const Skeleton& skeleton, int32_t index)
{
    return skeleton.m_Node.Get()[index].m_ParentId;
}

// Calls visit(node) along the chain from index up to the stop node or the
// root (parents sit below their nodes, so the walk ends), from the top
// down. Up to 64 nodes are kept on the stack; a node further up is found
// again by walking from index.
template <class F>
void SkeletonEachChainNodeDown(const Skeleton& skeleton, int32_t index, int32_t stopIndex, F visit)
{
    int32_t chain[64];
    int32_t depth = 0;
    for (int32_t n = index;;)
    {
        // Depth goes on counting after the buffer is full, so the second loop still knows the true
        // length of the chain.
        if (depth < 64)
            chain[depth] = n;
        ++depth;
        const int32_t parent = SkeletonParent(skeleton, n);
        // The stop test looks at n after it has been recorded, so the stop node is itself visited.
        // With parents {-1, 0, 1}, index 2 and stop 1, the chain is 2, 1 and the visits run 1,
        // then 2. A stop node that is not on the chain has no effect, and the walk reaches the
        // root.
        if (parent < 0 || parent >= n || n == stopIndex)
            break;
        n = parent;
    }
    for (int32_t k = depth; k-- > 0;)
    {
        // Entry k lies k steps above index. In a chain of 70 nodes, k from 69 to 64 is found by
        // climbing again from index, and k from 63 to 0 comes from the buffer, so deep chains cost
        // time rather than heap memory.
        int32_t node = index;
        if (k < 64)
            node = chain[k];
        else
            for (int32_t step = 0; step < k; ++step)
                node = SkeletonParent(skeleton, node);
        visit(node);
    }
}

// A pose may hold more transforms than the skeleton has nodes, but not fewer. Callers index by
// node without further checks once this is true.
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
    // An empty skeleton still yields a valid pose object, so null from this function always means
    // that an allocation failed.
    if (skeleton.m_NodeCount == 0)
        return pose;
    void* data = allocator.Allocate(sizeof(xform) * skeleton.m_NodeCount, 16);
    if (!data)
    {
        // The header block is already owned at this point and has to go back before null is
        // returned, or it would leak.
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
    // The array is a separate block reached only through the header, so it is freed first. It must
    // come from the same allocator as the header; a pose made for zero nodes has no array.
    if (pose->m_X.begin())
        allocator.Deallocate(pose->m_X.begin());
    allocator.Deallocate(pose);
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_NodeCount == 0 || !SkeletonPoseHolds(skeleton, local) || !SkeletonPoseHolds(skeleton, global))
        return;
    const Node* nodes = skeleton.m_Node.Get();
    const xform* in = local.m_X.begin();
    xform* out = global.m_X.begin();
    // Node 0 is taken as a root without reading its parent, which also gives the loop below its
    // first finished global.
    out[0] = in[0];
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
    {
        const int32_t parent = nodes[i].m_ParentId;
        // Only a parent below i has its global ready at this point. The sign is tested before the
        // cast because -1 as unsigned would be a huge index.
        if (parent >= 0 && uint32_t(parent) < i)
            XFormMul(out[uint32_t(parent)], in[i], out[i]);
        else
            out[i] = in[i];
    }
}

void SkeletonPoseLocalToGlobalPartial(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                      int32_t index, int32_t stopIndex)
{
    if (index < 0 || uint32_t(index) >= skeleton.m_NodeCount || !SkeletonPoseHolds(skeleton, local) ||
        !SkeletonPoseHolds(skeleton, global))
        return;
    // Visiting from the top down means each node reads a parent global written one step earlier.
    // The topmost node visited is the exception: unless it is a root, its parent's global is read
    // as it stands in the pose, so the caller must have set that one beforehand.
    SkeletonEachChainNodeDown(skeleton, index, stopIndex, [&](int32_t node) {
        const int32_t parent = SkeletonParent(skeleton, node);
        global.m_X[uint32_t(node)] = parent >= 0 && parent < node
                                         ? XFormMul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)])
                                         : local.m_X[uint32_t(node)];
    });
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
        // Each step reads globals only and writes locals only, so with two separate poses the
        // climb can go upwards without spoiling a later step.
        const int32_t parent = SkeletonParent(skeleton, n);
        if (parent < 0 || parent >= n)
        {
            local.m_X[uint32_t(n)] = global.m_X[uint32_t(n)];
            return;
        }
        local.m_X[uint32_t(n)] = XFormInvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(n)]);
        // Tested after the write, so the stop node is converted too. Passing index as the stop
        // node converts exactly one node.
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
    // The index array is read for every node of the root-motion skeleton, so a shorter one rejects
    // the whole call before anything is allocated or written.
    if (node < 0 || !skeleton || uint32_t(node) >= skeleton->m_NodeCount || !skeleton->m_Node.Get() ||
        avatar.m_RootMotionSkeletonIndexArray.count < skeleton->m_NodeCount)
        return;
    const SkeletonPose* avatarPose = avatar.m_AvatarSkeletonPose.Get();
    // Either allocation may fail. The work below is then skipped and values stay unchanged, while
    // the destroy calls at the end accept null.
    SkeletonPose* local = CreateSkeletonPose(*skeleton, scratch);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, scratch);
    // The slots of the avatar node a root-motion node stands for; null when
    // it is bound to none.
    auto slots = [&](uint32_t i) -> const int32_t* {
        const int32_t a = avatar.m_RootMotionSkeletonIndexArray[i];
        // Each avatar node owns three consecutive entries: position, rotation, scale. Avatar node
        // 2, for example, starts at entry 6.
        return nodeValueMap && a >= 0 && uint32_t(a) < mappedNodeCount ? nodeValueMap + 3 * uint32_t(a) : nullptr;
    };
    if (local && global)
    {
        for (uint32_t i = 0; i < skeleton->m_NodeCount; ++i)
        {
            const int32_t a = avatar.m_RootMotionSkeletonIndexArray[i];
            // The transform is filled in layers: the default first, then the avatar's pose if it
            // has this node, then whichever lanes the clip is bound to.
            xform x;
            if (avatarPose && a >= 0 && uint32_t(a) < avatarPose->m_X.count)
                x = avatarPose->m_X[uint32_t(a)];
            if (const int32_t* s = slots(i))
            {
                // Each slot is checked on its own, so a node bound only to a rotation keeps the
                // position and scale of the avatar's pose.
                if (s[0] >= 0 && uint32_t(s[0]) < values.m_PositionValues.count)
                    x.t = values.m_PositionValues[uint32_t(s[0])];
                if (s[1] >= 0 && uint32_t(s[1]) < values.m_QuaternionValues.count)
                    x.q = values.m_QuaternionValues[uint32_t(s[1])];
                if (s[2] >= 0 && uint32_t(s[2]) < values.m_ScaleValues.count)
                    x.s = values.m_ScaleValues[uint32_t(s[2])];
            }
            local->m_X[i] = x;
        }
        // This must run while the root is still in its original place, because it records where
        // the root-motion node really is before the motion is removed.
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        // Only the root's global changes here. All other globals still describe the old placement
        // until the chain below is recomputed.
        global->m_X[0] = motion;
        const Node* nodes = skeleton->m_Node.Get();
        const int32_t parent = nodes[node].m_ParentId;
        // A parent of 0 needs no recomputing, since its global is the motion just stored.
        if (node > 0 && parent > 0 && parent < node)
        {
            // The chain from the root's child down to the node's parent,
            // under the moved root.
            int32_t top = parent;
            // Climbs until the next parent is node 0, or top is itself a root. In the first case
            // the partial conversion starts from global 0, which now holds the motion.
            while (nodes[top].m_ParentId > 0 && nodes[top].m_ParentId < top)
                top = nodes[top].m_ParentId;
            // The chain ends at the parent on purpose. The node itself keeps its old global, and
            // the difference between the two becomes its new local transform.
            SkeletonPoseLocalToGlobalPartial(*skeleton, *local, *global, parent, top);
        }
        // One step: the inverse of the parent's new global times the node's old global. With an
        // unturned parent moved to (1, 0, 5) and the node still at (1, 1, 0), the new local
        // position is (0, 1, -5).
        SkeletonPoseGlobalToLocalPartial(*skeleton, *global, *local, node, node);
        // This matters for the written values when the root-motion node is node 0: its local was
        // just set to the motion, and the reset makes the default transform the one that is
        // written back.
        local->m_X[0] = xform();
        if (const int32_t* s = slots(uint32_t(node)))
        {
            const xform& x = local->m_X[uint32_t(node)];
            // Written under the same bounds as the read, so a lane with no slot is dropped and no
            // other node's values are touched.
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

namespace animus
{
namespace
{
// Null is returned both for a count of zero and for a failed allocation, so a caller has to look
// at the count to tell them apart.
template <class T>
T* SkeletonAllocateArray(memory::Allocator& allocator, uint32_t count, size_t align)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * size_t(count), align);
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (&elements[i]) T();
    return elements;
}

// Parents sit below their nodes, so every walk up ends.
bool SkeletonChainStep(const Skeleton& skeleton, int32_t node, int32_t& parent)
{
    // The parent is stored even when the result is false, so it may be negative or out of order
    // then and must not be used as an index.
    parent = SkeletonParent(skeleton, node);
    return parent >= 0 && parent < node;
}

// Covers what the rotation-only chain conversions need before their first access: an index inside
// the skeleton, its node array, and two poses large enough for it.
bool SkeletonChainHolds(const Skeleton& skeleton, const SkeletonPose& a, const SkeletonPose& b, int32_t index)
{
    return index >= 0 && uint32_t(index) < skeleton.m_NodeCount && SkeletonPoseHolds(skeleton, a) &&
           SkeletonPoseHolds(skeleton, b);
}
} // namespace

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    void* header = allocator.Allocate(sizeof(Skeleton), alignof(Skeleton));
    if (header == nullptr)
        return nullptr;
    Skeleton* skeleton = new (header) Skeleton();
    Node* nodes = SkeletonAllocateArray<Node>(allocator, nodeCount, 4);
    uint32_t* ids = SkeletonAllocateArray<uint32_t>(allocator, nodeCount, 4);
    Axes* axes = SkeletonAllocateArray<Axes>(allocator, axesCount, 16);
    // All three allocations are tried before this single check. A null array counts as failure
    // only if its count is not zero, and whichever blocks did succeed are released along with the
    // header.
    if ((nodeCount != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
    {
        if (axes != nullptr)
            allocator.Deallocate(axes);
        if (ids != nullptr)
            allocator.Deallocate(ids);
        if (nodes != nullptr)
            allocator.Deallocate(nodes);
        allocator.Deallocate(header);
        return nullptr;
    }
    if (ids != nullptr)
        std::memset(ids, 0, sizeof(uint32_t) * nodeCount);
    skeleton->m_NodeCount = nodeCount;
    skeleton->m_Node = nodes;
    skeleton->m_ID = ids;
    skeleton->m_AxesArray.count = axesCount;
    skeleton->m_AxesArray.data = axes;
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // Arrays with a count of zero were never allocated, so each pointer is tested. The header goes
    // last because it holds the pointers to the others.
    if (Axes* axes = skeleton->m_AxesArray.begin())
        allocator.Deallocate(axes);
    if (uint32_t* ids = skeleton->m_ID.Get())
        allocator.Deallocate(ids);
    if (Node* nodes = skeleton->m_Node.Get())
        allocator.Deallocate(nodes);
    allocator.Deallocate(skeleton);
}

void CopySkeleton(const Skeleton& source, Skeleton& destination)
{
    // If any of the four arrays is absent, no nodes are copied and the destination's node count
    // becomes 0.
    const uint32_t nodes = source.m_Node.IsNull() || source.m_ID.IsNull() || destination.m_Node.IsNull() ||
                                   destination.m_ID.IsNull()
                               ? 0
                               : std::min(source.m_NodeCount, destination.m_NodeCount);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        destination.m_Node.Get()[i] = source.m_Node.Get()[i];
        destination.m_ID.Get()[i] = source.m_ID.Get()[i];
    }
    // The count drops to what was copied and bounds the next copy as well: a destination made for
    // 10 nodes that receives 6 will take at most 6 from a later source.
    destination.m_NodeCount = nodes;
    // Axes are handled apart from the nodes, so one side can come out empty while the other is
    // copied.
    const Axes* sourceAxes = source.m_AxesArray.begin();
    Axes* destinationAxes = destination.m_AxesArray.begin();
    const uint32_t axes = sourceAxes == nullptr || destinationAxes == nullptr
                              ? 0
                              : std::min(source.m_AxesArray.count, destination.m_AxesArray.count);
    for (uint32_t i = 0; i < axes; ++i)
        destinationAxes[i] = sourceAxes[i];
    destination.m_AxesArray.count = axes;
}

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    // The null test sits in the loop condition, so a skeleton without IDs falls through to -1. The
    // scan is linear.
    for (uint32_t i = 0; ids != nullptr && i < skeleton.m_NodeCount; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void SkeletonBuildReverseIndexArray(int32_t* reverse, const int32_t* index, const Skeleton& from, const Skeleton& to)
{
    // Every entry is cleared first because the second loop writes only the nodes that something
    // maps onto.
    for (uint32_t i = 0; i < to.m_NodeCount; ++i)
        reverse[i] = -1;
    for (uint32_t i = 0; i < from.m_NodeCount; ++i)
    {
        // The index array needs one entry per node of from. With index {2, -1, 0} and three nodes
        // in to, reverse becomes {2, -1, 0}: entry 2 gets 0, entry 0 gets 2, and entry 1 stays -1.
        const int32_t mapped = index[i];
        if (mapped >= 0 && uint32_t(mapped) < to.m_NodeCount)
            reverse[mapped] = int32_t(i);
    }
}

SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    void* header = allocator.Allocate(sizeof(SkeletonAffinePose), alignof(SkeletonAffinePose));
    if (header == nullptr)
        return nullptr;
    SkeletonAffinePose* pose = new (header) SkeletonAffinePose();
    if (skeleton.m_NodeCount == 0)
        return pose;
    AffineX* matrices = SkeletonAllocateArray<AffineX>(allocator, skeleton.m_NodeCount, 16);
    // The node count is known not to be zero here, so null can only mean that memory ran out.
    if (matrices == nullptr)
    {
        allocator.Deallocate(header);
        return nullptr;
    }
    pose->m_X.count = skeleton.m_NodeCount;
    pose->m_X.data = matrices;
    return pose;
}

void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (AffineX* matrices = pose->m_X.begin())
        allocator.Deallocate(matrices);
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    // Transforms of a longer destination beyond the shared count keep their old values, and
    // neither count changes.
    const uint32_t count = std::min(source.m_X.count, destination.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void SkeletonPoseCopyMapped(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                            const int32_t* index)
{
    // The index array must hold at least this many entries. When two of them name the same
    // destination node, the later source transform stays.
    const uint32_t n = std::min(count, source.m_X.count);
    for (uint32_t i = 0; i < n; ++i)
        if (index[i] >= 0 && uint32_t(index[i]) < destination.m_X.count)
            destination.m_X[uint32_t(index[i])] = source.m_X[i];
}

// Expands the quaternion into three axes, which are of unit length only if the quaternion is. For
// a 90 degree turn about y and a scale of (2, 1, 1), the first column is (0, 0, -2, 0): the x axis
// turned to -z and doubled.
AffineX XFormToAffine(const xform& x)
{
    const float4& q = x.q;
    AffineX m;
    m.m_Col[0] = float4{(1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * x.s.x, 2.0f * (q.x * q.y + q.w * q.z) * x.s.x,
                        2.0f * (q.x * q.z - q.w * q.y) * x.s.x, 0.0f};
    m.m_Col[1] = float4{2.0f * (q.x * q.y - q.w * q.z) * x.s.y, (1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * x.s.y,
                        2.0f * (q.y * q.z + q.w * q.x) * x.s.y, 0.0f};
    m.m_Col[2] = float4{2.0f * (q.x * q.z + q.w * q.y) * x.s.z, 2.0f * (q.y * q.z - q.w * q.x) * x.s.z,
                        (1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * x.s.z, 0.0f};
    // The translation's unused lane is carried along as the fourth component, so it need not be 0
    // or 1.
    m.m_Col[3] = float4{x.t.x, x.t.y, x.t.z, x.t.unused};
    return m;
}

void SkeletonPoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine)
{
    const uint32_t count = std::min(pose.m_X.count, affine.m_X.count);
    for (uint32_t i = 0; i < count; ++i)
        affine.m_X[i] = XFormToAffine(pose.m_X[i]);
}

AffineX AffineMul(const AffineX& a, const AffineX& b)
{
    // Applies only the 3x3 part of a and ignores the fourth component of its input. The
    // translation of a is therefore added separately, and only to the last column.
    auto rotate = [&](const float4& c) {
        return float4{a.m_Col[0].x * c.x + a.m_Col[1].x * c.y + a.m_Col[2].x * c.z,
                      a.m_Col[0].y * c.x + a.m_Col[1].y * c.y + a.m_Col[2].y * c.z,
                      a.m_Col[0].z * c.x + a.m_Col[1].z * c.y + a.m_Col[2].z * c.z, 0.0f};
    };
    AffineX m;
    for (int k = 0; k < 3; ++k)
        m.m_Col[k] = rotate(b.m_Col[k]);
    const float4 moved = rotate(b.m_Col[3]);
    // The fourth lane comes from a, so the parent's value is passed down and that of b is dropped.
    m.m_Col[3] = float4{a.m_Col[3].x + moved.x, a.m_Col[3].y + moved.y, a.m_Col[3].z + moved.z, a.m_Col[3].w};
    return m;
}

// Matrix products keep the shear that arises when a turned child sits under an unevenly scaled
// parent. The xform product multiplies scales lane by lane and cannot hold it, so the two kinds of
// global pose may differ for such skeletons.
void SkeletonAffineLocalToGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local,
                                 SkeletonAffinePose& global)
{
    if (skeleton.m_NodeCount == 0 || skeleton.m_Node.IsNull() || local.m_X.count < skeleton.m_NodeCount ||
        global.m_X.count < skeleton.m_NodeCount)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
    {
        const int32_t parent = SkeletonParent(skeleton, int32_t(i));
        // Relies on the forward order: the parent's matrix was finished in an earlier pass of this
        // loop.
        global.m_X[i] = parent >= 0 && uint32_t(parent) < i ? AffineMul(global.m_X[uint32_t(parent)], local.m_X[i])
                                                           : local.m_X[i];
    }
}

void SkeletonPoseLocalToGlobalRotationPartial(const Skeleton& skeleton, const SkeletonPose& local,
                                              SkeletonPose& global, int32_t index, int32_t stopIndex)
{
    if (!SkeletonChainHolds(skeleton, local, global, index))
        return;
    SkeletonEachChainNodeDown(skeleton, index, stopIndex, [&](int32_t node) {
        int32_t parent;
        // Only the rotation is assigned. As in the full chain conversion, the topmost node visited
        // uses its parent's rotation as already stored in the global pose.
        global.m_X[uint32_t(node)].q =
            SkeletonChainStep(skeleton, node, parent)
                ? QuatNormalize(QuatMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q))
                : local.m_X[uint32_t(node)].q;
    });
}

void SkeletonPoseGlobalToLocalRotationPartial(const Skeleton& skeleton, const SkeletonPose& global,
                                              SkeletonPose& local, int32_t index, int32_t stopIndex)
{
    if (!SkeletonChainHolds(skeleton, local, global, index))
        return;
    int32_t n = index;
    while (true)
    {
        int32_t parent;
        if (!SkeletonChainStep(skeleton, n, parent))
        {
            local.m_X[uint32_t(n)].q = global.m_X[uint32_t(n)].q;
            return;
        }
        // The conjugate stands in for the inverse, which holds for unit quaternions, so the global
        // rotations are expected to be normalized.
        local.m_X[uint32_t(n)].q =
            QuatNormalize(QuatMul(QuatConjugate(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(n)].q));
        if (n == stopIndex)
            return;
        n = parent;
    }
}

float4 SkeletonNodeGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index)
{
    // A bad index or a pose that is too small yields the identity rotation, which a caller cannot
    // tell from a real result.
    if (index < 0 || uint32_t(index) >= skeleton.m_NodeCount || !SkeletonPoseHolds(skeleton, local))
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    float4 r = local.m_X[uint32_t(index)].q;
    int32_t n = index;
    int32_t a;
    while (SkeletonChainStep(skeleton, n, a))
    {
        // The scale read is the ancestor's, applied to the rotation gathered below it. The scale
        // of the starting node itself is never used.
        const float3& s = local.m_X[uint32_t(a)].s;
        // Only the sign counts, not the size, and a scale of -0.0 is treated as negative.
        const float sx = std::signbit(s.x) ? -1.0f : 1.0f;
        const float sy = std::signbit(s.y) ? -1.0f : 1.0f;
        const float sz = std::signbit(s.z) ? -1.0f : 1.0f;
        // A component flips when the signs of the other two axes differ. A scale of (-1, 1, 1)
        // negates y and z, (-1, -1, 1) negates x and y, and three negative lanes change nothing.
        if (sy * sz < 0.0f)
            r.x = -r.x;
        if (sx * sz < 0.0f)
            r.y = -r.y;
        if (sx * sy < 0.0f)
            r.z = -r.z;
        // Has to follow the sign flips, because the ancestor's own rotation is not affected by its
        // own scale, only by those further up.
        r = QuatMul(local.m_X[uint32_t(a)].q, r);
        n = a;
    }
    return r;
}

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    void* header = allocator.Allocate(sizeof(SkeletonMask), alignof(SkeletonMask));
    if (header == nullptr)
        return nullptr;
    SkeletonMask* mask = new (header) SkeletonMask();
    if (count == 0)
        return mask;
    void* memory = allocator.Allocate(sizeof(SkeletonMaskElement) * size_t(count), 4);
    if (memory == nullptr)
    {
        allocator.Deallocate(header);
        return nullptr;
    }
    // Cleared first so that a null elements pointer gives a mask of count zeroed elements instead
    // of unset memory.
    std::memset(memory, 0, sizeof(SkeletonMaskElement) * size_t(count));
    SkeletonMaskElement* copy = static_cast<SkeletonMaskElement*>(memory);
    for (uint32_t i = 0; elements != nullptr && i < count; ++i)
        copy[i] = elements[i];
    mask->m_Data.count = count;
    mask->m_Data.data = copy;
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    // The mask owns its copy of the elements, so the array passed at creation is not touched here.
    if (SkeletonMaskElement* elements = mask->m_Data.begin())
        allocator.Deallocate(elements);
    allocator.Deallocate(mask);
}
} // namespace animus
