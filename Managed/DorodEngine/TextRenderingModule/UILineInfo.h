// DorodEngine.UILineInfo: one laid-out line as the native generator writes
// it: its first character, its height, the y of its top and its leading.
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(UILineInfo, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, startCharIdx),
    FIELD(Public, int32_t, height),
    FIELD(Public, float, topY),
    FIELD(Public, float, leading));
static_assert(sizeof(UILineInfo_v) == 16, "UILineInfo is the native record of 16 bytes");
} // namespace DorodEngine
