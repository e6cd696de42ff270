// DorodEngine.LineRenderer: the renderer that draws a polyline through its
// positions, in world space or the object's own.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(LineRenderer, Renderer_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_startWidth, (float value)),
    METHOD(Public | SpecialName, void, set_endWidth, (float value)),
    METHOD(Public, void, SetWidth, (float start, float end)),
    METHOD(Public | SpecialName, void, set_positionCount, (int32_t value)),
    METHOD(Public, void, SetVertexCount, (int32_t count)),
    METHOD(Public, void, SetPosition, (int32_t index, Vector3_v position)),
    METHOD(Public | SpecialName, void, set_useWorldSpace, (bool value)));
} // namespace DorodEngine
