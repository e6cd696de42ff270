// The natives behind the object-level scripting API: cloning, destroying and
// finding objects, DontDestroyOnLoad, the component searches, messages,
// AddComponent, game-object creation and the delayed calls of behaviours.
// Each checks its receiver first (System.NullReferenceException with an empty
// message for a null or destroyed one) and hands engine objects back as their
// wrappers.
#include "Runtime/Mono/ScriptingObjectBindings.h"

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

namespace
{
GameObject* GameObjectOfComponentOrThrow(ScriptingObjectPtr self)
{
    Dorod::Component* component = ScriptingWrapperToObjectOrThrow<Dorod::Component>(self);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        RaiseNullReferenceException("%s", "");
    return gameObject;
}

// ---- DorodEngine.Object

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr data)
{
    Object* source = GetCachedPtrFromScriptingWrapperOrThrow(data);
    return GetOrCreateScriptingWrapper(CloneObject(source));
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingleWithParent(ScriptingObjectPtr data, ScriptingObjectPtr parent,
                                                                ScriptingBool worldPositionStays)
{
    Object* source = GetCachedPtrFromScriptingWrapperOrThrow(data);
    Transform* parentTransform = ScriptingWrapperToObjectOrThrow<Transform>(parent);
    return GetOrCreateScriptingWrapper(
        CloneObjectUnderParent(source, parentTransform, ScriptingBoolToBool(worldPositionStays)));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data,
                                                                          const Vector3f* position,
                                                                          const Quaternionf* rotation)
{
    Object* source = GetCachedPtrFromScriptingWrapperOrThrow(data);
    if (position == nullptr || rotation == nullptr)
    {
        RaiseNullReferenceException("%s", "");
        return nullptr;
    }
    return GetOrCreateScriptingWrapper(InstantiateObject(source, *position, *rotation));
}

void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectDelayed(GetInstanceIDFromScriptingWrapper(object), delay);
}

void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, ScriptingBool allowDestroyingAssets)
{
    DestroyObjectImmediate(GetCachedPtrFromScriptingWrapper(object), ScriptingBoolToBool(allowDestroyingAssets));
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindObjectsOfTypeForScripts(type, 1);
}

void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    if (Object* object = GetCachedPtrFromScriptingWrapper(target))
        GetRuntimeSceneManager().DontDestroyOnLoad(object);
}

// ---- DorodEngine.GameObject

ScriptingObjectPtr SearchComponents(GameObject* gameObject, ScriptingObjectPtr type, bool recursive, bool firstOnly,
                                    bool includeInactive, int32_t direction, bool useSearchType,
                                    ScriptingObjectPtr resultList)
{
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.systemType = type;
    args.resultList = resultList;
    args.recursive = recursive;
    args.firstOnly = firstOnly;
    args.includeInactive = includeInactive;
    args.direction = direction;
    args.useSearchTypeAsArrayReturnType = useSearchType;
    return GetComponentsImplementation(args);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return SearchComponents(gameObject, type, false, true, true, 0, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                            ScriptingBool includeInactive)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return SearchComponents(gameObject, type, true, true, ScriptingBoolToBool(includeInactive), 0, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return SearchComponents(gameObject, type, true, true, false, 1, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                           ScriptingBool useSearchTypeAsArrayReturnType,
                                                           ScriptingBool recursive, ScriptingBool includeInactive,
                                                           ScriptingBool reverse, ScriptingObjectPtr resultList)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return SearchComponents(gameObject, type, ScriptingBoolToBool(recursive), false,
                            ScriptingBoolToBool(includeInactive), ScriptingBoolToBool(reverse) ? 1 : 0,
                            ScriptingBoolToBool(useSearchTypeAsArrayReturnType), resultList);
}

// The caller passes the address just past its result slot.
ScriptingObjectPtr* FastPathSlot(void* oneFurtherThanResultValue)
{
    if (oneFurtherThanResultValue == nullptr)
        return nullptr;
    return reinterpret_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                          void* oneFurtherThanResultValue)
{
    ScriptingObjectPtr* slot = FastPathSlot(oneFurtherThanResultValue);
    GameObject* gameObject = static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(self));
    if (gameObject == nullptr)
    {
        if (slot != nullptr)
            *slot = nullptr;
        RaiseNullReferenceException("%s", "");
        return nullptr;
    }
    ScriptingObjectPtr result = GetComponentFastPath(gameObject, type);
    if (slot != nullptr)
        *slot = result;
    return result;
}

