#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<const TypeRecord*, int>> s_TypeQueues;
AwakeQueueExecutionOrderFunction s_ExecutionOrder = nullptr;

int ExecutionOrderOf(const Object& object)
{
    return s_ExecutionOrder != nullptr ? s_ExecutionOrder(object) : 0;
}

// A class of the rules by name: some are registered by modules that this
// player may not have. Looked up on each use (the registry's name index),
// so that a module registered late still counts.
const TypeRecord* TypeNamed(const char* name)
{
    return FindTypeByName(name);
}

bool IsExactly(const TypeRecord* type, const char* name)
{
    const TypeRecord* named = TypeNamed(name);
    return named != nullptr && type == named;
}

bool IsDerivedFrom(const Object& object, const char* name)
{
    const TypeRecord* named = TypeNamed(name);
    return named != nullptr && object.IsDerivedFrom(named);
}
} // namespace

void SetAwakeQueueForType(const TypeRecord* type, int queue)
{
    for (auto it = s_TypeQueues.begin(); it != s_TypeQueues.end(); ++it)
    {
        if (it->first == type)
        {
            s_TypeQueues.erase(it);
            break;
        }
    }
    if (type != nullptr && queue >= 0 && queue < AwakeFromLoadQueue::kQueueCount)
        s_TypeQueues.emplace_back(type, queue);
}

void SetAwakeQueueExecutionOrderFunction(AwakeQueueExecutionOrderFunction function)
{
    s_ExecutionOrder = function;
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabel label, size_t expectedCount)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue = dynamic_array<Item>(label);
    if (expectedCount != 0)
        Reserve(expectedCount);
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kQueueCount; ++i)
        m_Queues[i].reserve(count);
}

int AwakeFromLoadQueue::QueueOf(const Object& object)
{
    const TypeRecord* type = object.GetType();
    for (const auto& entry : s_TypeQueues)
    {
        if (entry.first == type)
            return entry.second;
    }
    if (object.Is<Transform>())
        return kTransformQueue;
    if (type == TypeOf<MonoBehaviour>())
        return kScriptQueue;
    if (type == TypeOf<GameObject>())
        return kGameObjectQueue;
    if (IsExactly(type, "Animator"))
        return 15;
    if (IsExactly(type, "Rigidbody") || IsExactly(type, "Rigidbody2D"))
        return 11;
    if (IsDerivedFrom(object, "Collider2D"))
        return 13;
    if (IsExactly(type, "Canvas"))
        return kCanvasQueue;
    if (object.Is<Dorod::Component>())
        return kComponentQueue;
    if (object.Is<GameManager>())
        return kManagersQueue;
    if (IsExactly(type, "Material"))
        return 5;
    if (IsExactly(type, "Shader"))
        return 4;
    if (IsDerivedFrom(object, "Texture"))
        return 3;
    return 7;
}

void AwakeFromLoadQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    m_Queues[QueueOf(*object)].push_back(Item{object, object->GetInstanceID(), object->GetType()});
}

size_t AwakeFromLoadQueue::Size() const
{
    size_t size = 0;
    for (const dynamic_array<Item>& queue : m_Queues)
        size += queue.size();
    return size;
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.clear_dealloc();
}

void AwakeFromLoadQueue::RegisterObjectsForLookup()
{
    LockObjectRegistry();
    for (dynamic_array<Item>& queue : m_Queues)
    {
        for (const Item& item : queue)
            RegisterObjectWithoutLock(item.object);
    }
    UnlockObjectRegistry();
}

Object* AwakeFromLoadQueue::Find(const Item& item)
{
    // Only what is still in memory: an object destroyed since it was added
    // is skipped (never read back from its file).
    return item.id != kInstanceIDNone ? FindObjectInRegistry(item.id) : item.object;
}

void AwakeFromLoadQueue::AwakeItem(const Item& item, int awakeMode)
{
    if (Object* object = Find(item))
        object->AwakeAfterLoad(awakeMode);
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(int awakeMode)
{
    for (int index = 0; index < kQueueCount; ++index)
    {
        dynamic_array<Item>& queue = m_Queues[index];
        std::sort(queue.begin(), queue.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
        const bool restricts = index == kGameObjectQueue;
        const uint32_t previous = restricts ? SetExecutionRestrictions(kDisallowSendMessage) : 0;
        // By index: an awake may queue more objects.
        for (size_t i = 0; i < queue.size(); ++i)
        {
            const Item item = queue[i];
            AwakeItem(item, awakeMode);
        }
        if (restricts)
            SetExecutionRestrictions(previous);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(int awakeMode, bool checkConsistency)
{
    auto checkQueue = [this](int index) {
        dynamic_array<Item>& queue = m_Queues[index];
        for (size_t i = 0; i < queue.size(); ++i)
        {
            const Item item = queue[i];
            if (Object* object = Find(item))
                object->CheckConsistency();
        }
    };
    if (checkConsistency)
    {
        checkQueue(kGameObjectQueue);
        checkQueue(kTransformQueue);
    }

    // The orders are read once, from the objects still alive (a destroyed
    // one sorts as 0 and is skipped when its turn comes).
    dynamic_array<Item>& scripts = m_Queues[kScriptQueue];
    std::vector<std::pair<int, Item>> ordered;
    ordered.reserve(scripts.size());
    for (const Item& item : scripts)
    {
        Object* object = Find(item);
        ordered.emplace_back(object != nullptr ? ExecutionOrderOf(*object) : 0, item);
    }
    std::sort(ordered.begin(), ordered.end(), [](const std::pair<int, Item>& a, const std::pair<int, Item>& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.id > b.second.id;
    });
    for (size_t i = 0; i < ordered.size(); ++i)
        scripts[i] = ordered[i].second;

    for (int index = 0; index < kQueueCount; ++index)
    {
        if (checkConsistency && index != kGameObjectQueue && index != kTransformQueue)
            checkQueue(index);
        dynamic_array<Item>& queue = m_Queues[index];
        for (size_t i = 0; i < queue.size(); ++i)
        {
            const Item item = queue[i];
            AwakeItem(item, awakeMode);
        }
        queue.clear();
    }
}
