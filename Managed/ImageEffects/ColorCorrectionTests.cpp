// The colour corrections: curves baked into their lookup textures (checked
// against the Hermite cubic of the two initial keys, 3t^2 - 2t^3, worked out
// beside the bake's own single-precision t), the curves' frame, the strip to
// cube conversion worked by hand, the identity cube's scale and offset, and
// the ramp.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/ImageEffects/ColorCorrection3DLookupTexture.h"
#include "Managed/ImageEffects/ColorCorrectionCurvesSaturation.h"
#include "Managed/ImageEffects/ColorCorrectionRamp.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ImageEffects;
using DorodEngine::Color_v;

// Checks the colour corrections by running their frames against a recorder and comparing the
// logged calls, or by reading baked pixels and converted cubes directly. NewCurves supplies the
// three shaders the curves effect needs, Render drives one frame of an effect through its base
// type, and Byte turns a baked pixel back into a 0 to 255 value. The camera and the recorder are
// shared within a test, so cases that loop reset or destroy what the previous case left behind.
class ColorCorrectionTest : public effecttest::EffectTest
{
protected:
    ColorCorrectionCurvesSaturation_o* NewCurves()
    {
        auto* curves = AddEffect<ColorCorrectionCurvesSaturation_o>();
        curves->simpleShader = m_Recorder.Shader("simple");
        curves->depthShader = m_Recorder.Shader("depth");
        curves->selectiveShader = m_Recorder.Shader("selective");
        return curves;
    }
    void Render(CameraEffectBase_o* effect, int32_t w = 64, int32_t h = 32)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Cleared just before the frame, so the calls read afterwards come from OnRenderImage
        // alone.
        m_Recorder.Clear();
        // The effect is known here only by its base type, so OnRenderImage is looked up by name on
        // the object's actual class and then invoked with the two targets.
        vo::CallVirtual<void(DorodEngine::RenderTexture_o*, DorodEngine::RenderTexture_o*)>(
            effect, vo::FindMethod<void(DorodEngine::RenderTexture_o*, DorodEngine::RenderTexture_o*)>(
                        effect->klass, "OnRenderImage"),
            src, dst);
        // Each temporary target taken during the frame must have been released by its end.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    // The byte a baked column holds, from the texture's pixels.
    static int Byte(DorodEngine::Texture2D_o* texture, int32_t x, int32_t y)
    {
        vo::Array<Color_v>* pixels = texture->GetPixels();
        // Pixels lie row after row, so column x of row y is at x + y * width. Only red is read;
        // scaling by 255 and rounding undoes the float form of the stored byte.
        return static_cast<int>(std::lround(pixels->Data()[x + y * texture->get_width()].r * 255.0f));
    }
};

TEST_F(ColorCorrectionTest, TheInitialCurvesBakeAnEaseFromZeroToOne)
{
    auto* curves = NewCurves();
    curves->RebuildCurveTextures();
    struct Case
    {
        int32_t column;
        // For column 64, t = 64/255 = 0.251, and 3t^2 - 2t^3 = 0.157, which is 40 of 255.
        int expected;  // 255 (3t^2 - 2t^3) at the bake's t
    } cases[] = {{0, 0}, {64, 40}, {128, 128}, {192, 216}, {255, 255}};
    for (const Case& c : cases)
        for (int32_t row = 0; row < 3; ++row)
        {
            // Rows 0, 1 and 2 belong to the red, green and blue curves. The tolerance of 1 allows
            // for rounding on the way to a byte.
            EXPECT_NEAR(Byte(curves->rgbCurveTexture, c.column, row), c.expected, 1) << c.column << " " << row;
            EXPECT_NEAR(Byte(curves->rgbDepthCurveTexture, c.column, row), c.expected, 1) << c.column;
        }
    EXPECT_NEAR(Byte(curves->depthCurveTexture, 128, 0), 128, 1);
    EXPECT_EQ(curves->rgbCurveTexture->get_width(), 256);
    // Four rows although only three carry curves; the depth curve has a one-row texture of its
    // own.
    EXPECT_EQ(curves->rgbCurveTexture->get_height(), 4);
    EXPECT_EQ(curves->depthCurveTexture->get_height(), 1);
}

