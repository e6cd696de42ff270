// A readers-writer lock on one 32-bit word for short critical sections that
// are read far more often than written (the device's texture map, read on
// every bind). The word counts the readers inside; a writer swaps 0 for
// kWriterHeld. Either side yields while the other holds the word, so neither
// ever blocks in the kernel. Not recursive; no fairness: a steady stream of
// readers can hold a writer off.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class ReadWriteSpinLock
{
public:
    // The word while a writer holds the lock. Reader counts stay below it.
    static constexpr uint32_t kWriterHeld = 0xFFFFFFF1u;

    ReadWriteSpinLock() = default;
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    // A reader counts itself in only while no writer holds the word (the
    // increment is a compare-and-swap, so a writer's value is never bumped).
    void ReadLock()
    {
        uint32_t word = m_Word.load(std::memory_order_relaxed);
        for (;;)
        {
            if (word >= kWriterHeld - 1)
            {
                std::this_thread::yield();
                word = m_Word.load(std::memory_order_relaxed);
                continue;
            }
            if (m_Word.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
    }

    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }

    void WriteLock()
    {
        for (;;)
        {
            uint32_t expected = 0;
            if (m_Word.compare_exchange_weak(expected, kWriterHeld, std::memory_order_acquire,
                                             std::memory_order_relaxed))
                return;
            std::this_thread::yield();
        }
    }

    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }

    // The word, for tests.
    uint32_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_Word{0};
};

class ReadSpinLockScope
{
public:
    explicit ReadSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadSpinLockScope() { m_Lock.ReadUnlock(); }
    ReadSpinLockScope(const ReadSpinLockScope&) = delete;
    ReadSpinLockScope& operator=(const ReadSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};

class WriteSpinLockScope
{
public:
    explicit WriteSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteSpinLockScope() { m_Lock.WriteUnlock(); }
    WriteSpinLockScope(const WriteSpinLockScope&) = delete;
    WriteSpinLockScope& operator=(const WriteSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};
