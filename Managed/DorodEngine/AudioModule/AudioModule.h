// The audio assembly of the managed engine API, "DorodEngine.AudioModule.dll":
// the audio clip with its two sample callbacks, the audio source and
// listener members that scripts and the engine use, the audio settings entry
// points the engine calls, the spatializer and ambisonic extension classes
// with their manager, and the audio playable values.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kAudioModuleAssembly = "DorodEngine.AudioModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kAudioModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterAudioModuleClasses();
} // namespace DorodEngine
