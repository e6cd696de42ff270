// Command queues, command buffers with their status and handlers, the
// encoders that record what they are told, and the GPU thread that completes
// committed command buffers in order.
#include "Platform/Metal/Metal.h"

#include "Platform/Metal/MetalInternal.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace mtl
{

// ---------------------------------------------------------------------------
// The GPU thread

class GpuTimeline
{
public:
    // The timeline is built on first use. C++ runs its destructor at program exit, and that is
    // where the thread gets joined.
    static GpuTimeline& Get()
    {
        static GpuTimeline timeline;
        return timeline;
    }

    // With m_Stop set, Run completes whatever is still queued, held or not, and then returns, so
    // the join ends once the queue is empty.
    ~GpuTimeline()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
            m_Held = false;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    // Takes a reference for the queue before the buffer becomes visible to the GPU thread. Run
    // drops that reference after completion, so the caller may release its own as soon as this
    // returns. The order of Submit calls is the order of execution.
    void Submit(CommandBuffer* commandBuffer)
    {
        commandBuffer->Retain();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Pending.push_back(commandBuffer);
            // The thread starts with the first submitted buffer, and again with the first one
            // after StopThread, which leaves m_Thread empty. It is started under the lock, so Run
            // blocks on the mutex until this scope ends.
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Run(); });
        }
        m_Wake.notify_all();
    }

    // A hold stops the thread from taking the next buffer and does not interrupt the one it is
    // running. While held, buffers complete one by one as CompleteNext asks for them.
    void Hold(bool hold)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Held = hold;
        }
        m_Wake.notify_all();
    }

    bool Held()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Held;
    }

    // Lets the thread complete one more buffer and waits until it has. Returns false when no
    // pending buffer is left to claim. It must not be called from work or handlers on the GPU
    // thread, which would then wait for itself.
    bool CompleteNext()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Each earlier request already claims one pending buffer. With 2 pending and 2 requests
        // under way nothing is left for a third, and waiting would have no end.
        if (m_Pending.size() <= m_Requests)
            return false;
        // The target counts buffers since start, so several callers can wait at once. With 5
        // completed and 1 request outstanding the target is 7: the other caller takes the sixth
        // buffer and this one the seventh.
        const uint64_t target = m_Completed + m_Requests + 1;
        ++m_Requests;
        m_Wake.notify_all();
        m_Done.wait(lock, [&] { return m_Completed >= target; });
        return true;
    }

    // A completed handler may commit further buffers. They are queued before the running one is
    // counted as completed, so the loop picks them up too.
    void CompleteAll()
    {
        while (CompleteNext())
        {
        }
    }

    // Includes the buffer being executed, because Run removes it from the queue after its handlers
    // have returned.
    size_t PendingCount()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Pending.size();
    }

    // Returns at once under a hold, since the queue would not drain by itself and the wait could
    // last forever.
    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Held)
            return;
        m_Done.wait(lock, [&] { return m_Pending.empty(); });
    }

    // Drains the queue and ends the thread, leaving the timeline ready to start a new one. Does
    // nothing under a hold, because stopping would complete the buffers that the hold keeps back.
    void StopThread()
    {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Held || !m_Thread.joinable())
                return;
            m_Stop = true;
            // The thread object is moved out so that it can be joined without the lock. Run needs
            // the mutex to finish, and joining while holding it would deadlock.
            thread = std::move(m_Thread);
        }
        m_Wake.notify_all();
        // The thread completes what is pending before it returns.
        thread.join();
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Cleared after the join: any earlier and the old thread could miss the stop and go on
        // waiting. Left set, it would make the next thread exit as soon as its queue ran empty.
        m_Stop = false;
    }

    // The caller must keep its own reference to the buffer, since the predicate reads it after the
    // queue may have dropped its one. Under a hold, a wait for completion lasts until another
    // thread lifts the hold or requests the buffer.
    void WaitForStatus(const CommandBuffer* commandBuffer, CommandBufferStatus status)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [&] { return commandBuffer->Status() >= status; });
    }

private:
    void Run()
    {
        // A pool for the life of the thread, beneath the one that Complete opens for each buffer.
        AutoreleasePool threadPool;
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // The thread wakes for a stop, or for a pending buffer that it may run: either nothing
            // is held, or a CompleteNext call has asked for one.
            m_Wake.wait(lock, [&] { return m_Stop || (!m_Pending.empty() && (!m_Held || m_Requests > 0)); });
            // A stop takes effect once the queue is empty, so buffers committed before it still
            // run and their handlers are still called.
            if (m_Pending.empty() && m_Stop)
                return;
            if (m_Pending.empty())
                continue;
            CommandBuffer* commandBuffer = m_Pending.front();
            // The mutex is free while the buffer runs, so its handlers can commit other buffers or
            // call Hold without deadlock. The buffer stays at the front meanwhile, and Submit
            // appends behind it.
            lock.unlock();
            Complete(commandBuffer);
            // Complete stores the status without the lock. Taking the mutex between that store and
            // the notify means a waiter in WaitForStatus either sees the new status or is already
            // asleep when the notify comes, so no wakeup is lost.
            lock.lock();
            m_Pending.pop_front();
            ++m_Completed;
            // Requests can exist without a hold as well, so any completion uses one up if there is
            // one.
            if (m_Requests > 0)
                --m_Requests;
            lock.unlock();
            // Drops the reference taken in Submit. It may be the last one and run the destructor,
            // so it happens outside the lock.
            commandBuffer->Release();
            m_Done.notify_all();
            lock.lock();
        }
    }

    // Runs on the GPU thread. The status changes last, so a thread that returns from
    // WaitUntilCompleted knows that the drawables were presented and the handlers have returned. A
    // handler must therefore not wait for its own buffer to complete, nor for the GPU to go idle.
    static void Complete(CommandBuffer* commandBuffer)
    {
        // Objects autoreleased by the work or by the handlers go when this buffer is done, and do
        // not pile up until the thread ends.
        AutoreleasePool pool;
        // The GPU runs the buffer's work; then nothing of it uses its
        // resources any more.
        commandBuffer->Execute();
        // Comes before the handlers, so a handler already sees this buffer's use counts given back
        // and can recycle its resources.
        commandBuffer->ReleaseUses();
        for (const Ref<Drawable>& drawable : commandBuffer->m_Drawables)
            drawable->Present();
        for (auto& handler : commandBuffer->m_CompletedHandlers)
            handler(commandBuffer);
        // Destroys what the handlers captured. A handler that holds a reference to its own command
        // buffer would otherwise keep it alive in a cycle.
        commandBuffer->m_CompletedHandlers.clear();
        commandBuffer->m_Status.store(kCommandBufferStatusCompleted, std::memory_order_release);
    }

    // Guards the members below, and is the mutex that both condition variables wait with.
    std::mutex m_Mutex;
    // Wakes the GPU thread: signalled on a submit, a change of hold, a completion request and a
    // stop.
    std::condition_variable m_Wake;
    // Wakes the callers that wait for progress. It is signalled after each completed buffer, and
    // each waiter checks its own condition again.
    std::condition_variable m_Done;
    // Raw pointers that each own one reference, taken in Submit and released in Run. The front one
    // may be executing.
    std::deque<CommandBuffer*> m_Pending;
    // Buffers completed since start. It only grows, which lets CompleteNext wait for a fixed
    // target.
    uint64_t m_Completed = 0;
    // CompleteNext calls whose buffer has not completed yet. The check there keeps it from passing
    // the number of pending buffers.
    size_t m_Requests = 0;
    bool m_Held = false;
    bool m_Stop = false;
    std::thread m_Thread;

    friend class CommandBuffer;
};

void SubmitToGpu(CommandBuffer* commandBuffer)
{
    GpuTimeline::Get().Submit(commandBuffer);
}

