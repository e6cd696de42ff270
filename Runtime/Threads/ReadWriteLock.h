// A readers-writer lock on one 64-bit atomic word and two semaphores. Readers
// take a lock-free fast path (one compare-and-swap) while no writer is
// counted and never block each other; a writer waits for the active readers,
// and readers that arrive while a writer is counted wait until it releases.
// Not recursive: a thread that holds the write lock must not take it (or the
// read lock) again. Serves the file system's handler list and the type
// registry's placeholder map.
#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    // No thread may hold or wait for the lock any more.
    ~ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Any thread. Each acquire is paired with its release on the same thread;
    // a release without its acquire corrupts the word (not checked).
    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // The word, for tests: bits 0-20 active readers, 21-41 waiting readers,
    // 42-62 writers (active or waiting).
    uint64_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_Word{0};
    Semaphore m_ReadersSemaphore;
    Semaphore m_WritersSemaphore;
};

// Holds the read side for a scope.
class ReadLockScope
{
public:
    explicit ReadLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadLockScope() { m_Lock.ReadUnlock(); }
    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};

// Holds the write side for a scope.
class WriteLockScope
{
public:
    explicit WriteLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteLockScope() { m_Lock.WriteUnlock(); }
    WriteLockScope(const WriteLockScope&) = delete;
    WriteLockScope& operator=(const WriteLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};
