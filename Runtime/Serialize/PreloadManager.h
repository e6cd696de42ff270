// The preload manager: every load that may take longer than a frame runs as a
// queued operation whose first half (Perform) runs on the loading thread
// "DorodPreload" and whose second half (Integrate) runs on the main thread,
// a few milliseconds per frame, strictly in the order the loading thread took
// the operations up.
#pragma once

#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/HostTicks.h"

#include <atomic>
#include <cstdint>

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status : int32_t
    {
        kStatusQueued = 0,    // queued, or being performed
        kStatusPerformed = 1, // the loading-thread half has finished
        kStatusDone = 2       // integrated and completed
    };

    explicit PreloadManagerOperation(MemLabel label);

    // Any thread.
    bool IsDone() const override { return GetStatus() == kStatusDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    // Read on the loading thread when it chooses the next operation, written
    // from any thread: the value is atomic.
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Main thread, after the integration: the loading-thread time, the
    // integration time, the time spent in CanIntegrate and the whole time
    // since Perform began, in milliseconds. Nothing by default.
    virtual void ReportTimings(float performMs, float integrateMs, float readinessMs, float totalMs);
    // The loading-thread half: file work, producing objects and handing them
    // over; no change of live engine state. Loading thread.
    virtual void Perform() = 0;
    // Main thread, possibly many times, possibly while Perform still runs:
    // may do bounded work within budgetMs and answers whether Integrate may
    // run now. True by default.
    virtual bool CanIntegrate(int32_t budgetMs);
    // The main-thread half. Nothing by default.
    virtual void Integrate();
    // True when the next frame must finish all loading (it waits for all).
    virtual bool MustCompleteNextFrame();
    // False when the loading thread must not start another operation before
    // this one is integrated. True by default. Loading thread.
    virtual bool AllowsLoadingAhead();
    // A name for logs and timings; empty by default. Any thread.
    virtual core::string GetDebugName() const;

    Status GetStatus() const { return static_cast<Status>(m_Status.load(std::memory_order_acquire)); }

    uint64_t GetPerformStartTicks() const { return m_PerformStart; }
    uint64_t GetReadinessTicks() const { return m_ReadinessTime; }
    uint64_t GetPerformDurationTicks() const { return m_PerformDuration; }

protected:
    // Derived operations raise the progress as they go (to 0.9 or 1 at the end
    // of Perform, to 1 after Integrate). Any thread.
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

private:
    friend class PreloadManager;

    // Published with a full barrier, so whatever the half before wrote is
    // visible to a thread that sees the new status.
    void PublishStatus(Status status);

    std::atomic<int32_t> m_Status;
    uint64_t m_PerformStart;    // loading thread, before Perform
    uint64_t m_ReadinessTime;   // main thread, sum over CanIntegrate
    uint64_t m_PerformDuration; // loading thread, after Perform
    std::atomic<int32_t> m_Priority;
    std::atomic<float> m_Progress;
};

// ---------------------------------------------------------------------------

class PreloadManager
{
public:
    // Flags of IntegrateNextOperation.
    enum IntegrateFlags : uint32_t
    {
        // Shutting down: integrate even when scene activation is not allowed,
        // never start the thread.
        kIntegrateShuttingDown = 1 << 0,
        // Forced: integrate even when scene activation is not allowed.
        kIntegrateForced = 1 << 1
    };

    static constexpr uint64_t kTempAllocatorSize = 0x40000;
    static constexpr size_t kStackSize = 0x20000;

    // Empty lists, thread priority 1. Main thread (GetPreloadManager).
    PreloadManager();
    // Shuts down first.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference on operation, appends it to the queue and wakes the
    // loading thread once for it. Null is ignored. Main thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // The per-frame step: integrates in take-up order while the frame's budget
    // lasts (or everything, when an operation must complete next frame).
    // Main thread.
    void IntegrateWithinBudget();
    // Integrates everything queued and in progress before returning, scene
    // activation forced. Main thread.
    void WaitForAll();
    // Integrates at most one operation; true when one was integrated. Main
    // thread.
    bool IntegrateNextOperation(uint32_t flags, int32_t budgetMs);
    // True while the queue or the in-progress list holds an operation. Any
    // thread.
    bool IsLoadingOrQueued();
    // Starts the loading thread when it is not running, work is queued and
    // kIntegrateShuttingDown is clear. Main thread.
    void StartLoadingThread(uint32_t flags);
    // Integrates what is in progress, stops the thread and drops what is
    // still queued (cleanup callbacks only). Main thread.
    void Shutdown();