void HoldGpu(bool hold) { GpuTimeline::Get().Hold(hold); }
bool IsGpuHeld() { return GpuTimeline::Get().Held(); }
bool CompleteNextCommandBuffer() { return GpuTimeline::Get().CompleteNext(); }
void CompleteAllCommandBuffers() { GpuTimeline::Get().CompleteAll(); }
size_t PendingCommandBufferCount() { return GpuTimeline::Get().PendingCount(); }
void WaitUntilGpuIdle() { GpuTimeline::Get().WaitIdle(); }
void StopGpuThread() { GpuTimeline::Get().StopThread(); }

// ---------------------------------------------------------------------------
// Queues and command buffers

CommandQueue::CommandQueue(Device* device) : m_Device(device) {}

CommandQueue::~CommandQueue() = default;

// The result is autoreleased: a caller that needs it beyond the current pool must retain it,
// though a committed buffer is kept by the GPU queue until it completes. m_Count counts buffers
// created, not buffers alive.
CommandBuffer* CommandQueue::GetCommandBuffer()
{
    ++m_Count;
    CommandBuffer* commandBuffer = new CommandBuffer(this);
    commandBuffer->Autorelease();
    return commandBuffer;
}

namespace
{
// Incremented before use, so the first buffer has serial 1, and serials run across all queues.
std::atomic<uint64_t> s_MetalCommandBufferSerial{0};
std::atomic<CommitObserver> s_MetalCommitObserver{nullptr};
std::atomic<void*> s_MetalCommitObserverUser{nullptr};
}

CommandBuffer::CommandBuffer(CommandQueue* queue)
    : m_Queue(queue), m_Serial(++s_MetalCommandBufferSerial), m_Status(kCommandBufferStatusNotEnqueued)
{
}

// A buffer that was never committed gives its uses back here.
CommandBuffer::~CommandBuffer()
{
    // For a completed buffer the lists are already empty and this changes nothing, so no use is
    // given back twice.
    ReleaseUses();
}

// Steps run on the GPU thread in the order they were added, across all encoders of the buffer.
// Work must hold references to what it touches, since it runs after the encoding call has
// returned.
void CommandBuffer::Defer(std::function<void()> work)
{
    m_Work.push_back(std::move(work));
}

// Counts a resource once per command buffer, however often it is bound, and a write on top of that
// at most once. Binding a texture twice and then writing it leaves uses up by 1 and writes up by
// 1. ReleaseUses depends on this to take off exactly what was added.
void CommandBuffer::UseResource(Resource* resource, bool write)
{
    if (resource == nullptr)
        return;
    GpuUse& use = resource->GetGpuUse();
    const auto found = m_UseIndex.find(&use);
    if (found == m_UseIndex.end())
    {
        // The key is the address of the resource's GpuUse. It stays valid because the Ref stored
        // in m_Uses keeps the resource alive as long as the entry exists.
        m_UseIndex.emplace(&use, m_Uses.size());
        m_Uses.emplace_back(Ref<Resource>(resource), write);
        use.uses.fetch_add(1, std::memory_order_acq_rel);
        if (write)
            use.writes.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // A resource first seen as read is raised to written when a write follows. The reverse does
    // not happen: a later read leaves the flag set.
    bool& writes = m_Uses[found->second].second;
    if (write && !writes)
    {
        writes = true;
        use.writes.fetch_add(1, std::memory_order_acq_rel);
    }
}

// The steps are moved into a local, so the references they captured are dropped when this returns,
// before ReleaseUses lowers the counts.
void CommandBuffer::Execute()
{
    std::vector<std::function<void()>> work = std::move(m_Work);
    m_Work.clear();
    for (const std::function<void()>& step : work)
        step();
}

// Mirrors UseResource: one use for each entry, and one write if the entry was ever raised to
// written. Clearing both lists makes a second call harmless and drops the references to the
// resources.
void CommandBuffer::ReleaseUses()
{
    for (const auto& [resource, write] : m_Uses)
    {
        GpuUse& use = resource->GetGpuUse();
        if (write)
            use.writes.fetch_sub(1, std::memory_order_acq_rel);
        use.uses.fetch_sub(1, std::memory_order_acq_rel);
    }
    m_Uses.clear();
    m_UseIndex.clear();
}

Device* CommandBuffer::GetDevice() const
{
    return m_Queue ? m_Queue->GetDevice() : nullptr;
}

CommandBufferStatus CommandBuffer::Status() const
{
    // The acquire pairs with the release stores of the status. A thread that reads Completed also
    // sees the bytes which the buffer's work wrote.
    return static_cast<CommandBufferStatus>(m_Status.load(std::memory_order_acquire));
}

// Changes the status and nothing else. It reserves no place in the queue, since buffers run in the
// order of their commits, and Commit accepts a buffer that was never enqueued.
void CommandBuffer::Enqueue()
{
    if (Status() != kCommandBufferStatusNotEnqueued)
    {
        ReportRejected("enqueue", "the command buffer is already enqueued");
        return;
    }
    m_Status.store(kCommandBufferStatusEnqueued, std::memory_order_release);
}

void CommandBuffer::Commit()
{
    // The status checks compare with >=, so they rely on the enum values rising from not enqueued
    // through enqueued, committed and scheduled to completed.
    if (Status() >= kCommandBufferStatusCommitted)
    {
        ReportRejected("commit", "the command buffer is already committed");
        return;
    }
    // Ending the encoder here still adds its closing work, such as a pass's resolves, to the
    // buffer before the GPU thread gets it.
    if (m_OpenEncoder != nullptr)
    {
        ReportRejected("commit", "an encoder is still open; it is ended now");
        m_OpenEncoder->EndEncoding();
    }
    // The observer runs on the committing thread while the status is still below committed, so it
    // can still add handlers or a drawable to the buffer.
    if (CommitObserver observer = s_MetalCommitObserver.load(std::memory_order_acquire))
        observer(this, s_MetalCommitObserverUser.load(std::memory_order_acquire));
    m_Status.store(kCommandBufferStatusCommitted, std::memory_order_release);
    // Nothing waits ahead of the GPU here, so a committed buffer is scheduled
    // at once; only completion is up to the GPU thread.
    m_Status.store(kCommandBufferStatusScheduled, std::memory_order_release);
    // These handlers run on the committing thread, before the buffer is submitted, so none of its
    // work has run yet.
    for (auto& handler : m_ScheduledHandlers)
        handler(this);
    m_ScheduledHandlers.clear();
    // Must come last. From here on the GPU thread reads the work, drawables and completed handlers
    // without a lock. What keeps other threads out of them is that the status checks refuse
    // additions after the commit and that no encoder is left open.
    SubmitToGpu(this);
}

void SetCommitObserver(CommitObserver observer, void* user)
{
    // The user pointer is stored before the observer. A commit that loads the new observer with
    // acquire then also sees the pointer that belongs to it.
    s_MetalCommitObserverUser.store(user, std::memory_order_release);
    s_MetalCommitObserver.store(observer, std::memory_order_release);
}

void CommandBuffer::WaitUntilScheduled()
{
    if (Status() < kCommandBufferStatusCommitted)
    {
        ReportRejected("waitUntilScheduled", "the command buffer was not committed");
        return;
    }
    GpuTimeline::Get().WaitForStatus(this, kCommandBufferStatusScheduled);
}

void CommandBuffer::WaitUntilCompleted()
{
    if (Status() < kCommandBufferStatusCommitted)
    {
        ReportRejected("waitUntilCompleted", "the command buffer was not committed");
        return;
    }
    // Also returns when the buffer completed long ago, since the wait tests the status before it
    // sleeps.
    GpuTimeline::Get().WaitForStatus(this, kCommandBufferStatusCompleted);
}

// Handlers are called on the GPU thread, in the order they were added. After the commit they are
// refused, because that thread may already be walking the list.
void CommandBuffer::AddCompletedHandler(std::function<void(CommandBuffer*)> handler)
{
    if (Status() >= kCommandBufferStatusCommitted)
    {
        ReportRejected("addCompletedHandler:", "the command buffer is already committed");
        return;
    }
    m_CompletedHandlers.push_back(std::move(handler));
}

void CommandBuffer::AddScheduledHandler(std::function<void(CommandBuffer*)> handler)
{
    if (Status() >= kCommandBufferStatusCommitted)
    {
        ReportRejected("addScheduledHandler:", "the command buffer is already committed");
        return;
    }
    m_ScheduledHandlers.push_back(std::move(handler));
}

// The drawable is presented after all of the buffer's work has run, wherever this call stands
// among the encoders. A null drawable is ignored without a report.
void CommandBuffer::PresentDrawable(Drawable* drawable)
{
    if (drawable == nullptr)
        return;
    if (Status() >= kCommandBufferStatusCommitted)
    {
        ReportRejected("presentDrawable:", "the command buffer is already committed");
        return;
    }
    m_Drawables.emplace_back(drawable);
}

// One encoder may be open at a time. The encoders append to the same list of work, so this keeps
// the work of each together and in the order the encoders were opened.
bool CommandBuffer::CanOpenEncoder(const char* selector)
{
    if (Status() >= kCommandBufferStatusCommitted)
    {
        ReportRejected(selector, "the command buffer is already committed");
        return false;
    }
    if (m_OpenEncoder != nullptr)
    {
        ReportRejected(selector, "another encoder of the command buffer is still open");
        return false;
    }
    return true;
}

void CommandBuffer::OnEncoderEnded(CommandEncoder* encoder)
{
    // Another encoder than the open one leaves the state alone, so ending it cannot let a second
    // encoder open beside the current one.
    if (m_OpenEncoder == encoder)
        m_OpenEncoder = nullptr;
}

namespace
{
// Creates an encoder and makes it the open one. The list holds a reference, so the encoder lives
// on with its command buffer, while Autorelease gives up the reference from new. Callers must have
// passed CanOpenEncoder first, as nothing is checked here.
template <class E, class... Args>
E* OpenMetalEncoder(CommandBuffer* commandBuffer, std::vector<Ref<CommandEncoder>>& encoders,
                    CommandEncoder*& open, Args&&... args)
{
    E* encoder = new E(commandBuffer, std::forward<Args>(args)...);
    encoders.emplace_back(encoder);
    open = encoder;
    encoder->Autorelease();
    return encoder;
}
} // namespace

RenderCommandEncoder* CommandBuffer::GetRenderCommandEncoder(const RenderPassDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        ReportRejected("renderCommandEncoderWithDescriptor:", "no descriptor");
        return nullptr;
    }
    if (!CanOpenEncoder("renderCommandEncoderWithDescriptor:"))
        return nullptr;
    // The encoder takes its own copy of the descriptor, so the caller may change or reuse the one
    // it passed in.
    return OpenMetalEncoder<RenderCommandEncoder>(this, m_Encoders, m_OpenEncoder, *descriptor);
}

