// The procedural-material system over the fake engine: its queues and
// worker, the per-frame delivery of 40 materials then a fence, the memory
// budget, the image-input service with its own wake, and the error paths.
#include "Runtime/Graphics/SubstanceSystem.h"

#include "Runtime/Graphics/Testing/SubstanceTestHost.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace SubstancePlatform;

namespace
{
// Builds a result of side by side pixels at four bytes each, so a side of 2 allocates 16 bytes.
// The contents stay uninitialised because the tests look at delivery, not colour. The buffer comes
// from the system's own allocator since whoever consumes the result frees it; a caller that never
// posts the result would leak it.
SubstanceTextureResult SubstancePixels(uint16_t side)
{
    SubstanceTextureResult result;
    result.pixels = SubstanceSystem::OnMalloc(size_t(side) * side * 4, 16);
    result.width = result.height = side;
    // One level only; leaving 0 here would announce a full mip chain that the buffer has no room
    // for.
    result.mipCount = 1;
    return result;
}
} // namespace

// The worker runs, but no enable command is queued, so the link may go through while its
// computation is skipped. The pending generation count must still return to 0, or the material
// would look busy for good.
TEST_F(SubstanceSystemTest, ComputationIsSkippedUntilEnabled)
{
    ProceduralMaterial* material = MakeMaterial({7});
    GivePackage(*material, MakeFakePackage({{1, kInputFloat1, {10, 0, 0, 0}}}, {{7, 2, 2, 1}}));
    ASSERT_TRUE(system->StartWorker());
    material->QueueForLinking();
    RunUntilIdle();
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    EXPECT_EQ(material->GetTextures()[0]->GetOutput().uploadState, kSubstanceUploadNothing);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceSystemTest, FortyMaterialsAreDeliveredPerUpdateThenAFence)
{
    std::vector<ProceduralMaterial*> materials;
    // All 50 outputs are queued before the first update, one per material, so the limit per update
    // is what splits them. No worker runs yet, which keeps a posted fence countable.
    for (int i = 0; i < 50; ++i)
    {
        ProceduralMaterial* material = MakeMaterial({7});
        materials.push_back(material);
        SubstanceCommand ready;
        ready.kind = kSubstanceOutputReady;
        ready.id = material->GetInstanceID();
        ready.code = uint32_t(material->GetData().outputs[0].texture);
        ready.result = SubstancePixels(1);
        system->PostToMain(ready, true);
    }
    system->Update(true);
    // 50 outputs less the 40 delivered leave 10. The fence is held back until no upload remains,
    // hence the 0 below.
    EXPECT_EQ(system->GetPendingUploads(), 10);
    EXPECT_EQ(system->GetPendingFences(), 0);
    // Newer objects have lower (more negative) IDs: they go first.
    std::sort(materials.begin(), materials.end(),
              [](ProceduralMaterial* a, ProceduralMaterial* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    // Index 39 is the fortieth and last material of the first update; index 40 must wait for the
    // second.
    EXPECT_EQ(materials[39]->GetTextures()[0]->GetOutput().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(materials[40]->GetTextures()[0]->GetOutput().uploadState, kSubstanceUploadNothing);
    system->Update(true);
    EXPECT_EQ(system->GetPendingUploads(), 0);
    EXPECT_EQ(system->GetPendingFences(), 1);
    EXPECT_EQ(materials[49]->GetTextures()[0]->GetOutput().uploadState, kSubstanceUploadGenerated);
    // Only the worker waits on fences, so the count stays at 1 until it is started here.
    ASSERT_TRUE(system->StartWorker());
    RunUntilIdle();
    EXPECT_EQ(system->GetPendingFences(), 0);
}

TEST_F(SubstanceSystemTest, OutputOfADestroyedTextureIsFreedAndStillCounted)
{
    ProceduralMaterial* material = MakeMaterial({7});
    material->AddPendingGeneration(1); // the pending generation the delivery ends
    ProceduralTexture* texture = material->GetTextures()[0].Get();
    SubstanceCommand ready;
    ready.kind = kSubstanceOutputReady;
    ready.id = material->GetInstanceID();
    // The ID is taken while the texture still exists; after the destruction below the pointer must
    // not be used, and delivery has to cope with an ID that finds nothing.
    ready.code = uint32_t(texture->GetInstanceID());
    ready.result = SubstancePixels(2);
    DestroyObjectHighLevel(texture);
    system->PostToMain(ready, true);
    system->Update(true);
    EXPECT_EQ(system->GetPendingUploads(), 0);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceSystemTest, DrainedQueuesKeepOnlySmallStorage)
{
    // The two sizes sit on either side of the limit: 32 commands keep their storage, 33 give it
    // back.
    for (size_t count : {size_t(32), size_t(33)})
    {
        dynamic_array<SubstanceCommand> queue(kMemSubstance);
        SubstanceCommand enable;
        enable.kind = kSubstanceEnableComputation;
        for (size_t i = 0; i < count; ++i)
            queue.push_back(enable);
        system->ProcessCommands(queue);
        EXPECT_EQ(queue.size(), 0u);
        EXPECT_EQ(queue.capacity() > 0, count == 32) << count;
    }
}

TEST_F(SubstanceSystemTest, ReportedErrorsNameTheMaterial)
{
    ProceduralMaterial* material = MakeMaterial({});
    material->SetName("rock");
    LogCapture log;
    SubstanceCommand error;
    error.kind = kSubstanceReportError;
    error.id = material->GetInstanceID();
    error.code = 12;
    error.text = "Failed to compute";
    system->PostToMain(error, true);
    // An ID that should match no object: the message then says INVALID and the log entry carries
    // instance ID 0.
    error.id = -999998;
    system->PostToMain(error, true);
    system->Update(true);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Failed to compute Material(rock) Error Code (12)");
    EXPECT_EQ(entries[0].instanceID, material->GetInstanceID());
    EXPECT_EQ(entries[1].message, "Failed to compute Material(INVALID) Error Code (12)");
    EXPECT_EQ(entries[1].instanceID, 0);
}

TEST(SubstanceHardwareResourcesTest, CoreBytesFollowTheUsageMode)
{
    struct Case
    {
        int mode;
        int usable; // cores from 0 that get 9
    };
    // With 6 cores, mode 1 marks one core and mode 2 marks 6 / 2 = 3. Any other mode marks all 32
    // entries, not just the 6 that exist.
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{0, 32}, Case{7, 32}})
    {
        const HardwareResources record = SubstanceSystem::MakeHardwareResources(c.mode, 6, 67108864ull);
        for (int core = 0; core < 32; ++core)
            EXPECT_EQ(record.bytes[4 + core], core < c.usable ? 9 : 1) << c.mode << " " << core;
        uint64_t budget = 0;
        // The budget is copied out of the raw byte record, which avoids reading it through a
        // mistyped pointer.
        std::memcpy(&budget, record.bytes + 72, 8);
        EXPECT_EQ(budget, 67108864ull);
        EXPECT_EQ(record.bytes[0], 0);
        EXPECT_EQ(record.bytes[111], 0);
    }
}

TEST_F(SubstanceSystemTest, MemoryBudgetOfActiveAndIdleInstancesAndItsFailures)
{
    const std::vector<uint8_t> empty = MakeFakePackage({}, {});
    EngineHandle first = 0, second = 0;
    ASSERT_EQ(engine.CreateHandle(system->GetEngineContext(), empty.data(), empty.size(), &first), 0u);
    ASSERT_EQ(engine.CreateHandle(system->GetEngineContext(), empty.data(), empty.size(), &second), 0u);
    SubstanceEngineInstance a(kMemSubstance, first), b(kMemSubstance, second);
    // Reads the record last handed to the engine, whichever instance it was for, so it must be
    // called straight after the change being checked.
    auto budgetOf = [&] {
        uint64_t budget = 0;
        std::memcpy(&budget, engine.LastResources().bytes + 72, 8);
        return budget;
    };
    system->SetActiveInstance(&a);
    EXPECT_EQ(budgetOf(), 67108864ull);
    // Drops the calls made for the first activation, so the log below holds just the switch from
    // one instance to the other.
    engine.ClearLog();
    system->SetActiveInstance(&b);
    // The previous instance goes idle (1 byte), then the new one is raised.
    EXPECT_EQ(engine.Log(), (std::vector<std::string>{"EngineSwitchResources", "EngineCompute",
                                                       "EngineSwitchResources", "EngineCompute"}));
    EXPECT_EQ(budgetOf(), 67108864ull);
    system->SetEngineMemoryBudget(&a, false, false);
    EXPECT_EQ(budgetOf(), 1u);

    LogCapture log;
    engine.FailCall("EngineSwitchResources", 5);
    engine.FailCall("EngineCompute", 6);
    // Both calls fail in turn and each logs its own error, which shows that a failed switch does
    // not stop the compute that follows.
    system->SetEngineMemoryBudget(&a, true, false);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to set substance memory budget"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to update substance memory budget"), 1u);
    engine.FailCall("EngineSwitchResources", 0);
    engine.FailCall("EngineCompute", 0);
    // The instances release their handles as they go (no worker is busy).
}

