// The reader/writer lock over the file system's mounted handlers: one 64-bit
// atomic word and two semaphores. Readers take a lock-free fast path (one
// compare-and-swap) while no writer is counted and never block each other; a
// writer waits for the active readers, and readers that arrive while a writer
// is counted wait until it releases. Not recursive: a thread that holds the
// write lock must not take it (or the read lock) again.
#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class FileSystemLock
{
public:
    FileSystemLock() = default;
    FileSystemLock(const FileSystemLock&) = delete;
    FileSystemLock& operator=(const FileSystemLock&) = delete;

    // Any thread. Each acquire is paired with its release on the same thread.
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

class FileSystemReadLock
{
public:
    explicit FileSystemReadLock(FileSystemLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~FileSystemReadLock() { m_Lock.ReadUnlock(); }
    FileSystemReadLock(const FileSystemReadLock&) = delete;
    FileSystemReadLock& operator=(const FileSystemReadLock&) = delete;

private:
    FileSystemLock& m_Lock;
};

class FileSystemWriteLock
{
public:
    explicit FileSystemWriteLock(FileSystemLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~FileSystemWriteLock() { m_Lock.WriteUnlock(); }
    FileSystemWriteLock(const FileSystemWriteLock&) = delete;
    FileSystemWriteLock& operator=(const FileSystemWriteLock&) = delete;

private:
    FileSystemLock& m_Lock;
};
