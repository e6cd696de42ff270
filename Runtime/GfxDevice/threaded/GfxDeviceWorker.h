// The render-thread half of the threaded device: reads the client's command
// ring on the thread "DorodGfxDeviceWorker" and runs every command on the
// real device, which that thread owns except inside the ownership windows
// the main thread asks for. Commands go to their handlers through a table
// made from Commands.def (GfxDeviceWorker.cpp).
//
// A command id the worker does not know ends execution: the payload that
// follows cannot be read, so the worker logs "Gfx command not handled" and
// from then on only drains the ring; every wait of the client returns at
// once (HasFailed), and the client's destructor still joins the thread.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Threads/MpscQueue.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CmdReader;
class GfxBuffer;
class GfxDevice;
struct RenderSurfaceBase;
class Thread;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

class GfxDeviceWorker
{
public:
    static constexpr const char* kThreadName = "DorodGfxDeviceWorker";
    static constexpr size_t kThreadStackSize = 262144;
    // The reads are given back to the writer at least this often.
    static constexpr int kReleaseEveryCommands = 64;

    // Over the client's ring (null in client mode).
    explicit GfxDeviceWorker(ThreadedStreamBuffer* mainStream);
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;
    // Main thread, after the stop has run (or execution failed): joins the
    // thread, takes the real device's ownership and destroys it when it is
    // the process's real device.
    virtual ~GfxDeviceWorker();

    // The command loop over one stream, until a command ends it.
    virtual void Run(ThreadedStreamBuffer& stream);
    virtual void ReportUnhandledCommand(uint32_t id, ThreadedStreamBuffer& stream);
    virtual uint32_t GetThreadProcessorMask() const { return 0xFFFFFFFFu; }
    virtual int GetThreadPriority() const { return 5; }

    void SetRealDevice(GfxDevice* device) { m_Real = device; }
    GfxDevice* GetRealDevice() const { return m_Real; }
    // Creates the thread and runs ThreadEntry on it; the calling thread must
    // have released the real device. False when the thread cannot start.
    bool StartThread();
    bool HasThread() const { return m_Thread != nullptr; }

    // One command of the reader's stream: false when the loop must stop.
    bool RunCommand(CmdReader& reader);
    // Runs a list's recorded commands (their values already patched) on
    // this thread, which owns the device.
    void RunDisplayList(ThreadedDisplayList& list);

    // What the client waits on. The completion wait spins a while before it
    // sleeps: a busy render thread usually answers within microseconds,
    // far sooner than a sleeping thread is woken.
    void WaitForCompletion();
    Semaphore& GetPresentSemaphore() { return m_Present; }
    Semaphore& GetFenceSemaphore() { return m_Fence; }
    uint32_t GetPassedFence() const { return m_PassedFence.load(std::memory_order_acquire); }
    // True once an unknown command stopped execution.
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    uint32_t GetLastCommand() const { return m_LastCommand; }
    MpscQueue& GetProgramRequests() { return *m_ProgramRequests; }
    // Any thread: queues a GPU program request for the render thread, or
    // answers false once execution has failed (the request then gets no
    // program and nothing will serve it). The failure answers what it finds
    // queued under the same lock, so no request falls between the two.
    bool EnqueueProgramRequest(AtomicNode* node);
    // Copies the draw side of the last snapshot of the real device's statistics.
    void CopyStatsSnapshot(GfxDeviceStats& out);

    // The client's destructor: the thread draining after a failure ends.
    void RequestDrainStop() { m_DrainStop.store(true, std::memory_order_release); }

    // Handlers' state.
    GfxDevice& Real() { return *m_Real; }
    void SignalCompletion()
    {
        m_CompletionsSignaled.fetch_add(1, std::memory_order_release);
        m_Completion.Signal();
    }
    void SignalPresent() { m_Present.Signal(); }
    void PassFence();
    void TakeStatsSnapshot();
    void ServeGpuProgramRequests();
    void SetOwnsDevice(bool owns) { m_OwnsDevice = owns; }
    bool OwnsDevice() const { return m_OwnsDevice; }
    // Handlers that consumed a large command give the room back at once.
    void RequestRelease() { m_ReleaseNow = true; }
    // The loop stops after this command.
    void RequestStop() { m_StopNow = true; }

