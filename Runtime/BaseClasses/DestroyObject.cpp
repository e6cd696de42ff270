#include "Runtime/BaseClasses/DestroyObject.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The managed HideFlags bit that forbids destruction for now.
const int kHideFlagDontAllowDestruction = 64;
// What a delayed destroy schedules with: the fixed and frame passes, and run
// when the manager is cleared.
const int kDestroyObjectDelayedMode = DelayedCallFixedPass | DelayedCallFramePass | DelayedCallRunOnClear;

const char* const kDestroyMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

void LogDestroyError(const char* message, InstanceID id)
{
    LogString(message, __FILE__, __LINE__, kLogModeError, id);
}

// The components whose immediate destruction is under way, as a list of
// stack frames: their own handlers (Deactivate, GameObjectWillBeDestroyed)
// may ask for the same destruction again, which must be refused rather than
// start over. Script components carry their own flag as well.
struct ComponentDestroyFrame
{
    const Object* component;
    ComponentDestroyFrame* next;
};
ComponentDestroyFrame* s_ComponentsBeingDestroyed = nullptr;

class ComponentDestroyScope
{
public:
    explicit ComponentDestroyScope(Object* component) : m_Frame{component, s_ComponentsBeingDestroyed}
    {
        s_ComponentsBeingDestroyed = &m_Frame;
        if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(component))
            behaviour->SetIsDestroying(true);
    }
    ~ComponentDestroyScope() { s_ComponentsBeingDestroyed = m_Frame.next; }
    ComponentDestroyScope(const ComponentDestroyScope&) = delete;
    ComponentDestroyScope& operator=(const ComponentDestroyScope&) = delete;

private:
    ComponentDestroyFrame m_Frame;
};

bool IsComponentDestructionUnderWay(const Object* component)
{
    for (const ComponentDestroyFrame* frame = s_ComponentsBeingDestroyed; frame != nullptr; frame = frame->next)
    {
        if (frame->component == component)
            return true;
    }
    if (const MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(component))
        return behaviour->IsDestroying();
    return false;
}

// True while id still names object: a handler may have destroyed it (the
// pointer is then only compared, never followed).
bool StillAlive(InstanceID id, const Object* object)
{
    return id != kInstanceIDNone && FindObjectInRegistry(id) == object;
}

GameObject* GameObjectOf(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

// The first game object of gameObject's subtree (itself included, pre-order)
// that is in an activation change, or null.
GameObject* FindActivatingGameObject(GameObject* gameObject)
{
    if (gameObject->IsActivating())
        return gameObject;
    Transform* root = gameObject->QueryTransform();
    if (root == nullptr)
        return nullptr;
    dynamic_array<Transform*> stack(kMemTempAlloc);
    stack.push_back(root);
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        GameObject* go = GameObjectOf(transform);
        if (go != nullptr && go->IsActivating())
            return go;
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
        {
            if (Transform* child = transform->GetChild(i))
                stack.push_back(child);
        }
    }
    return nullptr;
}

struct TrackedObject
{
    Object* object;
    InstanceID id;
};

// Appends the game objects of root's subtree in pre-order (postOrder false)
// or post-order (postOrder true). A game object in an activation change is
// logged and left out with its subtree; transforms without a game object are
// passed over, their children still reached. Runs no handler, so the tree
// cannot change under the walk. Explicit stacks: a hierarchy read from a file
// may be arbitrarily deep.
void CollectGameObjects(GameObject* root, bool postOrder, dynamic_array<TrackedObject>& output)
{
    const size_t first = output.size();
    dynamic_array<Transform*> stack(kMemTempAlloc);
    Transform* rootTransform = root->QueryTransform();
    if (rootTransform == nullptr)
    {
        if (root->IsActivating())
            LogDestroyError(kGameObjectActivating, root->GetInstanceID());
        else
            output.push_back({root, root->GetInstanceID()});
        return;
    }
    stack.push_back(rootTransform);
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        GameObject* go = GameObjectOf(transform);
        if (go != nullptr && go->IsActivating())
        {
            LogDestroyError(kGameObjectActivating, go->GetInstanceID());
            continue;
        }
        if (go != nullptr)
            output.push_back({go, go->GetInstanceID()});
        // Pre-order pops the first child first; the post-order list is built
        // as the reverse of a walk that visits the last child first.
        const int count = transform->GetChildrenCount();
        for (int n = 0; n < count; ++n)
        {
            const int i = postOrder ? n : count - 1 - n;
            if (Transform* child = transform->GetChild(i))
                stack.push_back(child);
        }
    }
    if (postOrder)
    {
        for (size_t a = first, b = output.size(); a + 1 < b; ++a, --b)
        {
            const TrackedObject swap = output[a];
            output[a] = output[b - 1];
            output[b - 1] = swap;
        }
    }
}

