// A device buffer shared by reference count between producers that keep
// their own GPU geometry across frames (canvas batches), instead of
// streaming it through the dynamic vertex buffer every frame.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class GfxDevice;

struct SharedGfxBuffer
{
    // The holder's own memory label (geometry).
    MemLabel label = kMemGeometry;
    std::atomic<uint32_t> refCount{1};
    GfxBuffer* buffer = nullptr;

    // existing (may be null) comes back as it is when nobody else holds it
    // and its buffer has description desc: exactly, or with allowLarger the
    // same target, mode and stride and at least desc's size. Otherwise the
    // caller's reference to existing is released and a new holder with a new
    // buffer of desc (no data) and one reference is returned; null, with an
    // error in the log, when the device makes no buffer.
    static SharedGfxBuffer* CreateOrReuse(GfxDevice& device, SharedGfxBuffer* existing, const GfxBufferDesc& desc,
                                          bool allowLarger);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last deletes the buffer through device and
    // frees the holder.
    void Release(GfxDevice& device);
};
