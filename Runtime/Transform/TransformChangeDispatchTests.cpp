/*
 * These tests drive TransformChangeDispatch and TransformHierarchyChangeDispatch against hierarchy
 * blocks built by hand, so a failure points at a dispatch and not at the code that builds real
 * blocks. A typical test registers systems, gives them interest in nodes, marks nodes and queues
 * the block, then asks for the changes and checks the result and what is left in the masks and the
 * list. The tests that need worker threads share a fixture that starts the job system. The tests
 * of the second dispatch record its callbacks in a global list, which has to be cleared before
 * each new expectation.
 */
#include "Runtime/Transform/TransformChangeDispatch.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace
{
// A hierarchy block laid out by hand, independent of the code that builds
// real ones: nodes 0 .. n-1 in depth-first chain order from a parent list
// (each parent before its children), the rest of the capacity free.
class TestHierarchy
{
public:
    // The dispatch is kept by reference and used again in the destructor, so it must outlive the
    // block; the tests declare the dispatch first for that reason. The list must start with a root
    // at node 0, because Used() reads the size of that node's subtree.
    TestHierarchy(TransformChangeDispatch& dispatch, const std::vector<int32_t>& parents, uint32_t capacity = 0)
        : m_Dispatch(dispatch)
    {
        const uint32_t used = static_cast<uint32_t>(parents.size());
        // The default capacity of 0 becomes exactly the used count, which leaves no free nodes.
        // ChainParents(4) with a capacity of 8 leaves nodes 4 to 7 free.
        capacity = std::max(capacity, used);
        m_Poses.resize_initialized(capacity, LocalPose());
        m_Parents.resize_initialized(capacity, -1);
        m_Subtree.resize_initialized(capacity, 0);
        // One bit per node, rounded up to whole 32-bit words: a capacity of 40 gives (40 + 31) /
        // 32 = 2 words.
        m_Receivers.resize_initialized((capacity + 31) / 32, 0);
        m_Owners.resize_initialized(capacity, nullptr);
        m_Pending.resize_initialized(capacity, 0);
        m_Types.resize_initialized(capacity, 0);
        m_Changed.resize_initialized(capacity, 0);
        m_Watching.resize_initialized(capacity, 0);
        m_Structure.resize_initialized(capacity, 0);
        m_Next.resize_initialized(capacity, -1);
        m_Prev.resize_initialized(capacity, -1);

        for (uint32_t i = 0; i < used; ++i)
        {
            m_Parents[i] = parents[i];
            m_Next[i] = i + 1 < used ? static_cast<int32_t>(i + 1) : -1;
            m_Prev[i] = static_cast<int32_t>(i) - 1;
            // Each node adds one to itself and to every ancestor, so an entry ends as the size of
            // the subtree including its top. Parents {-1, 0, 0, 2} give the sizes {4, 1, 2, 1}.
            for (int32_t node = static_cast<int32_t>(i); node >= 0; node = parents[node])
                ++m_Subtree[node];
        }
        // The free nodes form a chain of their own, not joined to the used one: the last used node
        // links to -1, so a walk from the root ends before them. With 4 used of 8 the free chain
        // is 4, 5, 6, 7 and freeHead is 4.
        for (uint32_t i = used; i < capacity; ++i)
        {
            m_Next[i] = i + 1 < capacity ? static_cast<int32_t>(i + 1) : -1;
            m_Prev[i] = i > used ? static_cast<int32_t>(i - 1) : -1;
        }

        // The block starts value-initialised, so fields not assigned below, such as changedAny, do
        // not hold garbage. The pointers lead into this object's own arrays, which must not be
        // resized from here on.
        m_Block = TransformHierarchy{};
        m_Block.capacity = capacity;
        m_Block.freeHead = used < capacity ? static_cast<int32_t>(used) : -1;
        m_Block.localPoses = m_Poses.data();
        m_Block.parentIndex = m_Parents.data();
        m_Block.subtreeSize = m_Subtree.data();
        m_Block.changeReceivers = m_Receivers.data();
        m_Block.owners = m_Owners.data();
        m_Block.pendingFlags = m_Pending.data();
        // -1 stands for "not listed". A plain 0 would read as slot 0 of the list, and the block
        // would be taken for one that is already queued.
        m_Block.queueSlot = -1;
        m_Block.changedSystems = m_Changed.data();
        m_Block.watchingSystems = m_Watching.data();
        m_Block.structureWatchers = m_Structure.data();
        m_Block.typeFlags = m_Types.data();
        m_Block.nextNode = m_Next.data();
        m_Block.prevNode = m_Prev.data();
        m_Block.label = kMemTransform;
        // Registration comes last because it writes the cached kind masks into the block;
        // resetting the block afterwards would wipe them.
        m_Dispatch.RegisterHierarchy(m_Block);
    }
    // The destructor body runs before the member arrays are freed, so the dispatch drops the block
    // from its list and live set while the block's pointers are still valid.
    ~TestHierarchy() { m_Dispatch.UnregisterHierarchy(m_Block); }
    // A copy would point into the arrays of the first object, and the dispatch knows the block by
    // its address.
    TestHierarchy(const TestHierarchy&) = delete;
    TestHierarchy& operator=(const TestHierarchy&) = delete;

    TransformHierarchy& Get() { return m_Block; }
    uint32_t Used() const { return m_Subtree.empty() ? 0 : m_Subtree[0]; }

    // What a setter does: marks the node for the systems that watch it.
    void Mark(uint32_t node, uint64_t systems)
    {
        // Bits of systems that do not watch the node are dropped, so tests can pass all ones. The
        // same bits go into changedAny, which keeps it the union of the node masks. The block is
        // not queued here: the caller has to call QueueHierarchy before the dispatch can see the
        // marks.
        const uint64_t bits = systems & m_Watching[node];
        m_Changed[node] |= bits;
        m_Block.changedAny |= bits;
    }

private:
    TransformChangeDispatch& m_Dispatch;
    TransformHierarchy m_Block;
    dynamic_array<LocalPose, 16> m_Poses;
    dynamic_array<int32_t> m_Parents;
    dynamic_array<uint32_t> m_Subtree;
    dynamic_array<uint32_t> m_Receivers;
    dynamic_array<Transform*> m_Owners;
    dynamic_array<uint8_t> m_Pending;
    dynamic_array<uint32_t> m_Types;
    dynamic_array<uint64_t> m_Changed;
    dynamic_array<uint64_t> m_Watching;
    dynamic_array<uint32_t> m_Structure;
    dynamic_array<int32_t> m_Next;
    dynamic_array<int32_t> m_Prev;
};

// The root gets -1 and each later node hangs under the one before it: a count of 4 gives {-1, 0,
// 1, 2}.
std::vector<int32_t> ChainParents(uint32_t count)
{
    std::vector<int32_t> parents(count);
    for (uint32_t i = 0; i < count; ++i)
        parents[i] = static_cast<int32_t>(i) - 1;
    return parents;
}

// A random tree in pre-order: every node's parent is on the path from the
// root to the node before it.
std::vector<int32_t> RandomParents(std::mt19937& random, uint32_t count)
{
    std::vector<int32_t> parents(count, -1);
    std::vector<int32_t> path;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i != 0)
        {
            // At least one entry is kept, so the root stays on the path and no second root can
            // appear. With the path {0, 1, 2} and keep 2, node 3 gets parent 1 and the path
            // becomes {0, 1, 3}; keeping all three would make it a child of node 2.
            const size_t keep = 1 + random() % path.size();
            path.resize(keep);
            parents[i] = path.back();
        }
        path.push_back(static_cast<int32_t>(i));
    }
    return parents;
}

