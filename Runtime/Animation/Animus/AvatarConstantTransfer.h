// The stored form of the avatar constant and its records, for every
// transfer kind. A pointer field stores its target ("OffsetPtr" { "data" }),
// made when null (in tolerant reading only when the stored data has the
// field); arrays ("vector") store their elements inline; fixed arrays
// ("staticvector") a count and the elements, of which reading keeps those
// that fit. Records and arrays read are made in the transfer's allocator
// (the owning avatar's); type trees come from temporary records.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/ControllerConstantTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace animus::detail
{
// A new record with its defaults, aligned as its type asks, or null.
template <class T>
T* CreateRecord(memory::Allocator* allocator)
{
    // No allocator is treated like failed memory: the caller gets null and the pointer field stays
    // null.
    if (allocator == nullptr)
        return nullptr;
    // The alignment asked for is never below 4: a type with alignment 1 or 2 gets 4, one with 16
    // keeps 16.
    void* memory = allocator->Allocate(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
    if (memory == nullptr)
        return nullptr;
    // Clears the whole block before the constructor runs, so bytes that no member covers do not
    // carry over what the memory held before.
    std::memset(memory, 0, sizeof(T));
    return new (memory) T();
}

// Gives a bare pointer the shape of a stored record with one child named "data". It holds a
// reference, so a target made during the transfer is written straight into the owner's field.
template <class T>
struct AvatarPointerField
{
    OffsetPtr<T>& pointer;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Decided at compile time: a type tree describes only the layout, so that branch needs
        // neither an allocator nor an existing target and leaves the real pointer alone.
        if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            // Nested pointers work the same way: the temporary Human of an AvatarConstant in turn
            // describes its skeleton through a temporary Skeleton.
            T temporary;
            transfer.Transfer(temporary, "data");
        }
        else
        {
            // This runs for writing as well as reading: a null pointer first gets a default
            // record, which is then written. A target that already exists is kept and transferred
            // in place.
            if (pointer.IsNull())
                pointer = CreateRecord<T>(transfer.GetAllocator());
            // The pointer is tested again because CreateRecord returns null without an allocator
            // or memory.
            if (T* target = pointer.Get())
                transfer.Transfer(*target, "data");
        }
    }
};

// The wrapper lives only for this call. The name is that of the owner's member, and the target
// sits one level below it, as in "m_Human" and then "data".
template <class T, class TransferFunction>
void TransferAvatarPointer(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer)
{
    AvatarPointerField<T> field{pointer};
    transfer.Transfer(field, name);
}
} // namespace animus::detail

// Declares the traits of one record, with the body of Transfer following further down. A
// specialization has to be declared before anything uses it, and the records nest: AvatarConstant
// reaches Human, which reaches Skeleton and Hand. Declaring them all first leaves the order of the
// bodies free. It is expanded outside namespace animus, hence the qualified type.
#define DOROD_AVATAR_RECORD(Type, Name)                                                                   \
    template <>                                                                                           \
    struct SerializeTraits<animus::Type>                                                                  \
    {                                                                                                     \
        static const char* GetTypeString() { return Name; }                                               \
        template <class TransferFunction>                                                                 \
        static void Transfer(animus::Type& data, TransferFunction& transfer);                             \
    };

DOROD_AVATAR_RECORD(Node, "Node")
DOROD_AVATAR_RECORD(Limit, "Limit")
DOROD_AVATAR_RECORD(Axes, "Axes")
DOROD_AVATAR_RECORD(Skeleton, "Skeleton")
DOROD_AVATAR_RECORD(SkeletonPose, "SkeletonPose")
DOROD_AVATAR_RECORD(Hand, "Hand")
DOROD_AVATAR_RECORD(Handle, "Handle")
DOROD_AVATAR_RECORD(Collider, "Collider")
DOROD_AVATAR_RECORD(Human, "Human")
DOROD_AVATAR_RECORD(AvatarConstant, "AvatarConstant")
#undef DOROD_AVATAR_RECORD

template <class TransferFunction>
void SerializeTraits<animus::Node>::Transfer(animus::Node& data, TransferFunction& transfer)
{
    // Here and in the records below, the order of the calls is the order of the stored fields, so
    // moving, adding or dropping a line changes the format. The range of both ids is not checked
    // here but in ValidateAvatarConstant.
    transfer.Transfer(data.m_ParentId, "m_ParentId");
    transfer.Transfer(data.m_AxesId, "m_AxesId");
}