// Adds object to the batch, committing a full batch and opening one of 256
// first. A persistent object is marked unloaded with its file beforehand.
void AddToBatch(BatchDelete& batch, Object* object)
{
    if (object->IsPersistent())
    {
        if (PersistentManager* persistentManager = GetPersistentManagerPtr())
            persistentManager->MarkObjectUnloaded(object->GetInstanceID());
    }
    if (batch.IsFull())
    {
        CommitDeleteBatch(batch);
        BeginDeleteBatch(batch, kBatchDeleteMaxObjects);
    }
    batch.AddObject(object);
}

void DestroyComponentChecked(Dorod::Component* component, bool skipDependencyCheck)
{
    if (IsComponentDestructionUnderWay(component))
    {
        LogDestroyError(kDestroyMultipleTimes, kInstanceIDNone);
        return;
    }

    const InstanceID id = component->GetInstanceID();
    GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        ComponentDestroyScope scope(component);
        component->GameObjectWillBeDestroyed();
        // The handler may have destroyed it already.
        if (StillAlive(id, component))
            DestroySingleObject(component);
        return;
    }

    if ((GetExecutionRestrictions() & kDisallowImmediateDestruction) != 0)
    {
        LogDestroyError("Destroying components immediately is not permitted during physics trigger/contact, animation "
                        "event callbacks or OnValidate. You must use Destroy instead.",
                        id);
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        LogDestroyError(kDestroyMultipleTimes, kInstanceIDNone);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogDestroyError("Cannot destroy Component while GameObject is being activated or deactivated.",
                        gameObject->GetInstanceID());
        return;
    }
    if (!skipDependencyCheck)
    {
        core::string error(kMemTempAlloc);
        if (!CanRemoveComponent(*component, &error))
        {
            // A component its game object does not list is refused without a
            // text of its own; it still gets a clear one.
            LogDestroyError(error.empty() ? "Component Removing internal failure" : error.c_str(), id);
            return;
        }
    }
    if (component->Is<Transform>())
    {
        const char* className = component->GetType()->className;
        core::string message = Format("Can't destroy %s component of '%s'. If you want to destroy the game object, "
                                      "please call 'Destroy' on the game object instead. Destroying the %s component "
                                      "is not allowed.",
                                      className, gameObject->GetName(), className);
        LogDestroyError(message.c_str(), id);
        return;
    }

    ComponentDestroyScope scope(component);
    if (gameObject->IsActive())
    {
        component->Deactivate(1);
        if (!StillAlive(id, component))
            return;
    }
    component->GameObjectWillBeDestroyed();
    if (!StillAlive(id, component))
        return;
    // The handlers may have detached it or destroyed its game object.
    gameObject = component->GetGameObjectPtr();
    const int index = gameObject != nullptr ? gameObject->FindComponentIndex(component) : -1;
    if (index < 0)
        LogDestroyError("Component Removing internal failure", id);
    else
        gameObject->RemoveComponentAtIndex(index);
    if (StillAlive(id, component))
        DestroySingleObject(component);
}

