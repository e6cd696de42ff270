// Allocation of devices under the graphics-device label (included by
// GfxDevice.h for its NewGfxDevice template).
#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <new>
#include <utility>

template<class T, class... Args>
T* NewGfxDevice(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemGfxDevice, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}
