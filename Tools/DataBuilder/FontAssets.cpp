/*
 * Loads font files and reads a face through FreeType, either for its metrics alone or with its
 * characters baked into an alpha texture. The bytes come from ReadFontFileBytes and go to
 * ReadFontFace, which opens the face from memory and sets its size before it asks for anything
 * else. When baking, glyph bitmaps are first copied out, then packed at growing widths, and only
 * then drawn into the table. One success flag steers the later steps, so that FreeType is closed
 * on a single path at the end.
 */
#include "Tools/DataBuilder/FontAssets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

constexpr std::streamoff kMaxFontFileBytes = std::streamoff(64) << 20;
constexpr int32_t kBakedFontMaxSide = 4096;

// A rendered character kept apart from FreeType's slot. The pixels are stored without row padding,
// width bytes a row, whatever pitch says.
struct BakedGlyph
{
    int32_t code, left, top, width, rows, pitch;
    float advance;
    std::vector<uint8_t> pixels;
};

// Shelf packing of the glyphs (with one texel of padding on every side) into
// width texels; the height used, or -1 when a glyph is wider.
int32_t PackBakedGlyphs(const std::vector<BakedGlyph>& glyphs, int32_t width, std::vector<std::pair<int32_t, int32_t>>& at)
{
    // Glyphs go left to right in their given order, and a shelf is as high as its tallest glyph.
    // In width 64, glyphs of 30x10, 30x12 and 20x8 take cells of 32x12, 32x14 and 22x10: the first
    // two fill the shelf, the third starts at (0, 14), and the height is 24.
    int32_t x = 0, y = 0, shelf = 0;
    at.clear();
    for (const BakedGlyph& glyph : glyphs)
    {
        const int32_t w = glyph.width + 2, h = glyph.rows + 2;
        if (w > width)
            return -1;
        if (x + w > width)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // One corner per glyph in glyph order, so at[i] belongs to glyphs[i]. It is the corner of
        // the padded cell, not of the pixels.
        at.emplace_back(x, y);
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

} // namespace

bool ReadFontFileBytes(const std::string& path, std::vector<char>& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        error = "cannot read the font file '" + path + "'";
        return false;
    }
    // The file was opened at its end, so the position is the size. A failed tellg gives -1 and is
    // caught by the same test as an empty file.
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxFontFileBytes)
    {
        error = "the font file '" + path + "' is empty or larger than 64 MiB";
        return false;
    }
    bytes.resize(size_t(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size))
    {
        error = "cannot read the font file '" + path + "'";
        return false;
    }
    return true;
}

