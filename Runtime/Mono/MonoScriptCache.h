// MonoScriptCache: one per script class, shared by the script asset and by
// every behaviour of that class. It holds the class, its script kind, its
// execution order and the table of its message methods, looked up and
// validated once when the cache is built.
//
// The message table: slots 0 to 28 are the fixed methods below (22 to 28
// are filled by the animation module through RegisterScriptMessageSlot);
// after them comes one slot per message registered with the MessageHandler,
// message j at slot kMonoScriptMessageSlotCount + j. An empty slot (null)
// means the script does not receive that message.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

class Object;
class MonoManager;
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
    // Filled by the animation module.
    kMonoScriptOnStateEnter = 22,
    kMonoScriptOnStateMachineExit = 28,
    // The fixed slots; registered messages follow.
    kMonoScriptMessageSlotCount = 29,
    // Room of the name and check tables.
    kMonoScriptMessageNameTableSize = 30,
};

// Script kinds: 0, 1 and 2 are usable.
enum MonoScriptKind
{
    kMonoScriptKindBehaviour = 0,
    kMonoScriptKindScriptableObject = 1,
    // Accepted wherever 1 is; nothing here produces it.
    kMonoScriptKindEditorScriptableObject = 2,
    kMonoScriptKindNotInitialized = -1,
    kMonoScriptKindNotDerived = -2,
    kMonoScriptKindDoesNotExist = -3,
    kMonoScriptKindAbstract = -4,
    kMonoScriptKindInterface = -5,
    kMonoScriptKindGeneric = -6,
    kMonoScriptKindMissing = -7,
};
inline bool IsValidScriptKind(int kind)
{
    return kind >= kMonoScriptKindBehaviour && kind <= kMonoScriptKindEditorScriptableObject;
}
// The message of a kind with className (or "Unknown" when empty) in it; an
// empty text for the usable kinds.
core::string GetScriptKindMessage(int kind, const char* className);

// A parameter check of a fixed slot: true keeps the method. It may log.
typedef bool (*ScriptMessageParameterCheck)(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner);
// Fills fixed slot index (22 to 28) with its name and check; the texts live
// as long as the process. Main thread, at start-up, before caches are built.
void RegisterScriptMessageSlot(int index, ScriptMessageParameterCheck check, const char* name);
// The name of a fixed slot, or null.
const char* GetScriptMessageSlotName(int index);

// The fields are public for the behaviour code and for tests that describe a
// class by hand (such a cache, made with new and never entered in the map,
// stays with its maker: the references a behaviour takes are given back).
struct MonoScriptCache
{
    // The cache of klass: the one the mono manager's map holds (its order set
    // to executionOrder when that is not 0), else a new one, built for
    // owner's messages, whose one reference is the map's: the caller enters
    // it with AddScriptCache. The caller's own reference is AddRef's; see
    // AcquireScriptCache. Null only when no memory is left.
    static MonoScriptCache* GetOrCreate(ScriptingClassPtr klass, Object* owner, int32_t executionOrder);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference. When others remain and only the mono manager's
    // map still holds it, the map lets go too; the last release frees it.
    void Release();
    int32_t GetRefCount() const { return refCount.load(std::memory_order_acquire); }

    ScriptingClassPtr GetClass() const { return klass; }
    int32_t GetScriptKind() const { return scriptType; }
    int32_t GetExecutionOrder() const { return executionOrder; }
    uint64_t GetKey() const { return key; }
    ScriptingMethodPtr GetMethod(int slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : nullptr;
    }

    // The map key of a class: its handle, complemented.
    static uint64_t KeyOf(ScriptingClassPtr klass);

    // Changed atomically; starts at 1.
    std::atomic<int32_t> refCount{1};
    // Null for a missing class.
    ScriptingClassPtr klass = nullptr;
    // kMonoScriptMessageSlotCount + registered messages entries once built;
    // empty for unusable kinds.
    dynamic_array<ScriptingMethodPtr> methods{kMemScriptManager};
    int32_t scriptType = kMonoScriptKindNotInitialized;
    uint64_t key = 0;
    int32_t executionOrder = 0;
    // The managed field transfer's command lists, made on first use.
    FieldTransferCommandCache* commandLists = nullptr;

    // Frees the command lists through the deleter the field transfer set.
    ~MonoScriptCache();

private:
    void Build(Object* owner);
};

// The script caches the mono manager keeps, by key. The map holds one
// reference of each cache it has. Guarded by a lock: scripts resolve their
// classes on the loading thread too.
// The cache of that key, or null.
MonoScriptCache* FindScriptCache(uint64_t key);
// Enters cache unless its key is there already (the entry stays). A new
// cache's first reference is the map's: when another cache of its key was
// entered meanwhile, that reference is released instead.
void AddScriptCache(MonoScriptCache* cache);
// GetOrCreate, AddRef for the caller and AddScriptCache: the caller then
// holds one reference, to let go with Release. Null only without memory.
MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, Object* owner, int32_t executionOrder);
// When the map's entry of key holds the last reference but its own, erases
// it and releases that reference.
void ReleaseScriptCache(uint64_t key);
// Releases every entry (the mono manager's end, and tests).
void ReleaseAllScriptCaches();

// Raised after a new cache was built, with it (no listener in the engine
// itself). Main thread.
CallbackArray<MonoScriptCache*>& GetScriptCacheCreatedCallbacks();

// The instance ID of the mono manager, for the build's messages (0 without).
int32_t GetMonoManagerInstanceIDForMessages();

// The hook the field transfer frees its command lists with; set by that
// code when it exists.
typedef void (*FieldTransferCommandCacheDeleter)(FieldTransferCommandCache* lists);
void SetFieldTransferCommandCacheDeleter(FieldTransferCommandCacheDeleter deleter);
