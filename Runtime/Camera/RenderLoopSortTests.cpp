// The loops' sort against std::stable_sort as the oracle, the edge sizes of
// its phases, inputs that break naive quicksorts, NaN keys, and the render
// job split.
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/Camera/RenderLoopSort.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
struct SortRecord
{
    float key;
    uint32_t id;
};

struct CountingLess
{
    uint64_t* count;
    bool operator()(const SortRecord& a, const SortRecord& b) const
    {
        ++*count;
        return a.key < b.key;
    }
};

enum class Shape
{
    Random,
    Sorted,
    Reversed,
    OrganPipe,
    FewKeys,
    AllEqual,
};

std::vector<SortRecord> MakeInput(Shape shape, size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<SortRecord> records(n);
    for (size_t i = 0; i < n; ++i)
    {
        float key = 0;
        switch (shape)
        {
        case Shape::Random: key = float(random() % 1000000u); break;
        case Shape::Sorted: key = float(i); break;
        case Shape::Reversed: key = float(n - i); break;
        case Shape::OrganPipe: key = float(i < n / 2 ? i : n - i); break;
        case Shape::FewKeys: key = float(random() % 4u); break;
        case Shape::AllEqual: key = 1.0f; break;
        }
        records[i] = SortRecord{key, uint32_t(i)};
    }
    return records;
}

// Same ids, each once: the output is a permutation of the input. n ids
// below n, none seen twice, are every id exactly once; marking them costs a
// pass where sorting them cost more than the sort under test.
void ExpectPermutation(const std::vector<SortRecord>& sorted, size_t n)
{
    ASSERT_EQ(sorted.size(), n);
    std::vector<uint8_t> seen(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t id = sorted[i].id;
        if (id >= n || seen[id] != 0)
            FAIL() << "id " << id << " at " << i << (id >= n ? " is out of range" : " is repeated");
        seen[id] = 1;
    }
}

uint64_t Sort(std::vector<SortRecord>& records)
{
    uint64_t count = 0;
    RenderLoopSort(records.data(), records.data() + records.size(), ptrdiff_t(records.size()), CountingLess{&count});
    return count;
}

// An introsort bound with room: the heap-sort fallback keeps every input
// within a small multiple of n log2 n.
uint64_t ComparisonBound(size_t n)
{
    return n < 2 ? 0 : uint64_t(6.0 * double(n) * std::log2(double(n))) + 64;
}

const size_t kSizes[] = {0, 1, 2, 3, 31, 32, 33, 64, 65, 66, 67, 100, 257, 1000, 4099, 100000};
} // namespace

TEST(RenderLoopSort, MatchesStableSortOnEveryShapeAndSizeWithinTheComparisonBound)
{
    const Shape shapes[] = {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::OrganPipe, Shape::FewKeys,
                            Shape::AllEqual};
    for (Shape shape : shapes)
        for (size_t n : kSizes)
        {
            SCOPED_TRACE("shape " + std::to_string(int(shape)) + ", n " + std::to_string(n));
            std::vector<SortRecord> records = MakeInput(shape, n, uint32_t(n) * 31u + uint32_t(shape));
            std::vector<SortRecord> expected = records;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const SortRecord& a, const SortRecord& b) { return a.key < b.key; });
            const uint64_t comparisons = Sort(records);
            EXPECT_LE(comparisons, ComparisonBound(n));
            ExpectPermutation(records, n);
            // Plain comparisons, an assertion only at a difference: one per
            // element costs more than the sort under the sanitizers.
            for (size_t i = 0; i < n; ++i)
                if (records[i].key != expected[i].key)
                    FAIL() << "at " << i << ": key " << records[i].key << ", expected " << expected[i].key;
            // Distinct keys: the order is the stable one, element for element.
            if (shape == Shape::Sorted || shape == Shape::Reversed)
            {
                for (size_t i = 0; i < n; ++i)
                    if (records[i].id != expected[i].id)
                        FAIL() << "at " << i << ": id " << records[i].id << ", expected " << expected[i].id;
            }
        }
}

