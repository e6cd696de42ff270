// The preload manager with fake operations: take-up order by priority,
// integration order and the per-frame budget on a fake tick clock, scene
// activation holding integration back, waiting for all, shutdown with queued
// and running work, and reference counting across the two threads.
#include "Runtime/Serialize/PreloadManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The fake clock counts microseconds: 1000 nanoseconds per tick.
std::atomic<uint64_t> s_FakeMicros{0};

uint64_t FakeTicks(void*)
{
    return s_FakeMicros.load();
}

void Advance(uint64_t micros)
{
    s_FakeMicros.fetch_add(micros);
}

// What the operations did, in order, from both threads.
class Journal
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.clear();
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// Holds Perform of gated operations until opened.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Condition.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Condition.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Open = false;
};

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct FakeSteps
{
    std::string name;
    // Objects integrated one by one inside CanIntegrate, each costing
    // objectMicros of fake time; the budget is checked before each object,
    // as LoadOperation does (its own slicing is tested with the persistent
    // manager).
    int objects = 0;
    uint64_t objectMicros = 0;
    uint64_t integrateMicros = 0;
    int32_t priority = 0;
    bool loadAhead = true;
    bool mustComplete = false;
    bool allowActivation = true;
    Gate* performGate = nullptr;
    Gate* openInCanIntegrate = nullptr;
    // CanIntegrate returns only once Perform has finished.
    bool awaitPerformed = false;
};

class FakeOperation : public PreloadManagerOperation
{
public:
    FakeOperation(MemLabel label, Journal& journal, FakeSteps steps)
        : PreloadManagerOperation(label), m_Journal(journal), m_Steps(std::move(steps)),
          m_AllowActivation(m_Steps.allowActivation)
    {
        SetPriority(m_Steps.priority);
    }

    void Perform() override
    {
        m_Journal.Add("perform " + m_Steps.name);
        if (m_Steps.performGate != nullptr)
            m_Steps.performGate->Wait();
        SetProgress(0.9f);
    }

    bool CanIntegrate(int32_t budgetMs) override
    {
        m_Budgets.push_back(budgetMs);
        m_PrioritySeen = GetPreloadManager().GetThreadPriority();
        if (m_Steps.openInCanIntegrate != nullptr)
            m_Steps.openInCanIntegrate->Open();
        if (m_Steps.awaitPerformed)
            WaitUntil([this] { return GetStatus() == kStatusPerformed; });
        const uint64_t start = s_FakeMicros.load();
        while (m_Integrated < m_Steps.objects && static_cast<int64_t>((s_FakeMicros.load() - start) / 1000) < budgetMs)
        {
            Advance(m_Steps.objectMicros);
            ++m_Integrated;
        }
        return m_Integrated == m_Steps.objects;
    }

    void Integrate() override
    {
        Advance(m_Steps.integrateMicros);
        m_Journal.Add("integrate " + m_Steps.name);
        SetProgress(1.0f);
    }

    void ReportTimings(float performMs, float integrateMs, float readinessMs, float totalMs) override
    {
        m_Timings = {performMs, integrateMs, readinessMs, totalMs};
    }

    bool MustCompleteNextFrame() override { return m_Steps.mustComplete; }
    bool AllowsLoadingAhead() override { return m_Steps.loadAhead; }
    bool GetAllowSceneActivation() const override { return m_AllowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation.store(allow); }

    const std::vector<int32_t>& Budgets() const { return m_Budgets; }
    int32_t PrioritySeen() const { return m_PrioritySeen; }
    const std::vector<float>& Timings() const { return m_Timings; }

private:
    Journal& m_Journal;
    FakeSteps m_Steps;
    std::atomic<bool> m_AllowActivation;
    int m_Integrated = 0;
    std::vector<int32_t> m_Budgets;
    int32_t m_PrioritySeen = -1;
    std::vector<float> m_Timings;
};

// The test's own (creator's) reference.
struct ReleaseOperation
{
    void operator()(FakeOperation* operation) const { operation->ReleaseThreadSafe(); }
};
typedef std::unique_ptr<FakeOperation, ReleaseOperation> OperationRef;

// Completion bookkeeping for the callbacks' user data.
struct CompletionRecord
{
    int completions = 0;
    int cleanups = 0;
    Object* target = reinterpret_cast<Object*>(1);
};

