// Reference-counted data shared between threads (jobs, the render thread).
//
// The object's memory label and its reference count (1 when made) come first
// after the virtual table; the release that brings the count to 0 runs the
// virtual destructor and frees the object under that label. An object made
// this way must be the start of its own block from MemoryAllocate: use
// NewSharedObject, or allocate under the label and construct in place.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

// The root of every shared object, so that code handed "some shared object"
// (the render thread's release command) can drop a reference without knowing
// its type.
class SharedObjectBase
{
public:
    explicit SharedObjectBase(MemLabel label) : m_MemLabel(label), m_RefCount(1) {}
    virtual ~SharedObjectBase() {}
    SharedObjectBase(const SharedObjectBase&) = delete;
    SharedObjectBase& operator=(const SharedObjectBase&) = delete;

    MemLabel GetMemoryLabel() const { return m_MemLabel; }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // True when this holder is the only one left. Acquire-ordered: what the
    // other holders did with the data before letting go happens before what
    // the caller does with it next (copy-on-write writes in place after it).
    bool IsSoleHolder() const { return m_RefCount.load(std::memory_order_acquire) == 1; }

    // Thread-safe forms: an atomic increment; an atomic decrement that, when it
    // drops the last reference, destroys the object and frees it under its
    // label. Any thread. Releasing more often than referenced is a fault of the
    // caller.
    void AddRefThreadSafe() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseThreadSafe();

    // Single-thread forms, for objects only one thread ever touches.
    void AddRefSingleThread() { m_RefCount.store(m_RefCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    void ReleaseSingleThread();

private:
    void DestroyAndFree();

    MemLabel m_MemLabel;
    std::atomic<int32_t> m_RefCount;
};

// A shared object of type T; kThreadSafe selects atomic reference counting.
template <class T, bool kThreadSafe>
class SharedObject : public SharedObjectBase
{
public:
    explicit SharedObject(MemLabel label) : SharedObjectBase(label) {}

    void AddRef()
    {
        if (kThreadSafe)
            AddRefThreadSafe();
        else
            AddRefSingleThread();
    }

    void Release()
    {
        if (kThreadSafe)
            ReleaseThreadSafe();
        else
            ReleaseSingleThread();
    }
};

// The thread-safe shared object: what jobs and the render thread hold.
template <class T>
class ThreadSharedObject : public SharedObject<T, true>
{
public:
    explicit ThreadSharedObject(MemLabel label) : SharedObject<T, true>(label) {}
};

// Allocates a T (alignment at least 16) under label and constructs it with the
// label followed by args; the object starts with one reference. Null when the
// allocation fails (after the memory manager's report).
template <class T, class... Args>
T* NewSharedObject(MemLabel label, Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, std::forward<Args>(args)...);
}
