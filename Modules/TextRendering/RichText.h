// Rich-text markup: the tags of a string parsed into format changes, and the
// format stack the layout (and the atlas, when it gathers the glyphs a text
// needs) applies them to. Main thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <cstdint>

namespace TextRendering
{

enum TextFormatFlags : int32_t
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatImage = 0x20,
    kFormatClosing = 0x8000,
};

// One parsed tag: from its "<" over length UTF-16 units.
struct TextFormatChange
{
    int32_t startIndex = 0;
    int32_t length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
    int32_t flags = kFormatClosing;
};

// One entry of the format stack.
struct TextFormat
{
    int32_t style = 0; // bit 0 bold, bit 1 italic
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
};

// Fills changes with the tags of text in string order ("b", "i", "color",
// "size", "material" and the self-closing "quad" with its attributes), or
// leaves it empty when the markup is not balanced: the text is then plain.
// Sizes are clamped to 0 ... 500 and numbers saturate. A quad whose
// rectangle is not finite, not positive in size or absurd (see
// RichText.cpp) is no tag: its characters are text.
void ParseRichText(const uint16_t* text, int32_t length, dynamic_array<TextFormatChange>& changes);

// A closing change pops the top format (never the bottom one); an opening
// change pushes a copy of the top with its own fields applied.
void ApplyFormatChange(dynamic_array<TextFormat>& stack, const TextFormatChange& change);

} // namespace TextRendering
