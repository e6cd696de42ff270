#include "Runtime/BaseClasses/Scene.h"

Scene::Scene()
    : m_RootCount(0)
    , m_CullingMask(~uint64_t(0))
{
    m_Roots.previous = &m_Roots;
    m_Roots.next = &m_Roots;
    m_Roots.owner = nullptr;
}

Scene::~Scene()
{
    while (m_Roots.next != &m_Roots)
        RemoveRootTransform(m_Roots.next->owner);
}

void Scene::AddRootTransform(Scene* scene, Transform* transform)
{
    if (scene == nullptr || transform == nullptr)
        return;
    TransformSceneRootLink& link = transform->sceneRootLink;
    if (link.next != nullptr)
        return;
    link.owner = transform;
    link.previous = scene->m_Roots.previous;
    link.next = &scene->m_Roots;
    scene->m_Roots.previous->next = &link;
    scene->m_Roots.previous = &link;
    ++scene->m_RootCount;
    transform->scene = scene;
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
