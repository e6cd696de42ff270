/*
 * Builds and frees avatar constants and brings constants and humans from older stored versions up
 * to date. Creation and the two upgrades that allocate share the same helpers, which make zeroed
 * index arrays from the caller's allocator; the skeleton functions then fill these by matching
 * nodes. The map from human to avatar nodes has to exist before its reverse, which is derived from
 * it. A failed allocation is passed up as false or null.
 */
#include "Runtime/Animation/Animus/AvatarConstant.h"

#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace animus
{
namespace
{
// Null means either no entries or no memory, so a caller that must tell them apart tests count
// first.
int32_t* AvatarIndexArray(memory::Allocator& allocator, uint32_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(int32_t) * size_t(count), 4);
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(int32_t) * size_t(count));
    return static_cast<int32_t*>(memory);
}

uint32_t AvatarNodeCount(const Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_NodeCount : 0;
}

// count zeroed entries into array; false when they could not be made.
bool AvatarMakeIndexArray(BlobArray<int32_t>& array, uint32_t count, memory::Allocator& allocator)
{
    array.count = 0;
    array.data = nullptr;
    if (count == 0)
        return true;
    int32_t* indices = AvatarIndexArray(allocator, count);
    if (indices == nullptr)
        return false;
    // Set only once the memory is there, so a failed array stays empty with null data and
    // DestroyAvatarConstant passes over it.
    array.count = count;
    array.data = indices;
    return true;
}

bool AvatarBuildReverse(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const Skeleton* human = constant.m_Human->m_Skeleton.Get();
    // The caller has ruled out a null human and a null avatar skeleton, both dereferenced here.
    // The forward map must already be filled, since the reverse is built from it.
    if (!AvatarMakeIndexArray(constant.m_HumanSkeletonReverseIndexArray, AvatarNodeCount(avatar), allocator))
        return false;
    if (constant.m_HumanSkeletonReverseIndexArray.count == 0)
        return true;
    // An index array shorter than the human skeleton maps only its own nodes.
    Skeleton from;
    from.m_NodeCount = std::min(AvatarNodeCount(human), constant.m_HumanSkeletonIndexArray.count);
    SkeletonBuildReverseIndexArray(constant.m_HumanSkeletonReverseIndexArray.begin(),
                                   constant.m_HumanSkeletonIndexArray.begin(), from, *avatar);
    return true;
}
} // namespace

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AvatarConstant), 16);
    if (memory == nullptr)
        return nullptr;
    // The defaults leave all index arrays empty, which the cleanup after a partial failure relies
    // on.
    AvatarConstant* constant = new (memory) AvatarConstant();
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = pose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // Stands in for a missing skeleton, so that null is handled as a skeleton of 0 nodes.
    const Skeleton empty;
    const Skeleton& avatar = skeleton != nullptr ? *skeleton : empty;
    bool made = true;
    if (human != nullptr)
    {
        const Skeleton& humanSkeleton = human->m_Skeleton.IsNull() ? empty : *human->m_Skeleton.Get();
        made = AvatarMakeIndexArray(constant->m_HumanSkeletonIndexArray, humanSkeleton.m_NodeCount, allocator) &&
               AvatarMakeIndexArray(constant->m_HumanSkeletonReverseIndexArray, avatar.m_NodeCount, allocator);
        if (made && constant->m_HumanSkeletonIndexArray.count != 0)
            SkeletonBuildIndexArray(constant->m_HumanSkeletonIndexArray.begin(), humanSkeleton, avatar);
        // Must follow the forward map: if human node 2 maps to avatar node 7, entry 7 here leads
        // back to 2. The array has one entry per avatar node, even when the human skeleton is
        // empty.
        if (made && constant->m_HumanSkeletonReverseIndexArray.count != 0)
            SkeletonBuildReverseIndexArray(constant->m_HumanSkeletonReverseIndexArray.begin(),
                                           constant->m_HumanSkeletonIndexArray.begin(), humanSkeleton, avatar);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        made = AvatarMakeIndexArray(constant->m_RootMotionSkeletonIndexArray, rootMotionSkeleton->m_NodeCount,
                                    allocator);
        if (made && constant->m_RootMotionSkeletonIndexArray.count != 0)
            SkeletonBuildIndexArray(constant->m_RootMotionSkeletonIndexArray.begin(), *rootMotionSkeleton, avatar);
    }
    // Either array may have been made before the other failed; destroying the constant returns
    // what exists along with the constant itself.
    if (!made)
    {
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (int32_t* indices = constant->m_HumanSkeletonIndexArray.begin())
        allocator.Deallocate(indices);
    if (int32_t* indices = constant->m_HumanSkeletonReverseIndexArray.begin())
        allocator.Deallocate(indices);
    if (int32_t* indices = constant->m_RootMotionSkeletonIndexArray.begin())
        allocator.Deallocate(indices);
    // Placement new needs an explicit destructor call, and the arrays must be read before it, as
    // they are reached through the constant.
    constant->~AvatarConstant();
    allocator.Deallocate(constant);
}

bool UpgradeAvatarRootMotion(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    // Nothing to upgrade counts as success; false is kept for missing memory.
    if (constant.m_RootMotionBoneIndex == -1 || avatar == nullptr)
        return true;
    Skeleton* copy = CreateSkeleton(avatar->m_NodeCount, avatar->m_AxesArray.count, allocator);
    SkeletonPose* pose = copy != nullptr ? CreateSkeletonPose(*copy, allocator) : nullptr;
    // All memory is obtained before anything is copied or linked, so on failure the constant's
    // root-motion skeleton and pose links are unchanged.
    if (pose == nullptr || !AvatarMakeIndexArray(constant.m_RootMotionSkeletonIndexArray, avatar->m_NodeCount, allocator))
        return false;
    CopySkeleton(*avatar, *copy);
    if (const SkeletonPose* avatarPose = constant.m_AvatarSkeletonPose.Get())
        SkeletonPoseCopy(*avatarPose, *pose);
    // The copy keeps the avatar's nodes in their order, so the map is the identity: 0, 1, 2 for
    // three nodes.
    for (uint32_t i = 0; i < constant.m_RootMotionSkeletonIndexArray.count; ++i)
        constant.m_RootMotionSkeletonIndexArray[i] = int32_t(i);
    constant.m_RootMotionSkeleton = copy;
    constant.m_RootMotionSkeletonPose = pose;
    return true;
}

bool UpgradeAvatarReverseIndex(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Human* human = constant.m_Human.Get();
    // These tests also guard AvatarBuildReverse, which dereferences the human and the avatar
    // skeleton unchecked.
    if (human == nullptr || AvatarNodeCount(human->m_Skeleton.Get()) == 0 || constant.m_AvatarSkeleton.IsNull())
        return true;
    return AvatarBuildReverse(constant, allocator);
}

// Entry 24 takes 23, and so on down to entry 10 taking 9; going upwards would spread entry 9 over
// all of them. Run it once per human: a second call would shift the bones again and lose the one
// in entry 24.
void UpgradeHumanUpperChest(Human& human)
{
    // From the top down, so that nothing is read after it was moved.
    for (uint32_t bone = 24; bone > 9; --bone)
        human.m_HumanBoneIndex[bone] = human.m_HumanBoneIndex[bone - 1];
    human.m_HumanBoneIndex[9] = -1;
}
} // namespace animus
