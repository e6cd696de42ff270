// The hash map of the file systems keyed by path: sparsehash's dense hash map
// with the empty string as its empty key and "<>" as its deleted key, hashed
// with XXH32 under the file systems' seed, its buckets allocated under label
// 55 (File). Neither key can name a real archive or redirect, so no real
// path collides with them. Not synchronised: the owner guards it.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/XXHash.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

// The seed of every path hash of the file systems.
const uint32_t kPathHashSeed = 0x8f37154b;

struct PathHash
{
    size_t operator()(const core::string& path) const
    {
        return ComputeXXHash32(path.data(), path.size(), kPathHashSeed);
    }
};

// sparsehash wants the allocator of the older standard: rebind and the
// pointer and size types spelled out.
template <class T>
struct PathHashMapAllocator
{
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template <class U>
    struct rebind
    {
        typedef PathHashMapAllocator<U> other;
    };

    PathHashMapAllocator() = default;
    template <class U>
    PathHashMapAllocator(const PathHashMapAllocator<U>&)
    {
    }

    pointer allocate(size_type count)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<pointer>(
            MemoryAllocate(count * sizeof(T), align, kMemFile, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(pointer memory, size_type) { MemoryFree(memory, kMemFile); }
    size_type max_size() const { return static_cast<size_type>(-1) / sizeof(T); }
    void construct(pointer at, const T& value) { new (at) T(value); }
    void destroy(pointer at) { at->~T(); }
    pointer address(reference value) const { return &value; }
    const_pointer address(const_reference value) const { return &value; }

    template <class U>
    bool operator==(const PathHashMapAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const PathHashMapAllocator<U>&) const
    {
        return false;
    }
};

template <class Value>
class PathHashMap
    : public google::dense_hash_map<core::string, Value, PathHash, std::equal_to<core::string>,
                                    PathHashMapAllocator<std::pair<const core::string, Value>>>
{
public:
    PathHashMap()
    {
        this->set_empty_key(core::string("", kMemFile));
        this->set_deleted_key(core::string("<>", kMemFile));
    }
};
