// DorodEngine.GameObject: the managed side of a game object: its components,
// activation, layer and tag, messages, and finding game objects.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"

namespace DorodEngine
{
struct Transform_o;

struct GameObject_o : Object_o
{
    VO_CLASS();
};

// new GameObject(name): creates the engine's game object with a Transform
// and binds it to self; a null name gives "New Game Object".
void GameObject__ctor(GameObject_o* self, vo::Vo2ZozString* name);
void GameObject__ctorUnnamed(GameObject_o* self);
// new GameObject(name, params Type[] components): as the named constructor,
// then one component of each type in index order; a null array raises
// NullReferenceException once the game object exists, and a failing add
// leaves the components added before it.
void GameObject__ctorWithComponents(GameObject_o* self, vo::Vo2ZozString* name, vo::Vo2ZozArray* components);
// The game object itself.
GameObject_o* GameObject_get_gameObject(GameObject_o* self);
// A new game object of that name, constructed (the members' "new").
GameObject_o* NewGameObject(vo::Vo2ZozString* name);

// Component lookups; type is a System.Type. The first match or null.
Component_o* GameObject_GetComponent(GameObject_o* self, vo::Vo2ZozReflectionType* type);
Component_o* GameObject_GetComponentInChildren(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                               bool includeInactive);
Component_o* GameObject_GetComponentInParent(GameObject_o* self, vo::Vo2ZozReflectionType* type);
// Every match, as an array of the type (of Component for GetComponents),
// in the search's order.
vo::Vo2ZozArray* GameObject_GetComponents(GameObject_o* self, vo::Vo2ZozReflectionType* type);
vo::Vo2ZozArray* GameObject_GetComponentsInChildren(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                    bool includeInactive);
vo::Vo2ZozArray* GameObject_GetComponentsInParent(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                  bool includeInactive);
// The fast single lookup: the component also goes into the pointer-sized
// slot that ends at oneFurtherThanResultValue.
Component_o* GameObject_GetComponentFastPath(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                             void* oneFurtherThanResultValue);
// GetComponent<T>(): through the fast path, allocating nothing.
template <class T> T* GameObject_GetComponentOf(GameObject_o* self)
{
    ComponentFastPathRecord record{nullptr, nullptr};
    GameObject_GetComponentFastPath(self, vo::ClassGetSystemType(T::vo_Class()), &record.placeholder);
    return static_cast<T*>(record.result);
}
Component_o* GameObject_AddComponent(GameObject_o* self, vo::Vo2ZozReflectionType* type);
// AddComponent<T>(): the soft cast, so an added component that is not a T
// answers null.
template <class T> T* GameObject_AddComponentOf(GameObject_o* self)
{
    return static_cast<T*>(vo::IsInst(GameObject_AddComponent(self, vo::ClassGetSystemType(T::vo_Class())),
                                      T::vo_Class()));
}
template <class T> T* GameObject_GetComponentInChildrenOf(GameObject_o* self, bool includeInactive = false)
{
    return static_cast<T*>(vo::CastClass(
        GameObject_GetComponentInChildren(self, vo::ClassGetSystemType(T::vo_Class()), includeInactive),
        T::vo_Class()));
}
template <class T> T* GameObject_GetComponentInParentOf(GameObject_o* self)
{
    return static_cast<T*>(
        vo::CastClass(GameObject_GetComponentInParent(self, vo::ClassGetSystemType(T::vo_Class())), T::vo_Class()));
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

Transform_o* GameObject_get_transform(GameObject_o* self);
int32_t GameObject_get_layer(GameObject_o* self);
// 0 to 31; other values are refused with an error in the log.
void GameObject_set_layer(GameObject_o* self, int32_t value);
void GameObject_SetActive(GameObject_o* self, bool value);
bool GameObject_get_activeSelf(GameObject_o* self);
bool GameObject_get_activeInHierarchy(GameObject_o* self);
// An undefined tag logs "Tag: <tag> is not defined." and answers false.
bool GameObject_CompareTag(GameObject_o* self, vo::Vo2ZozString* tag);
// An undefined tag raises DorodException "Tag: <tag> is not defined.", a
// null or empty one ArgumentException "Tag: tag name is null or empty.".
GameObject_o* GameObject_FindGameObjectWithTag(vo::Vo2ZozString* tag);
GameObject_o* GameObject_FindWithTag(vo::Vo2ZozString* tag);
vo::Vo2ZozArray* GameObject_FindGameObjectsWithTag(vo::Vo2ZozString* tag);
// A game object by name or path ("/" first: root objects only), or null.
GameObject_o* GameObject_Find(vo::Vo2ZozString* name);

void GameObject_SendMessage(GameObject_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value,
                            int32_t options);
void GameObject_BroadcastMessage(GameObject_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter,
                                 int32_t options);
// BroadcastMessage(methodName, options): the same with a null argument.
void GameObject_BroadcastMessageWithoutArgument(GameObject_o* self, vo::Vo2ZozString* methodName, int32_t options);
} // namespace DorodEngine
