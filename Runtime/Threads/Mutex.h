// Recursive mutex over POSIX: the owning thread may lock it again.
#pragma once

#include <pthread.h>

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until the caller holds the lock; the holder may lock again and
    // must unlock as often as it locked. Any thread.
    void Lock();
    // Releases one level of the caller's hold. Only the holder.
    void Unlock();
    // True when the lock was acquired (or the caller already held it).
    bool TryLock();
    // Waits until no other thread holds the lock (locks and unlocks at once).
    void BlockUntilUnlocked();

private:
    pthread_mutex_t m_Mutex;
};

// Locks on construction, unlocks on destruction.
class ScopedMutexLock
{
public:
    explicit ScopedMutexLock(Mutex& mutex) : m_Mutex(&mutex) { m_Mutex->Lock(); }
    ~ScopedMutexLock() { m_Mutex->Unlock(); }
    ScopedMutexLock(const ScopedMutexLock&) = delete;
    ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

private:
    Mutex* m_Mutex;
};
