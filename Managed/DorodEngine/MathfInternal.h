// DorodEngine.MathfInternal: the engine's internal float constants, set by
// its class constructor: the smallest normal float, the smallest denormal
// float, and whether denormals flush to zero (always, in this system).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_MATHFINTERNAL_FIELDS(FIELD, STATIC)             \
    STATIC(float, FloatMinNormal, vo::kFieldPublic | vo::kFieldInitOnly)   \
    STATIC(float, FloatMinDenormal, vo::kFieldPublic | vo::kFieldInitOnly) \
    STATIC(bool, IsFlushToZeroEnabled, vo::kFieldPublic | vo::kFieldInitOnly)
struct MathfInternal_v
{
    VO_FIELDS(DORODENGINE_MATHFINTERNAL_FIELDS)
    VO_CLASS();
};
struct MathfInternal_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_MATHFINTERNAL_FIELDS)
};

// The statics after the class constructor ran.
MathfInternal_Statics* MathfInternal_GetStatics();
} // namespace DorodEngine
