#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <chrono>
#include <new>
#include <sched.h>

namespace
{
AsyncReadManager* s_AsyncReadManager = nullptr;
const size_t kReservedCommands = 16;

// How long each side polls before it sleeps on its semaphore. A wake-up
// through the semaphore costs some ten microseconds on each side, as much as
// reading 64 KiB from the page cache; a waiter that polls through the length
// of a typical read (up to about 1 MiB) and a worker that polls for the next
// request of a caller who reads one range after another save both. The
// bounds keep an idle worker or a waiter on a slow disk from burning a core.
const std::chrono::nanoseconds kWaiterSpin = std::chrono::microseconds(100);
const std::chrono::nanoseconds kWorkerSpin = std::chrono::microseconds(50);

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Polls done() for at most limit; true once it answered true.
template <typename Done>
bool SpinUntil(Done done, std::chrono::nanoseconds limit)
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    for (;;)
    {
        // The clock is read once per round of polls, not on every one.
        for (int i = 0; i < 64; ++i)
        {
            if (done())
                return true;
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() - start >= limit)
            return done();
        // The thread polled for may be waiting for this very processor (the
        // scheduler likes to wake a thread where its waker runs); yielding
        // lets it run instead of leaving it stuck behind the whole poll.
        sched_yield();
    }
}

// Polling only pays when the other side can run meanwhile: with a single
// processor to run on, the poller would only hold back the thread it waits
// for.
bool SeveralProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return false;
    return CPU_COUNT(&set) > 1;
}
}

AsyncReadManager::AsyncReadManager()
    : m_Pending(kMemFile), m_UseCounter(0), m_ShuttingDown(false), m_WorkerSleeping(false), m_HasPending(false),
      m_SpinBeforeSleep(SeveralProcessors())
{
    m_Pending.reserve(kReservedCommands);
    for (CachedFile& slot : m_Cache)
        slot.path = core::string(kMemString);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::WorkerEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    {
        // Both under the lock, so that a request refused for the shutdown
        // also means the worker will take nothing more once it wakes.
        ScopedMutexLock lock(m_QueueMutex);
        m_ShuttingDown = true;
        m_Thread.SignalQuit();
        WakeWorker();
    }
    m_Thread.WaitForExit();

    // Commands the worker never took would otherwise stay in progress for
    // ever and their waiters would sleep through the shutdown.
    dynamic_array<AsyncReadCommand*> untaken(kMemFile);
    {
        ScopedMutexLock lock(m_QueueMutex);
        untaken.swap(m_Pending);
    }
    for (AsyncReadCommand* command : untaken)
        Complete(*command, kAsyncReadFailed);

    ScopedMutexLock lock(m_CacheMutex);
    for (CachedFile& slot : m_Cache)
    {
        slot.file.Close();
        slot.path.clear();
        slot.stamp = 0;
    }
}

void AsyncReadManager::Request(AsyncReadCommand* command)
{
    if (command == nullptr)
    {
        LogString("AsyncReadManager::Request called without a command", __FILE__, __LINE__, kLogModeError);
        return;
    }
    {
        ScopedMutexLock lock(m_QueueMutex);
        if (!m_ShuttingDown)
        {
            command->status.store(kAsyncReadInProgress, std::memory_order_release);
            m_Pending.push_back(command);
            m_HasPending.store(true, std::memory_order_release);
            WakeWorker();
            return;
        }
        command->status.store(kAsyncReadFailed, std::memory_order_release);
    }
    LogString(Format("Could not queue the read of %s: the AsyncReadManager is shutting down", command->path.c_str())
                  .c_str(),
              __FILE__, __LINE__, kLogModeError);
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand* command)
{
    if (command == nullptr || command->status.load(std::memory_order_acquire) != kAsyncReadInProgress)
        return;
    // The status is the last thing the worker touches of a command nobody
    // sleeps on, so seeing it change here is as good as being woken.
    if (m_SpinBeforeSleep &&
        SpinUntil([command] { return command->status.load(std::memory_order_acquire) != kAsyncReadInProgress; },
                  kWaiterSpin))
        return;
    m_QueueMutex.Lock();
    if (command->status.load(std::memory_order_acquire) != kAsyncReadInProgress)
    {
        m_QueueMutex.Unlock();
        return;
    }
    command->waiting = true;
    m_QueueMutex.Unlock();
    // The completer clears the flag before it signals: once woken, the
    // waiter touches the manager no more, so a manager that completes its
    // last commands while shutting down may be gone by then.
    command->semaphore.WaitForSignal();
}

