// The dynamic font atlas: glyphs against FreeType's own bitmaps and metrics,
// the packing checked by brute force over random requests, the repack and
// growth steps with their sizes, both ways of writing the texture, the
// maximum size and the rebuild notifications.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/DynamicFontTestFixture.h"

#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace TextRendering;

namespace
{

// Holds one entry per rebuild notification, in the order they came, so its size counts the
// notifications and its values show how deeply each was nested.
std::vector<int32_t> g_AtlasTestDepths;
// Null makes the callback merely record a 0. A font here makes the callback read that font's depth
// and send it one more request from inside the first notification.
Font* g_AtlasTestNestedFont = nullptr;

// The depth is recorded before the nested request goes out, so the outer entry comes ahead of the
// nested one in the list.
void AtlasTestCountRebuild()
{
    g_AtlasTestDepths.push_back(g_AtlasTestNestedFont != nullptr
                                    ? g_AtlasTestNestedFont->GetImpl().notificationDepth
                                    : 0);
    // The size is 1 during the first notification alone. The rebuild caused by the nested request
    // enters this function again with a size of 2 and falls through, which ends the recursion.
    if (g_AtlasTestNestedFont != nullptr && g_AtlasTestDepths.size() == 1)
    {
        // A nested request that repacks again.
        const uint16_t big[] = {'W'};
        g_AtlasTestNestedFont->PrepareCharacters(big, 1, 300, 0, nullptr, 1.0f);
    }
}

// A texel rectangle of the texture.
struct AtlasTexels
{
    // Counted from the first row and column of the pixel data, with the padding ring included. The
    // 64-bit type carries over into the row offsets computed from these values.
    int64_t x, y, width, height;
};

// A BDF font of one 16-pixel strike: "A" of 6 x 7 one-bit pixels and "g",
// whose box (5 x 7, one texel right of the pen, two below the base line)
// comes with no BITMAP section, so FreeType hands it over with rows and a
// width but no pixels.
const char kAtlasTestBoxWithoutPixels[] = "STARTFONT 2.1\n"
                                          "FONT -Dorod-Seed-Medium-R-Normal--16-160-72-72-P-80-ISO10646-1\n"
                                          "SIZE 16 72 72\n"
                                          "FONTBOUNDINGBOX 10 14 0 -3\n"
                                          "STARTPROPERTIES 4\n"
                                          "FAMILY_NAME \"Seed\"\n"
                                          "PIXEL_SIZE 16\n"
                                          "FONT_ASCENT 12\n"
                                          "FONT_DESCENT 4\n"
                                          "ENDPROPERTIES\n"
                                          "CHARS 2\n"
                                          "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 6 7 1 0\n"
                                          "BITMAP\n30\n48\n84\n84\nFC\n84\n84\nENDCHAR\n"
                                          "STARTCHAR g\nENCODING 103\nSWIDTH 437 0\nDWIDTH 7 0\nBBX 5 7 1 -2\n"
                                          "ENDCHAR\n"
                                          "ENDFONT\n";
// The BITMAP rows of "A", leftmost pixel in the highest bit. The box is 6 wide, so bits 7 to 2 are
// pixels and the two lowest bits just fill up the byte.
const uint8_t kAtlasTestLetterA[7] = {0x30, 0x48, 0x84, 0x84, 0xFC, 0x84, 0x84};

// Gives the atlas tests a view of the texels that does not depend on how they were written, the
// way back from uvs to texels, and fonts built from bytes in memory.
class FontAtlasTest : public DynamicFontTest
{
protected:
    FontAtlasTest()
    {
        // The globals outlive the fixture, while gtest builds a new fixture for each test. Without
        // this reset a test would count the notifications of an earlier one, or send a nested
        // request to a font that is gone.
        g_AtlasTestDepths.clear();
        g_AtlasTestNestedFont = nullptr;
        SetFontTextureRebuiltFunction(&AtlasTestCountRebuild);
    }

    // The texture's level 0 as the atlas wrote it.
    const uint8_t* AtlasPixels(Font* font) const
    {
        Texture2D* texture = font->GetTexture2D();
        // This capability decides where the texels live: in the texture's CPU image, or in the
        // bytes the test device keeps for the uploaded texture. Either may be missing, so callers
        // have to expect null.
        if (GetGraphicsCaps().dynamicFontTexturesThroughImage)
            return texture->GetImageData() != nullptr ? texture->GetImageData()->GetImageData() : nullptr;
        const dynamic_array<uint8_t>* bytes = m_Device->GetTextureBytes(texture->GetTextureID());
        return bytes != nullptr ? bytes->data() : nullptr;
    }

