// DorodEngine.Rect: x, y, width, height as floats.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_RECT_FIELDS(FIELD, STATIC) \
    FIELD(float, m_XMin, vo::kFieldPrivate)    \
    FIELD(float, m_YMin, vo::kFieldPrivate)    \
    FIELD(float, m_Width, vo::kFieldPrivate)   \
    FIELD(float, m_Height, vo::kFieldPrivate)
struct Rect_v
{
    VO_FIELDS(DORODENGINE_RECT_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Rect_v) == 16, "Rect is four packed floats");
} // namespace DorodEngine
