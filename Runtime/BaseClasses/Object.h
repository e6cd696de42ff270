// Object: the root of every engine object (game objects, components, assets,
// managers), its instance ID, and the process-wide object registry that maps
// IDs to objects.
//
// Writing a class: declare it with DOROD_DECLARE_OBJECT in its header, define
// it with DOROD_IMPLEMENT_OBJECT (or DOROD_IMPLEMENT_ABSTRACT_OBJECT) and a
// RegisterClass_<Name> function in its source, and add that function to the
// list in Runtime/Engine/EngineClassList.h. A serialized class also adds
// DOROD_DECLARE_SERIALIZE / DOROD_IMPLEMENT_SERIALIZE and writes one Transfer
// template that transfers Super first. See ObjectDefines.h.
//
// Class tests never use the language's type information: Is<T>() and
// ObjectCast<T>() are the range test on the object's runtime type index.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Serialize/TransferFunctionsFwd.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct EventEntry;

class Object
{
public:
    // The label's low 11 bits, type index unset, no hide flags, not
    // persistent, ID 0, no events, no wrapper. Subclasses take the label and
    // the mode and pass them on.
    Object(MemLabel label, ObjectCreationMode mode);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Main-thread clean-up, called by DestroySingleObject before the
    // destructor (which may run on the batch-delete thread).
    virtual void CleanupBeforeDestroy() {}
    // After the object was loaded, created (mode 4) or cloned (mode 4).
    virtual void AwakeAfterLoad(int awakeMode) { (void)awakeMode; }
    // Work a loaded object may do on the loading thread before integration.
    virtual void AwakeOnLoadingThread() {}
    // Repairs invariants after loading.
    virtual void CheckConsistency() {}
    // Restores the defaults of the serialized fields.
    virtual void Reset() {}
    // Derives defaults from the other components of the same game object.
    virtual void ResetFromSiblings() {}
    // True when the scripting bridge must never build a generic wrapper.
    virtual bool NeedsScriptForWrapper() const { return false; }
    // The record of the object's own class.
    virtual const TypeRecord* GetType() const;
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    // Stores the 7 bits of the managed HideFlags value.
    virtual void SetHideFlags(int flags);
    virtual uint64_t GetRuntimeMemoryBytes() const { return 0; }
    // With an object, holds it through a strong handle; with null, clears
    // the held wrapper's native pointer and releases the handle.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr object);
    // The serialized layout can differ between objects of the class.
    virtual bool HasPerObjectLayout() const { return false; }