void OnComplete(Object* target, void* userData)
{
    CompletionRecord& record = *static_cast<CompletionRecord*>(userData);
    ++record.completions;
    record.target = target;
}

void OnCleanup(void* userData)
{
    ++static_cast<CompletionRecord*>(userData)->cleanups;
}

class PreloadManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        s_FakeMicros.store(0);
        SetHostTickSource(&FakeTicks, nullptr, 1000, 1);
    }

    void TearDown() override
    {
        // A failed test must not leave the loading thread stuck in a gate.
        m_Gate.Open();
        DestroyPreloadManager();
        PreloadManager::SetWaitsForLoadingThreadEachFrame(false);
        SetHostTickSource(nullptr, nullptr, 0, 0);
        SetPreloadIntegrationServices(PreloadIntegrationServices());
    }

    OperationRef Make(FakeSteps steps)
    {
        return OperationRef(NewSharedObject<FakeOperation>(kMemSerialization, m_Journal, std::move(steps)));
    }

    OperationRef Queue(FakeSteps steps)
    {
        OperationRef operation = Make(std::move(steps));
        GetPreloadManager().AddToQueue(operation.get());
        return operation;
    }

    // Starts the thread and waits until every operation given is performed.
    static bool PerformAll(std::initializer_list<const FakeOperation*> operations)
    {
        GetPreloadManager().StartLoadingThread(0);
        return WaitUntil([&] {
            for (const FakeOperation* operation : operations)
                if (operation->GetStatus() != PreloadManagerOperation::kStatusPerformed)
                    return false;
            return true;
        });
    }

    // One frame's integration step; the fake time it used in microseconds.
    static uint64_t Frame()
    {
        const uint64_t start = s_FakeMicros.load();
        GetPreloadManager().IntegrateWithinBudget();
        return s_FakeMicros.load() - start;
    }

    Journal m_Journal;
    Gate m_Gate;
};

TEST_F(PreloadManagerTest, IntegratesInTakeUpOrderWithinTheFrameBudget)
{
    // Five objects of 1.5 ms each per operation, an ordinary frame's 4 ms.
    OperationRef a = Queue({.name = "A", .objects = 5, .objectMicros = 1500});
    OperationRef b = Queue({.name = "B", .objects = 5, .objectMicros = 1500});
    OperationRef c = Queue({.name = "C", .objects = 5, .objectMicros = 1500});
    ASSERT_TRUE(PerformAll({a.get(), b.get(), c.get()}));
    m_Journal.Clear();

    // Worked out by hand: frame 1 A 3 objects; frame 2 A 2 objects, A
    // integrated, B 1 object (3 ms used, 1 ms left); frame 3 B 3 objects;
    // frame 4 B 1, B integrated, C 2 objects; frame 5 C 3, C integrated.
    const std::vector<std::vector<std::string>> expected = {
        {}, {"integrate A"}, {}, {"integrate B"}, {"integrate C"}};
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        const uint64_t used = Frame();
        // Never more than one object past the budget.
        EXPECT_LE(used, 4000u + 1500u) << "frame " << frame + 1;
        EXPECT_EQ(m_Journal.Events(), expected[frame]) << "frame " << frame + 1;
        m_Journal.Clear();
    }
    EXPECT_EQ(b->Budgets(), (std::vector<int32_t>{1, 4, 4}));
    EXPECT_EQ(c->Budgets(), (std::vector<int32_t>{3, 4}));
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_TRUE(a->IsDone() && b->IsDone() && c->IsDone());
    EXPECT_FLOAT_EQ(a->GetProgress(), 1.0f);

    // A's readiness: 4.5 ms in frame 1 and 3 ms in frame 2; its integration
    // cost no fake time.
    ASSERT_EQ(a->Timings().size(), 4u);
    EXPECT_FLOAT_EQ(a->Timings()[1], 0.0f);
    EXPECT_FLOAT_EQ(a->Timings()[2], 7.5f);
    EXPECT_GE(a->Timings()[3], 7.5f);
}

TEST_F(PreloadManagerTest, AFrameWhoseFirstIntegrationOverrunsTheBudgetIntegratesExactlyOne)
{
    OperationRef a = Queue({.name = "A", .integrateMicros = 6000});
    OperationRef b = Queue({.name = "B"});
    ASSERT_TRUE(PerformAll({a.get(), b.get()}));
    m_Journal.Clear();
    Frame();
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"integrate A"}));
    m_Journal.Clear();
    Frame();
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"integrate B"}));
}