    // The uv rectangle starts at the glyph's last row and has a negative height, so the first row
    // is uv.y + uv.height. In a texture 256 high, a uv.y of 16/256 and a height of -9/256 give y 7
    // and height 9.
    static AtlasTexels TexelsOf(const Font* font, const CharacterInfo& info)
    {
        // The uvs are fractions of the atlas size at this moment, so a record has to be converted
        // before the next growth. Rounding to the nearest texel keeps a product like 6.9999 at 7,
        // where truncation would give 6.
        const double w = font->GetImpl().textureWidth, h = font->GetImpl().textureHeight;
        return AtlasTexels{std::llround(info.uv.x * w), std::llround((info.uv.y + info.uv.height) * h),
                           std::llround(info.uv.width * w), std::llround(-info.uv.height * h)};
    }

    // A dynamic font over bytes with its own texture, awakened as if read
    // from a file.
    Font* FontOver(const char* bytes, size_t size, const char* family)
    {
        Texture2D* texture = Produce<Texture2D>();
        Font* font = Produce<Font>();
        font->SetFontSize(16);
        font->SetTexture(PPtr<Texture>(texture));
        FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = Font::kDynamicFont;
        impl.m_FontData.assign(bytes, bytes + size);
        impl.m_FontNames.push_back(core::string(family));
        // Awakening opens the face from m_FontData, so the bytes, the family name, the size and
        // the texture have to be set before it. Mode 3 sends no rebuild notification, which keeps
        // the recorded depths empty for the test.
        font->AwakeAfterLoad(3);
        return font;
    }

