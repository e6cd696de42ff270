// A counting semaphore whose count never rises above a maximum: signals beyond
// the maximum are dropped, so that idle workers woken "for every job" never
// pile up more wake-ups than there are workers.
#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class CappedSemaphore
{
public:
    // maximum: the highest count; a maximum below 0 is taken as 0 and one
    // above 2^31 - 1 as 2^31 - 1 (the count is 32-bit). Owner's thread.
    explicit CappedSemaphore(int64_t maximum);
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    // Takes one from the count; when none was available, sleeps until a
    // signal covers this waiter. Any thread.
    void WaitForSignal();
    // Raises the count by n, but not above the maximum, and wakes exactly the
    // sleepers whose places the raise covers. n of 0 or less does nothing.
    // Any thread.
    void Signal(int32_t n = 1);

    // The count: positive is what waits may take at once, negative the number
    // of sleeping waiters.
    int32_t GetCount() const { return m_Count.load(); }

private:
    std::atomic<int32_t> m_Count;
    int64_t m_Maximum;
    Semaphore m_Semaphore;
};