ParallelRenderCommandEncoder* CommandBuffer::GetParallelRenderCommandEncoder(const RenderPassDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        ReportRejected("parallelRenderCommandEncoderWithDescriptor:", "no descriptor");
        return nullptr;
    }
    if (!CanOpenEncoder("parallelRenderCommandEncoderWithDescriptor:"))
        return nullptr;
    return OpenMetalEncoder<ParallelRenderCommandEncoder>(this, m_Encoders, m_OpenEncoder, *descriptor);
}

ComputeCommandEncoder* CommandBuffer::GetComputeCommandEncoder()
{
    if (!CanOpenEncoder("computeCommandEncoder"))
        return nullptr;
    return OpenMetalEncoder<ComputeCommandEncoder>(this, m_Encoders, m_OpenEncoder);
}

BlitCommandEncoder* CommandBuffer::GetBlitCommandEncoder()
{
    if (!CanOpenEncoder("blitCommandEncoder"))
        return nullptr;
    return OpenMetalEncoder<BlitCommandEncoder>(this, m_Encoders, m_OpenEncoder);
}

// ---------------------------------------------------------------------------
// Encoders

CommandEncoder::CommandEncoder(CommandBuffer* commandBuffer) : m_CommandBuffer(commandBuffer) {}

Device* CommandEncoder::GetDevice() const
{
    // Null for the children of a parallel encoder, which have no command buffer.
    return m_CommandBuffer != nullptr ? m_CommandBuffer->GetDevice() : nullptr;
}

// Closes the encoder for good and lets the command buffer open the next one. Debug groups left
// open are reported, but the encoder ends all the same.
void CommandEncoder::EndEncoding()
{
    if (m_Ended)
    {
        ReportRejected("endEncoding", "the encoder is already ended");
        return;
    }
    if (m_DebugGroupDepth != 0)
        ReportRejected("endEncoding", "debug groups are still pushed");
    // Runs before m_Ended is set, while the derived class may still record calls and add work.
    OnEndEncoding();
    m_Calls.push_back({"endEncoding", {}, {}, {}});
    m_Ended = true;
    if (m_CommandBuffer != nullptr)
        m_CommandBuffer->OnEncoderEnded(this);
}

// Appends a call to the log, or refuses it once the encoder has ended. Callers that go on to defer
// work or store bytes must test the result, or a refused call would still take effect.
bool CommandEncoder::Record(RecordedCall call)
{
    if (m_Ended)
    {
        ReportRejected(call.selector.c_str(), "the encoder is already ended");
        return false;
    }
    // Each buffer or texture among the arguments counts as read by the command buffer. Other
    // objects, such as pipeline states, and null ones fail the cast and are just kept by the log.
    // Calls that write add UseForWrite afterwards.
    if (m_CommandBuffer != nullptr)
        for (const Ref<Object>& object : call.objects)
            if (Resource* resource = dynamic_cast<Resource*>(object.Get()))
                m_CommandBuffer->UseResource(resource, false);
    m_Calls.push_back(std::move(call));
    return true;
}

// Without a command buffer, as in a child of a parallel encoder, the work runs at once on the
// calling thread.
void CommandEncoder::Defer(std::function<void()> work)
{
    if (m_CommandBuffer != nullptr)
        m_CommandBuffer->Defer(std::move(work));
    else
        work();
}

// Raises the read use that Record added to a write. Without a command buffer there is nothing to
// count.
void CommandEncoder::UseForWrite(Resource* resource)
{
    if (m_CommandBuffer != nullptr)
        m_CommandBuffer->UseResource(resource, true);
}

void CommandEncoder::Reject(const char* selector, const char* reason) const
{
    ReportRejected(selector, reason);
}

bool CommandEncoder::CheckBufferIndex(const char* selector, uint32_t index) const
{
    if (index < kMaxBufferBindings)
        return true;
    Reject(selector, "buffer index of 31 or above");
    return false;
}

bool CommandEncoder::CheckTextureIndex(const char* selector, uint32_t index) const
{
    if (index < kMaxTextureBindings)
        return true;
    Reject(selector, "texture index of 31 or above");
    return false;
}

bool CommandEncoder::CheckSamplerIndex(const char* selector, uint32_t index) const
{
    if (index < kMaxSamplerBindings)
        return true;
    Reject(selector, "sampler index of 16 or above");
    return false;
}

// A null buffer passes, and so does an offset equal to the length. For a buffer of 256 bytes, 256
// is accepted and 257 refused.
bool CommandEncoder::CheckBufferOffset(const char* selector, const Buffer* buffer, uint64_t offset) const
{
    if (buffer == nullptr || offset <= buffer->Length())
        return true;
    Reject(selector, "offset past the end of the buffer");
    return false;
}