// Block, node and changed bits of one reported entry. The tuple's ordering lets entries go into a
// multiset, which compares results without regard to order, since the order between jobs is
// undefined.
typedef std::tuple<const TransformHierarchy*, uint32_t, uint64_t> ChangeEntry;

// Every listed hierarchy sits at its queueSlot, each once; every hierarchy
// with pending changes is listed and every other one is not.
void ExpectListConsistent(const TransformChangeDispatch& dispatch, std::vector<std::unique_ptr<TestHierarchy>>& all)
{
    const dynamic_array<TransformHierarchy*>& list = dispatch.GetChangedHierarchies();
    // This also proves that no block is listed twice, since one queueSlot cannot equal two
    // indices. A failing ASSERT leaves only this helper; the calling test goes on.
    for (size_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(list[i]->queueSlot, static_cast<int32_t>(i));
    for (std::unique_ptr<TestHierarchy>& hierarchy : all)
    {
        if (hierarchy->Get().changedAny != 0)
            EXPECT_GE(hierarchy->Get().queueSlot, 0) << "a hierarchy with pending changes left the list";
        else
            EXPECT_EQ(hierarchy->Get().queueSlot, -1);
    }
}

// The main scheduler with real workers for the dispatch's jobs.
class TransformChangeDispatchJobsTest : public testing::Test
{
protected:
    // The suite-level hooks run once for all tests of the fixture, so these share one set of
    // workers.
    static void SetUpTestSuite() { InitializeJobSystem(3); }
    static void TearDownTestSuite()
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
};

TEST(TransformChangeDispatch, SixtyFourSystemsRegisterTheNextIsRefusedAndFreedBitsAreReused)
{
    TransformChangeDispatch dispatch;
    // The lowest free bit is handed out, so handles count up from 0. System i takes kind i % 7,
    // which puts system 5 on kind 5; the checks further down rely on that.
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(dispatch.RegisterSystem(uint64_t(1) << (i % 7)), i);
    EXPECT_EQ(dispatch.GetRegisteredSystems(), ~uint64_t(0));
    {
        LogCapture log;
        EXPECT_EQ(dispatch.RegisterSystem(1), -1);
        EXPECT_EQ(log.Count(LogType_Error, "Only up to 64 systems are supported in TransformChangeDispatch"), 1u);
    }

    TransformChangeSystemHandle five = 5;
    dispatch.UnregisterSystem(five);
    EXPECT_EQ(five, -1);
    // Freeing the bit must also take it out of the kind masks, or the next owner would inherit
    // kind 5 without asking for it.
    EXPECT_EQ(dispatch.GetKindSystems(5) & (uint64_t(1) << 5), 0u);
    // The handle is -1 by now, so this second call must do nothing. Bit 5 is then the one free
    // bit, and the next system, registered for kind 2, receives it.
    dispatch.UnregisterSystem(five);
    EXPECT_EQ(dispatch.RegisterSystem(uint64_t(1) << 2), 5);
    EXPECT_NE(dispatch.GetKindSystems(2) & (uint64_t(1) << 5), 0u);
}

TEST(TransformChangeDispatch, KindMasksCombineAndReachNewAndInterestedHierarchies)
{
    TransformChangeDispatch dispatch;
    // 0xF covers kinds 0 to 3 and 0x13 covers kinds 0, 1 and 4. Kind 0 is thus shared, kinds 3 and
    // 4 have one system each, and kinds 5 and 6 (0x60) have none.
    const TransformChangeSystemHandle renderer = dispatch.RegisterSystem(0xF);
    const TransformChangeSystemHandle physics = dispatch.RegisterSystem(0x13);
    EXPECT_EQ(dispatch.GetCombinedMask(0x8), uint64_t(1) << renderer);
    EXPECT_EQ(dispatch.GetCombinedMask(0x10), uint64_t(1) << physics);
    EXPECT_EQ(dispatch.GetCombinedMask(0x1), (uint64_t(1) << renderer) | (uint64_t(1) << physics));
    EXPECT_EQ(dispatch.GetCombinedMask(0x60), 0u);

    TestHierarchy early(dispatch, ChainParents(2));
    // The second system's 0x13 lacks bit 2, the scale kind, so the first system stands alone in
    // this mask.
    EXPECT_EQ(early.Get().scaleSystems, uint64_t(1) << renderer);
    const TransformChangeSystemHandle late = dispatch.RegisterSystem(0x4);
    EXPECT_EQ(early.Get().scaleSystems, uint64_t(1) << renderer) << "existing blocks refresh on interest only";
    // Interest in a single node refreshes the cached kind masks of the whole block, while the
    // watching bit is set on that node alone, as the check on node 0 shows.
    dispatch.SetSystemInterested(early.Get(), 1, late, true);
    EXPECT_EQ(early.Get().scaleSystems, (uint64_t(1) << renderer) | (uint64_t(1) << late));
    // The late system asked for scale only (0x4), so the refresh must not add it to the position
    // mask.
    EXPECT_EQ(early.Get().positionSystems, (uint64_t(1) << renderer) | (uint64_t(1) << physics));
    EXPECT_TRUE(dispatch.IsSystemInterested(early.Get(), 1, late));
    EXPECT_FALSE(dispatch.IsSystemInterested(early.Get(), 0, late));
}

TEST(TransformChangeDispatch, ClearingInterestDropsThePendingChange)
{
    TransformChangeDispatch dispatch;
    const TransformChangeSystemHandle system = dispatch.RegisterSystem(1);
    TestHierarchy hierarchy(dispatch, ChainParents(3));
    dispatch.SetSystemInterested(hierarchy.Get(), 1, system, true);
    dispatch.SetSystemInterested(hierarchy.Get(), 2, system, true);
    hierarchy.Mark(1, ~uint64_t(0));
    hierarchy.Mark(2, ~uint64_t(0));
    dispatch.QueueHierarchy(hierarchy.Get());
    // The interest goes after the block was queued, and node 2 keeps the block listed. The pass
    // therefore still walks node 1, and leaves it out only if its pending bit was cleared along
    // with the interest.
    dispatch.SetSystemInterested(hierarchy.Get(), 1, system, false);

    dynamic_array<TransformNodeRef> changed;
    ASSERT_EQ(dispatch.GetChangedTransforms(system, changed), 1u);
    EXPECT_EQ(changed[0].hierarchy, &hierarchy.Get());
    EXPECT_EQ(changed[0].nodeIndex, 2u);
}

// Changes are reported in the order of the node chain, whether the chain runs
// in storage order or not, and never for free nodes past the used ones (here
// with a stale mark). Each case: the links of the used nodes, then the order
// expected.
TEST(TransformChangeDispatch, ChangesFollowTheNodeChainAndSkipFreeNodes)
{
    struct Case
    {
        std::vector<int32_t> parents;
        std::vector<int32_t> links;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{-1, 0, 1, 2}, {1, 2, 3, -1}, {0, 1, 2, 3}},
        // Root 0 with children 1 and 2; 3 under 2: the chain 0, 2, 3, 1.
        {{-1, 0, 0, 2}, {2, -1, 3, 1}, {0, 2, 3, 1}},
        // Storage order but for the last link.
        {{-1, 0, 1, 2}, {1, 3, -1, 2}, {0, 1, 3, 2}},
    };
    for (const Case& test : cases)
    {
        TransformChangeDispatch dispatch;
        const TransformChangeSystemHandle system = dispatch.RegisterSystem(1);
        // A capacity of 6 for four used nodes leaves nodes 4 and 5 free.
        TestHierarchy hierarchy(dispatch, test.parents, 6);
        for (uint32_t node = 0; node < 4; ++node)
        {
            // Only the forward links are replaced; prevNode keeps storage order. In the last case
            // the links lead 0, 1, 3, 2 and end there, although the parents form a plain chain.
            hierarchy.Get().nextNode[node] = test.links[node];
            dispatch.SetSystemInterested(hierarchy.Get(), node, system, true);
            hierarchy.Mark(node, ~uint64_t(0));
        }
        // A free node with a mark left behind: not a used node, not reported.
        hierarchy.Get().changedSystems[4] = ~uint64_t(0);
        dispatch.QueueHierarchy(hierarchy.Get());

        dynamic_array<TransformNodeRef> changed;
        ASSERT_EQ(dispatch.GetChangedTransforms(system, changed), 4u);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(changed[i].nodeIndex, test.expected[i]) << "entry " << i;
        // The pass must not write to free nodes either, so the stale mark is still there.
        EXPECT_EQ(hierarchy.Get().changedSystems[4], ~uint64_t(0));
    }
}

