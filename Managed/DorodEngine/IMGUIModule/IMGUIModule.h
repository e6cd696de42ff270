// The immediate-mode GUI assembly of the managed engine API,
// "DorodEngine.IMGUIModule.dll".
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kIMGUIModuleAssembly = "DorodEngine.IMGUIModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kIMGUIModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterIMGUIModuleClasses();
} // namespace DorodEngine
