// Helpers of the job-system tests: a watchdog that ends a hung test instead
// of blocking the run, waits with a deadline, and sequence stamps.
#pragma once

#include "Runtime/Testing/WaitUntil.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace JobTest
{
// Aborts the process with a message when it is still alive after the
// deadline: a deadlock in the job system must fail the run, not stall it.
class Watchdog
{
public:
    explicit Watchdog(const char* what, double seconds = 45.0)
        : m_Done(false)
        , m_Thread([this, what, seconds]() {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (!m_Condition.wait_for(lock, std::chrono::duration<double>(seconds), [this]() { return m_Done; }))
            {
                fprintf(stderr, "\n*** job test hung: %s ***\n", what);
                fflush(stderr);
                std::abort();
            }
        })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Condition.notify_all();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Done;
    std::thread m_Thread;
};

// Polls until the handle's group completed, running the scheduler's jobs
// meanwhile (so that it also works without workers); false after the deadline.
inline bool WaitWithDeadline(JobScheduler& scheduler, JobGroupHandle& handle, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!JobScheduler::IsJobGroupCompleted(handle))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!scheduler.ExecuteOneJob())
            Thread::Sleep(0);
    }
    JobScheduler::WaitForJobGroup(handle);
    return true;
}

// Strictly increasing stamps shared by every thread of a test.
class Sequence
{
public:
    uint64_t Next() { return m_Next.fetch_add(1) + 1; }

private:
    std::atomic<uint64_t> m_Next{0};
};

inline void AtomicMax(std::atomic<uint64_t>& target, uint64_t value)
{
    uint64_t current = target.load();
    while (current < value && !target.compare_exchange_weak(current, value))
    {
    }
}

inline void AtomicMin(std::atomic<uint64_t>& target, uint64_t value)
{
    uint64_t current = target.load();
    while (current > value && !target.compare_exchange_weak(current, value))
    {
    }
}
}