TEST_F(PreloadManagerTest, CheapOperationsShareOneFrame)
{
    OperationRef a = Queue({.name = "A", .integrateMicros = 1000});
    OperationRef b = Queue({.name = "B", .integrateMicros = 1000});
    OperationRef c = Queue({.name = "C", .integrateMicros = 1000});
    ASSERT_TRUE(PerformAll({a.get(), b.get(), c.get()}));
    m_Journal.Clear();
    Frame();
    // 1, 2, 3 ms used: all three fit into 4 ms.
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"integrate A", "integrate B", "integrate C"}));
}

TEST_F(PreloadManagerTest, APerformThatEndsDuringCanIntegrateIsIntegratedOnTheNextCall)
{
    // CanIntegrate drains what Perform hands over while it runs; work handed
    // over after the drain would be missed if the status were read after it.
    OperationRef operation = Queue({.name = "op", .performGate = &m_Gate, .openInCanIntegrate = &m_Gate,
                                    .awaitPerformed = true});
    GetPreloadManager().StartLoadingThread(0);
    ASSERT_TRUE(WaitUntil([&] { return m_Journal.Events().size() == 1; }));
    EXPECT_FALSE(GetPreloadManager().IntegrateNextOperation(0, 4));
    EXPECT_EQ(operation->GetStatus(), PreloadManagerOperation::kStatusPerformed);
    EXPECT_TRUE(GetPreloadManager().IntegrateNextOperation(0, 4));
    EXPECT_TRUE(operation->IsDone());
}

TEST_F(PreloadManagerTest, TakesUpTheHighestPriorityFirstWithoutPreemption)
{
    // Queued before the thread runs: 0, 5, 5 performs the first 5, the second
    // 5, then 0.
    OperationRef p0 = Queue({.name = "p0", .priority = 0});
    OperationRef p5a = Queue({.name = "p5a", .priority = 5});
    OperationRef p5b = Queue({.name = "p5b", .priority = 5});
    ASSERT_TRUE(PerformAll({p0.get(), p5a.get(), p5b.get()}));
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform p5a", "perform p5b", "perform p0"}));
    GetPreloadManager().WaitForAll();
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform p5a", "perform p5b", "perform p0", "integrate p5a",
                                                            "integrate p5b", "integrate p0"}));

    // An operation taken up is not pre-empted by a higher one queued later;
    // a priority raised while queued counts when the next one is chosen.
    m_Journal.Clear();
    OperationRef x = Queue({.name = "x", .performGate = &m_Gate});
    GetPreloadManager().StartLoadingThread(0);
    ASSERT_TRUE(WaitUntil([&] { return m_Journal.Events().size() == 1; }));
    OperationRef y = Queue({.name = "y", .priority = 1});
    OperationRef z = Queue({.name = "z", .priority = 9});
    y->SetPriority(10);
    m_Gate.Open();
    GetPreloadManager().WaitForAll();
    // The two threads' entries interleave; each thread's own order is fixed.
    std::vector<std::string> performed, integrated;
    for (const std::string& event : m_Journal.Events())
        (event.rfind("perform", 0) == 0 ? performed : integrated).push_back(event);
    EXPECT_EQ(performed, (std::vector<std::string>{"perform x", "perform y", "perform z"}));
    EXPECT_EQ(integrated, (std::vector<std::string>{"integrate x", "integrate y", "integrate z"}));
}

TEST_F(PreloadManagerTest, DisallowedSceneActivationHoldsBackItAndEverythingAfter)
{
    OperationRef scene = Queue({.name = "scene", .allowActivation = false});
    OperationRef next = Queue({.name = "next"});
    ASSERT_TRUE(PerformAll({scene.get(), next.get()}));
    EXPECT_FLOAT_EQ(scene->GetProgress(), 0.9f);
    m_Journal.Clear();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_TRUE(m_Journal.Events().empty());
    EXPECT_EQ(scene->GetStatus(), PreloadManagerOperation::kStatusPerformed);
    EXPECT_FALSE(scene->IsDone());
    EXPECT_EQ(GetPreloadManager().GetInProgressCount(), 2u);

    scene->SetAllowSceneActivation(true);
    Frame();
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"integrate scene", "integrate next"}));
    EXPECT_TRUE(scene->IsDone() && next->IsDone());
}

