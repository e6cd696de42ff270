// The blob copy: a record and everything its offset pointers reach, laid
// out depth first into one block (the root first, every record and array
// at its alignment, float4 arrays on 16 bytes, an empty array as offset 0)
// by the blob writer, then copied in one piece into a block of the target
// allocator (alignment 16). The copy can move anywhere as raw bytes.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Serialize/OffsetPtrBlobWriter.h"

#include <cstring>

namespace animus
{
// The copy of root in allocator, its byte size in size; null (the size
// still reported) when the allocator refuses or the layout failed (size 0).
template <class T>
T* CopyBlob(T& root, memory::Allocator& allocator, size_t& size)
{
    size = 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    OffsetPtrBlobWriter writer(bytes, 0, -2);
    writer.TransferRoot(root);
    if (writer.HasError() || bytes.empty())
        return nullptr;
    size = bytes.size();
    void* block = allocator.Allocate(bytes.size(), 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    return static_cast<T*>(block);
}
} // namespace animus
