// The text-rendering assembly of the managed engine API,
// "DorodEngine.TextRenderingModule.dll": Font, TextGenerator with
// TextGenerationSettings and TextGenerationError, the records UIVertex,
// UICharInfo, UILineInfo and CharacterInfo, FontStyle and TextAnchor.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kTextRenderingModuleAssembly = "DorodEngine.TextRenderingModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kTextRenderingModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterTextRenderingModuleClasses();

} // namespace DorodEngine
