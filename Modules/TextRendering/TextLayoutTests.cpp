// Text layout: pen positions against FreeType's own advances and kerning, and
// the edge cases of lines, wrapping, tabs, markup, quads, truncation, best
// fit, the character limit and static fonts, through the native generator.
#include "Modules/TextRendering/TextLayout.h"

#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace TextRendering;

namespace
{

class TextLayoutTest : public DynamicFontTest
{
protected:
    TextLayoutTest()
    {
        StartDevice(true);
        m_Font = DynamicFont(16);
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, DynamicFontTestFile(), 0, &m_Face), 0);
        FT_Set_Char_Size(m_Face, 0, 16 * 64, 72, 72);
        // The kerning table the builder stores for the font, from FreeType.
        for (int first = 32; first < 127; ++first)
            for (int second = 32; second < 127; ++second)
            {
                FT_Vector delta{0, 0};
                FT_Get_Kerning(m_Face, FT_Get_Char_Index(m_Face, first), FT_Get_Char_Index(m_Face, second),
                               FT_KERNING_DEFAULT, &delta);
                if (delta.x != 0)
                    m_Font->GetImpl().m_KerningValues.push_back(
                        KerningPair{uint16_t(first), uint16_t(second), float(delta.x) / 64.0f});
            }
    }
    ~TextLayoutTest() override
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }

    // Lays text out through the generator at the top left of a 1000 x 1000
    // block (or the given one), pivot at the top left.
    NativeTextGenerator& Generate(const std::string& text, TextGenerationRequest request = {})
    {
        if (request.extents.x == 0.0f)
            request.extents = Vector2f(1000, 1000);
        request.pivot = Vector2f(0, 1);
        const std::vector<uint16_t> units = Utf16(text);
        m_Errors = -1;
        m_Generator.Populate(units.data(), int32_t(units.size()), m_Font, request, m_Errors);
        return m_Generator;
    }

    float FreeTypeAdvance(uint16_t c) const
    {
        FT_Fixed advance = 0;
        FT_Get_Advance(m_Face, FT_Get_Char_Index(m_Face, c), FT_LOAD_NO_HINTING, &advance);
        return std::floor(float(advance) / 65536.0f + 0.5f);
    }
    float FreeTypeKerning(uint16_t a, uint16_t b) const
    {
        FT_Vector delta{0, 0};
        FT_Get_Kerning(m_Face, FT_Get_Char_Index(m_Face, a), FT_Get_Char_Index(m_Face, b), FT_KERNING_DEFAULT, &delta);
        return std::floor(float(delta.x) / 64.0f + 0.5f);
    }

    Font* m_Font = nullptr;
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    NativeTextGenerator m_Generator;
    int32_t m_Errors = 0;
};

TEST_F(TextLayoutTest, PenPositionsAreFreeTypesAdvancesPlusKerning)
{
    const std::string text = "AVATAR Te Wa, yo. L'T \"Hello, world\" AWAY";
    NativeTextGenerator& out = Generate(text);
    ASSERT_TRUE(out.hasGenerated);
    ASSERT_EQ(out.characters.size(), text.size() + 1);
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint16_t c = uint16_t(text[i]);
        // Kerning never before the first glyph, and across white space.
        size_t previous = i;
        while (previous > 0 && text[previous - 1] == ' ')
            --previous;
        // The cursor stands where the pen was; the glyph is drawn after its
        // kerning, one texel of padding left of FreeType's bitmap.
        EXPECT_EQ(out.characters[i].cursorPos.x, pen) << i << " '" << text[i] << "'";
        if (c != ' ' && previous > 0)
            pen += FreeTypeKerning(uint16_t(text[previous - 1]), c);
        if (c != ' ')
        {
            ASSERT_EQ(FT_Load_Char(m_Face, c, FT_LOAD_NO_HINTING), 0);
            EXPECT_EQ(out.vertices[4 * i].position.x, pen + float(m_Face->glyph->bitmap_left) - 1.0f) << i;
        }
        EXPECT_EQ(out.characters[i].charWidth, FreeTypeAdvance(c)) << i;
        pen += FreeTypeAdvance(c);
    }
    EXPECT_NE(FreeTypeKerning('A', 'V'), 0.0f);
    // One quad per character and one for the final line break.
    EXPECT_EQ(out.vertexCount, int32_t(4 * (text.size() + 1)));
    EXPECT_EQ(out.lines.size(), 1u);
}

