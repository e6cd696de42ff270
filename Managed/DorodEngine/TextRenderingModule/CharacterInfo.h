// DorodEngine.CharacterInfo: a glyph of a font as scripts see it: its key,
// its texture and quad rectangles, its advance, size, style and whether its
// texture area is turned.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(CharacterInfo, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, index),
    FIELD(Public, Rect_v, uv),
    FIELD(Public, Rect_v, vert),
    FIELD(Public, float, width),
    FIELD(Public, int32_t, size),
    FIELD(Public, FontStyle_v, style),
    FIELD(Public, bool, flipped));
} // namespace DorodEngine
