// DorodEngine.Vector2: two floats, x then y, as they cross to the engine.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_VECTOR2_FIELDS(FIELD, STATIC) \
    FIELD(float, x, vo::kFieldPublic)             \
    FIELD(float, y, vo::kFieldPublic)
struct Vector2_v
{
    VO_FIELDS(DORODENGINE_VECTOR2_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Vector2_v) == 8, "Vector2 is two packed floats");
} // namespace DorodEngine
