#include "Runtime/Threads/Thread.h"

#include <atomic>

namespace
{
std::atomic<ThreadId> s_MainThreadID{0};
}

ThreadId Thread::GetCurrentThreadID()
{
    return pthread_self();
}

void Thread::SetCurrentThreadAsMainThread()
{
    s_MainThreadID.store(pthread_self(), std::memory_order_release);
}

bool Thread::CurrentThreadIsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThreadID.load(std::memory_order_acquire)) != 0;
}

ThreadId Thread::GetMainThreadID()
{
    return s_MainThreadID.load(std::memory_order_acquire);
}
