// The asynchronous delegate pattern of the class library: System.AsyncCallback,
// System.IAsyncResult and the runtime's System.Runtime.Remoting.Messaging.
// AsyncResult that a delegate's BeginInvoke answers.
//
// This runtime has no thread pool for delegates: BeginInvoke runs the
// delegate at once on the calling thread with the boxed arguments, keeps its
// result or its exception in the AsyncResult (completed synchronously), then
// calls the callback with it; EndInvoke answers the result or raises the kept
// exception again. The callback's own exception reaches BeginInvoke's caller.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace vo
{
// System.AsyncCallback: a delegate taking the IAsyncResult.
struct AsyncCallback_o : Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
void AsyncCallback_Invoke(AsyncCallback_o* self, Vo2ZozObject* result);

// System.IAsyncResult (the interface the AsyncResult below implements).
struct IAsyncResult_o : Vo2ZozObject
{
    VO_CLASS();
};

#define VO_ASYNCRESULT_FIELDS(FIELD, STATIC)                          \
    FIELD(Vo2ZozObject*, async_state, kFieldPrivate)                  \
    FIELD(Vo2ZozDelegate*, async_delegate, kFieldPrivate)             \
    FIELD(Vo2ZozObject*, return_value, kFieldPrivate)                 \
    FIELD(Vo2ZozObject*, exception, kFieldPrivate)                    \
    FIELD(int32_t, completed, kFieldPrivate)                          \
    FIELD(int32_t, endinvoke_called, kFieldPrivate)
struct AsyncResult_o : Vo2ZozObject
{
    VO_FIELDS(VO_ASYNCRESULT_FIELDS)
    VO_CLASS();
};
Vo2ZozObject* AsyncResult_get_AsyncState(AsyncResult_o* self);
bool AsyncResult_get_IsCompleted(AsyncResult_o* self);
bool AsyncResult_get_CompletedSynchronously(AsyncResult_o* self);
Vo2ZozObject* AsyncResult_get_AsyncDelegate(AsyncResult_o* self);

// BeginInvoke of d: boxedArgs[i] is argument i, boxed when its parameter is a
// value type (null is refused for those with ArgumentException), as it is
// otherwise. A null delegate raises NullReferenceException.
AsyncResult_o* DelegateBeginInvoke(Vo2ZozDelegate* d, Vo2ZozObject* const* boxedArgs, int count,
                                   AsyncCallback_o* callback, Vo2ZozObject* state);
// EndInvoke: the delegate's (boxed) result, or its exception raised again. A
// null result raises ArgumentNullException; a result of another delegate, or
// a second EndInvoke, raises InvalidOperationException.
Vo2ZozObject* DelegateEndInvoke(Vo2ZozDelegate* d, AsyncResult_o* result);

// Registers the three classes in mscorlib.dll; a second call changes nothing.
void RegisterAsyncResultClasses();
} // namespace vo