// A system that takes over a freed bit must start clean: no interest and no
// pending change of the system that had the bit before.
TEST(TransformChangeDispatch, AFreedBitCarriesNothingToTheNextSystem)
{
    TransformChangeDispatch dispatch;
    // The old system has kinds 0 to 2, scale included, while the other two register for position
    // alone. A scale bit found later under the reused number can then only be a leftover.
    TransformChangeSystemHandle old = dispatch.RegisterSystem(0x7);
    const TransformChangeSystemHandle other = dispatch.RegisterSystem(0x1);
    TestHierarchy hierarchy(dispatch, ChainParents(4), 8);
    for (uint32_t node = 0; node < 4; ++node)
    {
        dispatch.SetSystemInterested(hierarchy.Get(), node, old, true);
        dispatch.SetSystemInterested(hierarchy.Get(), node, other, true);
        hierarchy.Mark(node, ~uint64_t(0));
    }
    dispatch.QueueHierarchy(hierarchy.Get());
    // UnregisterSystem sets its argument to -1, so the number is saved for the comparison below.
    const TransformChangeSystemHandle freed = old;
    dispatch.UnregisterSystem(old);

    const TransformChangeSystemHandle newcomer = dispatch.RegisterSystem(0x1);
    ASSERT_EQ(newcomer, freed);
    EXPECT_FALSE(dispatch.HasChanges(uint64_t(1) << newcomer));
    for (uint32_t node = 0; node < 4; ++node)
        EXPECT_FALSE(dispatch.IsSystemInterested(hierarchy.Get(), node, newcomer));
    EXPECT_EQ(hierarchy.Get().scaleSystems & (uint64_t(1) << newcomer), 0u);
    // The other system's changes are untouched.
    dynamic_array<TransformNodeRef> changed;
    EXPECT_EQ(dispatch.GetChangedTransforms(other, changed), 4u);
}

