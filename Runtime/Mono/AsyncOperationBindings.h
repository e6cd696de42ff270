// The natives of DorodEngine.AsyncOperation and the making of its managed
// object for an engine operation.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

// A managed AsyncOperation for operation (null for null, or without the
// core module's class): it holds one reference of its own, released from
// its finaliser, and the operation keeps it alive through its wrapper
// handle until it completes (so its completion event reaches scripts).
// Main thread.
ScriptingObjectPtr CreateScriptingAsyncOperation(AsyncOperation* operation);
// The same with a class derived from the managed AsyncOperation (its
// constructor is not run).
ScriptingObjectPtr CreateScriptingAsyncOperationOfClass(AsyncOperation* operation, ScriptingClassPtr klass);
// The engine operation behind a managed AsyncOperation; null for none.
AsyncOperation* GetAsyncOperationFromScripting(ScriptingObjectPtr object);
// Releases the references still held by managed wrappers, emptying their
// slots: at the end of a run no finaliser gives them back. Call while the
// scripting runtime is still up.
void ReleaseAsyncOperationsHeldByWrappers();

// "DorodEngine.AsyncOperation::InternalDestroy", "::get_isDone",
// "::get_progress" and "::set_allowSceneActivation". Main thread, at
// start-up.
void RegisterInternalCalls_AsyncOperation();