    // A help for diagnosis when a comparison fails. It writes nothing if there are no pixels or
    // the encoder fails, and it reports neither, since the test has failed by then.
    void DumpAtlas(Font* font, const std::string& name) const
    {
        const int w = int(font->GetImpl().textureWidth), h = int(font->GetImpl().textureHeight);
        const uint8_t* pixels = AtlasPixels(font);
        if (pixels == nullptr)
            return;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        // The atlas has one coverage byte per texel. Copying it to red, green and blue with full
        // alpha shows the glyphs as grey on black in an ordinary image viewer.
        for (size_t i = 0; i < size_t(w) * h; ++i)
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = pixels[i], rgba[i * 4 + 3] = 255;
        std::vector<uint8_t> png;
        if (WritePNG(rgba.data(), w, h, w * 4, kTexFormatRGBA32, png, &AppendImageBytes))
        {
            std::ofstream out(testing::TempDir() + name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }

};

// Renders each character a second time through a face of its own and compares the box, the
// advance, the orientation and the texels with what the atlas stored.
TEST_F(FontAtlasTest, EveryAsciiGlyphHasFreeTypesMetricsAndPixels)
{
    StartDevice(true);
    // A library separate from the module's, so that setting sizes and loading glyphs on this face
    // cannot disturb the face the font under test draws with.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, DynamicFontTestFile(), 0, &face), 0);
    std::string ascii;
    // The printable ASCII characters, 32 to 126.
    for (int c = 32; c < 127; ++c)
        ascii.push_back(char(c));
    const std::vector<uint16_t> text = Utf16(ascii);

    for (int size : {8, 12, 16, 32})
    {
        SCOPED_TRACE(size);
        Font* font = DynamicFont(size);
        ASSERT_TRUE(font->PrepareCharacters(text.data(), int32_t(text.size()), 0, 0, nullptr, 1.0f));
        const uint8_t* atlas = AtlasPixels(font);
        ASSERT_NE(atlas, nullptr);
        const int64_t atlasWidth = font->GetImpl().textureWidth;
        // FreeType takes the size in 64ths of a point. At 72 dots per inch a point is one pixel,
        // so size * 64 asks for exactly size pixels per em.
        ASSERT_EQ(FT_Set_Char_Size(face, 0, size * 64, 72, 72), 0);
        bool same = true;
        // Starts after the space, which was requested too but has no bitmap to compare.
        for (int c = 33; c < 127; ++c)
        {
            SCOPED_TRACE(c);
            // No hinting, as in the load flags for rendering mode 0. Hinting would move the
            // outlines, and then both the metrics and the coverage would differ from the atlas.
            ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            // This refers to the face's glyph slot, which the next FT_Load_Char overwrites, so the
            // bitmap is good for this pass of the loop alone.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            Rectf vert, uv;
            bool flipped = false;
            ASSERT_TRUE(font->LookUpCharacter(c, 0, 0, vert, uv, flipped));
            // Padding 1 on every side.
            EXPECT_EQ(vert.x + 1, float(face->glyph->bitmap_left));
            // vert.y is the top edge with y pointing up, and the height is negative. Padding lifts
            // the top by 1 and adds 2 to the extent: a glyph with top 7 and 7 rows has y 8 and
            // height -9.
            EXPECT_EQ(vert.y - 1, float(face->glyph->bitmap_top));
            EXPECT_EQ(vert.width - 2, float(bitmap.width));
            EXPECT_EQ(-vert.height - 2, float(bitmap.rows));
            // The advance comes in 64ths of a pixel and is rounded to whole pixels, halves upward:
            // 480 / 64 = 7.5 becomes 8.
            EXPECT_EQ(font->GetCharacterAdvance(c, 0, 0), std::floor(face->glyph->advance.x / 64.0f + 0.5f));
            const int w = int(bitmap.width), h = int(bitmap.rows);
            // A glyph wider than it is high is stored turned by a quarter, while a square one
            // stays upright.
            EXPECT_EQ(flipped, w > h);
            CharacterInfo key;
            key.index = c;
            // The lookup above passes 0 for the font's own size, but the cached record carries the
            // real size, so the key has to name it.
            key.size = size;
            // The cache is sorted by FontKeyLess, which lower_bound relies on. For an absent key
            // it would return a neighbour or the end; the asserted lookup above has shown that the
            // record exists.
            const AtlasTexels texels = TexelsOf(font, *std::lower_bound(font->GetImpl().characterCache.begin(),
                                                                        font->GetImpl().characterCache.end(), key,
                                                                        &FontKeyLess));
            // A turned glyph swaps its sides before the padding of 1 per side is added: a 10 x 3
            // bitmap takes 5 x 12 texels.
            EXPECT_EQ(texels.width, (flipped ? h : w) + 2);
            EXPECT_EQ(texels.height, (flipped ? w : h) + 2);
            const int storedWidth = flipped ? h : w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Turning swaps the axes and reverses both. For a glyph 3 wide and 2 high,
                    // stored 2 wide and 3 high, pixel (0, 0) lands at (1, 2) and pixel (2, 1) at
                    // (0, 0).
                    const int sx = flipped ? h - 1 - y : x, sy = flipped ? w - 1 - x : y;
                    // The added ones step over the padding ring at the top and on the left.
                    const uint8_t stored = atlas[(texels.y + 1 + sy) * atlasWidth + texels.x + 1 + sx];
                    // Differences are gathered in one flag, so a broken atlas gives one failure
                    // and one image per size instead of a message per texel. FreeType's rows are
                    // pitch bytes apart, which can be more than the width.
                    same = same && stored == bitmap.buffer[y * bitmap.pitch + x];
                }
            // The padding ring stays empty.
            for (int64_t x = 0; x < texels.width; ++x)
                same = same && atlas[texels.y * atlasWidth + texels.x + x] == 0 &&
                       atlas[(texels.y + texels.height - 1) * atlasWidth + texels.x + x] == 0;
            (void)storedWidth;
        }
        EXPECT_TRUE(same) << "atlas written to " << testing::TempDir() << "font-atlas-" << size << ".png";
        if (!same)
            DumpAtlas(font, "font-atlas-" + std::to_string(size) + ".png");
    }
    // The face goes first: FT_Done_FreeType frees the faces still open, so closing this one
    // afterwards would touch freed memory.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// Sends the same request down both writing paths and expects identical texels.
TEST_F(FontAtlasTest, DeviceUploadsAndTheCPUImageHoldTheSameAtlas)
{
    // A pangram for the letters, followed by low, wide glyphs of the kind that is stored turned.
    const std::vector<uint16_t> text = Utf16("Sphinx of black quartz, judge my vow! _~=");
    std::vector<uint8_t> images[2];
    for (int throughImage = 0; throughImage < 2; ++throughImage)
    {
        StartDevice(throughImage != 0);
        Font* font = DynamicFont(16);
        // The texture can be read back on the CPU just when the atlas is written through its
        // image. The first pass uploads to the device, the second goes through the image.
        EXPECT_EQ(font->GetTexture2D()->IsReadable(), throughImage != 0);
        ASSERT_TRUE(font->PrepareCharacters(text.data(), int32_t(text.size()), 20, 1, nullptr, 1.0f));
        const uint8_t* pixels = AtlasPixels(font);
        ASSERT_NE(pixels, nullptr);
        // Copied because the next pass starts the device anew. The length assumes that the text at
        // size 20 fits the starting 256 x 256 without growth.
        images[throughImage].assign(pixels, pixels + 256 * 256);
        if (throughImage == 0)
        {
            // Reset cleared the whole device texture before the glyphs came.
            const dynamic_array<uint8_t>* bytes = m_Device->GetTextureBytes(font->GetTexture2D()->GetTextureID());
            EXPECT_EQ(bytes->size(), 256u * 256u);
        }
    }
    EXPECT_EQ(images[0], images[1]);
    // Two blank atlases would also be equal, so at least one texel must hold ink.
    EXPECT_NE(std::count(images[0].begin(), images[0].end(), 0), 256 * 256);
}

// Drives the growth by hand, without glyphs, to pin the order of the sizes and the tile that goes
// with them.
TEST_F(FontAtlasTest, SizesTilesAndGrowthFollowTheirSteps)
{
    StartDevice(true);
    Font* font = DynamicFont(16);
    FontImpl& impl = font->GetImpl();
    EXPECT_EQ(impl.textureWidth, 256u);
    EXPECT_EQ(impl.textureHeight, 256u);
    EXPECT_EQ(impl.tileSize, 128);
    EXPECT_EQ(font->GetTexture2D()->GetDataWidth(), 256);
    EXPECT_EQ(font->GetTexture2D()->GetTextureFormat(), kTexFormatAlpha8);

    // Growth doubles one side at a time, the height first when both are equal, so each step
    // doubles the area and the width does not exceed the height.
    const std::pair<uint32_t, uint32_t> steps[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& step : steps)
    {
        font->GrowTexture(10);
        EXPECT_EQ(impl.textureWidth, step.first);
        EXPECT_EQ(impl.textureHeight, step.second);
    }
    EXPECT_EQ(impl.tileSize, 128); // 4 x 10 asks for 64 only
    // 4 x 100 = 400 rounds up to 512, which fits the width of 1024. The same call doubles the
    // height to 2048.
    font->GrowTexture(100);
    EXPECT_EQ(impl.tileSize, 512);
    // GrowTexture has changed the recorded size; the reset gives the texture that size, here 1024
    // x 2048 after five steps.
    ASSERT_TRUE(font->ResetDynamicTexture());
    EXPECT_EQ(font->GetTexture2D()->GetDataWidth(), 1024);
    EXPECT_EQ(font->GetTexture2D()->GetDataHeight(), 2048);
}

// Follows one atlas through the outcomes of a request: growth for a glyph that fits no tile, a
// plain placement in a free tile, and a repack that drops old glyphs.
TEST_F(FontAtlasTest, AGlyphLargerThanATileRepacksThenGrowsOneStep)
{
    StartDevice(true);
    Font* font = DynamicFont(16);
    // 'W' at 200 pixels is wider than the 128 tile. With nothing stored the
    // density counts as 2, so the repack's estimate (200^2 / 2 x 1.1) needs
    // no growth; the second failure grows one step, with a tile of the next
    // power of two of 4 x 200 within the width.
    const std::vector<uint16_t> big = Utf16("W");
    ASSERT_TRUE(font->PrepareCharacters(big.data(), 1, 200, 0, nullptr, 1.0f));
    EXPECT_EQ(font->GetImpl().textureWidth, 256u);
    EXPECT_EQ(font->GetImpl().textureHeight, 512u);
    // 4 x 200 = 800 would round up to 1024, but the tile is held to the texture's width of 256.
    EXPECT_EQ(font->GetImpl().tileSize, 256);
    // One entry, although the request both repacked and grew: consumers hear of the final state
    // once. The value is 0 because no nested font is set.
    EXPECT_EQ(g_AtlasTestDepths, std::vector<int32_t>({0}));

    // A second glyph of that size goes into the second tile.
    const std::vector<uint16_t> second = Utf16("M");
    ASSERT_TRUE(font->PrepareCharacters(second.data(), 1, 200, 0, nullptr, 1.0f));
    EXPECT_EQ(font->GetImpl().textureHeight, 512u);
    // A 256 x 512 texture with tiles of 256 has two of them, 0 and 1. "W" took the first, so "M"
    // moves on to the second.
    EXPECT_EQ(font->GetImpl().tileIndex, 1);
    // Still the one notification from before. Placing a glyph without a repack leaves the existing
    // uvs valid, so there is nothing to tell.
    EXPECT_EQ(g_AtlasTestDepths.size(), 1u);
    Rectf vert, uv;
    bool flipped;
    EXPECT_TRUE(font->LookUpCharacter('W', 200, 0, vert, uv, flipped));
    EXPECT_TRUE(font->LookUpCharacter('M', 200, 0, vert, uv, flipped));

    // Glyphs of an earlier frame are dropped at the next repack.
    m_Time->SetFrameCount(1);
    const std::vector<uint16_t> third = Utf16("Q");
    // "Q" at 400 pixels is too large for a tile of 256 and forces the repack. "W" was last
    // requested before the frame count moved on, so it is not carried over.
    ASSERT_TRUE(font->PrepareCharacters(third.data(), 1, 400, 0, nullptr, 1.0f));
    EXPECT_FALSE(font->LookUpCharacter('W', 200, 0, vert, uv, flipped));
    EXPECT_TRUE(font->LookUpCharacter('Q', 400, 0, vert, uv, flipped));
}

// After each random request, three rules are checked: every record lies inside the texture, no two
// overlap, and all that was asked for in the current frame can still be looked up.
TEST_F(FontAtlasTest, RandomRequestsNeverOverlapAndKeepTheCurrentFramesGlyphs)
{
    StartDevice(true);
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        // The standard fixes the output of mt19937, and the values are taken with % instead of a
        // distribution, whose results differ between libraries. A failing seed therefore fails the
        // same way everywhere.
        std::mt19937 random(seed);
        Font* font = DynamicFont(12);
        // Character, size and style of each request since the last frame change. Older glyphs may
        // be dropped by a repack, so they cannot be demanded.
        std::set<std::tuple<int32_t, int32_t, int32_t>> usedThisFrame;
        for (int request = 0; request < 40; ++request)
        {
            // About one request in four opens a new frame, so repacks meet both glyphs they must
            // keep and glyphs they may drop.
            if (random() % 4 == 0)
            {
                m_Time->SetFrameCount(m_Time->GetFrameCount() + 1);
                usedThisFrame.clear();
            }
            // Sizes run from 8 to 47 and styles from 0 to 3, which covers plain, bold, italic and
            // both.
            const int32_t size = 8 + int32_t(random() % 40), style = int32_t(random() % 4);
            std::vector<uint16_t> text(1 + random() % 30);
            for (uint16_t& c : text)
                c = uint16_t(33 + random() % 94);
            ASSERT_TRUE(font->PrepareCharacters(text.data(), int32_t(text.size()), size, style, nullptr, 1.0f));
            for (uint16_t c : text)
                usedThisFrame.emplace(c, size, style);

            const FontImpl& impl = font->GetImpl();
            std::vector<AtlasTexels> rects;
            // These records include the padding, so disjoint rectangles also mean that
            // neighbouring glyphs keep their empty border.
            for (const CharacterInfo& info : impl.m_CharacterRects)
                rects.push_back(TexelsOf(font, info));
            for (size_t i = 0; i < rects.size(); ++i)
            {
                const AtlasTexels& a = rects[i];
                ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= impl.textureWidth &&
                            a.y + a.height <= impl.textureHeight);
                for (size_t j = i + 1; j < rects.size(); ++j)
                {
                    // A plain test first: an assertion's result for every
                    // pair costs more than the atlas under the sanitizers.
                    const AtlasTexels& b = rects[j];
                    // The comparisons are strict, so rectangles that merely touch pass: one at x 0
                    // with width 10 and one at x 10 fail the test 10 < 10 and do not overlap.
                    if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                        FAIL() << "records " << i << " and " << j << " overlap";
                }
            }
            Rectf vert, uv;
            bool flipped;
            for (const auto& used : usedThisFrame)
                ASSERT_TRUE(font->LookUpCharacter(std::get<0>(used), std::get<1>(used), std::get<2>(used), vert, uv,
                                                  flipped));
        }
    }
}

// Runs into the limit on purpose, then checks that the atlas is still consistent and usable.
TEST_F(FontAtlasTest, TheMaximumSizeEndsGrowthAndNothingIsWrittenOutsideTheTexture)
{
    // The device's maximum (above 4096 it counts as 4096) stops the growth
    // that the estimate asks; the request fails with the error and the atlas
    // keeps the size of the texture that exists.
    for (int deviceMaximum : {512, 1 << 30})
    {
        SCOPED_TRACE(deviceMaximum);
        StartDevice(true, deviceMaximum);
        Font* font = DynamicFont(16);
        font->SetName("Big");
        std::vector<uint16_t> text;
        // By the repack's estimate these 300 characters at size 500 need 300 x 500^2 / 2 x 1.1,
        // about 41 million texels, while 4096 x 4096 has under 17 million.
        for (uint16_t c = 0x41; c < 0x41 + 300; ++c)
            text.push_back(c);
        LogCapture log;
        EXPECT_FALSE(font->PrepareCharacters(text.data(), int32_t(text.size()), 500, 0, nullptr, 1.0f));
        const int limit = std::min(deviceMaximum, 4096);
        // The count is exact: the whole request logs one error, not one for each character that
        // found no place.
        EXPECT_EQ(log.Count(LogType_Error,
                            "Failed to update dynamic font (Big) texture; all the needed characters do not fit onto "
                            "a single texture (max size " +
                                std::to_string(limit) + "). Try using less text or a smaller font size."),
                  1u);
        Texture2D* texture = font->GetTexture2D();
        // The recorded size has to match the real texture even after a failure. Uvs are fractions
        // of it, and writes are laid out by it.
        EXPECT_EQ(font->GetImpl().textureWidth, uint32_t(texture->GetDataWidth()));
        EXPECT_EQ(font->GetImpl().textureHeight, uint32_t(texture->GetDataHeight()));
        // Later requests place into the texture that exists.
        const std::vector<uint16_t> small = Utf16("hello");
        // The result is not checked. What matters is where the records lie afterwards, whether or
        // not these glyphs found room.
        font->PrepareCharacters(small.data(), 5, 0, 0, nullptr, 1.0f);
        for (const CharacterInfo& info : font->GetImpl().m_CharacterRects)
        {
            const AtlasTexels r = TexelsOf(font, info);
            EXPECT_LE(r.x + r.width, texture->GetDataWidth());
            EXPECT_LE(r.y + r.height, texture->GetDataHeight());
        }
    }
}

// Checks that a glyph's layout box comes from its metrics even when there are no pixels to copy,
// and that one-bit bitmaps are widened to bytes.
TEST_F(FontAtlasTest, ABitmapGlyphWithABoxAndNoPixelsKeepsItsBoxAndAdvance)
{
    StartDevice(true);
    // The - 1 leaves out the zero that ends the string literal, which is not part of the font.
    Font* font = FontOver(kAtlasTestBoxWithoutPixels, sizeof(kAtlasTestBoxWithoutPixels) - 1, "Seed");
    FontImpl& impl = font->GetImpl();
    ASSERT_FALSE(impl.faceCache->faces.empty());
    const std::vector<uint16_t> text = Utf16("Ag");
    ASSERT_TRUE(font->PrepareCharacters(text.data(), 2, 0, 0, nullptr, 1.0f));

    // Both boxes grown by the padding of 1; "g" keeps only its padding in
    // the texture.
    Rectf vert, uv;
    // Starts as true, so the check for false below shows that the lookup really wrote it.
    bool flipped = true;
    ASSERT_TRUE(font->LookUpCharacter('g', 0, 0, vert, uv, flipped));
    // BBX 5 7 1 -2 puts the left edge at 1 and the top at -2 + 7 = 5. Padding makes that x 0, y 6,
    // width 5 + 2 = 7 and height -(7 + 2) = -9.
    EXPECT_EQ(vert, Rectf(0, 6, 7, -9));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(font->GetCharacterAdvance('g', 0, 0), 7.0f);
    CharacterInfo key;
    key.size = 16;
    key.index = 'g';
    const AtlasTexels g = TexelsOf(font, *std::lower_bound(impl.characterCache.begin(), impl.characterCache.end(), key,
                                                           &FontKeyLess));
    // No pixels means a stored size of 0 x 0, plus 1 on each side, while the box above keeps its
    // full 7 x 9.
    EXPECT_EQ(g.width, 2);
    EXPECT_EQ(g.height, 2);

    // "A": its one-bit rows become empty and full texels.
    ASSERT_TRUE(font->LookUpCharacter('A', 0, 0, vert, uv, flipped));
    // BBX 6 7 1 0 has its top at 7, so the same sums give x 0, y 8, width 8 and height -9.
    EXPECT_EQ(vert, Rectf(0, 8, 8, -9));
    EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0), 8.0f);
    key.index = 'A';
    const AtlasTexels a = TexelsOf(font, *std::lower_bound(impl.characterCache.begin(), impl.characterCache.end(), key,
                                                           &FontKeyLess));
    // Asserted, not just expected, because the loop below computes its offsets from this
    // rectangle. Higher than wide, the glyph is stored upright.
    ASSERT_EQ(a.width, 8);
    ASSERT_EQ(a.height, 9);
    const uint8_t* atlas = AtlasPixels(font);
    ASSERT_NE(atlas, nullptr);
    // Pixel x of a row is bit 7 - x. Row 0 is 0x30, bits 5 and 4, so the texels at x 2 and 3 are
    // 255 and the other four are 0.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(atlas[(a.y + 1 + y) * int64_t(impl.textureWidth) + a.x + 1 + x],
                      (kAtlasTestLetterA[y] >> (7 - x)) & 1 ? 255 : 0)
                << x << ", " << y;
}

