// The web request assembly of the managed engine API,
// "DorodEngine.DorodWebRequestModule.dll": WWWForm, WWWTranscoder and
// WebRequestUtils.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kDorodWebRequestModuleAssembly = "DorodEngine.DorodWebRequestModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kDorodWebRequestModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterDorodWebRequestModuleClasses();
} // namespace DorodEngine
