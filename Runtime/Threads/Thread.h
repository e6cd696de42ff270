// Named engine threads over POSIX threads, and the main thread's identity.
//
// Every engine thread (job workers, the background worker, the render thread,
// the loading thread, ...) is a Thread. Its body gives the thread its own
// temporary allocator before the entry function runs and releases it after.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

typedef pthread_t ThreadId;

// The body of a thread: receives the user data given to Thread::Run; its result
// becomes the thread's exit value.
typedef void* (*ThreadEntryFunction)(void* userData);

// Thread priorities. Background worker threads run at 0, threads lowered below
// normal at 1, normal threads at 2 and raised threads at 4.
enum ThreadPriority : int32_t
{
    kThreadPriorityBackground = 0,
    kThreadPriorityBelowNormal = 1,
    kThreadPriorityNormal = 2,
    kThreadPriorityAboveNormal = 3,
    kThreadPriorityHigh = 4,
    kThreadPriorityRealtime = 5
};

class Thread
{
public:
    // 65,536 bytes: the temporary allocator of a thread whose owner sets no size.
    static constexpr uint64_t kDefaultTempAllocatorSize = 64 * 1024;

    Thread();
    // Does no platform work: the owner stops the thread (WaitForExit) before it
    // destroys the object.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. Clears the quit request, stores entry and user data,
    // marks the thread running and creates the platform thread; stackSize 0
    // keeps the system's default stack (a smaller non-zero size is raised to
    // the system's minimum). processor has no effect on this platform.
    // Returns false, logs the reason and leaves the object as it was when the
    // thread cannot start (null entry, a thread already started and not yet
    // joined or still running, or the system refused to create it). Owner's
    // thread only.
    bool Run(ThreadEntryFunction entry, void* userData, size_t stackSize = 0, int32_t processor = -1);

    // Waits for the thread to end. With signalQuit, a running thread is first
    // asked to quit. Joining from the thread itself logs
    // "***Thread '<name>' tried to join itself!***" and then the join error;
    // the thread is then detached so that its resources are freed when it
    // ends. Once joined the handle is cleared, so a second call does nothing.
    // Owner's thread only.
    void WaitForExit(bool signalQuit = false);

    // Asks the thread to quit; its entry function polls IsQuitSignaled. Any thread.
    void SignalQuit();
    bool IsQuitSignaled() const;
    // True from Run until the entry function has returned (or WaitForExit ran).
    bool IsRunning() const;

    // Records the priority (0 to 5) and applies it at once when the thread runs.
    // Other values are kept and treated as normal. A refusal of the system
    // (raising a priority without the right to) is ignored. Any thread.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority.load(std::memory_order_relaxed); }

    // The name given to the system when the thread starts; the text is not
    // copied and must outlive the thread. Null for none. Cut to the system's
    // 15 bytes (at a character boundary) for the system only. Before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // Size in bytes of the thread's own temporary allocator. Before Run.
    void SetTempAllocatorSize(uint64_t size) { m_TempAllocatorSize = size; }
    uint64_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }

    // True when the caller is this thread.
    bool IsCurrentThread() const;

    // Sleeps for the given seconds; 0 (or less, or not a number) gives up the
    // processor instead. Any thread.
    static void Sleep(double seconds);

    static ThreadId GetCurrentThreadID();
    // Records the calling thread as the engine's main thread. The player's
    // engine initialisation calls it once, before the allocators start.
    static void SetCurrentThreadAsMainThread();
    static bool CurrentThreadIsMainThread();
    // The main thread's identifier, or 0 before it was recorded.
    static ThreadId GetMainThreadID();
    // How many threads this process has started through Thread so far (each
    // successful Run counts once). The test programs listed as
    // single-threaded check it at their end. Any thread.
    static uint32_t GetStartedThreadCount();

private:
    static void* RunThreadWrapper(void* thread);
    // Stores the handle once per start, from the creator or the thread itself.
    void PublishHandle(pthread_t handle);
    void ApplyPriority(int32_t priority);

    std::atomic<pthread_t> m_Thread;       // 0 when not started or after join
    std::atomic<int32_t> m_DefaultPriority; // scheduling priority given at creation
    int32_t m_Processor;                   // no effect on this platform
    void* m_UserData;
    ThreadEntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    std::atomic<int32_t> m_Priority;
    uint64_t m_TempAllocatorSize;
    const char* m_Name;
    // Set by the thread itself while it runs: the kernel's id of the thread
    // (0 otherwise) and its nice value at start, which priorities are relative
    // to. The lock keeps the id from being used after the thread has ended,
    // when the kernel may already have given it to another thread.
    Mutex m_KernelThreadMutex;
    // Set under m_KernelThreadMutex by whichever of the creator and the new
    // thread stores the handle first, so that a handle the thread already
    // cleared (it joined itself and detached) is never stored again.
    bool m_HandlePublished = false;
    int32_t m_KernelThreadID;
    int32_t m_DefaultNice;
};
