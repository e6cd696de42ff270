// The web request assembly's audio part, "DorodEngine.DorodWebRequestAudioModule.dll":
// the download handler whose body becomes an audio clip.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kDorodWebRequestAudioModuleAssembly = "DorodEngine.DorodWebRequestAudioModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kDorodWebRequestAudioModuleAssembly. Needs the runtime started. A second
// call changes nothing. Main thread.
vo::ImageInfo* RegisterDorodWebRequestAudioModuleClasses();
} // namespace DorodEngine
