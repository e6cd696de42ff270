// The natives behind the object-level scripting API: cloning, destroying and
// finding objects, DontDestroyOnLoad, the component searches, messages,
// AddComponent, game-object creation and the delayed calls of behaviours.
// Each checks its receiver first (System.NullReferenceException with an empty
// message for a null or destroyed one) and hands engine objects back as their
// wrappers.
#include "Runtime/Mono/ScriptingObjectBindings.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Mono/BindingReceivers.h"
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
    Dorod::Component* component = ScriptingReceiverOrThrow<Dorod::Component>(self);
    if (component == nullptr)
        return {};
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
    Transform* parentTransform = ScriptingReceiverOrThrow<Transform>(parent);
    if (source == nullptr || parentTransform == nullptr)
        return nullptr;
    return GetOrCreateScriptingWrapper(
        CloneObjectUnderParent(source, parentTransform, ScriptingBoolToBool(worldPositionStays)));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data,
                                                                          void* position, void* rotation)
{
    Object* source = GetCachedPtrFromScriptingWrapperOrThrow(data);
    if (position == nullptr || rotation == nullptr)
    {
        RaiseNullReferenceException("%s", "");
        return nullptr;
    }
    return GetOrCreateScriptingWrapper(InstantiateObject(source, *static_cast<const Vector3f*>(position),
                                                         *static_cast<const Quaternionf*>(rotation)));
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

ScriptingStringPtr Object_CUSTOM_get_name(ScriptingObjectPtr self)
{
    Object* object = GetCachedPtrFromScriptingWrapperOrThrow(self);
    if (object == nullptr)
        return nullptr;
    const char* name = object->GetName();
    return ScriptingStringNew(name != nullptr ? name : "");
}

void Object_CUSTOM_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Object* object = GetCachedPtrFromScriptingWrapperOrThrow(self);
    if (object == nullptr)
        return;
    const core::string name = ScriptingStringToCppString(value);
    object->SetName(name.c_str());
}

void Object_CUSTOM_set_hideFlags(ScriptingObjectPtr self, int32_t value)
{
    if (Object* object = GetCachedPtrFromScriptingWrapperOrThrow(self))
        object->SetHideFlags(value);
}

ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr object)
{
    return ScriptingStringFromCppString(GetObjectDescription(GetCachedPtrFromScriptingWrapper(object)));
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

ScriptingObjectPtr GameObject_CUSTOM_get_transform(ScriptingObjectPtr self)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    return gameObject != nullptr ? GetOrCreateScriptingWrapper(gameObject->QueryTransform()) : nullptr;
}

int32_t GameObject_CUSTOM_get_layer(ScriptingObjectPtr self)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    return gameObject != nullptr ? static_cast<int32_t>(gameObject->GetLayer()) : 0;
}

// The object model refuses layers outside 0 to 31 with its error.
void GameObject_CUSTOM_set_layer(ScriptingObjectPtr self, int32_t value)
{
    if (GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self))
        gameObject->SetLayer(static_cast<uint32_t>(value));
}

void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return;
    if (ScriptingBoolToBool(value))
        gameObject->Activate();
    else
        gameObject->Deactivate(0);
}

ScriptingBool GameObject_CUSTOM_get_activeSelf(ScriptingObjectPtr self)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    return BoolToScriptingBool(gameObject != nullptr && gameObject->IsSelfActive());
}

ScriptingBool GameObject_CUSTOM_get_activeInHierarchy(ScriptingObjectPtr self)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    return BoolToScriptingBool(gameObject != nullptr && gameObject->IsActive());
}

// The tag is converted (and a bad one logged) before the receiver is looked
// at, so an undefined tag answers false even on a dead receiver.
ScriptingBool GameObject_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    const core::string name = ScriptingStringToCppString(tag);
    const int tagNumber = GetTagOrLogError(tag != nullptr ? name.c_str() : nullptr, GetCachedPtrFromScriptingWrapper(self));
    if (tagNumber == -1)
        return 0;
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    return BoolToScriptingBool(gameObject != nullptr && gameObject->GetTag() == tagNumber);
}