TEST_F(TextLayoutTest, LinesWrappingAndTabs)
{
    const float a = FreeTypeAdvance('a'), space = FreeTypeAdvance(' ');
    {
        // Empty text: the final line break alone.
        NativeTextGenerator& out = Generate("");
        EXPECT_EQ(out.vertexCount, 4);
        EXPECT_EQ(out.characters.size(), 1u);
        EXPECT_EQ(out.lines.size(), 1u);
    }
    {
        // A line feed: two lines one line step apart, four vertices each.
        NativeTextGenerator& out = Generate("a\nb");
        ASSERT_EQ(out.lines.size(), 2u);
        const float step = std::floor(m_Font->GetImpl().m_Ascent + 0.5f);
        EXPECT_GT(out.lines[0].topY, out.lines[1].topY);
        EXPECT_EQ(out.lines[1].startCharIdx, 2);
        EXPECT_EQ(out.vertexCount, 16);
        EXPECT_EQ(out.characters[2].cursorPos.x, 0.0f);
        EXPECT_GT(step, 0.0f);
        EXPECT_NEAR(out.lines[0].topY - out.lines[1].topY,
                    std::floor(m_Font->GetLineSpacing() + 0.5f), 1.0f);
    }
    {
        // Two words and one space in room for one: the second word begins
        // the next line at x = 0, the space stays behind.
        TextGenerationRequest request;
        request.extents = Vector2f(3 * a + space, 1000);
        request.verticalOverflow = 1;
        NativeTextGenerator& out = Generate("aaa aaa", request);
        ASSERT_EQ(out.lines.size(), 2u);
        EXPECT_EQ(out.lines[1].startCharIdx, 4);
        EXPECT_EQ(out.characters[4].cursorPos.x, 0.0f);
        EXPECT_EQ(out.characters[3].cursorPos.x, 3 * a);
        EXPECT_LT(out.characters[4].cursorPos.y, out.characters[0].cursorPos.y);
    }
    {
        // A word wider than the line breaks before the first character that
        // does not fit.
        TextGenerationRequest request;
        request.extents = Vector2f(2.5f * a, 1000);
        request.verticalOverflow = 1;
        NativeTextGenerator& out = Generate("aaaaa", request);
        ASSERT_EQ(out.lines.size(), 3u);
        EXPECT_EQ(out.lines[1].startCharIdx, 2);
        EXPECT_EQ(out.lines[2].startCharIdx, 4);
        EXPECT_EQ(out.characters[2].cursorPos.x, 0.0f);
    }
    {
        // A glyph wider than the wrap width at a line's start leaves an empty
        // line before it; a second one then breaks after the first.
        struct Case
        {
            const char* text;
            std::vector<int32_t> lineStarts;
        };
        const Case cases[] = {{"W", {0, 0}}, {"WW", {0, 0, 1}}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            TextGenerationRequest request;
            request.extents = Vector2f(FreeTypeAdvance('W') - 1.0f, 1000);
            request.verticalOverflow = 1;
            NativeTextGenerator& out = Generate(c.text, request);
            std::vector<int32_t> starts;
            for (const auto& line : out.lines)
                starts.push_back(line.startCharIdx);
            EXPECT_EQ(starts, c.lineStarts);
            // Glyph i stands at the start of line i + 1, below the empty one.
            ASSERT_EQ(out.lines.size(), c.lineStarts.size());
            for (size_t i = 0; i + 1 < out.lines.size(); ++i)
            {
                EXPECT_LT(out.lines[i + 1].topY, out.lines[i].topY);
                EXPECT_EQ(out.characters[i].cursorPos.x, 0.0f);
                EXPECT_EQ(out.characters[i].cursorPos.y, out.lines[i + 1].topY);
            }
        }
    }
    {
        // Tabs stop every four spaces: from 0 to the first stop, from a stop
        // to the next.
        const float stop = std::trunc(4 * space);
        NativeTextGenerator& out = Generate("\t\ta");
        EXPECT_EQ(out.characters[1].cursorPos.x, stop);
        EXPECT_EQ(out.characters[2].cursorPos.x, 2 * stop);
    }
}

