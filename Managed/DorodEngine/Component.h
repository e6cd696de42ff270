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
// GetComponent<T>().
template <class T> T* Component_GetComponentOf(Component_o* self)
{
    void* slot[1] = {nullptr};
    Component_GetComponentFastPath(self, vo::ClassGetSystemType(T::vo_Class()), &slot[1]);
    return static_cast<T*>(slot[0]);
}
// Every component of type on the same game object, into results (a
// List<Component> or a list of the type).
void Component_GetComponents(Component_o* self, vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* results);
bool Component_CompareTag(Component_o* self, vo::Vo2ZozString* tag);
void Component_SendMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* value,
                           int32_t options);
void Component_BroadcastMessage(Component_o* self, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* parameter,
                                int32_t options);
// BroadcastMessage(methodName, options): the same with a null argument.
void Component_BroadcastMessageWithoutArgument(Component_o* self, vo::Vo2ZozString* methodName, int32_t options);
} // namespace DorodEngine
