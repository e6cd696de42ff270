// DorodEngine.ClassLibraryInitializer: what the engine runs in managed code at
// start-up: the class library's console output goes to the engine log.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// Init: DorodLogWriter's console set-up.
VO_MANAGED_CLASS(ClassLibraryInitializer, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
    vo::kClassSealed | vo::kClassAbstract, NO_CTOR(),
    STATIC_METHOD(Private, void, Init, ()));
} // namespace DorodEngine