TEST(TransformChangeDispatch, HasChangesConsumesAndCompletionRunsEvenWithNothingToDo)
{
    TransformChangeDispatch dispatch;
    const TransformChangeSystemHandle a = dispatch.RegisterSystem(1);
    const TransformChangeSystemHandle b = dispatch.RegisterSystem(1);
    int completions = 0;
    // Lambdas without captures convert to the plain function pointers the dispatch takes, so the
    // counter has to travel through userData.
    auto complete = [](void* userData) { ++*static_cast<int*>(userData); };
    // Any batch is a failure here: both passes that use this callback have nothing to report.
    auto noBatch = [](void*, uint32_t, const TransformNodeRef*, const uint64_t*, uint32_t) { FAIL(); };
    dispatch.ProcessChanges(~uint64_t(0), noBatch, &completions, complete);
    EXPECT_EQ(completions, 1);

    // 40 nodes are more than the 32 a batch may hold, so a pass that stopped after one full batch
    // would leave marks behind.
    TestHierarchy hierarchy(dispatch, ChainParents(40));
    for (uint32_t node = 0; node < 40; ++node)
    {
        dispatch.SetSystemInterested(hierarchy.Get(), node, a, true);
        dispatch.SetSystemInterested(hierarchy.Get(), node, b, true);
    }
    // Watching a node is not a change; without marks there is nothing to report.
    EXPECT_FALSE(dispatch.HasChanges(uint64_t(1) << a));
    for (uint32_t node = 0; node < 40; ++node)
        hierarchy.Mark(node, ~uint64_t(0));
    dispatch.QueueHierarchy(hierarchy.Get());

    EXPECT_TRUE(dispatch.HasChanges(uint64_t(1) << a));
    // The first call consumed the marks on all 40 nodes, not just the first one it met, so the
    // same question now gives false.
    EXPECT_FALSE(dispatch.HasChanges(uint64_t(1) << a));
    // b's changes keep the hierarchy listed; then they go too.
    EXPECT_EQ(hierarchy.Get().queueSlot, 0);
    EXPECT_EQ(hierarchy.Get().changedAny, uint64_t(1) << b);
    EXPECT_TRUE(dispatch.HasChanges(uint64_t(1) << b));
    EXPECT_EQ(hierarchy.Get().queueSlot, -1);
    EXPECT_TRUE(dispatch.GetChangedHierarchies().empty());
    // Processing the one system that had no changes left calls back at once.
    dispatch.ProcessChanges(uint64_t(1) << a, noBatch, &completions, complete);
    // The completion ran once for each ProcessChanges call. The HasChanges calls in between take
    // no completion and leave the counter alone.
    EXPECT_EQ(completions, 2);
}

