// The hash map of the file systems keyed by path: sparsehash's dense hash map
// with the empty string as its empty key and "<>" as its deleted key, hashed
// with XXH32 under the file systems' seed, its buckets allocated under label
// 55 (File). Neither key can name a real archive or redirect, so no real
// path collides with them. Not synchronised: the owner guards it.
#pragma once

#include "Runtime/Allocator/LabelAllocator.h"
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

template <class Value>
class PathHashMap
    : public google::dense_hash_map<core::string, Value, PathHash, std::equal_to<core::string>,
                                    LabelAllocator<std::pair<const core::string, Value>, kMemFile>>
{
public:
    PathHashMap()
    {
        this->set_empty_key(core::string("", kMemFile));
        this->set_deleted_key(core::string("<>", kMemFile));
    }
};
