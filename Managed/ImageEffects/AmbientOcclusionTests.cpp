// The screen-space ambient obscurance and occlusion and the sun shafts over
// the recording stand-in.
#include "Managed/ImageEffects/ScreenSpaceAmbientObscurance.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"
#include "Managed/ImageEffects/SunShafts.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace ImageEffects;

// Render makes its two targets before it clears the recorder, so the log a test reads begins with
// the hook's own work. Materials and shaders appear in the log under the name given to
// m_Recorder.Shader, such as "sao", followed by # and the pass number for a blit.
class AmbientOcclusionTest : public effecttest::EffectTest
{
protected:
    // Calls the image hook directly, without a camera rendering. The expected lists name the first
    // temporary T1 in each looped case, so they rely on the numbering starting over with each
    // render. The small default size is for tests that do not compare sizes.
    template <class T> void Render(T* effect, int32_t w = 64, int32_t h = 48)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
    }
    ScreenSpaceAmbientObscurance_o* NewObscurance()
    {
        auto* sao = AddEffect<ScreenSpaceAmbientObscurance_o>();
        sao->obscuranceShader = m_Recorder.Shader("sao", true, 5);
        return sao;
    }
    SunShafts_o* NewShafts()
    {
        auto* shafts = AddEffect<SunShafts_o>();
        shafts->shaftsShader = m_Recorder.Shader("shafts", true, 5);
        shafts->clearShader = m_Recorder.Shader("clear");
        return shafts;
    }
    // Start is called by hand because it is where the effect checks its shader and formats and
    // settles `enabled`; a test that renders needs that done first. Fewer than five passes would
    // leave the effect disabled.
    ScreenSpaceAmbientOcclusion_o* NewOcclusion(int32_t passes = 5)
    {
        auto* ssao = AddEffect<ScreenSpaceAmbientOcclusion_o>();
        ssao->occlusionShader = m_Recorder.Shader("ssao", true, passes);
        ssao->Start();
        return ssao;
    }
};

// The vector has to come from the camera's own field of view and aspect, not from the 64x48 image.
// For a field of view of 90 degrees and an aspect of 2, t is 1 and the vector is (-4, -2, 2, 1).
TEST_F(AmbientOcclusionTest, ObscuranceSendsTheProjectionInfoWorkedOutFromTheFieldOfView)
{
    auto* sao = NewObscurance();
    Render(sao);
    // P11 = 1 / tan(fov / 2), P00 = P11 / aspect, no shift of the centre:
    // (-2 a t, -2 t, a t, t) with t = tan(fov / 2).
    const float t = std::tan(m_Camera->fieldOfView() * 0.5f * 0.017453292f);
    const float a = m_Camera->aspect();
    const std::vector<std::string> sent = m_Recorder.Only({"vec _ProjInfo"});
    ASSERT_EQ(sent.size(), 1u) << "outside stereo neither eye's vector is sent";
    float info[4] = {};
    ASSERT_EQ(std::sscanf(sent[0].c_str(), "vec _ProjInfo %f %f %f %f", &info[0], &info[1], &info[2], &info[3]), 4);
    const float expected[4] = {-2.0f * a * t, -2.0f * t, a * t, t};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(info[i], expected[i], 1e-4f) << i;
    // _Radius2 is the square of the radius, 0.2 x 0.2 = 0.04, so it must change along with
    // _Radius.
    EXPECT_EQ(m_Recorder.Only({"float"}),
              (std::vector<std::string>{"float _Radius 0.2 sao", "float _Radius2 0.04 sao",
                                        "float _Intensity 0.5 sao", "float _BlurFilterDistance 1.25 sao"}));
    EXPECT_EQ(m_Camera->depthTextureMode().value__ & 1, 1) << "the camera renders depth";
}

