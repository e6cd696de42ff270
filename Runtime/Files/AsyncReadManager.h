// The engine's background reader: one worker thread, "AsyncReadManager", reads
// byte ranges of files into buffers that callers provide and signals each
// command when it is done. Up to ten files stay open between reads (the least
// recently used one is closed when an eleventh is needed), so that repeated
// reads of one resource file do not reopen it.
//
// Locks: the queue mutex guards the pending list, every status change and the
// waiting flags; the cache mutex guards the open files and is held for the
// whole open-and-read of one command, so the worker, SyncRequest and
// CloseCachedFile never use one cached file at the same time. The cache mutex
// is never taken while the queue mutex is held.
//
// Hand-off: the worker and a waiter each poll for a short bounded time before
// they sleep on their semaphore, since a sleep and a wake-up cost about as
// much as a 64 KiB read; the worker is only signalled while it sleeps.
#pragma once

#include "Runtime/Files/File.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

enum AsyncReadCommandStatus : uint32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1,
    kAsyncReadFailed = 2
};

// One read. The caller owns it and keeps it (and its buffer) alive until its
// status has left 1 (in progress).
struct AsyncReadCommand
{
    core::string path;
    // At least size bytes.
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // 0 done, 1 in progress, 2 failed. The manager changes it under its queue
    // mutex; a reader that sees 0 also sees the bytes in the buffer.
    std::atomic<uint32_t> status{kAsyncReadDone};
    // Non-zero when the worker takes the command: it fails without reading.
    // Any thread may set it.
    std::atomic<uint32_t> cancel{0};
    // The caller's own, not looked at here.
    void* userData = nullptr;
    // Set while a thread waits on this command (under the queue mutex;
    // atomic so that it may be looked at from outside).
    std::atomic<bool> waiting{false};
    Semaphore semaphore;
};

class AsyncReadManager
{
public:
    enum
    {
        kCachedFileCount = 10
    };

    // Starts the worker thread. Made by CreateAsyncReadManager (label 55).
    AsyncReadManager();
    // Stops the worker after the commands it has taken, fails every command
    // still queued (status 2, its waiter woken) and closes the cached files.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues command for the worker with status 1. A null command is logged
    // and ignored; a request made while the manager shuts down fails at once
    // (status 2), so that nobody waits for a worker that is gone. Any thread.
    void Request(AsyncReadCommand* command);
    // Returns once the command's status is no longer 1; at once when it is
    // not in progress. One waiter per command. Any thread.
    void WaitForCompletion(AsyncReadCommand* command);
    // Reads on the calling thread through the same file cache: status 0 when
    // all size bytes were read, else 2 (also when the file cannot be opened).
    // The cancel word is not looked at. Any thread.
    void SyncRequest(AsyncReadCommand* command);
    // Closes the cached file of path, if one slot holds it. Any thread.
    void CloseCachedFile(const core::string& path);

private:
    struct CachedFile
    {
        File file;
        core::string path;
        uint32_t stamp = 0;
    };

    static void* WorkerEntry(void* manager);
    void WorkerLoop();
    // Under the cache mutex: the cached (or newly opened) file of path, or
    // null after logging "Could not open file %s for read".
    File* GetCachedFile(const core::string& path);
    // Reads the command through the cache; status 0 or 2.
    uint32_t ReadThroughCache(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, uint32_t status);
    // Under the queue mutex: signals the wake semaphore when the worker
    // sleeps on it.
    void WakeWorker();

    dynamic_array<AsyncReadCommand*> m_Pending;
    Mutex m_QueueMutex;
    Thread m_Thread;
    Semaphore m_WakeSemaphore;
    CachedFile m_Cache[kCachedFileCount];
    uint32_t m_UseCounter;
    Mutex m_CacheMutex;
    // Set under the queue mutex once shutdown began; later requests fail.
    bool m_ShuttingDown;
    // Under the queue mutex: the worker sleeps (or is about to sleep) on the
    // wake semaphore and needs a signal.
    bool m_WorkerSleeping;
    // Set with every request, cleared when the worker takes the list; read
    // without the lock only by the polling worker.
    std::atomic<bool> m_HasPending;
    // Whether both sides poll briefly before sleeping (several processors).
    bool m_SpinBeforeSleep;
};

// Creates the process-wide manager (label 55, alignment 16) and starts its
// thread; a second call while one exists does nothing. Player start-up, main
// thread.
void CreateAsyncReadManager();
// Stops and deletes it (see ~AsyncReadManager); nothing when none exists.
// Player clean-up, main thread.
void DestroyAsyncReadManager();
// The process-wide manager, null outside Create/Destroy.
AsyncReadManager* GetAsyncReadManager();
