/*
 * Keeps a lock-guarded ordered map from a pair of 64-bit words to an untyped pointer and hands it
 * out as plain function pointers. The record functions only check for null and forward to the word
 * functions, so locking and map access are written once for each operation. A lookup never creates
 * the map, while an insertion does so on demand. Pointers are stored and returned as given:
 * nothing here dereferences or frees them.
 */
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace
{
// Map nodes live under the permanent label.
template <class T>
struct PluginInterfaceNodeAllocator
{
    typedef T value_type;
    PluginInterfaceNodeAllocator() = default;
    template <class U>
    PluginInterfaceNodeAllocator(const PluginInterfaceNodeAllocator<U>&)
    {
    }
    T* allocate(std::size_t n)
    {
        void* memory = MemoryAllocate(n * sizeof(T), alignof(T), kMemPermanent, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        // The map builds a node in this memory without checking it, so failure has to leave by
        // exception.
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t) { MemoryFree(p, kMemPermanent); }
    // The allocator holds no state, so memory taken through one instance can be released through
    // another, including one rebound to the node type.
    template <class U>
    bool operator==(const PluginInterfaceNodeAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const PluginInterfaceNodeAllocator<U>&) const
    {
        return false;
    }
};

// Pairs compare by first word, then second, so swapped words form a different key.
typedef std::pair<uint64_t, uint64_t> PluginInterfaceKey;

struct PluginInterfaceMap
{
    std::mutex mutex;
    std::map<PluginInterfaceKey, void*, std::less<PluginInterfaceKey>,
             PluginInterfaceNodeAllocator<std::pair<const PluginInterfaceKey, void*>>>
        interfaces;
};

RuntimeLifetimeStatic<PluginInterfaceMap> s_PluginInterfaces("", "PluginInterfaces", kRuntimeLifetimeCreateAtInitialize,
                                                             -1, kMemPermanent);

void* FindPluginInterfaceByWords(uint64_t high, uint64_t low)
{
    // Null before the map is created, which a caller sees as an identifier not found.
    PluginInterfaceMap* map = s_PluginInterfaces.Get();
    if (map == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(map->mutex);
    auto found = map->interfaces.find(PluginInterfaceKey(high, low));
    return found != map->interfaces.end() ? found->second : nullptr;
}

void AddPluginInterfaceByWords(uint64_t high, uint64_t low, void* ptr)
{
    PluginInterfaceMap* map = s_PluginInterfaces.GetOrCreate();
    if (map == nullptr)
        return;
    std::lock_guard<std::mutex> lock(map->mutex);
    // emplace leaves an identifier already present with its first interface.
    map->interfaces.emplace(PluginInterfaceKey(high, low), ptr);
}

void* FindPluginInterface(const InterfaceGUID* guid)
{
    return guid != nullptr ? FindPluginInterfaceByWords(guid->high, guid->low) : nullptr;
}

void AddPluginInterface(const InterfaceGUID* guid, void* ptr)
{
    if (guid != nullptr)
        AddPluginInterfaceByWords(guid->high, guid->low, ptr);
}
} // namespace

PluginInterfaceTable* GetPluginInterfaceTable()
{
    // Built on the first call; later calls return the same address.
    static PluginInterfaceTable s_Table = {&FindPluginInterface, &AddPluginInterface, &FindPluginInterfaceByWords,
                                           &AddPluginInterfaceByWords};
    return &s_Table;
}
