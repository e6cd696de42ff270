// What the two JSON transfer kinds share: their memory (every document,
// member and element list, copied string, parse stack and output buffer comes
// from the engine allocator under the temporary label, on the thread that
// serializes), the meta flags they read, and the type names they use.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

// NaN and the infinities print as NaN, Infinity and -Infinity. Set before
// any RapidJSON header so that every writer (the pretty one as well) agrees.
#ifndef RAPIDJSON_WRITE_DEFAULT_FLAGS
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
#endif

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>

// The base allocator of the documents' pools and of the parse stack.
class JSONTempAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size)
    {
        if (size == 0)
            return nullptr;
        return MemoryAllocate(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    }
    void* Realloc(void* originalPtr, size_t originalSize, size_t newSize)
    {
        (void)originalSize;
        if (newSize == 0)
        {
            Free(originalPtr);
            return nullptr;
        }
        return MemoryReallocate(originalPtr, newSize, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    }
    static void Free(void* ptr) { MemoryFree(ptr, kMemTempAlloc); }
};

typedef rapidjson::MemoryPoolAllocator<JSONTempAllocator> JSONPoolAllocator;
typedef rapidjson::GenericValue<rapidjson::UTF8<>, JSONPoolAllocator> JSONValue;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JSONPoolAllocator, JSONTempAllocator> JSONDocument;
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JSONTempAllocator> JSONStringBuffer;

// The meta flags that the JSON kinds read.
enum JSONTransferMetaFlags : uint32_t
{
    // A UInt8 that is a bool to the user: written as true or false.
    kJSONUInt8AsBool = 0x100,
    // Left out when the transfer flags carry kJSONSkipFlaggedFields.
    kJSONSkippableField = 0x80000,
    // A 64-bit integer written as 16 hexadecimal digits of its bytes.
    kJSONInt64AsHexString = 0x1000000,
};

// The transfer flag that leaves out the fields marked kJSONSkippableField.
enum : uint32_t
{
    kJSONSkipFlaggedFields = 0x2
};

template<class T>
class PPtr;

// The type name of a value as the reader sets it while inside the value (the
// key of field renames): a basic value's name, "string", "vector" for an
// array, a structure's own name.
template<class T>
struct JSONTypeName
{
    static const char* Get()
    {
        if constexpr (kIsSerializeBasicType<T>)
            return SerializeBasicType<T>::GetTypeString();
        else if constexpr (kIsSerializeContainer<T>)
            return "vector";
        else
            return SerializeTraits<T>::GetTypeString();
    }
};
template<>
struct JSONTypeName<core::string>
{
    static const char* Get() { return "string"; }
};
template<class T, size_t A>
struct JSONTypeName<dynamic_array<T, A>>
{
    static const char* Get() { return "vector"; }
};
// An object reference, read with kJSONObjectReferences only.
template<class T>
struct JSONTypeName<PPtr<T>>
{
    static const char* Get() { return "PPtr"; }
};
