// DorodEngine.ScriptableObject: the base class of script assets, which the
// engine keeps as MonoBehaviour objects without a game object.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ScriptableObject, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    // The constructor runs Object's static initialisation, then gives an object
    // made with `new` its engine object (one made by CreateInstance already has
    // it; the engine warns about the other kind).
    CTOR(Public, ()),
    // A new instance of the script class type (System.Type), or null when the
    // class cannot be bound (logged).
    STATIC_METHOD(Public, ScriptableObject_o*, CreateInstance, (vo::Vo2ZozReflectionType* type)));

// CreateInstance<T>(): strict-cast to T.
template <class T> T* ScriptableObject_CreateInstanceOf()
{
    return static_cast<T*>(
        vo::CastClass(ScriptableObject_o::CreateInstance(vo::ClassGetSystemType(T::vo_Class())), T::vo_Class()));
}
} // namespace DorodEngine
