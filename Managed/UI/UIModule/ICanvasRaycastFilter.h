// DorodEngine.ICanvasRaycastFilter: a component that may veto a pointer hit
// on the graphics at and below its object. IsRaycastLocationValid answers
// false when a pointer at the screen point must not hit.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_INTERFACE(ICanvasRaycastFilter, kUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public, bool, IsRaycastLocationValid, (Vector2_v sp, Camera_o* eventCamera)));

// The filter's answer through the interface.
bool ICanvasRaycastFilter_IsRaycastLocationValid(vo::Vo2ZozObject* filter, Vector2_v sp, Camera_o* eventCamera);
} // namespace DorodEngine