// A null buffer is recorded with a null object, so clearing a binding shows in the log like any
// other call.
void CommandEncoder::RecordBuffer(const char* selector, Buffer* buffer, uint64_t offset, uint32_t index)
{
    if (CheckBufferIndex(selector, index) && CheckBufferOffset(selector, buffer, offset))
        Record({selector, {static_cast<int64_t>(offset), index}, {}, {Ref<Object>(buffer)}});
}

// The index is checked but not the offset, because the encoder does not look up which buffer is
// bound there.
void CommandEncoder::RecordBufferOffset(const char* selector, uint64_t offset, uint32_t index)
{
    if (CheckBufferIndex(selector, index))
        Record({selector, {static_cast<int64_t>(offset), index}, {}, {}});
}

// Tells the caller whether the call was accepted, so that bytes are stored for valid indices only.
// A length of 4096 still passes and 4097 is refused.
bool CommandEncoder::RecordBytes(const char* selector, size_t length, uint32_t index)
{
    if (!CheckBufferIndex(selector, index))
        return false;
    if (length > 4096)
    {
        Reject(selector, "more than 4096 bytes");
        return false;
    }
    return Record({selector, {static_cast<int64_t>(length), index}, {}, {}});
}

void CommandEncoder::RecordTexture(const char* selector, Texture* texture, uint32_t index)
{
    if (CheckTextureIndex(selector, index))
        Record({selector, {index}, {}, {Ref<Object>(texture)}});
}

void CommandEncoder::RecordSampler(const char* selector, SamplerState* sampler, uint32_t index)
{
    if (CheckSamplerIndex(selector, index))
        Record({selector, {index}, {}, {Ref<Object>(sampler)}});
}

void CommandEncoder::PushDebugGroup(const std::string& name)
{
    RecordedCall call{"pushDebugGroup:", {}, {}, {}};
    // The log keeps the length of the name, not its text.
    call.ints.push_back(static_cast<int64_t>(name.size()));
    // The depth follows the recorded calls. A push refused on an ended encoder must not count, or
    // push and pop would no longer match.
    if (Record(std::move(call)))
        ++m_DebugGroupDepth;
}

void CommandEncoder::PopDebugGroup()
{
    if (m_DebugGroupDepth == 0)
    {
        Reject("popDebugGroup", "no debug group is pushed");
        return;
    }
    if (Record({"popDebugGroup", {}, {}, {}}))
        --m_DebugGroupDepth;
}

void CommandEncoder::InsertDebugSignpost(const std::string& name)
{
    Record({"insertDebugSignpost:", {static_cast<int64_t>(name.size())}, {}, {}});
}

size_t CommandEncoder::CountCalls(const char* selector) const
{
    return static_cast<size_t>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                             [&](const RecordedCall& c) { return c.selector == selector; }));
}

// Searches from the back for the latest match and returns null when there is none. The pointer
// leads into m_Calls, so it is good until the next recorded call, which may move the vector's
// storage.
const RecordedCall* CommandEncoder::LastCall(const char* selector) const
{
    for (auto it = m_Calls.rbegin(); it != m_Calls.rend(); ++it)
    {
        if (it->selector == selector)
            return &*it;
    }
    return nullptr;
}