TEST_F(PreloadManagerTest, WaitForAllAndShutdownForceABlockedScene)
{
    for (const bool byShutdown : {false, true})
    {
        SCOPED_TRACE(byShutdown ? "shutdown" : "wait for all");
        m_Journal.Clear();
        OperationRef scene = Queue({.name = "scene", .allowActivation = false});
        ASSERT_TRUE(PerformAll({scene.get()}));
        if (byShutdown)
            ShutdownPreloadManager();
        else
            GetPreloadManager().WaitForAll();
        EXPECT_TRUE(scene->IsDone());
        EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform scene", "integrate scene"}));
        if (!byShutdown)
        {
            // Integrated at the raised priority's budget, and the priority is
            // back afterwards.
            EXPECT_EQ(scene->PrioritySeen(), 4);
            EXPECT_EQ(scene->Budgets().back(), 16);
            EXPECT_EQ(GetPreloadManager().GetThreadPriority(), 1);
        }
    }
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteNextFrameFinishesAllLoading)
{
    OperationRef first = Queue({.name = "first", .objects = 40, .objectMicros = 1000});
    OperationRef urgent = Queue({.name = "urgent", .mustComplete = true});
    // Nothing performed yet: the frame starts the thread and waits.
    Frame();
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_TRUE(first->IsDone() && urgent->IsDone());
    EXPECT_EQ(GetPreloadManager().GetThreadPriority(), 1);
}

TEST_F(PreloadManagerTest, AnOperationForbiddingLoadingAheadKeepsTheThreadWaitingUntilIntegrated)
{
    OperationRef unload = Queue({.name = "unload", .loadAhead = false});
    OperationRef scene = Queue({.name = "scene"});
    ASSERT_TRUE(PerformAll({unload.get()}));
    // The thread waits for the main thread; give it time to misbehave.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(scene->GetStatus(), PreloadManagerOperation::kStatusQueued);
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 1u);

    // The same frame may integrate the scene too when the thread is quick.
    ASSERT_TRUE(WaitUntil([&] {
        Frame();
        return scene->IsDone();
    }));
    EXPECT_EQ(m_Journal.Events(),
              (std::vector<std::string>{"perform unload", "integrate unload", "perform scene", "integrate scene"}));
}

TEST_F(PreloadManagerTest, AnOperationForbiddingLoadingAheadPerformsBeforeTheOneAheadOfItIntegrates)
{
    // The scene's integration (its readiness work too) reads files that the
    // unload behind it closes: the closing must come first on every run, not
    // only when the loading thread happens to be quick.
    OperationRef scene = Queue({.name = "scene"});
    OperationRef unload = Queue({.name = "unload", .loadAhead = false, .performGate = &m_Gate});
    ASSERT_TRUE(PerformAll({scene.get()}));
    ASSERT_TRUE(WaitUntil([&] { return m_Journal.Events().size() == 2; }));
    EXPECT_FALSE(GetPreloadManager().IntegrateNextOperation(0, 4));
    EXPECT_FALSE(GetPreloadManager().IntegrateNextOperation(PreloadManager::kIntegrateForced, 4));
    EXPECT_TRUE(scene->Budgets().empty());
    EXPECT_FALSE(scene->IsDone());

    m_Gate.Open();
    ASSERT_TRUE(WaitUntil([&] {
        Frame();
        return unload->IsDone();
    }));
    EXPECT_EQ(m_Journal.Events(),
              (std::vector<std::string>{"perform scene", "perform unload", "integrate scene", "integrate unload"}));
}

TEST_F(PreloadManagerTest, WaitingForAllGetsThroughOperationsForbiddingLoadingAheadOneBehindAnother)
{
    // Each unload waits for its own integration before the thread goes on:
    // the first must integrate although the second has not performed.
    OperationRef scene = Queue({.name = "scene", .mustComplete = true});
    OperationRef first = Queue({.name = "first", .loadAhead = false});
    OperationRef second = Queue({.name = "second", .loadAhead = false});
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform scene", "perform first", "integrate scene",
                                                            "integrate first", "perform second", "integrate second"}));
}