void AsyncReadManager::SyncRequest(AsyncReadCommand* command)
{
    if (command == nullptr)
    {
        LogString("AsyncReadManager::SyncRequest called without a command", __FILE__, __LINE__, kLogModeError);
        return;
    }
    uint32_t status = ReadThroughCache(*command);
    ScopedMutexLock lock(m_QueueMutex);
    command->status.store(status, std::memory_order_release);
}

void AsyncReadManager::CloseCachedFile(const core::string& path)
{
    ScopedMutexLock lock(m_CacheMutex);
    for (CachedFile& slot : m_Cache)
    {
        if (slot.file.IsValid() && slot.path == path)
        {
            slot.file.Close();
            slot.path.clear();
            slot.stamp = 0;
            return;
        }
    }
}

void* AsyncReadManager::WorkerEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->WorkerLoop();
    return nullptr;
}

void AsyncReadManager::WorkerLoop()
{
    dynamic_array<AsyncReadCommand*> taken(kMemFile);
    taken.reserve(kReservedCommands);
    while (!m_Thread.IsQuitSignaled())
    {
        if (m_SpinBeforeSleep)
            SpinUntil(
                [this] { return m_HasPending.load(std::memory_order_acquire) || m_Thread.IsQuitSignaled(); },
                kWorkerSpin);
        m_QueueMutex.Lock();
        // The sleeping flag is set and cleared under the queue mutex, so a
        // request either finds the worker asleep and wakes it, or is seen
        // here before the worker sleeps: one signal per sleep, none lost.
        if (m_Pending.empty() && !m_ShuttingDown)
        {
            m_WorkerSleeping = true;
            m_QueueMutex.Unlock();
            m_WakeSemaphore.WaitForSignal();
            m_QueueMutex.Lock();
        }
        taken.swap(m_Pending);
        m_HasPending.store(false, std::memory_order_relaxed);
        m_QueueMutex.Unlock();
        for (AsyncReadCommand* command : taken)
        {
            if (command->cancel.load(std::memory_order_acquire) != 0)
                Complete(*command, kAsyncReadFailed);
            else
                Complete(*command, ReadThroughCache(*command));
        }
        taken.clear();
    }
}

uint32_t AsyncReadManager::ReadThroughCache(AsyncReadCommand& command)
{
    ScopedMutexLock lock(m_CacheMutex);
    File* file = GetCachedFile(command.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    if (command.size != 0 && command.buffer == nullptr)
    {
        LogString(Format("Could not read %s: the read command has no buffer", command.path.c_str()).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return kAsyncReadFailed;
    }
    uint64_t read = command.size != 0 ? file->Read(command.offset, command.buffer, command.size) : 0;
    return read == command.size ? kAsyncReadDone : kAsyncReadFailed;
}

File* AsyncReadManager::GetCachedFile(const core::string& path)
{
    uint32_t stamp = ++m_UseCounter;
    for (CachedFile& slot : m_Cache)
    {
        if (slot.file.IsValid() && slot.path == path)
        {
            slot.stamp = stamp;
            return &slot.file;
        }
    }

    CachedFile* oldest = &m_Cache[0];
    for (CachedFile& slot : m_Cache)
    {
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    }
    if (oldest->file.IsValid())
        oldest->file.Close();
    if (oldest->file.Open(path, kFilePermissionRead, 0))
    {
        oldest->path = path;
        oldest->stamp = stamp;
        return &oldest->file;
    }
    LogString(Format("Could not open file %s for read", path.c_str()).c_str(), __FILE__, __LINE__, kLogModeError);
    oldest->stamp = 0;
    oldest->path.clear();
    return nullptr;
}

void AsyncReadManager::WakeWorker()
{
    if (!m_WorkerSleeping)
        return;
    m_WorkerSleeping = false;
    m_WakeSemaphore.Signal();
}

void AsyncReadManager::Complete(AsyncReadCommand& command, uint32_t status)
{
    ScopedMutexLock lock(m_QueueMutex);
    // The status goes last but for the wake-up: an owner that sees it without
    // waiting may free the command at once. A waiting owner sleeps until the
    // signal, so its semaphore is still there.
    bool wake = command.waiting.exchange(false);
    command.status.store(status, std::memory_order_release);
    if (wake)
        command.semaphore.Signal();
}

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager != nullptr)
        return;
    void* memory =
        MemoryAllocate(sizeof(AsyncReadManager), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory != nullptr)
        s_AsyncReadManager = new (memory) AsyncReadManager();
}

void DestroyAsyncReadManager()
{
    if (s_AsyncReadManager == nullptr)
        return;
    AsyncReadManager* manager = s_AsyncReadManager;
    s_AsyncReadManager = nullptr;
    manager->~AsyncReadManager();
    MemoryFree(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager;
}