ScriptingObjectPtr GameObject_CUSTOM_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    const core::string name = ScriptingStringToCppString(tag);
    const int tagNumber = GetTagForBinding(tag != nullptr ? name.c_str() : nullptr);
    if (tagNumber == -1)
        return nullptr;
    return GetOrCreateScriptingWrapper(FindGameObjectWithTag(tagNumber));
}

ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    const core::string name = ScriptingStringToCppString(tag);
    const int tagNumber = GetTagForBinding(tag != nullptr ? name.c_str() : nullptr);
    if (tagNumber == -1)
        return nullptr;
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(tagNumber, found);
    ScriptingClassPtr klass = GetScriptingClassForNativeType(TypeOf<GameObject>());
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(ScriptingObjectPtr), found.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetRef(array, i, GetOrCreateScriptingWrapper(found[i]));
    return array;
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return SearchComponents(gameObject, type, false, true, true, 0, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                            ScriptingBool includeInactive)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return SearchComponents(gameObject, type, true, true, ScriptingBoolToBool(includeInactive), 0, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return SearchComponents(gameObject, type, true, true, false, 1, true, nullptr);
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                           ScriptingBool useSearchTypeAsArrayReturnType,
                                                           ScriptingBool recursive, ScriptingBool includeInactive,
                                                           ScriptingBool reverse, ScriptingObjectPtr resultList)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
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
    GameObject* gameObject = ObjectCast<GameObject>(GetCachedPtrFromScriptingWrapper(self));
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
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return BoolToScriptingBool(
        SendScriptingMessage(*gameObject, ScriptingStringToCppString(methodName), value, options));
}

ScriptingBool GameObject_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                 ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return BoolToScriptingBool(
        BroadcastScriptingMessage(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options));
}

ScriptingBool GameObject_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                   ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
    return BoolToScriptingBool(
        SendScriptingMessageUpwards(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options));
}

ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = ScriptingReceiverOrThrow<GameObject>(self);
    if (gameObject == nullptr)
        return {};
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

ScriptingObjectPtr Component_CUSTOM_get_transform(ScriptingObjectPtr self)
{
    Dorod::Component* component = ScriptingReceiverOrThrow<Dorod::Component>(self);
    if (component == nullptr)
        return nullptr;
    GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        RaiseDorodException("The component is not attached to any game object!");
        return nullptr;
    }
    return GetOrCreateScriptingWrapper(gameObject->QueryTransform());
}

ScriptingObjectPtr Component_CUSTOM_get_gameObject(ScriptingObjectPtr self)
{
    Dorod::Component* component = ScriptingReceiverOrThrow<Dorod::Component>(self);
    return component != nullptr ? GetOrCreateScriptingWrapper(component->GetGameObjectPtr()) : nullptr;
}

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
    if (gameObject == nullptr)
        return;
    SearchComponents(gameObject, type, false, false, true, 0, false, resultList);
}

void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                       ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    if (gameObject == nullptr)
        return;
    BroadcastScriptingMessage(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options);
}

void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                  int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    if (gameObject == nullptr)
        return;
    SendScriptingMessage(*gameObject, ScriptingStringToCppString(methodName), value, options);
}

void Component_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                         ScriptingObjectPtr value, int32_t options)
{
    GameObject* gameObject = GameObjectOfComponentOrThrow(self);
    if (gameObject == nullptr)
        return;
    SendScriptingMessageUpwards(*gameObject, ScriptingStringToCppString(methodName).c_str(), value, options);
}

// ---- DorodEngine.Behaviour

ScriptingBool Behaviour_CUSTOM_get_enabled(ScriptingObjectPtr self)
{
    Behaviour* behaviour = ScriptingReceiverOrThrow<Behaviour>(self);
    return BoolToScriptingBool(behaviour != nullptr && behaviour->GetEnabled());
}

void Behaviour_CUSTOM_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Behaviour* behaviour = ScriptingReceiverOrThrow<Behaviour>(self))
        behaviour->SetEnabled(ScriptingBoolToBool(value));
}

ScriptingBool Behaviour_CUSTOM_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    Behaviour* behaviour = ScriptingReceiverOrThrow<Behaviour>(self);
    return BoolToScriptingBool(behaviour != nullptr && behaviour->IsAddedToManager());
}

// ---- DorodEngine.LayerMask and DorodEngine.SortingLayer

int32_t LayerMask_CUSTOM_NameToLayer(ScriptingStringPtr layerName)
{
    TagManager* tags = GetTagManager();
    if (tags == nullptr || layerName == nullptr)
        return -1;
    return tags->StringToLayer(ScriptingStringToCppString(layerName));
}

int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t id)
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
}

// ---- DorodEngine.MonoBehaviour

void MonoBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->InvokeDelayed(ScriptingStringToCppString(methodName).c_str(), time, 0.0f);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                          float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->InvokeDelayed(ScriptingStringToCppString(methodName).c_str(), time, repeatRate);
}

void MonoBehaviour_CUSTOM_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->CancelInvoke(ScriptingStringToCppString(methodName).c_str());
}

void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->CancelAllInvokes();
}

ScriptingBool MonoBehaviour_CUSTOM_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return {};
    return BoolToScriptingBool(behaviour->IsInvoking(ScriptingStringToCppString(methodName).c_str()));
}

ScriptingBool MonoBehaviour_CUSTOM_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    MonoBehaviour* behaviour = ScriptingReceiverOrThrow<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return {};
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
    DOROD_ENTRY("DorodEngine.Behaviour::get_enabled", Behaviour_CUSTOM_get_enabled),
    DOROD_ENTRY("DorodEngine.Behaviour::set_enabled", Behaviour_CUSTOM_set_enabled),
    DOROD_ENTRY("DorodEngine.Behaviour::get_isActiveAndEnabled", Behaviour_CUSTOM_get_isActiveAndEnabled),
    DOROD_ENTRY("DorodEngine.Component::get_transform", Component_CUSTOM_get_transform),
    DOROD_ENTRY("DorodEngine.Component::get_gameObject", Component_CUSTOM_get_gameObject),
    DOROD_ENTRY("DorodEngine.Component::GetComponentFastPath", Component_CUSTOM_GetComponentFastPath),
    DOROD_ENTRY("DorodEngine.Component::GetComponentsForListInternal", Component_CUSTOM_GetComponentsForListInternal),
    DOROD_ENTRY("DorodEngine.Component::SendMessageUpwards", Component_CUSTOM_SendMessageUpwards),
    DOROD_ENTRY("DorodEngine.Component::SendMessage", Component_CUSTOM_SendMessage),
    DOROD_ENTRY("DorodEngine.Component::BroadcastMessage", Component_CUSTOM_BroadcastMessage),
    DOROD_ENTRY("DorodEngine.GameObject::get_transform", GameObject_CUSTOM_get_transform),
    DOROD_ENTRY("DorodEngine.GameObject::get_layer", GameObject_CUSTOM_get_layer),
    DOROD_ENTRY("DorodEngine.GameObject::set_layer", GameObject_CUSTOM_set_layer),
    DOROD_ENTRY("DorodEngine.GameObject::SetActive", GameObject_CUSTOM_SetActive),
    DOROD_ENTRY("DorodEngine.GameObject::get_activeSelf", GameObject_CUSTOM_get_activeSelf),
    DOROD_ENTRY("DorodEngine.GameObject::get_activeInHierarchy", GameObject_CUSTOM_get_activeInHierarchy),
    DOROD_ENTRY("DorodEngine.GameObject::CompareTag", GameObject_CUSTOM_CompareTag),
    DOROD_ENTRY("DorodEngine.GameObject::FindGameObjectWithTag", GameObject_CUSTOM_FindGameObjectWithTag),
    DOROD_ENTRY("DorodEngine.GameObject::FindGameObjectsWithTag", GameObject_CUSTOM_FindGameObjectsWithTag),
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
    DOROD_ENTRY("DorodEngine.LayerMask::NameToLayer", LayerMask_CUSTOM_NameToLayer),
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
    DOROD_ENTRY("DorodEngine.Object::get_name", Object_CUSTOM_get_name),
    DOROD_ENTRY("DorodEngine.Object::set_name", Object_CUSTOM_set_name),
    DOROD_ENTRY("DorodEngine.Object::set_hideFlags", Object_CUSTOM_set_hideFlags),
    DOROD_ENTRY("DorodEngine.Object::ToString", Object_CUSTOM_ToString),
    DOROD_ENTRY("DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
                ScriptableObject_CUSTOM_Internal_CreateScriptableObject),
    DOROD_ENTRY("DorodEngine.ScriptableObject::CreateInstanceFromType", ScriptableObject_CUSTOM_CreateInstanceFromType),
    DOROD_ENTRY("DorodEngine.SortingLayer::GetLayerValueFromID", SortingLayer_CUSTOM_GetLayerValueFromID),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_ScriptingObjects()
{
    ScriptingAddInternalCalls(s_ObjectEntries, sizeof(s_ObjectEntries) / sizeof(s_ObjectEntries[0]));
}