// A glyph that cannot be placed must not fail the request, grow the atlas or fill the log.
TEST_F(FontAtlasTest, AGlyphLargerThanTheLargestTextureIsLeftOut)
{
    // A TrueType em of 64 units whose "A" reaches 10,000 units beyond it on
    // every side: 5,000 pixels at size 16. It is never rendered (FreeType
    // would make a bitmap of 25 MB) nor placed (the request would grow the
    // texture to its largest and fail, at every frame); the other glyphs are.
    StartDevice(true);
    const std::vector<char> bytes = ReadTestFileBytes(DOROD_FONT_SEEDS "/truetype-glyph-beyond-its-em.ttf");
    ASSERT_FALSE(bytes.empty());
    Font* font = FontOver(bytes.data(), bytes.size(), "Seed Sans");
    font->SetName("Beyond");
    LogCapture log;
    // The oversized letter comes twice in each request and in three frames, yet one warning is
    // expected in all.
    const std::vector<uint16_t> text = Utf16("AgA");
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_Time->SetFrameCount(frame);
        // Succeeds although "A" has no picture: a glyph that is left out counts as dealt with, so
        // callers do not see a failure in every frame.
        ASSERT_TRUE(font->PrepareCharacters(text.data(), 3, 0, 0, nullptr, 1.0f));
    }
    EXPECT_EQ(log.Count(LogType_Warning,
                        "A glyph of font 'Beyond' at size 16 is larger than the largest texture; such glyphs are left out."),
              1u);
    // The total equals the warning counted above, so no error about a full texture was logged
    // either.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(font->GetImpl().textureWidth, 256u);
    EXPECT_EQ(font->GetImpl().textureHeight, 256u);
    // The glyph left out takes no space in a line, while its neighbour "g" keeps a real advance.
    EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0), 0.0f);
    EXPECT_GT(font->GetCharacterAdvance('g', 0, 0), 0.0f);
}

