#include "Runtime/Serialize/AwakeQueue.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

AwakeQueue::AwakeQueue(MemLabel label, size_t expectedCount)
{
    for (dynamic_array<Item>& group : m_Groups)
        group = dynamic_array<Item>(label);
    if (expectedCount != 0)
        m_Groups[kComponentGroup].reserve(expectedCount);
}

AwakeQueue::Group AwakeQueue::GroupOf(const Object& object)
{
    if (object.Is<GameManager>())
        return kGameManagerGroup;
    if (object.Is<GameObject>())
        return kGameObjectGroup;
    if (object.Is<Transform>())
        return kTransformGroup;
    if (object.Is<MonoBehaviour>())
        return kScriptGroup;
    if (object.Is<Dorod::Component>())
        return kComponentGroup;
    return kOtherGroup;
}

void AwakeQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    m_Groups[GroupOf(*object)].push_back(Item{object->GetInstanceID(), object});
}

size_t AwakeQueue::Size() const
{
    size_t size = 0;
    for (const dynamic_array<Item>& group : m_Groups)
        size += group.size();
    return size;
}

void AwakeQueue::AwakeAll(int awakeMode, bool checkConsistency)
{
    dynamic_array<Item>& scripts = m_Groups[kScriptGroup];
    std::stable_sort(scripts.begin(), scripts.end(), [](const Item& a, const Item& b) { return a.id > b.id; });

    for (dynamic_array<Item>& group : m_Groups)
    {
        // By index with the size re-read: an awake may queue more objects.
        for (size_t i = 0; i < group.size(); ++i)
        {
            Item item = group[i];
            Object* object = item.id != kInstanceIDNone ? FindObjectInRegistry(item.id) : item.object;
            if (object == nullptr)
                continue;
            if (checkConsistency)
                object->CheckConsistency();
            object->AwakeAfterLoad(awakeMode);
        }
        group.clear();
    }
}
