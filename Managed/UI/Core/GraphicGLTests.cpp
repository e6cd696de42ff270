// Graphics drawn on Mesa's OpenGL ES: an overlay canvas of 128 x 128 with
// test graphics (an opaque red quad, an opaque blue one, a half-transparent
// green one over part of the blue, and one of width 0) rebuilt by the canvas
// update registry when the canvas module's frame sends its will-render
// call, drawn by the overlay pass and read back. The expected frame is the
// same quads drawn by the Python rasteriser of Tools/sprite_reference_image.py
// ("canvas-expected.png": top-left fill rule at pixel centres, drawing order,
// 8-bit blending), which the test also checks against its own box oracle:
// opaque pixels exact, blended ones within 1.
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Testing/UIGLTestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/JobSystem.h"

#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/RectMask2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace graphicgltest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kSize = uitest::UIGLTest::kSize;

Texture_o* g_TestTexture = nullptr;

// A default-quad graphic drawn with the test's white texture.
VO_MANAGED_CLASS(GLQuadGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()),
    METHOD(Public | Virtual | SpecialName, Texture_o*, get_mainTexture, ()));
VO_DEFINE_TYPE(graphicgltest::GLQuadGraphic_o);
void GLQuadGraphic_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}
Texture_o* GLQuadGraphic_o::get_mainTexture()
{
    return g_TestTexture;
}

struct Box
{
    int x0, y0, x1, y1;
    uint8_t r, g, b, a;
};

class GraphicGLTest : public uitest::UIGLTest
{
protected:
    void SetUp() override
    {
        uitest::UIGLTest::SetUp();
        if (HasFatalFailure())
            return;
        Texture2D* white = Own(static_cast<Texture2D*>(
            Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
        const ColorRGBA32 pixels[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                       {255, 255, 255, 255}};
        ASSERT_TRUE(white->InitTexture(2, 2, kTexFormatRGBA32, 0));
        white->SetFilterMode(0);
        white->SetPixels32(0, pixels, 4);
        white->Apply(false, false);
        g_TestTexture = static_cast<Texture_o*>(GetOrCreateScriptingWrapper(white));
    }
    void TearDown() override
    {
        g_TestTexture = nullptr;
        uitest::UIGLTest::TearDown();
    }

    // A graphic over the pixel box (y upward), in drawing order.
    GLQuadGraphic_o* NewGraphic(GameObject_o* canvas, const Box& box)
    {
        auto* graphic = Add<GLQuadGraphic_o>(MakeObject("graphic", canvas));
        RectTransform_o* rect = graphic->rectTransform();
        const float w = float(box.x1 - box.x0), h = float(box.y1 - box.y0);
        rect->set_sizeDelta(Vector2_v{w, h});
        rect->set_anchoredPosition(Vector2_v{box.x0 + w / 2.0f - kSize / 2.0f, box.y0 + h / 2.0f - kSize / 2.0f});
        graphic->set_color(Color_v{box.r / 255.0f, box.g / 255.0f, box.b / 255.0f, box.a / 255.0f});
        graphic->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(m_Material)));
        return graphic;
    }

};

// The oracle: every box's colour blended over the background at each pixel
// whose centre lies inside it, in drawing order, 8 bits a channel. A vertex
// colour is the graphic's colour as Color32 (truncated), as is its alpha.
std::vector<int> ExpectedPixel(const std::vector<Box>& boxes, int x, int y)
{
    int c[3] = {51, 102, 153};
    for (const Box& box : boxes)
    {
        if (!(x + 0.5 > box.x0 && x + 0.5 < box.x1 && y + 0.5 > box.y0 && y + 0.5 < box.y1))
            continue;
        const int src[3] = {box.r, box.g, box.b};
        for (int k = 0; k < 3; ++k)
            c[k] = int(std::lround((src[k] * box.a + c[k] * (255 - box.a)) / 255.0));
    }
    return {c[0], c[1], c[2]};
}

