#include "Runtime/Mono/ScriptingGCHandle.h"

#include "Platform/ScriptingRuntime/VoApi.h"

#include <atomic>

namespace
{
// Installed at start-up and removed at shutdown by the scripting bridge; the
// main thread reads it, the atomic keeps a late reader from a torn pointer.
std::atomic<const ScriptingGCHandleBackend*> s_Backend{nullptr};
}

void SetScriptingGCHandleBackend(const ScriptingGCHandleBackend* backend)
{
    s_Backend.store(backend, std::memory_order_release);
}

const ScriptingGCHandleBackend* GetScriptingGCHandleBackend()
{
    return s_Backend.load(std::memory_order_acquire);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle)
{
    const ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (handle == ScriptingGCHandle::kNoHandle || backend == nullptr || backend->getTarget == nullptr)
        return nullptr;
    return backend->getTarget(handle);
}

namespace
{
uint32_t RuntimeNewHandle(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    return vo::GCHandleNew(object, weakness == kGCHandleWeak ? vo::kGCHandleKindWeak : vo::kGCHandleKindStrong);
}

void RuntimeClearCachedPtr(ScriptingObjectPtr wrapper)
{
    // The native pointer is the first instance field of DorodEngine.Object.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + vo::kObjectHeaderSize) = nullptr;
}

const ScriptingGCHandleBackend s_RuntimeBackend = {&RuntimeNewHandle, &vo::GCHandleFree, &vo::GCHandleGetTarget,
                                                   &RuntimeClearCachedPtr};
} // namespace

const ScriptingGCHandleBackend* GetRuntimeScriptingGCHandleBackend()
{
    return &s_RuntimeBackend;
}

void ScriptingObjectClearCachedPtr(ScriptingObjectPtr wrapper)
{
    const ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (backend != nullptr && backend->clearCachedPtr != nullptr && wrapper != nullptr)
        backend->clearCachedPtr(wrapper);
}

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    ReleaseAndClear();
    m_Weakness = weakness;
    const ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (object == nullptr || backend == nullptr || backend->newHandle == nullptr)
        return;
    bool weak = weakness == kGCHandleWeak;
    m_Handle = backend->newHandle(object, weak ? kGCHandleWeak : kGCHandleStrong);
    // Only a strong handle may cache its target: a weak one's target can be
    // collected, and the cached pointer would then dangle.
    m_Object = m_Handle != kNoHandle && !weak ? object : nullptr;
}

void ScriptingGCHandle::ReleaseAndClear()
{
    if (m_Handle != kNoHandle)
    {
        const ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
        if (backend != nullptr && backend->freeHandle != nullptr)
            backend->freeHandle(m_Handle);
    }
    m_Handle = kNoHandle;
    m_Weakness = kGCHandleNone;
    m_Object = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const
{
    if (m_Handle == kNoHandle)
        return nullptr;
    // A strong handle keeps its object, so the cached pointer is the target;
    // a weak one must ask whether the collector has taken it.
    if (m_Object != nullptr)
        return m_Object;
    const ScriptingGCHandleBackend* backend = GetScriptingGCHandleBackend();
    if (backend == nullptr || backend->getTarget == nullptr)
        return nullptr;
    return backend->getTarget(m_Handle);
}
