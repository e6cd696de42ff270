// DorodEngine.TextAnchor: where text sits in its rectangle, upper left (0)
// to lower right (8), row by row.
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(TextAnchor, int32_t, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(UpperLeft, 0), VALUE(UpperCenter), VALUE(UpperRight), VALUE(MiddleLeft), VALUE(MiddleCenter),
    VALUE(MiddleRight), VALUE(LowerLeft), VALUE(LowerCenter), VALUE(LowerRight));
} // namespace DorodEngine
