#include "Managed/DorodEngine/DorodSynchronizationContext.h"

#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
constexpr int32_t kInitialQueueCapacity = 20;

// lock (queue) { ... }
class QueueLock
{
public:
    explicit QueueLock(WorkRequestQueue_o* queue) : m_Queue(queue) { vo::MonitorEnter(queue); }
    ~QueueLock() { vo::MonitorExit(m_Queue); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    WorkRequestQueue_o* m_Queue;
};

WorkRequestQueue_o* QueueNew(int32_t capacity)
{
    auto* q = static_cast<WorkRequestQueue_o*>(vo::ObjectNewChecked(WorkRequestQueue_o::vo_Class()));
    q->_array = vo::Array<WorkRequest_v>::New(capacity);
    return q;
}

int32_t Capacity(WorkRequestQueue_o* q)
{
    return static_cast<int32_t>(q->_array->maxLength);
}

WorkRequest_v& Slot(WorkRequestQueue_o* q, int32_t index)
{
    return q->_array->Data()[(q->_head + index) % Capacity(q)];
}

// Copies the queue's requests, oldest first, into a new array of capacity
// (at least the count).
vo::Array<WorkRequest_v>* CopyOut(WorkRequestQueue_o* q, int32_t capacity)
{
    auto* out = vo::Array<WorkRequest_v>::New(capacity);
    for (int32_t i = 0; i < q->_size; ++i)
        out->Data()[i] = Slot(q, i);
    return out;
}

void Enqueue(WorkRequestQueue_o* q, const WorkRequest_v& request)
{
    if (q->_size == Capacity(q))
    {
        q->_array = CopyOut(q, Capacity(q) * 2);
        q->_head = 0;
    }
    Slot(q, q->_size) = request;
    ++q->_size;
    ++q->_version;
}

// Puts requests[from..count) back in front of what the queue holds now.
void Requeue(WorkRequestQueue_o* q, vo::Array<WorkRequest_v>* requests, int32_t from, int32_t count)
{
    int32_t back = count - from;
    if (back <= 0)
        return;
    int32_t capacity = Capacity(q);
    while (capacity < q->_size + back)
        capacity *= 2;
    auto* merged = vo::Array<WorkRequest_v>::New(capacity);
    for (int32_t i = 0; i < back; ++i)
        merged->Data()[i] = requests->Data()[from + i];
    for (int32_t i = 0; i < q->_size; ++i)
        merged->Data()[back + i] = Slot(q, i);
    q->_array = merged;
    q->_head = 0;
    q->_size += back;
    ++q->_version;
}

void QueueRequest(DorodSynchronizationContext_o* self, vo::SendOrPostCallback_o* callback, vo::Vo2ZozObject* state,
                  vo::ManualResetEvent_o* waitHandle)
{
    WorkRequestQueue_o* q = vo::NullCheck(self->m_AsyncWorkQueue);
    WorkRequest_v request{callback, state, waitHandle};
    QueueLock lock(q);
    Enqueue(q, request);
}
} // namespace

void WorkRequest_v::Invoke()
{
    struct SetOnExit
    {
        vo::ManualResetEvent_o* handle;
        ~SetOnExit()
        {
            if (handle != nullptr)
                vo::ManualResetEvent_Set(handle);
        }
    } setOnExit{m_WaitHandle};
    vo::SendOrPostCallback_Invoke(m_DelegateCallback, m_DelegateState);
}

void DorodSynchronizationContext_o::Constructor()
{
    m_AsyncWorkQueue = QueueNew(kInitialQueueCapacity);
    m_MainThreadID = vo::ThreadGetManagedId();
}

DorodSynchronizationContext_o* DorodSynchronizationContext_New()
{
    auto* context =
        static_cast<DorodSynchronizationContext_o*>(vo::ObjectNewChecked(DorodSynchronizationContext_o::vo_Class()));
    vo::ConstructorThunk<&DorodSynchronizationContext_o::Constructor>::Call(context);
    return context;
}

void DorodSynchronizationContext_o::Send(vo::SendOrPostCallback_o* callback, vo::Vo2ZozObject* state)
{
    if (m_MainThreadID == vo::ThreadGetManagedId())
    {
        vo::SendOrPostCallback_Invoke(callback, state);
        return;
    }
    vo::ManualResetEvent_o* waitHandle = vo::ManualResetEventNew(false);
    QueueRequest(this, callback, state, waitHandle);
    vo::ManualResetEvent_WaitOne(waitHandle);
}

void DorodSynchronizationContext_o::Post(vo::SendOrPostCallback_o* callback, vo::Vo2ZozObject* state)
{
    QueueRequest(this, callback, state, nullptr);
}

void DorodSynchronizationContext_o::Exec()
{
    WorkRequestQueue_o* q = vo::NullCheck(m_AsyncWorkQueue);
    vo::Array<WorkRequest_v>* snapshot = nullptr;
    int32_t count = 0;
    {
        QueueLock lock(q);
        count = q->_size;
        if (count == 0)
            return;
        snapshot = CopyOut(q, count);
        std::memset(q->_array->Data(), 0, sizeof(WorkRequest_v) * q->_array->maxLength);
        q->_head = 0;
        q->_size = 0;
        ++q->_version;
    }
    int32_t next = 0;
    try
    {
        while (next < count)
        {
            WorkRequest_v request = snapshot->Data()[next++];
            request.Invoke();
        }
    }
    catch (...)
    {
        QueueLock lock(q);
        Requeue(q, snapshot, next, count);
        throw;
    }
}

void DorodSynchronizationContext_o::InitializeSynchronizationContext()
{
    if (vo::SynchronizationContext_get_Current() == nullptr)
        vo::SynchronizationContext_SetSynchronizationContext(DorodSynchronizationContext_New());
}

void DorodSynchronizationContext_o::ExecuteTasks()
{
    vo::SynchronizationContext_o* current = vo::SynchronizationContext_get_Current();
    if (current != nullptr && current->klass == DorodSynchronizationContext_o::vo_Class())
        static_cast<DorodSynchronizationContext_o*>(current)->Exec();
}

int32_t DorodSynchronizationContext_PendingCount(DorodSynchronizationContext_o* self)
{
    WorkRequestQueue_o* q = vo::NullCheck(vo::NullCheck(self)->m_AsyncWorkQueue);
    QueueLock lock(q);
    return q->_size;
}

} // namespace DorodEngine