TEST(TransformChangeDispatch, DestroyingAListedHierarchyMovesTheLastIntoItsSlot)
{
    TransformChangeDispatch dispatch;
    const TransformChangeSystemHandle system = dispatch.RegisterSystem(1);
    // The dispatch holds the addresses of the blocks. Behind unique_ptr they stay in place when
    // the vector grows or erases.
    std::vector<std::unique_ptr<TestHierarchy>> hierarchies;
    for (int i = 0; i < 3; ++i)
    {
        hierarchies.push_back(std::make_unique<TestHierarchy>(dispatch, ChainParents(2)));
        dispatch.SetSystemInterested(hierarchies.back()->Get(), 1, system, true);
        hierarchies.back()->Mark(1, ~uint64_t(0));
        dispatch.QueueHierarchy(hierarchies.back()->Get());
        // The second call finds queueSlot already set and adds nothing, so the list ends with 3
        // entries and not 6.
        dispatch.QueueHierarchy(hierarchies.back()->Get());
    }
    ASSERT_EQ(dispatch.GetChangedHierarchies().size(), 3u);
    EXPECT_EQ(dispatch.GetLiveHierarchyCount(), 3u);
    // Erasing destroys the first block, whose destructor unregisters it. The list goes from first,
    // second, third to third, second; the vector now holds second and third, so hierarchies[1] is
    // the entry expected in slot 0.
    hierarchies.erase(hierarchies.begin());
    EXPECT_EQ(dispatch.GetLiveHierarchyCount(), 2u);
    ASSERT_EQ(dispatch.GetChangedHierarchies().size(), 2u);
    EXPECT_EQ(dispatch.GetChangedHierarchies()[0], &hierarchies[1]->Get());
    ExpectListConsistent(dispatch, hierarchies);
    dynamic_array<TransformNodeRef> changed;
    EXPECT_EQ(dispatch.GetChangedTransforms(system, changed), 2u);
}

TEST(TransformChangeDispatch, BadHandlesAndNodesAreLoggedAndIgnored)
{
    TransformChangeDispatch dispatch;
    TestHierarchy hierarchy(dispatch, ChainParents(2));
    LogCapture log;
    // 64 is the first value past the range. The variable keeps it, because only a handle that was
    // really freed is reset to -1.
    TransformChangeSystemHandle bad = 64;
    dispatch.UnregisterSystem(bad);
    EXPECT_EQ(bad, 64);
    dispatch.SetSystemInterested(hierarchy.Get(), 0, -1, true);
    // The handle is in range here, so it is the node that gets refused: with a capacity of 2, node
    // 2 is the first one past the end.
    dispatch.SetSystemInterested(hierarchy.Get(), 2, 0, true);
    EXPECT_FALSE(dispatch.IsSystemInterested(hierarchy.Get(), 0, 70));
    dynamic_array<TransformNodeRef> changed;
    EXPECT_EQ(dispatch.GetChangedTransforms(-1, changed), 0u);
    // One message for each of the five bad calls: the handles 64, -1, 70 and -1, and node 2.
    EXPECT_EQ(log.Count(), 5u);
    EXPECT_EQ(hierarchy.Get().watchingSystems[0] | hierarchy.Get().watchingSystems[1], 0u);
}

