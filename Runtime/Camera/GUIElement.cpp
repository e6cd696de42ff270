/*
 * Queues add and remove requests from screen elements and folds them into one process-wide sorted
 * set of instance IDs. An element only appends a request; the set changes when ApplyPendingChanges
 * replays the queue, or at once through Forget. GetElements hands out a copy of the IDs, so a
 * caller may change the set while walking its copy. The set's nodes come from a shared pool, which
 * has to outlive the set.
 */
#include "Runtime/Camera/GUIElement.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <set>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(GUIElement)

GUIElement::GUIElement(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUIElement::AddToManager()
{
    GUIElementRegistry::QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GUIElementRegistry::QueueRemove(GetInstanceID());
}

void GUIElement::RenderGUIElement(const Rectf&, GlobalShaderState&)
{
}

Rectf GUIElement::GetScreenRect(const Rectf&)
{
    // No x is both at least 0 and below 0, so HitTest fails for every point until a subclass
    // returns a real rectangle.
    return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

void RegisterClass_GUIElement()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GUIElement>(133, "GUIElement", "", true);
    RegisterEngineClass(desc);
}

namespace
{
// The set's nodes come from one pool of 32-byte blocks (raised to the node
// size of this library's tree), made on first use; the lock makes the pool
// safe from any thread.
struct GUIElementPool
{
    std::mutex lock;
    MemoryPool* pool = nullptr;
};
GUIElementPool s_GUIElementPool;

template <class T>
struct GUIElementPoolAllocator
{
    typedef T value_type;
    GUIElementPoolAllocator() = default;
    template <class U>
    GUIElementPoolAllocator(const GUIElementPoolAllocator<U>&)
    {
    }
    // Single objects, such as the set's nodes, come from the pool; other counts go to the global
    // heap. deallocate has to split on the same test of n, or a block would go back to the wrong
    // owner.
    T* allocate(size_t n)
    {
        if (n != 1)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        std::lock_guard<std::mutex> guard(s_GUIElementPool.lock);
        // Checked under the lock, so two threads making their first allocation can't both create a
        // pool.
        if (s_GUIElementPool.pool == nullptr)
            s_GUIElementPool.pool = new MemoryPool(kMemPoolAlloc, true, "mempoolalloc", int(std::max<size_t>(32, sizeof(T))),
                                                   32 * 1024, 16);
        void* block = s_GUIElementPool.pool->Allocate(sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n)
    {
        if (n != 1)
        {
            ::operator delete(p);
            return;
        }
        std::lock_guard<std::mutex> guard(s_GUIElementPool.lock);
        s_GUIElementPool.pool->Deallocate(p);
    }
    template <class U>
    bool operator==(const GUIElementPoolAllocator<U>&) const
    {
        // The allocator holds no state and its copies share one pool, so a block taken through one
        // may be freed through another, also after rebinding to the node type.
        return true;
    }
    template <class U>
    bool operator!=(const GUIElementPoolAllocator<U>&) const
    {
        return false;
    }
};

struct GUIElementRequest
{
    uint8_t add;
    InstanceID id;
};

struct GUIElementRegistryData
{
    std::set<InstanceID, std::less<InstanceID>, GUIElementPoolAllocator<InstanceID>> elements;
    dynamic_array<GUIElementRequest> pending;
};
GUIElementRegistryData* s_GUIElementRegistry = nullptr;

GUIElementRegistryData& GUIRegistry()
{
    // Creating on demand lets an element queue a request before Create has run; after Destroy, the
    // next call starts with an empty registry.
    if (s_GUIElementRegistry == nullptr)
        GUIElementRegistry::Create();
    return *s_GUIElementRegistry;
}
} // namespace

namespace GUIElementRegistry
{
void Create()
{
    if (s_GUIElementRegistry == nullptr)
        s_GUIElementRegistry = new GUIElementRegistryData();
}

void Destroy()
{
    // The set must go before the pool, since its nodes are handed back there, and before the guard
    // below, since deallocate locks the same non-recursive mutex.
    delete s_GUIElementRegistry;
    s_GUIElementRegistry = nullptr;
    std::lock_guard<std::mutex> guard(s_GUIElementPool.lock);
    delete s_GUIElementPool.pool;
    s_GUIElementPool.pool = nullptr;
}

void QueueAdd(InstanceID id)
{
    GUIRegistry().pending.push_back(GUIElementRequest{1, id});
}

void QueueRemove(InstanceID id)
{
    GUIRegistry().pending.push_back(GUIElementRequest{0, id});
}

void ApplyPendingChanges()
{
    GUIElementRegistryData& registry = GUIRegistry();
    // Order matters when an ID is queued twice: add 7 then remove 7 leaves it out, remove 7 then
    // add 7 leaves it in. Adding a present ID or removing an absent one changes nothing.
    for (const GUIElementRequest& request : registry.pending)
    {
        if (request.add != 0)
            registry.elements.insert(request.id);
        else
            registry.elements.erase(request.id);
    }
    registry.pending.clear();
}

void GetElements(dynamic_array<InstanceID>& out)
{
    const GUIElementRegistryData& registry = GUIRegistry();
    out.clear();
    out.reserve(registry.elements.size());
    for (InstanceID id : registry.elements)
        out.push_back(id);
}

void Forget(InstanceID id)
{
    // Only the set is touched: an add still waiting in the queue registers the ID again at the
    // next ApplyPendingChanges.
    GUIRegistry().elements.erase(id);
}

size_t GetPendingCount()
{
    return GUIRegistry().pending.size();
}
} // namespace GUIElementRegistry