template <class TransferFunction>
void SerializeTraits<animus::Limit>::Transfer(animus::Limit& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_Min, "m_Min", animus::detail::kVectorFlags);
    transfer.Transfer(data.m_Max, "m_Max", animus::detail::kVectorFlags);
}

template <class TransferFunction>
void SerializeTraits<animus::Axes>::Transfer(animus::Axes& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_PreQ, "m_PreQ", animus::detail::kVectorFlags);
    transfer.Transfer(data.m_PostQ, "m_PostQ", animus::detail::kVectorFlags);
    transfer.Transfer(data.m_Sgn, "m_Sgn", animus::detail::kVectorFlags);
    // The limit is a nested record with its own traits, stored between m_Sgn and m_Length.
    transfer.Transfer(data.m_Limit, "m_Limit");
    transfer.Transfer(data.m_Length, "m_Length");
    transfer.Transfer(data.m_Type, "m_Type");
}

// The node and ID arrays share one count. Read with two different counts,
// the ID array's count stays and exactly one of the two arrays is kept, so
// that the check after reading finds the skeleton inconsistent.
template <class TransferFunction>
void SerializeTraits<animus::Skeleton>::Transfer(animus::Skeleton& data, TransferFunction& transfer)
{
    // The stored form has two arrays, each with its own count, while the skeleton has two pointers
    // and one count. These locals bridge the two.
    animus::BlobArray<animus::Node> nodes;
    animus::BlobArray<uint32_t> ids;
    if constexpr (!TransferFunction::IsReading())
    {
        // When not reading, the locals only point at the skeleton's own memory, so nothing is
        // copied or allocated and both arrays carry the same count.
        nodes.count = ids.count = data.m_NodeCount;
        nodes.data = data.m_Node.Get();
        ids.data = data.m_ID.Get();
    }
    animus::detail::TransferPlainArray(nodes, "m_Node", transfer);
    animus::detail::TransferPlainArray(ids, "m_ID", transfer);
    animus::detail::TransferPlainArray(data.m_AxesArray, "m_AxesArray", transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // The ID count becomes the node count. With 3 nodes and 3 IDs both arrays are kept. With 3
        // nodes and 5 IDs the count is 5 and m_Node becomes null. With 3 nodes and no IDs the
        // count is 0 and m_Node stays while m_ID is null. In the last two cases exactly one
        // pointer is null, which is what AvatarChecker::Skeleton tests for.
        data.m_NodeCount = ids.count;
        data.m_ID = ids.data.Get();
        if (nodes.count == ids.count)
            data.m_Node = nodes.data.Get();
        else
            data.m_Node = ids.count == 0 ? nodes.data.Get() : nullptr;
    }
}