TEST_F(ColorCorrectionTest, ACurveOutsideZeroToOneBakesClamped)
{
    auto* curves = NewCurves();
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    // The keys run from -1 to 2, so both ends of the curve leave the range a texture can hold.
    keys->Data()[0].Constructor(0.0f, -1.0f);
    keys->Data()[1].Constructor(1.0f, 2.0f);
    curves->redCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    curves->RebuildCurveTextures();
    EXPECT_EQ(Byte(curves->rgbCurveTexture, 0, 0), 0);
    // Columns 20 and 235 lie as far inside the two ends as each other (255 - 235 = 20). The curve
    // is still below 0 at the first and above 1 at the second, so clamping is checked between the
    // keys and not just on them.
    EXPECT_EQ(Byte(curves->rgbCurveTexture, 20, 0), 0);
    EXPECT_EQ(Byte(curves->rgbCurveTexture, 255, 0), 255);
    EXPECT_EQ(Byte(curves->rgbCurveTexture, 235, 0), 255);
    EXPECT_NEAR(Byte(curves->rgbCurveTexture, 128, 1), 128, 1) << "the other rows keep their curves";
}

TEST_F(ColorCorrectionTest, TheCurvesFrameBlitsThroughTheSimpleDepthOrSelectiveMaterials)
{
    struct Case
    {
        bool useDepth, selective;
        // In the log, "#all" marks a blit given no pass number. The selective case needs a
        // temporary because its second pass reads the corrected picture, which therefore cannot go
        // straight to the destination.
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, {"float _Saturation 0.5 simple", "blit src>dst simple#all"}},
        {true, false, {"float _Saturation 0.5 depth", "blit src>dst depth#all"}},
        {false, true,
         {"take T1 64x32 d0 f7", "float _Saturation 0.5 simple", "blit src>T1 simple#all",
          "color _SelectiveFromColor 1 1 1 1 selective", "color _SelectiveToColor 1 1 1 1 selective",
          "blit T1>dst selective#all", "release T1"}},
    };
    for (const Case& c : cases)
    {
        auto* curves = NewCurves();
        curves->saturation = 0.5f;
        curves->useDepth = c.useDepth;
        curves->selective = c.selective;
        // The camera outlives each case. Without this reset the depth bit set by the second case
        // would still be there in the third, which expects 0.
        m_Camera->set_depthTextureMode(DorodEngine::DepthTextureMode_v{0});
        Render(curves);
        EXPECT_EQ(m_Recorder.Only({"take", "float", "blit", "color", "release"}), c.calls);
        // Depth is set by the frame, not asked for by the check (curveMode 0).
        EXPECT_EQ(m_Camera->depthTextureMode().value__, c.useDepth ? 1 : 0);
        EXPECT_TRUE(m_Recorder.Only({"ask format 1"}).empty());
        // Removes this case's component before the next one adds its own.
        DorodEngine::Object_o::DestroyImmediate(curves);
    }
}

TEST_F(ColorCorrectionTest, AStripBecomesACubeByItsIndexRule)
{
    // 2 x 2 x 2 worked by hand: new[i + 2j + 4k] = old[i + 2k + 4(1 - j)].
    Color_v strip[8];
    // Each pixel's red holds its own index, so the result shows which strip pixel landed where.
    for (int n = 0; n < 8; ++n)
        strip[n] = Color_v{static_cast<float>(n), 0.0f, 0.0f, 1.0f};
    Color_v cube[8];
    StripToCube(strip, 2, cube);
    // For example i = 1, j = 0, k = 1 gives new[1 + 0 + 4] = old[1 + 2 + 4], so entry 5 is 7. The
    // (1 - j) flips the rows: entry 0 comes from old[4], the strip's second row.
    const float expected[8] = {4, 5, 0, 1, 6, 7, 2, 3};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(cube[n].r, expected[n]) << n;

    // An identity strip of 256 x 16 gives the identity cube: strip pixel
    // (column 16k + i, row r from the bottom) is (i, 15 - r, k) / 15.
    std::vector<Color_v> identity(256 * 16);
    for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 256; ++col)
            identity[static_cast<size_t>(col + r * 256)] =
                Color_v{static_cast<float>(col % 16) / 15.0f, static_cast<float>(15 - r) / 15.0f,
                        static_cast<float>(col / 16) / 15.0f, 1.0f};
    std::vector<Color_v> lut(4096);
    StripToCube(identity.data(), 16, lut.data());
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
            {
                const Color_v& c = lut[static_cast<size_t>(i + 16 * j + 256 * k)];
                // Exact comparison works because the conversion only moves pixels, and both sides
                // come from the same float division.
                ASSERT_EQ(c.r, static_cast<float>(i) / 15.0f);
                ASSERT_EQ(c.g, static_cast<float>(j) / 15.0f);
                ASSERT_EQ(c.b, static_cast<float>(k) / 15.0f);
            }
}

