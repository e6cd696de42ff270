#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Internal/ThreadSleepTime.h"
#include "Runtime/Utilities/Log.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{
std::atomic<ThreadId> s_MainThreadID{0};
std::atomic<uint32_t> s_StartedThreadCount{0};

// The memory manager's per-thread start and end: the thread's own temporary
// allocator is made first and released last.
void InitializeThreadMemory(uint64_t tempAllocatorSize)
{
    GetMemoryManager().ThreadInitialize(static_cast<size_t>(tempAllocatorSize));
}

void CleanupThreadMemory()
{
    GetMemoryManager().ThreadCleanup();
}

const char* NameForLog(const char* name)
{
    return name != nullptr ? name : "";
}

// Quality-of-service classes of the priorities 0 to 5; any other value is the
// default class.
unsigned int QualityOfServiceClass(int32_t priority)
{
    static const unsigned int kClasses[] = {0x09, 0x11, 0x15, 0x15, 0x19, 0x21};
    if (priority < 0 || priority > 5)
        return 0x15;
    return kClasses[priority];
}

typedef int (*SetQualityOfServiceFunction)(pthread_attr_t* attributes, unsigned int qosClass, int relativePriority);

int SetQualityOfServiceUnavailable(pthread_attr_t*, unsigned int, int)
{
    return 0;
}

// Systems with quality-of-service classes offer this call; elsewhere the
// attribute step does nothing and priorities act through nice values only.
SetQualityOfServiceFunction GetSetQualityOfServiceFunction()
{
    static const SetQualityOfServiceFunction s_Function = []() {
        void* symbol = dlsym(RTLD_DEFAULT, "pthread_attr_set_qos_class_np");
        return symbol != nullptr ? reinterpret_cast<SetQualityOfServiceFunction>(symbol) : &SetQualityOfServiceUnavailable;
    }();
    return s_Function;
}

// The nice value of each priority, relative to the nice value the thread
// started with. Lowering is always allowed; raising needs the right to do so,
// and a refusal leaves the thread where it is.
int NiceOffset(int32_t priority)
{
    static const int kOffsets[] = {10, 5, 0, 0, -5, -10};
    if (priority < 0 || priority > 5)
        return 0;
    return kOffsets[priority];
}

// Cuts the name to the 15 bytes the system keeps, without splitting a UTF-8
// sequence.
void SetSystemThreadName(const char* name)
{
    char shortName[16];
    size_t length = strnlen(name, sizeof(shortName));
    if (length > sizeof(shortName) - 1)
    {
        length = sizeof(shortName) - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(shortName, name, length);
    shortName[length] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}
}

SleepTime ComputeSleepTime(double seconds)
{
    SleepTime result = {0, 0};
    // Negative, zero and NaN all mean "give up the processor".
    if (!(seconds > 0.0))
        return result;
    seconds = std::min(seconds, kMaxSleepSeconds);
    const float whole = floorf(static_cast<float>(seconds));
    double nanoseconds = std::trunc((seconds - static_cast<double>(whole)) * 1000000.0) * 1000.0;
    int64_t wholeSeconds = static_cast<int64_t>(whole);
    // Rounding the seconds in single precision can land above or below the
    // request; carry the difference so the remainder stays within one second.
    const double carry = std::floor(nanoseconds / 1000000000.0);
    wholeSeconds += static_cast<int64_t>(carry);
    nanoseconds -= carry * 1000000000.0;
    if (wholeSeconds < 0)
        return result;
    result.seconds = wholeSeconds;
    result.nanoseconds = static_cast<int64_t>(nanoseconds);
    return result;
}

Thread::Thread()
    : m_Thread(0)
    , m_DefaultPriority(0)
    , m_Processor(-1)
    , m_UserData(nullptr)
    , m_EntryPoint(nullptr)
    , m_Running(false)
    , m_QuitRequested(false)
    , m_Priority(kThreadPriorityNormal)
    , m_TempAllocatorSize(kDefaultTempAllocatorSize)
    , m_Name(nullptr)
    , m_KernelThreadID(0)
    , m_DefaultNice(0)
{
}

Thread::~Thread()
{
}