// A stepped run's frames wait for the loading thread, so that what a held
// back load reports reaches the next frame however slow the thread is; an
// operation holding the thread for its integration does not keep the frame
// waiting for the work queued behind it.
TEST_F(PreloadManagerTest, WaitingForTheLoadingThreadEachFrameSeesItsWorkPerformed)
{
    PreloadManager::SetWaitsForLoadingThreadEachFrame(true);
    OperationRef scene = Queue({.name = "scene", .allowActivation = false, .performGate = &m_Gate});
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_Gate.Open();
    });
    Frame();
    opener.join();
    EXPECT_EQ(scene->GetStatus(), PreloadManagerOperation::kStatusPerformed);
    EXPECT_FLOAT_EQ(scene->GetProgress(), 0.9f);
    EXPECT_FALSE(scene->IsDone());

    OperationRef unload = Queue({.name = "unload", .loadAhead = false});
    OperationRef next = Queue({.name = "next"});
    // The scene holds everything behind it back; the unload, performed,
    // waits for its integration, and the frame does not wait for "next".
    Frame();
    EXPECT_EQ(unload->GetStatus(), PreloadManagerOperation::kStatusPerformed);
    EXPECT_EQ(next->GetStatus(), PreloadManagerOperation::kStatusQueued);
    scene->SetAllowSceneActivation(true);
    ASSERT_TRUE(WaitUntil([&] {
        Frame();
        return next->IsDone();
    }));
    PreloadManager::SetWaitsForLoadingThreadEachFrame(false);
}

TEST_F(PreloadManagerTest, TheThreadStartsOnTheFirstStepThatFindsWork)
{
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    OperationRef a = Queue({.name = "A"});
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    Frame();
    EXPECT_TRUE(GetPreloadManager().IsLoadingThreadRunning());
    ASSERT_TRUE(WaitUntil([&] {
        Frame();
        return a->IsDone();
    }));
}

TEST_F(PreloadManagerTest, ShutdownIntegratesWorkInProgressAndDropsQueuedWork)
{
    CompletionRecord runningRecord, queuedRecords[2];
    // The running operation is still in Perform when shutdown begins: its
    // gate opens from the first integration attempt of the shutdown.
    OperationRef running = Queue({.name = "running", .performGate = &m_Gate, .openInCanIntegrate = &m_Gate});
    running->SetCompletionCallback(&OnComplete, &OnCleanup, &runningRecord);
    OperationRef queued[2] = {Queue({.name = "queued0"}), Queue({.name = "queued1"})};
    for (int i = 0; i < 2; ++i)
        queued[i]->SetCompletionCallback(&OnComplete, &OnCleanup, &queuedRecords[i]);
    GetPreloadManager().StartLoadingThread(0);
    ASSERT_TRUE(WaitUntil([&] { return m_Journal.Events().size() == 1; }));
    EXPECT_EQ(running->GetRefCount(), 2);

    ShutdownPreloadManager();
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform running", "integrate running"}));
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(runningRecord.completions, 1);
    EXPECT_EQ(runningRecord.cleanups, 1);
    EXPECT_EQ(running->GetRefCount(), 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(queued[i]->IsDone());
        EXPECT_EQ(queuedRecords[i].completions, 0);
        EXPECT_EQ(queuedRecords[i].cleanups, 1);
        // The manager's reference is gone, the test's remains.
        EXPECT_EQ(queued[i]->GetRefCount(), 1);
    }

    // A second shutdown (the destructor's) finds nothing to do.
    DestroyPreloadManager();
    EXPECT_EQ(queuedRecords[0].cleanups, 1);
    EXPECT_EQ(GetPreloadManagerIfExists(), nullptr);
}

