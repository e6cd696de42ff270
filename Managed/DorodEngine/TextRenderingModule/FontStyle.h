// DorodEngine.FontStyle: the style bits of a glyph (bold 1, italic 2).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
enum FontStyleValue : int32_t
{
    kFontStyleNormal = 0,
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleBoldAndItalic = 3,
};
#define DORODENGINE_FONTSTYLE_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
struct FontStyle_v
{
    VO_FIELDS(DORODENGINE_FONTSTYLE_FIELDS)
    VO_CLASS();
};
} // namespace DorodEngine