namespace
{
// Takes the objects before the floats, while RecordedCall itself has the floats first. Calls built
// directly with braces must use the order of the struct.
RecordedCall MetalCall(const char* selector, std::vector<int64_t> ints, std::vector<Ref<Object>> objects = {},
                       std::vector<double> floats = {})
{
    return RecordedCall{selector, std::move(ints), std::move(floats), std::move(objects)};
}

// The load-action clear of an attachment, for the GPU's run of the pass
// (empty when the attachment does not clear).
std::function<void()> ClearAttachment(const RenderPassAttachmentDescriptor* attachment, const double value[4])
{
    // An empty function tells the caller that there is nothing to defer.
    if (attachment == nullptr || !attachment->texture || attachment->loadAction != kLoadActionClear)
        return {};
    Ref<Texture> texture = attachment->texture;
    // A 3D attachment clears only its depth plane; every plane of the level
    // holds the same value here, which callers never tell apart.
    const uint32_t level = attachment->level;
    const uint32_t slice = texture->GetTextureType() == kTextureType3D ? 0 : attachment->slice;
    // The four values are copied because the argument points to an array on the caller's stack,
    // which is gone when the GPU thread runs the clear.
    const std::array<double, 4> v = {value[0], value[1], value[2], value[3]};
    return [texture, level, slice, v] {
        ClearTextureLevel(texture.Get(), level, slice, v.data());
        // Each piece of work here that writes a resource bumps its writeGeneration. EncodedSource
        // reads the count of a buffer to tell GPU writes from CPU writes.
        texture->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    };
}

// The multisample resolve of an attachment as its pass ends (empty when it
// stores without resolving).
std::function<void()> ResolveAttachment(const RenderPassAttachmentDescriptor* attachment)
{
    if (attachment == nullptr || !attachment->texture || !attachment->resolveTexture)
        return {};
    // A resolve texture alone is not enough: the store action must ask for the resolve too.
    if (attachment->storeAction != kStoreActionMultisampleResolve &&
        attachment->storeAction != kStoreActionStoreAndMultisampleResolve)
        return {};
    Ref<Texture> source = attachment->texture, destination = attachment->resolveTexture;
    const uint32_t level = attachment->level, slice = attachment->slice;
    const uint32_t resolveLevel = attachment->resolveLevel, resolveSlice = attachment->resolveSlice;
    return [source, destination, level, slice, resolveLevel, resolveSlice] {
        const uint8_t* src = source->LevelBytes(level, slice);
        uint8_t* dst = destination->LevelBytes(resolveLevel, resolveSlice);
        // The smaller of the two level sizes bounds the copy, so it neither reads past the source
        // nor writes past the destination.
        const size_t size = std::min(source->LevelByteSize(level), destination->LevelByteSize(resolveLevel));
        if (src != nullptr && dst != nullptr)
            std::memcpy(dst, src, size);
        destination->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    };
}

// A hash of bytes (FNV-1a), to tell whether a buffer range changed.
uint64_t HashBytes(const uint8_t* bytes, size_t length)
{
    uint64_t hash = 1469598103934665603ull;
    // With a length of 0 the loop does not run and the result is the start value each time, so a
    // copy of no bytes never looks changed.
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The source range of a copy as it was encoded: when the GPU runs the copy
// and no GPU work wrote the buffer in between, different bytes mean that the
// CPU wrote them after encoding (a staging slice used again too early).
struct EncodedSource
{
    // Keeps the buffer alive until the GPU has run the copy, even if the caller releases it right
    // after encoding.
    Ref<Buffer> buffer;
    uint64_t offset = 0, length = 0, hash = 0, generation = 0;
    // Not owned. It must outlive the deferred copy, which holds for the string literals that the
    // blit methods pass.
    const char* selector = "";

    // Reads the whole range at encoding time, so the caller must have checked that it lies inside
    // the buffer.
    EncodedSource(Buffer* source, uint64_t at, uint64_t size, const char* name)
        : buffer(source), offset(at), length(size), selector(name)
    {
        hash = HashBytes(static_cast<const uint8_t*>(source->Contents()) + at, size_t(size));
        generation = source->GetGpuUse().writeGeneration.load(std::memory_order_acquire);
    }
    void Check() const
    {
        // Some GPU work has written the buffer since encoding, so different bytes prove nothing
        // about the CPU. If the count was 7 at encoding and an earlier fill made it 8, the check
        // ends here.
        if (buffer->GetGpuUse().writeGeneration.load(std::memory_order_acquire) != generation)
            return;
        if (HashBytes(static_cast<const uint8_t*>(buffer->Contents()) + offset, size_t(length)) != hash)
            ReportHazard(selector, "the source bytes in a buffer changed after the copy was encoded and before the "
                                   "GPU ran it");
    }
};
} // namespace

// Defers the load-action clears and marks the attachments as written. As this happens in the
// constructor, the clears stand ahead of any draw in the command buffer's work.
RenderCommandEncoder::RenderCommandEncoder(CommandBuffer* commandBuffer, const RenderPassDescriptor& descriptor)
    : CommandEncoder(commandBuffer),
      m_Descriptor(descriptor.Copy()),
      m_VertexBytes(kMaxBufferBindings),
      m_FragmentBytes(kMaxBufferBindings)
{
    RenderPassDescriptor& d = *m_Descriptor;
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
    {
        RenderPassColorAttachmentDescriptor* color = d.ColorAttachment(i);
        // The first color attachment with a texture gives the size of the render target, taken at
        // the level that is rendered to. Depth is asked only if no color gave one. A width of 0
        // means that the size is unknown.
        if (color->texture && m_TargetWidth == 0)
        {
            m_TargetWidth = color->texture->LevelWidth(color->level);
            m_TargetHeight = color->texture->LevelHeight(color->level);
        }
        const double value[4] = {color->clearColor.red, color->clearColor.green, color->clearColor.blue,
                                 color->clearColor.alpha};
        if (std::function<void()> clear = ClearAttachment(color, value))
            Defer(std::move(clear));
    }
    RenderPassDepthAttachmentDescriptor* depth = d.DepthAttachment();
    if (depth->texture && m_TargetWidth == 0)
    {
        m_TargetWidth = depth->texture->LevelWidth(depth->level);
        m_TargetHeight = depth->texture->LevelHeight(depth->level);
    }
    // Depth and stencil have a single clear value, which goes into the first of the four places.
    const double depthValue[4] = {depth->clearDepth, 0, 0, 0};
    if (std::function<void()> clear = ClearAttachment(depth, depthValue))
        Defer(std::move(clear));
    RenderPassStencilAttachmentDescriptor* stencil = d.StencilAttachment();
    const double stencilValue[4] = {double(stencil->clearStencil), 0, 0, 0};
    // When stencil shares the depth texture, the clear of the depth attachment stands for both,
    // and no second clear runs over the same texture.
    if (!stencil->texture || stencil->texture != depth->texture)
        if (std::function<void()> clear = ClearAttachment(stencil, stencilValue))
            Defer(std::move(clear));
    // The pass renders into its attachments and resolves into their resolve
    // textures.
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
    {
        // Attachments without a texture pass null, which UseResource ignores.
        UseForWrite(d.ColorAttachment(i)->texture.Get());
        UseForWrite(d.ColorAttachment(i)->resolveTexture.Get());
    }
    // The casts give both entries the same base type. A braced list of two different pointer types
    // would not compile here.
    for (RenderPassAttachmentDescriptor* a : {static_cast<RenderPassAttachmentDescriptor*>(depth),
                                              static_cast<RenderPassAttachmentDescriptor*>(stencil)})
    {
        UseForWrite(a->texture.Get());
        UseForWrite(a->resolveTexture.Get());
    }
}

void RenderCommandEncoder::SetRenderPipelineState(RenderPipelineState* state)
{
    Record(MetalCall("setRenderPipelineState:", {}, {Ref<Object>(state)}));
}

void RenderCommandEncoder::SetDepthStencilState(DepthStencilState* state)
{
    Record(MetalCall("setDepthStencilState:", {}, {Ref<Object>(state)}));
}

void RenderCommandEncoder::SetViewport(const Viewport& v)
{
    Record(MetalCall("setViewport:", {}, {}, {v.originX, v.originY, v.width, v.height, v.znear, v.zfar}));
}

void RenderCommandEncoder::SetScissorRect(const ScissorRect& r)
{
    // The sums are formed in 64 bits, so a large x plus a large width cannot wrap around to a
    // small value and pass. A rectangle that ends exactly at the edge is accepted. Without a known
    // target size nothing is checked.
    if (m_TargetWidth != 0 &&
        (uint64_t(r.x) + r.width > m_TargetWidth || uint64_t(r.y) + r.height > m_TargetHeight))
    {
        Reject("setScissorRect:", "the rectangle leaves the render target");
        return;
    }
    Record(MetalCall("setScissorRect:", {r.x, r.y, r.width, r.height}));
}

void RenderCommandEncoder::SetCullMode(uint32_t mode) { Record(MetalCall("setCullMode:", {mode})); }
void RenderCommandEncoder::SetFrontFacingWinding(uint32_t winding) { Record(MetalCall("setFrontFacingWinding:", {winding})); }
void RenderCommandEncoder::SetTriangleFillMode(uint32_t mode) { Record(MetalCall("setTriangleFillMode:", {mode})); }
void RenderCommandEncoder::SetDepthClipMode(uint32_t mode) { Record(MetalCall("setDepthClipMode:", {mode})); }

void RenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    Record(MetalCall("setDepthBias:slopeScale:clamp:", {}, {}, {bias, slopeScale, clamp}));
}

void RenderCommandEncoder::SetStencilReferenceValue(uint32_t value)
{
    Record(MetalCall("setStencilReferenceValue:", {value}));
}

void RenderCommandEncoder::SetStencilFrontReferenceValue(uint32_t front, uint32_t back)
{
    Record(MetalCall("setStencilFrontReferenceValue:backReferenceValue:", {front, back}));
}

void RenderCommandEncoder::SetBlendColor(float red, float green, float blue, float alpha)
{
    Record(MetalCall("setBlendColorRed:green:blue:alpha:", {}, {}, {red, green, blue, alpha}));
}

void RenderCommandEncoder::SetVisibilityResultMode(uint32_t mode, uint64_t offset)
{
    Record(MetalCall("setVisibilityResultMode:offset:", {mode, static_cast<int64_t>(offset)}));
}

void RenderCommandEncoder::SetVertexBuffer(Buffer* buffer, uint64_t offset, uint32_t index)
{
    RecordBuffer("setVertexBuffer:offset:atIndex:", buffer, offset, index);
}

void RenderCommandEncoder::SetVertexBufferOffset(uint64_t offset, uint32_t index)
{
    RecordBufferOffset("setVertexBufferOffset:atIndex:", offset, index);
}

void RenderCommandEncoder::SetVertexBytes(const void* bytes, size_t length, uint32_t index)
{
    // The bytes are copied after the call was accepted, so the index is in range and the caller
    // may reuse its memory at once. A later call for the same index replaces them.
    if (RecordBytes("setVertexBytes:length:atIndex:", length, index))
        m_VertexBytes[index].assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

void RenderCommandEncoder::SetVertexTexture(Texture* texture, uint32_t index)
{
    RecordTexture("setVertexTexture:atIndex:", texture, index);
}

void RenderCommandEncoder::SetVertexSamplerState(SamplerState* sampler, uint32_t index)
{
    RecordSampler("setVertexSamplerState:atIndex:", sampler, index);
}

void RenderCommandEncoder::SetFragmentBuffer(Buffer* buffer, uint64_t offset, uint32_t index)
{
    RecordBuffer("setFragmentBuffer:offset:atIndex:", buffer, offset, index);
}

void RenderCommandEncoder::SetFragmentBufferOffset(uint64_t offset, uint32_t index)
{
    RecordBufferOffset("setFragmentBufferOffset:atIndex:", offset, index);
}

void RenderCommandEncoder::SetFragmentBytes(const void* bytes, size_t length, uint32_t index)
{
    if (RecordBytes("setFragmentBytes:length:atIndex:", length, index))
        m_FragmentBytes[index].assign(static_cast<const uint8_t*>(bytes),
                                      static_cast<const uint8_t*>(bytes) + length);
}

void RenderCommandEncoder::SetFragmentTexture(Texture* texture, uint32_t index)
{
    RecordTexture("setFragmentTexture:atIndex:", texture, index);
}

void RenderCommandEncoder::SetFragmentSamplerState(SamplerState* sampler, uint32_t index)
{
    RecordSampler("setFragmentSamplerState:atIndex:", sampler, index);
}

// The draw goes into the log in any case. It adds work for the GPU thread only when
// TextureCopyDrawWork returns some. That is asked at encoding time, with this encoder as it stands
// at this draw.
void RenderCommandEncoder::DrawPrimitives(PrimitiveType type, uint64_t vertexStart, uint64_t vertexCount,
                                          uint64_t instanceCount, uint64_t baseInstance)
{
    if (!Record(MetalCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:",
                          {type, static_cast<int64_t>(vertexStart), static_cast<int64_t>(vertexCount),
                           static_cast<int64_t>(instanceCount), static_cast<int64_t>(baseInstance)})))
        return;
    if (std::function<void()> copy =
            TextureCopyDrawWork(*this, type, false, vertexStart, vertexCount, kIndexTypeUInt16, nullptr, 0, 0))
        Defer(std::move(copy));
}