TEST_F(PreloadManagerTest, CompletionCallsBackWithTheTargetWhileItExists)
{
    GameObject& alive = CreateGameObject("Alive", "Transform", nullptr);
    GameObject& gone = CreateGameObject("Gone", "Transform", nullptr);
    const InstanceID goneID = gone.GetInstanceID();
    DestroyGameObjectHierarchy(&gone);

    struct Case
    {
        const char* name;
        InstanceID target;
        Object* expectedTarget; // what the callback receives
        int expectedCompletions;
    } cases[] = {
        {"no target", kInstanceIDNone, nullptr, 1},
        {"live target", alive.GetInstanceID(), &alive, 1},
        {"destroyed target", goneID, reinterpret_cast<Object*>(1), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompletionRecord record;
        OperationRef operation = Queue({.name = c.name});
        operation->SetCompletionCallback(&OnComplete, &OnCleanup, &record, c.target);
        GetPreloadManager().WaitForAll();
        EXPECT_EQ(record.completions, c.expectedCompletions);
        EXPECT_EQ(record.target, c.expectedTarget);
        EXPECT_EQ(record.cleanups, 1);
        // Completion runs once: a repeat does nothing, nor does a cancel.
        operation->InvokeCompletion();
        operation->CancelCompletion();
        EXPECT_EQ(record.completions, c.expectedCompletions);
        EXPECT_EQ(record.cleanups, 1);
    }
    DestroyGameObjectHierarchy(&alive);
}

TEST_F(PreloadManagerTest, EachIntegrationStepRunsTheUploadSliceAndBusyMaterialWork)
{
    static int slices, materialUpdates, shuttingDownUpdates;
    static bool busy;
    slices = materialUpdates = shuttingDownUpdates = 0;
    busy = false;
    PreloadIntegrationServices services;
    services.asyncUploadTimeSlice = [] { ++slices; };
    services.proceduralMaterialsBusy = [] { return busy; };
    services.updateProceduralMaterials = [](bool shuttingDown) {
        ++materialUpdates;
        shuttingDownUpdates += shuttingDown ? 1 : 0;
    };
    SetPreloadIntegrationServices(services);

    // With nothing loading the slice still runs, once per attempt.
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_EQ(slices, 1);
    EXPECT_EQ(materialUpdates, 0);
    busy = true;
    GetPreloadManager().IntegrateNextOperation(0, 4);
    GetPreloadManager().IntegrateNextOperation(PreloadManager::kIntegrateShuttingDown, 4);
    EXPECT_EQ(slices, 3);
    EXPECT_EQ(materialUpdates, 2);
    EXPECT_EQ(shuttingDownUpdates, 1);
}

struct ThreadLife
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::thread::id attachedThread;
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
} s_ThreadLife;
int s_Domain;
std::vector<bool> s_ProgressTicks;

TEST_F(PreloadManagerTest, TheLoadingThreadIsAttachedForItsLifeAndRaisesTheTicks)
{
    s_ThreadLife.events.clear();
    s_ProgressTicks.clear();
    PreloadScriptingHooks hooks;
    hooks.getRootDomain = [] { return static_cast<void*>(&s_Domain); };
    hooks.attachThread = [](void* domain) {
        s_ThreadLife.attachedThread = std::this_thread::get_id();
        s_ThreadLife.Add(domain == &s_Domain ? "attach root domain" : "attach other domain");
    };
    hooks.detachThread = [] {
        s_ThreadLife.Add(std::this_thread::get_id() == s_ThreadLife.attachedThread ? "detach" : "detach elsewhere");
    };
    SetPreloadScriptingHooks(hooks);
    GlobalCallbacks::Get().loadingThreadTick.Register([] { s_ThreadLife.Add("tick"); });
    GlobalCallbacks::Get().loadingProgressTick.Register([](bool loading) { s_ProgressTicks.push_back(loading); });

    OperationRef a = Queue({.name = "A"});
    OperationRef b = Queue({.name = "B"});
    GetPreloadManager().WaitForAll();
    Frame();
    ShutdownPreloadManager();
    SetPreloadScriptingHooks(PreloadScriptingHooks());
    GlobalCallbacks::Get().loadingThreadTick.Clear();
    GlobalCallbacks::Get().loadingProgressTick.Clear();

    // One tick per wake: two operations, then the wake to quit.
    EXPECT_EQ(s_ThreadLife.events, (std::vector<std::string>{"attach root domain", "tick", "tick", "tick", "detach"}));
    EXPECT_NE(s_ThreadLife.attachedThread, std::this_thread::get_id());
    // The wait reports loading until the last operation is integrated; the
    // frame step reports false.
    ASSERT_GE(s_ProgressTicks.size(), 3u);
    EXPECT_EQ(s_ProgressTicks.back(), false);
    EXPECT_EQ(s_ProgressTicks[s_ProgressTicks.size() - 2], false);
    EXPECT_EQ(s_ProgressTicks.front(), true);
}

TEST(PreloadManagerTicks, ConvertThroughTheTimebase)
{
    SetHostTickSource(&FakeTicks, nullptr, 125, 3);
    EXPECT_EQ(TicksToNanoseconds(3), 125u);
    // A product beyond 64 bits is not cut short.
    SetHostTickSource(&FakeTicks, nullptr, 8, 16);
    EXPECT_EQ(TicksToNanoseconds(uint64_t(1) << 62), uint64_t(1) << 61);
    SetHostTickSource(&FakeTicks, nullptr, 1, 0);
    EXPECT_EQ(TicksToNanoseconds(1000), 0u);
    SetHostTickSource(nullptr, nullptr, 0, 0);
    EXPECT_EQ(TicksToNanoseconds(1000), 1000u);
    const uint64_t before = GetHostTicks();
    EXPECT_GE(GetHostTicks(), before);
}

