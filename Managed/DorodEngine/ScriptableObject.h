// DorodEngine.ScriptableObject: the base class of script assets, which the
// engine keeps as MonoBehaviour objects without a game object.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct ScriptableObject_o : Object_o
{
    VO_CLASS();
};

// The constructor runs Object's static initialisation, then gives an object
// made with `new` its engine object (one made by CreateInstance already has
// it; the engine warns about the other kind).
void ScriptableObject__ctor(ScriptableObject_o* self);
// A new instance of the script class type (System.Type), or null when the
// class cannot be bound (logged).
ScriptableObject_o* ScriptableObject_CreateInstance(vo::Vo2ZozReflectionType* type);
// CreateInstance<T>(): strict-cast to T.
template <class T> T* ScriptableObject_CreateInstanceOf()
{
    return static_cast<T*>(
        vo::CastClass(ScriptableObject_CreateInstance(vo::ClassGetSystemType(T::vo_Class())), T::vo_Class()));
}
} // namespace DorodEngine