TEST(RenderLoopSort, RandomDistinctKeysComeOutInTheStableOrder)
{
    for (size_t n : kSizes)
    {
        std::vector<SortRecord> records(n);
        for (size_t i = 0; i < n; ++i)
            records[i] = SortRecord{float(i), uint32_t(i)};
        std::shuffle(records.begin(), records.end(), std::mt19937(uint32_t(n)));
        Sort(records);
        for (size_t i = 0; i < n; ++i)
            if (records[i].id != uint32_t(i))
                FAIL() << "n " << n << " at " << i << ": id " << records[i].id;
    }
}

// NaN breaks the strict weak order: every comparison with it is false. The
// scans must stay inside the range (AddressSanitizer watches the vector's
// exact size) and nothing may be lost or doubled.
TEST(RenderLoopSort, NaNKeysGiveAPermutationWithoutLeavingTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t n : kSizes)
        for (int pattern = 0; pattern < 3; ++pattern)
        {
            std::vector<SortRecord> records = MakeInput(Shape::Random, n, uint32_t(n) + 7u);
            for (size_t i = 0; i < n; ++i)
                if (pattern == 2 || (pattern == 0 && i % 3 == 0) || (pattern == 1 && i == n / 2))
                    records[i].key = nan;
            const uint64_t comparisons = Sort(records);
            EXPECT_LE(comparisons, ComparisonBound(n)) << "n " << n << " pattern " << pattern;
            ExpectPermutation(records, n);
        }
}

TEST(RenderLoopSort, PhaseEdges)
{
    // 31 sorted elements: insertion sort alone, one comparison per neighbour.
    std::vector<SortRecord> records = MakeInput(Shape::Sorted, 31, 0);
    EXPECT_EQ(Sort(records), 30u);
    // 32 are partitioned first: the pivot choice and the scans cost more.
    records = MakeInput(Shape::Sorted, 32, 0);
    EXPECT_GT(Sort(records), 31u);

    // The pivot's first comparisons: 65 elements (last index 64) take the
    // median of first, middle and last; 66 take the ninther, whose first
    // triple is (0, e, 2e) with e = 65 / 8 = 8.
    struct FirstPairs
    {
        std::vector<std::pair<uint32_t, uint32_t>>* pairs;
        bool operator()(const SortRecord& a, const SortRecord& b) const
        {
            if (pairs->size() < 2)
                pairs->push_back({a.id, b.id});
            return a.key < b.key;
        }
    };
    for (size_t n : {size_t(65), size_t(66)})
    {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        records = MakeInput(Shape::Random, n, 5);
        RenderLoopSort(records.data(), records.data() + n, ptrdiff_t(n), FirstPairs{&pairs});
        ASSERT_EQ(pairs.size(), 2u);
        const std::vector<uint32_t> triple = n == 65 ? std::vector<uint32_t>{0, 32, 64} : std::vector<uint32_t>{0, 8, 16};
        for (const auto& pair : pairs)
        {
            EXPECT_NE(std::find(triple.begin(), triple.end(), pair.first), triple.end()) << "n " << n;
            EXPECT_NE(std::find(triple.begin(), triple.end(), pair.second), triple.end()) << "n " << n;
        }
        ExpectPermutation(records, n);
    }

    // A depth limit of 0 goes straight to heap sort, which sorts too.
    records = MakeInput(Shape::Random, 1000, 9);
    uint64_t count = 0;
    RenderLoopSort(records.data(), records.data() + records.size(), 0, CountingLess{&count});
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const SortRecord& a, const SortRecord& b) { return a.key < b.key; }));
    ExpectPermutation(records, 1000);
}

TEST(RenderLoopSort, SortJobSortsOnAWorkerAndFreesItsArgument)
{
    std::vector<SortRecord> records = MakeInput(Shape::Reversed, 5000, 0);
    uint64_t count = 0;
    JobGroupHandle fence =
        ScheduleRenderLoopSort(records.data(), records.data() + records.size(), CountingLess{&count}, true);
    WaitForJobGroup(fence);
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i].id, uint32_t(records.size() - 1 - i));
}

