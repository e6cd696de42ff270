/*
 * Carries out what scripts ask of engine objects: destroying them, searching for them, adding
 * components, and creating script objects and game objects. A managed type is first turned into a
 * scripting class and then matched to an engine type, and results mostly go back as managed
 * wrappers. Disabling or waking a behaviour can run script code that destroys the very object
 * being worked on, so functions keep its instance ID across such calls and ask the registry again
 * before they use the object. The functions hold no state of their own between calls.
 */
#include "Runtime/Mono/ScriptingObjectOperations.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <string_view>

namespace
{
// The hide flag that keeps an object out of the object queries.
constexpr int kHideFlagHideInQueries = 4;

// Answers null both for an ID that is no longer registered and for one that names some other kind
// of object, so callers need a single test.
GameObject* FindOperationsGameObjectByID(InstanceID id)
{
    Object* object = FindObjectInRegistry(id);
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

// OnDisable handlers run inside: the game object is looked up again after
// each one.
void DisableBehavioursOf(InstanceID gameObjectID)
{
    // The component count is read again on each pass, because a handler may add or remove
    // components; a bound taken before the loop could run past the end. A null slot is skipped.
    for (int i = 0;; ++i)
    {
        GameObject* gameObject = FindOperationsGameObjectByID(gameObjectID);
        if (gameObject == nullptr || i >= gameObject->GetComponentCount())
            return;
        Dorod::Component* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->Is<Behaviour>())
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// Every behaviour on the game object and on its direct children, disabled.
// OnDisable handlers may change the hierarchy, so the children are taken by
// ID first and each is looked up again.
void DisableBehavioursForDestroy(GameObject& gameObject)
{
    dynamic_array<InstanceID> children(kMemTempAlloc);
    if (Transform* transform = gameObject.QueryTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                children.push_back(child->GetGameObjectPtr()->GetInstanceID());
        }
    }
    // The game object's own behaviours go first. The reference must not be used after this call,
    // since a handler may have destroyed the object; from here on only the collected IDs are used.
    DisableBehavioursOf(gameObject.GetInstanceID());
    for (InstanceID childID : children)
        DisableBehavioursOf(childID);
}

// Decides whether a query may show an object. The order of the cases matters: a MonoBehaviour is
// tested before the general component case, which turns down anything without a game object and
// would therefore lose every ScriptableObject.
bool PassesFindFilter(Object& object)
{
    if ((object.GetHideFlags() & kHideFlagHideInQueries) != 0 || object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActive();
    if (object.Is<MonoBehaviour>())
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        // A ScriptableObject carries no game object and needs none.
        if (behaviour.GetGameObjectPtr() == nullptr)
        {
            // Without a game object, only a live managed instance whose class descends from
            // ScriptableObject passes. A script component that is not attached to anything, or one
            // whose instance is gone, stays out of the results.
            ScriptingObjectPtr instance = GetLiveScriptInstance(behaviour);
            ScriptingClassPtr scriptable = GetCoreScriptingClasses().scriptableObject;
            if (instance != nullptr && scriptable != nullptr &&
                ScriptingClassHasParent(ScriptingObjectGetClass(instance), scriptable))
                return true;
            return false;
        }
        return behaviour.GetGameObject().IsActive();
    }
    if (object.Is<Dorod::Component>())
    {
        GameObject* gameObject = static_cast<Dorod::Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
    // Objects that are neither game objects nor components have no active state, so the hide flag
    // and the persistence test above are all that can exclude them.
    return true;
}
} // namespace

void DestroyObjectDelayed(InstanceID id, float delay)
{
    if (!IsPlayMode())
    {
        LogString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                  "really want to destroy something in edit mode. Since this will destroy objects permanently.",
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    Object* object = ResolveInstanceID(id);
    if (object == nullptr)
        return;
    // A delay of 0 or -1 enters this block; with 0.5 the behaviours keep running until the delayed
    // call comes due. No script code runs on that second path, so the pointer found above stays
    // usable without another lookup.
    if (delay <= 0.0f)
    {
        if (object->Is<Behaviour>())
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is<GameObject>())
            DisableBehavioursForDestroy(*static_cast<GameObject*>(object));
        // OnDisable handlers may have destroyed the object already.
        object = FindObjectInRegistry(id);
        if (object == nullptr)
            return;
    }
    // The argument is an Object*, so this picks the overload that takes a pointer and does not
    // call this function again.
    if (CheckObjectDestructionAllowed(object))
        DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediate(Object* object, bool)
{
    // The general destroy check comes before the asset test, so an object it refuses never reaches
    // the asset message below.
    if (object == nullptr || !CheckObjectDestructionAllowed(object))
        return;
    if (object->IsPersistent())
    {
        LogString("Destroying assets is not permitted to avoid data loss.", __FILE__, __LINE__, kLogModeError,
                  object->GetInstanceID());
        return;
    }
    DestroyObjectHighLevel(object);
}

// Narrows in two steps: the registry collects by engine type, then each wrapper's managed class is
// compared with the requested one. The second step is needed because all script classes share the
// engine type MonoBehaviour, so a search for one of them can also collect instances of the others.
ScriptingArrayPtr FindObjectsOfTypeForScripts(ScriptingObjectPtr systemType, int)
{
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        LogString("FindAllObjectsOfType: Invalid Type", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    const TypeRecord* engineClass = FindNativeTypeForScriptingClass(klass);
    if (engineClass == nullptr)
    {
        core::string text = "FindAllObjectsOfType: The type has to be derived from DorodEngine.Object. Type is ";
        text += ScriptingClassGetName(klass);
        text += ".";
        LogString(text.c_str(), __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }

    dynamic_array<Object*> candidates(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(engineClass, candidates, true);
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    wrappers.reserve(candidates.size());
    for (Object* object : candidates)
    {
        if (object == nullptr || !PassesFindFilter(*object))
            continue;
        // An object that no script has touched yet gets its wrapper here. One that yields no
        // wrapper is left out, so the result holds no null entries.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            wrappers.push_back(wrapper);
    }
    // Sized after filtering: if 5 candidates leave 3 wrappers, the array has length 3. No match
    // gives an empty array, while null is kept for an invalid type or a failed allocation.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(void*), wrappers.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < wrappers.size(); ++i)
        ScriptingArraySetRef(array, i, wrappers[i]);
    return array;
}

// Takes one of two routes: a class below MonoBehaviour is added as a MonoBehaviour bound to that
// class, and any other class must name an engine type. Both end in AddComponentByType, which fills
// in the error text when it refuses.
ScriptingObjectPtr AddComponentFromScript(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    // Taken up front because adding a component can run script code that destroys the game object,
    // and the log call at the end still needs the ID.
    const InstanceID id = gameObject.GetInstanceID();
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        LogString("AddComponent asking for invalid type", __FILE__, __LINE__, kLogModeWarning, id);
        return nullptr;
    }
    ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    // klass is not null at this point, so a MonoBehaviour class that was not found (null) cannot
    // match by accident.
    if (klass == monoBehaviour)
    {
        LogString("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and "
                  "add it instead.",
                  __FILE__, __LINE__, kLogModeError, id);
        return nullptr;
    }

    core::string error;
    Dorod::Component* component = nullptr;
    if (monoBehaviour != nullptr && ScriptingClassHasParent(klass, monoBehaviour))
    {
        // A class added from code may have no script asset yet: it gets one,
        // which the component rules then bind.
        MonoManager* manager = GetMonoManager();
        if (manager != nullptr && MonoScript::FindScriptByClass(manager->m_Scripts, klass) == nullptr)
            MonoScript::CreateScriptForClass(klass);
        component = AddComponentByType(gameObject, TypeOf<MonoBehaviour>(), klass, &error);
    }
    else
    {
        const TypeRecord* type = FindTypeByName(ScriptingClassGetName(klass));
        if (type == nullptr)
        {
            core::string text = Format("AddComponent asking for \"%s\" which is not a Dorod engine type.",
                                       ScriptingClassGetName(klass));
            LogString(text.c_str(), __FILE__, __LINE__, kLogModeWarning, id);
            return nullptr;
        }
        component = AddComponentByType(gameObject, type, nullptr, &error);
    }
    if (component != nullptr)
        return GetOrCreateScriptingWrapper(component);
    // The entry is tied to the game object only while that is still registered; otherwise it is
    // logged without an object.
    if (!error.empty())
        LogString(error.c_str(), __FILE__, __LINE__, 4, FindObjectInRegistry(id) != nullptr ? id : kInstanceIDNone);
    return nullptr;
}

namespace
{
// Shared by both ways of making a ScriptableObject. The result has no script yet, so callers must
// bind a class with SetScriptFromClass before ResetAndAwake, and must handle null.
MonoBehaviour* NewScriptObject()
{
    return static_cast<MonoBehaviour*>(Object::Produce(TypeOf<MonoBehaviour>(), TypeOf<MonoBehaviour>(),
                                                       kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return nullptr;
    // Read while the object is certain to exist. After the awake the pointer is only compared with
    // what the registry holds for this ID, and is not followed until they match.
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->SetScriptFromClass(klass);
    behaviour->ResetAndAwake(true);
    // Its awake runs script code, which may destroy it again.
    if (FindObjectInRegistry(id) != behaviour)
        return nullptr;
    return GetLiveScriptInstance(*behaviour);
}

void CreateScriptableObject(ScriptingObjectPtr managed)
{
    // A native pointer already stored in the wrapper is the sign that the object is bound; going
    // on would give it a second engine object.
    if (managed == nullptr || GetCachedPtrFromScriptingWrapper(managed) != nullptr)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(managed);
    const char* namespaze = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // For a class Enemy in namespace Game the text begins "Game.Enemy must be instantiated" and
    // ends "instead of new Enemy."; without a namespace the dot is dropped too.
    const bool hasNamespace = namespaze != nullptr && namespaze[0] != '\0';
    core::string text = Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                               "of new %s.",
                               hasNamespace ? namespaze : "", hasNamespace ? "." : "", name, name);
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeWarning);
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return;
    // Passing managed binds the instance the script is constructing, instead of having the binding
    // make another one.
    behaviour->SetScriptFromClass(klass, managed);
    behaviour->ResetAndAwake(true);
}

GameObject* CreateGameObjectFromScript(const char* name)
{
    // Only null takes the default name; an empty string is passed on as it is.
    GameObject& gameObject = CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
    return &gameObject;
}

GameObject* FindGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    std::string_view rest(path);
    const bool rootOnly = !rest.empty() && rest.front() == '/';
    if (rootOnly)
        rest.remove_prefix(1);
    if (rest.empty())
        return nullptr;
    // The names from the leaf up.
    dynamic_array<std::string_view> names(kMemTempAlloc);
    // Splits at each slash and stores the parts in path order: "a/b/c" gives a, b, c. Empty parts
    // are kept, so "a//b" asks for a middle object with an empty name. The views point into path
    // and hold no copies.
    for (size_t start = 0;;)
    {
        size_t slash = rest.find('/', start);
        names.push_back(rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // Compares from the last name upwards. For "/ship/gun" the leaf must be gun and its parent
    // ship, and the step above ship must give null. "/gun" fails for that same object, because the
    // walk ends at ship instead of null.
    auto matches = [&](GameObject& leaf) {
        Transform* transform = leaf.QueryTransform();
        // The test decrements after comparing, so the unsigned index runs from size - 1 down to 0
        // and stops without wrapping around.
        for (size_t i = names.size(); i-- > 0;)
        {
            if (transform == nullptr || transform->GetGameObjectPtr() == nullptr ||
                names[i] != transform->GetGameObjectPtr()->GetName())
                return false;
            transform = transform->GetParent();
        }
        // Walked up as far as the path reaches: with a leading "/" that must
        // be a root; a relative path only needs that chain.
        return !rootOnly || transform == nullptr;
    };
    // Tagged objects are searched first, so when several objects match, a tagged one wins over an
    // untagged one; within a list the first match is returned.
    for (GameObjectListNode* head : {GetActiveTaggedGameObjects(), GetActiveUntaggedGameObjects()})
    {
        if (head == nullptr)
            continue;
        // The list is a ring whose head is only a marker. An empty list has head->next equal to
        // head, so the loop body does not run.
        for (GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            if (node->gameObject != nullptr && node->gameObject->IsActive() && matches(*node->gameObject))
                return node->gameObject;
        }
    }
    return nullptr;
}
