#include "Runtime/Mono/CoreScriptingClasses.h"

namespace
{
CoreScriptingClasses s_CoreScriptingClasses;
}

CoreScriptingClasses& GetCoreScriptingClasses()
{
    return s_CoreScriptingClasses;
}