// Many hierarchies with random interests and random marks, gathered on real
// workers pass after pass, against a single-threaded scan of the node arrays.
TEST_F(TransformChangeDispatchJobsTest, RandomChangesGatheredInParallelMatchASerialScan)
{
    // Without workers the comparison could pass without testing anything in parallel.
    ASSERT_GT(GetJobWorkerThreadCount(), 0);
    // The fixed seed lets a failing round come up again when the same build is run.
    std::mt19937 random(1234);
    TransformChangeDispatch dispatch;
    // These scenes are small: send every pass to the workers all the same.
    dispatch.SetMinimumNodesForJobs(0);
    constexpr int kSystems = 6;
    for (int i = 0; i < kSystems; ++i)
        ASSERT_EQ(dispatch.RegisterSystem(1), i);
    std::vector<std::unique_ptr<TestHierarchy>> all;
    for (int i = 0; i < 150; ++i)
    {
        // Every tenth block has up to 400 nodes and the others up to 40, so the work per block is
        // uneven. The capacity adds up to 7 free nodes.
        const uint32_t size = 1 + random() % (i % 10 == 0 ? 400 : 40);
        all.push_back(std::make_unique<TestHierarchy>(dispatch, RandomParents(random, size), size + random() % 8));
        // The bits are written directly, without SetSystemInterested. That is enough here, since
        // Mark looks at watchingSystems and not at the kind masks.
        for (uint32_t node = 0; node < size; ++node)
            all.back()->Get().watchingSystems[node] = random() & ((1u << kSystems) - 1);
    }

    // Changes of systems outside a round's mask stay pending, so later rounds start from a mixture
    // of old and new marks.
    for (int round = 0; round < 12; ++round)
    {
        // Mark a varying share of the hierarchies, queueing some twice.
        for (std::unique_ptr<TestHierarchy>& hierarchy : all)
        {
            if (random() % 4 != 0)
                continue;
            for (uint32_t node = 0; node < hierarchy->Used(); ++node)
            {
                if (random() % 3 == 0)
                    hierarchy->Mark(node, random());
            }
            // The random marks may all have been filtered out. Queueing such a block must leave it
            // unlisted, which the consistency check below covers.
            dispatch.QueueHierarchy(hierarchy->Get());
            if (random() % 2 == 0)
                dispatch.QueueHierarchy(hierarchy->Get());
        }
        ExpectListConsistent(dispatch, all);

        // Gives 1 to 63: never an empty mask, and no bit above the six systems.
        const uint64_t mask = 1 + random() % ((1u << kSystems) - 1);
        // The scan has to run before the pass, which clears the very bits it reads.
        std::multiset<ChangeEntry> expected;
        for (std::unique_ptr<TestHierarchy>& hierarchy : all)
        {
            for (uint32_t node = 0; node < hierarchy->Used(); ++node)
            {
                const uint64_t bits = hierarchy->Get().changedSystems[node] & mask;
                if (bits != 0)
                    expected.insert(ChangeEntry(&hierarchy->Get(), node, bits));
            }
        }

        dynamic_array<TransformNodeRef> nodes;
        dynamic_array<uint64_t> masks;
        const uint32_t count = dispatch.GetChangedTransformsAndMasks(mask, nodes, masks);
        ASSERT_EQ(count, nodes.size());
        ASSERT_EQ(count, masks.size());
        std::multiset<ChangeEntry> actual;
        for (uint32_t i = 0; i < count; ++i)
            actual.insert(ChangeEntry(nodes[i].hierarchy, nodes[i].nodeIndex, masks[i]));
        EXPECT_EQ(actual, expected) << "round " << round;

        for (std::unique_ptr<TestHierarchy>& hierarchy : all)
        {
            uint64_t pending = 0;
            for (uint32_t node = 0; node < hierarchy->Used(); ++node)
            {
                EXPECT_EQ(hierarchy->Get().changedSystems[node] & mask, 0u);
                pending |= hierarchy->Get().changedSystems[node];
            }
            // changedAny must be exactly the union of what is left. A bit too many would keep the
            // block listed for nothing; a bit too few would lose a change.
            EXPECT_EQ(hierarchy->Get().changedAny, pending);
        }
        ExpectListConsistent(dispatch, all);
    }

    // Single systems: each sees exactly its own remaining changes, once.
    for (TransformChangeSystemHandle system = 0; system < kSystems; ++system)
    {
        // A set is enough for one system, since a node can appear once at most; the failed insert
        // below catches a double report.
        std::set<std::pair<const TransformHierarchy*, uint32_t>> expected;
        for (std::unique_ptr<TestHierarchy>& hierarchy : all)
            for (uint32_t node = 0; node < hierarchy->Used(); ++node)
                if ((hierarchy->Get().changedSystems[node] >> system) & 1)
                    expected.insert({&hierarchy->Get(), node});
        dynamic_array<TransformNodeRef> nodes;
        dispatch.GetChangedTransforms(system, nodes);
        std::set<std::pair<const TransformHierarchy*, uint32_t>> actual;
        for (const TransformNodeRef& node : nodes)
            EXPECT_TRUE(actual.insert({node.hierarchy, node.nodeIndex}).second) << "reported twice";
        EXPECT_EQ(actual, expected);
    }
    // All six systems have now consumed their changes, and no node watches a higher bit, so
    // nothing can hold a block in the list.
    EXPECT_TRUE(dispatch.GetChangedHierarchies().empty());
    ExpectListConsistent(dispatch, all);
}

