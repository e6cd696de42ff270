/*
 * Creates and frees reference-counted scene records and keeps each scene's root transforms in
 * order. The roots form a circular doubly linked list whose links sit inside the transforms,
 * closed by the sentinel m_Roots, so linking and unlinking allocate nothing. The links,
 * m_RootCount and each transform's scene pointer must change together; adding, removing and
 * merging keep them in step, and the destructor empties the list through the same removal path.
 */
#include "Runtime/BaseClasses/Scene.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cstring>
#include <new>

// Scans forward for the last separator, then back for the last dot after it: "Levels/Intro.v2.ext"
// gives "Intro.v2". Dots in folder names are not reached, and a null path or one ending in a
// separator gives an empty string.
core::string SceneNameFromPath(const char* path, MemLabel label)
{
    if (path == nullptr)
        return core::string(label);
    const char* start = path;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
            start = c + 1;
    }
    const char* end = start + strlen(start);
    for (const char* c = end; c > start; --c)
    {
        if (c[-1] == '.')
        {
            end = c - 1;
            break;
        }
    }
    return core::string(start, static_cast<size_t>(end - start), label);
}

Scene* Scene::Create(MemLabel label, const char* path, const char* sharedAssetsPath, const GUID& guid,
                     int32_t buildIndex)
{
    void* memory = MemoryAllocate(sizeof(Scene), alignof(Scene), label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) Scene(label, path, sharedAssetsPath, guid, buildIndex);
}

Scene::Scene(MemLabel label, const char* path, const char* sharedAssetsPath, const GUID& guid, int32_t buildIndex)
    : m_Label(label)
    , m_ReferenceCount(1)
    , m_Handle(Object::AllocateNextInstanceID())
    , m_Path(path != nullptr ? path : "", label)
    , m_Name(SceneNameFromPath(path, label))
    , m_SharedAssetsPath(sharedAssetsPath != nullptr ? sharedAssetsPath : "", label)
    , m_GUID(guid)
    , m_BuildIndex(buildIndex)
    , m_LoadingState(kNotLoaded)
    , m_RootCount(0)
    , m_CullingMask(kDefaultCullingMask)
{
    for (InstanceID& id : m_LevelGameManagers)
        id = kInstanceIDNone;
    m_Roots.previous = &m_Roots;
    m_Roots.next = &m_Roots;
    m_Roots.owner = nullptr;
}

Scene::~Scene()
{
    DetachAllRootTransforms();
}

void Scene::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Scene::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the caller that dropped the
    // last reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Copied first, because m_Label is gone once the destructor has run and MemoryFree still needs
    // it.
    const MemLabel label = m_Label;
    this->~Scene();
    MemoryFree(this, label);
}

// ---- roots ----

void Scene::AddRootTransform(Transform* transform)
{
    if (transform == nullptr)
        return;
    TransformSceneRootLink& link = transform->sceneRootLink;
    // A linked root has a non-null next, since even the last one points at the sentinel; this test
    // keeps a transform from entering two lists.
    if (link.next != nullptr)
        return;
    link.owner = transform;
    link.previous = m_Roots.previous;
    link.next = &m_Roots;
    m_Roots.previous->next = &link;
    m_Roots.previous = &link;
    ++m_RootCount;
    transform->scene = this;
    // Invoked last, so listeners see the transform already linked, counted and pointing at this
    // scene.
    if (GameObject* gameObject = transform->GetGameObjectPtr())
        GlobalCallbacks::Get().rootAddedToScene.Invoke(gameObject);
}

void Scene::RemoveRootTransform(Transform* transform)
{
    if (transform == nullptr)
        return;
    TransformSceneRootLink& link = transform->sceneRootLink;
    if (link.next != nullptr)
    {
        link.previous->next = link.next;
        link.next->previous = link.previous;
        link.previous = nullptr;
        link.next = nullptr;
        // The list a transform is linked into is always its scene's.
        if (transform->scene != nullptr && transform->scene->m_RootCount > 0)
            --transform->scene->m_RootCount;
    }
    transform->scene = nullptr;
}

void Scene::DetachAllRootTransforms()
{
    while (m_Roots.next != &m_Roots)
        RemoveRootTransform(m_Roots.next->owner);
}

void Scene::TakeRootTransformsOf(Scene* source)
{
    if (source == nullptr || source == this || source->m_Roots.next == &source->m_Roots)
        return;
    // Done before the splice, while source's sentinel still ends the walk. A later removal finds
    // the count to lower through this pointer.
    for (TransformSceneRootLink* link = source->m_Roots.next; link != &source->m_Roots; link = link->next)
        link->owner->scene = this;
    TransformSceneRootLink* first = source->m_Roots.next;
    TransformSceneRootLink* last = source->m_Roots.previous;
    first->previous = m_Roots.previous;
    m_Roots.previous->next = first;
    last->next = &m_Roots;
    m_Roots.previous = last;
    m_RootCount += source->m_RootCount;
    // With A here and B, C in source, this list is now A, B, C and the count 3. Source must close
    // on itself, or it would still reach the moved links.
    source->m_Roots.next = &source->m_Roots;
    source->m_Roots.previous = &source->m_Roots;
    source->m_RootCount = 0;
}

Transform* Scene::GetRootAt(size_t index) const
{
    const TransformSceneRootLink* link = m_Roots.next;
    for (size_t i = 0; link != &m_Roots; ++i, link = link->next)
    {
        if (i == index)
            return link->owner;
    }
    return nullptr;
}

Transform* Scene::GetFirstRoot() const
{
    return m_Roots.next != &m_Roots ? m_Roots.next->owner : nullptr;
}

Transform* Scene::GetNextRoot(const Transform* transform)
{
    if (transform == nullptr || transform->sceneRootLink.next == nullptr)
        return nullptr;
    // The sentinel is the one link without an owner.
    return transform->sceneRootLink.next->owner;
}