template <class TransferFunction>
void SerializeTraits<animus::SkeletonPose>::Transfer(animus::SkeletonPose& data, TransferFunction& transfer)
{
    // The number of transforms is taken as stored; whether it fits the skeleton is only known once
    // the whole constant is read, so ValidateAvatarConstant compares them.
    animus::detail::TransferPlainArray(data.m_X, "m_X", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::Hand>::Transfer(animus::Hand& data, TransferFunction& transfer)
{
    animus::detail::TransferStaticArray(data.m_HandBoneIndex, "m_HandBoneIndex", transfer);
}

template <class TransferFunction>
void SerializeTraits<animus::Handle>::Transfer(animus::Handle& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_X, "m_X");
    transfer.Transfer(data.m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(data.m_ID, "m_ID");
}

template <class TransferFunction>
void SerializeTraits<animus::Collider>::Transfer(animus::Collider& data, TransferFunction& transfer)
{
    // Only the X axis has a stored minimum; Y and Z have just a maximum.
    transfer.Transfer(data.m_X, "m_X");
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_XMotionType, "m_XMotionType");
    transfer.Transfer(data.m_YMotionType, "m_YMotionType");
    transfer.Transfer(data.m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(data.m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(data.m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(data.m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(data.m_MaxLimitZ, "m_MaxLimitZ");
}

template <class TransferFunction>
void SerializeTraits<animus::Human>::Transfer(animus::Human& data, TransferFunction& transfer)
{
    // Version 2 is the current layout. A raise here needs a matching upgrade step for the records
    // stored before it.
    transfer.SetVersion(2);
    // Stays false except in tolerant reading, the only kind in which this code looks at an older
    // version.
    bool addUpperChest = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        addUpperChest = transfer.IsVersionAtMost(1);
    transfer.Transfer(data.m_RootX, "m_RootX");
    animus::detail::TransferAvatarPointer(data.m_Skeleton, "m_Skeleton", transfer);
    animus::detail::TransferAvatarPointer(data.m_SkeletonPose, "m_SkeletonPose", transfer);
    animus::detail::TransferAvatarPointer(data.m_LeftHand, "m_LeftHand", transfer);
    animus::detail::TransferAvatarPointer(data.m_RightHand, "m_RightHand", transfer);
    animus::detail::TransferPlainArray(data.m_Handles, "m_Handles", transfer);
    animus::detail::TransferPlainArray(data.m_ColliderArray, "m_ColliderArray", transfer);
    // The count is kept because the version alone does not decide the upgrade: a version 1 record
    // with 24 stored bones is upgraded, one with 25 is not.
    const size_t storedBones = animus::detail::TransferStaticArray(data.m_HumanBoneIndex, "m_HumanBoneIndex", transfer);
    animus::detail::TransferStaticArray(data.m_HumanBoneMass, "m_HumanBoneMass", transfer);
    animus::detail::TransferStaticArray(data.m_ColliderIndex, "m_ColliderIndex", transfer);
    transfer.Transfer(data.m_Scale, "m_Scale");
    transfer.Transfer(data.m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(data.m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(data.m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(data.m_LegTwist, "m_LegTwist");
    transfer.Transfer(data.m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(data.m_LegStretch, "m_LegStretch");
    transfer.Transfer(data.m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(data.m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(data.m_HasRightHand, "m_HasRightHand");
    // The three flags are stored one after another, so the alignment flag belongs on the last one.
    // A flag added after it would have to take the alignment over. The upgrade comes after this
    // line, when all members have been read.
    transfer.Transfer(data.m_HasTDoF, "m_HasTDoF", kAlignBytesFlag);
    // An absent member keeps the capacity's worth of defaults: nothing to move.
    if (addUpperChest && storedBones <= 24)
        animus::UpgradeHumanUpperChest(data);
}

template <class TransferFunction>
void SerializeTraits<animus::AvatarConstant>::Transfer(animus::AvatarConstant& data, TransferFunction& transfer)
{
    // Version 1 records need both upgrades below, version 2 only the reverse index, and version 3
    // neither.
    transfer.SetVersion(3);
    bool addRootMotion = false;
    bool addReverseIndex = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        addRootMotion = transfer.IsVersionAtMost(1);
        addReverseIndex = transfer.IsVersionAtMost(2);
    }
    animus::detail::TransferAvatarPointer(data.m_AvatarSkeleton, "m_AvatarSkeleton", transfer);
    animus::detail::TransferAvatarPointer(data.m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer);
    animus::detail::TransferAvatarPointer(data.m_DefaultPose, "m_DefaultPose", transfer);
    animus::detail::TransferPlainArray(data.m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
    // The human brings its own version and its own upgrade, both handled inside its Transfer, so
    // it is already current when the upgrades of the constant run.
    animus::detail::TransferAvatarPointer(data.m_Human, "m_Human", transfer);
    animus::detail::TransferPlainArray(data.m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", transfer);
    animus::detail::TransferPlainArray(data.m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray",
                                       transfer);
    transfer.Transfer(data.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(data.m_RootMotionBoneX, "m_RootMotionBoneX");
    animus::detail::TransferAvatarPointer(data.m_RootMotionSkeleton, "m_RootMotionSkeleton", transfer);
    animus::detail::TransferAvatarPointer(data.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", transfer);
    // As the last field, this array carries the alignment for whatever is stored after the
    // constant.
    animus::detail::TransferPlainArray(data.m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray", transfer,
                                       kAlignBytesFlag);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Without the memory for them the older records stay as read; the
        // check after reading decides whether they hold.
        if (animus::memory::Allocator* allocator = transfer.GetAllocator())
        {
            // Both upgrades take the whole record, so they wait until every field has been read. A
            // version 1 record passes through both, root motion first.
            if (addRootMotion)
                animus::UpgradeAvatarRootMotion(data, *allocator);
            if (addReverseIndex)
                animus::UpgradeAvatarReverseIndex(data, *allocator);
        }
    }
}
