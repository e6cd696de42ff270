// The animator's and the playables' run-time records: what each creation
// makes for avatars with and without skeletons and humans, everything given
// back (a counting allocator over memory filled with garbage), the avatar
// memory's blob copy, the motion copy by its flags and mask, and the compact
// controller memory's layout.
#include "Runtime/Animation/Animus/RuntimeMemories.h"

#include "Runtime/Animation/Animus/BlobCopy.h"
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
using namespace animus;

// Hands out blocks filled with 0xA5 and counts what is still out.
class RuntimeCountingAllocator : public memory::Allocator
{
public:
    // It runs when a test's allocator goes out of scope, so each test that declares one also
    // checks for blocks left behind, even without an explicit count.
    ~RuntimeCountingAllocator() { EXPECT_TRUE(m_Live.empty()) << m_Live.size() << " blocks left"; }
    void* Allocate(size_t size, size_t align) override
    {
        // The size is rounded up to 64 and 64 more are added: a request of 166 bytes takes 192 +
        // 64 = 256. That keeps the total a multiple of alignments up to 64, as aligned_alloc
        // expects, and gives a request of 0 a real block too.
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 63) / 64 * 64 + 64);
        // A field that a creation forgets to set reads as garbage instead of a lucky zero, so the
        // checks for null, zero and identity below mean something.
        std::memset(block, 0xA5, size);
        m_Live.insert(block);
        ++m_Made;
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // The erase answers 0 for a pointer that is not out: one given back twice, one from
        // elsewhere, or null. A destroy that handed a null member on to the allocator would fail
        // here.
        EXPECT_EQ(m_Live.erase(pointer), 1u);
        std::free(pointer);
    }
    size_t Live() const { return m_Live.size(); }
    // Unlike the live count this one does not fall when blocks come back, so a test can still ask
    // how many blocks a creation took after they are gone.
    size_t Made() const { return m_Made; }

private:
    std::set<void*> m_Live;
    size_t m_Made = 0;
};

// An avatar whose skeleton has avatarNodes nodes and, when asked, a human
// whose skeleton has humanNodes.
struct RuntimeTestAvatar
{
    // Both skeletons point at this one array, so neither node count may exceed 3.
    Node nodes[3];
    Skeleton avatarSkeleton;
    Skeleton humanSkeleton;
    Human human;
    AvatarConstant avatar;
    RuntimeTestAvatar(uint32_t avatarNodes, bool withHuman, uint32_t humanNodes)
    {
        avatarSkeleton.m_NodeCount = avatarNodes;
        avatarSkeleton.m_Node = nodes;
        humanSkeleton.m_NodeCount = humanNodes;
        humanSkeleton.m_Node = nodes;
        human.m_Skeleton = &humanSkeleton;
        // The avatar reaches its skeletons and human through pointers to sibling members, so the
        // whole struct has to live for as long as the avatar is read.
        avatar.m_AvatarSkeleton = &avatarSkeleton;
        // Without a human nothing leads to the human skeleton, and humanNodes has no effect.
        if (withHuman)
            avatar.m_Human = &human;
    }
};
} // namespace

