// The registry of class records: registration, depth-first numbering, lookups
// by ClassID and by name, placeholder records for unknown ClassIDs, and the
// classes' own start-up and shut-down callbacks.
//
// The process has one (TypeRegistry::Create at runtime initialisation, see
// Object::StaticInitialize). A TypeRegistry can also be built on its own, which
// is how tests number a tree of their own classes without touching the
// engine's numbering (see Runtime/BaseClasses/Testing/LocalTypeRegistry.h).
//
// Registration, numbering and the class callbacks run on the main thread
// during start-up and shutdown; lookups take no lock; only the placeholder
// map is guarded.
#pragma once

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class TypeRegistry
{
public:
    // Empty indexes (32 buckets each) under label BaseObject. Main thread.
    TypeRegistry();
    // Frees the indexes and the placeholders; records handed out by
    // GetPlaceholderTypeForClassID die with it. Main thread.
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Copies the image into the class's record and indexes it by ClassID and
    // by name. A ClassID registered before is logged with the conflict
    // message and ends the process: the earlier class would be left without
    // an index and its objects would pass every class test as Object. A
    // registration without record or name, or with ClassID -1 (the indexes'
    // empty key), is refused with an error. Main thread, before
    // InitializeAllTypes.
    void RegisterType(const TypeRegistrationDesc& desc);
    // A record without base, factory or callbacks (the message parameter
    // types), root of its own tree.
    void RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name, const char* classNamespace);

    // Numbers every registered class depth-first (children by name) and fills
    // the runtime type array. A class whose base was never registered is a
    // fatal error, as is a tree of more than 1,024 classes. Called once,
    // after the last registration; a second call is refused with an error
    // and keeps the first numbering. Main thread.
    void InitializeAllTypes();

    // The registered class, or null (ClassID -1 included). No lock: any
    // thread once start-up is over.
    const TypeRecord* FindTypeByClassID(int32_t classID) const;
    // The bare class name ("RectTransform"); case-insensitive on request
    // (ASCII, a walk of the name index). Null for a null or unknown name. No
    // lock, as above.
    const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive = false) const;
    // The placeholder for a ClassID that is not registered, created on first
    // request (label BaseObject) and kept until the registry is destroyed.
    // It does not look at the registered classes. Any thread (the
    // placeholder map has its readers-writer lock).
    const TypeRecord* GetPlaceholderTypeForClassID(int32_t classID);
    // Appends type and its descendants in index order (without abstract
    // classes on request). Null, or a record this registry did not number (a
    // placeholder), appends nothing.
    void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& output,
                               bool onlyNonAbstract) const;

    // The record numbered index, or null past the count.
    const TypeRecord* GetTypeByRuntimeTypeIndex(RuntimeTypeIndex index) const;
    // The number of numbered classes (0 before InitializeAllTypes).
    uint32_t GetRuntimeTypeCount() const;

    // Initialise callbacks by ascending ClassID, post-initialise likewise,
    // clean-up by descending ClassID. Main thread, after InitializeAllTypes.
    void RunInitializeClassCallbacks();
    void RunPostInitializeClassCallbacks();
    void RunCleanupClassCallbacks();

    // The global registry (label BaseObject). Create on an existing one
    // logs an error and keeps it; Destroy without one does nothing.
    static void Create();
    static void Destroy();

private:
    struct Impl;
    Impl* m_Impl;
};

// The global registry (created by Object::StaticInitialize). Using it before
// Create is a fatal error.
TypeRegistry& GetTypeRegistry();

// Shorthands for the global registry.
const TypeRecord* FindTypeByClassID(int32_t classID);
const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive = false);
const TypeRecord* GetPlaceholderTypeForClassID(int32_t classID);
void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& output, bool onlyNonAbstract);
void RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name, const char* classNamespace);
