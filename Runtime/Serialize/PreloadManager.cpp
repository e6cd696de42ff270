/*
 * Loads in two steps: Perform runs on a background thread, then Integrate runs on the thread that
 * calls IntegrateNextOperation. AddToQueue fills m_Queue; the loading thread moves the operation
 * of highest priority to m_InProgress, performs it and publishes its status, and integration takes
 * operations from the front of that list. m_QueueMutex guards both lists, while one semaphore
 * wakes the loading thread and another holds it after an operation that forbids loading ahead. The
 * integration side starts the thread, not AddToQueue. Shutdown integrates what was taken up and
 * drops the rest.
 */
#include "Runtime/Serialize/PreloadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <climits>
#include <ctime>
#include <new>

namespace
{
float TicksToMilliseconds(uint64_t ticks)
{
    // The product stays in double until the final cast, so long durations keep their precision;
    // 2,500,000 ns gives 2.5.
    return static_cast<float>(static_cast<double>(TicksToNanoseconds(ticks)) * 1e-9 * 1000.0);
}

// Whole milliseconds, as budgets are compared.
int64_t TicksToWholeMilliseconds(uint64_t ticks)
{
    // The division truncates: 1,999,999 ns counts as 1 ms, so a 2 ms budget is not spent until two
    // full milliseconds have passed.
    return static_cast<int64_t>(TicksToNanoseconds(ticks) / 1000000ull);
}

// Each hook may be null, and is tested before it is called.
PreloadScriptingHooks s_ScriptingHooks;
PreloadIntegrationServices s_IntegrationServices;

PreloadManager* s_PreloadManager = nullptr;
bool s_WaitsForLoadingThreadEachFrame = false;
} // namespace

// ---------------------------------------------------------------------------
// Seams

void SetPreloadScriptingHooks(const PreloadScriptingHooks& hooks)
{
    s_ScriptingHooks = hooks;
}

void SetPreloadIntegrationServices(const PreloadIntegrationServices& services)
{
    s_IntegrationServices = services;
}

PreloadIntegrationServices GetPreloadIntegrationServices()
{
    return s_IntegrationServices;
}

// ---------------------------------------------------------------------------
// PreloadManagerOperation

PreloadManagerOperation::PreloadManagerOperation(MemLabel label)
    : AsyncOperation(label), m_Status(kStatusQueued), m_PerformStart(0), m_ReadinessTime(0), m_PerformDuration(0),
      m_Priority(0), m_Progress(0.0f)
{
}

void PreloadManagerOperation::ReportTimings(float, float, float, float)
{
}

// An override is asked on repeated integration attempts, possibly before Perform has finished.
// Returning false keeps the operation at the front, to be asked again on a later attempt.
bool PreloadManagerOperation::CanIntegrate(int32_t)
{
    return true;
}

void PreloadManagerOperation::Integrate()
{
}

// A single queued or in-progress operation that returns true sends IntegrateWithinBudget into
// WaitForAll, which finishes all other operations as well.
bool PreloadManagerOperation::MustCompleteNextFrame()
{
    return false;
}

// Both threads ask this, before and after Integrate, so an override must keep its answer for the
// operation's whole life. Otherwise the wait in PerformNextOnLoadingThread and the signal in
// IntegrateNextOperation no longer pair up.
bool PreloadManagerOperation::AllowsLoadingAhead()
{
    return true;
}

core::string PreloadManagerOperation::GetDebugName() const
{
    return core::string();
}

void PreloadManagerOperation::PublishStatus(Status status)
{
    // A sequentially consistent exchange: a full barrier before the new
    // status is seen.
    m_Status.exchange(status, std::memory_order_seq_cst);
}

// ---------------------------------------------------------------------------
// PreloadManager

PreloadManager::PreloadManager()
    : m_Queue(kMemSerialization), m_InProgress(kMemSerialization), m_ScriptingDomain(nullptr)
{
    m_Thread.SetName("DorodPreload");
    m_Thread.SetPriority(kThreadPriorityBelowNormal);
}

