// The UI framework's assembly, "DorodEngine.UI.dll": the components that
// menus and screens are built from, in the namespace DorodEngine.UI.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine::UI
{
constexpr const char* kUIAssembly = "DorodEngine.UI.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kUIAssembly. Needs the
// runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterUIClasses();
} // namespace DorodEngine::UI