void RenderCommandEncoder::DrawIndexedPrimitives(PrimitiveType type, uint64_t indexCount, IndexType indexType,
                                                 Buffer* indexBuffer, uint64_t indexBufferOffset,
                                                 uint64_t instanceCount, int64_t baseVertex, uint64_t baseInstance)
{
    const char* s = "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:"
                    "baseVertex:baseInstance:";
    if (indexBuffer == nullptr)
    {
        Reject(s, "no index buffer");
        return;
    }
    // The indices must end inside the buffer. Six 16-bit indices at offset 12 end at 12 + 6 * 2 =
    // 24, so a buffer of 24 bytes is just long enough; with 32-bit indices the end would be 36.
    const uint64_t end = indexBufferOffset + indexCount * (indexType == kIndexTypeUInt16 ? 2 : 4);
    if (end > indexBuffer->Length())
    {
        Reject(s, "the indices run past the end of the index buffer");
        return;
    }
    if (!Record(MetalCall(s,
                          {type, static_cast<int64_t>(indexCount), indexType,
                           static_cast<int64_t>(indexBufferOffset), static_cast<int64_t>(instanceCount), baseVertex,
                           static_cast<int64_t>(baseInstance)},
                          {Ref<Object>(indexBuffer)})))
        return;
    if (std::function<void()> copy = TextureCopyDrawWork(*this, type, true, 0, indexCount, indexType, indexBuffer,
                                                         indexBufferOffset, baseVertex))
        Defer(std::move(copy));
}

// Recorded without any deferred work: the arguments in the indirect buffer are not read here.
void RenderCommandEncoder::DrawPrimitivesIndirect(PrimitiveType type, Buffer* indirectBuffer, uint64_t offset)
{
    const char* s = "drawPrimitives:indirectBuffer:indirectBufferOffset:";
    if (CheckBufferOffset(s, indirectBuffer, offset))
        Record(MetalCall(s, {type, static_cast<int64_t>(offset)}, {Ref<Object>(indirectBuffer)}));
}

void RenderCommandEncoder::DrawIndexedPrimitivesIndirect(PrimitiveType type, IndexType indexType, Buffer* indexBuffer,
                                                         uint64_t indexBufferOffset, Buffer* indirectBuffer,
                                                         uint64_t indirectBufferOffset)
{
    const char* s = "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:"
                    "indirectBufferOffset:";
    if (CheckBufferOffset(s, indexBuffer, indexBufferOffset) &&
        CheckBufferOffset(s, indirectBuffer, indirectBufferOffset))
        Record(MetalCall(s,
                         {type, indexType, static_cast<int64_t>(indexBufferOffset),
                          static_cast<int64_t>(indirectBufferOffset)},
                         {Ref<Object>(indexBuffer), Ref<Object>(indirectBuffer)}));
}

// An index out of range gives a shared empty vector, so the returned reference is valid for any
// index. An index that was never set gives an empty vector as well.
const std::vector<uint8_t>& RenderCommandEncoder::VertexBytes(uint32_t index) const
{
    static const std::vector<uint8_t> s_None;
    return index < m_VertexBytes.size() ? m_VertexBytes[index] : s_None;
}

const std::vector<uint8_t>& RenderCommandEncoder::FragmentBytes(uint32_t index) const
{
    static const std::vector<uint8_t> s_None;
    return index < m_FragmentBytes.size() ? m_FragmentBytes[index] : s_None;
}

// The resolve of a pass happens when its encoder ends.
void RenderCommandEncoder::OnEndEncoding()
{
    const RenderPassDescriptor& d = *m_Descriptor;
    std::vector<std::function<void()>> resolves;
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        resolves.push_back(ResolveAttachment(d.ColorAttachment(i)));
    resolves.push_back(ResolveAttachment(d.DepthAttachment()));
    resolves.push_back(ResolveAttachment(d.StencilAttachment()));
    // Deferred as the encoder ends, so the resolves land behind the draws of the pass and copy
    // their finished result.
    for (std::function<void()>& resolve : resolves)
        if (resolve)
            Defer(std::move(resolve));
}

// Builds a temporary render encoder on the command buffer just for what its constructor does:
// defer the clears and mark the attachments as written. It is not ended, so it adds no resolve and
// leaves the command buffer's open encoder alone.
ParallelRenderCommandEncoder::ParallelRenderCommandEncoder(CommandBuffer* commandBuffer,
                                                           const RenderPassDescriptor& descriptor)
    : CommandEncoder(commandBuffer), m_Descriptor(descriptor.Copy())
{
    // The clears happen once, for the pass; the sub-encoders load.
    RenderCommandEncoder clearing(commandBuffer, *m_Descriptor);
    // Done after the temporary encoder has read the load actions. Each child's constructor looks
    // at this copy, and would clear the attachments again if it still said so. The caller's
    // descriptor is not touched.
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        m_Descriptor->ColorAttachment(i)->loadAction = kLoadActionLoad;
    m_Descriptor->DepthAttachment()->loadAction = kLoadActionLoad;
    m_Descriptor->StencilAttachment()->loadAction = kLoadActionLoad;
}

RenderCommandEncoder* ParallelRenderCommandEncoder::GetRenderCommandEncoder()
{
    // Tested before Record, which would refuse the call but not stop a child from being created.
    if (IsEnded())
    {
        Reject("renderCommandEncoder", "the parallel encoder is already ended");
        return nullptr;
    }
    Record(MetalCall("renderCommandEncoder", {}));
    // The child gets no command buffer, so several children can be open at once without meeting
    // the rule of one open encoder. Its uses are not counted; the temporary encoder has already
    // registered the attachments.
    RenderCommandEncoder* child = new RenderCommandEncoder(nullptr, *m_Descriptor);
    m_Children.emplace_back(child);
    child->Autorelease();
    return child;
}

ComputeCommandEncoder::ComputeCommandEncoder(CommandBuffer* commandBuffer) : CommandEncoder(commandBuffer) {}

void ComputeCommandEncoder::SetComputePipelineState(ComputePipelineState* state)
{
    Record(MetalCall("setComputePipelineState:", {}, {Ref<Object>(state)}));
}

void ComputeCommandEncoder::SetBuffer(Buffer* buffer, uint64_t offset, uint32_t index)
{
    RecordBuffer("setBuffer:offset:atIndex:", buffer, offset, index);
}

void ComputeCommandEncoder::SetBufferOffset(uint64_t offset, uint32_t index)
{
    RecordBufferOffset("setBufferOffset:atIndex:", offset, index);
}

// The length is checked and recorded, while the bytes themselves are not kept.
void ComputeCommandEncoder::SetBytes(const void*, size_t length, uint32_t index)
{
    RecordBytes("setBytes:length:atIndex:", length, index);
}

void ComputeCommandEncoder::SetTexture(Texture* texture, uint32_t index)
{
    RecordTexture("setTexture:atIndex:", texture, index);
}

