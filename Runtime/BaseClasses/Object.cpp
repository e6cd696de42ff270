#include "Runtime/BaseClasses/Object.h"

#include "Runtime/Allocator/LabelAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ObjectRegistryTable.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"


#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <new>

namespace
{
typedef ObjectRegistryTable ObjectRegistryMap;

const InstanceID kRegistryEmptyKey = ObjectRegistryTable::kEmptyKey;
const InstanceID kRegistryDeletedKey = ObjectRegistryTable::kDeletedKey;
// Room for 65,536 objects before the first growth: the table keeps at most
// half of its buckets in use.
const size_t kRegistryBuckets = 131072;
const int kInstanceIDOffset = 8;

ObjectRegistryMap* s_Registry = nullptr;
Mutex s_RegistryLock;

// The run-time ID counter. Each ID is the value after the subtraction, so
// the first one handed out is -12.
std::atomic<int64_t> s_InstanceIDCounter{-10};

ObjectRegistryMap& GetOrCreateRegistry()
{
    if (s_Registry == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(ObjectRegistryMap), 16, kMemBaseObject, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        s_Registry = new (memory) ObjectRegistryMap(kRegistryBuckets, kMemBaseObject);
    }
    return *s_Registry;
}

void DestroyRegistry()
{
    if (s_Registry == nullptr)
        return;
    ObjectRegistryMap* registry = s_Registry;
    s_Registry = nullptr;
    registry->~ObjectRegistryMap();
    MemoryFree(registry, kMemBaseObject);
}

void LogRegistryError(const char* format, InstanceID id)
{
    char message[160];
    snprintf(message, sizeof(message), format, static_cast<int>(id));
    LogString(message, __FILE__, __LINE__, kLogModeError, id);
}

// Inserts the object under its ID (the caller holds the lock or is the main
// thread in a lock-free phase). An ID that is no object's (0, or one of the
// map's markers) or that already names another object is refused: the
// existing entry stays and the new object is not registered.
bool InsertIntoRegistry(Object* object)
{
    InstanceID id = object->GetInstanceID();
    if (id == kInstanceIDNone || id == kRegistryEmptyKey || id == kRegistryDeletedKey)
    {
        LogRegistryError("Can't register an object with the invalid instance ID %d.", id);
        return false;
    }
    Object* existing = nullptr;
    switch (GetOrCreateRegistry().Insert(id, object, existing))
    {
    case ObjectRegistryTable::kInserted:
        return true;
    case ObjectRegistryTable::kPresent:
        if (existing == object)
            return true;
        LogRegistryError("An object with instance ID %d is already registered; the new object was not registered.",
                         id);
        return false;
    case ObjectRegistryTable::kNoMemory:
        break;
    }
    LogRegistryError("The object registry could not grow; the object with instance ID %d was not registered.", id);
    return false;
}

// Erases the object's entry, but only when the entry is this object: an
// object that was refused registration must not take another's entry with it.
void EraseFromRegistry(Object* object)
{
    if (s_Registry == nullptr)
        return;
    InstanceID id = object->GetInstanceID();
    if (id == kRegistryEmptyKey || id == kRegistryDeletedKey)
        return;
    s_Registry->Erase(id, object);
}

void InitializeObjectSystem(void*)
{
    Object::StaticInitialize();
}

void CleanupObjectSystem(void*)
{
    Object::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_ObjectSystemRegistrar(&InitializeObjectSystem, &CleanupObjectSystem, 0);

enum DestroyLocking
{
    kDestroyTakesLock,
    kDestroyCallerHoldsLock,
};

// Events, erase, clean-up, ID 0, wrapper. The lock is held only around the
// erase: events and clean-ups may create or destroy other objects and reach
// the persistent manager, whose locks come first.
void PrepareRegisteredObject(Object* object, DestroyLocking locking)
{
    if (object->GetEventListHead() != nullptr)
    {
        EventManager& events = GetEventManager();
        events.InvokeEvent(*object, kEventWillDestroy);
        events.RemoveAllEvents(*object);
    }
    if (locking == kDestroyTakesLock)
    {
        ScopedMutexLock lock(s_RegistryLock);
        EraseFromRegistry(object);
    }
    else
    {
        EraseFromRegistry(object);
    }
    object->CleanupBeforeDestroy();
    object->SetInstanceID(kInstanceIDNone);
    if (object->GetScriptingHandle().HasTarget())
        object->SetCachedScriptingObject(nullptr);
}

void DestroyRegisteredObject(Object* object, DestroyLocking locking)
{
    PrepareRegisteredObject(object, locking);
    DeleteObjectMemory(object);
}
}

TypeRecord Object::s_TypeRecord;

Object::Object(MemLabel label, ObjectCreationMode mode)
    : m_InstanceID(kInstanceIDNone)
    , m_ObjectBits((static_cast<uint32_t>(label) & kLabelMask) | (kObjectTypeIndexUnset << kTypeIndexShift))
    , m_EventList(nullptr)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Object, m_InstanceID) == kInstanceIDOffset,
                  "managed code reads the instance ID at byte offset 8 of every object");
