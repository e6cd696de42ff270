// A text drawn on Mesa's OpenGL ES: "Play" in a dynamic DejaVu Sans font at
// 32 pixels, upper left in its rectangle on an overlay canvas of scale 1,
// rebuilt by the canvas update registry, drawn by the overlay pass and read
// back. Each glyph's inked box is found in the frame and checked against
// FreeType's own rendering of the face at that size: the left edge at the
// pen position plus the glyph's left bearing (the pen starting at the
// rectangle's left edge and moving by the advances), the top at the
// baseline minus the glyph's top bearing, width and height from its bitmap;
// each within 1 pixel. The glyphs are white on the background.
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/Testing/UIGLTestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Testing/FileBytes.h"
#include "Runtime/Threads/JobSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace textgltest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kSize = uitest::UIGLTest::kSize;
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool TextGLNoSystemFonts(const char*, bool, bool, SystemFonts::SystemFontMatch&)
{
    return false;
}

// A box of pixels, y upward, x1 and y1 past the last pixel.
struct InkBox
{
    int x0, y0, x1, y1;
};

class TextGLTest : public uitest::UIGLTest
{
protected:
    void SetUp() override
    {
        SystemFonts::SetSystemFontLookUpFunction(&TextGLNoSystemFonts);
        uitest::UIGLTest::SetUp();
    }
    void TearDown() override
    {
        uitest::UIGLTest::TearDown();
        SystemFonts::SetSystemFontLookUpFunction(nullptr);
    }

    // A dynamic DejaVu Sans font with its own texture and the UI material.
    Font_o* DynamicFont(int32_t size)
    {
        Font_o* managed = NewFont();
        auto* font = static_cast<TextRendering::Font*>(GetCachedPtrFromScriptingWrapper(managed));
        Own(font);
        auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(texture);
        texture->Reset();
        font->SetFontSize(size);
        font->SetTexture(PPtr<Texture>(texture));
        font->SetMaterial(PPtr<::Material>(m_Material));
        // The atlas is the font material's main texture, as a font asset has it.
        static_cast<Material_o*>(managed->get_material())
            ->set_mainTexture(static_cast<Texture_o*>(GetOrCreateScriptingWrapper(texture)));
        font->GetImpl().m_ConvertCase = TextRendering::Font::kDynamicFont;
        m_FontBytes = ReadTestFileBytes(kFontPath);
        font->GetImpl().m_FontData.assign(m_FontBytes.data(), m_FontBytes.data() + m_FontBytes.size());
        font->GetImpl().m_FontNames.push_back(core::string("DejaVu Sans"));
        font->AwakeAfterLoad(3);
        return managed;
    }

    std::vector<char> m_FontBytes;
};

// The boxes of the ink, one per run of inked columns, left to right. A
// pixel is inked when it lies more than a third of the way from the
// background to the text's full colour (the filtered edges of a glyph
// fade out over a pixel).
std::vector<InkBox> InkBoxes(const std::vector<uint8_t>& rgba)
{
    const int background[3] = {51, 102, 153};
    auto difference = [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
        int most = 0;
        for (int k = 0; k < 3; ++k)
            most = std::max(most, std::abs(int(p[k]) - background[k]));
        return most;
    };
    int full = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            full = std::max(full, difference(x, y));
    auto inked = [&](int x, int y) { return full > 0 && difference(x, y) * 3 > full; };
    std::vector<InkBox> boxes;
    bool inRun = false;
    for (int x = 0; x <= kSize; ++x)
    {
        int y0 = kSize, y1 = -1;
        if (x < kSize)
            for (int y = 0; y < kSize; ++y)
                if (inked(x, y))
                {
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        const bool any = y1 >= 0;
        if (any && !inRun)
            boxes.push_back(InkBox{x, y0, x + 1, y1});
        else if (any)
        {
            InkBox& box = boxes.back();
            box.x1 = x + 1;
            box.y0 = std::min(box.y0, y0);
            box.y1 = std::max(box.y1, y1);
        }
        inRun = any;
    }
    return boxes;
}

TEST_F(TextGLTest, PlayInDejaVuSansAt32PixelsMatchesFreeTypesGlyphBoxes)
{
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face = nullptr;
    ASSERT_EQ(0, FT_New_Face(library, kFontPath, 0, &face));
    ASSERT_EQ(0, FT_Set_Pixel_Sizes(face, 0, 32));
    const int ascender = int(face->size->metrics.ascender >> 6);

    GameObject_o* canvasObject = MakeObject("canvas");
    Add<RectTransform_o>(canvasObject);
    Canvas_o* canvas = Add<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    Text_o* text = Add<Text_o>(MakeObject("Play", canvasObject));
    // The rectangle from x 8 to 128, y 40 to 110 (y upward).
    const int left = 8, top = 110;
    text->rectTransform()->set_sizeDelta(Vector2_v{120.0f, 70.0f});
    text->rectTransform()->set_anchoredPosition(Vector2_v{left + 60.0f - kSize / 2.0f, top - 35.0f - kSize / 2.0f});
    text->set_font(DynamicFont(32));
    text->set_fontSize(32);
    text->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(m_Material)));
    text->set_text(vo::StringNew("Play"));
    EXPECT_EQ(1.0f, text->get_pixelsPerUnit());
    const std::vector<uint8_t> frame = DrawFrame();
    const std::vector<InkBox> ink = InkBoxes(frame);
    ASSERT_EQ(4u, ink.size()) << "one run of inked columns per glyph";

    // FreeType's boxes: the pen from the left edge, the baseline the
    // ascender below the top.
    int pen = left;
    const int baseline = top - ascender;
    int i = 0;
    for (char c : std::string("Play"))
    {
        SCOPED_TRACE(std::string("glyph ") + c);
        ASSERT_EQ(0, FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER));
        const FT_GlyphSlot glyph = face->glyph;
        const int x0 = pen + glyph->bitmap_left;
        const int x1 = x0 + int(glyph->bitmap.width);
        const int y1 = baseline + glyph->bitmap_top;
        const int y0 = y1 - int(glyph->bitmap.rows);
        EXPECT_NEAR(x0, ink[size_t(i)].x0, 1);
        EXPECT_NEAR(x1, ink[size_t(i)].x1, 1);
        EXPECT_NEAR(y1, ink[size_t(i)].y1, 1) << "the top";
        EXPECT_NEAR(y0, ink[size_t(i)].y0, 1) << "the bottom";
        pen += int(glyph->advance.x >> 6);
        ++i;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
} // namespace textgltest
