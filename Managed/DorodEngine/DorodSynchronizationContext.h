// DorodEngine.DorodSynchronizationContext: the main thread's synchronization
// context. Work posted from any thread waits in its queue until the player
// loop's ExecuteTasks runs it on the main thread; a Send from another thread
// waits until its request has run there.
//
// Exec takes the queued requests out under the queue's lock and runs them
// after releasing it, so a callback that posts again is run by the next call
// (the frame ends), and a thread posting while the requests run never waits
// for them.
#pragma once

#include "Platform/ScriptingRuntime/VoThreading.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.WorkRequest: one queued callback with its state, and the event
// a waiting sender blocks on (null for a post).
#define DORODENGINE_WORKREQUEST_FIELDS(FIELD, STATIC)                        \
    FIELD(vo::SendOrPostCallback_o*, m_DelegateCallback, vo::kFieldPrivate) \
    FIELD(vo::Vo2ZozObject*, m_DelegateState, vo::kFieldPrivate)            \
    FIELD(vo::ManualResetEvent_o*, m_WaitHandle, vo::kFieldPrivate)
struct WorkRequest_v
{
    VO_FIELDS(DORODENGINE_WORKREQUEST_FIELDS)
    VO_CLASS();
};

// The queue of work requests (first in, first out); also the lock object.
#define DORODENGINE_WORKREQUESTQUEUE_FIELDS(FIELD, STATIC)     \
    FIELD(vo::Array<WorkRequest_v>*, _array, vo::kFieldPrivate) \
    FIELD(int32_t, _head, vo::kFieldPrivate)                  \
    FIELD(int32_t, _size, vo::kFieldPrivate)                  \
    FIELD(int32_t, _version, vo::kFieldPrivate)
struct WorkRequestQueue_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_WORKREQUESTQUEUE_FIELDS)
    VO_CLASS();
};

#define DORODENGINE_DORODSYNCHRONIZATIONCONTEXT_FIELDS(FIELD, STATIC) \
    FIELD(WorkRequestQueue_o*, m_AsyncWorkQueue, vo::kFieldPrivate)  \
    FIELD(int32_t, m_MainThreadID, vo::kFieldPrivate)
struct DorodSynchronizationContext_o : vo::SynchronizationContext_o
{
    VO_FIELDS(DORODENGINE_DORODSYNCHRONIZATIONCONTEXT_FIELDS)
    VO_CLASS();
};

// Calls the callback with the state, then sets the wait handle when there is
// one. The handle is set also when the callback raises, so that a waiting
// sender is released; the exception still reaches the caller.
void WorkRequest_Invoke(WorkRequest_v* self);

void DorodSynchronizationContext__ctor(DorodSynchronizationContext_o* self);
DorodSynchronizationContext_o* DorodSynchronizationContext_New();
// Runs the callback at once on the main thread; from any other thread,
// queues it and blocks until the main thread has run it.
void DorodSynchronizationContext_Send(DorodSynchronizationContext_o* self, vo::SendOrPostCallback_o* callback,
                                      vo::Vo2ZozObject* state);
// Queues the callback; any thread.
void DorodSynchronizationContext_Post(DorodSynchronizationContext_o* self, vo::SendOrPostCallback_o* callback,
                                      vo::Vo2ZozObject* state);
// Runs the requests queued when it was called, oldest first. When a callback
// raises, the requests behind it go back to the front of the queue for the
// next call and the exception propagates.
void DorodSynchronizationContext_Exec(DorodSynchronizationContext_o* self);
// The engine's two entry points (main thread).
void DorodSynchronizationContext_InitializeSynchronizationContext();
void DorodSynchronizationContext_ExecuteTasks();
// Requests waiting in the queue.
int32_t DorodSynchronizationContext_PendingCount(DorodSynchronizationContext_o* self);
} // namespace DorodEngine