TEST_F(FontAtlasTest, AStoredSizeAtWhichNothingRendersBecomesTheDefaultSize)
{
    // A size of 0 or less (NaN reads as 0) would make a tile of one texel
    // that no glyph fits: every request would grow the texture to its
    // largest and fail, frame after frame. The font takes size 16 instead.
    StartDevice(true);
    // Zero, an ordinary negative number and the lowest value, whose negation does not fit in 32
    // bits.
    for (int32_t size : {0, -12, INT32_MIN})
    {
        SCOPED_TRACE(size);
        LogCapture log;
        Font* font = DynamicFont(size);
        // The font has no name here, hence the empty quotes in the message.
        EXPECT_EQ(log.Count(LogType_Error, "Font '' has size " + std::to_string(size) +
                                               ", at which no glyph renders; size 16 is used"),
                  1u);
        EXPECT_EQ(font->GetFontSize(), 16);
        // The same tile as for a font created with size 16, so the replacement happens before the
        // atlas is laid out.
        EXPECT_EQ(font->GetImpl().tileSize, 128);
        const std::vector<uint16_t> text = Utf16("Hello");
        for (int frame = 1; frame <= 3; ++frame)
        {
            m_Time->SetFrameCount(frame);
            ASSERT_TRUE(font->PrepareCharacters(text.data(), 5, 0, 0, nullptr, 1.0f));
        }
        // Counted after three frames of requests: the error belongs to the font's awakening and is
        // not repeated by its use.
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(font->GetImpl().textureWidth, 256u);
        EXPECT_EQ(font->GetImpl().textureHeight, 256u);
        EXPECT_GT(font->GetCharacterAdvance('H', 0, 0), 0.0f);
    }
}

