// The core module assembly of the managed engine API,
// "DorodEngine.CoreModule.dll": its compiled-in classes.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kCoreModuleAssembly = "DorodEngine.CoreModule.dll";

// Builds every class of the assembly, makes it findable by name in the
// assembly's image and answers the image: the registration that the player
// enters for kCoreModuleAssembly with RegisterCompiledScriptingAssembly, so
// that the mono manager opens the assembly by its file name. Needs the
// runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterCoreModuleClasses();
} // namespace DorodEngine
