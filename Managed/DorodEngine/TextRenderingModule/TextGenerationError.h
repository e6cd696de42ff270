// DorodEngine.TextGenerationError: what went wrong in a population, as
// flags (size or style override on a font that is not dynamic, no font).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
enum TextGenerationErrorValue : int32_t
{
    kTextGenerationErrorNone = 0,
    kTextGenerationErrorCustomSizeOnNonDynamicFont = 1,
    kTextGenerationErrorCustomStyleOnNonDynamicFont = 2,
    kTextGenerationErrorNoFont = 4,
};
#define DORODENGINE_TEXTGENERATIONERROR_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
struct TextGenerationError_v
{
    VO_FIELDS(DORODENGINE_TEXTGENERATIONERROR_FIELDS)
    VO_CLASS();
};
} // namespace DorodEngine