// A scale of 1e7 asks for glyphs of 160 million pixels at size 16, far beyond what can be rendered
// or stored.
TEST_F(FontAtlasTest, HugeScalesAndControlCharactersRenderNothing)
{
    StartDevice(true);
    Font* font = DynamicFont(16);
    LogCapture log;
    const std::vector<uint16_t> text = {'\t', '\n', 'A', 'B'};
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(font->PrepareCharacters(text.data(), 4, 0, 0, nullptr, 1e7f));
    // Two requests with two letters each give one warning altogether.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Warning, "cannot be rendered"));
    Rectf vert, uv;
    bool flipped;
    // The letter has a record despite having no picture, with an advance of 0. The tab and the
    // line feed get no record at all, so their lookups fail.
    ASSERT_TRUE(font->LookUpCharacter('A', 0, 0, vert, uv, flipped, nullptr, 1e7f));
    EXPECT_EQ(font->GetCharacterAdvance('A', 0, 0, nullptr, 1e7f), 0.0f);
    EXPECT_FALSE(font->LookUpCharacter('\t', 0, 0, vert, uv, flipped, nullptr, 1e7f));
    EXPECT_FALSE(font->LookUpCharacter('\n', 0, 0, vert, uv, flipped, nullptr, 1e7f));
}

// Checks the mapping from mode to load flags first, then what the modes do to the texels.
TEST_F(FontAtlasTest, RenderingModesAndTheirLoadFlags)
{
    EXPECT_EQ(GetFreeTypeLoadFlags(0), FT_LOAD_NO_HINTING);
    EXPECT_EQ(GetFreeTypeLoadFlags(1), FT_LOAD_DEFAULT);
    EXPECT_EQ(GetFreeTypeLoadFlags(2), FT_LOAD_TARGET_MONO);
    EXPECT_EQ(GetFreeTypeLoadFlags(3), FT_LOAD_NO_HINTING);
    StartDevice(true);
    const std::vector<uint16_t> text = Utf16("g");
    std::vector<uint8_t> glyphs[3];
    // Mode 5 does not exist. It stands between two valid modes to show that it logs an error and
    // still renders.
    const int modes[3] = {0, 5, 2};
    for (int i = 0; i < 3; ++i)
    {
        LogCapture log;
        Font* font = DynamicFont(24, modes[i]);
        ASSERT_TRUE(font->PrepareCharacters(text.data(), 1, 0, 0, nullptr, 1.0f));
        EXPECT_EQ(log.Count(LogType_Error, "Unknown font rendering mode."), modes[i] == 5 ? 1u : 0u);
        glyphs[i].assign(AtlasPixels(font), AtlasPixels(font) + 256 * 256);
    }
    // The unknown mode fell back to mode 0, texel for texel.
    EXPECT_EQ(glyphs[0], glyphs[1]);
    // Monochrome glyphs have only empty and full texels.
    for (uint8_t v : glyphs[2])
        ASSERT_TRUE(v == 0 || v == 255);
}

