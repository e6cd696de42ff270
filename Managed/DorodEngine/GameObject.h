// DorodEngine.GameObject: the managed side of a game object: its components,
// activation, layer and tag, messages, and finding game objects.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"

namespace DorodEngine
{
// new GameObject(name): creates the engine's game object with a Transform
// and binds it to self; a null name gives "New Game Object".
// new GameObject(name, params Type[] components): as the named constructor,
// then one component of each type in index order; a null array raises
// NullReferenceException once the game object exists, and a failing add
// leaves the components added before it.
// get_gameObject: the game object itself.
// Component lookups; type is a System.Type. The first match or null;
// GetComponentInChildren(type): active children only. GetComponents...:
// every match, as an array of the type (of Component for GetComponents), in
// the search's order. GetComponentFastPath, the fast single lookup: the
// component also goes into the pointer-sized slot that ends at
// oneFurtherThanResultValue.
// layer: 0 to 31; other values are refused with an error in the log.
// CompareTag: an undefined tag logs "Tag: <tag> is not defined." and answers
// false. FindGameObjectWithTag: an undefined tag raises DorodException
// "Tag: <tag> is not defined.", a null or empty one ArgumentException "Tag:
// tag name is null or empty.". Find: a game object by name or path ("/"
// first: root objects only), or null. SendMessage(methodName): a receiver is
// required. BroadcastMessage(methodName, options): with a null argument.
VO_MANAGED_CLASS(GameObject, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozString * name)),
    CTOR(Public, (vo::Vo2ZozString * name, vo::Vo2ZozArray* components)),
    METHOD(Public | SpecialName, GameObject_o*, get_gameObject, ()),
    METHOD(Public, Component_o*, GetComponent, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public, Component_o*, GetComponentInChildren, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public, Component_o*, GetComponentInChildren, (vo::Vo2ZozReflectionType * type, bool includeInactive)),
    METHOD(Public, Component_o*, GetComponentInParent, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public, vo::Vo2ZozArray*, GetComponents, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public, vo::Vo2ZozArray*, GetComponentsInChildren, (vo::Vo2ZozReflectionType * type, bool includeInactive)),
    METHOD(Public, vo::Vo2ZozArray*, GetComponentsInParent, (vo::Vo2ZozReflectionType * type, bool includeInactive)),
    METHOD(Private, Component_o*, GetComponentFastPath,
           (vo::Vo2ZozReflectionType * type, void* oneFurtherThanResultValue)),
    METHOD(Public, Component_o*, AddComponent, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public | SpecialName, Transform_o*, get_transform, ()),
    METHOD(Public | SpecialName, int32_t, get_layer, ()),
    METHOD(Public | SpecialName, void, set_layer, (int32_t value)),
    METHOD(Public, void, SetActive, (bool value)),
    METHOD(Public | SpecialName, bool, get_activeSelf, ()),
    METHOD(Public | SpecialName, bool, get_activeInHierarchy, ()),
    METHOD(Public, bool, CompareTag, (vo::Vo2ZozString * tag)),
    STATIC_METHOD(Public, GameObject_o*, FindGameObjectWithTag, (vo::Vo2ZozString * tag)),
    STATIC_METHOD(Public, GameObject_o*, FindWithTag, (vo::Vo2ZozString * tag)),
    STATIC_METHOD(Public, vo::Vo2ZozArray*, FindGameObjectsWithTag, (vo::Vo2ZozString * tag)),
    STATIC_METHOD(Public, GameObject_o*, Find, (vo::Vo2ZozString * name)),
    METHOD(Public, void, SendMessage, (vo::Vo2ZozString * methodName)),
    METHOD(Public, void, SendMessage, (vo::Vo2ZozString * methodName, vo::Vo2ZozObject* value, int32_t options)),
    METHOD(Public, void, BroadcastMessage, (vo::Vo2ZozString * methodName, int32_t options)),
    METHOD(Public, void, BroadcastMessage,
           (vo::Vo2ZozString * methodName, vo::Vo2ZozObject* parameter, int32_t options)));

// A new game object of that name, constructed (the members' "new").
GameObject_o* NewGameObject(vo::Vo2ZozString* name);

// GetComponent<T>(): through the fast path, allocating nothing.
template <class T> T* GameObject_GetComponentOf(GameObject_o* self)
{
    ComponentFastPathRecord record{nullptr, nullptr};
    vo::MemberThunk<&GameObject_o::GetComponentFastPath>::Call(self, vo::ClassGetSystemType(T::vo_Class()),
                                                                &record.placeholder);
    return static_cast<T*>(record.result);
}
// AddComponent<T>(): the soft cast, so an added component that is not a T
// answers null.
template <class T> T* GameObject_AddComponentOf(GameObject_o* self)
{
    return static_cast<T*>(vo::IsInst(vo::MemberThunk<&GameObject_o::AddComponent>::Call(self, vo::ClassGetSystemType(T::vo_Class())),
                                      T::vo_Class()));
}
template <class T> T* GameObject_GetComponentInChildrenOf(GameObject_o* self, bool includeInactive = false)
{
    return static_cast<T*>(vo::CastClass(
        vo::MemberThunk<static_cast<Component_o* (GameObject_o::*)(vo::Vo2ZozReflectionType*, bool)>(
            &GameObject_o::GetComponentInChildren)>::Call(self, vo::ClassGetSystemType(T::vo_Class()), includeInactive),
        T::vo_Class()));
}
template <class T> T* GameObject_GetComponentInParentOf(GameObject_o* self)
{
    return static_cast<T*>(
        vo::CastClass(vo::MemberThunk<&GameObject_o::GetComponentInParent>::Call(self, vo::ClassGetSystemType(T::vo_Class())),
                      T::vo_Class()));
}
template <class T> vo::Array<T*>* GameObject_GetComponentsOf(GameObject_o* self)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(vo::NullCheck(self),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, false,
                                                                true, false, nullptr));
}
template <class T> vo::Array<T*>* GameObject_GetComponentsInChildrenOf(GameObject_o* self, bool includeInactive = false)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(vo::NullCheck(self),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, true,
                                                                includeInactive, false, nullptr));
}
template <class T> void GameObject_GetComponentsOfInto(GameObject_o* self, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(vo::NullCheck(self), vo::ClassGetSystemType(T::vo_Class()), false, false, true,
                                     false, results);
}
template <class T>
void GameObject_GetComponentsInChildrenOfInto(GameObject_o* self, bool includeInactive, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(vo::NullCheck(self), vo::ClassGetSystemType(T::vo_Class()), true, true,
                                     includeInactive, false, results);
}
template <class T>
void GameObject_GetComponentsInParentOfInto(GameObject_o* self, bool includeInactive, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(vo::NullCheck(self), vo::ClassGetSystemType(T::vo_Class()), true, true,
                                     includeInactive, true, results);
}

} // namespace DorodEngine
