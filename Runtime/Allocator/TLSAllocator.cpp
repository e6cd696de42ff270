/*
 * Hands each memory request to the allocator bound to the calling thread, found through
 * GetCurrentAllocator without a lock. ThreadInitialize binds an allocator under a pthread key,
 * copies the pointer to a thread-local variable and lists it in a table; ThreadCleanup undoes this
 * and destroys the allocator. Both act on the calling thread alone, so a thread must bind before
 * it allocates and clean up before it ends. The size sums walk the table under a process-wide
 * mutex.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <new>
#include <pthread.h>

namespace TLSAllocatorBinding
{
constinit std::atomic<bool> s_KeyValid{false};
constinit thread_local void* t_ThreadAllocator = nullptr;
}

namespace
{
// The thread-local key is process-wide: there is one label-1 allocator. It is
// created by the static initialiser below (or by the first binding, should an
// allocator start before static initialisation reached this file) and
// deleted at process exit; after that every lookup answers "no allocator".
pthread_key_t s_ThreadAllocatorKey;
pthread_once_t s_ThreadAllocatorKeyOnce = PTHREAD_ONCE_INIT;
std::atomic<bool>& s_ThreadAllocatorKeyValid = TLSAllocatorBinding::s_KeyValid; // constant-initialised alias

// Runs under pthread_once, so a failed creation is not tried again: the flag stays false and
// lookups answer null. The key gets no destructor function, so the end of a thread releases
// nothing by itself; ThreadCleanup has to.
void CreateThreadAllocatorKey()
{
    if (pthread_key_create(&s_ThreadAllocatorKey, nullptr) == 0)
        s_ThreadAllocatorKeyValid.store(true, std::memory_order_release);
}

struct ThreadAllocatorKeyLifetime
{
    ThreadAllocatorKeyLifetime() { pthread_once(&s_ThreadAllocatorKeyOnce, &CreateThreadAllocatorKey); }
    // The flag is cleared before the key is deleted, so that later lookups stop at the flag. The
    // exchange also skips a key that was never created.
    ~ThreadAllocatorKeyLifetime()
    {
        if (s_ThreadAllocatorKeyValid.exchange(false, std::memory_order_acq_rel))
            pthread_key_delete(s_ThreadAllocatorKey);
    }
};
ThreadAllocatorKeyLifetime s_ThreadAllocatorKeyLifetime;

// The key stays the record that the binding exists; the key and the
// thread-local copy are set and cleared together.
using TLSAllocatorBinding::t_ThreadAllocator;

// The table lock is built on first use and never destroyed, so that threads
// that end during process exit can still unregister.
Mutex& GetThreadTableMutex()
{
    // Placement new into raw storage means no destructor runs at exit; the static pointer is
    // initialised once even when several threads arrive together.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}

std::atomic<int> s_NumberOfTLSAllocatorInstances{0};
}

template <class T>
TLSAllocator<T>::TLSAllocator(const char* name)
    : BaseAllocator(name)
{
    for (int i = 0; i < kMaxThreadTempAllocators; i++)
        m_ThreadTempAllocators[i] = nullptr;
    // fetch_add returns the count before the add: 0 for the first instance, 1 for a second one
    // while the first lives. Construction goes on either way.
    if (s_NumberOfTLSAllocatorInstances.fetch_add(1, std::memory_order_acq_rel) != 0)
        LogStringToConsole("Only one instance of the TLS allocator is allowed because of TLS implementation", 0,
                           __FILE__, 20, kLogModeError, 0, 0, nullptr);
}

// Allocators still listed are not released here; their threads do that in ThreadCleanup, which
// must come first.
template <class T>
TLSAllocator<T>::~TLSAllocator()
{
    s_NumberOfTLSAllocatorInstances.fetch_sub(1, std::memory_order_acq_rel);
}

template <class T>
bool TLSAllocator<T>::IsAssigned() const
{
    return GetCurrentAllocator() != nullptr;
}

template <class T>
void* TLSAllocator<T>::Allocate(size_t size, int align)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
}

template <class T>
void* TLSAllocator<T>::Reallocate(void* ptr, size_t size, int align)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, align) : nullptr;
}

template <class T>
void TLSAllocator<T>::Deallocate(void* ptr)
{
    if (T* allocator = GetCurrentAllocator())
        allocator->TryDeallocate(ptr);
}

// StackAllocator always answers true, so with it a false here means that the thread has no
// allocator bound.
template <class T>
bool TLSAllocator<T>::TryDeallocate(void* ptr)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->TryDeallocate(ptr);
}

template <class T>
bool TLSAllocator<T>::Contains(const void* ptr) const
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->Contains(ptr);
}

template <class T>
size_t TLSAllocator<T>::GetPtrSize(const void* ptr) const
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(ptr) : 0;
}

// The lock keeps listed allocators alive during the walk, because ThreadCleanup takes an entry out
// under it before destroying the object. Cleanup leaves gaps, so the whole table is read.
template <class T>
size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    ScopedMutexLock lock(GetThreadTableMutex());
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; i++)
        if (m_ThreadTempAllocators[i] != nullptr)
            total += m_ThreadTempAllocators[i]->GetAllocatedMemorySize();
    return total;
}

template <class T>
size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    ScopedMutexLock lock(GetThreadTableMutex());
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; i++)
        if (m_ThreadTempAllocators[i] != nullptr)
            total += m_ThreadTempAllocators[i]->GetReservedMemorySize();
    return total;
}

template <class T>
size_t TLSAllocator<T>::GetOverheadSize() const
{
    ScopedMutexLock lock(GetThreadTableMutex());
    size_t total = 0;
    for (int i = 0; i < kMaxThreadTempAllocators; i++)
        if (m_ThreadTempAllocators[i] != nullptr)
            total += m_ThreadTempAllocators[i]->GetOverheadSize();
    return total;
}

template <class T>
void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    if (allocator == nullptr)
        return;
    pthread_once(&s_ThreadAllocatorKeyOnce, &CreateThreadAllocatorKey);
    // The cast is unchecked: the caller must pass a T allocated under kMemManager, the label both
    // release paths free it with.
    T* threadAllocator = static_cast<T*>(allocator);
    if (!s_ThreadAllocatorKeyValid.load(std::memory_order_acquire) ||
        pthread_setspecific(s_ThreadAllocatorKey, threadAllocator) != 0)
    {
        // No key to bind it to: the thread works without one, and the
        // allocator handed over is released rather than lost.
        threadAllocator->~T();
        MemoryFree(threadAllocator, kMemManager);
        return;
    }
    t_ThreadAllocator = threadAllocator;
    ScopedMutexLock lock(GetThreadTableMutex());
    // Takes the first empty slot and stops, or the allocator would be summed once per empty slot.
    // With all 128 taken nothing is stored, and the thread works but is missing from the sums.
    for (int i = 0; i < kMaxThreadTempAllocators; i++)
    {
        if (m_ThreadTempAllocators[i] == nullptr)
        {
            m_ThreadTempAllocators[i] = threadAllocator;
            break;
        }
    }
}

template <class T>
void TLSAllocator<T>::ThreadCleanup()
{
    T* allocator = GetCurrentAllocator();
    if (allocator == nullptr)
        return;
    // With both records cleared, a second call finds null and returns early instead of destroying
    // the allocator twice.
    pthread_setspecific(s_ThreadAllocatorKey, nullptr);
    t_ThreadAllocator = nullptr;
    {
        ScopedMutexLock lock(GetThreadTableMutex());
        for (int i = 0; i < kMaxThreadTempAllocators; i++)
        {
            if (m_ThreadTempAllocators[i] == allocator)
            {
                m_ThreadTempAllocators[i] = nullptr;
                break;
            }
        }
    }
    // The entry is out of the table by now, so no sum can reach the allocator and the lock is no
    // longer needed.
    allocator->~T();
    MemoryFree(allocator, kMemManager);
}

template <class T>
void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    if (T* allocator = GetCurrentAllocator())
        allocator->FrameMaintenance(cleanup);
}

// The header declares this instantiation extern and the member definitions are visible only here,
// so using another T would need its own line.
template class TLSAllocator<StackAllocator>;
