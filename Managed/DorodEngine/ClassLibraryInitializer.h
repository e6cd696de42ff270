// DorodEngine.ClassLibraryInitializer: what the engine runs in managed code at
// start-up: the class library's console output goes to the engine log.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct ClassLibraryInitializer_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// DorodLogWriter's console set-up.
void ClassLibraryInitializer_Init();
} // namespace DorodEngine
