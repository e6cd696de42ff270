// Named engine threads over POSIX threads, and the main thread's identity.
#pragma once

#include <pthread.h>

typedef pthread_t ThreadId;

class Thread
{
public:
    static ThreadId GetCurrentThreadID();
    // Records the calling thread as the engine's main thread. The player's
    // engine initialisation calls it once, before the allocators start.
    static void SetCurrentThreadAsMainThread();
    static bool CurrentThreadIsMainThread();
    // The main thread's identifier, or 0 before it was recorded.
    static ThreadId GetMainThreadID();
};
