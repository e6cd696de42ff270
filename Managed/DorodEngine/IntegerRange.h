// DorodEngine.IntegerRange: a start and a length as 32-bit integers.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_INTEGERRANGE_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, start, vo::kFieldPublic)            \
    FIELD(int32_t, length, vo::kFieldPublic)
struct IntegerRange_v
{
    VO_FIELDS(DORODENGINE_INTEGERRANGE_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(IntegerRange_v) == 8, "IntegerRange is two packed integers");

// start + length, wrapping in 32 bits as managed integer arithmetic does.
int32_t IntegerRange_get_end(IntegerRange_v* self);
} // namespace DorodEngine