bool Thread::Run(ThreadEntryFunction entry, void* userData, size_t stackSize, int32_t processor)
{
    char message[256];
    if (entry == nullptr)
    {
        snprintf(message, sizeof(message), "Thread '%s' cannot run without an entry function.", NameForLog(m_Name));
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // A thread not yet joined, or one that detached itself and still runs,
    // uses this object: starting another would lose one of them.
    if (m_Thread.load() != 0 || m_Running.load())
    {
        snprintf(message, sizeof(message), "Thread '%s' is already started; it must be joined before it runs again.",
                 NameForLog(m_Name));
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return false;
    }

    m_QuitRequested.store(false);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_Processor = processor;
    m_Running.store(true);
    {
        ScopedMutexLock lock(m_KernelThreadMutex);
        m_HandlePublished = false;
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize == 0)
    {
        GetSetQualityOfServiceFunction()(&attributes, QualityOfServiceClass(m_Priority.load()), 0);
    }
    else
    {
        const long minimum = sysconf(_SC_THREAD_STACK_MIN);
        if (minimum > 0)
            stackSize = std::max(stackSize, static_cast<size_t>(minimum));
        pthread_attr_setstacksize(&attributes, stackSize);
    }

    pthread_t handle = 0;
    const int error = pthread_create(&handle, &attributes, &Thread::RunThreadWrapper, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        // The thread never existed: it is not running and there is nothing to join.
        m_Running.store(false);
        snprintf(message, sizeof(message), "Thread '%s' could not be started: error %d", NameForLog(m_Name), error);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    s_StartedThreadCount.fetch_add(1, std::memory_order_relaxed);
    // The thread reads back its own scheduling priority and applies the one
    // asked for before its entry function runs (see RunThreadWrapper). The
    // handle is not used here after publishing it: a thread that joins
    // itself detaches, and may have ended and taken its handle with it
    // before pthread_create returns here.
    PublishHandle(handle);
    return true;
}

void Thread::PublishHandle(pthread_t handle)
{
    ScopedMutexLock lock(m_KernelThreadMutex);
    if (m_HandlePublished)
        return;
    m_Thread.store(handle);
    m_HandlePublished = true;
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // The creator publishes the same handle; publishing it here too lets the
    // thread recognise itself before pthread_create has returned in its
    // creator. Whichever comes second leaves it alone, so a handle the thread
    // has already cleared by joining itself is not brought back.
    thread->PublishHandle(pthread_self());
    {
        int policy = 0;
        sched_param parameters = {};
        if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
            thread->m_DefaultPriority.store(parameters.sched_priority);
    }
    InitializeThreadMemory(thread->m_TempAllocatorSize);
    // The processor choice has no effect on this platform.
    if (thread->m_Name != nullptr)
        SetSystemThreadName(thread->m_Name);

    {
        ScopedMutexLock lock(thread->m_KernelThreadMutex);
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        thread->m_DefaultNice = errno == 0 ? nice : 0;
        thread->m_KernelThreadID = static_cast<int32_t>(syscall(SYS_gettid));
    }
    // A priority set before the start (or while the id was unknown) takes effect now.
    thread->ApplyPriority(thread->m_Priority.load());

    void* result = thread->m_EntryPoint(thread->m_UserData);

    // From here on the owner may destroy the object: nothing after clearing
    // running touches it.
    {
        ScopedMutexLock lock(thread->m_KernelThreadMutex);
        thread->m_KernelThreadID = 0;
    }
    // A sequentially consistent store: a full barrier, as every flag change.
    thread->m_Running.store(false);
    CleanupThreadMemory();
    return result;
}

void Thread::ApplyPriority(int32_t priority)
{
    const pthread_t handle = m_Thread.load();
    if (handle != 0)
    {
        int policy = 0;
        sched_param parameters = {};
        if (pthread_getschedparam(handle, &policy, &parameters) == 0)
        {
            const int minimum = sched_get_priority_min(policy);
            const int maximum = sched_get_priority_max(policy);
            int value;
            switch (priority)
            {
                case kThreadPriorityHigh:
                case kThreadPriorityRealtime:
                    value = maximum;
                    break;
                case kThreadPriorityNormal:
                    value = m_DefaultPriority.load();
                    break;
                case kThreadPriorityBelowNormal:
                    value = minimum + (m_DefaultPriority.load() - minimum) / 2;
                    break;
                default:
                    value = minimum;
                    break;
            }
            if (value != parameters.sched_priority)
            {
                parameters.sched_priority = value;
                pthread_setschedparam(handle, policy, &parameters);
            }
        }
    }

    // Time-sharing threads all have scheduling priority 0 here; their weight
    // is the nice value of the kernel thread.
    ScopedMutexLock lock(m_KernelThreadMutex);
    if (m_KernelThreadID == 0)
        return;
    const id_t kernelThreadID = static_cast<id_t>(m_KernelThreadID);
    const int target = std::clamp(m_DefaultNice + NiceOffset(priority), -20, 19);
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, kernelThreadID);
    if (errno == 0 && current != target)
        setpriority(PRIO_PROCESS, kernelThreadID, target);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_QuitRequested.store(true);

    const bool joiningItself = IsCurrentThread();
    char message[256];
    if (joiningItself)
    {
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", NameForLog(m_Name));
        LogString(message, __FILE__, 128, kLogModeError);
    }

    const pthread_t handle = m_Thread.load();
    if (handle != 0)
    {
        // A thread cannot wait for its own end: the system's answer is a
        // deadlock error, given here without the call.
        const int error = joiningItself ? EDEADLK : pthread_join(handle, nullptr);
        if (error != 0)
        {
            snprintf(message, sizeof(message), "Error joining threads: %d", error);
            LogString(message, __FILE__, 135, kLogModeError);
            // Nobody can join the thread once the handle is gone; detached,
            // it gives its resources back when it ends.
            if (joiningItself)
                pthread_detach(handle);
        }
        m_Thread.store(0);
    }
    // A thread that tried to join itself is still running: its body clears the
    // flag when it ends, which is what its owner waits for.
    if (!joiningItself)
        m_Running.store(false);
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true);
}

bool Thread::IsQuitSignaled() const
{
    return m_QuitRequested.load();
}

bool Thread::IsRunning() const
{
    return m_Running.load();
}

void Thread::SetPriority(int32_t priority)
{
    m_Priority.store(priority);
    if (m_Running.load())
        ApplyPriority(priority);
}

bool Thread::IsCurrentThread() const
{
    const pthread_t handle = m_Thread.load();
    return handle != 0 && pthread_equal(handle, pthread_self()) != 0;
}

void Thread::Sleep(double seconds)
{
    const SleepTime time = ComputeSleepTime(seconds);
    if (time.seconds == 0 && time.nanoseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec request;
    request.tv_sec = static_cast<time_t>(time.seconds);
    request.tv_nsec = static_cast<long>(time.nanoseconds);
    timespec remaining;
    // A signal cuts a sleep short; sleep the rest.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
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

uint32_t Thread::GetStartedThreadCount()
{
    return s_StartedThreadCount.load(std::memory_order_relaxed);
}

ThreadId Thread::GetMainThreadID()
{
    return s_MainThreadID.load(std::memory_order_acquire);
}
