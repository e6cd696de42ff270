#include "Managed/DorodEngine/GameObject.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void GameObject_o::Constructor(vo::Vo2ZozString* name)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Internal_CreateGameObject(DorodEngine.GameObject,System.String)")(
        this, name);
}

void GameObject_o::Constructor()
{
    Constructor(nullptr);
}

void GameObject_o::Constructor(vo::Vo2ZozString* name, vo::Vo2ZozArray* components)
{
    Constructor(name);
    const uintptr_t count = vo::NullCheck(components)->maxLength;
    for (uintptr_t i = 0; i < count; ++i)
    {
        vo::BoundsCheck(components, i);
        auto* type = reinterpret_cast<vo::Vo2ZozReflectionType**>(vo::ArrayData(components))[i];
        AddComponent(type);
    }
}

GameObject_o* GameObject_o::get_gameObject()
{
    return this;
}

GameObject_o* NewGameObject(vo::Vo2ZozString* name)
{
    GameObject_o* gameObject = static_cast<GameObject_o*>(vo::ObjectNewChecked(GameObject_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GameObject_o::*)(vo::Vo2ZozString*)>(&GameObject_o::Constructor)>::Call(
        gameObject, name);
    return gameObject;
}

Component_o* GameObject_o::GetComponent(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponent(System.Type)")(this, type));
}

Component_o* GameObject_o::GetComponentInChildren(vo::Vo2ZozReflectionType* type, bool includeInactive)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(
        this, type, ToInternalBool(includeInactive)));
}

Component_o* GameObject_o::GetComponentInChildren(vo::Vo2ZozReflectionType* type)
{
    return GetComponentInChildren(type, false);
}

Component_o* GameObject_o::GetComponentInParent(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentInParent(System.Type)")(this, type));
}

vo::Vo2ZozObject* GameObject_GetComponentsInternal(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive, bool reverse, vo::Vo2ZozObject* resultList)
{
    // The native answers the array as an object reference (null when it
    // filled the list).
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t,
                                        vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,"
                                    "System.Boolean,System.Boolean,System.Boolean,System.Object)")(
        self, type, ToInternalBool(useSearchTypeAsArrayReturnType), ToInternalBool(recursive),
        ToInternalBool(includeInactive), ToInternalBool(reverse), resultList);
}

namespace
{
vo::Vo2ZozArray* GetComponentsInternal(GameObject_o* self, vo::Vo2ZozReflectionType* type, bool useSearchTypeAsArrayReturnType,
                                       bool recursive, bool includeInactive, bool reverse)
{
    return static_cast<vo::Vo2ZozArray*>(GameObject_GetComponentsInternal(
        self, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, nullptr));
}
} // namespace

vo::Vo2ZozArray* GameObject_o::GetComponents(vo::Vo2ZozReflectionType* type)
{
    return GetComponentsInternal(this, type, false, false, true, false);
}

vo::Vo2ZozArray* GameObject_o::GetComponentsInChildren(vo::Vo2ZozReflectionType* type, bool includeInactive)
{
    return GetComponentsInternal(this, type, true, true, includeInactive, false);
}

vo::Vo2ZozArray* GameObject_o::GetComponentsInParent(vo::Vo2ZozReflectionType* type, bool includeInactive)
{
    return GetComponentsInternal(this, type, true, true, includeInactive, true);
}

Component_o* GameObject_o::GetComponentFastPath(vo::Vo2ZozReflectionType* type, void* oneFurtherThanResultValue)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(
        this, type, oneFurtherThanResultValue));
}

Component_o* GameObject_o::AddComponent(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    return static_cast<Component_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Internal_AddComponentWithType(System.Type)")(this, type));
}

Transform_o* GameObject_o::get_transform()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Transform_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_transform()")(this));
}

int32_t GameObject_o::get_layer()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_layer()")(this);
}

void GameObject_o::set_layer(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::set_layer(System.Int32)")(this, value);
}

void GameObject_o::SetActive(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::SetActive(System.Boolean)")(this, ToInternalBool(value));
}

bool GameObject_o::get_activeSelf()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_activeSelf()")(this));
}

bool GameObject_o::get_activeInHierarchy()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::get_activeInHierarchy()")(this));
}

bool GameObject_o::CompareTag(vo::Vo2ZozString* tag)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::CompareTag(System.String)")(this, tag));
}

GameObject_o* GameObject_o::FindGameObjectWithTag(vo::Vo2ZozString* tag)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<GameObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::FindGameObjectWithTag(System.String)")(tag));
}

GameObject_o* GameObject_o::FindWithTag(vo::Vo2ZozString* tag)
{
    return FindGameObjectWithTag(tag);
}

vo::Vo2ZozArray* GameObject_o::FindGameObjectsWithTag(vo::Vo2ZozString* tag)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag);
}

GameObject_o* GameObject_o::Find(vo::Vo2ZozString* name)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<GameObject_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::Find(System.String)")(name));
}

void GameObject_o::SendMessage(vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value, int32_t options)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::SendMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(this, methodName, value, options);
}

void GameObject_o::SendMessage(vo::Vo2ZozString* methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions_RequireReceiver);
}

void GameObject_o::BroadcastMessage(vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter, int32_t options)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GameObject::BroadcastMessage(System.String,System.Object,"
                             "DorodEngine.SendMessageOptions)")(this, methodName, parameter, options);
}

void GameObject_o::BroadcastMessage(vo::Vo2ZozString* methodName, int32_t options)
{
    BroadcastMessage(methodName, nullptr, options);
}
} // namespace DorodEngine
