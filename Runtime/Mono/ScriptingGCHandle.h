// A handle that keeps a managed object alive (strong) or follows it until it
// is collected (weak), with the object it was taken on cached beside it.
//
// The engine holds one per object for the object's managed wrapper. The
// handles themselves belong to the scripting runtime: the scripting bridge
// installs its back end with SetScriptingGCHandleBackend at start-up. Until
// it does (and in a player without scripting), no managed object exists,
// acquiring stores nothing and every handle stays empty.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

enum ScriptingGCHandleWeakness
{
    // The kind of an empty handle record.
    kGCHandleNone = 0,
    kGCHandleWeak = 1,
    kGCHandleStrong = 2,
};

// What the scripting runtime offers for handles and wrappers. All calls on
// the main thread.
struct ScriptingGCHandleBackend
{
    // A new handle of the given kind on object (never null).
    uint32_t (*newHandle)(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    void (*freeHandle)(uint32_t handle);
    // The object behind a handle; null once a weak handle's target is gone.
    ScriptingObjectPtr (*getTarget)(uint32_t handle);
    // Clears the native-object field of a managed wrapper, so managed code
    // sees its engine object as destroyed.
    void (*clearCachedPtr)(ScriptingObjectPtr wrapper);
};

// Installs (or, with null, removes) the back end. Main thread, at start-up
// and shutdown only.
void SetScriptingGCHandleBackend(const ScriptingGCHandleBackend* backend);
const ScriptingGCHandleBackend* GetScriptingGCHandleBackend();

// The target of a runtime handle through the back end (null when collected,
// for 0xffffffff, or without a back end).
ScriptingObjectPtr ScriptingGCHandleGetTarget(uint32_t handle);

// The back end over the VO2ZOZ runtime's handles, which the scripting
// bridge's start-up installs (InitializeScriptingRuntime).
const ScriptingGCHandleBackend* GetRuntimeScriptingGCHandleBackend();

// Clears the native pointer of a wrapper through the back end; nothing
// without one.
void ScriptingObjectClearCachedPtr(ScriptingObjectPtr wrapper);

class ScriptingGCHandle
{
public:
    static const uint32_t kNoHandle = 0xffffffffu;

    ScriptingGCHandle() = default;

    // Takes a handle of the given kind on object, releasing any handle held
    // before, and records the kind. A null object (or no back end) leaves the
    // handle empty. A weak handle caches nothing; any other kind takes a
    // strong handle and caches its target.
    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    // Acquire with a strong handle: the object stays alive and the cached
    // pointer is its target.
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kGCHandleStrong); }
    // Frees the handle and resets to none (kind kGCHandleNone); nothing to
    // free when empty.
    void ReleaseAndClear();
    void Release() { ReleaseAndClear(); }
    // The managed object, or null when empty or collected.
    ScriptingObjectPtr Resolve() const;

    bool HasTarget() const { return m_Handle != kNoHandle; }
    uint32_t GetHandle() const { return m_Handle; }
    ScriptingGCHandleWeakness GetWeakness() const { return m_Weakness; }
    // The target of a strong handle; null for a weak one.
    ScriptingObjectPtr GetCachedObject() const { return m_Object; }

private:
    uint32_t m_Handle = kNoHandle;
    ScriptingGCHandleWeakness m_Weakness = kGCHandleNone;
    ScriptingObjectPtr m_Object = nullptr;
};