TEST_F(ColorCorrectionTest, TheIdentityCubeLooksUpWithScaleFifteenSixteenthsAndOffsetOneThirtySecond)
{
    auto* lut = AddEffect<ColorCorrection3DLookupTexture_o>();
    lut->lutShader = m_Recorder.Shader("lut");
    Render(lut);
    // No lookup was assigned beforehand, so the frame itself has to provide the identity cube.
    ASSERT_TRUE(EffectObjectAlive(lut->lut3D));
    EXPECT_EQ(lut->lut3D->get_width(), 16);
    // For 16 texels the scale is 15/16 and the offset 1/32. Colour 0 then samples at 1/32, the
    // centre of the first texel, and colour 1 at 31/32, the centre of the last.
    EXPECT_EQ(m_Recorder.Only({"float", "blit"}),
              (std::vector<std::string>{"float _Scale 0.9375 lut", "float _Offset 0.03125 lut", "blit src>dst lut#0"}));
}

TEST_F(ColorCorrectionTest, WithoutThreeDimensionalTexturesTheLookupCopiesThroughAndStaysEnabled)
{
    m_Recorder.supports3DTextures = false;
    auto* lut = AddEffect<ColorCorrection3DLookupTexture_o>();
    lut->lutShader = m_Recorder.Shader("lut");
    Render(lut);
    // The second frame shows that the first did not switch the component off; the log checked
    // below covers this frame alone.
    Render(lut);
    EXPECT_TRUE(lut->get_enabled());
    EXPECT_EQ(m_Recorder.Only({"plain", "blit"}), std::vector<std::string>{"plain src>dst"});
}

TEST_F(ColorCorrectionTest, StripLayoutIsAHeightOfTheWidthsWholeRoot)
{
    auto* lut = AddEffect<ColorCorrection3DLookupTexture_o>();
    struct Case
    {
        // The height must equal the square root of the width with its fraction dropped. The root
        // of 255 is 15.97, so 15 is accepted and 16 refused; a 16 x 16 texture fails because the
        // root of 16 is 4.
        int32_t w, h;
        bool strip;
    } cases[] = {{256, 16, true}, {255, 16, false}, {255, 15, true}, {16, 4, true}, {16, 16, false}};
    for (const Case& c : cases)
    {
        auto* texture = vo::New<DorodEngine::Texture2D_o>(c.w, c.h);
        EXPECT_EQ(lut->IsStripLayout(texture), c.strip) << c.w << "x" << c.h;
        DorodEngine::Object_o::DestroyImmediate(texture);
    }
    EXPECT_FALSE(lut->IsStripLayout(nullptr));

    // A 16 x 4 strip makes a 4-cube named after it; a non-strip keeps it.
    auto* strip = vo::New<DorodEngine::Texture2D_o>(16, 4);
    lut->ConvertStripToLut(strip, VO_LITERAL("warm"));
    ASSERT_TRUE(EffectObjectAlive(lut->lut3D));
    EXPECT_EQ(lut->lut3D->get_width(), 4);
    DorodEngine::Texture3D_o* kept = lut->lut3D;
    auto* square = vo::New<DorodEngine::Texture2D_o>(16, 16);
    lut->ConvertStripToLut(square, VO_LITERAL("cold"));
    // The pointers are compared, so the very same cube must remain and not merely one of equal
    // size.
    EXPECT_EQ(lut->lut3D, kept);
    // The source name is cleared although the earlier cube stays, so an empty name does not mean
    // there is no cube.
    EXPECT_EQ(lut->lutSourceName->length, 0);
    DorodEngine::Object_o::DestroyImmediate(strip);
    DorodEngine::Object_o::DestroyImmediate(square);
}

TEST_F(ColorCorrectionTest, TheRampBlitsWithOrWithoutARampTexture)
{
    for (bool ramp : {false, true})
    {
        auto* effect = AddEffect<ColorCorrectionRamp_o>();
        // Set before the frame because the effect's material is made from this shader.
        effect->shader = m_Recorder.Shader("ramp");
        if (ramp)
            effect->rampTexture = m_Recorder.Texture("gradient", 256, 1);
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 8, 8);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 8, 8);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        // A missing ramp reaches the material as null and the blit still follows.
        EXPECT_EQ(m_Recorder.Only({"tex", "blit"}),
                  (std::vector<std::string>{std::string("tex _RampTex ") + (ramp ? "gradient" : "null") + " ramp",
                                            "blit src>dst ramp#all"}));
        DorodEngine::Object_o::DestroyImmediate(effect);
    }
}
} // namespace