ScriptingBool GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                            ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return BoolToScriptingBool(
        SendScriptingMessage(*gameObject, ScriptingStringToCppString(methodName), value, options));
}

ScriptingBool GameObject_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                 ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return BoolToScriptingBool(
        BroadcastScriptingMessage(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options));
}

ScriptingBool GameObject_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                   ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return BoolToScriptingBool(
        SendScriptingMessageUpwards(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options));
}

ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingWrapperToObjectOrThrow<GameObject>(self);
    return AddComponentFromScript(*gameObject, type);
}

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    core::string text = ScriptingStringToCppString(name);
    GameObject* gameObject = CreateGameObjectFromScript(name != nullptr ? text.c_str() : nullptr);
    ConnectScriptingWrapper(self, gameObject);
}

ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name)
{
    core::string path = ScriptingStringToCppString(name);
    return GetOrCreateScriptingWrapper(FindGameObjectByPath(path.c_str()));
}

// ---- DorodEngine.Component

ScriptingObjectPtr Component_CUSTOM_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                         void* oneFurtherThanResultValue)
{
    ScriptingObjectPtr* slot = FastPathSlot(oneFurtherThanResultValue);
    Object* object = GetCachedPtrFromScriptingWrapper(self);
    GameObject* gameObject = object != nullptr && object->Is<Dorod::Component>()
                                 ? static_cast<Dorod::Component*>(object)->GetGameObjectPtr()
                                 : nullptr;
    if (gameObject == nullptr)
    {
        if (slot != nullptr)
            *slot = nullptr;
        RaiseNullReferenceException("%s", "");
        return nullptr;
    }
    ScriptingObjectPtr result = GetComponentFastPath(gameObject, type);
    if (slot != nullptr)
        *slot = result;
    return result;
}

void Component_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                   ScriptingObjectPtr resultList)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    SearchComponents(gameObject, type, false, false, true, 0, false, resultList);
}

void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                       ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    BroadcastScriptingMessage(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options);
}

void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                  int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    SendScriptingMessage(*gameObject, ScriptingStringToCppString(methodName), value, options);
}

void Component_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                         ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    SendScriptingMessageUpwards(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options);
}

// ---- DorodEngine.MonoBehaviour

void MonoBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    behaviour->InvokeDelayed(ScriptingStringToCppString(methodName).c_str(), time, 0.0f);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                          float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    behaviour->InvokeDelayed(ScriptingStringToCppString(methodName).c_str(), time, repeatRate);
}

void MonoBehaviour_CUSTOM_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    behaviour->CancelInvoke(ScriptingStringToCppString(methodName).c_str());
}

void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    behaviour->CancelAllInvokes();
}

ScriptingBool MonoBehaviour_CUSTOM_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    return BoolToScriptingBool(behaviour->IsInvoking(ScriptingStringToCppString(methodName).c_str()));
}

ScriptingBool MonoBehaviour_CUSTOM_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingWrapperToObjectOrThrow<MonoBehaviour>(self);
    return BoolToScriptingBool(behaviour->IsInvoking(nullptr));
}

// ---- DorodEngine.ScriptableObject

void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObject(self);
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}

#define DOROD_ENTRY(name, fn) {name, reinterpret_cast<const void*>(&fn)}

