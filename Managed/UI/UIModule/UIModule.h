// The UI module assembly of the managed engine API, "DorodEngine.UIModule.dll":
// the managed canvas classes over the canvas module's natives (Canvas,
// CanvasGroup, CanvasRenderer with RenderMode), RectTransformUtility,
// UISystemProfilerApi and ICanvasRaycastFilter, in the namespace DorodEngine.
// It sits below the UI framework ("DorodEngine.UI.dll").
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kUIModuleAssembly = "DorodEngine.UIModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kUIModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterUIModuleClasses();
} // namespace DorodEngine
