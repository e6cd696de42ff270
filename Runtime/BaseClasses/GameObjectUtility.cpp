/*
 * Answers questions about live game objects by walking the circular list of active tagged objects,
 * the component containers, the transform links and the object registry. The exported functions
 * stand alone, except that the path text is built on the path lookup; what they share is a few
 * helpers that report a missing class, filter components by type or ask the tag manager. The list
 * and hierarchy walks hold raw pointers, so nothing called inside them may change those
 * structures. Only the message pass runs receivers, and it therefore works from instance IDs.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The tag number of "MainCamera".
const int kMainCameraTag = 5;

// Used by both the raising and the logging tag lookup, so that a bad name gives the same text
// either way.
const char* const kTagNullOrEmptyMessage = "Tag: tag name is null or empty.";
// The tag name may only be the argument of this format, never part of it: a tag called "%s%n" is
// then printed as it stands.
const char* const kTagNotDefinedFormat = "Tag: %s is not defined.";

// True means that the class is missing and the error is already logged, so callers use it as a
// guard and leave at once. operation is the name shown in the text and need not be the C++
// function's: GetComponentInSelfOrParents passes "GetComponentInParent".
bool LogNullClass(const TypeRecord* type, const char* operation)
{
    if (type != nullptr)
        return false;
    core::string message = Format("%s: no class was given.", operation);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    return true;
}

// Tests identity, not derivation: a base such as Behaviour answers false and takes the ordinary
// type query.
bool IsExactlyMonoBehaviour(const TypeRecord* type)
{
    return type == TypeOf<MonoBehaviour>();
}

// The tag manager's number for name, or -1 when it has none (also while no
// tag manager exists).
int LookUpTag(const char* name)
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return -1;
    // name must not be null here; both callers turn away null and empty names first.
    return tags->StringToTag(core::string(name, kMemTempAlloc));
}

// The full name of the class of a script component's script. Script
// components carry no script until the scripting bridge gives them one, so
// there is none yet and descriptions fall back to the engine class.
core::string GetScriptFullClassName(const MonoBehaviour& behaviour)
{
    (void)behaviour;
    return core::string();
}

// Appends in container order without clearing output, so that several game objects can be gathered
// into one array.
void AppendComponentsOfType(const GameObject& gameObject, const TypeRecord* type,
                            dynamic_array<Dorod::Component*>& output)
{
    const GameObject::Container& components = gameObject.GetComponentContainer();
    for (size_t i = 0; i < components.size(); ++i)
    {
        // The type index stored beside the pointer decides the match; entries without a component
        // are skipped.
        if (components[i].component != nullptr && type->IsBaseOf(components[i].typeIndex))
            output.push_back(components[i].component);
    }
}

// Takes null because a transform may have no game object; such a transform adds nothing, but the
// walk still goes on to its children.
void AppendIfWanted(const GameObject* gameObject, bool includeInactive, const TypeRecord* type,
                    dynamic_array<Dorod::Component*>& output)
{
    if (gameObject != nullptr && (includeInactive || gameObject->IsActive()))
        AppendComponentsOfType(*gameObject, type, output);
}

// The game object of a component (null while detached), the game object
// itself, or null for any other object.
const GameObject* GetGameObjectOf(const Object* object)
{
    if (const GameObject* gameObject = ObjectCast<GameObject>(object))
        return gameObject;
    if (const Dorod::Component* component = ObjectCast<Dorod::Component>(object))
        return component->GetGameObjectPtr();
    return nullptr;
}
} // namespace

void SendMessageToActiveGameObjects(const MessageIdentifier& message, MessageData* data)
{
    // A snapshot of the IDs: receivers may create and destroy game objects,
    // which would invalidate any walk over the registry itself.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    FindInstanceIDsOfTypeInRegistry(TypeOf<GameObject>(), ids, false);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Resolved afresh on each turn, as a pointer kept from the snapshot could dangle once an
        // earlier receiver has run. The active test is made now too, so a game object switched off
        // during the pass gets nothing.
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(ids[i]));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

GameObject* FindGameObjectWithTag(int tag)
{
    GameObjectListNode* head = GetActiveTaggedGameObjects();
    if (head == nullptr)
        return nullptr;
    // head only marks the ends of the ring and is not a member: the walk starts behind it and
    // stops on coming back to it, so an empty list ends at once.
    for (GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        // The stored tag is widened instead of the argument being narrowed; narrowed to 16 bits,
        // 65542 would become 6 and match objects with tag 6.
        if (static_cast<int>(node->gameObject->GetTag()) == tag)
            return node->gameObject;
    }
    return nullptr;
}

void FindGameObjectsWithTag(int tag, dynamic_array<GameObject*>& output)
{
    GameObjectListNode* head = GetActiveTaggedGameObjects();
    if (head == nullptr)
        return;
    for (GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        if (static_cast<int>(node->gameObject->GetTag()) == tag)
            output.push_back(node->gameObject);
    }
}

Camera* FindMainCamera()
{
    GameObjectListNode* head = GetActiveTaggedGameObjects();
    if (head == nullptr)
        return nullptr;
    for (GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        if (node->gameObject->GetTag() != kMainCameraTag)
            continue;
        // Only the one camera the query returns is considered. If it is missing or disabled, the
        // search moves on to the next tagged game object instead of giving up.
        Camera* camera = node->gameObject->QueryComponent<Camera>();
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

Dorod::Component* GetComponentInSelfOrParents(GameObject& gameObject, const TypeRecord* type)
{
    if (LogNullClass(type, "GetComponentInParent"))
        return nullptr;
    // Activity plays no part, so a match on an inactive parent counts. Without a transform the
    // loop never runs, and even gameObject's own components are not found.
    for (Transform* transform = gameObject.QueryTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Dorod::Component* component = owner->QueryComponentByType(type))
            return component;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Dorod::Component*>& output)
{
    if (LogNullClass(type, "GetComponentsInChildren"))
        return;
    Transform* root = gameObject.QueryTransform();
    if (root == nullptr)
    {
        // With no transform there is nothing below to visit, but the game object's own components
        // still count, unlike in the parent search.
        AppendIfWanted(&gameObject, includeInactive, type, output);
        return;
    }

    // Depth first in child order: children are pushed last to first so that
    // the first child is taken next.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    // For Root with Child1 (holding Grandchild) and Child2, pending goes from [Root] to [Child2,
    // Child1], [Child2, Grandchild], [Child2] and empty, which visits Root, Child1, Grandchild,
    // Child2.
    pending.push_back(root);
    while (pending.size() != 0)
    {
        Transform* transform = pending[pending.size() - 1];
        pending.pop_back();
        AppendIfWanted(transform->GetGameObjectPtr(), includeInactive, type, output);
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
        {
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
        }
    }
}

Dorod::Component* GetComponentByTypeOrScript(GameObject& gameObject, const TypeRecord* type, MonoScript* script)
{
    if (LogNullClass(type, "GetComponent"))
        return nullptr;
    if (!IsExactlyMonoBehaviour(type))
        return gameObject.QueryComponentByType(type);
    // Script components are matched by the managed class of their instance
    // against the script's class. Neither exists before the scripting
    // bridge gives scripts their classes, so no script can match yet.
    (void)script;
    return nullptr;
}

// A transform is a component too and is answered through its game object, so a detached transform
// gives null, not itself.
Transform* GetTransformOf(Object* object)
{
    if (GameObject* gameObject = ObjectCast<GameObject>(object))
        return gameObject->QueryTransform();
    if (Dorod::Component* component = ObjectCast<Dorod::Component>(object))
    {
        GameObject* owner = component->GetGameObjectPtr();
        return owner != nullptr ? owner->QueryTransform() : nullptr;
    }
    return nullptr;
}

int GetTagForBinding(const char* tagName)
{
    if (tagName == nullptr || tagName[0] == '\0')
    {
        RaiseArgumentException("%s", kTagNullOrEmptyMessage);
        return -1;
    }
    int tag = LookUpTag(tagName);
    // If the raiser throws, the return below is not reached; if it comes back, tag still holds -1.
    // No local that owns memory is alive at this point.
    if (tag == -1)
        RaiseDorodException(kTagNotDefinedFormat, tagName);
    return tag;
}

int GetTagOrLogError(const char* tagName, const Object* context)
{
    InstanceID contextID = context != nullptr ? context->GetInstanceID() : kInstanceIDNone;
    if (tagName == nullptr || tagName[0] == '\0')
    {
        LogString(kTagNullOrEmptyMessage, __FILE__, __LINE__, kLogModeError, contextID);
        return -1;
    }
    int tag = LookUpTag(tagName);
    if (tag == -1)
    {
        core::string message = Format(kTagNotDefinedFormat, tagName);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, contextID);
    }
    return tag;
}

core::string GetObjectDescription(const Object* object)
{
    if (object == nullptr)
        return core::string("null");
    const char* name = object->GetName();
    if (name == nullptr)
        name = "";
    if (object->GetType() == TypeOf<MonoBehaviour>())
    {
        // The exact type test above is what allows this cast. An empty class name falls through to
        // the engine form, as in "Level (DorodEngine.MonoBehaviour)".
        core::string scriptClass = GetScriptFullClassName(*static_cast<const MonoBehaviour*>(object));
        if (!scriptClass.empty())
            return Format("%s (%s)", name, scriptClass.c_str());
    }
    return Format("%s (DorodEngine.%s)", name, object->GetType()->className);
}

core::string GetSceneHierarchyPath(const Object* object)
{
    core::string path(kMemTempAlloc);
    const GameObject* gameObject = GetGameObjectOf(object);
    if (gameObject == nullptr)
        return path;

    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* transform = gameObject->QueryTransform(); transform != nullptr;
         transform = transform->GetParent())
        chain.push_back(transform);
    // The decrement sits in the test so that the unsigned index can reach 0 without wrapping. For
    // Wheel under Car under Level the chain is [Wheel, Car, Level]; indexes 2, 1, 0 give
    // "Level/Car/Wheel", with no "/" after index 0.
    for (size_t i = chain.size(); i-- > 0;)
    {
        path.append(chain[i]->GetName());
        if (i != 0)
            path.append("/");
    }
    return path;
}

core::string FormatSceneHierarchyPath(const Object* object)
{
    core::string path = GetSceneHierarchyPath(object);
    core::string text(kMemTempAlloc);
    // An empty path must not leave an empty pair of quotes, so callers can append the result
    // without testing it.
    if (path.empty())
        return text;
    text.append("Scene hierarchy path \"");
    text.append(path);
    text.append("\"");
    return text;
}
