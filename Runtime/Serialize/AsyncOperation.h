// An asynchronous operation as scripts and engine callers see it: something
// that finishes later (a scene load, the unloading of unused assets, a
// bundle load), can be polled for progress, and tells its completion through
// a native callback and its managed wrapper's completion event.
//
// Operations are shared by reference count: the creator holds the first
// reference, a manager that queues the operation holds another, and the
// managed wrapper takes over the creator's when a script receives it. Any
// thread may release; the last release destroys the operation on that thread
// and frees it under its label. Create with NewSharedObject.
#pragma once

#include "Runtime/BaseClasses/AsyncOperationWrapperHandle.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class Object;

class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
public:
    // Called once at completion with the target object (resolved at that
    // moment) and the user data.
    typedef void (*CompletionCallback)(Object* target, void* userData);
    // Called with the user data after the completion callback, or in its place
    // when the operation is dropped unfinished.
    typedef void (*CleanupCallback)(void* userData);

    explicit AsyncOperation(MemLabel label);
    // Releases the managed wrapper's handle when one is held.
    ~AsyncOperation() override;

    virtual bool IsDone() const = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    // Scheduling priority; plain operations have none (0) and ignore a new one.
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}
    // Whether a loaded scene may become active as soon as it is ready;
    // operations without a scene always allow it and ignore a new value.
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // Installs the completion: callback and cleanup (each optional), their
    // user data and the object handed to callback. Replaces what was set
    // before. Main thread, before the operation can complete.
    void SetCompletionCallback(CompletionCallback callback, CleanupCallback cleanup, void* userData,
                               InstanceID target = kInstanceIDNone);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr || m_CleanupCallback != nullptr; }

    // Completion: the completion callback with the target when it still
    // resolves (skipped otherwise), then the cleanup callback; both are
    // cleared so neither runs twice. Then, when a managed wrapper is held, its
    // completion event is raised and the wrapper handle released. Main thread.
    void InvokeCompletion();
    // The operation is dropped unfinished: only the cleanup callback runs
    // (once), the completion callback and the managed event never. Main
    // thread.
    void CancelCompletion();

    // The link to the managed wrapper, set by the binding that hands the
    // operation to a script.
    AsyncOperationWrapperHandle& GetManagedWrapper() { return m_ManagedWrapper; }
    const AsyncOperationWrapperHandle& GetManagedWrapper() const { return m_ManagedWrapper; }

private:
    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    PPtr<Object> m_Target;
    AsyncOperationWrapperHandle m_ManagedWrapper;
};

// Raises the managed completion event ("InvokeCompletionEvent") of the
// wrapper held by an operation. The scripting bridge installs it; without one
// the event is not raised (there are no scripts to hear it). Main thread, at
// start-up.
typedef void (*AsyncOperationCompletionEventRaiser)(AsyncOperation& operation, ScriptingObjectPtr wrapper);
void SetAsyncOperationCompletionEventRaiser(AsyncOperationCompletionEventRaiser raiser);
