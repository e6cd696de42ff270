/*
 * Checks the process-wide memory manager from outside: requests go through the free functions, and
 * the results are read back by asking which allocator owns a pointer, by comparing statistics
 * snapshots and by capturing the log. Most of the workload tests take a snapshot before they
 * allocate and expect an equal one after the last free, so a leaked block shows up even when every
 * pointer looked right. Expected owners depend on whether the process runs in debug-allocator
 * mode, so the helpers ask for the mode first. Tearing the allocators down cannot be reversed
 * within a process, so the two death tests do it in a child and report through its exit code.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Testing/BytePattern.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// These tests run against the process's own manager, started by the test
// main; the second ctest run starts it with "-debugallocator", where every
// label but the per-thread one is served by "ALLOC_DEBUG".

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}

bool DebugMode()
{
    return Manager().IsDebugAllocatorMode();
}

// Answers "none" when no allocator claims ptr, so a lost or foreign block turns up as a readable
// mismatch in a failed comparison instead of a null dereference.
std::string OwnerName(const void* ptr)
{
    BaseAllocator* owner = Manager().GetAllocatorContainingPtr(ptr);
    return owner != nullptr ? owner->GetName() : "none";
}

// Walks the manager's list in order and returns the first match, or null. The fallback allocator
// is not in that list; it has to be fetched through GetFallbackAllocator.
BaseAllocator* AllocatorNamed(const char* name)
{
    for (int i = 0; i < Manager().GetNumAllocators(); ++i)
        if (strcmp(Manager().GetAllocatorAt(i)->GetName(), name) == 0)
            return Manager().GetAllocatorAt(i);
    return nullptr;
}

// The name of the allocator that serves a label-3 overflow.
const char* OverflowName()
{
    return DebugMode() ? "ALLOC_DEBUG" : "ALLOC_DEFAULT";
}

// Byte i of a test block is seed ^ (31 * i mod 256).
void ManagerFill(void* ptr, size_t size, uint8_t seed)
{
    // With seed 4 the block starts 4, 27, 58, since 31 ^ 4 is 27 and 62 ^ 4 is 58. A byte depends
    // only on its index and the seed, so the surviving front of a block can still be checked after
    // it has been moved, grown or shrunk.
    BytePattern{0, 31, seed}.Fill(ptr, size);
}

bool ManagerHolds(const void* ptr, size_t size, uint8_t seed)
{
    return BytePattern{0, 31, seed}.Holds(ptr, size);
}

// A request that passes the overflow check but that no heap can serve.
const size_t kImpossibleSize = size_t(1) << 62;

const char* const kOverflowText = "Overflow in memory allocator.";
const char* const kOutOfMemoryHeadline = "Could not allocate memory: System out of memory!\n";

// Rebuilds the front part of the report exactly as the manager words it, spelling included,
// because callers compare it byte for byte. snprintf cuts the text at 511 characters, so file has
// to be a short name; the test with an oversized name compares against the headline instead.
std::string ReportPrefix(size_t size, size_t align, const char* labelName, int line, const char* file)
{
    char text[512];
    snprintf(text, sizeof(text),
             "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: "
             "%s\nAllocation happend at: Line:%d in %s\n",
             size, align, labelName, line, file);
    return text;
}

// The out-of-memory reports among the captured entries.
std::vector<CapturedLogEntry> Reports(const LogCapture& capture)
{
    std::vector<CapturedLogEntry> reports;
    // rfind with position 0 can match only at the very start, so this is a prefix test. It accepts
    // the full report as well as the bare headline that is logged when the report does not fit.
    for (const CapturedLogEntry& entry : capture.Entries())
        if (entry.message.rfind(kOutOfMemoryHeadline, 0) == 0)
            reports.push_back(entry);
    return reports;
}

// One allocator's figures at one moment. Snapshots are matched by position; the name is carried
// along only to label a failed comparison.
struct ManagerStatistics
{
    std::string name;
    size_t allocated, count, reserved, overhead;
};

// Every statistic that a finished workload must leave as it found it. The
// linear and per-thread allocators keep their blocks for reuse, so only
// their live bytes and counts return.
std::vector<ManagerStatistics> ReadAll()
{
    std::vector<ManagerStatistics> all;
    auto read = [&all](BaseAllocator* allocator) {
        std::string name = allocator->GetName();
        // These allocators hold on to reserved memory between uses, so their reserved size and
        // overhead may differ after a balanced workload. Recording 0 for both in each snapshot
        // makes that comparison pass while the live bytes and counts are still compared.
        bool keepsBlocks = name == "ALLOC_TEMP_JOB" || name == "ALLOC_TEMP_BACKGROUND_JOB" || name == "ALLOC_TEMP_THREAD";
        all.push_back({name, allocator->GetAllocatedMemorySize(), allocator->GetNumberOfAllocations(),
                       keepsBlocks ? 0 : allocator->GetReservedMemorySize(), keepsBlocks ? 0 : allocator->GetOverheadSize()});
    };
    // The allocator of the global new also serves the test's own containers,
    // so its figures move with them; it keeps none in the normal routing.
    BaseAllocator* newDelete = Manager().GetAllocator(kMemNewDelete);
    // The list is walked in the same order in each call, so entry i of two snapshots describes the
    // same allocator. In debug mode the skipped allocator is the debug allocator itself, which
    // leaves only the per-thread allocator and the fallback to be compared.
    for (int i = 0; i < Manager().GetNumAllocators(); ++i)
        if (Manager().GetAllocatorAt(i) != newDelete)
            read(Manager().GetAllocatorAt(i));
    // The fallback is not part of the allocator list and has to be read on its own, or a leak
    // under label 126 would go unnoticed in the normal routing.
    read(Manager().GetFallbackAllocator());
    return all;
}

void ExpectSameStatistics(const std::vector<ManagerStatistics>& before, const std::vector<ManagerStatistics>& after)
{
    // A fatal check, because the loop indexes both vectors with the size of the first.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(before[i].allocated, after[i].allocated) << before[i].name;
        EXPECT_EQ(before[i].count, after[i].count) << before[i].name;
        EXPECT_EQ(before[i].reserved, after[i].reserved) << before[i].name;
        EXPECT_EQ(before[i].overhead, after[i].overhead) << before[i].name;
    }
}
}

TEST(MemLabel, NamesOfTheReport)
{
    // 142 is the last label here with a name of its own. From 143 on, and for negative values, the
    // lookup has to answer "Custom" instead of reading outside its table.
    const std::pair<MemLabel, const char*> cases[] = {
        {0, "TempLabels"}, {1, "TempAlloc"}, {9, "NewDelete"}, {13, "Manager"}, {20, "Texture"}, {68, "String"},
        {70, "DynamicArray"}, {99, "iOSReplayKit"}, {118, "ScriptingBindings"}, {126, "Bootstrap"}, {142, "AssetReference"},
        {143, "Custom"}, {200, "Custom"}, {100000, "Custom"}, {-1, "Custom"},
    };
    for (const auto& [label, name] : cases)
        EXPECT_STREQ(name, GetMemLabelName(label)) << label;
}

TEST(MemoryManager, AllocatorsAreCreatedInOwnerSearchOrder)
{
    // The whole vectors are compared, so an extra, missing or swapped allocator fails. The order
    // matters elsewhere too: the out-of-memory report prints its overview in list order.
    std::vector<std::string> expected = {"ALLOC_DEFAULT",  "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete",
                                         "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER",            "ALLOC_TEMP_THREAD"};
    if (DebugMode())
        expected = {"ALLOC_DEBUG", "ALLOC_TEMP_THREAD"};
    std::vector<std::string> names;
    for (int i = 0; i < Manager().GetNumAllocators(); ++i)
        names.push_back(Manager().GetAllocatorAt(i)->GetName());
    EXPECT_EQ(expected, names);
    EXPECT_TRUE(Manager().IsInitialized());
    EXPECT_STREQ("ALLOC_FALLBACK", Manager().GetFallbackAllocator()->GetName());
    EXPECT_EQ(nullptr, Manager().GetAllocatorAt(-1));
    EXPECT_EQ(nullptr, Manager().GetAllocatorAt(Manager().GetNumAllocators()));
}

TEST(MemoryManager, RoutingTable)
{
    // label, the allocator the label is routed to, the owner of a block
    // allocated under it on the main thread.
    struct Case
    {
        // The two names agree in every row because the main thread has its stack allocator. On a
        // thread without one they would differ for kMemTempAlloc: the label stays routed to
        // ALLOC_TEMP_THREAD, but the block comes from ALLOC_DEFAULT.
        MemLabel label;
        const char* routed;
        const char* owner;
    };
    const Case cases[] = {
        {kMemTempLabels, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD", "ALLOC_TEMP_THREAD"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB", "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB", "ALLOC_TEMP_BACKGROUND_JOB"},
        {kMemDefault, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete", "IOS new_delete"},
        {kMemManager, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemDynamicGeometry, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemTexture, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemShader, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT", "ALLOC_GAMEOBJECT"},
        {kMemWebCam, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER", "ALLOC_PROFILER"},
        {kMemMemoryProfiler, "ALLOC_PROFILER", "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER", "ALLOC_PROFILER"},
        {kMemCulling, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemString, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemWebSocketClient, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemBootstrap, "ALLOC_FALLBACK", "ALLOC_FALLBACK"},
        {kMemPSP2GXMBuffers, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemAssetReference, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        // Debug mode replaces both expectations for every row, the one for kMemTempAlloc included.
        const char* routed = DebugMode() ? "ALLOC_DEBUG" : c.routed;
        const char* owner = DebugMode() ? "ALLOC_DEBUG" : c.owner;
        BaseAllocator* allocator = Manager().GetAllocator(c.label);
        ASSERT_NE(nullptr, allocator) << c.label;
        EXPECT_STREQ(routed, allocator->GetName()) << "label " << c.label;
        // Looking at the table alone would not prove that the allocation path obeys it, so a real
        // block is requested and its owner looked up.
        void* ptr = MemoryAllocate(64, 16, c.label, kAllocateOptionNone, "", 0);
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(owner, OwnerName(ptr)) << "label " << c.label;
        MemoryFree(ptr, c.label);
    }
    // Custom labels resolve through their table, which holds no allocator.
    for (MemLabel label : {143, 200, 654, 655, 100000, -1, -143})
        EXPECT_EQ(nullptr, Manager().GetAllocator(label)) << label;
}

TEST(MemoryManager, SubstituteLabels)
{
    // The substitute of label 1 is label 2. That is a different thing from the detour for threads
    // without a stack allocator, which are served under label 3.
    EXPECT_EQ(kMemTempJobAlloc, Manager().GetSubstituteLabel(kMemTempAlloc));
    for (MemLabel label : {0, 2, 3, 9, 142, 143, 200, -5})
        EXPECT_EQ(label, Manager().GetSubstituteLabel(label));
}

TEST(MemoryManager, SizeZeroAndAlignments)
{
    // Each pair is the alignment asked for and the one that has to hold. Requests below 16, zero
    // included, are raised to 16; larger ones are kept as they are.
    const std::pair<size_t, size_t> alignments[] = {{0, 16}, {1, 16}, {4, 16}, {8, 16}, {16, 16},
                                                    {32, 32}, {64, 64}, {4096, 4096}};
    for (MemLabel label : {kMemTempAlloc, kMemDefault, kMemNewDelete, kMemTexture, kMemBootstrap})
    {
        for (const auto& [asked, served] : alignments)
        {
            for (size_t size : {size_t(0), size_t(1), size_t(1000)})
            {
                char* ptr = static_cast<char*>(MemoryAllocate(size, asked, label, kAllocateOptionNone, "", 0));
                ASSERT_NE(nullptr, ptr) << "label " << label << " size " << size;
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % served)
                    << "label " << label << " alignment " << asked << " size " << size;
                // A request for 0 bytes is served as 1, so one byte must be writable even then.
                // Writing to the whole block also lets an allocator with memory checks notice a
                // block that is too small.
                memset(ptr, 0x33, size == 0 ? 1 : size);
                MemoryFree(ptr, label);
            }
        }
    }
    // A block of size 0 is one of at least 1 byte.
    void* empty = MemoryAllocate(0, 16, kMemDefault, kAllocateOptionNone, "", 0);
    EXPECT_GE(Manager().GetAllocatorContainingPtr(empty)->GetPtrSize(empty), 1u);
    MemoryFree(empty, kMemDefault);
}

TEST(MemoryManager, OverflowingRequestsAreLoggedByTheMayFailOption)
{
    struct Case
    {
        int options;
        LogType type;
        int allocateLine, reallocateLine;
    };
    // The logged source position tells the four cases apart: allocate or resize, each with or
    // without the may-fail option. The positions are matched exactly, so they have to be changed
    // together with the ones the manager logs.
    const Case cases[] = {{kAllocateOptionNone, LogType_Error, 1141, 1235},
                          {kAllocateOptionReturnNullIfOutOfMemory, LogType_Warning, 1145, 1239}};
    // The first size is 2^64 - 60000 where size_t has 64 bits: adding 60000 wraps to exactly 0,
    // while one byte less would still fit. SIZE_MAX is the far end, where adding even 1 wraps.
    const size_t sizes[] = {SIZE_MAX - 60000 + 1, SIZE_MAX};
    void* block = MemoryAllocate(32, 16, kMemDefault, kAllocateOptionNone, "", 0);
    ManagerFill(block, 32, 4);
    for (const Case& c : cases)
    {
        for (size_t size : sizes)
        {
            // A fresh capture for each size keeps the count exact: three refused calls must leave
            // three entries and no out-of-memory report beside them.
            LogCapture capture;
            EXPECT_EQ(nullptr, MemoryAllocate(size, 16, kMemDefault, c.options, "", 0));
            EXPECT_EQ(nullptr, MemoryReallocate(block, size, 16, kMemDefault, c.options, "", 0));
            // An alignment the allocators cannot carry overflows as well.
            EXPECT_EQ(nullptr, MemoryAllocate(16, size_t(1) << 40, kMemDefault, c.options, "", 0));
            std::vector<CapturedLogEntry> entries = capture.Entries();
            ASSERT_EQ(3u, entries.size());
            // In the order of the three calls above: allocate, resize, and allocate again with the
            // huge alignment.
            const int lines[] = {c.allocateLine, c.reallocateLine, c.allocateLine};
            for (size_t i = 0; i < entries.size(); ++i)
            {
                EXPECT_EQ(kOverflowText, entries[i].message);
                EXPECT_EQ(c.type, entries[i].type);
                EXPECT_EQ(lines[i], entries[i].line);
            }
        }
    }
    EXPECT_TRUE(ManagerHolds(block, 32, 4)) << "a refused resize keeps the block";
    MemoryFree(block, kMemDefault);
}

TEST(MemoryManager, FreeingNullDoesNothing)
{
    LogCapture capture;
    // The list mixes labels with very different paths: the per-thread label 1, the low labels up
    // to 4, built-in ones, and custom or negative ones that have no allocator. Null must be
    // harmless on each of these, in both forms of the free function.
    for (MemLabel label : {0, 1, 2, 3, 4, 6, 9, 126, 142, 143, 200, 1000, -1})
    {
        MemoryFree(nullptr, label);
        MemoryFreeNoThrow(nullptr, label);
    }
    EXPECT_EQ(0u, capture.Count());
}

TEST(MemoryManager, FreesUnderAWrongLabelReachTheOwner)
{
    // Labels above 4 ask their own allocator first and then search for the
    // owner; custom and out-of-range labels go straight to the search.
    const MemLabel allocateLabels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemBootstrap, kMemTempAlloc};
    const MemLabel freeLabels[] = {kMemNewDelete, kMemDefault, kMemProfiler, kMemBootstrap, 200, 100000, -7};
    LogCapture capture;
    for (MemLabel allocateLabel : allocateLabels)
    {
        for (MemLabel freeLabel : freeLabels)
        {
            if (allocateLabel == kMemTempAlloc && !DebugMode())
                continue; // stack blocks are freed under label 1 only
            // Taken anew for each pair of labels and before the allocation, so that a failure
            // names the pair that leaked and does not spill over into later pairs.
            const std::vector<ManagerStatistics> before = ReadAll();
            void* ptr = MemoryAllocate(200, 16, allocateLabel, kAllocateOptionNone, "", 0);
            ASSERT_NE(nullptr, ptr);
            BaseAllocator* owner = Manager().GetAllocatorContainingPtr(ptr);
            ASSERT_NE(nullptr, owner);
            MemoryFree(ptr, freeLabel);
            // ReadAll leaves out the allocator behind the global new, so a block of that allocator
            // which was never freed would not show in the statistics. It is therefore asked
            // directly. This has to come before the next ReadAll, whose own strings and vectors
            // could be given the same address again.
            if (strcmp(owner->GetName(), "IOS new_delete") == 0)
            {
                EXPECT_FALSE(owner->Contains(ptr)) << allocateLabel << " freed under " << freeLabel;
            }
            ExpectSameStatistics(before, ReadAll());
        }
    }
    EXPECT_EQ(0u, capture.Count()) << "frees through the owner search are silent";
}

TEST(MemoryManager, SystemBlocksFreedThroughTheManagerGoBackToTheSystem)
{
    if (DebugMode())
        GTEST_SKIP() << "the debug allocator's ownership test reads the word before any pointer it is asked about";
    // No allocator claims a block of the system heap, so the owner search
    // hands it to the system; the sanitizer build would catch a wrong free.
    for (MemLabel label : {MemLabel(kMemNewDelete), MemLabel(kMemDefault), MemLabel(200)})
    {
        // malloc is called directly because operator new would itself go through the manager and
        // yield a block that an allocator owns.
        void* system = malloc(100);
        EXPECT_EQ(nullptr, Manager().GetAllocatorContainingPtr(system));
        MemoryFree(system, label);
    }
    // An address on the thread's stack is only asked about, never freed. It shows that the
    // ownership search turns away memory that came from no heap at all.
    int local = 0;
    EXPECT_EQ(nullptr, Manager().GetAllocatorContainingPtr(&local));
}

TEST(MemoryManager, LabelOneOnThreadsWithAndWithoutAStackAllocator)
{
    // The main thread has its stack allocator from the test main.
    void* mainBlock = MemoryAllocate(100, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
    EXPECT_EQ(DebugMode() ? "ALLOC_DEBUG" : "ALLOC_TEMP_THREAD", OwnerName(mainBlock));
    MemoryFree(mainBlock, kMemTempAlloc);

    BaseAllocator* overflow = AllocatorNamed(OverflowName());
    ASSERT_NE(nullptr, overflow);
    // Starting a std::thread allocates its state through the global new. That allocator is not
    // part of the snapshot, so creating and joining threads does not upset the comparisons below.
    const std::vector<ManagerStatistics> before = ReadAll();

    // A thread that never initialised its memory: label 1 is served, resized
    // and freed under label 3.
    std::thread bare([&] {
        char* ptr = static_cast<char*>(MemoryAllocate(100, 16, kMemTempAlloc, kAllocateOptionNone, "", 0));
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(OverflowName(), OwnerName(ptr));
        ManagerFill(ptr, 100, 6);
        // The resize under label 1 must take the same detour to label 3 as the allocation did. The
        // first 100 bytes have to survive, and the owner must report exactly the 5000 bytes asked
        // for.
        ptr = static_cast<char*>(MemoryReallocate(ptr, 5000, 16, kMemTempAlloc, kAllocateOptionNone, "", 0));
        ASSERT_NE(nullptr, ptr);
        EXPECT_TRUE(ManagerHolds(ptr, 100, 6));
        EXPECT_EQ(OverflowName(), OwnerName(ptr));
        EXPECT_EQ(5000u, overflow->GetPtrSize(ptr));
        MemoryFree(ptr, kMemTempAlloc);
    });
    // Joining first makes sure that the thread's last free has happened, and is visible here,
    // before the statistics are read.
    bare.join();
    ExpectSameStatistics(before, ReadAll());

    // A thread with its own stack allocator, as every engine thread has.
    BaseAllocator* perThread = AllocatorNamed("ALLOC_TEMP_THREAD");
    ASSERT_NE(nullptr, perThread);
    // Read directly from the allocator, because ReadAll records 0 as the reserved size of
    // ALLOC_TEMP_THREAD.
    const size_t reservedBefore = perThread->GetReservedMemorySize();
    std::thread engineThread([&] {
        Manager().ThreadInitialize(64 * 1024);
        Manager().ThreadInitialize(128 * 1024); // binds once: changes nothing
        void* ptr = MemoryAllocate(100, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(DebugMode() ? "ALLOC_DEBUG" : "ALLOC_TEMP_THREAD", OwnerName(ptr));
        if (!DebugMode())
        {
            // Exactly 65536 bytes more than before. Had the second ThreadInitialize replaced the
            // stack or added another, the growth would be 131072 or 196608 bytes.
            EXPECT_EQ(reservedBefore + 64 * 1024, perThread->GetReservedMemorySize());
        }
        MemoryFree(ptr, kMemTempAlloc);
        Manager().ThreadFrameMaintenance();
        // Last on this thread, after the block has been freed, since it releases the stack
        // allocator that the block came from. It also takes the thread off the count of running
        // threads, which would otherwise make the main thread's teardown refuse.
        Manager().ThreadCleanup();
    });
    engineThread.join();
    EXPECT_EQ(reservedBefore, perThread->GetReservedMemorySize());
    EXPECT_TRUE(Manager().IsInitialized()) << "only the main thread's clean-up tears the allocators down";
    ExpectSameStatistics(before, ReadAll());
}

TEST(MemoryManager, ReallocateEdgeCases)
{
    const std::vector<ManagerStatistics> before = ReadAll();
    // Null allocates; size 0 frees and answers null.
    void* ptr = MemoryReallocate(nullptr, 64, 16, kMemDefault, kAllocateOptionNone, "", 0);
    ASSERT_NE(nullptr, ptr);
    EXPECT_EQ(nullptr, MemoryReallocate(ptr, 0, 16, kMemDefault, kAllocateOptionNone, "", 0));
    ExpectSameStatistics(before, ReadAll());

    // Growing and shrinking keep the payload, for each kind of allocator.
    for (MemLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemTexture, kMemBootstrap})
    {
        char* block = static_cast<char*>(MemoryAllocate(300, 16, label, kAllocateOptionNone, "", 0));
        ManagerFill(block, 300, 12);
        // From 300 to 70000 bytes is far enough that extending in place is unlikely to be the only
        // path taken among these allocators. The check afterwards covers just the 300 bytes that
        // were filled.
        block = static_cast<char*>(MemoryReallocate(block, 70000, 16, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(ManagerHolds(block, 300, 12)) << label;
        // Shrinks and raises the alignment in one call. An allocator that simply keeps the block
        // in place could return an address that is not a multiple of 64, so the address is checked
        // again. Only the first 20 bytes are still defined as content.
        block = static_cast<char*>(MemoryReallocate(block, 20, 64, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 64);
        EXPECT_TRUE(ManagerHolds(block, 20, 12)) << label;
        MemoryFree(block, label);
    }
    ExpectSameStatistics(before, ReadAll());
}

TEST(MemoryManager, ReallocateUnderAWrongLabelMovesTheBlockOutOfItsOwner)
{
    // Label 6 resizes a block of label 9 through a new block of its own; a
    // label at or below 4 does the same through label 3. The old owner is
    // never asked to resize a block it does not have.
    struct Case
    {
        MemLabel from, to;
        const char* newOwner;
    };
    const Case cases[] = {
        {kMemNewDelete, kMemDefault, "ALLOC_DEFAULT"},
        {kMemDefault, kMemNewDelete, "IOS new_delete"},
        {kMemNewDelete, kMemTempLabels, "ALLOC_DEFAULT"},
        {kMemBaseObject, kMemTempOverflow, "ALLOC_DEFAULT"},
    };
    const std::vector<ManagerStatistics> before = ReadAll();
    for (const Case& c : cases)
    {
        LogCapture capture;
        void* ptr = MemoryAllocate(500, 16, c.from, kAllocateOptionNone, "", 0);
        BaseAllocator* oldOwner = Manager().GetAllocatorContainingPtr(ptr);
        ManagerFill(ptr, 500, 21);
        // The new block is larger than the old one, so all 500 old bytes must arrive; the 400
        // behind them have no defined content and are not looked at.
        void* moved = MemoryReallocate(ptr, 900, 16, c.to, kAllocateOptionNone, "", 0);
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(ManagerHolds(moved, 500, 21)) << c.from << " -> " << c.to;
        EXPECT_EQ(DebugMode() ? "ALLOC_DEBUG" : c.newOwner, OwnerName(moved));
        if (!DebugMode())
        {
            // The move has to free the old block through its real owner, not through the allocator
            // of the new label. If it were skipped, the old owner would still claim the address.
            EXPECT_FALSE(oldOwner->Contains(ptr));
        }
        EXPECT_EQ(0u, Reports(capture).size());
        // Freed under the label it was moved to. Two of the rows use labels 0 and 3, and for
        // labels up to 4 a free does not search for the owner, so the label has to be the right
        // one.
        MemoryFree(moved, c.to);
    }

    // A custom label serves nothing, so its resize fails and the block stays.
    LogCapture capture;
    // Resizing under label 200 has to find a new block first and fails there with one report,
    // before the old block is touched. Freeing it under the same label still works, because a free
    // under a custom label searches for the owner.
    void* ptr = MemoryAllocate(500, 16, kMemTexture, kAllocateOptionNone, "", 0);
    ManagerFill(ptr, 500, 3);
    EXPECT_EQ(nullptr, MemoryReallocate(ptr, 900, 16, 200, kAllocateOptionNone, "", 0));
    EXPECT_EQ(1u, Reports(capture).size());
    EXPECT_TRUE(ManagerHolds(ptr, 500, 3));
    MemoryFree(ptr, 200);
    ExpectSameStatistics(before, ReadAll());
}

TEST(MemoryManager, FailedReallocateOfAStackBlockKeepsIt)
{
    // The per-thread stack cannot grow a block past what the system has; its
    // block must never be handed to another allocator to resize.
    LogCapture capture;
    char* ptr = static_cast<char*>(MemoryAllocate(256, 16, kMemTempAlloc, kAllocateOptionNone, "", 0));
    ASSERT_NE(nullptr, ptr);
    BaseAllocator* owner = Manager().GetAllocatorContainingPtr(ptr);
    ManagerFill(ptr, 256, 77);
    // kImpossibleSize passes the overflow check, so both calls get as far as the allocators and
    // fail there. The first must fail silently and the second with a report. Both run on the same
    // block, which shows that a failed attempt leaves it fit for another.
    for (int options : {kAllocateOptionReturnNullIfOutOfMemory, kAllocateOptionNone})
        EXPECT_EQ(nullptr, MemoryReallocate(ptr, kImpossibleSize, 16, kMemTempAlloc, options, "", 0));
    EXPECT_TRUE(ManagerHolds(ptr, 256, 77));
    EXPECT_EQ(owner, Manager().GetAllocatorContainingPtr(ptr));
    // The owner must still know the old size. A failed attempt that had already written the new
    // size into the block's record would be caught here, even with the bytes intact.
    EXPECT_EQ(256u, owner->GetPtrSize(ptr));
    EXPECT_GE(Reports(capture).size(), 1u) << "the failure without the may-fail option is reported";
    MemoryFree(ptr, kMemTempAlloc);
}

TEST(MemoryManager, OutOfMemoryReport)
{
    struct Case
    {
        MemLabel label;
        size_t size;
        const char* labelName;
    };
    // Label 200 has no allocator at all; label 6's heap cannot serve 4 EiB.
    const Case cases[] = {{200, 100, "Custom"}, {-5, 100, "Custom"}, {kMemDefault, kImpossibleSize, "Default"},
                          {kMemTexture, kImpossibleSize, "Texture"}};
    for (const Case& c : cases)
    {
        {
            // The silent attempt has a capture of its own in an inner scope, so that the reported
            // attempt below starts from an empty log and can demand exactly one report.
            LogCapture capture;
            EXPECT_EQ(nullptr, MemoryAllocate(c.size, 32, c.label, kAllocateOptionReturnNullIfOutOfMemory, "Game.cpp", 77));
            EXPECT_EQ(0u, capture.Count()) << "the may-fail option fails silently";
        }
        LogCapture capture;
        EXPECT_EQ(nullptr, MemoryAllocate(c.size, 32, c.label, kAllocateOptionNone, "Game.cpp", 77));
        std::vector<CapturedLogEntry> reports = Reports(capture);
        ASSERT_EQ(1u, reports.size()) << c.label;
        const CapturedLogEntry& report = reports[0];
        EXPECT_EQ(LogType_Error, report.type);
        EXPECT_EQ(0x8011, report.mode);
        EXPECT_EQ(1053, report.line);

        // The text, then the overview: one line per allocator, in list order.
        std::string expected = ReportPrefix(c.size, 32, c.labelName, 77, "Game.cpp") + "Memory overview\n\n";
        ASSERT_EQ(expected, report.message.substr(0, expected.size()));
        std::string overview = report.message.substr(expected.size());
        // position is the start of the line expected next. Each round checks one allocator's line
        // and steps over its end, so a line that is missing, repeated or out of order breaks the
        // next comparison.
        size_t position = 0;
        for (int i = 0; i < Manager().GetNumAllocators(); ++i)
        {
            std::string start = std::string("[ ") + Manager().GetAllocatorAt(i)->GetName() + " ] used: ";
            ASSERT_EQ(start, overview.substr(position, start.size()));
            // A line ends with a space and a newline. Searching for the pair is safe for names
            // that contain a space, such as "IOS new_delete"; adding 2 afterwards steps over both
            // characters.
            size_t end = overview.find(" \n", position);
            ASSERT_NE(std::string::npos, end);
            std::string line = overview.substr(position, end + 2 - position);
            size_t used, peak, reserved;
            // The amounts depend on what the process has allocated so far, so they are only
            // parsed, not compared. sscanf returns 3 only when all three numbers were read: in "[
            // ALLOC_GFX ] used: 10B | peak: 20B | reserved: 30B" parsing starts after 20
            // characters, at the 10.
            EXPECT_EQ(3, sscanf(line.c_str() + start.size(), "%zuB | peak: %zuB | reserved: %zuB", &used, &peak, &reserved))
                << line;
            position = end + 2;
        }
        // Nothing may follow the last allocator's line. The fallback, which is not in the list,
        // has no line either.
        EXPECT_EQ(overview.size(), position);
    }
}

TEST(MemoryManager, OutOfMemoryReportThatDoesNotFitPrintsTheHeadline)
{
    // A source text longer than the report's buffer.
    std::string file(40000, 'f');
    LogCapture capture;
    // The name alone has 40000 characters, more than the 32768 bytes of the report's buffer. Label
    // 200 has no allocator, so the request is sure to fail without putting any load on a heap.
    EXPECT_EQ(nullptr, MemoryAllocate(100, 16, 200, kAllocateOptionNone, file.c_str(), 5));
    std::vector<CapturedLogEntry> reports = Reports(capture);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(kOutOfMemoryHeadline, reports[0].message);
    EXPECT_EQ(1037, reports[0].line);
    EXPECT_EQ(LogType_Error, reports[0].type);
}

TEST(MemoryManager, GlobalNewAndDelete)
{
    // new of 0 bytes asks for 4; the non-throwing form passes 0 on as 0,
    // which the manager serves as 1.
    BaseAllocator* newDelete = Manager().GetAllocator(kMemNewDelete);
    void* four = ::operator new(0);
    void* one = ::operator new(0, std::nothrow);
    ASSERT_NE(nullptr, four);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(newDelete, Manager().GetAllocatorContainingPtr(four));
    // The debug allocator is expected to report the size exactly as requested, which tells the 4
    // bytes of the throwing form from the 1 byte of the other. In the normal routing the size may
    // be rounded up, so only a lower bound can be checked.
    if (DebugMode())
    {
        EXPECT_EQ(4u, newDelete->GetPtrSize(four));
        EXPECT_EQ(1u, newDelete->GetPtrSize(one));
    }
    else
    {
        EXPECT_GE(newDelete->GetPtrSize(four), 4u);
    }
    ::operator delete(four);
    ::operator delete(one);

    // An alignment of 128 is above what plain operator new promises, so since C++17 the compiler
    // calls the forms that take an alignment. This is how those overloads get exercised; three
    // elements ask for 384 bytes.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* wide = new Wide[3];
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % 128);
    delete[] wide;

    // The throwing forms never return null: they report and throw.
    volatile size_t impossible = kImpossibleSize;
    {
        LogCapture capture;
        // The size is read from a volatile variable, which keeps the compiler from working out the
        // oversized request in advance or dropping the call.
        EXPECT_THROW((void)::operator new(impossible), std::bad_alloc);
        EXPECT_THROW((void)::operator new[](impossible), std::bad_alloc);
        EXPECT_EQ(nullptr, ::operator new(impossible, std::nothrow));
        std::vector<CapturedLogEntry> reports = Reports(capture);
        // Three reports for three calls: the non-throwing form returns null but still reports the
        // failure, because it does not use the may-fail option. The texts of the first two show
        // which operator made the request.
        ASSERT_EQ(3u, reports.size());
        EXPECT_NE(std::string::npos, reports[0].message.find("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"));
        EXPECT_NE(std::string::npos, reports[1].message.find("in Overloaded New[]\n"));
    }
    {
        LogCapture capture;
        volatile size_t overflowing = SIZE_MAX - 10;
        EXPECT_THROW((void)::operator new(overflowing), std::bad_alloc);
        // This size fails in the overflow check and never reaches an allocator, so the overflow
        // text is logged instead of the report. The caller still gets bad_alloc, as operator new
        // must not return null.
        EXPECT_EQ(1u, capture.Count(LogType_Error, kOverflowText));
    }
}

TEST(MemoryManager, FrameMaintenanceAgesTheJobTemporaries)
{
    if (DebugMode())
        GTEST_SKIP() << "the debug allocator serves the job labels";
    const char* const kOld =
        "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
    LogCapture capture;
    void* job = MemoryAllocate(64, 16, kMemTempJobAlloc, kAllocateOptionNone, "", 0);
    // The block stays allocated during the upkeep calls. Three of them pass without a warning and
    // the fourth brings exactly one. Freeing the block afterwards keeps it from being reported
    // again in later tests.
    for (int frame = 1; frame <= 3; ++frame)
        Manager().FrameMaintenance(false);
    EXPECT_EQ(0u, capture.Count(LogType_Warning, kOld));
    Manager().FrameMaintenance(false);
    EXPECT_EQ(1u, capture.Count(LogType_Warning, kOld));
    MemoryFree(job, kMemTempJobAlloc);
    Manager().BeginUnusedAssetsPass();
    Manager().EndUnusedAssetsPass();
}

TEST(MemoryManager, RandomSequencesBringEveryStatisticBack)
{
    const MemLabel labels[] = {0, 1, 2, 3, 4, 6, 9, 13, 14, 19, 20, 51, 58, 126, 200};
    struct Live
    {
        MemLabel label;
        size_t size;
        uint8_t seed;
    };
    const std::vector<ManagerStatistics> before = ReadAll();
    // A fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    // std::mt19937 yields the same numbers on every platform.
    std::mt19937 random(5);
    std::map<void*, Live> live;
    LogCapture capture;
    for (int step = 0; step < 4000; ++step)
    {
        // Values 0 and 1 allocate, 2 frees and 3 resizes, so about half of the steps allocate and
        // the set of live blocks keeps growing. With nothing live the step always allocates.
        int action = random() % 4;
        if (action <= 1 || live.empty())
        {
            MemLabel label = labels[random() % std::size(labels)];
            // About a third of the sizes range up to 99999 bytes and the others up to 1999, 0
            // included in both. The alignments on the next line run from 1 to 256 in powers of
            // two.
            size_t size = random() % 3 == 0 ? random() % 100000 : random() % 2000;
            size_t align = size_t(1) << (random() % 9);
            void* ptr = MemoryAllocate(size, align, label, kAllocateOptionReturnNullIfOutOfMemory, "", 0);
            // The may-fail option keeps this expected failure out of the log, which has to be
            // empty at the end of the test.
            if (label == 200)
            {
                ASSERT_EQ(nullptr, ptr) << "a custom label without an allocator serves nothing";
                continue;
            }
            ASSERT_NE(nullptr, ptr);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % std::max<size_t>(align, 16));
            uint8_t seed = static_cast<uint8_t>(random());
            ManagerFill(ptr, size, seed);
            live[ptr] = {label, size, seed};
            continue;
        }
        // Picks a block at random from the address-ordered map, so blocks are released in no
        // particular order. That matters for label 1, whose stack allocator also has to cope with
        // frees that are not last in, first out.
        auto it = live.begin();
        std::advance(it, random() % live.size());
        void* ptr = it->first;
        Live block = it->second;
        ASSERT_TRUE(ManagerHolds(ptr, block.size, block.seed)) << "label " << block.label;
        // Removed before the block is freed or resized, because after that its address may be
        // handed out again. The copies taken above keep the pointer and the record usable.
        live.erase(it);
        if (action == 2)
        {
            MemoryFree(ptr, block.label);
            continue;
        }
        size_t size = random() % 6000 + 1;
        void* moved = MemoryReallocate(ptr, size, 16, block.label, kAllocateOptionNone, "", 0);
        ASSERT_NE(nullptr, moved);
        ASSERT_TRUE(ManagerHolds(moved, std::min(size, block.size), block.seed)) << "label " << block.label;
        // The bytes beyond the old size are undefined after growing. Filling the whole block again
        // lets the next check cover its full new size; with 100 bytes grown to 5000, the last 4900
        // would otherwise fail it.
        ManagerFill(moved, size, block.seed);
        live[moved] = {block.label, size, block.seed};
    }
    for (auto& [ptr, block] : live)
        MemoryFree(ptr, block.label);
    ExpectSameStatistics(before, ReadAll());
    EXPECT_EQ(0u, capture.Count());
}

TEST(MemoryManager, ThreadsShareTheAllocators)
{
    // Eight engine threads allocate under several labels, keep each block
    // for a while, and hand half of their general blocks to a shared pool
    // that any thread frees; every block's pattern is checked before it goes.
    const MemLabel labels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture};
    struct Block
    {
        void* ptr;
        MemLabel label;
        size_t size;
        uint8_t seed;
    };
    const std::vector<ManagerStatistics> before = ReadAll();
    std::mutex sharedMutex;
    std::vector<Block> shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            Manager().ThreadInitialize(64 * 1024);
            std::mt19937 random(100 + t);
            std::vector<Block> own;
            for (int step = 0; step < 3000; ++step)
            {
                if (own.empty() || random() % 2 == 0)
                {
                    MemLabel label = labels[random() % std::size(labels)];
                    size_t size = random() % 1500 + 1;
                    void* ptr = MemoryAllocate(size, 16, label, kAllocateOptionNone, "", 0);
                    ASSERT_NE(nullptr, ptr);
                    uint8_t seed = static_cast<uint8_t>(random());
                    ManagerFill(ptr, size, seed);
                    Block block{ptr, label, size, seed};
                    // Only labels from kMemDefault up may change threads. A label-1 block has to
                    // be freed by the thread that allocated it, and the job temporaries are kept
                    // with their thread here too.
                    if (label >= kMemDefault && random() % 2 == 0)
                    {
                        std::lock_guard<std::mutex> lock(sharedMutex);
                        shared.push_back(block);
                    }
                    else
                    {
                        own.push_back(block);
                    }
                    continue;
                }
                Block block = own.back();
                own.pop_back();
                ASSERT_TRUE(ManagerHolds(block.ptr, block.size, block.seed));
                MemoryFree(block.ptr, block.label);
                // Stays null when the pool is empty. The block is taken out under the lock but
                // checked and freed after it is released, so the frees of different threads can
                // really overlap inside the manager.
                Block other{};
                {
                    std::lock_guard<std::mutex> lock(sharedMutex);
                    if (!shared.empty())
                    {
                        other = shared.back();
                        shared.pop_back();
                    }
                }
                if (other.ptr != nullptr)
                {
                    ASSERT_TRUE(ManagerHolds(other.ptr, other.size, other.seed));
                    MemoryFree(other.ptr, other.label);
                }
            }
            // Whatever the thread still holds has to go before ThreadCleanup, since its label-1
            // blocks lie in the stack allocator that the clean-up releases.
            while (!own.empty())
            {
                MemoryFree(own.back().ptr, own.back().label);
                own.pop_back();
            }
            Manager().ThreadCleanup();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // All threads are joined, so the pool can be read without the mutex. What is left in it was
    // allocated by threads that have since cleaned up, which shows that shared blocks outlive
    // their thread.
    for (const Block& block : shared)
    {
        EXPECT_TRUE(ManagerHolds(block.ptr, block.size, block.seed));
        MemoryFree(block.ptr, block.label);
    }
    ExpectSameStatistics(before, ReadAll());
}

namespace
{
// Checks in a child process: a failed check prints and marks the result.
bool g_ChildFailed = false;
// Prints the failed condition and carries on, so one run of the child shows all the failures. The
// do-while wrapper makes it a single statement, which the brace-less loops below rely on.
#define DOROD_CHILD_CHECK(condition)                                              \
    do                                                                            \
    {                                                                             \
        if (!(condition))                                                         \
        {                                                                         \
            fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            g_ChildFailed = true;                                                 \
        }                                                                         \
    } while (0)

// Runs the whole life after a teardown: blocks allocated before it are left outstanding on
// purpose, then new requests, the old blocks and late threads each have to cope with the fallback
// being the only allocator. It never returns to its caller.
void TearDownAndUseTheFallback()
{
    MemoryManager& manager = Manager();
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    void* general = MemoryAllocate(100, 16, kMemDefault, kAllocateOptionNone, "", 0);
    void* newDelete = MemoryAllocate(100, 16, kMemNewDelete, kAllocateOptionNone, "", 0);
    void* gfx = MemoryAllocate(100, 16, kMemTexture, kAllocateOptionNone, "", 0);
    // Label 126 is the fallback's own, except in debug-allocator mode.
    const bool debugMode = manager.IsDebugAllocatorMode();
    void* early = MemoryAllocate(100, 16, kMemBootstrap, kAllocateOptionNone, "", 0);
    // True in exactly one of the two modes. Normally the block is the fallback's, giving true !=
    // false; in debug mode the debug allocator owns it, giving false != true.
    DOROD_CHILD_CHECK((manager.GetAllocatorContainingPtr(early) == fallback) != debugMode);

    manager.ThreadCleanup();

    DOROD_CHILD_CHECK(!manager.IsInitialized());
    DOROD_CHILD_CHECK(manager.GetNumAllocators() == 0);
    // Every one of these labels must point at the fallback, even the ones served by the per-thread
    // and job allocators before. A single stale entry would send a request to an allocator that is
    // gone.
    for (MemLabel label : {0, 1, 2, 3, 4, 6, 9, 20, 51, 126, 142})
        DOROD_CHILD_CHECK(manager.GetAllocator(label) == fallback);

    // New requests, label 1 included, are the fallback's, and come back.
    const size_t countBefore = fallback->GetNumberOfAllocations();
    // The count was taken after the teardown, so in the normal routing it includes the block of
    // label 126 that is still held. Each round allocates, resizes and frees, and so has to leave
    // the count unchanged.
    for (MemLabel label : {kMemTempAlloc, kMemDefault, kMemNewDelete})
    {
        void* ptr = MemoryAllocate(300, 16, label, kAllocateOptionNone, "", 0);
        DOROD_CHILD_CHECK(ptr != nullptr && manager.GetAllocatorContainingPtr(ptr) == fallback);
        ManagerFill(ptr, 300, 1);
        ptr = MemoryReallocate(ptr, 3000, 16, label, kAllocateOptionNone, "", 0);
        DOROD_CHILD_CHECK(ptr != nullptr && ManagerHolds(ptr, 300, 1));
        MemoryFree(ptr, label);
    }
    DOROD_CHILD_CHECK(fallback->GetNumberOfAllocations() == countBefore);

    // Blocks of the torn-down allocators cannot be resized any more (no
    // owner knows their size) and are let go without harm; the fallback's
    // own block is freed as ever.
    DOROD_CHILD_CHECK(MemoryReallocate(newDelete, 5000, 16, kMemNewDelete, kAllocateOptionNone, "", 0) == nullptr);
    MemoryFree(general, kMemDefault);
    MemoryFree(newDelete, kMemNewDelete);
    MemoryFree(gfx, kMemTexture);
    MemoryFree(early, kMemBootstrap);
    // Of the four old blocks only the one under label 126 can belong to the fallback, and only in
    // the normal routing, so the count drops by 1 there and by 0 in debug mode.
    DOROD_CHILD_CHECK(fallback->GetNumberOfAllocations() == countBefore - (debugMode ? 0 : 1));

    // A thread that starts now gets no stack allocator and still works.
    manager.ThreadInitialize(64 * 1024);
    void* scratch = MemoryAllocate(64, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
    DOROD_CHILD_CHECK(manager.GetAllocatorContainingPtr(scratch) == fallback);
    MemoryFree(scratch, kMemTempAlloc);
    // Covers a thread that is both started and ended after the teardown. It writes the shared
    // failure flag without a lock, which is fine because the main thread reads the flag only after
    // the join.
    std::thread late([] {
        Manager().ThreadInitialize(64 * 1024);
        void* ptr = MemoryAllocate(64, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
        DOROD_CHILD_CHECK(Manager().GetAllocatorContainingPtr(ptr) == Manager().GetFallbackAllocator());
        MemoryFree(ptr, kMemTempAlloc);
        Manager().ThreadCleanup();
    });
    late.join();
    manager.FrameMaintenance(true);
    // Ends the child at once, without static destructors or exit handlers, so nothing else runs
    // against the torn-down manager. The exit code is the only result that the parent checks.
    _exit(g_ChildFailed ? 1 : 0);
}
}

TEST(MemoryManagerDeathTest, TeardownRoutesEverythingToTheFallbackAgain)
{
    // The teardown cannot be undone, so it runs in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the test program is started again for the child, instead of
    // continuing a copy of this process, so the child has a manager of its own and the parent's
    // allocators stay intact.
    EXPECT_EXIT(TearDownAndUseTheFallback(), testing::ExitedWithCode(0), "");
}

namespace
{
std::atomic<bool> g_ReleaseWorker{false};
// Null means that no worker is left to stop. These are globals because a registered stopper is a
// plain function pointer and cannot carry any state.
std::thread* g_Worker = nullptr;

// An engine thread: bound to the manager, freeing on its way out.
void RunWorker(void* block)
{
    Manager().ThreadInitialize(64 * 1024);
    while (!g_ReleaseWorker.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The free comes after the wait, so it happens only once the main thread is already in its
    // clean-up. It is the very access that would hit a destroyed allocator if the teardown did not
    // wait for this thread.
    MemoryFree(block, kMemDefault);
    Manager().ThreadCleanup();
}

// Follows the contract of a stopper: it returns at once when nothing runs and leaves null behind,
// so a repeated call is harmless.
void StopWorker()
{
    if (g_Worker == nullptr)
        return;
    // The flag has to be set before the join; the worker loops until it sees it, so the other
    // order would wait forever. The thread object is deleted while the allocators still stand,
    // since stoppers run before the teardown.
    g_ReleaseWorker = true;
    g_Worker->join();
    delete g_Worker;
    g_Worker = nullptr;
}

void RefuseTeardownWhileAThreadRuns()
{
    MemoryManager& manager = Manager();
    void* block = MemoryAllocate(100, 16, kMemDefault, kAllocateOptionNone, "", 0);
    std::thread worker(RunWorker, block);
    // Waits until the worker has been counted. Without this the clean-up below might run before
    // the worker's ThreadInitialize, see no other thread and tear everything down. The main thread
    // itself is not counted, so any value above 0 is the worker.
    while (manager.GetRunningThreadCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        LogCapture capture;
        // No stopper is registered yet, so the manager finds one running thread and has to refuse.
        // The checks after it show that the state and the allocator list are untouched and that
        // the error names the number of threads.
        manager.ThreadCleanup();
        DOROD_CHILD_CHECK(manager.IsInitialized());
        DOROD_CHILD_CHECK(manager.GetNumAllocators() > 0);
        DOROD_CHILD_CHECK(capture.Count(LogType_Error,
                                        "MemoryManager::ThreadCleanup: 1 thread(s) still use the memory manager; the "
                                        "allocators are not torn down. Stop and join every thread before the main "
                                        "thread's clean-up.") == 1);
    }
    // The main thread's own stack allocator went; it binds again.
    manager.ThreadInitialize(1024 * 1024);

    // A registered stopper joins the thread first, and the teardown goes on.
    g_Worker = new std::thread(std::move(worker));
    // The second registration of the same function also has to return true, as it takes no further
    // slot. The worker was moved to the heap first, so that StopWorker can reach, join and delete
    // it.
    DOROD_CHILD_CHECK(manager.RegisterThreadStopper(&StopWorker));
    DOROD_CHILD_CHECK(manager.RegisterThreadStopper(&StopWorker));
    // The same call that was refused before now goes through: the stopper releases and joins the
    // worker, the worker's own clean-up brings the count to 0, and only then is the count tested
    // and the teardown done.
    manager.ThreadCleanup();
    DOROD_CHILD_CHECK(g_Worker == nullptr);
    DOROD_CHILD_CHECK(manager.GetRunningThreadCount() == 0);
    DOROD_CHILD_CHECK(!manager.IsInitialized());
    DOROD_CHILD_CHECK(manager.GetNumAllocators() == 0);
    _exit(g_ChildFailed ? 1 : 0);
}
}

TEST(MemoryManagerDeathTest, TeardownWaitsForTheEngineThreads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RefuseTeardownWhileAThreadRuns(), testing::ExitedWithCode(0), "");
}

#undef DOROD_CHILD_CHECK
