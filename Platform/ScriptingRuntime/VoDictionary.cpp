/*
 * Holds the parts of the dictionary that do not depend on its key and value types, so the
 * template's instantiations share them. They also share one managed class, DictionaryBase_o. The
 * raising functions keep messages and exception classes out of the template, and two string
 * functions supply a text hash and the equality that matches it.
 */
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace vo
{
namespace
{
struct KeyNotFoundException_o : Vo2ZozException
{
    VO_CLASS();
};
struct SystemExceptionParent
{
    static ClassInfo* vo_Class() { return corlib::SystemException(); }
};
} // namespace

VO_DEFINE_CLASS(KeyNotFoundException_o, NoStatics, "mscorlib.dll", "System.Collections.Generic",
                "KeyNotFoundException", SystemExceptionParent, kClassPublic | kClassSerializable, VO_NO_FIELDS,
                VO_NO_METHODS, nullptr)
VO_DEFINE_CLASS(DictionaryBase_o, NoStatics, "mscorlib.dll", "System.Collections.Generic", "Dictionary`2",
                ObjectParent, kClassPublic | kClassSerializable, VO_DICTIONARY_FIELDS, VO_NO_METHODS, nullptr)

ClassInfo* KeyNotFoundExceptionClass()
{
    return KeyNotFoundException_o::vo_Class();
}

void RaiseKeyNotFound()
{
    Raise(CreateException(KeyNotFoundException_o::vo_Class(), "The given key was not present in the dictionary."));
}

void RaiseDuplicateKey()
{
    Raise(CreateException(corlib::ArgumentException(), "An item with the same key has already been added."));
}

void RaiseEnumerationChanged()
{
    Raise(CreateException(corlib::InvalidOperationException(),
                          "Collection was modified; enumeration operation may not execute."));
}

void RaiseNullKey()
{
    Raise(CreateArgumentNullException("key"));
}

void* DictionaryAllocateEntries(int32_t count, size_t entrySize)
{
    // Rounds an entry up to whole pointers: with 8-byte pointers, 20 bytes become (20 + 7) / 8 = 3
    // slots, or 24 bytes.
    size_t slots = (entrySize + sizeof(void*) - 1) / sizeof(void*);
    void* storage = AllocateScanned(slots * sizeof(void*) * static_cast<size_t>(count));
    if (storage == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    std::memset(storage, 0, slots * sizeof(void*) * static_cast<size_t>(count));
    return storage;
}

int32_t StringHashOf(const Vo2ZozString* s)
{
    // Unsigned arithmetic lets the product wrap. The result may be negative, and the dictionary
    // masks off the sign bit because -1 marks a removed entry.
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < s->length; ++i)
        h = (h ^ s->chars[i]) * 16777619u;
    return static_cast<int32_t>(h);
}

bool StringTextEquals(const Vo2ZozString* a, const Vo2ZozString* b)
{
    if (a == b)
        return true;
    // Comparing lengths first keeps memcmp within both strings.
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return std::memcmp(a->chars, b->chars, sizeof(char16_t) * static_cast<size_t>(a->length)) == 0;
}
} // namespace vo
