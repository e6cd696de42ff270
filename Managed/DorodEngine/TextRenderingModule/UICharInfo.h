// DorodEngine.UICharInfo: one laid-out character as the native generator
// writes it: the cursor at its left on the top of its line, and its advance.
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(UICharInfo, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, Vector2_v, cursorPos),
    FIELD(Public, float, charWidth));
static_assert(sizeof(UICharInfo_v) == 12, "UICharInfo is the native record of 12 bytes");
} // namespace DorodEngine