TEST(RenderJobs, SplitRule)
{
    struct Case
    {
        uint32_t n;
        int jobs;
        int minimum;
        std::vector<RenderJobRange> ranges;
    };
    const Case cases[] = {
        // Zero records still make one job, with an empty range.
        {0, 1, 128, {{0, 0}}},
        {0, 0, 128, {{0, 0}}},
        {100, 1, 128, {{0, 100}}},
        // One job: n / 1 + 1 records a job, so one range.
        {1000, 1, 128, {{0, 1000}}},
        // Four jobs over 1000: 251 a job.
        {1000, 4, 128, {{0, 251}, {251, 502}, {502, 753}, {753, 1000}}},
        // The minimum wins over a small share.
        {300, 8, 128, {{0, 128}, {128, 256}, {256, 300}}},
        // No jobs counts a share of 0.
        {300, 0, 128, {{0, 128}, {128, 256}, {256, 300}}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<RenderJobRange> ranges;
        SplitRenderJobs(c.n, c.jobs, c.minimum, ranges);
        ASSERT_EQ(ranges.size(), c.ranges.size()) << "n " << c.n << " jobs " << c.jobs;
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            EXPECT_EQ(ranges[i].first, c.ranges[i].first);
            EXPECT_EQ(ranges[i].end, c.ranges[i].end);
        }
    }
    GfxDeviceNull device;
    EXPECT_EQ(device.GetMinimumItemsPerRenderJob(), 128);
    EXPECT_EQ(device.GetRenderJobCount(), 1);
}

namespace
{
int g_ContextsDestroyed = 0;
struct TestRenderContext : public ThreadSharedObject<TestRenderContext>
{
    explicit TestRenderContext(MemLabel label) : ThreadSharedObject<TestRenderContext>(label) {}
    ~TestRenderContext() override { ++g_ContextsDestroyed; }
};
struct TestLoop : public GfxDeviceAsyncCommand::Arg
{
    explicit TestLoop(MemLabel label) : GfxDeviceAsyncCommand::Arg(label) {}
    std::vector<std::string> log;
};
struct TestScratch : public RenderLoopScratch
{
    TestScratch(MemLabel label, const GlobalShaderState& context, SharedObjectBase* renderContext, int index)
        : RenderLoopScratch(label, context, renderContext), index(index)
    {
    }
    int index;
};
void RunTestJob(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    TestScratch& job = static_cast<TestScratch&>(*scratch);
    static_cast<TestLoop*>(argument)->log.push_back(
        "job " + std::to_string(job.index) + (job.device != nullptr ? " on device" : "") +
        (job.renderContext != nullptr ? " with context" : "") + " stencil " +
        std::to_string(int(job.passContext.stencilSwitch)));
}
} // namespace

// The jobs run in order on this thread; each drops its context reference
// when it has run, and the last reference destroys the context.
TEST(RenderJobs, ExecuteRenderJobsRunsInOrderAndReleasesTheContext)
{
    g_ContextsDestroyed = 0;
    TestRenderContext* context = NewSharedObject<TestRenderContext>(kMemTempJobAlloc);
    GlobalShaderState passContext(kMemTempAlloc);
    passContext.stencilSwitch = false;
    TestLoop loop(kMemTempAlloc);
    auto** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(
        MemoryAllocate(sizeof(void*) * 3, alignof(void*), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    for (int i = 0; i < 3; ++i)
        scratches[i] = NewSharedObject<TestScratch>(kMemTempJobAlloc, passContext, context, i);
    EXPECT_EQ(context->GetRefCount(), 4);
    context->ReleaseThreadSafe();
    GfxDeviceNull device;
    ExecuteRenderJobs(device, &RunTestJob, scratches, 3, &loop, JobGroupHandle());
    EXPECT_EQ(loop.log, (std::vector<std::string>{"job 0 on device with context stencil 0",
                                                  "job 1 on device with context stencil 0",
                                                  "job 2 on device with context stencil 0"}));
    EXPECT_EQ(g_ContextsDestroyed, 1);
}
