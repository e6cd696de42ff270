// The camera image effects' assembly, "ImageEffects.dll" (namespace
// ImageEffects): script components on camera objects that post-process the
// rendered image through materials, blits and temporary render textures.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace ImageEffects
{
constexpr const char* kImageEffectsAssembly = "ImageEffects.dll";

// Builds the assembly's classes, makes them findable by name and answers the
// image: the registration the player enters for kImageEffectsAssembly.
// Needs the runtime and the engine's assemblies started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterImageEffectsClasses();
} // namespace ImageEffects