    // One slot per transfer kind, filled by DOROD_IMPLEMENT_SERIALIZE. Object
    // itself transfers nothing.
    virtual void VirtualRedirectTransfer(StreamedBinaryWriter& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryReader& transfer);
    virtual void VirtualRedirectTransfer(PPtrRemapper& transfer);
    virtual void VirtualRedirectTransfer(TypeTreeGenerator& transfer);
    virtual void VirtualRedirectTransfer(SafeBinaryReader& transfer);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { (void)transfer; }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    MemLabel GetMemoryLabel() const { return static_cast<MemLabel>(Bits() & kLabelMask); }
    int GetHideFlags() const { return static_cast<int>((Bits() >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return (Bits() & kPersistentBit) != 0; }
    void SetPersistentFlag(bool persistent);
    // The class's index from registration on; kObjectTypeIndexUnset before.
    RuntimeTypeIndex GetRuntimeTypeIndex() const { return Bits() >> kTypeIndexShift; }

    // "Is a": this object's class is T or derived from T.
    template<class T>
    bool Is() const { return TypeOf<T>()->IsBaseOf(GetRuntimeTypeIndex()); }
    bool IsDerivedFrom(const TypeRecord* type) const { return type->IsBaseOf(GetRuntimeTypeIndex()); }

    EventEntry*& GetEventListHead() { return m_EventList; }
    const ScriptingGCHandle& GetScriptingHandle() const { return m_ScriptingHandle; }

    // Creates an object of classToCreate through its factory and registers it
    // (see the modes). id 0 allocates the next run-time ID. When the new
    // object is not a targetClass (or derived), it is reset and destroyed and
    // null is returned; a class without factory gives null. Main thread for
    // modes 0 and 2.
    static Object* Produce(const TypeRecord* targetClass, const TypeRecord* classToCreate, InstanceID id,
                           MemLabel label, ObjectCreationMode mode);

    // Gives the object the next run-time ID and its type index, and inserts
    // it, under the registry lock (or, WithoutLock, for a caller holding it).
    static void AllocateInstanceIDAndRegister(Object* object);
    static void AllocateInstanceIDAndRegisterWithoutLock(Object* object);
    // The next run-time ID without an object (-12, -14, ...). Any thread.
    static InstanceID AllocateNextInstanceID();

    // The object system's runtime initialisation (registered with the
    // runtime initialise-and-cleanup list at order 0): creates the type
    // registry, the object registry (131,072 buckets) and registers the
    // class Object. StaticDestroy frees both again. Main thread.
    static void StaticInitialize();
    static void StaticDestroy();

    // The guarded immediate destroy (DestroyObject.h): destroys object now,
    // a game object with its whole hierarchy, or logs why it may not and
    // destroys nothing. skipDependencyCheck skips the check that other
    // components require this one. Null does nothing. Main thread.
    static void DestroyImmediateChecked(Object* object, bool skipDependencyCheck = false);

    // Sets the object's type index from GetType() (registration does this).
    void SetRuntimeTypeIndexFromType();
    // Sets the ID of an object that is about to be registered.
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }

protected:
    template<class T> friend class ObjectFactoryHelper;
    friend void DestroySingleObject(Object* object);
    friend void DestroyObjectKeepFileMappingNoLock(Object* object);

    enum : uint32_t
    {
        kLabelMask = 0x7ffu,
        kHideFlagsShift = 13,
        kHideFlagsMask = 0x7fu,
        kPersistentBit = 1u << 20,
        kTypeIndexShift = 21,
    };

    // Sits right after the virtual-table pointer (offset 8): managed code
    // reads the ID straight from the native object.
    InstanceID m_InstanceID;
    // Bits 0-10 label, 13-19 hide flags, 20 persistent, 21-31 type index.
    // One thread may write some bits while another reads the others: the
    // main thread reads an object into the loading queue (setting its
    // persistent bit) while the loading thread sorts the queue by class. The
    // word is atomic, every change a compare-and-swap of the bits it
    // changes; no other memory is ordered by it, so all accesses are relaxed.
    std::atomic<uint32_t> m_ObjectBits;

private:
    uint32_t Bits() const { return m_ObjectBits.load(std::memory_order_relaxed); }
    // Replaces the bits of mask with those of value, leaving the others.
    void UpdateBits(uint32_t mask, uint32_t value);
    EventEntry* m_EventList;
    ScriptingGCHandle m_ScriptingHandle;

public:
    static TypeRecord s_TypeRecord;
    typedef Object ThisType;
};

// The class test as a cast: object when it is a T, else null (also for null).
template<class T>
inline T* ObjectCast(Object* object)
{
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}
template<class T>
inline const T* ObjectCast(const Object* object)
{
    return object != nullptr && object->Is<T>() ? static_cast<const T*>(object) : nullptr;
}

// The byte offset of m_InstanceID in every object (8), for managed code.
int GetOffsetOfInstanceIDInCPlusPlusObject();

// The registry lock. Only the main thread inserts and erases, always under
// it; other threads look IDs up under it; the main thread looks up without.
// Taken inside the persistent manager's locks, never the other way round.
void LockObjectRegistry();
void UnlockObjectRegistry();

// Inserts an object whose ID is already set, under the lock / for a caller
// that holds it (the latter also sets the type index). A duplicate ID is
// refused with an error and leaves the existing entry. Main thread.
void RegisterObjectLocking(Object* object);
void RegisterObjectWithoutLock(Object* object);

// The registered object of id, loading a positive ID through the persistent
// manager when it is not in memory; null for 0, for unregistered IDs of 0 or
// below, and when nothing holds the ID. Main thread (no lock).
Object* ResolveInstanceID(InstanceID id);
// The in-memory lookup alone (no lock, main thread): the registered object
// or null.
Object* FindObjectInRegistry(InstanceID id);
// The loading step of ResolveInstanceID: IDs of 0 or below give null.
Object* ReadObjectByInstanceID(InstanceID id);
// With loadingThread, the persistent manager's thread-safe lookup-or-read;
// otherwise ResolveInstanceID.
Object* ResolveInstanceIDForLoading(InstanceID id, bool loadingThread);
// With bit 0 of flags, looks the ID up under the lock and else asks the
// persistent manager for an object read but not yet integrated.
Object* FindObjectIncludingPendingLoads(InstanceID id, int flags);
bool IsObjectAvailable(InstanceID id);
// Sets every registered ID of ids to 0.
void ClearRegisteredInstanceIDs(InstanceID* ids, int count);
// Every registered object (or ID) of class type or derived; sorted by
// ascending ID when sort is set. Main thread.
void FindObjectsOfTypeInRegistry(const TypeRecord* type, dynamic_array<Object*>& output, bool sort);
void FindInstanceIDsOfTypeInRegistry(const TypeRecord* type, dynamic_array<InstanceID>& output, bool sort);
// The number of registered objects.
size_t GetRegisteredObjectCount();

// Forwarded to the persistent manager; false (and a zero result) without one.
struct LocalSerializedObjectIdentifier;
void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier);
void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id);

// Destroys an object now: detaches it from its file when persistent, then,
// under the registry lock, invokes its destroy events, erases it, runs
// CleanupBeforeDestroy, zeroes its ID, releases its wrapper, destructs and
// frees it with its own label. Null does nothing. Main thread.
void DestroySingleObject(Object* object);
void DestroyObjectByInstanceID(InstanceID id);
// As DestroySingleObject without detaching from the file (NoLock: the
// caller holds the registry lock).
void DestroyObjectKeepFileMapping(Object* object);
void DestroyObjectKeepFileMappingNoLock(Object* object);
// The main-thread half of DestroySingleObject without the file detach and
// without freeing: destroy events, erase (under the registry lock),
// CleanupBeforeDestroy, ID 0, wrapper released. The object is left for
// DeleteObjectMemory (the batched deletion). Null does nothing. Main thread.
void PrepareObjectForDestruction(Object* object);
// Destructor and free only, for an object already out of the registry.
// Any thread (the batch-delete thread).
void DeleteObjectMemory(Object* object);

