/*
 * Connects the engine to the scripting runtime through plain function pointers, so that engine
 * code can trigger managed code without calling the scripting API itself. Start-up brings the
 * runtime up first and only then installs the hooks; clean-up takes them out before the runtime
 * stops. In between, a hook looks up its managed method in the core scripting classes, packs the
 * arguments and invokes it with exceptions logged. The attribute queries at the end have a life of
 * their own, tied to the engine's start and clean-up and not to the scripting flag.
 */
#include "Runtime/Engine/PlayerScripting.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <new>

namespace
{
// Set only once the runtime is up and cleared as the first act of clean-up, so a failed start can
// be tried again and a second clean-up does nothing.
bool s_ScriptingInitialized = false;
// Owned here, in memory from MemoryAllocate, so it must never be freed with a plain delete.
ManagedAttributeQueries* s_AttributeQueries = nullptr;

// A managed call of the engine's own whose exception is logged, never taken
// further: the engine step that made it carries on.
void InvokeLogged(ScriptingMethodCall& call)
{
    // Receives the exception so that it ends here: the local is dropped on return, and callers get
    // no sign that the call failed.
    ScriptingExceptionPtr exception = nullptr;
    call.SetLogExceptions(true);
    call.Invoke(&exception);
}

void CallStatic(ScriptingMethodPtr method)
{
    // A method that was not found makes the step a no-op, not an error.
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    InvokeLogged(call);
}

// The loading thread.
void* GetRootDomain()
{
    return ScriptingDomainGet();
}

// The cast holds only for the pointer GetRootDomain gave out: the domain travels as void* between
// the two hooks.
void AttachLoadingThread(void* domain)
{
    AttachScriptingThread(static_cast<ScriptingDomainPtr>(domain));
}

void DetachLoadingThread()
{
    DetachScriptingThread();
}

// The managed AsyncOperation's completion event, on its own wrapper.
void RaiseCompletionEvent(AsyncOperation&, ScriptingObjectPtr wrapper)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().asyncOperationInvokeCompletionEvent;
    if (wrapper == nullptr || method == nullptr)
        return;
    ScriptingMethodCall call(wrapper, method);
    InvokeLogged(call);
}

// The managed SceneManager's events. A managed Scene is its handle alone.
void SceneLoaded(int32_t handle, int32_t loadMode)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().sceneManagerInternalSceneLoaded;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    // The handle's address can stand for the whole struct because the managed Scene has no other
    // data. The parameter outlives the Invoke below, so the address stays valid for the call.
    call.Arguments().AddStruct(&handle);
    call.Arguments().AddEnum(loadMode);
    InvokeLogged(call);
}

void SceneUnloaded(int32_t handle)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().sceneManagerInternalSceneUnloaded;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    call.Arguments().AddStruct(&handle);
    InvokeLogged(call);
}

void ActiveSceneChanged(int32_t oldHandle, int32_t newHandle)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().sceneManagerInternalActiveSceneChanged;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    // Arguments are positional and both are Scene structs, so swapping these two lines would go
    // unnoticed and report the change backwards.
    call.Arguments().AddStruct(&oldHandle);
    call.Arguments().AddStruct(&newHandle);
    InvokeLogged(call);
}

// Filled by position. SceneLoaded and ActiveSceneChanged share one signature, so the compiler
// would not catch them being exchanged. The table is static because its address is what gets
// installed.
const SceneManagerScriptingCalls kSceneManagerCalls = {&SceneLoaded, &SceneUnloaded, &ActiveSceneChanged};

// The player loop's managed steps.
void ExecuteSynchronizationContextTasks()
{
    CallStatic(GetCoreScriptingClasses().dorodSynchronizationContextExecuteTasks);
}

void DoSendMouseEvents(int mouseUsed)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents;
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    call.Arguments().AddInt(mouseUsed);
    InvokeLogged(call);
}

void InvokeOnBeforeRender()
{
    CallStatic(GetCoreScriptingClasses().applicationInvokeOnBeforeRender);
}