void ComputeCommandEncoder::SetSamplerState(SamplerState* sampler, uint32_t index)
{
    RecordSampler("setSamplerState:atIndex:", sampler, index);
}

// Kept in the log with the group counts first and the group size after them. No work is deferred
// for the GPU thread.
void ComputeCommandEncoder::DispatchThreadgroups(Size groups, Size threads)
{
    Record(MetalCall("dispatchThreadgroups:threadsPerThreadgroup:",
                     {groups.width, groups.height, groups.depth, threads.width, threads.height, threads.depth}));
}

void ComputeCommandEncoder::DispatchThreadgroupsIndirect(Buffer* indirectBuffer, uint64_t offset, Size threads)
{
    const char* s = "dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup:";
    if (CheckBufferOffset(s, indirectBuffer, offset))
        Record(MetalCall(s, {static_cast<int64_t>(offset), threads.width, threads.height, threads.depth},
                         {Ref<Object>(indirectBuffer)}));
}

BlitCommandEncoder::BlitCommandEncoder(CommandBuffer* commandBuffer) : CommandEncoder(commandBuffer) {}

void BlitCommandEncoder::CopyFromBuffer(Buffer* source, uint64_t sourceOffset, Buffer* destination,
                                        uint64_t destinationOffset, uint64_t size)
{
    const char* s = "copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:";
    // The null tests come first, so the lengths are read from existing buffers only. A range that
    // ends exactly at the end of its buffer is allowed.
    if (source == nullptr || destination == nullptr || sourceOffset + size > source->Length() ||
        destinationOffset + size > destination->Length())
    {
        Reject(s, "a range outside its buffer");
        return;
    }
    if (!Record(MetalCall(s,
                          {static_cast<int64_t>(sourceOffset), static_cast<int64_t>(destinationOffset),
                           static_cast<int64_t>(size)},
                          {Ref<Object>(source), Ref<Object>(destination)})))
        return;
    UseForWrite(destination);
    // Must be taken now and not inside the deferred step, because it stores the bytes as they are
    // at encoding.
    const EncodedSource encoded(source, sourceOffset, size, s);
    Ref<Buffer> target(destination);
    Defer([encoded, target, destinationOffset, size] {
        // The check comes before the move. If source and destination are the same buffer, the copy
        // itself could change the source range.
        encoded.Check();
        // Source and destination may overlap in one buffer, which memmove handles and memcpy does
        // not.
        std::memmove(static_cast<uint8_t*>(target->Contents()) + destinationOffset,
                     static_cast<const uint8_t*>(encoded.buffer->Contents()) + encoded.offset, size);
        target->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    });
}

namespace
{
// The byte span of a texture region, checked (blits may touch private and
// framebuffer-only textures; memoryless ones have no bytes).
bool BlitSpan(const char* selector, const Texture* texture, uint32_t slice, uint32_t level, Origin origin, Size size,
              size_t& rowBytes, size_t& rows, size_t& levelRow, size_t& levelImage, size_t& first)
{
    // The order matters: null first, then level and slice, so that LevelBytes is asked with
    // indices that exist.
    if (texture == nullptr || level >= texture->MipmapLevelCount() || slice >= texture->SliceCount() ||
        texture->LevelBytes(level, slice) == nullptr)
    {
        ReportRejected(selector, "level or slice outside the texture, or a texture without bytes");
        return false;
    }
    const uint32_t w = texture->LevelWidth(level), h = texture->LevelHeight(level), d = texture->LevelDepth(level);
    // A block format's region may reach to the end of the last block of a
    // level smaller than one block.
    const PixelFormatInfo blocks = GetPixelFormatInfo(texture->GetPixelFormat());
    const uint64_t blockW = std::max<uint32_t>(blocks.blockWidth, 1), blockH = std::max<uint32_t>(blocks.blockHeight, 1);
    // Rounds the level up to whole blocks. A 2x2 level of a format with 4x4 blocks gives (2 + 3) /
    // 4 * 4 = 4, so a 4x4 region is accepted there. With 1x1 blocks the size stays as it is.
    const uint64_t roundedW = (w + blockW - 1) / blockW * blockW, roundedH = (h + blockH - 1) / blockH * blockH;
    // A depth of 0 counts as 1. For a level one plane deep this leaves 0 as the only valid z.
    if (uint64_t(origin.x) + size.width > roundedW || uint64_t(origin.y) + size.height > roundedH ||
        uint64_t(origin.z) + std::max<uint32_t>(size.depth, 1) > d)
    {
        ReportRejected(selector, "region outside the level");
        return false;
    }
    const PixelFormatInfo info = GetPixelFormatInfo(texture->GetPixelFormat());
    levelRow = PixelFormatRowBytes(texture->GetPixelFormat(), w);
    levelImage = PixelFormatImageBytes(texture->GetPixelFormat(), w, h);
    rowBytes = std::min(PixelFormatRowBytes(texture->GetPixelFormat(), size.width), levelRow);
    // Rows are counted in blocks, rounded up: a height of 10 with blocks 4 high gives (10 + 3) / 4
    // = 3.
    rows = (size.height + info.blockHeight - 1) / info.blockHeight;
    // The offset of the region's first block within one plane. With 4x4 blocks of 16 bytes and 64
    // bytes per level row, the origin (8, 4) gives 1 * 64 + 2 * 16 = 96. The plane is not
    // included, so callers add z times levelImage.
    first = size_t(origin.y / info.blockHeight) * levelRow + size_t(origin.x / info.blockWidth) * info.bytesPerBlock;
    return true;
}
} // namespace

void BlitCommandEncoder::CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                         Origin sourceOrigin, Size sourceSize, Texture* destination,
                                         uint32_t destinationSlice, uint32_t destinationLevel,
                                         Origin destinationOrigin)
{
    const char* s = "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
                    "destinationLevel:destinationOrigin:";
    size_t sRow, sRows, sLevelRow, sImage, sFirst, dRow, dRows, dLevelRow, dImage, dFirst;
    if (!BlitSpan(s, source, sourceSlice, sourceLevel, sourceOrigin, sourceSize, sRow, sRows, sLevelRow, sImage,
                  sFirst) ||
        !BlitSpan(s, destination, destinationSlice, destinationLevel, destinationOrigin, sourceSize, dRow, dRows,
                  dLevelRow, dImage, dFirst))
        return;
    // The copy moves raw blocks and converts nothing, so both formats must have blocks of the same
    // byte size.
    if (GetPixelFormatInfo(source->GetPixelFormat()).bytesPerBlock !=
        GetPixelFormatInfo(destination->GetPixelFormat()).bytesPerBlock)
    {
        Reject(s, "the pixel formats differ in size");
        return;
    }
    if (source->SampleCount() != destination->SampleCount())
    {
        Reject(s, "the sample counts differ");
        return;
    }
    if (!Record(MetalCall(s,
                          {sourceSlice, sourceLevel, sourceOrigin.x, sourceOrigin.y, sourceOrigin.z, sourceSize.width,
                           sourceSize.height, sourceSize.depth, destinationSlice, destinationLevel,
                           destinationOrigin.x, destinationOrigin.y, destinationOrigin.z},
                          {Ref<Object>(source), Ref<Object>(destination)})))
        return;
    UseForWrite(destination);
    Ref<Texture> from(source), to(destination);
    const uint32_t depth = std::max<uint32_t>(sourceSize.depth, 1);
    // Everything is captured by value, with the two Refs keeping the textures alive. The level
    // pointers are fetched when the step runs.
    Defer([=] {
        const uint8_t* src = from->LevelBytes(sourceLevel, sourceSlice);
        uint8_t* dst = to->LevelBytes(destinationLevel, destinationSlice);
        // Goes plane by plane and row by row, because the two levels can differ in row and plane
        // size. memmove allows for a copy within one texture.
        for (uint32_t z = 0; z < depth; ++z)
            for (size_t row = 0; row < sRows; ++row)
                std::memmove(dst + (destinationOrigin.z + z) * dImage + dFirst + row * dLevelRow,
                             src + (sourceOrigin.z + z) * sImage + sFirst + row * sLevelRow, sRow);
        to->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    });
}

