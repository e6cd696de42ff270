// DorodEngine.UIVertex: the vertex of UI meshes, 76 bytes laid out as the
// native generator writes it: position, normal, colour (four bytes), four
// UV sets and the tangent. Its static defaults are made by the class
// constructor: opaque white, the tangent (1, 0, 0, -1), and simpleVert with
// the normal (0, 0, -1) and zero elsewhere.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(UIVertex, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, Vector3_v, position),
    FIELD(Public, Vector3_v, normal),
    FIELD(Public, Color32_v, color),
    FIELD(Public, Vector2_v, uv0),
    FIELD(Public, Vector2_v, uv1),
    FIELD(Public, Vector2_v, uv2),
    FIELD(Public, Vector2_v, uv3),
    FIELD(Public, Vector4_v, tangent),
    STATIC_FIELD(Private | InitOnly, Color32_v, s_DefaultColor, {255, 255, 255, 255}),
    STATIC_FIELD(Private | InitOnly, Vector4_v, s_DefaultTangent, {1.0f, 0.0f, 0.0f, -1.0f}),
    STATIC_FIELD(Public, UIVertex_v, simpleVert,
                 {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {255, 255, 255, 255}, {0.0f, 0.0f}, {0.0f, 0.0f},
                  {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, -1.0f}}));
static_assert(sizeof(UIVertex_v) == 76, "UIVertex is the native record of 76 bytes");
} // namespace DorodEngine