// The depth lets the outermost call tell itself from requests made by consumers while they are
// being notified.
TEST_F(FontAtlasTest, OnlyTheOutermostRequestReachesDepthZero)
{
    StartDevice(true);
    Font* font = DynamicFont(16);
    // Set before the request, since the callback reads it during the rebuild that the request
    // causes. "M" at 200 pixels is too large for the starting tile of 128.
    g_AtlasTestNestedFont = font;
    const std::vector<uint16_t> big = Utf16("M");
    ASSERT_TRUE(font->PrepareCharacters(big.data(), 1, 200, 0, nullptr, 1.0f));
    // The outer rebuild notifies at depth 1, the nested one at depth 2; only
    // the outer call comes back to 0 and would tell managed code.
    EXPECT_EQ(g_AtlasTestDepths, std::vector<int32_t>({1, 2}));
    // Each notification lowers the depth again when it is done, so a later request starts from 0.
    EXPECT_EQ(font->GetImpl().notificationDepth, 0);
}

TEST_F(FontAtlasTest, AwakeTellsTextConsumersUnlessTheFontWasReadFromAFile)
{
    StartDevice(true);
    struct Case
    {
        int awakeMode;
        size_t notifications;
    };
    // Bit 0 of the mode is what silences the notification: 1 and 3 have it, while 0, 2, 4 and 16
    // do not.
    const Case cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {16, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.awakeMode);
        g_AtlasTestDepths.clear();
        DynamicFont(16, 0, c.awakeMode);
        EXPECT_EQ(g_AtlasTestDepths.size(), c.notifications);

        // Static fonts tell them too.
        g_AtlasTestDepths.clear();
        // Without the dynamic convert case or a texture this is a static font, and it follows the
        // same table.
        Font* plain = Produce<Font>();
        plain->SetFontSize(16);
        plain->AwakeAfterLoad(c.awakeMode);
        EXPECT_EQ(g_AtlasTestDepths.size(), c.notifications);
    }
}

