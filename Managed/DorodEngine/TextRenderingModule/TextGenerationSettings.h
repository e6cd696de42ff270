// DorodEngine.TextGenerationSettings: everything a layout request says
// besides the text. Two requests are equal when their colours, scale
// factors, line spacings, extents and pivots are approximately equal
// (Mathf.Approximately per component), the rest exactly, and their fonts
// are the same engine object; generateOutOfBounds takes no part.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(TextGenerationSettings, kTextRenderingModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, Font_o*, font),
    FIELD(Public, Color_v, color),
    FIELD(Public, int32_t, fontSize),
    FIELD(Public, float, lineSpacing),
    FIELD(Public, bool, richText),
    FIELD(Public, float, scaleFactor),
    FIELD(Public, FontStyle_v, fontStyle),
    FIELD(Public, TextAnchor_v, textAnchor),
    FIELD(Public, bool, alignByGeometry),
    FIELD(Public, bool, resizeTextForBestFit),
    FIELD(Public, int32_t, resizeTextMinSize),
    FIELD(Public, int32_t, resizeTextMaxSize),
    FIELD(Public, bool, updateBounds),
    // 1 lets the text run past the rectangle (VerticalWrapMode.Overflow).
    FIELD(Public, int32_t, verticalOverflow),
    // 1 lets lines run past the rectangle (HorizontalWrapMode.Overflow).
    FIELD(Public, int32_t, horizontalOverflow),
    FIELD(Public, Vector2_v, generationExtents),
    FIELD(Public, Vector2_v, pivot),
    FIELD(Public, bool, generateOutOfBounds),
    METHOD(Private, bool, CompareColors, (Color_v left, Color_v right)),
    METHOD(Private, bool, CompareVector2, (Vector2_v left, Vector2_v right)),
    METHOD(Public, bool, Equals, (TextGenerationSettings_v other)));
} // namespace DorodEngine
