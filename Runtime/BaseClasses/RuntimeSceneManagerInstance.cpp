// The scene manager's instance pointer and the two queries the transforms and
// game objects ask, apart from the manager itself (see the header).
#include "Runtime/BaseClasses/RuntimeSceneManager.h"

namespace
{
RuntimeSceneManager* s_Instance = nullptr;
const RuntimeSceneManagerScenePointers* s_Pointers = nullptr;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return s_Instance;
}

void SetRuntimeSceneManagerInstance(RuntimeSceneManager* manager, const RuntimeSceneManagerScenePointers* pointers)
{
    s_Instance = manager;
    s_Pointers = pointers;
}

Scene* GetSceneForAwokenRoot()
{
    if (s_Pointers == nullptr)
        return nullptr;
    if (Scene* integrating = s_Pointers->GetIntegratingScene())
        return integrating;
    return s_Pointers->GetActiveScene();
}

Scene* GetActiveSceneIfAny()
{
    return s_Pointers != nullptr ? s_Pointers->GetActiveScene() : nullptr;
}