namespace
{
// The checked rows of a copy between a buffer and a texture region, in
// either direction: the copy for the GPU's run, or empty when refused.
std::function<void()> CopyBetweenBufferAndTexture(const char* selector, Buffer* buffer, uint64_t bufferOffset,
                                                  uint64_t bytesPerRow, uint64_t bytesPerImage, Texture* texture,
                                                  uint32_t slice, uint32_t level, Origin origin, Size size,
                                                  bool toTexture)
{
    size_t row, rows, levelRow, image, first;
    if (buffer == nullptr || !BlitSpan(selector, texture, slice, level, origin, size, row, rows, levelRow, image, first))
        return {};
    const uint32_t depth = std::max<uint32_t>(size.depth, 1);
    // A bytesPerImage of 0 means that the images follow each other without a gap.
    const uint64_t perImage = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    // The bytes from the first to the last one touched: the last row counts without its padding.
    // With 256 bytes per row, 4 rows of 64 used bytes, depth 2 and packed images, this is 1024 +
    // 768 + 64 = 1856, so the buffer need not hold the full 2048.
    const uint64_t span = rows == 0 ? 0 : perImage * (depth - 1) + bytesPerRow * (rows - 1) + row;
    // A row pitch below the bytes of one row would make rows overlap in the buffer, so it is
    // refused, as is a region without rows.
    if (rows == 0 || bytesPerRow < row || bufferOffset + span > buffer->Length())
    {
        ReportRejected(selector, "the buffer range leaves the buffer");
        return {};
    }
    Ref<Buffer> bufferRef(buffer);
    Ref<Texture> textureRef(texture);
    // Stays null when the texture is the source, as the check applies to buffer bytes that the CPU
    // may overwrite. Held by a shared pointer, the capture is cheap to copy and can be absent.
    std::shared_ptr<EncodedSource> encoded;
    if (toTexture)
        encoded = std::make_shared<EncodedSource>(buffer, bufferOffset, span, selector);
    return [=] {
        if (encoded)
            encoded->Check();
        uint8_t* texels = textureRef->LevelBytes(level, slice);
        uint8_t* bytes = static_cast<uint8_t*>(bufferRef->Contents()) + bufferOffset;
        for (uint32_t z = 0; z < depth; ++z)
            for (size_t r = 0; r < rows; ++r)
            {
                uint8_t* inTexture = texels + (origin.z + z) * image + first + r * levelRow;
                uint8_t* inBuffer = bytes + z * perImage + r * bytesPerRow;
                if (toTexture)
                    std::memcpy(inTexture, inBuffer, row);
                else
                    std::memcpy(inBuffer, inTexture, row);
            }
        // Marks whichever side was written. For a copy into a buffer, this tells the check of a
        // later upload from that buffer that the GPU has changed it.
        if (toTexture)
            textureRef->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
        else
            bufferRef->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    };
}
} // namespace

void BlitCommandEncoder::CopyFromBufferToTexture(Buffer* source, uint64_t sourceOffset, uint64_t sourceBytesPerRow,
                                                 uint64_t sourceBytesPerImage, Size sourceSize, Texture* destination,
                                                 uint32_t destinationSlice, uint32_t destinationLevel,
                                                 Origin destinationOrigin)
{
    const char* s = "copyFromBuffer:sourceOffset:sourceBytesPerRow:sourceBytesPerImage:sourceSize:toTexture:"
                    "destinationSlice:destinationLevel:destinationOrigin:";
    // Tested first, so an ended encoder is refused before the helper hashes the source range.
    if (IsEnded())
    {
        Reject(s, "the encoder is already ended");
        return;
    }
    std::function<void()> copy =
        CopyBetweenBufferAndTexture(s, source, sourceOffset, sourceBytesPerRow, sourceBytesPerImage, destination,
                                    destinationSlice, destinationLevel, destinationOrigin, sourceSize, true);
    // Nothing is logged when the helper refused the copy, and nothing is deferred when Record
    // refused it. The log keeps the offset and the row pitch, not the region.
    if (copy && Record(MetalCall(s, {static_cast<int64_t>(sourceOffset), static_cast<int64_t>(sourceBytesPerRow)},
                                 {Ref<Object>(source), Ref<Object>(destination)})))
    {
        UseForWrite(destination);
        Defer(std::move(copy));
    }
}

void BlitCommandEncoder::CopyFromTextureToBuffer(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                                 Origin sourceOrigin, Size sourceSize, Buffer* destination,
                                                 uint64_t destinationOffset, uint64_t destinationBytesPerRow,
                                                 uint64_t destinationBytesPerImage)
{
    const char* s = "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toBuffer:destinationOffset:"
                    "destinationBytesPerRow:destinationBytesPerImage:";
    if (IsEnded())
    {
        Reject(s, "the encoder is already ended");
        return;
    }
    // The same helper with the direction reversed: the buffer is now the destination, and its
    // range is checked against the layout in the same way.
    std::function<void()> copy =
        CopyBetweenBufferAndTexture(s, destination, destinationOffset, destinationBytesPerRow, destinationBytesPerImage,
                                    source, sourceSlice, sourceLevel, sourceOrigin, sourceSize, false);
    if (copy &&
        Record(MetalCall(s, {static_cast<int64_t>(destinationOffset), static_cast<int64_t>(destinationBytesPerRow)},
                         {Ref<Object>(source), Ref<Object>(destination)})))
    {
        UseForWrite(destination);
        Defer(std::move(copy));
    }
}

void BlitCommandEncoder::GenerateMipmapsForTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        Reject("generateMipmapsForTexture:", "no texture");
        return;
    }
    if (!Record(MetalCall("generateMipmapsForTexture:", {}, {Ref<Object>(texture)})))
        return;
    const PixelFormatInfo info = GetPixelFormatInfo(texture->GetPixelFormat());
    // For formats without components, compressed ones and depth formats the call stays in the log,
    // but no levels are computed and no write is counted.
    if (info.components == 0 || info.isCompressed || info.isDepth)
        return;
    UseForWrite(texture);
    Ref<Texture> target(texture);
    Defer([target] {
        // Starts at level 1, so level 0 is left as it is. A texture with a single level goes
        // through without any filtering.
        for (uint32_t slice = 0; slice < target->SliceCount(); ++slice)
            for (uint32_t level = 1; level < target->MipmapLevelCount(); ++level)
                BoxFilterLevel(target.Get(), level, slice);
        target->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    });
}

void BlitCommandEncoder::FillBuffer(Buffer* buffer, Range range, uint8_t value)
{
    const char* s = "fillBuffer:range:value:";
    if (buffer == nullptr || uint64_t(range.location) + range.length > buffer->Length())
    {
        Reject(s, "the range leaves the buffer");
        return;
    }
    if (!Record(MetalCall(s, {range.location, range.length, value}, {Ref<Object>(buffer)})))
        return;
    // Follows the successful Record, which has already counted the buffer as read, and raises that
    // use to a write.
    UseForWrite(buffer);
    Ref<Buffer> target(buffer);
    Defer([target, range, value] {
        std::memset(static_cast<uint8_t*>(target->Contents()) + range.location, value, range.length);
        target->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    });
}

// Recorded only. The deferred work writes straight into the memory that Contents and LevelBytes
// return, so there is no second copy to bring up to date.
void BlitCommandEncoder::SynchronizeResource(Object* resource)
{
    Record(MetalCall("synchronizeResource:", {}, {Ref<Object>(resource)}));
}

} // namespace mtl
