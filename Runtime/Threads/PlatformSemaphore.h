// The system's counting semaphore: a POSIX semaphore private to the process.
#pragma once

#include <semaphore.h>

class PlatformSemaphore
{
public:
    // Creates the semaphore with count 0. A failure of the system is logged
    // and leaves a semaphore whose waits return at once. Owner's thread.
    void Create();
    // Destroys it; no thread may still wait on it. Owner's thread.
    void Destroy();
    // Waits, without a time-out, until the count is above 0 and takes one.
    // A signal delivered to the thread does not end the wait. Any thread.
    void Wait();
    // Adds one to the count, waking one waiter. Any thread.
    void Signal();
    // Replaces the semaphore by a fresh one with count 0; no thread may wait
    // on it meanwhile. Owner's thread.
    void Reset();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
