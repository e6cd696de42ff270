// The avatar constant: the rig an animator evaluates against. The avatar
// skeleton with its poses and node-name IDs; for humanoid rigs the human
// description (its skeleton, hands, handles, colliders, bone map and masses)
// with the index maps between the human and the avatar skeletons; and the
// root-motion skeleton of generic rigs.
//
// Like the controller constant it is one relocatable block of the owning
// asset's chained allocator: pointers are OffsetPtr, arrays blob arrays.
// The records' defaults are those of a new record.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

namespace animus
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct Limit
{
    float3 m_Min{1.0f, 1.0f, 1.0f, 1.0f};
    float3 m_Max{-1.0f, -1.0f, -1.0f, -1.0f};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

struct alignas(16) Axes
{
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    float3 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// m_Node and m_ID share m_NodeCount.
struct Skeleton
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    BlobArray<Axes> m_AxesArray;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NodeCount, "m_NodeCount");
        transfer.TransferOffsetPtrArray(m_Node, m_NodeCount, "m_Node");
        transfer.TransferOffsetPtrArray(m_ID, m_NodeCount, "m_ID");
        transfer.Transfer(m_AxesArray, "m_AxesArray");
    }
};

struct SkeletonPose
{
    BlobArray<xform> m_X;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
    }
};

struct Hand
{
    static constexpr uint32_t kBoneCount = 15;
    int32_t m_HandBoneIndex[kBoneCount];
    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferFixedArray(transfer, m_HandBoneIndex);
    }
};

struct alignas(16) Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct alignas(16) Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// The human bones, "Hips" (0) to "Jaw" (24); "UpperChest" is 9.
constexpr uint32_t kHumanBoneCount = 25;

struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    BlobArray<Handle> m_Handles;
    BlobArray<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneCount];
    float m_HumanBoneMass[kHumanBoneCount];
    int32_t m_ColliderIndex[kHumanBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    Human()
    {
        // Relative weights of the bones, in bone order, summing to 82.5.
        static constexpr float kWeights[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 12.0f,
                                                            12.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f, 1.5f,
                                                            0.5f,  0.5f,  0.2f,  0.2f, 0.0f, 0.0f, 0.0f};
        for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        {
            m_HumanBoneIndex[i] = -1;
            m_HumanBoneMass[i] = kWeights[i] / 82.5f;
            m_ColliderIndex[i] = -1;
        }
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        transfer.Transfer(m_Handles, "m_Handles");
        transfer.Transfer(m_ColliderArray, "m_ColliderArray");
        TransferFixedArray(transfer, m_HumanBoneIndex);
        TransferFixedArray(transfer, m_HumanBoneMass);
        TransferFixedArray(transfer, m_ColliderIndex);
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
    }
};

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    BlobArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    BlobArray<int32_t> m_HumanSkeletonIndexArray;
    BlobArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    BlobArray<int32_t> m_RootMotionSkeletonIndexArray;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        transfer.Transfer(m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        transfer.Transfer(m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        transfer.Transfer(m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        transfer.Transfer(m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
    }
};

// For each node of from, the index of the node of to with the same ID (-1
// when to has none); indices holds from's node count.
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton& from, const Skeleton& to);

// A constant (alignment 16) linking the given records, any of which may be
// null, with the index arrays it owns: with a human, the human skeleton's
// map onto the avatar skeleton and its reverse; without one but with a
// root-motion bone, the root-motion skeleton's map onto the avatar
// skeleton. The name-ID array is left for the caller. Null without memory.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
// Gives back the index arrays the constant owns, then the constant; the
// linked records belong to their creator. Nothing for null.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// The upgrades of a constant read from older stored versions (run by the
// tolerant reader after the members are read). A version-1 constant with a
// root-motion bone gets a root-motion skeleton and pose copied from the
// avatar's, each node mapped onto itself; a constant up to version 2 with
// a human of nodes gets the reverse index array. False when the memory for
// them is not there.
bool UpgradeAvatarRootMotion(AvatarConstant& constant, memory::Allocator& allocator);
bool UpgradeAvatarReverseIndex(AvatarConstant& constant, memory::Allocator& allocator);
// A human stored up to version 1 with 24 bone indices or fewer had no
// "UpperChest": bones 9 to 23 move up by one and bone 9 becomes -1.
void UpgradeHumanUpperChest(Human& human);

// Checks every index of a constant read from a file: each skeleton's node
// and ID arrays present together, parents below their own node (-1 for a
// root), axes indices below the axes count, poses as long as their
// skeletons, the reverse and root-motion maps empty or one entry a node of
// the skeleton they map, the index maps and the human's bone, hand and
// collider indices inside the arrays they index. On the first fault, field names it and rule
// says what failed; true when all hold.
bool ValidateAvatarConstant(const AvatarConstant& constant, core::string& field);
} // namespace animus
