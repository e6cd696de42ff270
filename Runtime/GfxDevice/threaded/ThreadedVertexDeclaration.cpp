/*
 * Makes vertex declarations that need no device and keeps them in one reference-counted cache. A
 * declaration stores its layout, and Resolve trades it for the real device's own when that is
 * needed. Each AcquireShared needs one ReleaseShared, since the last release destroys the cache
 * and the declarations it handed out.
 */
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <new>

VertexDeclaration* ThreadedVertexDeclaration::Resolve(GfxDevice& real)
{
    // A null answer is not remembered, so the next call asks the device again.
    if (m_Real == nullptr)
        m_Real = real.GetVertexDeclaration(m_Layout);
    return m_Real;
}

namespace
{
// Clients are made and destroyed on the main thread; the lock keeps the
// create-at-first and destroy-at-last steps whole should two threads meet.
Mutex& SharedLock()
{
    static Mutex lock;
    return lock;
}
ThreadedVertexDeclarationCache* g_Shared = nullptr;
std::atomic<int> g_SharedReferences{0};
} // namespace

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache()
{
    // Must run here: once the base destructor runs, virtual calls no longer reach this class's
    // DestroyVertexDeclaration.
    Clear();
}

ThreadedVertexDeclarationCache& ThreadedVertexDeclarationCache::AcquireShared()
{
    ScopedMutexLock lock(SharedLock());
    if (g_Shared == nullptr)
    {
        void* memory = MemoryAllocateAligned(sizeof(ThreadedVertexDeclarationCache), kMemGfxThread, 16, __FILE__, __LINE__);
        g_Shared = new (memory) ThreadedVertexDeclarationCache();
    }
    g_SharedReferences.fetch_add(1);
    return *g_Shared;
}

void ThreadedVertexDeclarationCache::ReleaseShared()
{
    ScopedMutexLock lock(SharedLock());
    if (g_Shared == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (g_SharedReferences.fetch_sub(1) == 1)
    {
        g_Shared->~ThreadedVertexDeclarationCache();
        MemoryFree(g_Shared, kMemGfxThread);
        g_Shared = nullptr;
    }
}

ThreadedVertexDeclarationCache* ThreadedVertexDeclarationCache::GetShared()
{
    return g_Shared;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& key)
{
    void* memory = MemoryAllocateAligned(sizeof(ThreadedVertexDeclaration), kMemGfxThread, 16, __FILE__, __LINE__);
    return new (memory) ThreadedVertexDeclaration(key);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    static_cast<ThreadedVertexDeclaration*>(declaration)->~ThreadedVertexDeclaration();
    MemoryFree(declaration, kMemGfxThread);
}
