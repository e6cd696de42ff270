// The link from an asynchronous operation (a scene load, the unloading of
// unused assets, a web request) to its managed AsyncOperation wrapper.
//
// The handle is empty until a binding hands the operation to scripts; the
// binding then sets the wrapper, which the operation keeps alive through a
// strong GC handle until the wrapper is finalized, the operation's completion
// releases it, or the operation is destroyed.
#pragma once

#include "Runtime/Mono/ScriptingGCHandle.h"

class AsyncOperationWrapperHandle
{
public:
    AsyncOperationWrapperHandle() = default;
    // Releases a held handle.
    ~AsyncOperationWrapperHandle();
    // One handle, one owner: a copy would free the GC handle twice.
    AsyncOperationWrapperHandle(const AsyncOperationWrapperHandle&) = delete;
    AsyncOperationWrapperHandle& operator=(const AsyncOperationWrapperHandle&) = delete;

    // Takes a strong handle on wrapper, releasing any handle held before. Null
    // (or no scripting back end) leaves the handle empty. Main thread (the
    // bindings that start the operation).
    void SetManagedWrapper(ScriptingObjectPtr wrapper);
    // Frees the handle and leaves it empty; nothing when empty. Main thread
    // (the wrapper's finalizer, the operation's completion).
    void ReleaseManagedWrapper();

    bool HasManagedWrapper() const { return m_Handle.HasTarget(); }
    // The wrapper, or null when none is held.
    ScriptingObjectPtr GetManagedWrapper() const { return m_Handle.Resolve(); }
    const ScriptingGCHandle& GetScriptingHandle() const { return m_Handle; }

private:
    ScriptingGCHandle m_Handle;
};