// After a pass the list keeps exactly the hierarchies with changes left, in
// whatever ranges they sat. The first row is the case where only an early
// range keeps anything and every later range empties.
TEST_F(TransformChangeDispatchJobsTest, CompactionKeepsEveryHierarchyWithChangesLeft)
{
    // Each row names the blocks, out of 20, that also carry a change of the second system and must
    // therefore survive the first pass.
    const std::vector<std::vector<int>> keepPatterns = {
        {0},
        {0, 1, 2},
        {19},
        {},
        {0, 19},
        {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {1, 3, 5, 7, 9, 11, 13, 15, 17, 19},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {2, 9, 10},
    };
    for (const std::vector<int>& keep : keepPatterns)
    {
        TransformChangeDispatch dispatch;
        // The 20 blocks have 60 nodes together, far below the default limit of 65536, so without
        // this the ranges would run on the calling thread.
        dispatch.SetMinimumNodesForJobs(0);
        const TransformChangeSystemHandle processed = dispatch.RegisterSystem(1);
        const TransformChangeSystemHandle other = dispatch.RegisterSystem(1);
        std::vector<std::unique_ptr<TestHierarchy>> all;
        for (int i = 0; i < 20; ++i)
        {
            all.push_back(std::make_unique<TestHierarchy>(dispatch, ChainParents(3)));
            TransformHierarchy& block = all.back()->Get();
            // The two systems watch different nodes, so giving both nodes the same marks below
            // still leaves one bit on each: the processed system's on node 2 and, for a kept
            // block, the other's on node 1.
            dispatch.SetSystemInterested(block, 2, processed, true);
            dispatch.SetSystemInterested(block, 1, other, true);
            uint64_t marks = uint64_t(1) << processed;
            if (std::find(keep.begin(), keep.end(), i) != keep.end())
                marks |= uint64_t(1) << other;
            all.back()->Mark(2, marks);
            all.back()->Mark(1, marks);
            dispatch.QueueHierarchy(block);
        }
        EXPECT_TRUE(dispatch.HasChanges(uint64_t(1) << processed));
        EXPECT_EQ(dispatch.GetChangedHierarchies().size(), keep.size());
        ExpectListConsistent(dispatch, all);

        dynamic_array<TransformNodeRef> nodes;
        // Each kept block has exactly one node left to report, so the count equals the number of
        // kept blocks.
        EXPECT_EQ(dispatch.GetChangedTransforms(other, nodes), keep.size());
        EXPECT_TRUE(dispatch.GetChangedHierarchies().empty());
        ExpectListConsistent(dispatch, all);
    }
}

// A dispatcher that records each hierarchy-change callback.
struct CallRecord
{
    // The template argument of RecordCall, not a handle. The two agree only where a test registers
    // its callbacks in ascending order on a fresh dispatch.
    int system;
    std::vector<uint32_t> nodes;
};
// The callbacks take no user data, so the records go through a global.
std::vector<CallRecord> g_Calls;

// Each value of System makes a separate function, which is how a call shows whose callback ran.
// The node indices are copied, so a record does not depend on the array after the call.
template <int System>
void RecordCall(const TransformNodeRef* nodes, uint32_t count)
{
    CallRecord call{System, {}};
    for (uint32_t i = 0; i < count; ++i)
        call.nodes.push_back(nodes[i].nodeIndex);
    g_Calls.push_back(call);
}

TEST(TransformHierarchyChangeDispatch, ThirtyOneSystemsRegisterTheNextIsRefused)
{
    TransformHierarchyChangeDispatch dispatch;
    LogCapture log;
    // A null callback is refused with one message and takes no bit: the loop below still starts at
    // handle 0.
    EXPECT_EQ(dispatch.RegisterSystem(4, nullptr), -1);
    EXPECT_EQ(log.Count(), 1u);
    // System 3 registers for no kind at all and still gets its handle.
    for (int32_t i = 0; i < 31; ++i)
        ASSERT_EQ(dispatch.RegisterSystem(i == 3 ? 0 : 2, &RecordCall<0>), i);
    EXPECT_EQ(dispatch.RegisterSystem(2, &RecordCall<0>), -1);
    EXPECT_EQ(log.Count(LogType_Error, "TransformHierarchyChangeDispatch only supports up to 31 systems"), 1u);
    TransformHierarchyChangeSystemHandle seven = 7;
    dispatch.UnregisterSystem(seven);
    EXPECT_EQ(seven, -1);
    dispatch.UnregisterSystem(seven);
    EXPECT_EQ(dispatch.RegisterSystem(2, &RecordCall<0>), 7);
}

TEST(TransformHierarchyChangeDispatch, DispatchesReachTheSystemsOfTheKindWithTheirWatchedNodes)
{
    TransformHierarchyChangeDispatch dispatch;
    // The four systems receive handles 0 to 3, the same numbers as their RecordCall arguments, so
    // the expected calls below can name them by number.
    const int reparent = dispatch.RegisterSystem(kHierarchyChangeReparented, &RecordCall<0>);
    const int moved = dispatch.RegisterSystem(kHierarchyChangeBlockMoved, &RecordCall<1>);
    const int children = dispatch.RegisterSystem(kHierarchyChangeChildren, &RecordCall<2>);
    const int destroyed = dispatch.RegisterSystem(kHierarchyChangeWillDestroy, &RecordCall<3>);
    // 0 ─ 1 ─ 2
    //   │   └ 3
    //   └ 4 ─ 5
    TestHierarchy tree(GetTransformChangeDispatch(), {-1, 0, 1, 1, 0, 4});
    for (uint32_t node : {1u, 3u, 4u, 5u})
        dispatch.SetSystemInterested(tree.Get(), node, reparent, true);
    for (uint32_t node : {0u, 2u})
        dispatch.SetSystemInterested(tree.Get(), node, moved, true);
    for (uint32_t node : {0u, 1u, 3u})
        dispatch.SetSystemInterested(tree.Get(), node, children, true);
    dispatch.SetSystemInterested(tree.Get(), 5, destroyed, true);
    EXPECT_TRUE(dispatch.IsSystemInterested(tree.Get(), 3, reparent));
    EXPECT_FALSE(dispatch.IsSystemInterested(tree.Get(), 2, reparent));

    struct Case
    {
        const char* name;
        bool ancestors;
        int32_t node;
        uint32_t kind;
        // The expected calls in order, each with the system's number and the nodes it receives in
        // order. A system with no watched node in reach is not called at all.
        std::vector<std::pair<int, std::vector<uint32_t>>> calls;
    };
    // In the first row the subtree of node 1 is 1, 2, 3: system 0 watches 1 and 3, system 1
    // watches 2, and a move to another block reaches both kinds. Ancestor dispatches begin at the
    // node itself and go up: from 3 the path 3, 1, 0 is watched throughout, while from 5 the path
    // 5, 4, 0 has only the root watched. A node of -1 calls nobody.
    const std::vector<Case> cases = {
        {"reparented to another block", false, 1, kHierarchyChangeReparentedToOtherBlock, {{0, {1, 3}}, {1, {2}}}},
        {"reparented in the block", false, 0, kHierarchyChangeReparented, {{0, {1, 3, 4, 5}}}},
        {"whole tree moved", false, 0, kHierarchyChangeBlockMoved, {{1, {0, 2}}}},
        {"destroyed, nobody watching", false, 2, kHierarchyChangeWillDestroy, {}},
        {"destroyed", false, 4, kHierarchyChangeWillDestroy, {{3, {5}}}},
        {"children, from a leaf", true, 3, kHierarchyChangeChildren, {{2, {3, 1, 0}}}},
        {"children, from 5", true, 5, kHierarchyChangeChildren, {{2, {0}}}},
        {"no node", true, -1, kHierarchyChangeChildren, {}},
        {"no node, subtree", false, -1, kHierarchyChangeChildren, {}},
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        if (c.ancestors)
            dispatch.DispatchToAncestors(tree.Get(), c.node, c.kind);
        else
            dispatch.DispatchToSubtree(tree.Get(), c.node, c.kind);
        // Fatal on purpose: the loop below indexes g_Calls by the expected count.
        ASSERT_EQ(g_Calls.size(), c.calls.size()) << c.name;
        for (size_t i = 0; i < c.calls.size(); ++i)
        {
            EXPECT_EQ(g_Calls[i].system, c.calls[i].first) << c.name;
            EXPECT_EQ(g_Calls[i].nodes, c.calls[i].second) << c.name;
        }
    }
}

TEST(TransformHierarchyChangeDispatch, LongListsAndAFreedEntryCarryOverNothing)
{
    TransformHierarchyChangeDispatch dispatch;
    int system = dispatch.RegisterSystem(kHierarchyChangeWillDestroy, &RecordCall<0>);
    // 300 nodes in one chain: the lists outgrow the stack.
    TestHierarchy chain(GetTransformChangeDispatch(), ChainParents(300));
    // The even nodes 0 to 298 are watched, 150 in all. Node 299, where the ancestor dispatch
    // starts, is not among them.
    for (uint32_t node = 0; node < 300; node += 2)
        dispatch.SetSystemInterested(chain.Get(), node, system, true);
    g_Calls.clear();
    dispatch.DispatchToSubtree(chain.Get(), 0, kHierarchyChangeWillDestroy);
    dispatch.DispatchToAncestors(chain.Get(), 299, kHierarchyChangeWillDestroy);
    ASSERT_EQ(g_Calls.size(), 2u);
    ASSERT_EQ(g_Calls[0].nodes.size(), 150u);
    ASSERT_EQ(g_Calls[1].nodes.size(), 150u);
    for (uint32_t i = 0; i < 150; ++i)
    {
        EXPECT_EQ(g_Calls[0].nodes[i], 2 * i);
        // The way up meets the watched nodes in reverse: i = 0 gives 298 and i = 149 gives 0.
        EXPECT_EQ(g_Calls[1].nodes[i], 298 - 2 * i);
    }

    const int freed = system;
    dispatch.UnregisterSystem(system);
    // The newcomer takes the same bit and the same kind, so a watch left on any node would show up
    // as a call to it.
    const int newcomer = dispatch.RegisterSystem(kHierarchyChangeWillDestroy, &RecordCall<1>);
    ASSERT_EQ(newcomer, freed);
    g_Calls.clear();
    dispatch.DispatchToSubtree(chain.Get(), 0, kHierarchyChangeWillDestroy);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FALSE(dispatch.IsSystemInterested(chain.Get(), 0, newcomer));
}

TEST(TransformHierarchyChangeDispatch, BadHandlesAndNodesAreLoggedAndIgnored)
{
    TransformHierarchyChangeDispatch dispatch;
    TestHierarchy tree(GetTransformChangeDispatch(), ChainParents(2));
    LogCapture log;
    // 31 is the first handle past the valid 0 to 30.
    dispatch.SetSystemInterested(tree.Get(), 0, 31, true);
    dispatch.SetSystemInterested(tree.Get(), 5, 0, true);
    EXPECT_FALSE(dispatch.IsSystemInterested(tree.Get(), 0, -1));
    dispatch.DispatchToSubtree(tree.Get(), 2, kHierarchyChangeChildren);
    dispatch.DispatchToAncestors(tree.Get(), 9, kHierarchyChangeChildren);
    TransformHierarchyChangeSystemHandle bad = 40;
    dispatch.UnregisterSystem(bad);
    // Two refused interests, one query, two dispatches and one unregistration make six messages.
    EXPECT_EQ(log.Count(), 6u);
    EXPECT_EQ(tree.Get().structureWatchers[0] | tree.Get().structureWatchers[1], 0u);
}
} // namespace
