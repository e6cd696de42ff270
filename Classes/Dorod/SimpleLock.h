// A counting lock over the engine semaphore: the first taker passes, later
// ones wait on the semaphore until a release hands it on. Any thread.
#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class SimpleLock
{
public:
    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_acq_rel) >= 1)
            m_Semaphore.WaitForSignal();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_acq_rel) >= 2)
            m_Semaphore.Signal();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(SimpleLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SimpleLock& m_Lock;
    };

private:
    std::atomic<int32_t> m_Count{0};
    Semaphore m_Semaphore;
};
