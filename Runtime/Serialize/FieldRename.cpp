/*
 * Maps a class and its current field name to that field's former names, through a hash index over
 * an array of separately allocated keys. Registration finds or creates the key, then appends the
 * former name unless it is already there; a lookup runs the same hash and probe but changes
 * nothing. All functions share one table, made by the first valid registration and destroyed by
 * the clear. Nothing here locks, so registration and removal must not overlap with lookups.
 */
#include "Runtime/Serialize/FieldRename.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstring>

namespace
{
// One (class, current name) key with its former names, kept as a run of the
// name array so that a lookup hands out one contiguous array.
struct RenameKey
{
    const char* className;
    const char* currentName;
    // Kept so that a rebuild of the index need not hash the names again, and a probe compares text
    // only when the full hashes match.
    uint32_t hash;
    dynamic_array<const char*> formerNames;
};

// Continues an FNV-1a hash from the given state, so that two texts can be chained into one value.
uint32_t HashName(uint32_t hash, const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        hash ^= *c;
        hash *= 16777619u;
    }
    return hash;
}

uint32_t HashKey(const char* className, const char* currentName)
{
    uint32_t hash = HashName(0x811C9DC5u, className);
    // A separator between the texts: without it ("ab", "c") and ("a", "bc") would feed the same
    // bytes and always collide.
    hash ^= 0xFF;
    hash *= 16777619u;
    return HashName(hash, currentName);
}

// Keys in registration order and an open-addressing index over them (-1
// empty), a power of two at most half full.
struct RenameTable
{
    dynamic_array<RenameKey*> keys{kMemSerialization};
    // Each slot holds a position in keys, so moving a key there calls for a rebuild.
    dynamic_array<int32_t> index{kMemSerialization};
};

RenameTable* s_Table = nullptr;

RenameTable& GetTable()
{
    if (s_Table == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(RenameTable), alignof(RenameTable), kMemSerialization, 0, __FILE__,
                                      __LINE__);
        s_Table = new (memory) RenameTable();
    }
    return *s_Table;
}

int32_t FindKey(const RenameTable& table, const char* className, const char* currentName, uint32_t hash)
{
    if (table.index.empty())
        return -1;
    size_t mask = table.index.size() - 1;
    // Probing wraps: with 64 slots, slot 63 is followed by (63 + 1) & 63 = 0. It ends because a
    // half-full index still has an empty slot.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        int32_t entry = table.index[slot];
        if (entry < 0)
            return -1;
        const RenameKey& key = *table.keys[static_cast<size_t>(entry)];
        if (key.hash == hash && std::strcmp(key.className, className) == 0 &&
            std::strcmp(key.currentName, currentName) == 0)
            return entry;
    }
}

// Takes the first empty slot without looking for an equal key; the caller must know the key is
// absent and have made room.
void InsertIndex(RenameTable& table, int32_t entry)
{
    size_t mask = table.index.size() - 1;
    size_t slot = table.keys[static_cast<size_t>(entry)]->hash & mask;
    while (table.index[slot] >= 0)
        slot = (slot + 1) & mask;
    table.index[slot] = entry;
}

bool GrowIndexFor(RenameTable& table, size_t keyCount)
{
    // 64 slots serve 32 keys; the 33rd needs 66, so the index doubles to 128.
    if (keyCount * 2 <= table.index.size())
        return true;
    size_t size = table.index.empty() ? 64 : table.index.size() * 2;
    while (keyCount * 2 > size)
        size *= 2;
    table.index.clear();
    table.index.resize_initialized(size, -1);
    if (table.index.size() != size)
        return false;
    for (size_t i = 0; i < table.keys.size(); ++i)
        InsertIndex(table, static_cast<int32_t>(i));
    return true;
}
} // namespace

