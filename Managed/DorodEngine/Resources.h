// DorodEngine.Resources: assets of the game's "Resources" folders by path,
// the engine's built-in resources, and unloading what nothing uses.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Resources, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // Load(path) asks for any Object.
    NO_CTOR(),
    STATIC_METHOD(Public, DorodEngine::Object_o*, Load, (vo::Vo2ZozString* path)),
    // The asset at path (any case, "\\" or "/") of type systemType, or a
    // component of that type on a game object stored there; null when there is
    // none. A null type raises NullReferenceException "(null)".
    STATIC_METHOD(Public, DorodEngine::Object_o*, Load, (vo::Vo2ZozString* path, vo::Vo2ZozReflectionType* systemType)),
    STATIC_METHOD(Public, DorodEngine::Object_o*, GetBuiltinResource,
                  (vo::Vo2ZozReflectionType* type, vo::Vo2ZozString* path)),
    // The running unload, as an operation to wait on.
    STATIC_METHOD(Public, AsyncOperation_o*, UnloadUnusedAssets, ()));

template <class T> T* Resources_LoadOf(vo::Vo2ZozString* path)
{
    return static_cast<T*>(Resources_o::Load(path, vo::ClassGetSystemType(T::vo_Class())));
}
// GetBuiltinResource<T>(path): strict-cast to T.
template <class T> T* Resources_GetBuiltinResourceOf(vo::Vo2ZozString* path)
{
    return static_cast<T*>(
        vo::CastClass(Resources_o::GetBuiltinResource(vo::ClassGetSystemType(T::vo_Class()), path), T::vo_Class()));
}
} // namespace DorodEngine
