// The label-1 allocator: routes every request to the calling thread's own
// allocator (one per engine thread), bound under a process-wide thread-local
// key and found through a C++ thread-local copy of it. Only one instance may
// exist.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>
#include <cstddef>

class StackAllocator;

namespace TLSAllocatorBinding
{
// Whether the process-wide key exists, and the calling thread's allocator as
// bound under it, mirrored in a C++ thread-local so that the lookup is one
// load instead of a library call. Written only by TLSAllocator.
extern std::atomic<bool> s_KeyValid;
extern constinit thread_local void* t_ThreadAllocator __attribute__((tls_model("initial-exec")));
}

template <class T>
class TLSAllocator : public BaseAllocator
{
public:
    // At most one instance per process; a second one logs an error and works
    // on the same per-thread allocators. name must outlive the allocator.
    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // To the calling thread's allocator; a thread without one gets null
    // (Allocate, Reallocate) or false (TryDeallocate).
    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // Whether the calling thread has its own allocator.
    bool IsAssigned() const override;

    // Sums over the registered threads' allocators (at most 128 are listed).
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetOverheadSize() const override;

    // Binds allocator (a T allocated under label 13 Manager, owned from now
    // on) to the calling thread and lists it. A thread binds at most once.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Unbinds, destroys and frees the calling thread's allocator; nothing for
    // a thread without one.
    void ThreadCleanup() override;
    // The calling thread's allocator's upkeep.
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's allocator, or null (always null once the key is
    // gone at process exit). Inline: the memory manager's scratch path.
    T* GetCurrentAllocator() const
    {
        if (!TLSAllocatorBinding::s_KeyValid.load(std::memory_order_acquire))
            return nullptr;
        return static_cast<T*>(TLSAllocatorBinding::t_ThreadAllocator);
    }

    static constexpr int kMaxThreadTempAllocators = 128;

private:
    T* m_ThreadTempAllocators[kMaxThreadTempAllocators];
};

extern template class TLSAllocator<StackAllocator>;
