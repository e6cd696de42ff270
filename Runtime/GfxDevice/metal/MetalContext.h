// What every part of the Metal back end shares: the process-wide Metal
// objects (the device, the command queue in use, the descriptor classes), the
// frame numbers every GPU resource is stamped with, the frames-in-flight
// semaphore, and the console print with the "Metal: " prefix.
//
// The frame number advances once per present on the thread that executes
// device commands; the last completed frame is written by command-buffer
// completion handlers on the GPU's thread and only ever grows. Both are read
// without a lock: reading an older value only delays reuse.
#pragma once

#include "Platform/Metal/Metal.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <semaphore.h>
#include <utility>

// The descriptor classes of the Metal framework, looked up by name.
enum MetalClassIndex
{
    kMetalClassDepthStencilDescriptor,
    kMetalClassStencilDescriptor,
    kMetalClassRenderPipelineDescriptor,
    kMetalClassComputePipelineDescriptor,
    kMetalClassRenderPipelineColorAttachmentDescriptor,
    kMetalClassRenderPassDescriptor,
    kMetalClassRenderPassAttachmentDescriptor,
    kMetalClassRenderPassColorAttachmentDescriptor,
    kMetalClassRenderPassDepthAttachmentDescriptor,
    kMetalClassRenderPassStencilAttachmentDescriptor,
    kMetalClassSamplerDescriptor,
    kMetalClassVertexDescriptor,
    kMetalClassVertexAttributeDescriptor,
    kMetalClassVertexBufferLayoutDescriptor,
    kMetalClassTextureDescriptor,
    kMetalClassCompileOptions,
    kMetalClassCount
};

// Looks the sixteen classes up in the framework's bundle (DorodGetMetalBundle,
// classNamed:). False, with the missing names printed, when the bundle or any
// class is missing. Main thread, before the device exists.
bool LoadMetalClasses();
// A class looked up by LoadMetalClasses, or null.
const mtl::Class* GetMetalClass(MetalClassIndex index);
// A new descriptor of a class looked up by LoadMetalClasses (null when the
// class is missing).
template <class T>
mtl::Ref<T> NewMetalDescriptor(MetalClassIndex index)
{
    return mtl::New<T>(GetMetalClass(index));
}

// The device the back end runs on (set by device creation, dropped at its
// destruction) and the command queue currently used.
mtl::Device* GetMetalDevice();
void SetMetalDevice(mtl::Device* device);
mtl::CommandQueue* GetMetalCommandQueue();
void SetMetalCommandQueue(mtl::CommandQueue* queue);

// The frame number (advanced with a barrier once per present).
uint32_t GetMetalFrameNumber();
uint32_t AdvanceMetalFrameNumber();
// The frame number of the last command buffer that completed; stores keep
// the largest value seen, so it only grows.
uint32_t GetMetalCompletedFrame();
void StoreMetalCompletedFrame(uint32_t frame);
// Both back to 0 (device creation and tests).
void ResetMetalFrameNumbers();

// ConsolePrintf with "Metal: " before the text.
void MetalConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The frames-in-flight semaphore: a counter, a ceiling and a system
// semaphore. Wait takes one (blocking while none is left); Signal(n) gives n
// back, never above the ceiling, waking one waiter for each it releases. A
// counter of -2147483647 lets Wait return at once. Any thread.
class MetalFrameSemaphore
{
public:
    explicit MetalFrameSemaphore(int64_t ceiling);
    ~MetalFrameSemaphore();
    MetalFrameSemaphore(const MetalFrameSemaphore&) = delete;
    MetalFrameSemaphore& operator=(const MetalFrameSemaphore&) = delete;

    void Wait();
    void Signal(int32_t count);
    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }

    static constexpr int32_t kNoWait = -2147483647;

private:
    std::atomic<int32_t> m_Count{0};
    int64_t m_Ceiling;
    sem_t m_Semaphore;
};

// Back-end objects live under the graphics-device label, 16-byte aligned.
// Null when the allocation fails.
template <class T, class... Args>
T* NewMetalObject(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteMetalObject(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemGfxDevice);
}
