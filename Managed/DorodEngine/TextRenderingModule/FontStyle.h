// DorodEngine.FontStyle: the style bits of a glyph (bold 1, italic 2).
#pragma once

#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(FontStyle, int32_t, kTextRenderingModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(Normal, 0), VALUE(Bold, 1), VALUE(Italic, 2), VALUE(BoldAndItalic, 3));
} // namespace DorodEngine
