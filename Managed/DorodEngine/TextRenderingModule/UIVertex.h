// DorodEngine.UIVertex: the vertex of UI meshes, 76 bytes laid out as the
// native generator writes it: position, normal, colour (four bytes), four
// UV sets and the tangent. Its static defaults are made by the class
// constructor: opaque white, the tangent (1, 0, 0, -1), and simpleVert with
// the normal (0, 0, -1) and zero elsewhere.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_UIVERTEX_FIELDS(FIELD, STATIC)                 \
    FIELD(Vector3_v, position, vo::kFieldPublic)                   \
    FIELD(Vector3_v, normal, vo::kFieldPublic)                     \
    FIELD(Color32_v, color, vo::kFieldPublic)                      \
    FIELD(Vector2_v, uv0, vo::kFieldPublic)                        \
    FIELD(Vector2_v, uv1, vo::kFieldPublic)                        \
    FIELD(Vector2_v, uv2, vo::kFieldPublic)                        \
    FIELD(Vector2_v, uv3, vo::kFieldPublic)                        \
    FIELD(Vector4_v, tangent, vo::kFieldPublic)                    \
    STATIC(Color32_v, s_DefaultColor, vo::kFieldPrivate | vo::kFieldInitOnly) \
    STATIC(Vector4_v, s_DefaultTangent, vo::kFieldPrivate | vo::kFieldInitOnly) \
    STATIC(UIVertex_v, simpleVert, vo::kFieldPublic)
struct UIVertex_v
{
    VO_FIELDS(DORODENGINE_UIVERTEX_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(UIVertex_v) == 76, "UIVertex is the native record of 76 bytes");
struct UIVertex_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_UIVERTEX_FIELDS)
};

// The statics, after the class constructor ran.
UIVertex_Statics* UIVertex_GetStatics();
} // namespace DorodEngine
