// Stand-ins for the two game services the pool, the axis tracker and the
// popups reach before the real ones join them: the find-or-create access of a
// manager component and the game's log line. Each is the narrowest form these
// classes call: when the singleton bases and the game log are in place, the
// callers use Singleton<T>::get_Instance and GameLog::Log and this file goes.
#pragma once

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter::least
{
// The manager component of type T: the first one found among the loaded
// objects, else one on a new persistent game object named after T.
template <class T> T* Instance()
{
    T* found = DorodEngine::Object_FindObjectOfTypeOf<T>();
    if (DorodEngine::Object_o::op_Implicit(found))
        return found;
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(T::vo_Class()->name));
    T* made = DorodEngine::GameObject_AddComponentOf<T>(go);
    DorodEngine::Object_o::DontDestroyOnLoad(go);
    return made;
}

// One line of the game's log.
inline void Log(vo::Vo2ZozString* message)
{
    DorodEngine::Debug_o::Log(message);
}
} // namespace SpaceShooter::least
