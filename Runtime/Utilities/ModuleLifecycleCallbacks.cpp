/*
 * Creates the single callback record on demand, drives the one-time registration pass and frees
 * the record at runtime cleanup. The done flag lives inside the record, so it is forgotten when
 * the record is destroyed.
 */
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterEngineModules.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
ModuleLifecycleCallbacks* s_ModuleLifecycleCallbacks = nullptr;

// Placement new built the object in memory from MemoryAllocate, so the destructor is called by
// hand and the block goes back under the same label. Does nothing if Get never ran.
void DestroyModuleLifecycleCallbacks(void*)
{
    if (s_ModuleLifecycleCallbacks == nullptr)
        return;
    s_ModuleLifecycleCallbacks->~ModuleLifecycleCallbacks();
    MemoryFree(s_ModuleLifecycleCallbacks, kMemManager);
    s_ModuleLifecycleCallbacks = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ModuleLifecycleCallbacksCleanup(nullptr, &DestroyModuleLifecycleCallbacks, 0);
}

ModuleLifecycleCallbacks& ModuleLifecycleCallbacks::Get()
{
    if (s_ModuleLifecycleCallbacks == nullptr)
    {
        // Without this record no module could start; a failed allocation has
        // already been reported by the memory manager, so stop here.
        void* memory = MemoryAllocate(sizeof(ModuleLifecycleCallbacks), 16, kMemManager, kAllocateOptionNone,
                                      __FILE__, __LINE__);
        if (memory == nullptr)
            abort();
        s_ModuleLifecycleCallbacks = new (memory) ModuleLifecycleCallbacks();
    }
    return *s_ModuleLifecycleCallbacks;
}

void ModuleLifecycleCallbacks::RunStaticRegistrationOnce()
{
    ModuleLifecycleCallbacks& callbacks = Get();
    if (callbacks.m_StaticRegistrationDone)
        return;
    RegisterEngineModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Callbacks still see IsStaticRegistrationDone() as false here, because the flag is set only
    // after the list has run.
    callbacks.staticRegistration.Invoke(callbacks);
    callbacks.m_StaticRegistrationDone = true;
}