bool ReadFontFace(const std::vector<char>& bytes, int32_t size, BakedFontTable& table, bool bake, std::string& error)
{
    // After the library has started, failures only clear ok instead of returning, so the clean-up
    // at the end runs for them too.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    // FreeType reads from the caller's buffer without copying it, so bytes must stay unchanged
    // until FT_Done_Face.
    bool ok = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                                 &face) == 0;
    if (!ok)
        error = "FreeType cannot read the font";
    else
    {
        table.familyName = face->family_name != nullptr ? face->family_name : "";
        // Sizes are in 64ths of a point, and at 72 dots per inch a point is a pixel. The width of
        // 0 means the same as the height.
        ok = FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0;
        if (!ok)
            error = "the font has no size " + std::to_string(size);
    }
    std::vector<BakedGlyph> glyphs;
    for (int32_t code = 32; ok && bake && code < 127; ++code)
    {
        // A character that cannot be loaded or rendered is left out of the table and does not fail
        // the font.
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        // The advance is in 64ths of a pixel and is rounded to whole pixels: 416 / 64 = 6.5
        // becomes 7.
        BakedGlyph glyph{code, face->glyph->bitmap_left, face->glyph->bitmap_top, int32_t(bitmap.width),
                         int32_t(bitmap.rows), bitmap.pitch, std::floor(face->glyph->advance.x / 64.0f + 0.5f), {}};
        // The next FT_Load_Char overwrites the slot's bitmap, so the rows are copied now, each cut
        // to its width.
        for (int32_t row = 0; row < glyph.rows; ++row)
            glyph.pixels.insert(glyph.pixels.end(), bitmap.buffer + int64_t(row) * bitmap.pitch,
                                bitmap.buffer + int64_t(row) * bitmap.pitch + glyph.width);
        glyphs.push_back(std::move(glyph));
    }
    if (ok && bake)
    {
        std::vector<std::pair<int32_t, int32_t>> at;
        int32_t width = 64, height = -1;
        // Tries 64, 128 and so on up to 4096, taking the first width whose packing is no higher
        // than it is wide. Each try refills at.
        for (; width <= kBakedFontMaxSide; width *= 2)
        {
            height = PackBakedGlyphs(glyphs, width, at);
            if (height >= 0 && height <= width)
                break;
        }
        // If no width fits, the loop ends with width at 8192, past the limit.
        if (width > kBakedFontMaxSide || height < 0)
        {
            error = "the characters at size " + std::to_string(size) + " do not fit into a 4096 x 4096 texture";
            ok = false;
        }
        else
        {
            int32_t textureHeight = 1;
            // Rounds the used height up to a power of two: 40 becomes 64, and 0 becomes 1. It
            // cannot pass width, itself a power of two no smaller than height.
            while (textureHeight < std::max(height, 1))
                textureHeight *= 2;
            table.width = width;
            table.height = textureHeight;
            table.alpha.assign(size_t(width) * size_t(textureHeight), 0);
            for (size_t i = 0; i < glyphs.size(); ++i)
            {
                const BakedGlyph& glyph = glyphs[i];
                // Steps over the padding texel to the place of the glyph's first pixel.
                const int32_t x = at[i].first + 1, y = at[i].second + 1;
                for (int32_t row = 0; row < glyph.rows; ++row)
                    std::memcpy(&table.alpha[size_t(y + row) * size_t(width) + size_t(x)],
                                &glyph.pixels[size_t(row) * size_t(glyph.width)], size_t(glyph.width));
                TextRendering::CharacterInfo info;
                info.index = glyph.code;
                // The rectangle starts at the glyph's last row and has a negative height. For 8x10
                // pixels at (1, 1) in a 64x32 texture it is (1/64, 11/32, 8/64, -10/32).
                info.uv = Rectf(float(x) / float(width), float(y + glyph.rows) / float(textureHeight),
                                float(glyph.width) / float(width), -float(glyph.rows) / float(textureHeight));
                info.vert = Rectf(float(glyph.left), float(glyph.top), float(glyph.width), -float(glyph.rows));
                info.advance = glyph.advance;
                table.characters.push_back(info);
            }
            table.ascent = float(face->size->metrics.ascender) / 64.0f;
            table.descent = float(face->size->metrics.descender) / 64.0f;
            table.lineSpacing = float(face->size->metrics.height) / 64.0f;
        }
    }
    else if (ok)
    {
        // A dynamic font's metrics as the player takes a face's ascent and
        // line spacing when a font carries none (the design units scaled to
        // the size, unrounded), with the descent beside them: the player
        // finds no descent of its own, and without one text is laid out as
        // if no glyph went below the base line.
        if (face->units_per_EM != 0 && face->size != nullptr)
        {
            // With 2048 units per em at 16 pixels, an ascender of 1900 becomes 1900 * 16 / 2048 =
            // 14.84.
            const float perUnit = float(face->size->metrics.y_ppem) / float(face->units_per_EM);
            table.ascent = float(face->ascender) * perUnit;
            table.descent = float(face->descender) * perUnit;
            table.lineSpacing = float(face->height) * perUnit;
        }
        else if (face->size != nullptr)
        {
            table.ascent = float(face->size->metrics.ascender) / 64.0f;
            table.descent = float(face->size->metrics.descender) / 64.0f;
            table.lineSpacing = float(face->size->metrics.height) / 64.0f;
        }
    }
    // The kerning of printable ASCII pairs at the size, for every font.
    if (ok && FT_HAS_KERNING(face))
        for (int32_t first = 32; first < 127; ++first)
            for (int32_t second = 32; second < 127; ++second)
            {
                // Pairs are visited by first and then second character, which gives the table its
                // sorted order. Pairs with no horizontal shift are left out.
                FT_Vector delta{0, 0};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(first)),
                                   FT_Get_Char_Index(face, FT_ULong(second)), FT_KERNING_DEFAULT, &delta) == 0 &&
                    delta.x != 0)
                    table.kerning.push_back(
                        TextRendering::KerningPair{uint16_t(first), uint16_t(second), float(delta.x) / 64.0f});
            }
    // The face is null if it could not be opened. It is released before the library that owns it.
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