    // The first entry of the in-progress list (no reference taken), or null.
    // Any thread.
    PreloadManagerOperation* PeekNextToIntegrate();

    // The loading priority (the thread's priority): 1 normally, 4 while
    // waiting for all. It selects the per-frame budget.
    int32_t GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int32_t priority) { m_Thread.SetPriority(priority); }
    // Per-frame integration budget in milliseconds for a priority.
    static int32_t GetIntegrationBudgetMs(int32_t priority);

    bool IsLoadingThreadRunning() const { return m_Thread.IsRunning(); }
    // Off by default. On (a run on a stepped clock), each per-frame step
    // waits until the loading thread has nothing left it could perform now,
    // before it starts and after each integration, and integrates all that
    // is ready without a time budget, so that what a load reports (its
    // progress) and what it integrates reach the scripts on the same frame
    // of every run, however fast the thread and the machine are.
    static void SetWaitsForLoadingThreadEachFrame(bool wait);
    // Main thread: waits while an operation taken up is still being
    // performed, or work is queued that the thread would take up (no
    // operation holding it for its integration). Gives up after ten seconds.
    void WaitUntilLoadingThreadIdle();
    // Counts, under the queue mutex (tests and tools). Any thread.
    size_t GetQueuedCount();
    size_t GetInProgressCount();

private:
    static void* LoadingThreadMain(void* manager);
    // Loading thread: the next queued operation by priority, moved (with its
    // reference) to the end of the in-progress list; null when none.
    PreloadManagerOperation* PopNextOperation();
    void PerformNextOnLoadingThread();
    // Main thread: whether the operation the loading thread takes up after
    // `operation` (the next in-progress one, or else the queued one it would
    // pick) forbids loading ahead and has not performed yet. Such an
    // operation (closing the unused files) must see the files as the earlier
    // ones left them, not as their integration happens to have touched them.
    bool IsBarrierPendingAfter(PreloadManagerOperation* operation);

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_InProgress;
    void* m_ScriptingDomain;
};

// The one manager, constructed on first use. Main thread.
PreloadManager& GetPreloadManager();
// The manager when it exists, else null; never creates it (for code that
// runs before loading exists or after it ended). Main thread.
PreloadManager* GetPreloadManagerIfExists();
// PreloadManager::Shutdown when the manager exists. Main thread.
void ShutdownPreloadManager();
// Destroys the manager (shutting it down first) and forgets it. Main thread.
void DestroyPreloadManager();

// ---------------------------------------------------------------------------
// Seams filled by higher layers; each answers "nothing there" until filled.

// The loading thread's life in the scripting runtime: the root domain to
// attach with (asked on the main thread when the thread starts), attaching
// the calling thread, and detaching it before it ends. The scripting bridge
// installs them; without them the thread is not attached.
struct PreloadScriptingHooks
{
    void* (*getRootDomain)() = nullptr;
    void (*attachThread)(void* domain) = nullptr;
    void (*detachThread)() = nullptr;
};
void SetPreloadScriptingHooks(const PreloadScriptingHooks& hooks);

// Main-thread services of each integration step: one asynchronous texture
// upload time slice, and the procedural-material system's work (busy query,
// update with the shutting-down flag). Graphics installs them.
struct PreloadIntegrationServices
{
    void (*asyncUploadTimeSlice)() = nullptr;
    bool (*proceduralMaterialsBusy)() = nullptr;
    void (*updateProceduralMaterials)(bool shuttingDown) = nullptr;
};
void SetPreloadIntegrationServices(const PreloadIntegrationServices& services);
PreloadIntegrationServices GetPreloadIntegrationServices();
