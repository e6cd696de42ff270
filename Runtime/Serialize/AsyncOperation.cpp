/*
 * Keeps one completion callback and its cleanup for an asynchronous operation, and lets either
 * completion or cancellation use them up. Completion runs the callback, then the cleanup, then the
 * shared event raiser if a managed wrapper exists; cancellation runs the cleanup alone.
 */
#include "Runtime/Serialize/AsyncOperation.h"

#include <atomic>

namespace
{
std::atomic<AsyncOperationCompletionEventRaiser> s_CompletionEventRaiser{nullptr};
}

void SetAsyncOperationCompletionEventRaiser(AsyncOperationCompletionEventRaiser raiser)
{
    // Pairs with the acquire load in InvokeCompletion, so a thread that sees the raiser also sees
    // what was written before it was set.
    s_CompletionEventRaiser.store(raiser, std::memory_order_release);
}

AsyncOperation::AsyncOperation(MemLabel label) : ThreadSharedObject<AsyncOperation>(label)
{
}

AsyncOperation::~AsyncOperation()
{
    m_ManagedWrapper.ReleaseManagedWrapper();
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, CleanupCallback cleanup, void* userData,
                                           InstanceID target)
{
    m_CompletionCallback = callback;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
    m_Target.SetInstanceID(target);
}

void AsyncOperation::InvokeCompletion()
{
    // Cleared before the calls, so a callback that reaches this operation
    // again cannot run them a second time.
    const CompletionCallback callback = m_CompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    const InstanceID target = m_Target.GetInstanceID();
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;

    if (callback != nullptr)
    {
        // A callback given no target is called with none; one whose target is
        // gone is skipped.
        Object* object = target != kInstanceIDNone ? ResolveInstanceID(target) : nullptr;
        if (target == kInstanceIDNone || object != nullptr)
            callback(object, userData);
    }
    // Runs even when the callback was skipped, so userData still gets its cleanup.
    if (cleanup != nullptr)
        cleanup(userData);

    if (m_ManagedWrapper.HasManagedWrapper())
    {
        if (AsyncOperationCompletionEventRaiser raiser = s_CompletionEventRaiser.load(std::memory_order_acquire))
            raiser(*this, m_ManagedWrapper.GetManagedWrapper());
        // Released whether or not a raiser is set.
        m_ManagedWrapper.ReleaseManagedWrapper();
    }
}

void AsyncOperation::CancelCompletion()
{
    const CleanupCallback cleanup = m_CleanupCallback;
    // Cleared before the cleanup runs, so a repeated cancel or a later completion finds neither.
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    if (cleanup != nullptr)
        cleanup(m_UserData);
}