PreloadManager::~PreloadManager()
{
    // Shutdown may have run before; a second pass only has to deal with operations added since.
    Shutdown();
}

int32_t PreloadManager::GetIntegrationBudgetMs(int32_t priority)
{
    // Gives the milliseconds one IntegrateWithinBudget call may spend; values outside 0 to 4 get 4
    // ms, as 1 and 3 do.
    switch (priority)
    {
        case 0: return 2;
        case 1: return 4;
        case 2: return 10;
        case 3: return 4;
        case 4: return 50;
        default: return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    {
        ScopedMutexLock lock(m_QueueMutex);
        // The queue holds its own reference, which IntegrateNextOperation releases after
        // completion, or Shutdown when it drops the operation.
        operation->AddRefThreadSafe();
        m_Queue.push_back(operation);
    }
    // One signal stands for one operation, as the loading thread takes at most one per wake.
    // Signals given before the thread is started stay counted in the semaphore.
    m_WorkSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    ScopedMutexLock lock(m_QueueMutex);
    // Both lists are read under one lock because PopNextOperation moves an operation between them;
    // two separate looks could miss it.
    return !m_Queue.empty() || !m_InProgress.empty();
}

size_t PreloadManager::GetQueuedCount()
{
    ScopedMutexLock lock(m_QueueMutex);
    return m_Queue.size();
}

size_t PreloadManager::GetInProgressCount()
{
    ScopedMutexLock lock(m_QueueMutex);
    return m_InProgress.size();
}

PreloadManagerOperation* PreloadManager::PeekNextToIntegrate()
{
    ScopedMutexLock lock(m_QueueMutex);
    // The front is the operation taken up first. While it is not ready, or its activation is held
    // back, everything behind it waits too.
    return m_InProgress.empty() ? nullptr : m_InProgress[0];
}

void PreloadManager::StartLoadingThread(uint32_t flags)
{
    if ((flags & kIntegrateShuttingDown) != 0 || m_Thread.IsRunning())
        return;
    {
        ScopedMutexLock lock(m_QueueMutex);
        if (m_Queue.empty())
            return;
    }
    // Fetched on the starting thread and handed over through the member, so it must be set before
    // Run; the new thread reads it and clears it.
    m_ScriptingDomain = s_ScriptingHooks.getRootDomain != nullptr ? s_ScriptingHooks.getRootDomain() : nullptr;
    m_Thread.SetTempAllocatorSize(kTempAllocatorSize);
    // After a failure the queue is still filled, so the next integration attempt tries to start
    // the thread again.
    if (!m_Thread.Run(&PreloadManager::LoadingThreadMain, this, kStackSize))
    {
        m_ScriptingDomain = nullptr;
        LogString("The loading thread could not be started; queued loading waits.", __FILE__, __LINE__, kLogModeError);
    }
}

void* PreloadManager::LoadingThreadMain(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    // The hooks are installed at start-up, before any loading thread exists.
    const PreloadScriptingHooks hooks = s_ScriptingHooks;
    void* const domain = manager.m_ScriptingDomain;
    manager.m_ScriptingDomain = nullptr;
    const bool attached = domain != nullptr && hooks.attachThread != nullptr;
    if (attached)
        hooks.attachThread(domain);

    for (;;)
    {
        manager.m_WorkSemaphore.WaitForSignal();
        GlobalCallbacks::Get().loadingThreadTick.Invoke();
        // Tested after each wake and before any work is taken, so a quit leaves queued operations
        // for Shutdown to drop.
        if (manager.m_Thread.IsQuitSignaled())
        {
            if (attached && hooks.detachThread != nullptr)
                hooks.detachThread();
            return nullptr;
        }
        manager.PerformNextOnLoadingThread();
        GetMemoryManager().ThreadFrameMaintenance();
    }
}

PreloadManagerOperation* PreloadManager::PopNextOperation()
{
    ScopedMutexLock lock(m_QueueMutex);
    if (m_Queue.empty())
        return nullptr;
    // Strictly greater replaces: among equal priorities the earliest queued
    // wins.
    size_t best = 0;
    int32_t bestPriority = m_Queue[0]->GetPriority();
    // With priorities 1, 5, 5, 3 the choice settles on index 1, since the 5 at index 2 is not
    // greater.
    for (size_t i = 1; i < m_Queue.size(); ++i)
    {
        const int32_t priority = m_Queue[i]->GetPriority();
        if (priority > bestPriority)
        {
            best = i;
            bestPriority = priority;
        }
    }
    PreloadManagerOperation* operation = m_Queue[best];
    m_Queue.erase(m_Queue.begin() + best);
    // The queue's reference passes to this list, so the count does not change. Doing both steps
    // under one lock keeps the operation visible to the other thread throughout.
    m_InProgress.push_back(operation);
    return operation;
}

// Expects the front of m_InProgress and finds what the loading thread performs after it. If A
// allows loading ahead and B behind it does not, this is true until B is performed, and A waits
// that long. Without a running thread B would never be performed, so the answer is false.
bool PreloadManager::IsBarrierPendingAfter(PreloadManagerOperation* operation)
{
    // An operation that forbids loading ahead keeps the loading thread
    // waiting for its own integration: nothing behind it is performed.
    if (!operation->AllowsLoadingAhead() || !m_Thread.IsRunning())
        return false;
    ScopedMutexLock lock(m_QueueMutex);
    PreloadManagerOperation* next = nullptr;
    if (m_InProgress.size() > 1)
        next = m_InProgress[1];
    else if (!m_Queue.empty())
    {
        // The choice PopNextOperation makes.
        size_t best = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
            if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
                best = i;
        next = m_Queue[best];
    }
    // The status stays kStatusQueued until Perform has returned, so this also covers an operation
    // being performed right now.
    return next != nullptr && !next->AllowsLoadingAhead() &&
           next->GetStatus() == PreloadManagerOperation::kStatusQueued;
}

void PreloadManager::PerformNextOnLoadingThread()
{
    PreloadManagerOperation* operation = PopNextOperation();
    if (operation == nullptr)
        return;
    const uint64_t start = GetHostTicks();
    operation->m_PerformStart = start;
    // Runs without m_QueueMutex, so other threads can queue and inspect operations during a long
    // load.
    operation->Perform();
    // Must be written before the status is published, because the integrating thread reads it once
    // it sees kStatusPerformed.
    operation->m_PerformDuration = GetHostTicks() - start;
    const bool loadAhead = operation->AllowsLoadingAhead();
    // From here on the main thread may integrate and release the operation:
    // it is not touched again.
    operation->PublishStatus(PreloadManagerOperation::kStatusPerformed);
    // IntegrateNextOperation signals this after Integrate. If it does so before the wait begins,
    // the semaphore keeps the signal.
    if (!loadAhead)
        m_IntegrationSemaphore.WaitForSignal();
}

// Finishes at most one operation and returns true only if it did, so callers can loop on the
// result. False means that nothing is in progress or that the front has to wait.
bool PreloadManager::IntegrateNextOperation(uint32_t flags, int32_t budgetMs)
{
    // Passing the shutdown bit on keeps a new thread from starting while the manager closes down.
    StartLoadingThread(flags & kIntegrateShuttingDown);

    if (s_IntegrationServices.asyncUploadTimeSlice != nullptr)
        s_IntegrationServices.asyncUploadTimeSlice();
    if (s_IntegrationServices.proceduralMaterialsBusy != nullptr && s_IntegrationServices.updateProceduralMaterials != nullptr &&
        s_IntegrationServices.proceduralMaterialsBusy())
        s_IntegrationServices.updateProceduralMaterials((flags & kIntegrateShuttingDown) != 0);

    // Only the main thread removes entries from the in-progress list, so the
    // operation stays alive (the list's reference) while it is looked at.
    PreloadManagerOperation* operation = PeekNextToIntegrate();
    if (operation == nullptr)
        return false;
    // Read before CanIntegrate on purpose: a performed status seen here means the readiness answer
    // below was given after Perform had ended. An operation that finishes in between waits for the
    // next call.
    const PreloadManagerOperation::Status status = operation->GetStatus();
    // The operation right behind, when it closes files on the loading thread,
    // goes first: what this operation's integration (its readiness work
    // included) reads then opens its files after the closing, on every run
    // alike, never sometimes before it.
    if ((flags & kIntegrateShuttingDown) == 0 && IsBarrierPendingAfter(operation))
        return false;

    const uint64_t readinessStart = GetHostTicks();
    const bool ready = operation->CanIntegrate(budgetMs);
    // Summed over all attempts, as an operation may be asked many times before it is ready.
    operation->m_ReadinessTime += GetHostTicks() - readinessStart;
    if (!ready)
        return false;

    const bool allowActivation = operation->GetAllowSceneActivation();
    // Forced and shutdown calls override a held-back activation; otherwise WaitForAll and Shutdown
    // would loop until someone allowed it.
    const bool blocked = (flags & (kIntegrateShuttingDown | kIntegrateForced)) == 0 && !allowActivation;
    if (status != PreloadManagerOperation::kStatusPerformed || blocked)
        return false;

    const uint64_t integrateStart = GetHostTicks();
    {
        ScopedMutexLock lock(m_QueueMutex);
        // Removed before Integrate, so that a nested call made from there cannot pick the same
        // operation again. The list's reference now belongs to this function.
        m_InProgress.erase(m_InProgress.begin());
    }
    operation->Integrate();
    if (!operation->AllowsLoadingAhead())
        m_IntegrationSemaphore.Signal();

    const uint64_t now = GetHostTicks();
    // The last value runs from the start of Perform until now, so it includes the time spent
    // waiting between the two steps.
    operation->ReportTimings(TicksToMilliseconds(operation->m_PerformDuration), TicksToMilliseconds(now - integrateStart),
                             TicksToMilliseconds(operation->m_ReadinessTime),
                             TicksToMilliseconds(now - operation->m_PerformStart));

    // Completion callbacks must find the status already done, and the release comes last because
    // it may destroy the operation.
    operation->PublishStatus(PreloadManagerOperation::kStatusDone);
    operation->InvokeCompletion();
    operation->ReleaseThreadSafe();
    return true;
}

void PreloadManager::SetWaitsForLoadingThreadEachFrame(bool wait)
{
    s_WaitsForLoadingThreadEachFrame = wait;
}

// Returns when the loading thread can do nothing more until an operation is integrated, or when
// the time limit has passed.
void PreloadManager::WaitUntilLoadingThreadIdle()
{
    StartLoadingThread(0);
    if (!m_Thread.IsRunning())
        return;
    const uint64_t start = GetHostTicks();
    for (;;)
    {
        bool busy = false;
        {
            ScopedMutexLock lock(m_QueueMutex);
            bool held = false;
            for (PreloadManagerOperation* operation : m_InProgress)
            {
                const PreloadManagerOperation::Status status = operation->GetStatus();
                if (status == PreloadManagerOperation::kStatusQueued)
                    busy = true;
                else if (status == PreloadManagerOperation::kStatusPerformed && !operation->AllowsLoadingAhead())
                    held = true;
            }
            // Queued work counts as busy only if the loading thread is free to take it; waiting on
            // a held thread would just run into the limit.
            if (!m_Queue.empty() && !held)
                busy = true;
        }
        // The limit ends the wait after more than ten seconds even if a Perform is still running.
        if (!busy || TicksToWholeMilliseconds(GetHostTicks() - start) > 10000)
            return;
        Thread::Sleep(0.0002);
    }
}

void PreloadManager::IntegrateWithinBudget()
{
    bool mustComplete = false;
    {
        ScopedMutexLock lock(m_QueueMutex);
        for (size_t i = 0; i < m_Queue.size() && !mustComplete; ++i)
            mustComplete = m_Queue[i]->MustCompleteNextFrame();
        for (size_t i = 0; i < m_InProgress.size() && !mustComplete; ++i)
            mustComplete = m_InProgress[i]->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        // WaitForAll invokes loadingProgressTick itself, so this path returns without another
        // call.
        WaitForAll();
        return;
    }
    if (s_WaitsForLoadingThreadEachFrame)
    {
        // The frame does what is ready, whatever the time it takes: what
        // a wall-clock budget would cut differs from run to run.
        WaitUntilLoadingThreadIdle();
        // An integration can free the loading thread or queue more work, so the thread must become
        // idle again before the next attempt.
        while (IntegrateNextOperation(0, INT_MAX / 2))
            WaitUntilLoadingThreadIdle();
        GlobalCallbacks::Get().loadingProgressTick.Invoke(false);
        return;
    }

    const int32_t budget = GetIntegrationBudgetMs(GetThreadPriority());
    const uint64_t start = GetHostTicks();
    int32_t remaining = budget;
    for (;;)
    {
        if (!IntegrateNextOperation(0, remaining))
            break;
        // The budget is checked between operations and cannot interrupt one. With 10 ms, an
        // operation ending at 3.7 ms leaves 7 for the next; one ending at 12 ms leaves -2 and
        // stops the loop.
        const int64_t left = static_cast<int64_t>(budget) - TicksToWholeMilliseconds(GetHostTicks() - start);
        if (left <= 0)
            break;
        remaining = static_cast<int32_t>(left);
    }
    GlobalCallbacks::Get().loadingProgressTick.Invoke(false);
}

void PreloadManager::WaitForAll()
{
    const int32_t savedPriority = GetThreadPriority();
    SetThreadPriority(kThreadPriorityHigh);
    // Operations queued during the wait are finished too, since both lists must be empty at once.
    while (IsLoadingOrQueued())
    {
        IntegrateNextOperation(kIntegrateForced, 16);
        Thread::Sleep(0.01);
        Thread::Sleep(0.001);
        GlobalCallbacks::Get().loadingProgressTick.Invoke(IsLoadingOrQueued());
    }
    SetThreadPriority(savedPriority);
}

void PreloadManager::Shutdown()
{
    // The quit flag goes up before the signal; in the other order the thread could wake, see no
    // quit and sleep again.
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();

    // Work taken up is integrated (forced) before the thread ends.
    while (m_Thread.IsRunning() || GetInProgressCount() != 0)
    {
        // Integration has to go on while waiting, because the loading thread may itself be waiting
        // for its operation to be integrated.
        IntegrateNextOperation(kIntegrateShuttingDown, INT_MAX);
        Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(false);
    // Dropped operations leave their signals behind; a later thread would wake for work that is
    // gone.
    m_WorkSemaphore.Reset();

    // What was never taken up is dropped: its cleanup runs, its completion
    // never. The list is taken out first so that a cleanup callback may use
    // the manager.
    dynamic_array<PreloadManagerOperation*> dropped(kMemSerialization);
    {
        ScopedMutexLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_ScriptingDomain = nullptr;
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CancelCompletion();
        operation->ReleaseThreadSafe();
    }
}

// ---------------------------------------------------------------------------

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(PreloadManager), alignof(PreloadManager), kMemSerialization, kAllocateOptionNone,
                                      __FILE__, __LINE__);
        // Built in memory from the engine's allocator, so DestroyPreloadManager has to pair a
        // destructor call with MemoryFree.
        s_PreloadManager = new (memory) PreloadManager();
    }
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerIfExists()
{
    // Null before the first GetPreloadManager call and after destruction; asking here never
    // creates the manager.
    return s_PreloadManager;
}

void ShutdownPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Shutdown();
}

void DestroyPreloadManager()
{
    PreloadManager* manager = s_PreloadManager;
    if (manager == nullptr)
        return;
    // The pointer stays set during destruction: a cleanup callback that calls GetPreloadManager
    // then gets this manager instead of creating a second one.
    manager->~PreloadManager();
    MemoryFree(manager, kMemSerialization);
    s_PreloadManager = nullptr;
}
