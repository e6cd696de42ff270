// An avatar constant with every record and array (a human with hands,
// handles and colliders, the index maps, a root-motion skeleton) made
// through the create functions, copied into one block with the blob copy
// and then moved elsewhere as raw bytes: every link holds and every value
// equals the original's, every record and vector array sits on its
// alignment and an empty array is offset 0. Also the create and destroy
// pairs.
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/BlobCopy.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace animus;

// Counts what an allocator hands out and takes back.
class CountingAllocator : public memory::Allocator
{
public:
    // Only a non-null result raises the count, so a refused request leaves m_Live unchanged and
    // the count stays equal to the blocks really held.
    void* Allocate(size_t size, size_t align) override
    {
        void* p = m_Inner.Allocate(size, align);
        if (p != nullptr)
            ++m_Live;
        return p;
    }
    // Mirrors Allocate: null is passed on but not counted, so destroying something that was never
    // made cannot push m_Live below the true number.
    void Deallocate(void* p) override
    {
        if (p != nullptr)
            --m_Live;
        m_Inner.Deallocate(p);
    }
    int m_Live = 0;

private:
    memory::AnimusAllocator m_Inner{kMemAnimation};
};

// Makes a single chain with distinct IDs, so that a misplaced node or axes entry shows up in a
// comparison. With 5 nodes, 2 axes and seed 100 the parents are -1, 0, 1, 2, 3, the axes ids 0, 1,
// -1, -1, -1, the node IDs 100 to 104 and the axes lengths 100 and 101. Two skeletons whose seeds
// overlap share IDs, which is what the index maps are built from.
void Fill(Skeleton& skeleton, uint32_t seed)
{
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
    {
        skeleton.m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        skeleton.m_Node.Get()[i].m_AxesId = i < skeleton.m_AxesArray.count ? int32_t(i) : -1;
        skeleton.m_ID.Get()[i] = seed + i;
    }
    for (uint32_t i = 0; i < skeleton.m_AxesArray.count; ++i)
    {
        skeleton.m_AxesArray[i].m_Length = float(seed + i);
        skeleton.m_AxesArray[i].m_PreQ.x = 0.5f;
    }
}

// The seed goes into the x of each translation, so poses of equal size still differ: with seed 7
// the transforms start at x = 7, 8, 9. A copy that linked the wrong pose would fail the
// comparison.
void Fill(SkeletonPose& pose, float seed)
{
    for (uint32_t i = 0; i < pose.m_X.count; ++i)
        pose.m_X[i].t = float3{seed + float(i), 1.0f, 2.0f, 0.0f};
}

// Compares bits and not numbers: 0.0 and -0.0 count as different, and the fourth lane of each
// vector takes part too. That suits a blob copy, which has to keep the bytes as they are.
bool SameX(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}

// A failed ASSERT leaves only this helper, not the test that called it. The checks on null and on
// the counts therefore come first, so that the loops never index past the shorter side.
void ExpectSame(const Skeleton* a, const Skeleton* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr)
        return;
    ASSERT_EQ(a->m_NodeCount, b->m_NodeCount);
    ASSERT_EQ(a->m_AxesArray.count, b->m_AxesArray.count);
    // The copy must have nodes of its own, not a link back to the original's. Two null node arrays
    // would fail here as well, so the skeletons compared need at least one node.
    EXPECT_NE(a->m_Node.Get(), b->m_Node.Get());
    for (uint32_t i = 0; i < a->m_NodeCount; ++i)
    {
        EXPECT_EQ(a->m_Node.Get()[i].m_ParentId, b->m_Node.Get()[i].m_ParentId);
        EXPECT_EQ(a->m_Node.Get()[i].m_AxesId, b->m_Node.Get()[i].m_AxesId);
        EXPECT_EQ(a->m_ID.Get()[i], b->m_ID.Get()[i]);
    }
    // The compared range ends with the four bytes of m_Type, so bytes behind that member cannot
    // make equal axes look different.
    for (uint32_t i = 0; i < a->m_AxesArray.count; ++i)
        EXPECT_EQ(std::memcmp(&a->m_AxesArray[i], &b->m_AxesArray[i], offsetof(Axes, m_Type) + 4), 0);
}

