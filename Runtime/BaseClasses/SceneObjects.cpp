// The objects a scene owns beyond its root list: its per-scene managers and
// the destruction of its root game objects. Apart from the root list (which
// every transform reaches), so that only the scene manager's users bring the
// destroy code in.
#include "Runtime/BaseClasses/Scene.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

void Scene::DestroyRootGameObjects()
{
    // Destroying one root may destroy others (its handlers run) or be
    // refused; walking a list of IDs taken first ends either way.
    dynamic_array<InstanceID> roots(kMemTempAlloc);
    roots.reserve(m_RootCount);
    for (TransformSceneRootLink* link = m_Roots.next; link != &m_Roots; link = link->next)
        roots.push_back(link->owner->GetInstanceID());
    for (InstanceID id : roots)
    {
        Transform* transform = ObjectCast<Transform>(FindObjectInRegistry(id));
        if (transform == nullptr || transform->scene != this || !transform->IsSceneRoot())
            continue;
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            Object::DestroyImmediateChecked(gameObject);
        else
            RemoveRootTransform(transform);
    }
}

// ---- per-scene managers ----

void Scene::CollectLevelGameManagers(const IntegrationQueue& queue)
{
    for (InstanceID& id : m_LevelGameManagers)
        id = kInstanceIDNone;
    const ManagerContext& table = GetGameManagerTable();
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const TypeRecord* type = table.m_ManagerClasses[kFirstLevelManagerIndex + slot];
        if (type == nullptr)
            continue;
        // The managers are in the first list of the queue; they are not
        // registered yet, so the queue's own pointers stand for them.
        const LevelGameManager* found = nullptr;
        for (const IntegrationQueue::Item& item : queue.List(0))
        {
            if (item.type != type || item.object == nullptr)
                continue;
            if (found != nullptr)
            {
                LogString(Format("Multiple managers are loaded of type: %s", type->className).c_str(), __FILE__,
                          __LINE__, kLogModeError, item.instanceID);
                continue;
            }
            if (const LevelGameManager* manager = ObjectCast<LevelGameManager>(item.object))
            {
                found = manager;
                m_LevelGameManagers[slot] = item.instanceID;
            }
        }
        if (found != nullptr)
            continue;
        Object* created = Object::Produce(TypeOf<LevelGameManager>(), type, kInstanceIDNone, kMemBaseObject,
                                          kCreateObjectDefault);
        if (created == nullptr)
            continue;
        created->Reset();
        created->AwakeAfterLoad(0);
        created->SetName(type->className);
        m_LevelGameManagers[slot] = created->GetInstanceID();
    }
}

InstanceID Scene::GetLevelGameManagerID(int index) const
{
    if (index < kFirstLevelManagerIndex || index >= kFirstLevelManagerIndex + kLevelManagerCount)
        return kInstanceIDNone;
    return m_LevelGameManagers[index - kFirstLevelManagerIndex];
}

LevelGameManager* Scene::GetLevelGameManager(int index) const
{
    if (index < kFirstLevelManagerIndex || index >= kFirstLevelManagerIndex + kLevelManagerCount)
    {
        LogString(Format("A scene's managers are at game-manager positions 24 to 27, not %d.", index).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    const InstanceID id = m_LevelGameManagers[index - kFirstLevelManagerIndex];
    if (id == kInstanceIDNone)
        return nullptr;
    return ObjectCast<LevelGameManager>(ResolveInstanceID(id));
}

void Scene::InstallLevelGameManagers()
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        if (LevelGameManager* manager = GetLevelGameManager(kFirstLevelManagerIndex + slot))
            SetGameManager(kFirstLevelManagerIndex + slot, manager);
    }
}

void Scene::DestroyLevelGameManagers()
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        if (LevelGameManager* manager = GetLevelGameManager(kFirstLevelManagerIndex + slot))
            Object::DestroyImmediateChecked(manager);
        m_LevelGameManagers[slot] = kInstanceIDNone;
    }
}