TEST(RuntimeMemories, AvatarRecordsHoldWhatTheAvatarHas)
{
    struct Case
    {
        const char* what;
        uint32_t avatarNodes;
        bool human;
        uint32_t humanNodes;
        bool reduced;
        // What is expected. humanPoses stands for the output's poses and needs human skeleton
        // nodes; humanRecords stands for the workspace's two human poses and needs just the human.
        // The row of a human without nodes tells them apart: no output poses, yet both workspace
        // poses.
        bool humanPoses, skeletonPose, affinePose, humanRecords;
    } const cases[] = {
        {"generic", 3, false, 0, false, false, true, true, false},
        {"generic, reduced", 3, false, 0, true, false, false, false, false},
        {"human without nodes", 3, true, 0, false, false, true, true, true},
        {"human", 3, true, 2, false, true, true, true, true},
        {"human, reduced", 3, true, 2, true, true, true, false, true},
        {"no nodes at all", 0, true, 0, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RuntimeTestAvatar a(c.avatarNodes, c.human, c.humanNodes);
        // A new allocator for each case, so that the live count at the end of the pass belongs to
        // this avatar alone.
        RuntimeCountingAllocator allocator;
        AvatarEvaluationOutput* output = CreateAvatarEvaluationOutput(a.avatar, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->m_HumanLocalPose != nullptr, c.humanPoses);
        EXPECT_EQ(output->m_HumanScratchPose != nullptr, c.humanPoses);
        if (c.humanPoses)
        {
            // The count has to come from the human skeleton, 2 in these rows, and not from the
            // avatar skeleton's 3.
            EXPECT_EQ(output->m_HumanGlobalPose->m_X.count, c.humanNodes);
        }
        // The memory was filled with garbage, so a w of 1 shows that the transform was really set
        // to identity.
        EXPECT_EQ(output->m_NextRootX.q.w, 1.0f);
        EXPECT_FALSE(output->m_TransformWritePending);
        AvatarEvaluationWorkspace* workspace = CreateAvatarEvaluationWorkspace(a.avatar, c.reduced, allocator);
        ASSERT_NE(workspace, nullptr);
        EXPECT_EQ(workspace->m_SkeletonPose != nullptr, c.skeletonPose);
        EXPECT_EQ(workspace->m_SkeletonAffinePose != nullptr, c.affinePose);
        EXPECT_EQ(workspace->m_HumanPose != nullptr, c.humanRecords);
        EXPECT_EQ(workspace->m_BaseHumanPose != nullptr, c.humanRecords);
        EXPECT_EQ(workspace->m_Values, nullptr);
        EXPECT_EQ(workspace->m_Reserved, 0u);
        // With a null constant the call still succeeds and makes a value array; whether a motion
        // output comes with it follows the flag alone.
        ASSERT_TRUE(AllocateAvatarEvaluationValues(*workspace, c.human, nullptr, allocator));
        EXPECT_NE(workspace->m_Values, nullptr);
        EXPECT_EQ(workspace->m_MotionOutput != nullptr, c.human);
        if (c.human)
        {
            EXPECT_EQ(workspace->m_MotionOutput->m_MotionX.q.w, 1.0f);
        }
        // The release gives back the values and leaves the workspace with its poses, so the live
        // count has to drop but need not reach zero.
        const size_t beforeRelease = allocator.Live();
        ReleaseAvatarEvaluationValues(*workspace, allocator);
        EXPECT_LT(allocator.Live(), beforeRelease);
        // The release also clears the pointers, which lets the same workspace be filled again just
        // below.
        EXPECT_EQ(workspace->m_ValueMask, nullptr);
        // Filled a second time and not released: the destroy has to give back the values as well,
        // or the live count below would not be 0.
        ASSERT_TRUE(AllocateAvatarEvaluationValues(*workspace, true, nullptr, allocator));
        DestroyAvatarEvaluationWorkspace(workspace, allocator);
        DestroyAvatarEvaluationOutput(output, allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }
    // An output without human poses is one block.
    RuntimeTestAvatar generic(3, true, 0);
    RuntimeCountingAllocator allocator;
    DestroyAvatarEvaluationOutput(CreateAvatarEvaluationOutput(generic.avatar, allocator), allocator);
    // The human here has a skeleton of 0 nodes, so no pose is made and the record itself is the
    // one block. The block is already returned, hence the count of blocks made.
    EXPECT_EQ(allocator.Made(), 1u);
    DestroyAvatarEvaluationOutput(nullptr, allocator);
    DestroyAvatarEvaluationWorkspace(nullptr, allocator);
    DestroyAvatarMemory(nullptr, allocator);
}

// The input's flags start cleared whatever the memory held (the feet-step
// flag too, which the retargeting reads before any evaluation writes it);
// the avatar memory starts at identity with pivot weight 0.5 and copies as
// one 16-byte aligned blob that moves as raw bytes.
TEST(RuntimeMemories, TheInputStartsClearedAndTheAvatarMemoryCopiesAsABlob)
{
    RuntimeTestAvatar a(3, false, 0);
    RuntimeCountingAllocator allocator;
    AvatarEvaluationInput* input = CreateAvatarEvaluationInput(a.avatar, allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_Factor, 1.0f);
    EXPECT_EQ(input->m_PivotFactor, 1.0f);
    EXPECT_EQ(input->m_FootPinning, 0);
    EXPECT_EQ(input->m_FeetStep, 0);
    DestroyAvatarEvaluationInput(input, allocator);

    AvatarMemory* memory = CreateAvatarMemory(a.avatar, allocator);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_AvatarX.q.w, 1.0f);
    EXPECT_EQ(memory->m_RightFootX.s.y, 1.0f);
    EXPECT_EQ(memory->m_Pivot.x, 0.0f);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    // Two values are moved off their defaults, so a copy that merely built a new record would be
    // found out.
    memory->m_LeftFootX.t.y = 3.0f;
    memory->m_SkeletonPoseOutputReady = true;
    size_t size = 0;
    // The size comes back through the last argument, and the copy is a single block that the
    // caller gives back with one Deallocate.
    AvatarMemory* copy = CopyBlob(*memory, allocator, size);
    ASSERT_NE(copy, nullptr);
    // Three transforms of 48 bytes, the pivot's 16, the weight's 4 and two
    // flags: 166, rounded up to 16.
    EXPECT_EQ(size, 176u);
    EXPECT_EQ(size, sizeof(AvatarMemory));
    // The bytes are read back as an AvatarMemory, which is declared with 16-byte alignment, so the
    // buffer needs the same.
    alignas(16) unsigned char moved[sizeof(AvatarMemory)];
    std::memcpy(moved, copy, size);
    const AvatarMemory& back = *reinterpret_cast<const AvatarMemory*>(moved);
    EXPECT_EQ(back.m_LeftFootX.t.y, 3.0f);
    EXPECT_EQ(back.m_PivotWeight, 0.5f);
    EXPECT_TRUE(back.m_FirstEval);
    EXPECT_TRUE(back.m_SkeletonPoseOutputReady);
    allocator.Deallocate(copy);
    DestroyAvatarMemory(memory, allocator);
}

TEST(RuntimeMemories, NodeOutputsHoldTheirPartsAndCopyMotionByFlagsAndMask)
{
    struct Shape
    {
        bool rootMotion, human, single;
        // The motion output is expected with root motion or a human. The second human pose needs a
        // human and single unset, which the last two rows show.
        bool motion, first, second;
    } const shapes[] = {
        {false, false, false, false, false, false},
        {true, false, false, true, false, false},
        {false, true, false, true, true, true},
        {false, true, true, true, true, false},
    };
    RuntimeCountingAllocator allocator;
    for (const Shape& s : shapes)
    {
        AnimationNodeOutput* output = CreateAnimationNodeOutput(nullptr, s.rootMotion, s.human, s.single, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_NE(output->m_Values, nullptr);
        EXPECT_NE(output->m_ValueMask, nullptr);
        EXPECT_EQ(output->m_MotionOutput != nullptr, s.motion);
        EXPECT_EQ(output->m_HumanPose != nullptr, s.first);
        EXPECT_EQ(output->m_SecondHumanPose != nullptr, s.second);
        // Nonzero marks give the resets something to clear. The first shape has neither a motion
        // output nor human poses, so both resets also have to cope with null members.
        output->m_MotionFlags = 3;
        output->m_HumanFlags = 5;
        ResetAnimationNodeOutputMotion(*output);
        ResetAnimationNodeOutputHumanPoses(*output);
        EXPECT_EQ(output->m_MotionFlags, 0);
        EXPECT_EQ(output->m_HumanFlags, 0);
        DestroyAnimationNodeOutput(output, allocator);
    }
    EXPECT_EQ(allocator.Live(), 0u);

    // Which groups a copy takes: R the root group, L and Rt the feet, P the
    // pivot weight; the delta time never.
    MotionOutput source;
    // The source carries a nonzero mark in each group and the destination starts at zero, so a
    // value of 1 after the copy tells that its group was taken. The 9 must never arrive.
    source.m_DeltaTime = 9.0f;
    source.m_Velocity.x = 1.0f;
    source.m_TargetX.t.x = 1.0f;
    source.m_GravityWeight = 1.0f;
    source.m_LeftFootSpeedT = 1.0f;
    source.m_RightFootDeltaX.t.x = 1.0f;
    source.m_PivotWeight = 1.0f;
    HumanPoseMask leftOnly;
    // Flag 56 alone lets the left foot through, and neither the root nor the right foot. Flag 0,
    // set below, does the same for the root group.
    SetHumanPoseMaskFlag(leftOnly, 56, true);
    HumanPoseMask rootOnly;
    SetHumanPoseMaskFlag(rootOnly, 0, true);
    struct Case
    {
        bool rootMotion, human;
        const HumanPoseMask* mask;
        // The root group comes with root motion, or with a human whose mask has flag 0. The last
        // row takes it although leftOnly lacks that flag. The pivot follows the human whatever the
        // mask says.
        bool root, left, right, pivot;
    } const cases[] = {
        {false, false, &FullHumanPoseMask(), false, false, false, false},
        {true, false, &FullHumanPoseMask(), true, false, false, false},
        {false, true, &FullHumanPoseMask(), true, true, true, true},
        {false, true, &leftOnly, false, true, false, true},
        {false, true, &rootOnly, true, false, false, true},
        {true, true, &leftOnly, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        // These two records borrow motion outputs from the stack, so they must not be given to
        // DestroyAnimationNodeOutput. The destination is new in each pass and keeps nothing from
        // the case before.
        AnimationNodeOutput from, to;
        MotionOutput destination;
        from.m_MotionOutput = &source;
        to.m_MotionOutput = &destination;
        CopyAnimationNodeOutputMotion(from, to, c.rootMotion, c.human, *c.mask);
        EXPECT_EQ(destination.m_Velocity.x, c.root ? 1.0f : 0.0f) << c.rootMotion << c.human;
        EXPECT_EQ(destination.m_TargetX.t.x, c.root ? 1.0f : 0.0f);
        EXPECT_EQ(destination.m_GravityWeight, c.root ? 1.0f : 0.0f);
        EXPECT_EQ(destination.m_LeftFootSpeedT, c.left ? 1.0f : 0.0f);
        EXPECT_EQ(destination.m_RightFootDeltaX.t.x, c.right ? 1.0f : 0.0f);
        EXPECT_EQ(destination.m_PivotWeight, c.pivot ? 1.0f : 0.0f);
        EXPECT_EQ(destination.m_DeltaTime, 0.0f);
    }
}

// A compact copy of a controller memory of two state machines lays out, after
// the root, the pointer array, the first machine with its weights, the second
// with its weights, the layer weights, then the value array and its arrays.
TEST(RuntimeMemories, ACopiedControllerMemoryKeepsItsDepthFirstLayout)
{
    statemachine::StateMachineMemory machines[2];
    float weights0[2] = {0.25f, 0.75f};
    float weights1[3] = {1.0f, 2.0f, 3.0f};
    // The count tells the copy how many weights lie behind the pointer. The machines get 2 and 3,
    // so a mixed-up count would show.
    machines[0].m_MotionSetCount = 2;
    machines[0].m_MotionSetAutoWeightArray = weights0;
    machines[1].m_MotionSetCount = 3;
    machines[1].m_MotionSetAutoWeightArray = weights1;
    machines[1].m_CurrentStateIndex = 4;
    OffsetPtr<statemachine::StateMachineMemory> pointers[2];
    pointers[0] = &machines[0];
    pointers[1] = &machines[1];
    float layers[2] = {1.0f, 0.5f};
    float4 rotations[1] = {float4{0.0f, 0.0f, 0.0f, 1.0f}};
    float floats[2] = {7.0f, 8.0f};
    ValueArray values;
    values.m_QuaternionValues.count = 1;
    values.m_QuaternionValues.data = rotations;
    values.m_FloatValues.count = 2;
    values.m_FloatValues.data = floats;
    ControllerMemory memory;
    memory.m_StateMachineCount = 2;
    memory.m_StateMachineMemory = pointers;
    memory.m_LayerCount = 2;
    memory.m_LayerWeights = layers;
    memory.m_Values = &values;

    RuntimeCountingAllocator allocator;
    uint64_t size = 0;
    ControllerMemory* copy = CopyControllerMemory(memory, allocator, size);
    ASSERT_NE(copy, nullptr);
    // Turns an address inside the copy into its byte distance from the copy's start, so that
    // positions can be compared wherever the block landed.
    const auto at = [&](const void* p) { return static_cast<const char*>(p) - reinterpret_cast<const char*>(copy); };
    const OffsetPtr<statemachine::StateMachineMemory>* array = copy->m_StateMachineMemory.Get();
    const statemachine::StateMachineMemory* first = array[0].Get();
    const statemachine::StateMachineMemory* second = array[1].Get();
    const ValueArray* copied = copy->m_Values.Get();
    // Nine positions in the expected order. Each machine is followed by its own weights before the
    // next machine starts; a layout with both machines side by side would break the rising
    // sequence.
    const long order[] = {at(array), at(first), at(first->m_MotionSetAutoWeightArray.Get()), at(second),
                          at(second->m_MotionSetAutoWeightArray.Get()), at(copy->m_LayerWeights.Get()), at(copied),
                          at(copied->m_QuaternionValues.begin()), at(copied->m_FloatValues.begin())};
    EXPECT_GE(order[0], long(sizeof(ControllerMemory)));
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        EXPECT_GT(order[i], order[i - 1]) << i;
    // The float array comes last, and its two elements must still end within the reported size.
    EXPECT_LE(uint64_t(order[8]) + 2 * sizeof(float), size);
    EXPECT_EQ(second->m_CurrentStateIndex, 4u);
    // The last element of an array is read here and below, which shows that the copy took the
    // arrays to their ends.
    EXPECT_EQ(second->m_MotionSetAutoWeightArray.Get()[2], 3.0f);
    EXPECT_EQ(copy->m_LayerWeights.Get()[1], 0.5f);
    EXPECT_EQ(copied->m_FloatValues[1], 8.0f);
    // One call returns the whole copy. Had any part been a block of its own, the allocator's
    // destructor would report it.
    allocator.Deallocate(copy);
}
