// MonoScriptCache: one per script class, shared by the script asset and by
// every behaviour of that class. It holds the class, its script kind, its
// execution order and the table of its message methods, looked up and
// validated once when the cache is built.
//
// The message table: slots 0 to 28 are the fixed methods below (22 to 28
// are filled by the animation module through RegisterScriptMessageSlot);
// after them comes one slot per message registered with the MessageHandler,
// message j at slot kScriptMessageSlotCount + j. An empty slot (null)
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

enum ScriptMessageSlot
{
    kScriptSlotUpdate = 0,
    kScriptSlotLateUpdate = 1,
    kScriptSlotFixedUpdate = 2,
    kScriptSlotAwake = 3,
    kScriptSlotInternalAwake = 4,
    // Start and Main when they are plain methods (empty when coroutines).
    kScriptSlotStart = 5,
    kScriptSlotMain = 6,
    kScriptSlotOnRenderObject = 7,
    kScriptSlotOnEnable = 8,
    kScriptSlotOnDisable = 9,
    kScriptSlotOnDisableInternal = 10,
    // Start and Main in the form that is called (coroutines allowed).
    kScriptSlotCoroutineStart = 11,
    kScriptSlotCoroutineMain = 12,
    kScriptSlotOnRenderImage = 13,
    kScriptSlotOnDrawGizmos = 14,
    kScriptSlotOnGUI = 15,
    kScriptSlotOnValidate = 16,
    kScriptSlotOnSerializeNetworkView = 17,
    kScriptSlotOnNetworkInstantiate = 18,
    kScriptSlotOnDestroy = 19,
    kScriptSlotOnAudioFilterRead = 20,
    kScriptSlotOnDidApplyAnimationProperties = 21,
    // Filled by the animation module.
    kScriptSlotOnStateEnter = 22,
    kScriptSlotOnStateMachineExit = 28,
    // The fixed slots; registered messages follow.
    kScriptMessageSlotCount = 29,
    // Room of the name and check tables.
    kScriptMessageNameTableSize = 30,
};

// Script kinds: 0, 1 and 2 are usable.
enum ScriptKind
{
    kScriptKindMonoBehaviour = 0,
    kScriptKindScriptableObject = 1,
    // Accepted wherever 1 is; nothing here produces it.
    kScriptKindScriptableObjectLike = 2,
    kScriptKindNotInitialized = -1,
    kScriptKindNotDerived = -2,
    kScriptKindDoesNotExist = -3,
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    kScriptKindGeneric = -6,
    kScriptKindMissing = -7,
};
inline bool IsValidScriptKind(int kind)
{
    return kind >= kScriptKindMonoBehaviour && kind <= kScriptKindScriptableObjectLike;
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
    void SetExecutionOrder(int32_t order) { executionOrder = order; }
    const dynamic_array<ScriptingMethodPtr>& GetMethods() const { return methods; }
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
    // kScriptMessageSlotCount + registered messages entries once built;
    // empty for unusable kinds.
    dynamic_array<ScriptingMethodPtr> methods{kMemScriptManager};
    int32_t scriptType = kScriptKindNotInitialized;
    uint64_t key = 0;
    int32_t executionOrder = 0;
    // The managed field transfer's command lists, made on first use and
    // published once with a compare-and-swap from null (any thread); never
    // changed afterwards.
    std::atomic<FieldTransferCommandCache*> commandLists{nullptr};

    // Frees the command lists (through the deleter, when one is set).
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

// The hook a cache frees its command lists with instead of the field
// transfer's own DestroyFieldTransferCommandCache (tests); null restores it.
typedef void (*FieldTransferCommandCacheDeleter)(FieldTransferCommandCache* lists);
void SetFieldTransferCommandCacheDeleter(FieldTransferCommandCacheDeleter deleter);
