// DorodEngine.Component: the managed base of the wrappers of components:
// the component's game object and transform, lookups of the components
// beside it, and messages to its game object.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct GameObject_o;
struct Transform_o;
struct Component_o;
// GetComponent<T>(): the first component that is a T (or derives from it),
// or null; it allocates nothing, and the result is used without a cast.
template <class T> T* Component_GetComponentOf(Component_o* self);

// new Component(): the engine-object constructor; Object's class constructor
// runs. transform: the transform of the component's game object; a component
// without one raises DorodException "The component is not attached to any
// game object!". GetComponent(type): the first component of type on the same
// game object, or null. GetComponentInChildren(type, includeInactive),
// GetComponentInParent(type): the first component of type on the game object
// or its children (inactive ones too when includeInactive), or on the game
// object or its parents. GetComponentFastPath: see ComponentFastPathRecord.
// GetComponents(type, results): every component of type on the same game
// object, into results (a List<Component> or a list of the type).
// BroadcastMessage(methodName, options): with a null argument.
VO_MANAGED_CLASS(Component, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    CTOR(Public, ()),
    EXTERN_PROPERTY(Public, Transform_o*, transform, get("DorodEngine.Component::get_transform()")),
    EXTERN_PROPERTY(Public, GameObject_o*, gameObject, get("DorodEngine.Component::get_gameObject()")),
    METHOD(Public, Component_o*, GetComponent, (vo::Vo2ZozReflectionType * type)),
    METHOD(Public, Component_o*, GetComponentInChildren, (vo::Vo2ZozReflectionType * type, bool includeInactive)),
    METHOD(Public, Component_o*, GetComponentInParent, (vo::Vo2ZozReflectionType * type)),
    EXTERN(Private, Component_o*, GetComponentFastPath, (vo::Vo2ZozReflectionType*, void*),
           "DorodEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)"),
    EXTERN(Public, void, GetComponents, (vo::Vo2ZozReflectionType*, vo::Vo2ZozObject*),
           "DorodEngine.Component::GetComponentsForListInternal(System.Type,System.Object)"),
    METHOD(Public, bool, CompareTag, (vo::Vo2ZozString * tag)),
    EXTERN(Public, void, SendMessage, (vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t),
           "DorodEngine.Component::SendMessage(System.String,System.Object,DorodEngine.SendMessageOptions)"),
    METHOD(Public, void, BroadcastMessage, (vo::Vo2ZozString * methodName, int32_t options)),
    EXTERN(Public, void, BroadcastMessage, (vo::Vo2ZozString*, vo::Vo2ZozObject*, int32_t),
           "DorodEngine.Component::BroadcastMessage(System.String,System.Object,DorodEngine.SendMessageOptions)"),
    CPP(template <class T> T* GetComponent() { return Component_GetComponentOf<T>(this); }));

// The record of the fast single lookup on the caller's stack: the engine
// writes the component (or null) into the pointer-sized slot just before the
// address it is given, the result slot.
struct ComponentFastPathRecord
{
    void* result;
    void* placeholder;
};

template <class T> T* Component_GetComponentOf(Component_o* self)
{
    // System.Type objects live for the process: T's is asked once.
    static vo::Vo2ZozReflectionType* const s_Type = vo::ClassGetSystemType(T::vo_Class());
    ComponentFastPathRecord record{nullptr, nullptr};
    vo::MemberThunk<&Component_o::GetComponentFastPath>::Call(self, s_Type, &record.placeholder);
    return static_cast<T*>(record.result);
}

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
        vo::NullCheck(self)->GetComponentInChildren(vo::ClassGetSystemType(T::vo_Class()), includeInactive),
        T::vo_Class()));
}
template <class T> T* Component_GetComponentInParentOf(Component_o* self)
{
    return static_cast<T*>(
        vo::CastClass(vo::NullCheck(self)->GetComponentInParent(vo::ClassGetSystemType(T::vo_Class())), T::vo_Class()));
}
template <class T> vo::Array<T*>* ComponentArrayOf(vo::Vo2ZozObject* found)
{
    return static_cast<vo::Array<T*>*>(vo::CastClass(found, vo::ArrayClassGet(T::vo_Class(), 1)));
}
template <class T> vo::Array<T*>* Component_GetComponentsOf(Component_o* self)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(vo::NullCheck(self)->gameObject(),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, false,
                                                                true, false, nullptr));
}
template <class T> vo::Array<T*>* Component_GetComponentsInChildrenOf(Component_o* self, bool includeInactive = false)
{
    return ComponentArrayOf<T>(GameObject_GetComponentsInternal(vo::NullCheck(self)->gameObject(),
                                                                vo::ClassGetSystemType(T::vo_Class()), true, true,
                                                                includeInactive, false, nullptr));
}
template <class T> void Component_GetComponentsOfInto(Component_o* self, vo::List<T*>* results)
{
    vo::NullCheck(self)->GetComponents(vo::ClassGetSystemType(T::vo_Class()), results);
}
template <class T>
void Component_GetComponentsInChildrenOfInto(Component_o* self, bool includeInactive, vo::List<T*>* results)
{
    GameObject_GetComponentsInternal(vo::NullCheck(self)->gameObject(),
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
    GameObject_GetComponentsInternal(vo::NullCheck(self)->gameObject(),
                                     vo::ClassGetSystemType(T::vo_Class()), true, true, includeInactive, true,
                                     results);
}
} // namespace DorodEngine

// The classes the rows above name, complete wherever the definition is seen.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
