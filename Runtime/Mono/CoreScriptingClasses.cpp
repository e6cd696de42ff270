#include "Runtime/Mono/CoreScriptingClasses.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
CoreScriptingClasses s_CoreScriptingClasses;
}

CoreScriptingClasses& GetCoreScriptingClasses()
{
    return s_CoreScriptingClasses;
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetGameManager(kMonoManager));
}
