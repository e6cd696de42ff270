// The engine's counting semaphore, over the platform's.
#pragma once

#include "Runtime/Threads/PlatformSemaphore.h"

class Semaphore
{
public:
    // Created with count 0. Owner's thread.
    Semaphore();
    // No thread may still wait on it.
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits until the count is above 0 and takes one; no time-out. Any thread.
    void WaitForSignal();
    // Adds count (default one) to the count, waking as many waiters; a count
    // of 0 or less does nothing. Any thread.
    void Signal(int count = 1);
    // Back to count 0 (a fresh semaphore); no thread may wait meanwhile.
    void Reset();

private:
    PlatformSemaphore m_Semaphore;
};
