#include "Runtime/Threads/CappedSemaphore.h"

#include <algorithm>
#include <climits>

CappedSemaphore::CappedSemaphore(int64_t maximum)
    : m_Count(0)
    , m_Maximum(std::clamp<int64_t>(maximum, 0, INT32_MAX))
{
}

void CappedSemaphore::WaitForSignal()
{
    int32_t count = m_Count.load();
    int32_t next;
    do
    {
        next = count > INT32_MIN + 1 ? count - 1 : count;
    }
    while (!m_Count.compare_exchange_weak(count, next));
    // The sequentially consistent swap (or the semaphore's wake-up) orders
    // the caller after the signaller: it is the full barrier of the wait.
    if (count <= 0)
        m_Semaphore.WaitForSignal();
}

void CappedSemaphore::Signal(int32_t n)
{
    if (n <= 0)
        return;
    // The swap below is sequentially consistent: a full barrier before the
    // raise, so the woken waiter sees everything done before the signal.
    int32_t count = m_Count.load();
    int32_t next;
    do
    {
        next = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count) + n, m_Maximum));
        if (next <= count)
            return;
    }
    while (!m_Count.compare_exchange_weak(count, next));
    // Only the sleepers (the negative part of the count) need a wake-up.
    const int32_t wakes = std::min(next, 0) - std::min(count, 0);
    m_Semaphore.Signal(wakes);
}
