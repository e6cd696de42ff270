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

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoThreading.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.WorkRequest: one queued callback with its state, and the event
// a waiting sender blocks on (null for a post). Invoke calls the callback
// with the state, then sets the wait handle when there is one. The handle is
// set also when the callback raises, so that a waiting sender is released;
// the exception still reaches the caller.
VO_MANAGED_STRUCT(WorkRequest, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    FIELD(Private, vo::SendOrPostCallback_o*, m_DelegateCallback),
    FIELD(Private, vo::Vo2ZozObject*, m_DelegateState),
    FIELD(Private, vo::ManualResetEvent_o*, m_WaitHandle),
    METHOD(Public, void, Invoke, ()));

// The queue of work requests (first in, first out); also the lock object.
// The class library's Queue`1 as this class sees it: no constructor and no
// methods of its own.
inline void WorkRequestQueue_Name(vo::ClassInfo* klass)
{
    klass->name = "Queue`1";
}
using WorkRequestArray = vo::Array<WorkRequest_v>;
VO_MANAGED_CLASS(WorkRequestQueue, vo::Object_o, "mscorlib.dll", "System.Collections.Generic", vo::kClassPublic,
    NO_CTOR(), HOOK(WorkRequestQueue_Name),
    FIELD(Private, WorkRequestArray*, _array),
    FIELD(Private, int32_t, _head),
    FIELD(Private, int32_t, _size),
    FIELD(Private, int32_t, _version));

// Send runs the callback at once on the main thread; from any other thread,
// it queues it and blocks until the main thread has run it. Post queues the
// callback; any thread. Exec runs the requests queued when it was called,
// oldest first; when a callback raises, the requests behind it go back to
// the front of the queue for the next call and the exception propagates.
// InitializeSynchronizationContext and ExecuteTasks: the engine's two entry
// points (main thread).
VO_MANAGED_CLASS(DorodSynchronizationContext, vo::SynchronizationContext_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassSealed,
    FIELD(Private, WorkRequestQueue_o*, m_AsyncWorkQueue),
    FIELD(Private, int32_t, m_MainThreadID),
    CTOR(Private, ()),
    METHOD(Public | Virtual, void, Send, (vo::SendOrPostCallback_o * callback, vo::Vo2ZozObject* state)),
    METHOD(Public | Virtual, void, Post, (vo::SendOrPostCallback_o * callback, vo::Vo2ZozObject* state)),
    METHOD(Private, void, Exec, ()),
    STATIC_METHOD(Public, void, InitializeSynchronizationContext, ()),
    STATIC_METHOD(Private, void, ExecuteTasks, ()));

DorodSynchronizationContext_o* DorodSynchronizationContext_New();
// Requests waiting in the queue.
int32_t DorodSynchronizationContext_PendingCount(DorodSynchronizationContext_o* self);
} // namespace DorodEngine
