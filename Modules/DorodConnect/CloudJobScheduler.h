// The cloud job thread: one worker ("Worker Thread" of the scheduler
// "CloudJobScheduler", below normal priority) that runs the analytics back
// end's jobs one at a time, in the order queued.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <functional>

class JobScheduler;

namespace DorodEngine::CloudWebService
{
class ICloudJobScheduler
{
public:
    virtual ~ICloudJobScheduler() = default;
    // False when already started.
    virtual bool Start() = 0;
    // Runs every job already queued, then ends the worker; false when not
    // started.
    virtual bool Stop() = 0;
    // Queues job; false when it cannot be queued (it then never runs).
    virtual bool ScheduleJob(std::function<void()> job) = 0;
};

class CloudJobScheduler : public ICloudJobScheduler
{
public:
    static constexpr uint64_t kQueueSize = 32768;

    CloudJobScheduler() = default;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;
    ~CloudJobScheduler() override { Stop(); }

    // Main thread.
    bool Start() override;
    // Main thread, never from a job. Jobs queued from then on are refused.
    bool Stop() override;
    // Any thread, jobs included.
    bool ScheduleJob(std::function<void()> job) override;

    bool IsStarted() const { return m_Started.load(); }
    JobScheduler* GetJobScheduler() const { return m_Scheduler; }

private:
    std::atomic<bool> m_Started{false};
    // Guards the scheduler pointer against a Stop while another thread queues.
    Mutex m_Lock;
    JobScheduler* m_Scheduler = nullptr;
};
} // namespace DorodEngine::CloudWebService