// Pass 0 computes the occlusion, pass 4 brings a reduced image back to full size, pass 1 blurs
// along _Axis and pass 2 combines the result with the source. The sizes fit a right shift by the
// low five bits of the count: 33 & 31 = 1 gives 1280 >> 1 = 640, and -32 & 31 = 0 keeps 1280. One
// blur iteration is two blits, across and then down. A temporary is released right after the blit
// that reads it, so no more than two are out at once.
TEST_F(AmbientOcclusionTest, ObscuranceDownsamplesUpsamplesAndBlursOnFullSizeTemporaries)
{
    struct Case
    {
        int32_t downsample, iterations;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, {"take T1 1280x720 d0 f7", "blit src>T1 sao#0", "tex _AOTex T1 sao", "blit src>dst sao#2",
                "release T1"}},
        {1, 1, {"take T1 640x360 d0 f7", "blit src>T1 sao#0", "take T2 1280x720 d0 f7", "blit T1>T2 sao#4",
                "release T1", "vec _Axis 1 0 0 0 sao", "take T3 1280x720 d0 f7", "blit T2>T3 sao#1", "release T2",
                "vec _Axis 0 1 0 0 sao", "take T4 1280x720 d0 f7", "blit T3>T4 sao#1", "release T3",
                "tex _AOTex T4 sao", "blit src>dst sao#2", "release T4"}},
        // A shift of 33 is one of 1; a negative count downsamples nothing.
        {33, 0, {"take T1 640x360 d0 f7", "blit src>T1 sao#0", "take T2 1280x720 d0 f7", "blit T1>T2 sao#4",
                 "release T1", "tex _AOTex T2 sao", "blit src>dst sao#2", "release T2"}},
        {-32, -2, {"take T1 1280x720 d0 f7", "blit src>T1 sao#0", "tex _AOTex T1 sao", "blit src>dst sao#2",
                   "release T1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* sao = NewObscurance();
        sao->obscuranceDownsample = c.downsample;
        sao->obscuranceBlurIterations = c.iterations;
        Render(sao, 1280, 720);
        EXPECT_EQ(m_Recorder.Only({"take", "blit", "release", "vec _Axis", "tex _AOTex"}), c.expected);
        // A temporary left over here would be one more for each rendered frame.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}

// The log is cleared between the render and the disabling, so the destroy line can come only from
// the disabling. The material count is compared after the second render, and the last blit shows
// that the new material is in use.
TEST_F(AmbientOcclusionTest, DisablingObscuranceDestroysItsMaterialForANewOneNextFrame)
{
    auto* sao = NewObscurance();
    Render(sao);
    const int made = m_Recorder.MaterialsMade();
    m_Recorder.Clear();
    sao->set_enabled(false);
    EXPECT_EQ(m_Recorder.Only({"destroy"}), std::vector<std::string>{"destroy-now sao"});
    sao->set_enabled(true);
    Render(sao);
    EXPECT_EQ(m_Recorder.MaterialsMade(), made + 1);
    EXPECT_EQ(m_Recorder.Only({"blit"}).back(), "blit src>dst sao#2");
}

// The first row meets each condition and the later rows each break one: four passes, no shader, a
// shader that cannot run, no depth format. A failure therefore points at a single check in Start.
TEST_F(AmbientOcclusionTest, OcclusionStartsOnlyWithAFivePassShaderAndDepthTargets)
{
    struct Case
    {
        int32_t passes;
        bool shader, runs, depthFormat;
        bool enabled;
    } cases[] = {
        {5, true, true, true, true},
        {4, true, true, true, false},
        {5, false, true, true, false},
        {5, true, false, true, false},
        {5, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        // The set belongs to the recorder and would otherwise carry a format refused in one case
        // into the next.
        m_Recorder.unsupportedFormats.clear();
        if (!c.depthFormat)
            m_Recorder.unsupportedFormats.insert(1);
        auto* ssao = AddEffect<ScreenSpaceAmbientOcclusion_o>();
        ssao->occlusionShader = c.shader ? m_Recorder.Shader("ssao", c.runs, c.passes) : nullptr;
        ssao->Start();
        EXPECT_EQ(ssao->get_enabled(), c.enabled);
        EXPECT_EQ(ssao->occlusionSupported, c.enabled);
        if (!c.enabled)
        {
            // The hook of a disabled one copies the frame through.
            Render(ssao);
            // A "plain" line is a copy without a material; as "blit" lines are let through the
            // filter too, a pass run by mistake would fail the comparison.
            EXPECT_EQ(m_Recorder.Only({"plain", "blit"}), std::vector<std::string>{"plain src>dst"});
        }
    }
    EXPECT_EQ(m_Camera->depthTextureMode().value__ & 2, 2) << "enabling asks the camera for depth and normals";
}

TEST_F(AmbientOcclusionTest, OcclusionWorksAtADownsampledSizeAndBlursAtFullSize)
{
    auto* ssao = NewOcclusion();
    ssao->occlusionNoise = m_Recorder.Texture2D("noise", 64, 32);
    ssao->occlusionDownsampling = 0;
    ssao->occlusionBlur = 2;
    ssao->occlusionRadius = 9.0f;
    ssao->minimumDepth = 0.0f;
    ssao->occlusionIntensity = 0.0f;
    ssao->occlusionAttenuation = 0.5f;
    Render(ssao, 1280, 720);
    // Downsampling 0 counts as 1; the blurs read no source, then the source.
    EXPECT_EQ(m_Recorder.Only({"take", "blit", "release", "vec _N", "vec _P", "vec _T", "tex _SSAO"}),
              (std::vector<std::string>{
                  "take T1 1280x720 d0 f7", "vec _NoiseScale 20 22.5 0 0 ssao",
                  "vec _Params 1 1e-05 2 0.5 ssao", "blit null>T1 ssao#1", "take T2 1280x720 d0 f7",
                  "vec _TexelOffsetScale 0.0015625 0 0 0 ssao", "tex _SSAO T1 ssao", "blit null>T2 ssao#3",
                  "release T1", "take T3 1280x720 d0 f7", "vec _TexelOffsetScale 0 0.00277778 0 0 ssao",
                  "tex _SSAO T2 ssao", "blit src>T3 ssao#3", "release T2", "tex _SSAO T3 ssao",
                  "blit src>dst ssao#4", "release T3"}));
    // The limited values are written back to the fields, not just used for the frame.
    EXPECT_EQ(ssao->occlusionDownsampling, 1);
    EXPECT_FLOAT_EQ(ssao->occlusionRadius, 1.0f);

    // The far corner: tan(fov / 2) x far, times the aspect across.
    const std::vector<std::string> corner = m_Recorder.Only({"vec _FarCorner"});
    ASSERT_EQ(corner.size(), 1u);
    float x = 0.0f, y = 0.0f, far = 0.0f;
    ASSERT_EQ(std::sscanf(corner[0].c_str(), "vec _FarCorner %f %f %f", &x, &y, &far), 3);
    const float t = std::tan(m_Camera->fieldOfView() * 0.5f * 0.017453292f);
    // The third component is the far distance itself. With a field of view of 90 degrees, an
    // aspect of 2 and a far plane at 100, the corner is (200, 100, 100). The tolerances below grow
    // with the distance because the values are read back from printed text.
    EXPECT_FLOAT_EQ(far, m_Camera->farClipPlane());
    EXPECT_NEAR(y, t * far, 1e-3f * far);
    EXPECT_NEAR(x, t * far * m_Camera->aspect(), 1e-3f * far);
}

// With no blur, pass 4 reads the occlusion straight from the work image, and the occlusion blit
// gets the source where the blurred path passes null. The default downsampling halves 1280x720 to
// 640x360, and a missing noise texture counts as one texel, so the scale is 640 by 360. Sample
// quality 2 selects pass 2.
TEST_F(AmbientOcclusionTest, OcclusionWithoutBlurReadsTheSourceAndWithoutNoiseScalesByTheWorkSize)
{
    auto* ssao = NewOcclusion();
    ssao->occlusionBlur = 0;
    ssao->sampleQuality = 2;
    Render(ssao, 1280, 720);
    EXPECT_EQ(m_Recorder.Only({"take", "blit", "release", "vec _NoiseScale"}),
              (std::vector<std::string>{"take T1 640x360 d0 f7", "vec _NoiseScale 640 360 0 0 ssao",
                                        "blit src>T1 ssao#2", "blit src>dst ssao#4", "release T1"}));
    m_Recorder.Clear();
    ssao->set_enabled(false);
    EXPECT_EQ(m_Recorder.Only({"destroy"}), std::vector<std::string>{"destroy-now ssao"});
}

// The radial steps are 2.5 / 768 times 1, 6, 12, 18 and 24: 2.5 / 768 = 0.00325521, then 15 / 768
// = 0.0195312 and so on to 60 / 768 = 0.078125. Each is set before the blit that uses it, and the
// fifth comes after the fourth and last radial blit. The first 2.5 is set for the extraction in
// pass 2.
TEST_F(AmbientOcclusionTest, SunShaftsBlurRadiallyWithGrowingRadiiAtTheWorkSize)
{
    auto* shafts = NewShafts();
    Render(shafts, 1280, 720);
    EXPECT_EQ(m_Recorder.Only({"take", "blit", "release", "vec _BlurRadius4", "vec _SunColor", "tex _ColorBuffer"}),
              (std::vector<std::string>{
                  "take T1 640x360 d0 f7", "vec _BlurRadius4 2.5 2.5 0 0 shafts", "blit src>T1 shafts#2",
                  "vec _BlurRadius4 0.00325521 0.00325521 0 0 shafts", "take T2 640x360 d0 f7", "blit T1>T2 shafts#1",
                  "release T1", "vec _BlurRadius4 0.0195312 0.0195312 0 0 shafts", "take T3 640x360 d0 f7",
                  "blit T2>T3 shafts#1", "release T2", "vec _BlurRadius4 0.0390625 0.0390625 0 0 shafts",
                  "take T4 640x360 d0 f7", "blit T3>T4 shafts#1", "release T3",
                  "vec _BlurRadius4 0.0585938 0.0585938 0 0 shafts", "take T5 640x360 d0 f7", "blit T4>T5 shafts#1",
                  "release T4", "vec _BlurRadius4 0.078125 0.078125 0 0 shafts",
                  "vec _SunColor 1.15 1.15 1.15 1.15 shafts", "tex _ColorBuffer T5 shafts", "blit src>dst shafts#0",
                  "release T5"}));
    // Without a sun, the centre at depth 0; the border of the work image
    // cleared after the extraction.
    EXPECT_EQ(m_Recorder.Only({"vec _SunPosition"}).front(), "vec _SunPosition 0.5 0.5 0 0.75 shafts");
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "blit src>T1").at(1), "active T1");
    EXPECT_EQ(m_Camera->depthTextureMode().value__ & 1, 1);
}

// Resolution 2 works at full size, 1 at half and the other values tried, 0 and 5, at a quarter:
// 1280 / 4 = 320. Iterations are held to 1 to 4, so 0 is stored as 1 and 9 as 4. A sun at z -10
// turns the colour to zero but the passes still run. Blend mode 3 ends in pass 4, blend mode 0 in
// pass 0.
TEST_F(AmbientOcclusionTest, SunShaftsSizesIterationsSunAndSkyTable)
{
    struct Case
    {
        int32_t resolution, iterations, blend;
        float sunZ;  // 0: no sun transform
        bool depth;
        const char* work;
        int32_t stored;
        const char* color;
        int32_t finalPass;
    } cases[] = {
        {0, 0, 0, 0.0f, true, "take T1 320x180 d0 f7", 1, "vec _SunColor 1.15 1.15 1.15 1.15 shafts", 0},
        {5, 9, 3, 0.0f, true, "take T1 320x180 d0 f7", 4, "vec _SunColor 1.15 1.15 1.15 1.15 shafts", 4},
        {2, 1, 0, -10.0f, true, "take T1 1280x720 d0 f7", 1, "vec _SunColor 0 0 0 0 shafts", 0},
        {1, 1, 0, 10.0f, false, "take T1 640x360 d0 f7", 1, "vec _SunColor 1.15 1.15 1.15 1.15 shafts", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* shafts = NewShafts();
        shafts->shaftResolution = c.resolution;
        shafts->radialBlurIterations = c.iterations;
        shafts->shaftBlendMode = c.blend;
        shafts->useDepthTexture = c.depth;
        if (c.sunZ != 0.0f)
        {
            DorodEngine::GameObject_o* sun = MakeObject("Sun");
            sun->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, c.sunZ});
            shafts->sunTransform = sun->get_transform();
        }
        Render(shafts, 1280, 720);
        // The work image is taken before the other temporaries, so the first "take" shows its
        // size.
        EXPECT_EQ(m_Recorder.Only({"take"}).front(), c.work);
        EXPECT_EQ(shafts->radialBlurIterations, c.stored);
        EXPECT_EQ(m_Recorder.Only({"vec _SunColor"}), std::vector<std::string>{c.color});
        EXPECT_EQ(m_Recorder.Only({"blit"}).back(), "blit src>dst shafts#" + std::to_string(c.finalPass));
        if (!c.depth)
        {
            // The sky rendered into a full-size temporary (in the HDR format
            // for an HDR camera) and read by pass 3.
            const std::vector<std::string> sky = effecttest::From(m_Recorder.Calls(), "take T2");
            // Stops the test before the range below, since begin() + 5 on a shorter list would run
            // past its end.
            ASSERT_GE(sky.size(), 5u);
            EXPECT_EQ(std::vector<std::string>(sky.begin(), sky.begin() + 5),
                      (std::vector<std::string>{std::string("take T2 1280x720 d0 f") + (m_Camera->hdr() ? "9" : "7"), "active T2", "skybox 0",
                                                "tex _Skybox T2 shafts", "blit src>T1 shafts#3"}));
        }
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}
} // namespace