#pragma GCC diagnostic pop
    (void)mode;
}

Object::~Object() = default;

const TypeRecord* Object::GetType() const
{
    return &s_TypeRecord;
}

void Object::UpdateBits(uint32_t mask, uint32_t value)
{
    uint32_t bits = Bits();
    while (!m_ObjectBits.compare_exchange_weak(bits, (bits & ~mask) | (value & mask), std::memory_order_relaxed))
    {
    }
}

void Object::SetHideFlags(int flags)
{
    UpdateBits(kHideFlagsMask << kHideFlagsShift, (static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetPersistentFlag(bool persistent)
{
    UpdateBits(kPersistentBit, persistent ? uint32_t(kPersistentBit) : 0u);
}

void Object::SetRuntimeTypeIndexFromType()
{
    const TypeRecord* type = GetType();
    RuntimeTypeIndex index = type != nullptr ? type->runtimeTypeIndex : kObjectTypeIndexUnset;
    // A class that was never numbered keeps the unset index, which fails
    // every class test, rather than a truncated index that might pass one.
    if (index >= kObjectTypeIndexUnset)
        index = kObjectTypeIndexUnset;
    // Registering an object read on the loading thread numbers it again with
    // the index it got when it was made, while that thread may still be
    // reading it: an unchanged index is not written.
    if (GetRuntimeTypeIndex() != index)
        UpdateBits(kObjectTypeIndexUnset << kTypeIndexShift, index << kTypeIndexShift);
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    if (object != nullptr)
    {
        m_ScriptingHandle.Acquire(object, kGCHandleStrong);
        return;
    }
    if (m_ScriptingHandle.HasTarget())
    {
        ScriptingObjectClearCachedPtr(m_ScriptingHandle.Resolve());
        m_ScriptingHandle.ReleaseAndClear();
    }
}

void Object::VirtualRedirectTransfer(StreamedBinaryWriter&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryReader&) {}
void Object::VirtualRedirectTransfer(PPtrRemapper&) {}
void Object::VirtualRedirectTransfer(TypeTreeGenerator&) {}
void Object::VirtualRedirectTransfer(SafeBinaryReader&) {}

InstanceID Object::AllocateNextInstanceID()
{
    // fetch_sub is a full-barrier read-modify-write; the ID is the new value.
    int64_t value = s_InstanceIDCounter.fetch_sub(2, std::memory_order_seq_cst) - 2;
    return static_cast<InstanceID>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

void Object::AllocateInstanceIDAndRegister(Object* object)
{
    ScopedMutexLock lock(s_RegistryLock);
    AllocateInstanceIDAndRegisterWithoutLock(object);
}

void Object::AllocateInstanceIDAndRegisterWithoutLock(Object* object)
{
    if (object == nullptr)
        return;
    object->SetInstanceID(AllocateNextInstanceID());
    object->SetRuntimeTypeIndexFromType();
    InsertIntoRegistry(object);
}

Object* Object::Produce(const TypeRecord* targetClass, const TypeRecord* classToCreate, InstanceID id,
                        MemLabel label, ObjectCreationMode mode)
{
    if (classToCreate == nullptr || classToCreate->factory == nullptr)
        return nullptr;
    Object* object = classToCreate->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (id != kInstanceIDNone)
    {
        object->SetInstanceID(id);
        object->SetRuntimeTypeIndexFromType();
        bool registered = true;
        if (mode == kCreateObjectDefault)
        {
            ScopedMutexLock lock(s_RegistryLock);
            registered = InsertIntoRegistry(object);
        }
        else if (mode == kCreateObjectDefaultNoLock)
        {
            registered = InsertIntoRegistry(object);
        }
        // A caller handed an object it believes registered under an ID that
        // names another object would destroy the wrong one later; the refused
        // object goes away at once instead.
        if (!registered)
        {
            object->SetInstanceID(kInstanceIDNone);
            DeleteObjectMemory(object);
            return nullptr;
        }
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        AllocateInstanceIDAndRegisterWithoutLock(object);
    }
    else
    {
        AllocateInstanceIDAndRegister(object);
    }

    if (targetClass != nullptr && !object->IsDerivedFrom(targetClass))
    {
        object->Reset();
        DestroySingleObject(object);
        return nullptr;
    }
    return object;
}

void Object::StaticInitialize()
{
    TypeRegistry::Create();
    TypeRegistrationDesc desc;
    desc.init.className = "Object";
    desc.init.classNamespace = "";
    desc.init.classID = 0;
    desc.init.size = static_cast<int32_t>(sizeof(Object));
    desc.init.isAbstract = 1;
    desc.type = &Object::s_TypeRecord;
    GetTypeRegistry().RegisterType(desc);
    ScopedMutexLock lock(s_RegistryLock);
    GetOrCreateRegistry();
}

void Object::StaticDestroy()
{
    {
        ScopedMutexLock lock(s_RegistryLock);
        DestroyRegistry();
    }
    TypeRegistry::Destroy();
}

int GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return kInstanceIDOffset;
}

void LockObjectRegistry()
{
    s_RegistryLock.Lock();
}

void UnlockObjectRegistry()
{
    s_RegistryLock.Unlock();
}

void RegisterObjectLocking(Object* object)
{
    if (object == nullptr)
        return;
    ScopedMutexLock lock(s_RegistryLock);
    InsertIntoRegistry(object);
}

void RegisterObjectWithoutLock(Object* object)
{
    if (object == nullptr)
        return;
    object->SetRuntimeTypeIndexFromType();
    InsertIntoRegistry(object);
}

namespace
{
// The registry lookup itself, inlined into both lookups below.
__attribute__((always_inline)) inline Object* LookUpRegistry(InstanceID id)
{
    // 0 and the table's two markers (-1, -2) in one unsigned test.
    static_assert(kInstanceIDNone == 0 && kRegistryEmptyKey == -1 && kRegistryDeletedKey == -2, "the excluded IDs");
    if (static_cast<uint32_t>(id) + 2u <= 2u || s_Registry == nullptr)
        return nullptr;
    return s_Registry->Find(id);
}
}

Object* FindObjectInRegistry(InstanceID id)
{
    return LookUpRegistry(id);
}

Object* ResolveInstanceID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* object = LookUpRegistry(id))
        return object;
    return ReadObjectByInstanceID(id);
}

Object* ReadObjectByInstanceID(InstanceID id)
{
    // Run-time objects live only in memory; there is no file to read them from.
    if (id <= kInstanceIDNone)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->LoadObject(id) : nullptr;
}

Object* ResolveInstanceIDForLoading(InstanceID id, bool loadingThread)
{
    if (!loadingThread)
        return ResolveInstanceID(id);
    if (id == kInstanceIDNone)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr)
        return manager->LoadObjectThreaded(id);
    ScopedMutexLock lock(s_RegistryLock);
    return FindObjectInRegistry(id);
}

