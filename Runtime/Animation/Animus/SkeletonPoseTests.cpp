// The removal of a generic clip's root motion from the avatar's root-motion
// node, against transforms worked out by hand: a node under the root, a node
// under an unbound parent (the chain recomputed under the moved root), a
// turning motion, and an avatar without a root-motion node.
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Runtime/Animation/Animus/BlendTreeConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace animus;

constexpr float kHalfSqrt2 = 0.70710678f;

struct RootMotionCase
{
    const char* name;
    // Parent of node 1 and 2 (node 0 is the root).
    int32_t parents[3];
    int32_t boneIndex;
    float3 parentPose;
    float3 value;
    float4 valueRotation;
    xform motion;
    float3 expected;
    float4 expectedRotation;
};

TEST(GenericRootMotion, TheNodeIsExpressedUnderTheMotionAtTheRoot)
{
    const float4 yaw90{0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2};
    const float4 yawMinus90{0.0f, -kHalfSqrt2, 0.0f, kHalfSqrt2};
    const float4 identity{0.0f, 0.0f, 0.0f, 1.0f};
    const float3 one{1.0f, 1.0f, 1.0f, 0.0f};
    const RootMotionCase cases[] = {
        // Hips at (2, 1, 3) turned 90 degrees, the motion (2, 0, 3) turned the
        // same: one unit up, unturned.
        {"under the root", {-1, 0, 1}, 1, {}, {2.0f, 1.0f, 3.0f, 0.0f}, yaw90,
         {float3{2.0f, 0.0f, 3.0f, 0.0f}, yaw90, one}, {0.0f, 1.0f, 0.0f, 0.0f}, identity},
        // An unbound parent at (1, 0, 0) and the node one above it; the
        // root moves to (0, 0, 5): the parent at (1, 0, 5), the node at
        // (1, 1, 0) in the world is (0, 1, -5) under it.
        {"under a moved parent", {-1, 0, 1}, 2, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, identity,
         {float3{0.0f, 0.0f, 5.0f, 0.0f}, identity, one}, {0.0f, 1.0f, -5.0f, 0.0f}, identity},
        // The root turns 90 degrees: the parent at (0, 0, -1), turned; the
        // node's (1, 1, 1) from it, turned back, is (-1, 1, 1).
        {"turning", {-1, 0, 1}, 2, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, identity,
         {float3{}, yaw90, one}, {-1.0f, 1.0f, 1.0f, 0.0f}, yawMinus90},
    };
    for (const RootMotionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node nodes[3];
        uint32_t ids[3] = {0, 1, 2};
        for (int i = 0; i < 3; ++i)
            nodes[i].m_ParentId = c.parents[i];
        Skeleton skeleton;
        skeleton.m_NodeCount = 3;
        skeleton.m_Node = nodes;
        skeleton.m_ID = ids;
        xform pose[3];
        pose[1].t = c.parentPose;
        SkeletonPose avatarPose;
        avatarPose.m_X.count = 3;
        avatarPose.m_X.data = pose;
        int32_t indices[3] = {0, 1, 2};
        AvatarConstant avatar;
        avatar.m_AvatarSkeleton = &skeleton;
        avatar.m_AvatarSkeletonPose = &avatarPose;
        avatar.m_RootMotionSkeleton = &skeleton;
        avatar.m_RootMotionSkeletonIndexArray.count = 3;
        avatar.m_RootMotionSkeletonIndexArray.data = indices;
        avatar.m_RootMotionBoneIndex = c.boneIndex;
        // Only the root-motion node is bound: position and rotation slot 0.
        int32_t map[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        map[3 * c.boneIndex] = 0;
        map[3 * c.boneIndex + 1] = 0;

        memory::AnimusAllocator allocator{kMemAnimation};
        // One position and one rotation.
        ValueArrayConstant* both = CreateValueArrayConstant(kPositionType, 2, allocator);
        both->m_ValueArray[1].m_Type = kQuaternionType;
        both->m_ValueArray[1].m_Index = 0;
        ValueArray* values = CreateValueArray(both, allocator);
        ASSERT_EQ(values->m_PositionValues.count, 1u);
        ASSERT_EQ(values->m_QuaternionValues.count, 1u);
        values->m_PositionValues[0] = c.value;
        values->m_QuaternionValues[0] = c.valueRotation;

        RemoveGenericRootMotion(avatar, map, 3, c.motion, *values, allocator);
        const float3& t = values->m_PositionValues[0];
        const float4& q = values->m_QuaternionValues[0];
        EXPECT_NEAR(t.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(t.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(t.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(q.x, c.expectedRotation.x, 1e-5f);
        EXPECT_NEAR(q.y, c.expectedRotation.y, 1e-5f);
        EXPECT_NEAR(q.z, c.expectedRotation.z, 1e-5f);
        EXPECT_NEAR(q.w, c.expectedRotation.w, 1e-5f);

        // Without a root-motion node, or one past the skeleton, the values
        // stay.
        for (int32_t bone : {-1, 3})
        {
            avatar.m_RootMotionBoneIndex = bone;
            values->m_PositionValues[0] = c.value;
            RemoveGenericRootMotion(avatar, map, 3, c.motion, *values, allocator);
            EXPECT_EQ(values->m_PositionValues[0].z, c.value.z);
        }
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(both, allocator);
    }
}
} // namespace
