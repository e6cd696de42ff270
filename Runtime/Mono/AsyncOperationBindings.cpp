#include "Runtime/Mono/AsyncOperationBindings.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/AsyncOperation.h"

#include <unordered_map>

namespace
{
// The managed wrappers holding a reference, which their finalisers give
// back; at the end of a run finalisers no longer come, so the player's
// clean-up releases what is left. A wrapper stays here until its finaliser
// has run, so its memory is valid. Main thread.
std::unordered_map<ScriptingObjectPtr, AsyncOperation*>& HeldByWrappers()
{
    static std::unordered_map<ScriptingObjectPtr, AsyncOperation*> held;
    return held;
}

AsyncOperation** Slot(ScriptingObjectPtr object)
{
    return reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(object) + vo::kObjectHeaderSize);
}

// Run from the managed finaliser, which the runtime runs only on the main
// thread (its finaliser pass is driven by the player loop there), so the
// last release may destroy the operation with its main-thread state.
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    AsyncOperation* operation = *Slot(self);
    *Slot(self) = nullptr;
    HeldByWrappers().erase(self);
    if (operation != nullptr)
        operation->Release();
}

int32_t AsyncOperation_CUSTOM_get_isDone(ScriptingObjectPtr self)
{
    AsyncOperation* operation = GetAsyncOperationFromScripting(self);
    if (operation == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return 0;
    }
    return operation->IsDone() ? 1 : 0;
}

float AsyncOperation_CUSTOM_get_progress(ScriptingObjectPtr self)
{
    AsyncOperation* operation = GetAsyncOperationFromScripting(self);
    if (operation == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return 0;
    }
    return operation->GetProgress();
}

void AsyncOperation_CUSTOM_set_allowSceneActivation(ScriptingObjectPtr self, int32_t value)
{
    AsyncOperation* operation = GetAsyncOperationFromScripting(self);
    if (operation == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    operation->SetAllowSceneActivation(value != 0);
}

const ScriptingInternalCallEntry s_AsyncOperationBindingsEntries[] = {
    {"DorodEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperation_CUSTOM_InternalDestroy)},
    {"DorodEngine.AsyncOperation::get_isDone", reinterpret_cast<const void*>(&AsyncOperation_CUSTOM_get_isDone)},
    {"DorodEngine.AsyncOperation::get_progress", reinterpret_cast<const void*>(&AsyncOperation_CUSTOM_get_progress)},
    {"DorodEngine.AsyncOperation::set_allowSceneActivation",
     reinterpret_cast<const void*>(&AsyncOperation_CUSTOM_set_allowSceneActivation)},
};
} // namespace

ScriptingObjectPtr CreateScriptingAsyncOperation(AsyncOperation* operation)
{
    return CreateScriptingAsyncOperationOfClass(operation, GetCoreScriptingClasses().asyncOperation);
}

ScriptingObjectPtr CreateScriptingAsyncOperationOfClass(AsyncOperation* operation, ScriptingClassPtr klass)
{
    if (operation == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    operation->AddRefThreadSafe();
    HeldByWrappers()[object] = operation;
    *Slot(object) = operation;
    operation->GetManagedWrapper().SetManagedWrapper(object);
    return object;
}

void ReleaseAsyncOperationsHeldByWrappers()
{
    std::unordered_map<ScriptingObjectPtr, AsyncOperation*> held;
    held.swap(HeldByWrappers());
    for (const auto& [wrapper, operation] : held)
    {
        *Slot(wrapper) = nullptr;
        operation->Release();
    }
}

AsyncOperation* GetAsyncOperationFromScripting(ScriptingObjectPtr object)
{
    return object != nullptr ? *Slot(object) : nullptr;
}

void RegisterInternalCalls_AsyncOperation()
{
    ScriptingAddInternalCalls(s_AsyncOperationBindingsEntries, sizeof(s_AsyncOperationBindingsEntries) / sizeof(s_AsyncOperationBindingsEntries[0]));
}
