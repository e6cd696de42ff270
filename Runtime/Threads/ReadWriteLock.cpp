#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
const uint64_t kFieldMask = (uint64_t(1) << 21) - 1;
const int kWaitingShift = 21;
const int kWriterShift = 42;
const uint64_t kOneReader = 1;
const uint64_t kOneWaitingReader = uint64_t(1) << kWaitingShift;
const uint64_t kOneWriter = uint64_t(1) << kWriterShift;

uint64_t ActiveReaders(uint64_t word)
{
    return word & kFieldMask;
}
uint64_t WaitingReaders(uint64_t word)
{
    return (word >> kWaitingShift) & kFieldMask;
}
uint64_t Writers(uint64_t word)
{
    return (word >> kWriterShift) & kFieldMask;
}
}

void ReadWriteLock::ReadLock()
{
    uint64_t old = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    do
    {
        next = Writers(old) == 0 ? old + kOneReader : old + kOneWaitingReader;
    } while (!m_Word.compare_exchange_weak(old, next, std::memory_order_acquire, std::memory_order_relaxed));
    // The releasing writer turned this waiting reader into an active one
    // before it signalled.
    if (Writers(old) != 0)
        m_ReadersSemaphore.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    // Acquire too: the last reader hands every earlier reader's work to the
    // waiting writer through the semaphore, and the writer never reads the
    // word after it wakes.
    uint64_t old = m_Word.fetch_sub(kOneReader, std::memory_order_acq_rel);
    if (ActiveReaders(old) == 1 && Writers(old) != 0)
        m_WritersSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    uint64_t old = m_Word.fetch_add(kOneWriter, std::memory_order_acquire);
    if (ActiveReaders(old) != 0 || Writers(old) != 0)
        m_WritersSemaphore.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint64_t old = m_Word.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t waiting;
    do
    {
        next = old - kOneWriter;
        waiting = WaitingReaders(old);
        if (waiting != 0)
            next = next - waiting * kOneWaitingReader + waiting * kOneReader;
    } while (!m_Word.compare_exchange_weak(old, next, std::memory_order_release, std::memory_order_relaxed));
    if (waiting != 0)
        m_ReadersSemaphore.Signal(static_cast<int>(waiting));
    else if (Writers(next) != 0)
        m_WritersSemaphore.Signal();
}
