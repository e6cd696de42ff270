/*
 * Keeps one foundation and one SDK object per process and counts the objects that depend on the
 * foundation, so that it cannot be released under them. The SDK and cooking objects add to that
 * count when created and take themselves off when released; one static mutex guards the count and
 * the changes to the two global pointers. Memory blocks carry a header naming their allocator, so
 * freeing does not depend on which foundation is live. Tasks form chains through reference counts:
 * a finished task drops its hold on its continuation, and the last hold to go submits that one.
 */
#include "Platform/Physics3D/PhysicsFoundation.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace Physics3D
{
namespace
{
std::mutex s_FoundationMutex;
Foundation* s_Foundation = nullptr;
PhysicsSdk* s_Sdk = nullptr;

// Each layer block starts with the allocator it came from (null: the global
// heap), padded to keep the block 16-aligned.
struct alignas(16) LayerBlockHeader
{
    // One pointer, but the struct's alignment rounds its size up to 16, so memory just behind the
    // header is still 16-aligned.
    AllocatorCallback* allocator;
};
} // namespace

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    std::lock_guard<std::mutex> lock(s_FoundationMutex);
    // Both refusals here go straight to the caller's error callback. There may be no foundation to
    // report through yet, and no error level applies.
    if (version != kSdkVersion)
    {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "Foundation: version mismatch, the layer answers to 0x%08x and was asked for 0x%08x.",
                      kSdkVersion, version);
        errors.reportError(kErrorInvalidParameter, text, __FILE__, __LINE__);
        return nullptr;
    }
    if (s_Foundation != nullptr)
    {
        errors.reportError(kErrorInvalidOperation, "Foundation: a foundation object already exists.", __FILE__,
                           __LINE__);
        return nullptr;
    }
    // The foundation keeps pointers to both callbacks, so they must outlive it. The object itself
    // comes from the global heap and does not show up in the caller's allocator.
    s_Foundation = new (std::nothrow) Foundation(allocator, errors);
    return s_Foundation;
}

Foundation* GetFoundation()
{
    return s_Foundation;
}

