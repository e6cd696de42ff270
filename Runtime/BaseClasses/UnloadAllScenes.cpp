/*
 * Forwards UnloadAllScenes to one installed function pointer; installing another replaces it, and
 * null disables it.
 */
#include "Runtime/BaseClasses/UnloadAllScenes.h"

namespace
{
UnloadAllScenesFunction s_UnloadAllScenes = nullptr;
}

void SetUnloadAllScenesFunction(UnloadAllScenesFunction function)
{
    s_UnloadAllScenes = function;
}

void UnloadAllScenes()
{
    if (s_UnloadAllScenes != nullptr)
        s_UnloadAllScenes();
}
