// Objects of the web request module live under the web-request memory label.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <new>
#include <utility>

template <class T, class... Args>
T* WebRequestNew(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), kMemWebRequest, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    return new (memory) T(std::forward<Args>(args)...);
}

template <class T>
void WebRequestDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemWebRequest);
}
