// "DorodEngine.dll": the assembly that the game's data names for the engine's
// managed API. It has no classes of its own; the mono manager looks a class
// that it does not find there up in the module assemblies that follow it
// ("DorodEngine.CoreModule.dll" and the others).
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kEngineAssembly = "DorodEngine.dll";

// The assembly's (empty) image: the registration that the player enters for
// kEngineAssembly with RegisterCompiledScriptingAssembly. Needs the runtime
// started. Main thread.
vo::ImageInfo* RegisterEngineAssembly();
} // namespace DorodEngine