Object* FindObjectIncludingPendingLoads(InstanceID id, int flags)
{
    if ((flags & 1) == 0)
        return ResolveInstanceID(id);
    Object* object;
    {
        ScopedMutexLock lock(s_RegistryLock);
        object = FindObjectInRegistry(id);
    }
    if (object != nullptr)
        return object;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || id == kInstanceIDNone)
        return nullptr;
    if (Object* pending = manager->FindInLoadingQueue(id))
        return pending;
    // Integration registers an object before it leaves the loading queue: one
    // that was integrated between the two lookups above is registered now.
    ScopedMutexLock lock(s_RegistryLock);
    return FindObjectInRegistry(id);
}

bool IsObjectAvailable(InstanceID id)
{
    if (FindObjectInRegistry(id) != nullptr)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsInstanceIDAvailableInFile(id);
}

void ClearRegisteredInstanceIDs(InstanceID* ids, int count)
{
    if (ids == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (FindObjectInRegistry(ids[i]) != nullptr)
            ids[i] = kInstanceIDNone;
    }
}

void FindObjectsOfTypeInRegistry(const TypeRecord* type, dynamic_array<Object*>& output, bool sort)
{
    if (type == nullptr || s_Registry == nullptr)
        return;
    size_t first = output.size();
    s_Registry->ForEach([&](InstanceID, Object* object) {
        if (object != nullptr && type->IsBaseOf(object->GetRuntimeTypeIndex()))
            output.push_back(object);
    });
    if (sort)
        std::sort(output.begin() + first, output.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void FindInstanceIDsOfTypeInRegistry(const TypeRecord* type, dynamic_array<InstanceID>& output, bool sort)
{
    if (type == nullptr || s_Registry == nullptr)
        return;
    size_t first = output.size();
    s_Registry->ForEach([&](InstanceID id, Object* object) {
        if (object != nullptr && type->IsBaseOf(object->GetRuntimeTypeIndex()))
            output.push_back(id);
    });
    if (sort)
        std::sort(output.begin() + first, output.end());
}

size_t GetRegisteredObjectCount()
{
    return s_Registry != nullptr ? s_Registry->Size() : 0;
}

void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr)
    {
        manager->InstanceIDToLocalIdentifier(id, identifier);
        return;
    }
    identifier = LocalSerializedObjectIdentifier();
}

