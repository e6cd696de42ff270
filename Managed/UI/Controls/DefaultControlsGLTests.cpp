// Default controls drawn on Mesa's OpenGL ES, on an overlay canvas of
// 128 x 128, read back against pixels worked out by hand: the panel's
// sliced rim and centre at its colour's alpha, the image's simple quad, and
// the scrollbar's sliced track under its handle at value 0.
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Testing/UIGLTestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Modules/UI/Canvas.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace defaultcontrolsgltest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kSize = uitest::UIGLTest::kSize;

class DefaultControlsGLTest : public uitest::UIGLTest
{
protected:
    GameObject_o* MakeCanvas()
    {
        GameObject_o* canvasObject = MakeObject("canvas");
        Add<RectTransform_o>(canvasObject);
        Canvas_o* canvas = Add<Canvas_o>(canvasObject);
        static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
        return canvasObject;
    }
    // An 8 x 8 point-filtered sprite with a red rim 2 texels wide around a
    // green centre, its border (2, 2, 2, 2), at 100 pixels a unit: sliced,
    // the rim stays 2 pixels wide on the canvas.
    Sprite_o* RimSprite(bool white = false)
    {
        Texture2D* texture = Own(static_cast<Texture2D*>(
            Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
        std::vector<ColorRGBA32> texels(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool rim = x < 2 || x >= 6 || y < 2 || y >= 6;
                texels[size_t(y * 8 + x)] = white ? ColorRGBA32(255, 255, 255, 255)
                                            : rim ? ColorRGBA32(255, 0, 0, 255)
                                                  : ColorRGBA32(0, 255, 0, 255);
            }
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
        texture->SetFilterMode(0);
        texture->SetPixels32(0, texels.data(), 64);
        texture->Apply(false, false);
        auto* managed = static_cast<Texture2D_o*>(GetOrCreateScriptingWrapper(texture));
        return Sprite_o::Create(managed, DorodEngine::MakeRect(0.0f, 0.0f, 8.0f, 8.0f), Vector2_v{0.5f, 0.5f}, 100.0f,
                                0, 0, Vector4_v{2.0f, 2.0f, 2.0f, 2.0f});
    }
    Image_o* Placed(GameObject_o* root, GameObject_o* canvas)
    {
        root->get_transform()->SetParent(canvas->get_transform(), false);
        Image_o* image = Component_GetComponentOf<Image_o>(root->get_transform());
        image->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(m_Material)));
        return image;
    }
    static std::vector<int> At(const std::vector<uint8_t>& rgba, int x, int y)
    {
        const uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(DefaultControlsGLTest, ThePanelFillsItsParentWithItsSlicedRimAtItsAlpha)
{
    GameObject_o* canvas = MakeCanvas();
    DefaultControls_Resources_v resources{};
    resources.background = RimSprite();
    Placed(DefaultControls_o::CreatePanel(resources), canvas);
    DrawFrame();
    const std::vector<uint8_t> rgba = DrawFrame();
    // The panel's colour (1, 1, 1, 0.392) as Color32 has alpha 99: red over
    // (51, 102, 153) gives (130, 62, 94), green (31, 161, 94).
    const std::vector<int> rim{130, 62, 94}, centre{31, 161, 94};
    struct Probe
    {
        int x, y;
        const std::vector<int>& expected;
    };
    const Probe probes[] = {{0, 64, rim},     {1, 64, rim},     {2, 64, centre},  {125, 64, centre},
                            {126, 64, rim},   {127, 64, rim},   {64, 0, rim},     {64, 1, rim},
                            {64, 2, centre},  {64, 126, rim},   {64, 127, rim},   {0, 0, rim},
                            {64, 64, centre}, {127, 127, rim}};
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.expected, At(rgba, probe.x, probe.y)) << probe.x << ", " << probe.y;
}

TEST_F(DefaultControlsGLTest, TheImageIsAWhiteSquareOfAHundredAtTheCentre)
{
    GameObject_o* canvas = MakeCanvas();
    // The image has no sprite of its own; this suite has no built-in white
    // texture, so it gets a white sprite (simple: drawn over its whole rect).
    Placed(DefaultControls_o::CreateImage(DefaultControls_Resources_v{}), canvas)->set_sprite(RimSprite(true));
    DrawFrame();
    const std::vector<uint8_t> rgba = DrawFrame();
    // 100 x 100 about the centre (64, 64): pixels 14 to 113.
    const std::vector<int> white{255, 255, 255}, background{51, 102, 153};
    for (int v : {13, 14, 64, 113, 114})
    {
        const std::vector<int>& expected = v == 13 || v == 114 ? background : white;
        EXPECT_EQ(expected, At(rgba, v, 64)) << "x " << v;
        EXPECT_EQ(expected, At(rgba, 64, v)) << "y " << v;
    }
}
TEST_F(DefaultControlsGLTest, TheScrollbarsHandleCoversTheStartOfItsSlicedTrack)
{
    GameObject_o* canvas = MakeCanvas();
    DefaultControls_Resources_v resources{};
    resources.background = RimSprite();
    resources.standard = RimSprite(true);
    GameObject_o* root = DefaultControls_o::CreateScrollbar(resources);
    Placed(root, canvas);
    Component_GetComponentOf<Image_o>(root->get_transform()->GetChild(0)->GetChild(0))
        ->set_material(static_cast<Material_o*>(GetOrCreateScriptingWrapper(m_Material)));
    // 100 wide here (the children stretch): the track spans pixels 14 to
    // 113 and 54 to 73, its rim 2 wide; the sliding area is 20 narrower and
    // 20 lower (80 x 0 about the centre: pixels 24 to 103), the handle at
    // value 0 and size 0.2 covers its first fifth (24 to 39) grown by 10 on
    // each side: pixels 14 to 49, 54 to 73.
    vo::As<RectTransform_o>(root->get_transform())->set_sizeDelta(Vector2_v{100.0f, 20.0f});
    DrawFrame();
    const std::vector<uint8_t> rgba = DrawFrame();
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255}, background{51, 102, 153};
    struct Probe
    {
        int x, y;
        const std::vector<int>& expected;
    };
    const Probe probes[] = {{13, 64, background}, {14, 64, white},   {49, 64, white},      {50, 64, green},
                            {64, 64, green},      {111, 64, green},  {112, 64, red},       {113, 64, red},
                            {114, 64, background}, {64, 53, background}, {64, 54, red},    {64, 55, red},
                            {64, 56, green},      {64, 71, green},   {64, 72, red},        {64, 73, red},
                            {64, 74, background}, {20, 73, white},   {20, 74, background}};
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.expected, At(rgba, probe.x, probe.y)) << probe.x << ", " << probe.y;
}
} // namespace defaultcontrolsgltest
