// The walk over the managed heap that the unused-asset collection runs to
// find the engine objects managed code still refers to: it follows managed
// references (fields, array elements, list storage) from the roots it is
// given and reports every wrapper of an engine object it reaches (an
// instance of DorodEngine.Object or a subclass).
//
// The managed heap's garbage collection is held off for the walk's life:
// nothing is collected between construction and destruction. Main thread.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class ScriptingWrapperLiveness
{
public:
    // Receives the wrappers found, in batches (each wrapper once per walk).
    typedef void (*Report)(ScriptingObjectPtr* wrappers, int count, void* userData);

    // Begins a walk when the scripting runtime runs and the managed engine
    // classes are known; otherwise the walk is inactive and every step
    // reports nothing.
    ScriptingWrapperLiveness(Report report, void* userData);
    // Ends the walk and lets garbage collection run again.
    ~ScriptingWrapperLiveness();
    ScriptingWrapperLiveness(const ScriptingWrapperLiveness&) = delete;
    ScriptingWrapperLiveness& operator=(const ScriptingWrapperLiveness&) = delete;

    bool IsActive() const { return m_State != nullptr; }

    // From one managed object (a script instance, a coroutine): the object
    // itself when it is a wrapper, and what it reaches.
    void FromObject(ScriptingObjectPtr root);
    // From every strong GC handle except those listed in engineHandles
    // (ascending): the engine's own handles on its objects' wrappers, which
    // must not keep those objects alive.
    void FromHandles(const uint32_t* engineHandles, size_t count);
    // From the static fields of every managed class.
    void FromStatics();

private:
    void* m_State = nullptr;
};
