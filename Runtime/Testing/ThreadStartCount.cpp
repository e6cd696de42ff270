// Every thread a test or fuzz program starts goes through pthread_create:
// the engine's Thread, std::thread, and the threads of the libraries it loads
// (the GL driver's among them). The programs define it themselves, count the
// call and hand it on, so that the single-threaded check
// (Runtime/Testing/SingleThreadedCheck.h) sees threads that were joined long
// before the end as well as those still running. Linked into the test and
// fuzz programs only, never into the player.
#include "Runtime/Testing/ThreadStartCount.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace
{
std::atomic<uint32_t> s_CreatedThreadCount{0};

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFunction FindNextCreate();
}

extern "C"
{
// Under AddressSanitizer and ThreadSanitizer the sanitizer's own
// pthread_create (which registers the thread with it) is a weak alias of this
// name; the definition below takes the place of the alias and calls it.
int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) __attribute__((weak));

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) noexcept
{
    static const CreateFunction next = FindNextCreate();
    if (next == nullptr)
        return EAGAIN;
    const int result = next(thread, attributes, start, argument);
    if (result == 0)
        s_CreatedThreadCount.fetch_add(1, std::memory_order_relaxed);
    return result;
}
}

namespace
{
CreateFunction FindNextCreate()
{
    if (__interceptor_pthread_create != nullptr)
        return __interceptor_pthread_create;
    return reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
}
}

uint32_t GetCreatedThreadCount()
{
    return s_CreatedThreadCount.load(std::memory_order_relaxed);
}
