// Tilt shift and the vignette with chromatic aberration over the recording
// stand-in.
#include "Managed/ImageEffects/TiltShiftLensBlur.h"
#include "Managed/ImageEffects/VignetteAndChromaticAberration.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace ImageEffects;

// Calls OnRenderImage directly and compares the recorder's text lines with the expected ones. A
// line such as "blit src>T1 tilt#2" gives the source, the target, the shader and the pass.
class LensEffectsTest : public effecttest::EffectTest
{
protected:
    template <class T> void Render(T* effect, int32_t w = 1280, int32_t h = 720)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Cleared after the targets are made, so the record holds only what the effect does. The
        // expected lines name the first temporary T1 in each case.
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
    }
    TiltShiftLensBlur_o* NewTilt()
    {
        auto* tilt = AddEffect<TiltShiftLensBlur_o>();
        // The highest pass expected below is tilt#8, so the shader needs 9 passes, 0 to 8.
        tilt->tiltShader = m_Recorder.Shader("tilt", true, 9);
        return tilt;
    }
    VignetteAndChromaticAberration_o* NewVignette()
    {
        auto* v = AddEffect<VignetteAndChromaticAberration_o>();
        v->vignetteShader = m_Recorder.Shader("vig");
        v->separableBlurShader = m_Recorder.Shader("sep");
        v->aberrationShader = m_Recorder.Shader("ab", true, 3);
        return v;
    }
};

