// MonoScriptCache: the shared description of one script class (its class,
// script kind, execution order and the table of its message methods), used
// by the script asset and by every behaviour of that class.
//
// The table is indexed by message slot: the fixed slots below, then one slot
// per message registered with the MessageHandler (message j is slot
// kMonoScriptMessageSlotCount + j). An empty slot (null) means the script
// does not receive that message.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

struct FieldTransferCommandCache;

enum MonoScriptMethodSlot
{
    kMonoScriptUpdate = 0,
    kMonoScriptLateUpdate = 1,
    kMonoScriptFixedUpdate = 2,
    kMonoScriptAwake = 3,
    kMonoScriptInternalAwake = 4,
    // Start and Main when they are plain methods (empty when coroutines).
    kMonoScriptStart = 5,
    kMonoScriptMain = 6,
    kMonoScriptOnRenderObject = 7,
    kMonoScriptOnEnable = 8,
    kMonoScriptOnDisable = 9,
    kMonoScriptOnDisableInternal = 10,
    // Start and Main in the form that is called (coroutines allowed).
    kMonoScriptCoroutineStart = 11,
    kMonoScriptCoroutineMain = 12,
    kMonoScriptOnRenderImage = 13,
    kMonoScriptOnDrawGizmos = 14,
    kMonoScriptOnGUI = 15,
    kMonoScriptOnValidate = 16,
    kMonoScriptOnSerializeNetworkView = 17,
    kMonoScriptOnNetworkInstantiate = 18,
    kMonoScriptOnDestroy = 19,
    kMonoScriptOnAudioFilterRead = 20,
    kMonoScriptOnDidApplyAnimationProperties = 21,
    kMonoScriptMessageSlotCount = 29,
};

// Script kinds: 0 a MonoBehaviour class, 1 a ScriptableObject class, 2
// accepted wherever 1 is; negative kinds are unusable classes (-1 not built
// yet, -7 no class at all).
enum MonoScriptKind
{
    kMonoScriptKindBehaviour = 0,
    kMonoScriptKindScriptableObject = 1,
    kMonoScriptKindEditorScriptableObject = 2,
    kMonoScriptKindNotInitialized = -1,
};

struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr klass = nullptr;
    dynamic_array<ScriptingMethodPtr> methods;
    int32_t scriptType = kMonoScriptKindNotInitialized;
    uint64_t key = 0;
    int32_t executionOrder = 0;
    FieldTransferCommandCache* commandLists = nullptr;

    ScriptingMethodPtr GetMethod(int slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : nullptr;
    }
};