    // The objects commands name: a threaded client's buffer and surface
    // proxies, resolved to the real objects stored in them (null stays
    // null); a client-mode client's real objects, passed as they are.
    void SetResolvesProxies(bool proxies) { m_Proxies = proxies; }
    bool ResolvesProxies() const { return m_Proxies; }
    RenderSurfaceBase* RealSurface(const void* surface) const;
    GfxBuffer* RealBuffer(const void* buffer) const;

    // The real chunk the render thread made for a chunk of the client's
    // dynamic buffer (this frame's only).
    void RememberDynamicChunk(const DynamicVBOChunkHandle& client, const DynamicVBOChunkHandle& real);
    const DynamicVBOChunkHandle* FindDynamicChunk(const DynamicVBOChunkHandle& client) const;

    // A bulk block that arrived in chunks lives in the scratch storage until
    // its command has run; then the reads are released and the storage
    // freed (the runs that always go chunked keep it for the next command).
    void ReleaseBufferData(CmdReader& reader);
    size_t GetScratchCapacity() const { return m_Scratch.capacity(); }

    // Around each command of the ring's loop when the real device is Metal:
    // an autorelease pool, so that what the back end autoreleases goes away
    // with its command. The Metal layer installs its push (which answers the
    // pool's depth) and pop; without them nothing is pushed.
    struct AutoreleasePoolHooks
    {
        uint32_t (*push)();
        void (*pop)(uint32_t depth);
    };
    static void SetAutoreleasePoolHooks(const AutoreleasePoolHooks& hooks);
    static AutoreleasePoolHooks GetAutoreleasePoolHooks();

    // Tests: the number of the last fence passed, to reach the wrap.
    void SetPassedFenceForTests(uint32_t fence) { m_PassedFence.store(fence, std::memory_order_release); }

    // The process-wide time the reader spent waiting for commands.
    static uint64_t GetReaderIdleTicks();
    static void ResetReaderIdleTicks();
    // The process-wide time the reader waited for commands, spinning as well
    // as asleep: the render thread's busy time is the rest. Read it on the
    // render thread or after FinishRendering.
    static uint64_t GetReaderWaitTicks();
    // How many times the reader ran out of commands and waited (same rule).
    static uint64_t GetReaderWaits();
    // The process-wide time the client's thread waited for room in the ring.
    static uint64_t GetWriterStallTicks();
    static void ResetWriterStallTicks();

private:
    static void* ThreadEntry(void* worker);
    // RunCommand, inline in the ring's loop; a command that cannot run goes
    // to CommandFailed (unhandled: its id has no handler).
    inline bool RunOneCommand(CmdReader& reader);
    bool CommandFailed(uint32_t id, bool unhandled, CmdReader& reader);
    template <bool pooled>
    void RunLoop(CmdReader& reader, uint32_t (*push)(), void (*pop)(uint32_t));
    void Fail();
    void Drain(ThreadedStreamBuffer& stream);

    std::vector<uint8_t> m_Scratch;
    Semaphore m_Present;
    Semaphore m_Fence;
    Semaphore m_Completion;
    // Raised before every completion signal; the client's thread counts
    // what it has taken, so it can spin on the difference.
    std::atomic<uint64_t> m_CompletionsSignaled{0};
    uint64_t m_CompletionsTaken = 0;
    Mutex m_StatsLock;
    GfxDeviceStats m_StatsCopy;
    uint32_t m_LastCommand = 0;
    GfxDevice* m_Real = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_MainStream;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    std::atomic<uint32_t> m_PassedFence{0};
    bool m_OwnsDevice = true;
    bool m_Proxies = false;
    MpscQueue* m_ProgramRequests;
    // Held by the requesting threads around the failure test and the
    // enqueue, and by Fail around raising the failure and answering the queue.
    Mutex m_RequestLock;
    bool m_ReleaseNow = false;
    bool m_StopNow = false;
    std::unordered_map<uint32_t, DynamicVBOChunkHandle> m_DynamicChunks;
    uint32_t m_DynamicChunkFrame = 0;
    // Read by the client before every command: last, on a line of its own
    // (the object's size rounds up to it), away from what the render thread
    // writes per command.
    alignas(64) std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_DrainStop{false};
};