void RegisterFieldRename(const char* className, const char* formerName, const char* currentName)
{
    if (className == nullptr || formerName == nullptr || currentName == nullptr)
    {
        LogString("RegisterFieldRename: a class name or field name is missing; the rename is ignored.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    RenameTable& table = GetTable();
    uint32_t hash = HashKey(className, currentName);
    int32_t entry = FindKey(table, className, currentName, hash);
    if (entry < 0)
    {
        // Grows before the key joins the array: the rebuild indexes every key in it, so one added
        // earlier would be indexed twice.
        if (!GrowIndexFor(table, table.keys.size() + 1))
            return;
        void* memory =
            MemoryAllocate(sizeof(RenameKey), alignof(RenameKey), kMemSerialization, 0, __FILE__, __LINE__);
        if (memory == nullptr)
            return;
        RenameKey* key = new (memory) RenameKey{className, currentName, hash, dynamic_array<const char*>(kMemSerialization)};
        table.keys.push_back(key);
        entry = static_cast<int32_t>(table.keys.size() - 1);
        InsertIndex(table, entry);
    }
    dynamic_array<const char*>& formerNames = table.keys[static_cast<size_t>(entry)]->formerNames;
    for (const char* name : formerNames)
    {
        if (std::strcmp(name, formerName) == 0)
            return;
    }
    formerNames.push_back(formerName);
}

void RegisterFieldRenameForDerivedClasses(const char* className, const char* formerName, const char* currentName)
{
    if (className == nullptr)
    {
        // Passed on with its null so that the error is logged there and the registry is never
        // searched for a null name.
        RegisterFieldRename(className, formerName, currentName);
        return;
    }
    const TypeRecord* type = FindTypeByName(className);
    if (type == nullptr)
    {
        RegisterFieldRename(className, formerName, currentName);
        return;
    }
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    FindAllDerivedClasses(type, derived, false);
    // The class itself comes with its descendants; register it first either
    // way.
    RegisterFieldRename(className, formerName, currentName);
    // A class met again here adds nothing, since registration drops a former name it already
    // holds.
    for (const TypeRecord* record : derived)
    {
        if (record != nullptr && record->className != nullptr)
            RegisterFieldRename(record->className, formerName, currentName);
    }
}

const char* const* FindFieldRenames(const char* className, const char* currentName, size_t& count)
{
    count = 0;
    // Tests the pointer instead of calling GetTable, so a lookup never creates the table.
    if (className == nullptr || currentName == nullptr || s_Table == nullptr)
        return nullptr;
    int32_t entry = FindKey(*s_Table, className, currentName, HashKey(className, currentName));
    if (entry < 0)
        return nullptr;
    const dynamic_array<const char*>& formerNames = s_Table->keys[static_cast<size_t>(entry)]->formerNames;
    count = formerNames.size();
    return formerNames.data();
}

void UnregisterFieldRenames(const char* className)
{
    if (className == nullptr || s_Table == nullptr)
        return;
    RenameTable& table = *s_Table;
    // Survivors slide down in order: when key 1 of 0, 1, 2 goes, key 2 moves to position 1.
    size_t kept = 0;
    for (size_t i = 0; i < table.keys.size(); ++i)
    {
        RenameKey* key = table.keys[i];
        if (std::strcmp(key->className, className) == 0)
        {
            key->~RenameKey();
            MemoryFree(key, kMemSerialization);
        }
        else
            table.keys[kept++] = key;
    }
    table.keys.resize_uninitialized(kept);
    // Positions have shifted, and emptying single slots would cut probe chains running through
    // them, so the whole index is reset and refilled.
    for (int32_t& slot : table.index)
        slot = -1;
    for (size_t i = 0; i < table.keys.size(); ++i)
        InsertIndex(table, static_cast<int32_t>(i));
}

void ClearFieldRenames()
{
    if (s_Table == nullptr)
        return;
    // The table holds bare pointers that its destructor does not follow, so the keys are destroyed
    // first; the name texts are not owned and stay.
    for (RenameKey* key : s_Table->keys)
    {
        key->~RenameKey();
        MemoryFree(key, kMemSerialization);
    }
    s_Table->~RenameTable();
    MemoryFree(s_Table, kMemSerialization);
    s_Table = nullptr;
}