TEST_F(TextLayoutTest, MarkupQuadsAndMaterials)
{
    TextGenerationRequest request;
    request.richText = true;
    {
        // The tag characters have empty quads and no advance; the letter is
        // bold (the font's bold face is synthetic: a wider glyph).
        NativeTextGenerator& out = Generate("<b>m</b>", request);
        ASSERT_EQ(out.vertexCount, 4 * 9);
        for (int i : {0, 1, 2, 4, 5, 6, 7})
        {
            EXPECT_EQ(out.characters[i].charWidth, 0.0f) << i;
            EXPECT_EQ(out.vertices[4 * i].position.x, out.vertices[4 * i + 2].position.x) << i;
        }
        const NativeTextGenerator plain = Generate("m");
        Generate("<b>m</b>", request);
        EXPECT_GT(out.vertices[4 * 3 + 1].position.x - out.vertices[4 * 3].position.x,
                  plain.vertices[1].position.x - plain.vertices[0].position.x);
    }
    {
        // A 20 x 20 quad in material 1 advancing the pen by 20.
        NativeTextGenerator& out = Generate("<quad material=1 size=20 x=0 y=0 width=1 height=1>a", request);
        const UIVertex* quad = &out.vertices[0];
        EXPECT_EQ(quad[1].position.x - quad[0].position.x, 20.0f);
        EXPECT_EQ(quad[0].position.y - quad[3].position.y, 20.0f);
        EXPECT_EQ(out.characters[50].cursorPos.x, 20.0f);
        EXPECT_EQ(out.characters[0].charWidth, 20.0f);
        // A quad of no height, of a huge aspect or of NaN is text: every
        // vertex stays finite and the "<" has its own advance.
        for (const char* tag : {"<quad height=0>", "<quad width=1e30 height=1e-30>", "<quad width=nan>",
                                "<quad height=-5>"})
        {
            SCOPED_TRACE(tag);
            const std::string text = std::string(tag) + "ab";
            Generate(text, request);
            ASSERT_EQ(out.vertexCount, int32_t(4 * (text.size() + 1)));
            for (const UIVertex& vertex : out.vertices)
                ASSERT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
            EXPECT_EQ(out.characters[0].charWidth, FreeTypeAdvance('<'));
            EXPECT_EQ(out.characters[text.size() - 1].charWidth, FreeTypeAdvance('b'));
        }
    }
    {
        LogCapture log;
        std::vector<uint16_t> text = Utf16("<material=9>m</material>");
        TextLayoutSettings settings;
        settings.richText = true;
        dynamic_array<UIVertex> vertices;
        SizeLayoutVertices(vertices, int32_t(text.size()));
        TextLayout layout(text.data(), int32_t(text.size()), *m_Font, settings, vertices);
        layout.Prepare();
        int32_t errors = 0;
        layout.Run(errors);
        EXPECT_EQ(log.Count(LogType_Warning, "Only 8 materials are allowed per TextMesh."), 1u);
        EXPECT_EQ(layout.GetMaterialCount(), 1);
        EXPECT_EQ(layout.GetIndices(0).size(), 6u);
    }
    {
        // A size tag of 0 is the effective size times the scale factor.
        TextGenerationRequest scaled = request;
        NativeTextGenerator& out = Generate("<size=0>m</size>m", scaled);
        EXPECT_EQ(out.characters[8].charWidth, out.characters[16].charWidth);
    }
}

TEST_F(TextLayoutTest, TruncationBestFitLimitsAndStaticFonts)
{
    const FontImpl& impl = m_Font->GetImpl();
    {
        // Room for two lines: the third is dropped with everything after it.
        TextGenerationRequest request;
        request.extents = Vector2f(1000, 2 * m_Font->GetLineSpacing() + 2);
        NativeTextGenerator& out = Generate("a\nb\nc", request);
        EXPECT_EQ(out.lines.size(), 2u);
        EXPECT_EQ(out.characters.size(), 4u);
        EXPECT_EQ(out.vertexCount, 4 * 5);
    }
    {
        // Best fit between 10 and 40 with a box one line of size 27 high.
        auto lineHeight = [&](int size) {
            const float r = float(size) / 16.0f;
            return std::floor(impl.m_Ascent * r + 0.5f) - std::floor(impl.m_Descent * r + 0.5f);
        };
        ASSERT_LT(lineHeight(27), lineHeight(28));
        TextGenerationRequest request;
        request.bestFit = true;
        request.minimumSize = 10;
        request.maximumSize = 40;
        request.horizontalOverflow = 1;
        request.extents = Vector2f(1000, lineHeight(27));
        NativeTextGenerator& out = Generate("Fit", request);
        EXPECT_EQ(out.fontSizeUsed, 27);
    }
    {
        // 16,383 characters: 16,382 are laid out, with the error.
        LogCapture log;
        TextGenerationRequest request;
        request.horizontalOverflow = request.verticalOverflow = 1;
        NativeTextGenerator& out = Generate(std::string(16383, 'x'), request);
        EXPECT_EQ(log.Count(LogType_Error, "String too long for TextMeshGenerator. Cutting off characters."), 1u);
        EXPECT_EQ(out.characters.size(), 16383u);
        EXPECT_EQ(out.vertexCount, 4 * 16383);
        // A megabyte of text sizes its vertices by the characters that can
        // be laid out.
        dynamic_array<UIVertex> vertices;
        SizeLayoutVertices(vertices, 1 << 20);
        EXPECT_EQ(vertices.size(), 4u * 16383u + 4u);
    }
    {
        // A static font asked for size 20 lays out at its own 16 and says so.
        Font* font = Produce<Font>();
        font->SetFontSize(16);
        CharacterInfo glyph;
        glyph.index = 'x';
        glyph.vert = Rectf(0, 10, 8, -10);
        glyph.advance = 9.0f;
        font->GetImpl().m_CharacterRects.push_back(glyph);
        font->AwakeAfterLoad(3);
        TextGenerationRequest request;
        request.fontSize = 20;
        request.extents = Vector2f(1000, 1000);
        const std::vector<uint16_t> units = Utf16("xx");
        int32_t errors = 0;
        ASSERT_TRUE(m_Generator.Populate(units.data(), 2, font, request, errors));
        EXPECT_EQ(errors & kTextErrorCustomSizeOnStaticFont, kTextErrorCustomSizeOnStaticFont);
        EXPECT_EQ(m_Generator.characters[1].cursorPos.x - m_Generator.characters[0].cursorPos.x, 9.0f);
        EXPECT_FALSE(m_Generator.Populate(units.data(), 2, nullptr, request, errors));
        EXPECT_EQ(errors, kTextErrorNoFont);
    }
}

} // namespace