// Covers the two ways in which stored glyphs become worthless: a rebuild of all atlases, and a
// texture destroyed under its font.
TEST_F(FontAtlasTest, ATextureDestroyedIsNotWrittenAndRebuildResetsEveryFont)
{
    StartDevice(true);
    Font* first = DynamicFont(16);
    Font* second = DynamicFont(20);
    const std::vector<uint16_t> text = Utf16("abc");
    ASSERT_TRUE(first->PrepareCharacters(text.data(), 3, 0, 0, nullptr, 1.0f));
    ASSERT_TRUE(second->PrepareCharacters(text.data(), 3, 0, 0, nullptr, 1.0f));
    RebuildAllDynamicFontTextures();
    EXPECT_TRUE(first->GetImpl().characterCache.empty());
    EXPECT_TRUE(second->GetImpl().characterCache.empty());
    // One notification for two fonts, so a full rebuild tells consumers once and not per font. The
    // requests before it fitted their atlases and added none.
    EXPECT_EQ(g_AtlasTestDepths.size(), 1u);

    DestroyObjectHighLevel(second->GetTexture2D());
    EXPECT_FALSE(second->PrepareCharacters(text.data(), 3, 0, 0, nullptr, 1.0f));
    // The failed request leaves no records behind. A record would hand out uvs for texels that
    // were not written.
    EXPECT_TRUE(second->GetImpl().characterCache.empty());
}

} // namespace
