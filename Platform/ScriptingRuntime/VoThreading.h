// System.Threading as far as the managed engine code uses it: managed thread
// ids, per-thread statics, the synchronization-context base with its
// per-thread current context, the send-or-post callback and the manual-reset
// event.
//
// Per-thread statics are strong GC handles kept in a per-thread table (the
// collector sees the objects through the handles; the table itself holds
// only handle numbers) and freed when the thread ends.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace vo
{
// The managed id of the calling thread: 1 for the first thread that asks
// (the main thread asks at start-up), then 2, 3, ... in order of first use;
// never reused.
int32_t ThreadGetManagedId();

// A per-thread static slot: one key per static field (any address that is
// unique to the field). Get answers null on a thread that never set the slot.
Vo2ZozObject* ThreadStaticGet(const void* key);
void ThreadStaticSet(const void* key, Vo2ZozObject* value);

// System.Threading.SendOrPostCallback: a delegate taking one object.
struct SendOrPostCallback_o : Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
void SendOrPostCallback_Invoke(SendOrPostCallback_o* self, Vo2ZozObject* state);
// A callback over a static method of the form void(Vo2ZozObject* state) or an
// instance method void(Target*, Vo2ZozObject* state) of target's class.
SendOrPostCallback_o* SendOrPostCallbackNew(Vo2ZozObject* target, const MethodInfo* method);

// System.Threading.SynchronizationContext: the base. Send runs the callback
// at once on the calling thread; Post is not supported by the base (nothing
// in this system posts to a context without a queue of its own).
struct SynchronizationContext_o : Vo2ZozObject
{
    VO_CLASS();
};
void SynchronizationContext__ctor(SynchronizationContext_o* self);
// The calling thread's context (null when none was set), and its setter.
SynchronizationContext_o* SynchronizationContext_get_Current();
void SynchronizationContext_SetSynchronizationContext(SynchronizationContext_o* context);
// Virtual Send and Post, dispatched to the context's class.
void SynchronizationContextSend(SynchronizationContext_o* self, SendOrPostCallback_o* d, Vo2ZozObject* state);
void SynchronizationContextPost(SynchronizationContext_o* self, SendOrPostCallback_o* d, Vo2ZozObject* state);

// System.Threading.ManualResetEvent: a flag that waiters block on until it is
// set. It keeps its state in the object itself (no native handle), so
// nothing needs releasing when it is collected.
#define VO_MANUALRESETEVENT_FIELDS(FIELD, STATIC) FIELD(int32_t, m_State, kFieldPrivate)
struct ManualResetEvent_o : Vo2ZozObject
{
    VO_FIELDS(VO_MANUALRESETEVENT_FIELDS)
    VO_CLASS();
};
ManualResetEvent_o* ManualResetEventNew(bool initialState);
bool ManualResetEvent_Set(ManualResetEvent_o* self);
bool ManualResetEvent_Reset(ManualResetEvent_o* self);
// Blocks until the event is set; always true.
bool ManualResetEvent_WaitOne(ManualResetEvent_o* self);
// Waits at most milliseconds (-1: forever); true when the event was set.
bool ManualResetEvent_WaitOneTimeout(ManualResetEvent_o* self, int32_t milliseconds);

// Registers the classes above in mscorlib.dll (run by corlib's registration).
void RegisterThreadingClasses();
} // namespace vo
