// The class record every engine class has exactly one of, and the "is a" test
// on the runtime type index that replaces the language's type information.
//
// A class's record is a static object that starts as the placeholder value
// ("[UNREGISTERED]", ClassID -1). Registration copies the class's image into
// it; TypeRegistry::InitializeAllTypes then numbers every class depth-first so
// that a class and all its descendants are one range of indices.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstdint>

class Object;
struct TypeRecord;

typedef uint32_t RuntimeTypeIndex;

// The index of a record that has not been numbered yet.
const RuntimeTypeIndex kRuntimeTypeIndexUnassigned = 0x80000000u;

// Objects keep their class's index in 11 bits; all ones means "not
// registered" and fails every class test (no class range reaches it, since
// the runtime type array holds at most 1,024 classes).
const RuntimeTypeIndex kObjectTypeIndexUnset = 0x7ffu;

// How an object is being created; the factory passes it to the constructor
// and Object::Produce decides by it how the new object is registered.
enum ObjectCreationMode
{
    // Created and registered on the main thread, taking the registry lock.
    kCreateObjectDefault = 0,
    // Created by the persistent manager (possibly on the loading thread); it
    // registers the object itself when it integrates it.
    kCreateObjectFromNonMainThread = 1,
    // Registered without taking the lock: the caller holds it.
    kCreateObjectDefaultNoLock = 2,
};

// The factory of a class: allocates and constructs an object under label, or
// answers null (abstract classes).
typedef Object* (*ObjectFactory)(MemLabel label, ObjectCreationMode mode);

// A class attribute: what kind of attribute (itself a record) and its data.
struct TypeAttribute
{
    const TypeRecord* type;
    const void* data;
};

struct TypeRecord
{
    const TypeRecord* base = nullptr;
    ObjectFactory factory = nullptr;
    // Without namespace: "Component", "RectTransform".
    const char* className = "[UNREGISTERED]";
    // Empty for most; "Dorod", "UI", "TextRendering" for the namespaced ones.
    const char* classNamespace = "";
    // The number serialized files name the class by.
    int32_t classID = -1;
    int32_t size = -1;
    RuntimeTypeIndex runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    // The number of classes in the subtree rooted here, the class included.
    uint32_t descendantCount = 0;
    uint8_t isAbstract = 0;
    // Declared to admit no subclasses.
    uint8_t isFinal = 0;
    // Two flag bytes that no class of this system sets.
    uint8_t reservedFlags[2] = {0, 0};
    const TypeAttribute* attributes = nullptr;
    uint32_t attributeCount = 0;

    // True when this class is `other` or derived from it: the unsigned range
    // test on the indices. A record that is not numbered fails against every
    // numbered class.
    bool IsDerivedFrom(const TypeRecord* other) const
    {
        return runtimeTypeIndex - other->runtimeTypeIndex < other->descendantCount;
    }

    // The range test for an object's stored 11-bit index (see Object).
    bool IsBaseOf(RuntimeTypeIndex index) const { return index - runtimeTypeIndex < descendantCount; }

    bool HasFactory() const { return factory != nullptr; }
};

typedef void (*ClassCallback)();

// What one class hands to TypeRegistry::RegisterType: the image of its record,
// where the record lives, and its optional class callbacks.
struct TypeRegistrationDesc
{
    TypeRecord init;
    TypeRecord* type = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

// The record of class T (declared with DOROD_DECLARE_OBJECT or, for Object
// itself, by hand).
template<class T>
inline const TypeRecord* TypeOf()
{
    return &T::s_TypeRecord;
}
