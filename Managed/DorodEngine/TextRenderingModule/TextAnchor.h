// DorodEngine.TextAnchor: where text sits in its rectangle, upper left (0)
// to lower right (8), row by row.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
enum TextAnchorValue : int32_t
{
    kTextAnchorUpperLeft = 0,
    kTextAnchorUpperCenter = 1,
    kTextAnchorUpperRight = 2,
    kTextAnchorMiddleLeft = 3,
    kTextAnchorMiddleCenter = 4,
    kTextAnchorMiddleRight = 5,
    kTextAnchorLowerLeft = 6,
    kTextAnchorLowerCenter = 7,
    kTextAnchorLowerRight = 8,
};
#define DORODENGINE_TEXTANCHOR_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
struct TextAnchor_v
{
    VO_FIELDS(DORODENGINE_TEXTANCHOR_FIELDS)
    VO_CLASS();
};
} // namespace DorodEngine
