/*
 * Turns a compression type number into a codec object placed in engine memory, and later undoes
 * it. The factories switch on the type and build the codec through one shared template, which
 * hands the object the label its memory came from. The destroy functions read that label back from
 * the object, so callers need not remember it.
 */
#include "Runtime/Files/Compression.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Lz4Compressor.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>

ICompressor::~ICompressor() = default;
IDecompressor::~IDecompressor() = default;

namespace
{
// Null here means the allocation failed. The factories pass it on without logging, so a supported
// type can also yield null.
template <typename T>
T* NewCodec(MemLabel label)
{
    void* memory = MemoryAllocate(sizeof(T), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(label) : nullptr;
}
} // namespace

ICompressor* CreateCompressor(int32_t compressionType, MemLabel label)
{
    switch (compressionType)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLz4:
        return NewCodec<Lz4Compressor>(label);
    // Type 3 lands here as well: its blocks can be decoded but there is no compressor for it.
    default:
        LogString(Format("Compressing this format (%d) is not supported on this platform.", compressionType).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
}

IDecompressor* CreateDecompressor(int32_t compressionType, MemLabel label)
{
    switch (compressionType)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLzma:
        return NewCodec<LzmaDecompressor>(label);
    case kCompressionLz4:
    case kCompressionLz4HC:
        return NewCodec<Lz4Decompressor>(label);
    default:
        LogString(Format("Decompressing this format (%d) is not supported on this platform.", compressionType).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
}

void DestroyCompressor(ICompressor* compressor)
{
    if (compressor == nullptr)
        return;
    // The label lives inside the object, so it is copied out before the destructor ends the
    // object's life; MemoryFree then still has it.
    const MemLabel label = compressor->GetMemLabel();
    compressor->~ICompressor();
    MemoryFree(compressor, label);
}

void DestroyDecompressor(IDecompressor* decompressor)
{
    if (decompressor == nullptr)
        return;
    const MemLabel label = decompressor->GetMemLabel();
    decompressor->~IDecompressor();
    MemoryFree(decompressor, label);
}
