// Font assets of the Data folder: a font file's bytes for dynamic fonts, and
// for static fonts a character table of printable ASCII rendered by FreeType
// into an 8-bit alpha texture; both with the face's kerning and metrics.
#pragma once

#include "Modules/TextRendering/Font.h"

#include <cstdint>
#include <string>
#include <vector>

struct BakedFontTable
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> alpha; // width x height, row 0 first
    std::vector<TextRendering::CharacterInfo> characters;
    std::vector<TextRendering::KerningPair> kerning; // sorted
    float ascent = 0.0f, descent = 0.0f, lineSpacing = 0.0f;
    std::string familyName;
};

// Reads a font file of at most 64 MiB; false with error otherwise.
bool ReadFontFileBytes(const std::string& path, std::vector<char>& bytes, std::string& error);

// The family name of the file's first face with its metrics and the kerning
// of printable ASCII pairs at size pixels, and, with bake, its
// characters 32 ... 126 rendered at size pixels (unhinted) and packed with a
// texel of padding into the smallest power-of-two texture up to 4096 a side.
// False with error when FreeType refuses the bytes or the glyphs do not fit.
bool ReadFontFace(const std::vector<char>& bytes, int32_t size, BakedFontTable& table, bool bake, std::string& error);