TEST_F(SubstanceSystemTest, ImageInputWithoutATextureIsWhite)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x11);
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    std::atomic<bool> done{false};
    // The request blocks until an update on the main thread answers it, so it needs a thread of
    // its own; made from the main thread it would never return.
    std::thread worker([&] {
        system->RequestImageInput(kInstanceIDNone, InstanceID(-999996), image);
        done.store(true);
    });
    // The loop repeats because an update may run before the request has been posted.
    while (!done.load())
        system->Update(true);
    worker.join();
    for (uint8_t byte : pixels)
        ASSERT_EQ(byte, 255);
    // The request was taken once: another update serves nothing.
    std::fill(pixels.begin(), pixels.end(), 0x22);
    system->Update(true);
    EXPECT_EQ(pixels[0], 0x22);
}

// The worker alternates posts under the processing lock (waiting while the
// main thread drains) with image-input requests; each request must return
// only once its image is filled. A wake meant for the lock waiter must never
// release the image waiter early.
TEST_F(SubstanceSystemTest, LockWaitsAndImageRepliesNeverTakeEachOthersWake)
{
    constexpr int kRounds = 2000;
    std::vector<uint8_t> pixels(2 * 2 * 4);
    ImageReference image(2, 2, 8, kTexFormatRGBA32, pixels.data());
    std::atomic<bool> done{false};
    std::atomic<int> early{0};
    std::thread worker([&] {
        SubstanceCommand nothing;
        nothing.kind = kSubstanceEnableComputation;
        for (int round = 0; round < kRounds; ++round)
        {
            system->PostToMain(nothing, true);
            // Clears the white left by the previous round; without this an early return would go
            // unnoticed.
            std::fill(pixels.begin(), pixels.end(), 0);
            system->RequestImageInput(kInstanceIDNone, kInstanceIDNone, image);
            if (pixels[0] != 255 || pixels.back() != 255)
                early.fetch_add(1);
        }
        done.store(true);
    });
    // The main thread holds the lock while the worker posts, and releases it
    // with the waiter set, as its update does.
    while (!done.load())
    {
        if (system->TryAcquireProcessingLock())
        {
            // The fence emits no synchronisation between threads; it keeps the compiler from
            // removing the loop, so the lock stays held long enough for the worker to run into it.
            for (int spin = 0; spin < 200; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            std::this_thread::yield();
            system->ReleaseProcessingLock();
        }
        // Runs after the release, and on every pass even when the lock was not obtained, since the
        // worker stays blocked in its image request until an update serves it.
        system->Update(true);
    }
    worker.join();
    EXPECT_EQ(early.load(), 0);
    // The last post may still be queued when the worker ends, so one more update drains it before
    // the idle check.
    system->Update(true);
    EXPECT_FALSE(system->IsBusy());
}
