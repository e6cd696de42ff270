// Waiting with a deadline in tests of threaded code: a fault fails the test
// instead of hanging the run.
#pragma once

#include "Runtime/Threads/Thread.h"

#include <chrono>

// Polls the condition, sleeping pollSeconds between tries; false when it still
// does not hold after seconds (generous: soaks run on loaded machines, and the
// deadline only matters when something is broken).
template <class Condition>
bool WaitUntil(Condition condition, double seconds = 30.0, double pollSeconds = 0.0005)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Thread::Sleep(pollSeconds);
    }
    return true;
}
