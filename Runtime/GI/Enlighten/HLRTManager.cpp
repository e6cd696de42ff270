/*
 * Runs GI solver tasks on a fixed set of threads and creates the engine's own update manager and
 * system objects. A round gives each thread one task record and ends when all of them have
 * signalled back. After a solve, a system commits new output and raises flags in its atlas texture
 * set, which tells the owner of the textures what changed. The manager and its systems are built
 * in memory from the Geo allocator, so they must end through their own Release.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <new>

// Truncates, then keeps at least one thread: 8 processors at 30 percent give 2.4, so 2; at 10
// percent 0.8 becomes 0 and then 1.
int CalculateWorkerThreadCountForUsage(int processorCount, int usagePercent)
{
    float share = float(usagePercent) / 100.0f;
    share = std::min(std::max(share, 0.0f), 1.0f);
    const int count = std::min(int(float(processorCount) * share), processorCount);
    return count > 1 ? count : 1;
}

int CalculateWorkerThreadCount(int processorCount)
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    // Without settings the usage is 0, which still gives one thread.
    const int usage = settings != nullptr ? settings->GetTierSettings().realtimeGICPUUsage : 0;
    return CalculateWorkerThreadCountForUsage(processorCount, usage);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
}

void HLRTThreadGroup::StartThreads()
{
    StopThreads();
    m_Threads.assign(size_t(m_ThreadCount), nullptr);
    m_Workers.assign(size_t(m_ThreadCount), nullptr);
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = new Thread();
        m_Workers[size_t(i)] = new HLRTWorkerSlot();
    }
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        HLRTWorkerSlot* slot = m_Workers[size_t(i)];
        slot->task = nullptr;
        slot->thread = m_Threads[size_t(i)];
        slot->startSemaphore.Reset();
        slot->thread->SetName("EnlightenWorker");
        // The slot is filled in before this, because the thread reads it as soon as it runs.
        slot->thread->Run(&HLRTWorkerThreadMain, slot, 0, -1);
    }
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        // The quit flag is set (with a barrier) before the wake-up.
        thread->SignalQuit();
        if (m_Workers[i] != nullptr)
            m_Workers[i]->startSemaphore.Signal();
        thread->WaitForExit(true);
    }
    // Slots are deleted only after every thread has been joined, since a worker uses its
    // semaphores until it exits.
    for (Thread* thread : m_Threads)
        delete thread;
    for (HLRTWorkerSlot* slot : m_Workers)
        delete slot;
    m_Threads.clear();
    m_Workers.clear();
}

// Blocks until the round is over. The caller must supply at least one record per worker; with no
// workers started, nothing is run.
void HLRTThreadGroup::RunTasks(Enlighten::TaskRecord* records)
{
    if (m_Workers.empty())
        return;
    for (size_t i = 0; i < m_Workers.size(); ++i)
    {
        HLRTWorkerSlot* slot = m_Workers[i];
        slot->task = &records[i];
        // Reset before the wake-up: a leftover signal would end the wait early, and a reset after
        // the start could wipe out this round's signal.
        slot->doneSemaphore.Reset();
        slot->startSemaphore.Signal();
    }
    for (HLRTWorkerSlot* slot : m_Workers)
        slot->doneSemaphore.WaitForSignal();
}

void* HLRTWorkerThreadMain(void* userData)
{
    HLRTWorkerSlot* slot = static_cast<HLRTWorkerSlot*>(userData);
    Thread* thread = slot->thread;
    // Below normal needs no privilege on Linux; a refusal is ignored.
    thread->SetPriority(kThreadPriorityBelowNormal);
    ConsolePrintf("  Thread -> id: %llx -> priority: %d \n",
                  static_cast<unsigned long long>(Thread::GetCurrentThreadID()), thread->GetPriority());
    while (!thread->IsQuitSignaled())
    {
        slot->startSemaphore.WaitForSignal();
        if (thread->IsQuitSignaled())
            break;
        if (slot->task != nullptr)
            RunEnlightenWorkerTasks(*slot->task);
        slot->task = nullptr;
        // Extra wake-ups are dropped: one record a round.
        slot->startSemaphore.Reset();
        // Comes last because the next round may start as soon as this arrives; resetting
        // startSemaphore after it could lose that wake-up and leave RunTasks waiting.
        slot->doneSemaphore.Signal();
    }
    return nullptr;
}

namespace
{
constexpr const char* kHLRTManagerSource = "Runtime/GI/Enlighten/HLRTManager";
}

AtlasedSystem::~AtlasedSystem()
{
    if (atlasTextureSet != nullptr)
    {
        // A system holds two references, one for each output.
        atlasTextureSet->refCount.fetch_sub(1, std::memory_order_acq_rel);
        atlasTextureSet->refCount.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void AtlasedSystem::Release()
{
    this->~AtlasedSystem();
    Geo::GetMemoryAllocator().Free(this, kHLRTManagerSource, __LINE__, "AtlasedSystem");
}

void AtlasedSystem::OnSystemSolved()
{
    Enlighten::SystemSolutionSpace* space = GetSolutionSpace();
    // Settled output stops here, so the flags stay as they are and the textures are not marked
    // again.
    if (space == nullptr || !space->HasUncommittedOutput())
        return;
    space->CommitOutput();
    if (atlasTextureSet == nullptr)
        return;
    for (int output = 0; output < 2; ++output)
    {
        atlasTextureSet->dirty[output].store(true, std::memory_order_release);
        atlasTextureSet->written[output].store(space->IsOutputValid(output), std::memory_order_release);
    }
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties, bool workerThread)
{
    void* memory =
        Geo::GetMemoryAllocator().Allocate(sizeof(HLRTManager), 8, kHLRTManagerSource, __LINE__, "HLRTManager (properties)");
    if (memory == nullptr)
    {
        // Create takes over the thread group even when it fails, so the caller has nothing to
        // release.
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Release();
        return nullptr;
    }
    return new (memory) HLRTManager(properties, workerThread);
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::GetMemoryAllocator().Free(this, kHLRTManagerSource, __LINE__, "HLRTManager this");
}

Enlighten::CpuSystem* HLRTManager::CreateSystemObject()
{
    void* memory =
        Geo::GetMemoryAllocator().Allocate(sizeof(AtlasedSystem), 8, kHLRTManagerSource, __LINE__, "AtlasedSystem");
    if (memory == nullptr)
        return nullptr;
    AtlasedSystem* system = new (memory) AtlasedSystem();
    system->atlasTextureSet = nullptr;
    return system;
}
