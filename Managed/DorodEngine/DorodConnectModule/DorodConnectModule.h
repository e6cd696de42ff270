// The analytics callbacks' assembly of the managed engine API,
// "DorodEngine.DorodConnectModule.dll": the two static events the engine's
// analytics client raises by name (Runtime/Mono/ModuleScriptingClasses.h,
// the DorodConnect rows).
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kDorodConnectModuleAssembly = "DorodEngine.DorodConnectModule.dll";

// Builds every class of the assembly (and the class library's asynchronous
// delegate classes its delegates use), makes them findable by name and
// answers the image: the registration the player enters for
// kDorodConnectModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterDorodConnectModuleClasses();
} // namespace DorodEngine
