/*
 * Keeps one process-wide copy of the bridge's function table and publishes it through an atomic
 * pointer, which the awake call reads to find its context hooks. The script-reference lookup does
 * not use the table and works from type records alone.
 */
#include "Runtime/Serialize/LoadedScriptBinder.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"

#include <atomic>

namespace
{
LoadedScriptBinder g_BinderStorage;
// Installed on the main thread while nothing loads; read by the loading
// thread too.
std::atomic<const LoadedScriptBinder*> g_Binder{nullptr};

// Never registered: only its address matters.
TypeRecord g_ScriptReferenceAttributeType;
} // namespace

void SetLoadedScriptBinder(const LoadedScriptBinder* binder)
{
    if (binder == nullptr)
    {
        g_Binder.store(nullptr, std::memory_order_release);
        return;
    }
    // Filled before the release store, so a thread that acquires the pointer sees the whole table.
    // A second install overwrites this storage in place, under readers still holding the pointer.
    g_BinderStorage = *binder;
    g_Binder.store(&g_BinderStorage, std::memory_order_release);
}

const LoadedScriptBinder* GetLoadedScriptBinder()
{
    return g_Binder.load(std::memory_order_acquire);
}

void AwakeAfterLoadOutsideThreadContext(Object& object, int mode)
{
    const LoadedScriptBinder* binder = GetLoadedScriptBinder();
    const bool clears = binder != nullptr && binder->clearThreadContext != nullptr;
    void* context = clears ? binder->clearThreadContext() : nullptr;
    object.AwakeAfterLoad(mode);
    // Without a clear hook, context is a null that the bridge never returned, so it must not be
    // restored.
    if (clears && binder->restoreThreadContext != nullptr)
        binder->restoreThreadContext(context);
}

const TypeRecord* GetScriptReferenceAttributeType()
{
    return &g_ScriptReferenceAttributeType;
}

ScriptReferenceAccessor FindScriptReferenceAccessor(const TypeRecord* type)
{
    if (type == nullptr || type->attributes == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < type->attributeCount; ++i)
    {
        // Matches by address, and the first match wins.
        if (type->attributes[i].type == &g_ScriptReferenceAttributeType)
            return reinterpret_cast<ScriptReferenceAccessor>(const_cast<void*>(type->attributes[i].data));
    }
    return nullptr;
}