// Classes in case-insensitive alphabetical order of their full names, each
// class's methods in declaration order.
const ScriptingInternalCallEntry s_ObjectEntries[] = {
    DOROD_ENTRY("DorodEngine.Component::GetComponentFastPath", Component_CUSTOM_GetComponentFastPath),
    DOROD_ENTRY("DorodEngine.Component::GetComponentsForListInternal", Component_CUSTOM_GetComponentsForListInternal),
    DOROD_ENTRY("DorodEngine.Component::SendMessageUpwards", Component_CUSTOM_SendMessageUpwards),
    DOROD_ENTRY("DorodEngine.Component::SendMessage", Component_CUSTOM_SendMessage),
    DOROD_ENTRY("DorodEngine.Component::BroadcastMessage", Component_CUSTOM_BroadcastMessage),
    DOROD_ENTRY("DorodEngine.GameObject::GetComponent", GameObject_CUSTOM_GetComponent),
    DOROD_ENTRY("DorodEngine.GameObject::GetComponentFastPath", GameObject_CUSTOM_GetComponentFastPath),
    DOROD_ENTRY("DorodEngine.GameObject::GetComponentInChildren", GameObject_CUSTOM_GetComponentInChildren),
    DOROD_ENTRY("DorodEngine.GameObject::GetComponentInParent", GameObject_CUSTOM_GetComponentInParent),
    DOROD_ENTRY("DorodEngine.GameObject::GetComponentsInternal", GameObject_CUSTOM_GetComponentsInternal),
    DOROD_ENTRY("DorodEngine.GameObject::SendMessageUpwards", GameObject_CUSTOM_SendMessageUpwards),
    DOROD_ENTRY("DorodEngine.GameObject::SendMessage", GameObject_CUSTOM_SendMessage),
    DOROD_ENTRY("DorodEngine.GameObject::BroadcastMessage", GameObject_CUSTOM_BroadcastMessage),
    DOROD_ENTRY("DorodEngine.GameObject::Internal_AddComponentWithType",
                GameObject_CUSTOM_Internal_AddComponentWithType),
    DOROD_ENTRY("DorodEngine.GameObject::Internal_CreateGameObject", GameObject_CUSTOM_Internal_CreateGameObject),
    DOROD_ENTRY("DorodEngine.GameObject::Find", GameObject_CUSTOM_Find),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::Internal_CancelInvokeAll", MonoBehaviour_CUSTOM_Internal_CancelInvokeAll),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::Internal_IsInvokingAll", MonoBehaviour_CUSTOM_Internal_IsInvokingAll),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::Invoke", MonoBehaviour_CUSTOM_Invoke),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::InvokeRepeating", MonoBehaviour_CUSTOM_InvokeRepeating),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::CancelInvoke", MonoBehaviour_CUSTOM_CancelInvoke),
    DOROD_ENTRY("DorodEngine.MonoBehaviour::IsInvoking", MonoBehaviour_CUSTOM_IsInvoking),
    DOROD_ENTRY("DorodEngine.Object::Internal_CloneSingle", Object_CUSTOM_Internal_CloneSingle),
    DOROD_ENTRY("DorodEngine.Object::Internal_CloneSingleWithParent", Object_CUSTOM_Internal_CloneSingleWithParent),
    DOROD_ENTRY("DorodEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle),
    DOROD_ENTRY("DorodEngine.Object::Destroy", Object_CUSTOM_Destroy),
    DOROD_ENTRY("DorodEngine.Object::DestroyObject", Object_CUSTOM_Destroy),
    DOROD_ENTRY("DorodEngine.Object::DestroyImmediate", Object_CUSTOM_DestroyImmediate),
    DOROD_ENTRY("DorodEngine.Object::FindObjectsOfType", Object_CUSTOM_FindObjectsOfType),
    DOROD_ENTRY("DorodEngine.Object::DontDestroyOnLoad", Object_CUSTOM_DontDestroyOnLoad),
    DOROD_ENTRY("DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
                ScriptableObject_CUSTOM_Internal_CreateScriptableObject),
    DOROD_ENTRY("DorodEngine.ScriptableObject::CreateInstanceFromType", ScriptableObject_CUSTOM_CreateInstanceFromType),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_ScriptingObjects()
{
    ScriptingAddInternalCalls(s_ObjectEntries, sizeof(s_ObjectEntries) / sizeof(s_ObjectEntries[0]));
}