// Two null poses count as equal; a null on one side only fails and returns before either is read.
void ExpectSame(const SkeletonPose* a, const SkeletonPose* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr)
        return;
    ASSERT_EQ(a->m_X.count, b->m_X.count);
    for (uint32_t i = 0; i < a->m_X.count; ++i)
        EXPECT_TRUE(SameX(a->m_X[i], b->m_X[i]));
}

template <class T>
void ExpectSameInts(const BlobArray<T>& a, const BlobArray<T>& b)
{
    // The counts are compared first; the contents then go into vectors, so that a failure prints
    // both sequences in full.
    ASSERT_EQ(a.count, b.count);
    EXPECT_EQ(std::vector<T>(a.begin(), a.end()), std::vector<T>(b.begin(), b.end()));
}

// Follows each link of the two constants in parallel and compares what it leads to, never the
// stored offsets, which may differ between two blocks laid out differently. Both constants need a
// human with both hands, since those are asserted to be non-null.
void ExpectSame(const AvatarConstant& a, const AvatarConstant& b)
{
    ExpectSame(a.m_AvatarSkeleton.Get(), b.m_AvatarSkeleton.Get());
    ExpectSame(a.m_AvatarSkeletonPose.Get(), b.m_AvatarSkeletonPose.Get());
    ExpectSame(a.m_DefaultPose.Get(), b.m_DefaultPose.Get());
    ExpectSameInts(a.m_SkeletonNameIDArray, b.m_SkeletonNameIDArray);
    ExpectSameInts(a.m_HumanSkeletonIndexArray, b.m_HumanSkeletonIndexArray);
    ExpectSameInts(a.m_HumanSkeletonReverseIndexArray, b.m_HumanSkeletonReverseIndexArray);
    ExpectSameInts(a.m_RootMotionSkeletonIndexArray, b.m_RootMotionSkeletonIndexArray);
    EXPECT_EQ(a.m_RootMotionBoneIndex, b.m_RootMotionBoneIndex);
    EXPECT_TRUE(SameX(a.m_RootMotionBoneX, b.m_RootMotionBoneX));
    ExpectSame(a.m_RootMotionSkeleton.Get(), b.m_RootMotionSkeleton.Get());
    ExpectSame(a.m_RootMotionSkeletonPose.Get(), b.m_RootMotionSkeletonPose.Get());
    const Human* ha = a.m_Human.Get();
    const Human* hb = b.m_Human.Get();
    ASSERT_NE(ha, nullptr);
    ASSERT_NE(hb, nullptr);
    EXPECT_TRUE(SameX(ha->m_RootX, hb->m_RootX));
    ExpectSame(ha->m_Skeleton.Get(), hb->m_Skeleton.Get());
    ExpectSame(ha->m_SkeletonPose.Get(), hb->m_SkeletonPose.Get());
    // The left and right hands are paired across the two constants, so a copy that exchanged them
    // fails.
    for (const auto& hands : {std::make_pair(ha->m_LeftHand.Get(), hb->m_LeftHand.Get()),
                              std::make_pair(ha->m_RightHand.Get(), hb->m_RightHand.Get())})
    {
        ASSERT_NE(hands.first, nullptr);
        ASSERT_NE(hands.second, nullptr);
        EXPECT_EQ(std::memcmp(hands.first, hands.second, sizeof(Hand)), 0);
    }
    ASSERT_EQ(ha->m_Handles.count, hb->m_Handles.count);
    for (uint32_t i = 0; i < ha->m_Handles.count; ++i)
    {
        EXPECT_TRUE(SameX(ha->m_Handles[i].m_X, hb->m_Handles[i].m_X));
        EXPECT_EQ(ha->m_Handles[i].m_ID, hb->m_Handles[i].m_ID);
        EXPECT_EQ(ha->m_Handles[i].m_ParentHumanIndex, hb->m_Handles[i].m_ParentHumanIndex);
    }
    ASSERT_EQ(ha->m_ColliderArray.count, hb->m_ColliderArray.count);
    for (uint32_t i = 0; i < ha->m_ColliderArray.count; ++i)
        EXPECT_EQ(std::memcmp(&ha->m_ColliderArray[i], &hb->m_ColliderArray[i], sizeof(Collider)), 0);
    // One memcmp covers the run of plain members from m_HumanBoneIndex through m_HasTDoF, the + 1
    // taking in that last one-byte flag. A member added between the two is compared without a
    // change here; one placed outside the range needs its own check.
    const size_t fixed = offsetof(Human, m_HasTDoF) + 1 - offsetof(Human, m_HumanBoneIndex);
    EXPECT_EQ(std::memcmp(ha->m_HumanBoneIndex, hb->m_HumanBoneIndex, fixed), 0);
}

