// DorodEngine.Component: the managed base of the wrappers of components:
// the component's game object and transform, lookups of the components
// beside it, and messages to its game object.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct GameObject_o;
struct Transform_o;

struct Component_o : Object_o
{
    VO_CLASS();

    // Members over the wrappers below.
    Transform_o* transform();
    GameObject_o* gameObject();
    template <class T> T* GetComponent();
};

// new Component(): the engine-object constructor.
void Component__ctor(Component_o* self);
// The transform of the component's game object; a component without one
// raises DorodException "The component is not attached to any game object!".
Transform_o* Component_get_transform(Component_o* self);
GameObject_o* Component_get_gameObject(Component_o* self);
// The first component of type on the same game object, or null.
Component_o* Component_GetComponent(Component_o* self, vo::Vo2ZozReflectionType* type);
// The first component of type on the game object or its children (inactive
// ones too when includeInactive), or on the game object or its parents.
Component_o* Component_GetComponentInChildren(Component_o* self, vo::Vo2ZozReflectionType* type, bool includeInactive);
Component_o* Component_GetComponentInParent(Component_o* self, vo::Vo2ZozReflectionType* type);
Component_o* Component_GetComponentFastPath(Component_o* self, vo::Vo2ZozReflectionType* type,
                                            void* oneFurtherThanResultValue);
// The record of the fast single lookup on the caller's stack: the engine
// writes the component (or null) into the pointer-sized slot just before the
// address it is given, the result slot.
struct ComponentFastPathRecord
{
    void* result;
    void* placeholder;
};

// GetComponent<T>(): the first component that is a T (or derives from it),
// or null; it allocates nothing, and the result is used without a cast.
template <class T> T* Component_GetComponentOf(Component_o* self)
{
    ComponentFastPathRecord record{nullptr, nullptr};
    Component_GetComponentFastPath(self, vo::ClassGetSystemType(T::vo_Class()), &record.placeholder);
    return static_cast<T*>(record.result);
}
inline Transform_o* Component_o::transform() { return Component_get_transform(this); }
inline GameObject_o* Component_o::gameObject() { return Component_get_gameObject(this); }
template <class T> T* Component_o::GetComponent() { return Component_GetComponentOf<T>(this); }
// Every component of type on the same game object, into results (a
// List<Component> or a list of the type).
void Component_GetComponents(Component_o* self, vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* results);
bool Component_CompareTag(Component_o* self, vo::Vo2ZozString* tag);

// The game object's list query the generic members use (GameObject.h).
vo::Vo2ZozObject* GameObject_GetComponentsInternal(GameObject_o* self, vo::Vo2ZozReflectionType* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive, bool reverse, vo::Vo2ZozObject* resultList);

// The generic lookups, one instance per component class T. The single ones
// strict-cast (InvalidCastException for a result that is not a T); the
// array ones answer an array of T; the list ones fill the caller's list.
template <class T> T* Component_GetComponentInChildrenOf(Component_o* self, bool includeInactive = false)
{
    return static_cast<T*>(vo::CastClass(
        Component_GetComponentInChildren(self, vo::ClassGetSystemType(T::vo_Class()), includeInactive), T::vo_Class()));
}
template <class T> T* Component_GetComponentInParentOf(Component_o* self)
{
    return static_cast<T*>(
        vo::CastClass(Component_GetComponentInParent(self, vo::ClassGetSystemType(T::vo_Class())), T::vo_Class()));
}
template <class T> vo::Array<T*>* ComponentArrayOf(vo::Vo2ZozObject* found)
{
    return static_cast<vo::Array<T*>*>(vo::CastClass(found, vo::ArrayClassGet(T::vo_Class(), 1)));
}
template <class T> vo::Array<T*>* Component_GetComponentsOf(Component_o* self)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(Component_get_gameObject(vo::NullCheck(self)),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, false,
                                                                true, false, nullptr));
}
template <class T> vo::Array<T*>* Component_GetComponentsInChildrenOf(Component_o* self, bool includeInactive = false)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(Component_get_gameObject(vo::NullCheck(self)),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, true,
                                                                includeInactive, false, nullptr));
}
template <class T> void Component_GetComponentsOfInto(Component_o* self, vo::List<T*>* results)
{
    Component_GetComponents(vo::NullCheck(self), vo::ClassGetSystemType(T::vo_Class()), results);
}
template <class T>
void Component_GetComponentsInChildrenOfInto(Component_o* self, bool includeInactive, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(Component_get_gameObject(vo::NullCheck(self)),
                                     vo::ClassGetSystemType(T::vo_Class()), true, true, includeInactive, false,
                                     results);
}
template <class T> void Component_GetComponentsInChildrenOfInto(Component_o* self, vo::List<T*>* results)
{
    Component_GetComponentsInChildrenOfInto<T>(self, false, results);
}
template <class T>
void Component_GetComponentsInParentOfInto(Component_o* self, bool includeInactive, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(Component_get_gameObject(vo::NullCheck(self)),
                                     vo::ClassGetSystemType(T::vo_Class()), true, true, includeInactive, true,
                                     results);
}
void Component_SendMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value,
                           int32_t options);
void Component_BroadcastMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter,
                                int32_t options);
// BroadcastMessage(methodName, options): the same with a null argument.
void Component_BroadcastMessageWithoutArgument(Component_o* self, vo::Vo2ZozString* methodName, int32_t options);
} // namespace DorodEngine
