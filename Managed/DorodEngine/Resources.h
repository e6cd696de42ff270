// DorodEngine.Resources: assets of the game's "Resources" folders by path,
// the engine's built-in resources, and unloading what nothing uses.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct AsyncOperation_o;

struct Resources_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// The asset at path (any case, "\\" or "/") of type systemType, or a
// component of that type on a game object stored there; null when there is
// none. A null type raises NullReferenceException "(null)".
Object_o* Resources_Load(vo::Vo2ZozString* path, vo::Vo2ZozReflectionType* systemType);
// Load(path) asks for any Object.
Object_o* Resources_LoadAny(vo::Vo2ZozString* path);
template <class T> T* Resources_LoadOf(vo::Vo2ZozString* path)
{
    return static_cast<T*>(Resources_Load(path, vo::ClassGetSystemType(T::vo_Class())));
}
Object_o* Resources_GetBuiltinResource(vo::Vo2ZozReflectionType* type, vo::Vo2ZozString* path);
// GetBuiltinResource<T>(path): strict-cast to T.
template <class T> T* Resources_GetBuiltinResourceOf(vo::Vo2ZozString* path)
{
    return static_cast<T*>(
        vo::CastClass(Resources_GetBuiltinResource(vo::ClassGetSystemType(T::vo_Class()), path), T::vo_Class()));
}
// The running unload, as an operation to wait on.
AsyncOperation_o* Resources_UnloadUnusedAssets();
} // namespace DorodEngine