void Foundation::report(int32_t code, const char* file, int line, const char* format, ...)
{
    // Codes are single bits tested against the mask: with 2 and 128 masked out, code 2 is dropped
    // and code 4 passes. Code 0 matches no mask and is never reported.
    if ((code & getErrorLevel()) == 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_ErrorCallback->reportError(code, text, file, line);
}

void Foundation::release()
{
    {
        std::lock_guard<std::mutex> lock(s_FoundationMutex);
        if (m_Users == 0)
        {
            if (s_Foundation == this)
                s_Foundation = nullptr;
            // The mutex is a static and not a member, so the guard can still unlock it after the
            // object is gone.
            delete this;
            return;
        }
    }
    // Reached only with users left, and after the inner scope has given up the lock, so the error
    // callback does not run with the mutex held.
    report(kErrorInvalidOperation, __FILE__, __LINE__,
           "Foundation::release: %d objects created over the foundation are still alive.", m_Users);
}

void* LayerAllocate(size_t size, const char* typeName)
{
    AllocatorCallback* allocator = s_Foundation != nullptr ? &s_Foundation->getAllocator() : nullptr;
    // Without this check a huge size would wrap round when the header is added and yield a tiny
    // block.
    if (size > SIZE_MAX - sizeof(LayerBlockHeader))
        return nullptr;
    const size_t total = size + sizeof(LayerBlockHeader);
    void* raw = allocator != nullptr ? allocator->allocate(total, typeName, __FILE__, __LINE__)
                                     : ::operator new(total, std::align_val_t(16), std::nothrow);
    if (raw == nullptr)
    {
        DOROD_PHYSICS3D_REPORT(kErrorOutOfMemory, "%s: could not allocate %zu bytes.", typeName, size);
        return nullptr;
    }
    static_cast<LayerBlockHeader*>(raw)->allocator = allocator;
    // The caller gets the address just past the header: a request for 100 bytes takes 116 and
    // returns raw + 16.
    return static_cast<char*>(raw) + sizeof(LayerBlockHeader);
}

// Takes only pointers that LayerAllocate returned, or null. It steps back to the header and asks
// that, not the live foundation, where the block belongs.
void LayerFree(void* ptr)
{
    if (ptr == nullptr)
        return;
    auto* header = reinterpret_cast<LayerBlockHeader*>(static_cast<char*>(ptr) - sizeof(LayerBlockHeader));
    if (header->allocator != nullptr)
        header->allocator->deallocate(header);
    else
        ::operator delete(header, std::align_val_t(16));
}

PhysicsSdk* CreateBasePhysics(uint32_t version, Foundation& foundation, const ToleranceScale& scale,
                              bool trackOutstandingAllocations)
{
    (void)trackOutstandingAllocations;
    if (version != kSdkVersion)
    {
        foundation.report(kErrorInvalidParameter, __FILE__, __LINE__,
                          "CreateBasePhysics: version mismatch, the layer answers to 0x%08x and was asked for 0x%08x.",
                          kSdkVersion, version);
        return nullptr;
    }
    if (!scale.isValid())
    {
        foundation.report(kErrorInvalidParameter, __FILE__, __LINE__,
                          "CreateBasePhysics: the tolerance scale must be positive.");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_FoundationMutex);
    if (s_Sdk != nullptr)
        return nullptr;
    auto* sdk = new (std::nothrow) PhysicsSdk();
    if (sdk == nullptr)
        return nullptr;
    sdk->m_Foundation = &foundation;
    sdk->m_Scale = scale;
    // Counted only once nothing can fail any more, so a refused creation leaves the foundation
    // releasable.
    ++foundation.m_Users;
    s_Sdk = sdk;
    return sdk;
}

PhysicsSdk* GetPhysicsSdk()
{
    return s_Sdk;
}

void PhysicsSdk::release()
{
    std::lock_guard<std::mutex> lock(s_FoundationMutex);
    --m_Foundation->m_Users;
    if (s_Sdk == this)
        s_Sdk = nullptr;
    delete this;
}

void RegisterHeightFields(PhysicsSdk& sdk)
{
    sdk.m_HeightFields = true;
}

// True only for the first call; after CloseExtensions it can succeed again.
bool InitExtensions(PhysicsSdk& sdk)
{
    if (sdk.m_Extensions)
        return false;
    sdk.m_Extensions = true;
    return true;
}

void CloseExtensions()
{
    if (s_Sdk != nullptr)
        s_Sdk->m_Extensions = false;
}

// Unlike the SDK there may be several cooking objects at once, and the foundation stays until the
// last is released.
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params)
{
    if (version != kSdkVersion)
    {
        foundation.report(kErrorInvalidParameter, __FILE__, __LINE__,
                          "CreateCooking: version mismatch, the layer answers to 0x%08x and was asked for 0x%08x.",
                          kSdkVersion, version);
        return nullptr;
    }
    auto* cooking = new (std::nothrow) Cooking();
    if (cooking == nullptr)
        return nullptr;
    cooking->m_Foundation = &foundation;
    cooking->m_Params = params;
    std::lock_guard<std::mutex> lock(s_FoundationMutex);
    ++foundation.m_Users;
    return cooking;
}

void Cooking::release()
{
    {
        std::lock_guard<std::mutex> lock(s_FoundationMutex);
        --m_Foundation->m_Users;
    }
    delete this;
}

// ---- Tasks ---------------------------------------------------------------------

void TaskManager::submit(BaseTask& task)
{
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher the task runs inside this call. Its release may submit the
    // continuation, which then runs nested here too, so a whole chain can finish before submit
    // returns.
    task.run();
    task.release();
}

void LightCpuTask::setContinuation(TaskManager& manager, LightCpuTask* continuation)
{
    m_Manager = &manager;
    m_Continuation = continuation;
    // Sets the count rather than adding to it, so this must come before anyone else takes a
    // reference.
    m_References.store(1, std::memory_order_release);
    if (continuation != nullptr)
        continuation->addReference();
}

void LightCpuTask::removeReference()
{
    // fetch_sub returns the old value, so 1 means this call took the count to 0. Only one thread
    // can see that, and the task is submitted once however many drop references together.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_Manager != nullptr)
        m_Manager->submit(*this);
}

void LightCpuTask::release()
{
    // The member is copied and cleared first, because removing the reference can run the
    // continuation at once. Nothing of this task is touched after that call.
    LightCpuTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}
} // namespace Physics3D
