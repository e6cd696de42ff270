/*
 * Keeps the process-wide Metal state in file-local globals behind small accessors, and implements
 * the semaphore. Class lookup fills a table by index, and the getter gives null for whatever was
 * not found. The two frame counters are separate atomics: one is incremented, the other is raised
 * by a compare-and-swap loop. The semaphore counts in an atomic and turns to the system semaphore
 * only when a thread must sleep or be woken.
 */
#include "Runtime/GfxDevice/metal/MetalContext.h"

#include "Platform/Metal/MetalShell.h"
#include "Runtime/Utilities/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
// Indexed by MetalClassIndex, so the order must match the enum; a swapped pair would give the
// wrong class without an error here.
const char* const kMetalClassNames[kMetalClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
};

const mtl::Class* s_MetalClasses[kMetalClassCount] = {};
mtl::Ref<mtl::Device> s_MetalDevice;
mtl::Ref<mtl::CommandQueue> s_MetalCommandQueue;
std::atomic<uint32_t> s_MetalFrameNumber{0};
std::atomic<uint32_t> s_MetalCompletedFrame{0};
} // namespace

// The loop goes on after a miss, so one run reports every absent class. Without a bundle the table
// is filled with null and nothing is printed here.
bool LoadMetalClasses()
{
    const mtl::Bundle* bundle = DorodGetMetalBundle();
    bool all = true;
    for (int i = 0; i < kMetalClassCount; ++i)
    {
        s_MetalClasses[i] = bundle != nullptr ? bundle->ClassNamed(kMetalClassNames[i]) : nullptr;
        if (s_MetalClasses[i] == nullptr)
        {
            if (bundle != nullptr)
                MetalConsolePrintf("class %s not found in the Metal framework\n", kMetalClassNames[i]);
            all = false;
        }
    }
    return all;
}

const mtl::Class* GetMetalClass(MetalClassIndex index)
{
    return index >= 0 && index < kMetalClassCount ? s_MetalClasses[index] : nullptr;
}

mtl::Device* GetMetalDevice()
{
    return s_MetalDevice.Get();
}

void SetMetalDevice(mtl::Device* device)
{
    s_MetalDevice = device;
}

mtl::CommandQueue* GetMetalCommandQueue()
{
    return s_MetalCommandQueue.Get();
}

void SetMetalCommandQueue(mtl::CommandQueue* queue)
{
    s_MetalCommandQueue = queue;
}

uint32_t GetMetalFrameNumber()
{
    return s_MetalFrameNumber.load(std::memory_order_acquire);
}

uint32_t AdvanceMetalFrameNumber()
{
    return s_MetalFrameNumber.fetch_add(1, std::memory_order_acq_rel) + 1;
}

uint32_t GetMetalCompletedFrame()
{
    return s_MetalCompletedFrame.load(std::memory_order_acquire);
}

void StoreMetalCompletedFrame(uint32_t frame)
{
    // Handlers of command buffers committed out of frame order (a flush
    // inside a frame) must not move the value back.
    uint32_t seen = s_MetalCompletedFrame.load(std::memory_order_acquire);
    // A failed exchange reloads seen and the test runs again. With 5 stored, a call for 7 that
    // loses to one for 8 sees 8 and stops.
    while (frame > seen && !s_MetalCompletedFrame.compare_exchange_weak(seen, frame, std::memory_order_acq_rel))
    {
    }
}

// StoreMetalCompletedFrame cannot lower its value, so going back takes plain stores. A completion
// handler still pending would raise an old number again.
void ResetMetalFrameNumbers()
{
    s_MetalFrameNumber.store(0, std::memory_order_release);
    s_MetalCompletedFrame.store(0, std::memory_order_release);
}

void MetalConsolePrintf(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passing the finished text through %s keeps percent signs in it from being read as a format.
    // Text beyond 2047 characters is cut.
    ConsolePrintf("Metal: %s", text);
}

// ---------------------------------------------------------------------------

MetalFrameSemaphore::MetalFrameSemaphore(int64_t ceiling) : m_Ceiling(ceiling)
{
    sem_init(&m_Semaphore, 0, 0);
}

MetalFrameSemaphore::~MetalFrameSemaphore()
{
    sem_destroy(&m_Semaphore);
}

void MetalFrameSemaphore::Wait()
{
    int32_t value = m_Count.load(std::memory_order_acquire);
    for (;;)
    {
        if (value == kNoWait)
            return;
        if (m_Count.compare_exchange_weak(value, value - 1, std::memory_order_acq_rel))
            break;
    }
    // value is the count before this call took one: from 1 the thread goes on, from 0 the count
    // becomes -1 and it sleeps.
    if (value <= 0)
    {
        while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
        {
        }
    }
}

void MetalFrameSemaphore::Signal(int32_t count)
{
    int32_t value = m_Count.load(std::memory_order_acquire);
    int32_t raised;
    for (;;)
    {
        if (value >= m_Ceiling || value == kNoWait)
            return;
        const int64_t wanted = static_cast<int64_t>(value) + count;
        raised = static_cast<int32_t>(wanted > m_Ceiling ? m_Ceiling : wanted);
        if (m_Count.compare_exchange_weak(value, raised, std::memory_order_acq_rel))
            break;
    }
    // Waiters are the negative part of the count; wake one for each of them
    // that the raise covers.
    const int32_t waitersBefore = value < 0 ? -value : 0;
    const int32_t waitersAfter = raised < 0 ? -raised : 0;
    // From -2 with a ceiling of 3, Signal(3) raises the count to 1 and posts twice. A post that
    // comes before the waiter reaches sem_wait is kept, so no wake-up is lost.
    for (int32_t i = waitersAfter; i < waitersBefore; ++i)
        sem_post(&m_Semaphore);
}