// The reference frame (RGBA, top row first); empty with a failure when unreadable.
std::vector<uint8_t> ReadReference()
{
    std::ifstream in(DOROD_UI_SOURCE_ROOT "/Platform/HeadlessApplication/ReferenceImage/canvas-expected.png",
                     std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> rgba;
    ImageMemoryReader reader;
    reader.pointer = bytes.data();
    reader.remaining = bytes.size();
    PngDecoder decoder;
    decoder.SetSourceSize(bytes.size());
    decoder.SetSource(&ReadImageFromMemory, &reader);
    if (bytes.empty() || decoder.HasError() || decoder.GetWidth() != kSize || decoder.GetHeight() != kSize)
    {
        ADD_FAILURE() << "no readable reference frame";
        return rgba;
    }
    rgba.assign(size_t(kSize) * kSize * 4, 0);
    decoder.Decode(rgba.data(), kSize * 4, false, kTexFormatRGBA32);
    return rgba;
}

TEST_F(GraphicGLTest, TestGraphicsDrawTheirQuadsPixelExactAndBlendWithinOne)
{
    GameObject_o* canvasObject = MakeObject("canvas");
    Add<RectTransform_o>(canvasObject);
    Canvas_o* canvas = Add<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    // The half-transparent green: 0.5 becomes 127 in the vertex colour.
    const std::vector<Box> boxes = {{10, 12, 50, 40, 255, 0, 0, 255},
                                    {60, 20, 110, 90, 0, 0, 255, 255},
                                    {80, 60, 120, 100, 0, 255, 0, 127},
                                    {30, 70, 30, 110, 255, 255, 0, 255}};
    for (const Box& box : boxes)
        NewGraphic(canvasObject, box);
    const std::vector<uint8_t> rgba = DrawFrame();
    const std::vector<uint8_t> reference = ReadReference();
    ASSERT_EQ(rgba.size(), reference.size());
    int blended = 0, mismatches = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
            const uint8_t* r = &reference[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 4];
            const std::vector<int> oracle = ExpectedPixel(boxes, x, y);
            const bool isBlended = x >= 80 && x < 120 && y >= 60 && y < 100;
            blended += isBlended ? 1 : 0;
            const int tolerance = isBlended ? 1 : 0;
            for (int k = 0; k < 3; ++k)
            {
                if (std::abs(int(p[k]) - int(r[k])) > tolerance && mismatches++ < 10)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": " << int(p[k])
                                  << ", the reference " << int(r[k]);
                if (std::abs(oracle[k] - int(r[k])) > tolerance && mismatches++ < 10)
                    ADD_FAILURE() << "the reference at (" << x << ", " << y << ") channel " << k << ": " << int(r[k])
                                  << ", the box oracle " << oracle[k];
            }
        }
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(40 * 40, blended);
}
} // namespace graphicgltest

namespace graphicgltest
{
// A raw image of the test texture over the canvas pixel box, under parent
// whose centre is at canvas pixel (cx, cy).
RawImage_o* NewRawImage(GameObject_o* parent, float cx, float cy, const Box& box, ::Material* material)
{
    GameObject_o* go = NewGameObject(vo::StringNew("raw"));
    go->get_transform()->SetParent(parent->get_transform(), false);
    RawImage_o* image = GameObject_AddComponentOf<RawImage_o>(go);
    RectTransform_o* rect = image->rectTransform();
    const float w = float(box.x1 - box.x0), h = float(box.y1 - box.y0);
    rect->set_sizeDelta(Vector2_v{w, h});
    rect->set_anchoredPosition(Vector2_v{box.x0 + w / 2.0f - cx, box.y0 + h / 2.0f - cy});
    image->set_color(Color_v{box.r / 255.0f, box.g / 255.0f, box.b / 255.0f, box.a / 255.0f});
    image->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(material)));
    image->set_texture(g_TestTexture);
    return image;
}

TEST_F(GraphicGLTest, AStencilMaskAndARectMaskCutTheirChildrenExactly)
{
    GameObject_o* canvasObject = MakeObject("canvas");
    Add<RectTransform_o>(canvasObject);
    Canvas_o* canvas = Add<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    const float centre = kSize / 2.0f;
    // A stencil mask (20..70, 20..70) whose graphic is hidden, over a red
    // child larger than it; a rect mask (90..120, 10..50) over a green one.
    const Box maskBox{20, 20, 70, 70, 255, 255, 255, 255};
    RawImage_o* maskImage = NewRawImage(canvasObject, centre, centre, maskBox, m_Material);
    Mask_o* mask = GameObject_AddComponentOf<Mask_o>(maskImage->get_gameObject());
    mask->set_showMaskGraphic(false);
    const Box red{0, 0, 100, 100, 255, 0, 0, 255};
    NewRawImage(maskImage->get_gameObject(), 45.0f, 45.0f, red, m_Material);

    GameObject_o* strip = NewGameObject(vo::StringNew("strip"));
    strip->get_transform()->SetParent(canvasObject->get_transform(), false);
    RectTransform_o* stripRect = GameObject_AddComponentOf<RectTransform_o>(strip);
    stripRect->set_sizeDelta(Vector2_v{30.0f, 40.0f});
    stripRect->set_anchoredPosition(Vector2_v{105.0f - centre, 30.0f - centre});
    GameObject_AddComponentOf<RectMask2D_o>(strip);
    const Box green{80, 0, 128, 60, 0, 255, 0, 255};
    NewRawImage(strip, 105.0f, 30.0f, green, m_Material);

    DrawFrame();
    const std::vector<uint8_t> rgba = DrawFrame();
    int mismatches = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            std::vector<int> expected{51, 102, 153};
            const double px = x + 0.5, py = y + 0.5;
            if (px > 20 && px < 70 && py > 20 && py < 70)
                expected = {255, 0, 0};
            if (px > 90 && px < 120 && py > 10 && py < 50)
                expected = {0, 255, 0};
            const uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
            if (std::vector<int>{p[0], p[1], p[2]} != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]);
        }
    EXPECT_EQ(0, mismatches);
    DorodEngine::Object_o::DestroyImmediate(strip);
    DorodEngine::Object_o::DestroyImmediate(maskImage->get_gameObject());
}
} // namespace graphicgltest

