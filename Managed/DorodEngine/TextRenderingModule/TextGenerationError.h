// DorodEngine.TextGenerationError: what went wrong in a population, as
// flags (size or style override on a font that is not dynamic, no font).
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(TextGenerationError, int32_t, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic, FLAGS,
    VALUE(None, 0), VALUE(CustomSizeOnNonDynamicFont, 1), VALUE(CustomStyleOnNonDynamicFont, 2), VALUE(NoFont, 4));
} // namespace DorodEngine
