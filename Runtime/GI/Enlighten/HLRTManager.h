// The engine's side of the GI kit's threads: how many solving threads the
// graphics tier's realtime-GI CPU usage allows, and HLRTThreadGroup, the
// fixed set of "EnlightenWorker" threads on which the kit runs a pass in
// fork-join fashion. The group's operations run on the thread that owns it
// (the kit's update manager); each worker thread touches only its own slot,
// handed over through the slot's two semaphores. Also the engine's two
// subclasses of kit classes: HLRTManager, whose systems are AtlasedSystems
// writing into the atlas textures of an AtlasTextureSet.
#pragma once

#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Platform/RealtimeGI/GeoWorker.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <vector>

// The thread count for processorCount processors at usage percent: the
// share of the processors (usage clamped to 0..100), truncated, at least 1.
int CalculateWorkerThreadCountForUsage(int processorCount, int usagePercent);
// The same with the active tier's realtimeGICPUUsage of the graphics
// settings (none: usage 0). Main thread.
int CalculateWorkerThreadCount(int processorCount);

// One worker thread's hand-over: the task it runs next (null when idle),
// signalled through start and answered through done.
struct HLRTWorkerSlot
{
    Thread* thread = nullptr;
    const Enlighten::TaskRecord* task = nullptr;
    Semaphore startSemaphore;
    Semaphore doneSemaphore;
};

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int threadCount) : m_ThreadCount(threadCount < 1 ? 1 : threadCount) {}
    // Stops the threads first.
    ~HLRTThreadGroup() override;

    void Release() override { delete this; }
    // Stops running threads (joining them), then starts GetNumThreads threads
    // named "EnlightenWorker", printing "Setting up %d worker threads for
    // Enlighten.\n".
    void StartThreads() override;
    // Asks every thread to quit, wakes and joins it, and frees threads and
    // slots; nothing to do when none was started.
    void StopThreads() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    // Gives thread i record i and waits until every thread has run its
    // record. Only after StartThreads.
    void RunTasks(Enlighten::TaskRecord* records) override;

    bool AreThreadsRunning() const { return !m_Threads.empty(); }
    const std::vector<Thread*>& GetThreads() const { return m_Threads; }

private:
    int m_ThreadCount;
    std::vector<Thread*> m_Threads;
    std::vector<HLRTWorkerSlot*> m_Workers;
};

// The body of an "EnlightenWorker" thread: userData is its HLRTWorkerSlot.
void* HLRTWorkerThreadMain(void* userData);

// The realtime lightmap textures of one system atlas: irradiance
// (dorod_DynamicLightmap), directionality (dorod_DynamicDirectionality) and
// normal (dorod_DynamicNormal). The kit's solving threads set dirty and
// written after a solve; the main thread uploads and clears dirty. Systems
// hold references (one per output texture they use); the set is released
// once refCount and pendingCount are both 0.
struct AtlasTextureSet
{
    InstanceID textures[3] = {0, 0, 0};
    std::atomic<bool> dirty[3] = {false, false, false};
    std::atomic<bool> written[3] = {false, false, false};
    std::atomic<int32_t> refCount{1};
    std::atomic<int32_t> pendingCount{0};
};

// A kit system whose output lands in its atlas's textures.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem() : Enlighten::CpuSystem(0) {}
    // Gives back the system's two references on its set.
    ~AtlasedSystem() override;
    // Destroys and frees it through the kit's allocator, as it was made.
    void Release() override;

    AtlasTextureSet* atlasTextureSet = nullptr;

protected:
    // Commits new output and marks the set's irradiance and directionality
    // textures dirty, written when the solution space holds valid output.
    void OnSystemSolved() override;
};

// The engine's update manager: every system it allocates is an
// AtlasedSystem. Allocated through the kit's allocator and freed by Release.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    // Null when the kit's allocator fails. workerThread false: the worker
    // does not queue, so each pass completes inside Update.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties, bool workerThread);
    void Release() override;

protected:
    Enlighten::CpuSystem* CreateSystemObject() override;

private:
    HLRTManager(const Enlighten::UpdateManagerProperties& properties, bool workerThread)
        : Enlighten::MultithreadCpuUpdateManager(properties, workerThread)
    {
    }
};