void DestroyGameObjectChecked(GameObject* gameObject)
{
    const InstanceID id = gameObject->GetInstanceID();
    if ((GetExecutionRestrictions() & kDisallowImmediateDestruction) != 0)
    {
        LogDestroyError("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                        "event callbacks or OnValidate. You must use Destroy instead.",
                        id);
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        LogDestroyError(kDestroyMultipleTimes, kInstanceIDNone);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogDestroyError(kGameObjectActivating, id);
        return;
    }
    Transform* transform = gameObject->QueryTransform();
    GameObject* parent = transform != nullptr ? GameObjectOf(transform->GetParent()) : nullptr;
    if (parent != nullptr && parent->IsInFirstActivationPhase())
    {
        LogDestroyError("Cannot destroy GameObject while it's parent is being activated or deactivated.", id);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

int DestroyObjectDelayedCall(Object* object, void* userData)
{
    (void)userData;
    Object::DestroyImmediateChecked(object, false);
    return 0;
}
} // namespace

void Object::DestroyImmediateChecked(Object* object, bool skipDependencyCheck)
{
    DestroyObjectHighLevel(object, skipDependencyCheck);
}

void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (Dorod::Component* component = ObjectCast<Dorod::Component>(object))
    {
        DestroyComponentChecked(component, skipDependencyCheck);
        return;
    }
    if (GameObject* gameObject = ObjectCast<GameObject>(object))
    {
        DestroyGameObjectChecked(gameObject);
        return;
    }
    if (object->Is<AssetBundle>())
    {
        LogDestroyError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                        "AssetBundle.",
                        object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

void DestroyGameObjectHierarchy(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    // A game object of the subtree in the middle of an activation pass would
    // be left behind under a freed parent while its pass still walks it:
    // refuse the whole destroy before anything changes.
    if (GameObject* activating = FindActivatingGameObject(gameObject))
    {
        LogDestroyError(kGameObjectActivating, activating->GetInstanceID());
        return;
    }

    const InstanceID id = gameObject->GetInstanceID();
    gameObject->Deactivate(2);
    if (!StillAlive(id, gameObject))
        return;

    // Marking pass. The handlers that GameObjectWillBeDestroyed runs may
    // destroy game objects further down, so each is looked up again first.
    dynamic_array<TrackedObject> gameObjects(kMemTempAlloc);
    CollectGameObjects(gameObject, false, gameObjects);
    size_t count = 0;
    for (const TrackedObject& tracked : gameObjects)
    {
        if (!StillAlive(tracked.id, tracked.object))
            continue;
        GameObject* go = static_cast<GameObject*>(tracked.object);
        if (go->IsBeingDestroyed())
            continue;
        go->MarkBeingDestroyed();
        if (StillAlive(tracked.id, go))
            count += static_cast<size_t>(go->GetComponentCount()) + 1;
    }
    if (!StillAlive(id, gameObject))
        return;

    if (Transform* transform = gameObject->QueryTransform())
        transform->RemoveFromParentForDestroy();
    if (count == 0 || !StillAlive(id, gameObject))
        return;

    // Destruction pass, post-order: each game object after its children's
    // subtrees, its components in list order before it. Everything is listed
    // before the first commit, since a commit's clean-ups change the child
    // and component lists; each member is looked up again when it is added.
    gameObjects.clear_dealloc();
    CollectGameObjects(gameObject, true, gameObjects);
    dynamic_array<TrackedObject> members(kMemTempAlloc);
    members.reserve(count);
    for (const TrackedObject& tracked : gameObjects)
    {
        if (!StillAlive(tracked.id, tracked.object))
            continue;
        GameObject* go = static_cast<GameObject*>(tracked.object);
        // A game object the handlers moved into the subtree after marking
        // goes too; it is marked now, so that nothing is added to it.
        if (!go->IsBeingDestroyed())
        {
            go->MarkBeingDestroyed();
            if (!StillAlive(tracked.id, go))
                continue;
        }
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            if (Dorod::Component* component = go->GetComponentAtIndex(i))
                members.push_back({component, component->GetInstanceID()});
        }
        members.push_back(tracked);
    }

    BatchDelete batch;
    BeginDeleteBatch(batch, count);
    for (const TrackedObject& member : members)
    {
        if (StillAlive(member.id, member.object))
            AddToBatch(batch, member.object);
    }
    CommitDeleteBatch(batch);
}

bool CheckObjectDestructionAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontAllowDestruction) == 0)
        return true;
    core::string message = Format("Destroying object \"%s\" is not allowed at this time.", object->GetName());
    LogDestroyError(message.c_str(), object->GetInstanceID());
    return false;
}

void DestroyObjectDelayed(Object* object, float delaySeconds)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        LogDestroyError("DestroyObjectDelayed: there is no delayed-call manager; the object is not destroyed.",
                        object != nullptr ? object->GetInstanceID() : kInstanceIDNone);
        return;
    }
    const InstanceID id = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    manager->CallDelayed(DestroyObjectDelayedCall, id, nullptr, nullptr, kDestroyObjectDelayedMode, delaySeconds, 0.0f);
}