// The blur pass is quality * 2 + mode: quality 2 with mode 0 gives 4, and quality 2 with mode 1
// gives 5. A downsample of 1 blurs into a 640x360 temporary instead, then pass 8 composes it with
// the source through _Blurred. A negative maxBlurSize is sent as 0.
TEST_F(LensEffectsTest, TiltShiftPicksItsPassByModeAndQualityAndComposesAHalfSizeBlur)
{
    struct Case
    {
        int32_t mode, quality, downsample;
        float maxBlur;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 2, 0, 5.0f, {"float _BlurSize 5 tilt", "float _BlurArea 1 tilt", "filter src 1", "blit src>dst tilt#4"}},
        {1, 0, 0, 5.0f, {"float _BlurSize 5 tilt", "float _BlurArea 1 tilt", "filter src 1", "blit src>dst tilt#1"}},
        {1, 2, 0, -3.0f, {"float _BlurSize 0 tilt", "float _BlurArea 1 tilt", "filter src 1", "blit src>dst tilt#5"}},
        {0, 1, 1, 5.0f,
         {"float _BlurSize 5 tilt", "float _BlurArea 1 tilt", "filter src 1", "take T1 640x360 d0 f7",
          "filter T1 1", "blit src>T1 tilt#2", "tex _Blurred T1 tilt", "blit src>dst tilt#8", "release T1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        // A new component for each case, so no field value carries over from the row before.
        auto* tilt = NewTilt();
        tilt->tiltMode = c.mode;
        tilt->tiltQuality = c.quality;
        tilt->tiltDownsample = c.downsample;
        tilt->maxBlurSize = c.maxBlur;
        Render(tilt);
        EXPECT_EQ(m_Recorder.Only({"float", "filter", "take", "blit", "tex _Blurred", "release"}), c.expected);
        // Each temporary taken must be released by the end of the render, on the direct path and
        // the downsampled one alike.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}

// The final pass is aberrationMode + 1, as ab#0 makes the half-size copy. With a blur, that copy
// goes through four separable blits, T2 to T6, each source released once read; T6 stays until the
// end because the prepass comes after it. The wrap mode is set on whichever texture the last blit
// reads, T1 or src.
TEST_F(LensEffectsTest, TheVignettePrepassAndAberrationTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float intensity, blur;
        int32_t mode;
        std::vector<std::string> expected;
    } cases[] = {
        // The defaults: the prepass without the half-size blur.
        {0.036f, 0.0f, 0,
         {"take T1 1280x720 d0 f7", "blit src>T1 vig#0", "wrap T1 1", "blit T1>dst ab#1", "release T1"}},
        // Both zero (a NaN counts as zero): straight to the aberration.
        {0.0f, 0.0f, 1, {"wrap src 1", "blit src>dst ab#2"}},
        {nan, 0.0f, 0, {"wrap src 1", "blit src>dst ab#1"}},
        {0.0f, 0.5f, 0,
         {"take T1 1280x720 d0 f7", "take T2 640x360 d0 f7", "blit src>T2 ab#0", "take T3 640x360 d0 f7",
          "blit T2>T3 sep#all", "release T2", "take T4 640x360 d0 f7", "blit T3>T4 sep#all", "release T3",
          "take T5 640x360 d0 f7", "blit T4>T5 sep#all", "release T4", "take T6 640x360 d0 f7",
          "blit T5>T6 sep#all", "release T5", "blit src>T1 vig#0", "wrap T1 1", "blit T1>dst ab#1", "release T1",
          "release T6"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* v = NewVignette();
        v->vignetteIntensity = c.intensity;
        v->vignetteBlur = c.blur;
        v->aberrationMode = c.mode;
        Render(v);
        EXPECT_EQ(m_Recorder.Only({"take", "blit", "release", "wrap"}), c.expected);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}

TEST_F(LensEffectsTest, TheVignetteSendsItsStrengthsOffsetsAndLuminance)
{
    auto* v = NewVignette();
    v->vignetteIntensity = 0.5f;
    v->vignetteBlur = 0.75f;
    v->vignetteBlurSpread = 1.0f;
    v->blurDistance = 3.0f;
    v->luminanceDependency = 0.0f;
    // 1281 x 721 blurs at 640 x 360; the across offset over the aspect.
    Render(v, 1281, 721);
    // The vertical offset is 1/512 = 0.00195312. The across one is divided by the source's aspect,
    // 1281/721, not by that of the 640x360 blur target, giving about 0.0010993.
    const float spread = 1.0f / 512.0f;
    EXPECT_EQ(m_Recorder.Only({"take T2"}), std::vector<std::string>{"take T2 640x360 d0 f7"});
    const std::vector<std::string> offsets = m_Recorder.Only({"vec _Offsets"});
    // Two rounds of a vertical and an across blit make four offsets; the count is asserted before
    // the first two are read.
    ASSERT_EQ(offsets.size(), 4u);
    char across[96];
    std::snprintf(across, sizeof(across), "vec _Offsets %.6g 0 0 0 sep", double(spread / (1281.0f / 721.0f)));
    EXPECT_EQ(offsets[0], "vec _Offsets 0 0.00195312 0 0 sep");
    EXPECT_EQ(offsets[1], across);
    // 0.5 sends 1 and 0.75 sends 3; a dependency of 0 sends 1 / epsilon.
    EXPECT_EQ(m_Recorder.Only({"float"}),
              (std::vector<std::string>{"float _Intensity 1 vig", "float _Blur 3 vig", "float _ChromaticAberration 0.2 ab",
                                        "float _AxialAberration 0.5 ab", "float _Luminance 8.50706e+37 ab"}));
    // A blurDistance of 3 is sent as the pair -3 and 3.
    EXPECT_EQ(m_Recorder.Only({"vec _BlurDistance"}), std::vector<std::string>{"vec _BlurDistance -3 3 0 0 ab"});

    // At 1 the strengths stay finite, the fields unchanged.
    v->vignetteIntensity = 1.0f;
    v->vignetteBlur = 1.0f;
    Render(v);
    for (const std::string& line : m_Recorder.Only({"float _Intensity", "float _Blur"}))
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    EXPECT_EQ(v->vignetteIntensity, 1.0f);
    // The strength is x / (1 - x), which would divide by zero at 1. A result near 9999 matches x
    // held at 0.9999, and the tolerance takes up float rounding in 1 - x.
    EXPECT_NEAR(VignetteStrength(1.0f), 9999.0f, 5.0f);
}
} // namespace