// The first and last entries have the same signature, so their order needs the same care as in the
// table above.
const PlayerLoopScriptingCalls kPlayerLoopCalls = {&ExecuteSynchronizationContextTasks, &DoSendMouseEvents,
                                                   &InvokeOnBeforeRender};
} // namespace

core::string GetManagedFolder(const core::string& dataFolder)
{
    return AppendPathName(dataFolder, "Managed");
}

bool PlayerInitializeScripting(const core::string& dataFolder, int argumentCount, const char* const* arguments)
{
    // A repeated call ignores its arguments: the folder and command line of the first success stay
    // in force.
    if (s_ScriptingInitialized)
        return true;
    // The internal calls and the assemblies are put in place before the runtime starts; the hooks
    // follow only after it has come up.
    SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
    RegisterManagedAssemblies();
    const core::string managed = GetManagedFolder(dataFolder);
    if (!InitializeScriptingRuntime(managed.c_str(), managed.c_str(), argumentCount, arguments))
    {
        // Takes back the registration function. The flag is still false, so a later call runs the
        // whole sequence again.
        SetScriptingInternalCallRegistration(nullptr);
        return false;
    }
    s_ScriptingInitialized = true;

    SetRuntimeInitializeMethodHooks(GetScriptingRuntimeInitializeMethodHooks());
    PreloadScriptingHooks preload;
    preload.getRootDomain = &GetRootDomain;
    preload.attachThread = &AttachLoadingThread;
    preload.detachThread = &DetachLoadingThread;
    SetPreloadScriptingHooks(preload);
    SetAsyncOperationCompletionEventRaiser(&RaiseCompletionEvent);
    SetSceneManagerScriptingCalls(&kSceneManagerCalls);
    SetPlayerLoopScriptingCalls(&kPlayerLoopCalls);
    InstallScriptComponentHooks();
    return true;
}

bool IsPlayerScriptingInitialized()
{
    return s_ScriptingInitialized;
}

void PlayerCleanupScripting()
{
    if (!s_ScriptingInitialized)
        return;
    // Cleared before the teardown, so IsPlayerScriptingInitialized already answers false while the
    // steps below run.
    s_ScriptingInitialized = false;
    RemoveScriptComponentHooks();
    // Every script and behaviour is gone by now: the caches the map still
    // holds go with it.
    ReleaseAllScriptCaches();
    SetPlayerLoopScriptingCalls(nullptr);
    SetSceneManagerScriptingCalls(nullptr);
    SetAsyncOperationCompletionEventRaiser(nullptr);
    SetPreloadScriptingHooks(PreloadScriptingHooks());
    SetRuntimeInitializeMethodHooks(nullptr);
    // Done while the runtime is still up, since the wrappers are managed objects that go away with
    // it.
    ReleaseAsyncOperationsHeldByWrappers();
    CleanupScriptingRuntime();
    // Comes after the runtime's shutdown, unlike the releases above.
    Coroutine::FreeManagedShells();
    SetScriptingInternalCallRegistration(nullptr);
}

const ManagedAttributeQueries* GetManagedAttributeQueries()
{
    return s_AttributeQueries;
}

void CreateManagedAttributeQueries()
{
    // An existing object is kept, so a second call neither leaks nor replaces it.
    if (s_AttributeQueries != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(ManagedAttributeQueries), alignof(ManagedAttributeQueries),
                                  kMemManagedAttributeManager, kAllocateOptionNone, __FILE__, __LINE__);
    // When the allocation fails the pointer stays null, and GetManagedAttributeQueries answers
    // null as it does before creation.
    if (memory != nullptr)
        s_AttributeQueries = new (memory) ManagedAttributeQueries();
}

void DestroyManagedAttributeQueries()
{
    if (s_AttributeQueries == nullptr)
        return;
    // Placement new needs the destructor called by hand, before the memory goes back under the
    // same label it was allocated with.
    s_AttributeQueries->~ManagedAttributeQueries();
    MemoryFree(s_AttributeQueries, kMemManagedAttributeManager);
    // Makes a second destroy harmless and lets a later create build a new object.
    s_AttributeQueries = nullptr;
}
