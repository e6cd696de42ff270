/*
 * Creates, reuses and frees reference-counted holders of device buffers. CreateOrReuse consumes
 * the caller's reference to the old holder unless it returns that same holder, so the old pointer
 * must not be used afterwards, even when the result is null.
 */
#include "Runtime/GfxDevice/SharedGfxBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

#include <new>

namespace
{
bool SharedBufferFits(const GfxBufferDesc& have, const GfxBufferDesc& want, bool allowLarger)
{
    if (have.target != want.target || have.mode != want.mode || have.stride != want.stride)
        return false;
    return allowLarger ? have.size >= want.size : have.size == want.size;
}
} // namespace

SharedGfxBuffer* SharedGfxBuffer::CreateOrReuse(GfxDevice& device, SharedGfxBuffer* existing,
                                                const GfxBufferDesc& desc, bool allowLarger)
{
    if (existing != nullptr)
    {
        // A count of 1 means the caller is the sole owner, so no other holder can be using the
        // buffer's contents.
        if (existing->refCount.load(std::memory_order_acquire) == 1 && existing->buffer != nullptr &&
            SharedBufferFits(existing->buffer->GetDesc(), desc, allowLarger))
            return existing;
        existing->Release(device);
    }
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer == nullptr)
    {
        LogStringToConsole("SharedGfxBuffer: the device made no buffer", 0, __FILE__, __LINE__, kLogModeError, 0, 0,
                           nullptr);
        return nullptr;
    }
    void* memory = MemoryAllocate(sizeof(SharedGfxBuffer), alignof(SharedGfxBuffer), kMemGeometry, 0, __FILE__,
                                  __LINE__);
    if (memory == nullptr)
    {
        // No holder exists yet to own the buffer, so it is deleted here.
        device.DeleteBuffer(buffer);
        return nullptr;
    }
    SharedGfxBuffer* holder = new (memory) SharedGfxBuffer();
    holder->buffer = buffer;
    return holder;
}

void SharedGfxBuffer::Release(GfxDevice& device)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (buffer != nullptr)
        device.DeleteBuffer(buffer);
    // Copied out because the member can't be read once the destructor has run.
    const MemLabel holderLabel = label;
    this->~SharedGfxBuffer();
    MemoryFree(this, holderLabel);
}
