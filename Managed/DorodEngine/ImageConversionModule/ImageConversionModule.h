// The image-conversion assembly of the managed engine API,
// "DorodEngine.ImageConversionModule.dll": ImageConversion.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kImageConversionModuleAssembly = "DorodEngine.ImageConversionModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kImageConversionModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterImageConversionModuleClasses();
} // namespace DorodEngine