// A null pointer has address 0 and so passes for any alignment. This lets arrays without elements,
// such as the axes of a skeleton made with none, go through the same check.
template <class T>
void ExpectAligned(const T* p, size_t alignment)
{
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << "a " << typeid(T).name();
}

// Checks the record and the arrays it links to; the skeleton is dereferenced without a test, so it
// must not be null.
void ExpectAligned(const Skeleton* s)
{
    ExpectAligned(s, 8);
    ExpectAligned(s->m_Node.Get(), 4);
    ExpectAligned(s->m_AxesArray.begin(), 16);
}

// The record needs only 8 bytes of alignment but its transforms need 16, so both are checked
// separately.
void ExpectAligned(const SkeletonPose* p)
{
    ExpectAligned(p, 8);
    ExpectAligned(p->m_X.begin(), 16);
}

// Builds the source from many separate allocations, copies it into one block, moves that block and
// checks it again at its new address. The original stays alive and untouched throughout, because
// it is the reference for both comparisons.
TEST(AvatarConstantBlob, ACopyMovedAsRawBytesKeepsEveryLinkAndValue)
{
    // The records and the copy live in one chained allocator, as an asset's
    // constant does, and go with it.
    memory::ChainedAllocator allocator(4096, kMemAnimation);
    // Five nodes with IDs 100 to 104, of which the first two have axes.
    Skeleton* avatarSkeleton = CreateSkeleton(5, 2, allocator);
    Fill(*avatarSkeleton, 100);
    SkeletonPose* pose = CreateSkeletonPose(*avatarSkeleton, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*avatarSkeleton, allocator);
    Fill(*pose, 1.0f);
    Fill(*defaultPose, 7.0f);
    // IDs 102 to 104 overlap the last three avatar nodes, which gives index maps with both matches
    // and misses.
    Skeleton* humanSkeleton = CreateSkeleton(3, 1, allocator);
    Fill(*humanSkeleton, 102);
    // Raw memory from the allocator is not constructed, so placement new runs the constructor and
    // sets the defaults before any member is assigned.
    void* humanMemory = allocator.Allocate(sizeof(Human), 16);
    Human* human = new (humanMemory) Human();
    human->m_Skeleton = humanSkeleton;
    human->m_SkeletonPose = CreateSkeletonPose(*humanSkeleton, allocator);
    Fill(*human->m_SkeletonPose.Get(), 3.0f);
    Hand* left = new (allocator.Allocate(sizeof(Hand), 4)) Hand();
    Hand* right = new (allocator.Allocate(sizeof(Hand), 4)) Hand();
    // The hands get different values in different slots, so that one hand copied twice would be
    // noticed.
    left->m_HandBoneIndex[4] = 2;
    right->m_HandBoneIndex[14] = 1;
    human->m_LeftHand = left;
    human->m_RightHand = right;
    // Only the second handle is changed, so a copy that took just the first element or used a
    // wrong stride would fail.
    Handle* handles = new (allocator.Allocate(2 * sizeof(Handle), 16)) Handle[2];
    handles[1].m_ID = 9;
    handles[1].m_X.t.y = 4.0f;
    human->m_Handles.count = 2;
    human->m_Handles.data = handles;
    Collider* colliders = new (allocator.Allocate(3 * sizeof(Collider), 16)) Collider[3];
    // The changed collider is the last of three, again to reach the end of the array.
    colliders[2].m_MaxLimitZ = 0.25f;
    human->m_ColliderArray.count = 3;
    human->m_ColliderArray.data = colliders;
    human->m_HumanBoneIndex[0] = 0;
    human->m_ColliderIndex[0] = 2;
    human->m_HasLeftHand = human->m_HasRightHand = human->m_HasTDoF = true;
    // A root-motion skeleton without axes brings an empty array inside a linked record into the
    // copy.
    Skeleton* rootMotion = CreateSkeleton(2, 0, allocator);
    Fill(*rootMotion, 100);

    xform boneX = XFormIdentity();
    boneX.t.z = 5.0f;
    AvatarConstant* constant =
        CreateAvatarConstant(avatarSkeleton, pose, defaultPose, human, rootMotion, 1, boneX, allocator);
    ASSERT_NE(constant, nullptr);
    // Human nodes 102..104 are avatar nodes 2..4 and back.
    EXPECT_EQ(std::vector<int32_t>(constant->m_HumanSkeletonIndexArray.begin(), constant->m_HumanSkeletonIndexArray.end()),
              (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(std::vector<int32_t>(constant->m_HumanSkeletonReverseIndexArray.begin(),
                                   constant->m_HumanSkeletonReverseIndexArray.end()),
              (std::vector<int32_t>{-1, -1, 0, 1, 2}));
    // With a human the root-motion map is not made: an empty array.
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray.count, 0u);
    // CreateAvatarConstant takes no root-motion pose and no name IDs, so both are attached by hand
    // before the copy is made.
    constant->m_RootMotionSkeletonPose = CreateSkeletonPose(*rootMotion, allocator);
    uint32_t* names = static_cast<uint32_t*>(allocator.Allocate(5 * sizeof(uint32_t), 4));
    for (uint32_t i = 0; i < 5; ++i)
        names[i] = 1000 + i;
    constant->m_SkeletonNameIDArray.count = 5;
    constant->m_SkeletonNameIDArray.data = names;

    // CopyBlob reports the block's size through this variable; the raw move below depends on it
    // covering every linked record, not just the constant itself.
    size_t size = 0;
    AvatarConstant* copy = CopyBlob(*constant, allocator, size);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(size, sizeof(AvatarConstant));
    ExpectSame(*constant, *copy);

    // Moved as raw bytes to another place, the old block gone.
    void* moved = std::aligned_alloc(16, (size + 15) / 16 * 16);
    // The target was allocated with the size rounded up to a multiple of 16, as aligned_alloc
    // asks: 100 bytes would become 112. Only the real size is copied.
    std::memcpy(moved, copy, size);
    // Overwriting the old block makes a link that still led into it read 0xCD bytes, so the next
    // comparison would fail instead of passing by luck.
    std::memset(static_cast<void*>(copy), 0xCD, size);
    allocator.Deallocate(copy);
    // The bytes are used at the new address with no fix-up step, which works only if the links do
    // not depend on where the block lies.
    const AvatarConstant& relocated = *static_cast<AvatarConstant*>(moved);
    ExpectSame(*constant, relocated);
    // Every link lies inside the block.
    const char* begin = static_cast<const char*>(moved);
    const Human* h = relocated.m_Human.Get();
    for (const void* p : {static_cast<const void*>(relocated.m_AvatarSkeleton.Get()),
                          static_cast<const void*>(h), static_cast<const void*>(h->m_Handles.begin()),
                          static_cast<const void*>(h->m_ColliderArray.begin()),
                          static_cast<const void*>(relocated.m_RootMotionSkeletonPose.Get()->m_X.begin())})
        EXPECT_TRUE(p >= begin && p < begin + size);
    ExpectAligned(&relocated, 16);
    ExpectAligned(relocated.m_AvatarSkeleton.Get());
    ExpectAligned(relocated.m_RootMotionSkeleton.Get());
    ExpectAligned(h->m_Skeleton.Get());
    ExpectAligned(relocated.m_AvatarSkeletonPose.Get());
    ExpectAligned(relocated.m_DefaultPose.Get());
    ExpectAligned(relocated.m_RootMotionSkeletonPose.Get());
    ExpectAligned(h->m_SkeletonPose.Get());
    ExpectAligned(h, 16);
    ExpectAligned(h->m_Handles.begin(), 16);
    ExpectAligned(h->m_ColliderArray.begin(), 16);
    ExpectAligned(relocated.m_SkeletonNameIDArray.begin(), 4);
    // An empty array: count 0 and offset 0.
    EXPECT_EQ(relocated.m_RootMotionSkeletonIndexArray.data.GetOffset(), 0);
    // The block came from aligned_alloc, so it goes back through free and not through the chained
    // allocator.
    std::free(moved);

    // An allocator that refuses: null, the size still told.
    class Refusing : public memory::Allocator
    {
    public:
        void* Allocate(size_t, size_t) override { return nullptr; }
        void Deallocate(void*) override {}
    } refusing;
    // Starting from 0 shows that CopyBlob itself wrote the size, even though it got no memory and
    // returned null.
    size_t refusedSize = 0;
    EXPECT_EQ(CopyBlob(*constant, refusing, refusedSize), nullptr);
    EXPECT_EQ(refusedSize, size);

    DestroyAvatarConstant(constant, allocator);
}

// Compares live allocation counts around each create and destroy pair, so both a leak and the
// release of something the constant does not own would show.
TEST(AvatarConstantBlob, CreateAndDestroyGiveBackWhatTheyMade)
{
    CountingAllocator counting;
    // The empty constant of an animator without an avatar: only the record.
    AvatarConstant* empty =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, XFormIdentity(), counting);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(counting.m_Live, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(empty) % 16, 0u);
    EXPECT_EQ(empty->m_RootMotionBoneIndex, -1);
    DestroyAvatarConstant(empty, counting);
    // Destroying null is accepted and changes no count.
    DestroyAvatarConstant(nullptr, counting);
    EXPECT_EQ(counting.m_Live, 0);

    // A generic rig with a root-motion bone owns its root-motion map.
    Skeleton* skeleton = CreateSkeleton(3, 0, counting);
    Skeleton* rootMotion = CreateSkeleton(2, 0, counting);
    // The IDs are 10, 11, 12 for the rig and 11, 12 for root motion, so root-motion nodes 0 and 1
    // are found at rig nodes 1 and 2, the expected map {1, 2}.
    Fill(*skeleton, 10);
    Fill(*rootMotion, 11);
    // Taken after both skeletons exist, so the differences below count only what belongs to the
    // constant: its record and the map, two blocks.
    const int before = counting.m_Live;
    AvatarConstant* generic = CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, rootMotion, 1, XFormIdentity(), counting);
    EXPECT_EQ(counting.m_Live, before + 2);
    EXPECT_EQ(std::vector<int32_t>(generic->m_RootMotionSkeletonIndexArray.begin(),
                                   generic->m_RootMotionSkeletonIndexArray.end()),
              (std::vector<int32_t>{1, 2}));
    DestroyAvatarConstant(generic, counting);
    // Destroying the constant gives back just those two blocks. The skeletons passed in remain the
    // caller's and are destroyed separately afterwards.
    EXPECT_EQ(counting.m_Live, before);
    DestroySkeleton(rootMotion, counting);
    DestroySkeleton(skeleton, counting);
    EXPECT_EQ(counting.m_Live, 0);
}
} // namespace