namespace graphicgltest
{
// A porthole: a mask whose hidden graphic is a point-filtered disc texture
// (16 x 16 texels of 4 x 4 pixels, opaque where the texel's centre lies
// within 8 texels of the centre, alpha 0 around), so that only its
// alpha-clipped fragments write the stencil; inside it a red child larger
// than it and a nested mask (a hidden white box) over a blue child larger
// than both. The oracle is the texel disc test and the nested box, worked
// out per pixel centre: red on the disc, blue on the disc inside the box,
// the background elsewhere.
TEST_F(GraphicGLTest, AnAlphaClippedDiscMaskAndAMaskNestedInItCutTheirChildrenExactly)
{
    Texture2D* disc = Own(static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
    constexpr int kTexels = 16;
    auto inDisc = [](int tx, int ty) {
        const double dx = tx + 0.5 - kTexels / 2.0, dy = ty + 0.5 - kTexels / 2.0;
        return dx * dx + dy * dy <= (kTexels / 2.0) * (kTexels / 2.0);
    };
    std::vector<ColorRGBA32> texels;
    for (int ty = 0; ty < kTexels; ++ty)
        for (int tx = 0; tx < kTexels; ++tx)
            texels.push_back(inDisc(tx, ty) ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(255, 255, 255, 0));
    ASSERT_TRUE(disc->InitTexture(kTexels, kTexels, kTexFormatRGBA32, 0));
    disc->SetFilterMode(0);
    disc->SetPixels32(0, texels.data(), kTexels * kTexels);
    disc->Apply(false, false);

    GameObject_o* canvasObject = MakeObject("canvas");
    Add<RectTransform_o>(canvasObject);
    Canvas_o* canvas = Add<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    const float centre = kSize / 2.0f;
    // The disc over the pixels (16..80, 16..80), its centre at (48, 48).
    const Box portholeBox{16, 16, 80, 80, 255, 255, 255, 255};
    RawImage_o* porthole = NewRawImage(canvasObject, centre, centre, portholeBox, m_Material);
    porthole->set_texture(static_cast<Texture_o*>(GetOrCreateScriptingWrapper(disc)));
    GameObject_AddComponentOf<Mask_o>(porthole->get_gameObject())->set_showMaskGraphic(false);
    NewRawImage(porthole->get_gameObject(), 48.0f, 48.0f, Box{0, 0, 100, 100, 255, 0, 0, 255}, m_Material);
    // The nested mask over (50..110, 40..70), centre (80, 55).
    RawImage_o* inner =
        NewRawImage(porthole->get_gameObject(), 48.0f, 48.0f, Box{50, 40, 110, 70, 255, 255, 255, 255}, m_Material);
    GameObject_AddComponentOf<Mask_o>(inner->get_gameObject())->set_showMaskGraphic(false);
    NewRawImage(inner->get_gameObject(), 80.0f, 55.0f, Box{30, 20, 120, 90, 0, 0, 255, 255}, m_Material);

    DrawFrame();
    const std::vector<uint8_t> rgba = DrawFrame();
    int mismatches = 0, red = 0, blue = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            std::vector<int> expected{51, 102, 153};
            const double px = x + 0.5, py = y + 0.5;
            if (px > 16 && px < 80 && py > 16 && py < 80 && inDisc((x - 16) / 4, (y - 16) / 4))
            {
                const bool inBox = px > 50 && px < 110 && py > 40 && py < 70;
                expected = inBox ? std::vector<int>{0, 0, 255} : std::vector<int>{255, 0, 0};
                ++(inBox ? blue : red);
            }
            const uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
            if (std::vector<int>{p[0], p[1], p[2]} != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]) << ", expected " << expected[0] << " " << expected[1] << " "
                              << expected[2];
        }
    EXPECT_EQ(0, mismatches);
    // Both children show, and the disc's corners are cut.
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    EXPECT_LT(red + blue, 64 * 64);
    DorodEngine::Object_o::DestroyImmediate(porthole->get_gameObject());
}
} // namespace graphicgltest