void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr)
    {
        manager->LocalIdentifierToInstanceID(identifier, id);
        return;
    }
    id = kInstanceIDNone;
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->DetachObjectFromFile(object->GetInstanceID(), kPersistentManagerDetachBeingDestroyed);
    }
    DestroyRegisteredObject(object, kDestroyTakesLock);
}

void DestroyObjectByInstanceID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->DetachObjectFromFile(id, kPersistentManagerDetachNormal);
    if (Object* object = FindObjectInRegistry(id))
        DestroyRegisteredObject(object, kDestroyTakesLock);
}

void DestroyObjectKeepFileMapping(Object* object)
{
    if (object == nullptr)
        return;
    DestroyRegisteredObject(object, kDestroyTakesLock);
}

void DestroyObjectKeepFileMappingNoLock(Object* object)
{
    if (object == nullptr)
        return;
    DestroyRegisteredObject(object, kDestroyCallerHoldsLock);
}

void PrepareObjectForDestruction(Object* object)
{
    if (object == nullptr)
        return;
    PrepareRegisteredObject(object, kDestroyTakesLock);
}

void DeleteObjectMemory(Object* object)
{
    if (object == nullptr)
        return;
    MemLabel label = object->GetMemoryLabel();
    object->~Object();
    MemoryFree(object, label);
}