TEST(PreloadManagerBudget, FollowsTheLoadingPriority)
{
    const int32_t expected[] = {2, 4, 10, 4, 50, 4};
    for (int32_t priority = 0; priority < 6; ++priority)
        EXPECT_EQ(PreloadManager::GetIntegrationBudgetMs(priority), expected[priority]) << priority;
    EXPECT_EQ(PreloadManager::GetIntegrationBudgetMs(-1), 4);
}

// ---------------------------------------------------------------------------
// Both threads hold and drop references at once: each operation's Perform
// hands a reference to a loading-side holder that the loading thread drops on
// its next wake, while the main thread integrates (the manager's reference),
// drops the creator's reference and keeps changing the priorities of what is
// still queued. Whichever release is last destroys the operation. Meant for
// the thread sanitizer.

std::mutex s_HeldMutex;
std::vector<PreloadManagerOperation*> s_HeldByLoadingSide;
std::atomic<int> s_Destroyed{0};
std::atomic<int> s_DestroyedOffMain{0};
std::thread::id s_TestThread;

void DropLoadingSideReferences()
{
    std::vector<PreloadManagerOperation*> held;
    {
        std::lock_guard<std::mutex> lock(s_HeldMutex);
        held.swap(s_HeldByLoadingSide);
    }
    for (PreloadManagerOperation* operation : held)
        operation->ReleaseThreadSafe();
}

class SharedOperation : public PreloadManagerOperation
{
public:
    explicit SharedOperation(MemLabel label) : PreloadManagerOperation(label) {}
    ~SharedOperation() override
    {
        s_Destroyed.fetch_add(1);
        if (std::this_thread::get_id() != s_TestThread)
            s_DestroyedOffMain.fetch_add(1);
    }
    void Perform() override
    {
        m_Payload = GetPriority() * 2 + 1;
        AddRefThreadSafe();
        std::lock_guard<std::mutex> lock(s_HeldMutex);
        s_HeldByLoadingSide.push_back(this);
    }
    void Integrate() override { m_Integrated = m_Payload; }
    int m_Payload = 0;
    int m_Integrated = -1;
};

TEST(PreloadManagerThreads, ReferencesDroppedOnBothThreadsAtOnce)
{
    StartEngineClassesForTests();
    s_TestThread = std::this_thread::get_id();
    s_Destroyed = 0;
    s_DestroyedOffMain = 0;
    GlobalCallbacks::Get().loadingThreadTick.Register(&DropLoadingSideReferences);

    constexpr int kCount = 400;
    std::vector<SharedOperation*> kept;
    int completions = 0;
    PreloadManager& manager = GetPreloadManager();
    for (int i = 0; i < kCount; ++i)
    {
        SharedOperation* operation = NewSharedObject<SharedOperation>(kMemSerialization);
        operation->SetCompletionCallback([](Object*, void* count) { ++*static_cast<int*>(count); }, nullptr, &completions);
        manager.AddToQueue(operation);
        if (i % 2 == 0)
            operation->ReleaseThreadSafe(); // the script let go at once
        else
            kept.push_back(operation);
        if (i == 0)
            manager.IntegrateWithinBudget(); // starts the thread
        // Priorities change while the loading thread reads them.
        for (size_t k = kept.size() > 8 ? kept.size() - 8 : 0; k < kept.size(); ++k)
            kept[k]->SetPriority(static_cast<int32_t>((i + k) % 3));
        manager.IntegrateWithinBudget();
    }
    while (manager.IsLoadingOrQueued())
        manager.IntegrateWithinBudget();
    for (SharedOperation* operation : kept)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->m_Integrated, operation->m_Payload);
    }
    DestroyPreloadManager();
    for (SharedOperation* operation : kept)
        operation->ReleaseThreadSafe();
    GlobalCallbacks::Get().loadingThreadTick.Unregister(&DropLoadingSideReferences);

    EXPECT_EQ(completions, kCount);
    EXPECT_EQ(s_Destroyed.load(), kCount);
    EXPECT_TRUE(s_HeldByLoadingSide.empty());
    RecordProperty("destroyedOnLoadingThread", s_DestroyedOffMain.load());
}
} // namespace
