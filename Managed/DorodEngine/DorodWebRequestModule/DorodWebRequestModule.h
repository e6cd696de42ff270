// The web request assembly of the managed engine API,
// "DorodEngine.DorodWebRequestModule.dll": WWWForm, WWWTranscoder,
// WebRequestUtils, the script requests and their handlers, and WWW.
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
