// The screen-capture assembly of the managed engine API,
// "DorodEngine.ScreenCaptureModule.dll": ScreenCapture.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kScreenCaptureModuleAssembly = "DorodEngine.ScreenCaptureModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kScreenCaptureModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterScreenCaptureModuleClasses();
} // namespace DorodEngine
