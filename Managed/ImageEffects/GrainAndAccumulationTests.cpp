// The colour-accumulation motion blur, noise with scratches and the filmic
// grain over the recording stand-in.
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/ImageEffects/FrameStepMover.h"
#include "Managed/ImageEffects/MotionBlurColorAccumulation.h"
#include "Managed/ImageEffects/NoiseAndGrainFilmic.h"
#include "Managed/ImageEffects/NoiseAndScratches.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

namespace
{
using namespace ImageEffects;

// Writes a float with six significant digits and no trailing zeros, the form the expected calls
// use: 10 stays 10 and 0.08888889 becomes 0.0888889.
std::string GrainNum(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(v));
    return text;
}

// Builds the effects with recorded shaders and with textures of known sizes; the scales and tile
// steps expected below are worked out from those sizes.
class GrainAndAccumulationTest : public effecttest::EffectTest
{
protected:
    // Runs one frame and leaves only its calls in the recorder. The effect itself is not reset, so
    // a second call shows what it carries over from the first.
    template <class T> void Render(T* effect, int32_t w = 64, int32_t h = 48)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
    }
    MotionBlurColorAccumulation_o* NewAccumulation()
    {
        auto* blur = AddEffect<MotionBlurColorAccumulation_o>();
        blur->shader = m_Recorder.Shader("accum");
        return blur;
    }
    NoiseAndGrainFilmic_o* NewGrain()
    {
        auto* grain = AddEffect<NoiseAndGrainFilmic_o>();
        grain->grainShader = m_Recorder.Shader("grain", true, 3);
        grain->computeGrainShader = m_Recorder.Shader("animated", true, 5);
        grain->noiseTexture = m_Recorder.Texture2D("noise", 64, 64);
        return grain;
    }
    // The two textures differ in size and neither is square, so a swapped texture or axis shows up
    // in the expected scales.
    NoiseAndScratches_o* NewNoise()
    {
        auto* noise = AddEffect<NoiseAndScratches_o>();
        noise->monoShader = m_Recorder.Shader("mono");
        noise->colorShader = m_Recorder.Shader("color");
        noise->grainTexture = m_Recorder.Texture("grain", 256, 128);
        noise->scratchTexture = m_Recorder.Texture("scratch", 512, 256);
        return noise;
    }
};

TEST_F(GrainAndAccumulationTest, TheAccumulationIsSeededWithTheFirstFrameAndBlendedInAfterwards)
{
    auto* blur = NewAccumulation();
    // Above the upper limit of 0.92, so _AccumOrig is 1 - 0.92, the 0.08 expected below.
    blur->blurAmount = 1.0f;
    Render(blur);
    // Seeded with the frame itself, so the first blend of the frame over
    // itself shows the source unchanged; the accumulation is sampled without
    // anisotropy, as a pooled temporary is.
    EXPECT_EQ(m_Recorder.Calls(),
              (std::vector<std::string>{"new A1 64x48 d0 f7", "hide A1 61", "aniso A1 0", "plain src>A1", "material accum",
                                        "hide accum 61", "tex _MainTex A1 accum", "float _AccumOrig 0.08 accum",
                                        "restore A1", "blit src>A1 accum#all", "plain A1>dst"}));
    EXPECT_FLOAT_EQ(blur->blurAmount, 0.92f) << "stored back clamped";

    // The same size keeps the trail; a resize drops it for a new seed.
    blur->blurAmount = -3.0f;
    // The -3 is clamped to 0, which makes _AccumOrig 1. No new target and no copy of src into A1
    // may appear, as that would wipe the trail.
    Render(blur);
    EXPECT_EQ(m_Recorder.Only({"new", "plain", "float"}),
              (std::vector<std::string>{"float _AccumOrig 1 accum", "plain A1>dst"}));
    // A change of width alone is enough. The old target must go before the new one is made, and
    // the seed copy has to appear again.
    Render(blur, 80, 48);
    EXPECT_EQ(m_Recorder.Only({"new", "plain", "destroy"}),
              (std::vector<std::string>{"destroy-now A1", "new A2 80x48 d0 f7", "plain src>A2", "plain A2>dst"}));

    // Disabling destroys the material, then the accumulation.
    m_Recorder.Clear();
    blur->set_enabled(false);
    EXPECT_EQ(m_Recorder.Only({"destroy"}), (std::vector<std::string>{"destroy-now accum", "destroy-now A2"}));
}

TEST_F(GrainAndAccumulationTest, ExtraBlurRoundTripsTheAccumulationThroughAQuarterTemporary)
{
    auto* blur = NewAccumulation();
    blur->extraBlur = true;
    // Neither side divides evenly by four: 1022 / 4 is 255.5 and 766 / 4 is 191.5, so the expected
    // 255x191 shows that the size is cut off, not rounded. The temporary must be released before
    // the blend starts. blurAmount is left alone here, and the 0.2 is 1 less its 0.8.
    Render(blur, 1022, 766);
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"),
              (std::vector<std::string>{"take T1 255x191 d0 f7", "restore A1", "plain A1>T1", "plain T1>A1",
                                        "release T1", "material accum", "hide accum 61", "tex _MainTex A1 accum",
                                        "float _AccumOrig 0.2 accum", "restore A1", "blit src>A1 accum#all",
                                        "plain A1>dst"}));
}

TEST_F(GrainAndAccumulationTest, NoiseStartChecksItsShaders)
{
    // A device without image effects and a mono shader that cannot run both disable the effect
    // silently, while a missing shader also leaves one message. A color shader that cannot run is
    // no reason to stop: the effect stays enabled and sets rgbFallback.
    struct Case
    {
        bool device, mono, color, monoRuns, colorRuns;
        bool enabled, fallback;
        size_t notices;
    } cases[] = {
        {false, true, true, true, true, false, false, 0},
        {true, false, true, true, true, false, false, 1},
        {true, true, false, true, true, false, false, 1},
        {true, true, true, false, true, false, false, 0},
        {true, true, true, true, false, true, true, 0},
        {true, true, true, true, true, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        m_Recorder.supportsImageEffects = c.device;
        // A new effect for each row, because Start changes the enabled state and rgbFallback.
        auto* noise = NewNoise();
        if (!c.mono)
            noise->monoShader = nullptr;
        if (!c.color)
            noise->colorShader = nullptr;
        // The row may just have taken this shader away, and then there is no native object to
        // mark.
        if (noise->monoShader != nullptr)
            m_Recorder.Native(noise->monoShader)->supported = c.monoRuns;
        if (noise->colorShader != nullptr)
            m_Recorder.Native(noise->colorShader)->supported = c.colorRuns;
        // Opened after the setup, so the count covers what Start logs.
        LogCapture log;
        noise->Start();
        EXPECT_EQ(noise->get_enabled(), c.enabled);
        EXPECT_EQ(noise->rgbFallback, c.fallback);
        EXPECT_EQ(log.Count(), c.notices);
        // The count was only an expectation, which does not stop the test, so the entry is read
        // only if it exists.
        if (c.notices > 0 && log.Count() > 0)
        {
            EXPECT_EQ(log.Entries()[0].type, LogType_Log);
        }
    }
}

TEST_F(GrainAndAccumulationTest, TheNoiseMaterialFollowsTheFallbackAndTheMonochromeSwitch)
{
    // Without the fallback both materials are made, though one frame draws with just one of them.
    // With it only the mono material is made, and it wins over the switch: the third row asks for
    // color and still draws mono.
    struct Case
    {
        bool fallback, monochrome;
        const char* used;
        int made;
    } cases[] = {
        {false, true, "mono", 2},
        {false, false, "color", 2},
        {true, false, "mono", 1},
        {true, true, "mono", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* noise = NewNoise();
        noise->rgbFallback = c.fallback;
        noise->monochromeGrain = c.monochrome;
        // The recorder's count runs on through the rows, so each row compares against its own
        // starting value.
        const int before = m_Recorder.MaterialsMade();
        Render(noise);
        EXPECT_EQ(m_Recorder.MaterialsMade() - before, c.made);
        EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{std::string("blit src>dst ") + c.used + "#all"});
        m_Recorder.Clear();
        // Disabling must destroy as many materials as the row made, including the one that was not
        // drawn with.
        noise->set_enabled(false);
        EXPECT_EQ(m_Recorder.Only({"destroy"}).size(), size_t(c.made));
    }
}

TEST_F(GrainAndAccumulationTest, NoiseDrawsItsRandomNumbersInOrderFromTheEngineGenerator)
{
    using DorodEngine::Random_o;
    auto* noise = NewNoise();
    // This value, the frame rate of 100 and the maximum of 9 lie outside their ranges on purpose,
    // so that the replay has to use the clamped ones.
    noise->grainSize = 0.0f;
    noise->scratchJitter = 0.5f;
    noise->scratchFrameRate = 100.0f;
    noise->grainIntensityMax = 9.0f;

    // The replay: the scratch's time and place, the grain offsets, the
    // scratch jitters, then the two intensities.
    Random_o::InitState(1234);
    // Every call moves the generator on, so each number is taken in a statement of its own, in the
    // order the effect draws them. The divisor is the clamped rate of 30, not the 100 set above.
    const float time = Random_o::get_value() * 2.0f / 30.0f;
    const float sx = Random_o::get_value();
    const float sy = Random_o::get_value();
    const float gx = Random_o::get_value();
    const float gy = Random_o::get_value();
    const float jx = Random_o::get_value() * 0.5f;
    const float jy = Random_o::get_value() * 0.5f;
    // The upper end is the clamped 5, not 9; the other three limits are the values the effect has
    // when left alone.
    const float grain = Random_o::Range(0.1f, 5.0f);
    const float scratch = Random_o::Range(0.05f, 0.25f);

    // The same seed again, so the effect draws exactly the numbers just replayed.
    Random_o::InitState(1234);
    Render(noise);
    // The scales follow the screen's size, not the 64x48 targets. The stored grainSize of 0.1
    // contributes the factor 10 in the expected grain scale.
    const float w = static_cast<float>(DorodEngine::Screen_o::get_width());
    const float h = static_cast<float>(DorodEngine::Screen_o::get_height());
    // grainSize 0 is stored as 0.1: ten repeats per texture-sized span.
    EXPECT_FLOAT_EQ(noise->grainSize, 0.1f);
    EXPECT_FLOAT_EQ(noise->scratchFrameRate, 30.0f);
    EXPECT_FLOAT_EQ(noise->grainIntensityMax, 5.0f);
    EXPECT_EQ(m_Recorder.Only({"vec", "blit"}),
              (std::vector<std::string>{
                  "vec _GrainOffsetScale " + GrainNum(gx) + " " + GrainNum(gy) + " " + GrainNum(10.0f * w / 256.0f) +
                      " " + GrainNum(10.0f * h / 128.0f) + " mono",
                  "vec _ScratchOffsetScale " + GrainNum(sx + jx) + " " + GrainNum(sy + jy) + " " +
                      GrainNum(w / 512.0f) + " " + GrainNum(h / 256.0f) + " mono",
                  "vec _Intensity " + GrainNum(grain) + " " + GrainNum(scratch) + " 0 0 mono",
                  "blit src>dst mono#all"}));
    // The frame that picks a new scratch already takes its own delta time off the time left.
    EXPECT_FLOAT_EQ(noise->scratchTimeLeft, time - DorodEngine::Time_o::get_deltaTime());

    // While time is left the scratch stays put: the next frame draws only
    // the grain offsets, the jitters and the intensities.
    noise->scratchTimeLeft = 10.0f;
    Random_o::InitState(99);
    // Must be the first number after the seed. Had the effect picked a new scratch, it would have
    // used three numbers before reaching the grain offset.
    const float gx2 = Random_o::get_value();
    Random_o::InitState(99);
    Render(noise);
    // Finding the text at position 0 makes this a prefix check. The space at the end stops a
    // longer number that begins with the same digits from matching.
    EXPECT_EQ(m_Recorder.Only({"vec _Grain"}).front().rfind("vec _GrainOffsetScale " + GrainNum(gx2) + " ", 0), 0u);
}

TEST_F(GrainAndAccumulationTest, AMissingNoiseTextureWarnsOnceAndCopiesThrough)
{
    auto* noise = NewNoise();
    noise->scratchTexture = nullptr;
    LogCapture log;
    Render(noise);
    EXPECT_EQ(m_Recorder.Calls(), std::vector<std::string>{"plain src>dst"});
    // The second frame must copy again but add nothing to the log, which is counted after both
    // frames.
    Render(noise);
    EXPECT_EQ(m_Recorder.Calls(), std::vector<std::string>{"plain src>dst"});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    // Putting the texture back is enough for the next frame to draw; the effect was never
    // disabled.
    noise->scratchTexture = m_Recorder.Texture("scratch", 64, 64);
    Render(noise);
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst mono#all"});
}

TEST_F(GrainAndAccumulationTest, TheGrainGridCoversTheImageInQuadsOf64PixelsWithRandomTiles)
{
    using DorodEngine::Random_o;
    auto* grain = NewGrain();
    Random_o::InitState(42);
    // Snaps the random corner to a texel of the 64 pixel noise: 0.51 * 64 is 32.64, which is cut
    // to 32 and gives 0.5.
    const float tx = std::floor(Random_o::Range(0.0f, 1.0f) * 64.0f) / 64.0f;
    const float ty = std::floor(Random_o::Range(0.0f, 1.0f) * 64.0f) / 64.0f;
    Random_o::InitState(42);
    Render(grain, 1280, 720);
    const std::vector<std::string> vertices = m_Recorder.Only({"v "});
    // 20 columns of 0.05 and 12 rows of 0.0889 (the last past the top).
    ASSERT_EQ(vertices.size(), 20u * 12u * 4u);
    EXPECT_EQ(vertices[4], "v 0 0.0888889 0.1") << "the second quad is the next row up";
    EXPECT_EQ(vertices.back(), "v 0.95 1.06667 0.1");
    const std::vector<std::string> calls = m_Recorder.Calls();
    const std::vector<std::string> drawn = effecttest::From(calls, "active");
    // Ends the test before the range below could reach past the end of a shorter list.
    ASSERT_GE(drawn.size(), 11u);
    const std::vector<std::string> head(drawn.begin(), drawn.begin() + 11);
    const std::string t = " " + GrainNum(tx) + " " + GrainNum(ty);
    const std::string t1 = " " + GrainNum(tx + 1.0f / 64.0f);
    const std::string u1 = " " + GrainNum(ty + 1.0f / 64.0f);
    EXPECT_EQ(head,
              (std::vector<std::string>{"active dst", "tex _MainTex src grain", "push", "ortho", "pass 0 grain",
                                        "begin 7", "uv0" + t, "uv1 0 0", "v 0 0 0.1",
                                        "uv0" + t1 + " " + GrainNum(ty), "uv1 1 0"}));
    EXPECT_EQ(effecttest::From(calls, "uv0 " + GrainNum(tx) + u1).front(), "uv0 " + GrainNum(tx) + u1);
    // The matrix pushed before the quads has to be taken off again, and nothing may be drawn after
    // that.
    EXPECT_EQ(calls.back(), "pop");
}

TEST_F(GrainAndAccumulationTest, TheGrainSendsItsVectorsAndPicksItsMaterialAndPasses)
{
    // The frame number is not known when the table is written, so FRAME stands in for it until the
    // loop fills it in. A softness of 0 draws the grain straight to the target; any other row
    // draws it into a smaller temporary first, 640x360 for 0.5, and then blits with that as
    // _NoiseTex.
    struct Case
    {
        bool compute, monochrome;
        float softness;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, 0.0f,
         {"wrap noise 0", "filter noise 1", "tex _NoiseTex noise grain", "vec _NoisePerChannel 0.5 1 2 0 grain",
          "vec _NoiseTilingPerChannel 32 64 128 0 grain", "vec _MidGrey 0.2 1.25 -5 0 grain",
          "vec _NoiseAmount 0.125 0.25 0.25 0 grain", "pass 0 grain"}},
        // Monochrome: one for every channel's strength, the tiling three
        // times over.
        {false, true, 0.0f,
         {"wrap noise 0", "filter noise 1", "tex _NoiseTex noise grain", "vec _NoisePerChannel 1 1 1 0 grain",
          "vec _NoiseTilingPerChannel 16 16 16 0 grain", "vec _MidGrey 0.2 1.25 -5 0 grain",
          "vec _NoiseAmount 0.125 0.25 0.25 0 grain", "pass 0 grain"}},
        // Softness 1 is kept at 0.99: a target of 1% of the source.
        {false, false, 1.0f,
         {"wrap noise 0", "filter noise 1", "tex _NoiseTex noise grain", "vec _NoisePerChannel 0.5 1 2 0 grain",
          "vec _NoiseTilingPerChannel 32 64 128 0 grain", "vec _MidGrey 0.2 1.25 -5 0 grain",
          "vec _NoiseAmount 0.125 0.25 0.25 0 grain", "take T1 12x7 d0 f7", "pass 2 grain",
          "tex _NoiseTex T1 grain", "blit src>dst grain#1", "release T1"}},
        // The animated material: the frame number, no tiling.
        {true, true, 0.0f,
         {"float _NoiseTime FRAME animated", "tex _NoiseTex noise animated", "vec _NoisePerChannel 1 1 1 0 animated",
          "vec _MidGrey 0.2 1.25 -5 0 animated", "vec _NoiseAmount 0.125 0.25 0.25 0 animated", "pass 1 animated"}},
        {true, false, 0.5f,
         {"float _NoiseTime FRAME animated", "tex _NoiseTex noise animated",
          "vec _NoisePerChannel 0.5 1 2 0 animated", "vec _MidGrey 0.2 1.25 -5 0 animated",
          "vec _NoiseAmount 0.125 0.25 0.25 0 animated", "take T1 640x360 d0 f7", "pass 2 animated",
          "tex _NoiseTex T1 animated", "blit src>dst animated#4", "release T1"}},
    };
    // Set for the rows with compute on, and before any effect is created.
    m_Recorder.supportsComputeShaders = true;
    m_Recorder.shaderLevel = 50;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* grain = NewGrain();
        grain->computeGrain = c.compute;
        grain->monochrome = c.monochrome;
        grain->softness = c.softness;
        // All three channels differ in strength and in tiling, and the monochrome tiling of 16
        // matches none of them, so a mixed-up value cannot go unnoticed.
        grain->channelIntensities = DorodEngine::Vector3_v{0.5f, 1.0f, 2.0f};
        grain->channelTiling = DorodEngine::Vector3_v{32.0f, 64.0f, 128.0f};
        grain->monochromeTiling = 16.0f;
        Render(grain, 1280, 720);
        // Works on a copy, because the table is looped over as const.
        std::vector<std::string> expected = c.expected;
        for (std::string& line : expected)
            if (line.find("FRAME") != std::string::npos)
                line.replace(line.find("FRAME"), 5,
                             GrainNum(static_cast<float>(DorodEngine::Time_o::get_frameCount())));
        EXPECT_EQ(m_Recorder.Only({"wrap", "filter", "tex _Noise", "vec", "float", "take", "pass", "blit", "release"}),
                  expected);
        // Each temporary taken in the frame must have been given back by its end.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}

TEST_F(GrainAndAccumulationTest, GrainMidGreyAtItsEndsKeepsTheReciprocalsFinite)
{
    auto* grain = NewGrain();
    // At the default 0.2 the vector holds 1.25 and -5, that is 1 / (1 - 0.2) and -1 / 0.2. At 1
    // and at 0 one of these divisors would be zero.
    for (float grey : {0.0f, 1.0f})
    {
        grain->midGrey = grey;
        Render(grain);
        const std::vector<std::string> sent = m_Recorder.Only({"vec _MidGrey"});
        ASSERT_EQ(sent.size(), 1u);
        // The recorder keeps text, so a value that is not finite would show up as inf or nan in
        // the line.
        EXPECT_EQ(sent[0].find("inf"), std::string::npos) << sent[0];
        EXPECT_EQ(sent[0].find("nan"), std::string::npos) << sent[0];
        EXPECT_EQ(grain->midGrey, grey) << "the field keeps its value";
    }
}

TEST_F(GrainAndAccumulationTest, AGrainWithoutItsNoiseCopiesThroughAndWarnsEveryFrame)
{
    auto* grain = NewGrain();
    grain->noiseTexture = nullptr;
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        Render(grain);
        // Including begin in the filter shows that no grain quads were started, besides the plain
        // copy being there.
        EXPECT_EQ(m_Recorder.Only({"plain", "blit", "begin"}), std::vector<std::string>{"plain src>dst"});
    }
    // One warning for each of the two frames, unlike NoiseAndScratches, which warns once.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[1].type, LogType_Warning);
    // The warning carries the id of the camera object's transform, not that of the effect.
    EXPECT_EQ(log.Entries()[1].instanceID, m_CameraObject->get_transform()->GetInstanceID());
}

// The showcase's mover: the step index cycles with the frame count, holds
// at 0 for a period below 1, and stays within the period for negative and
// extreme counts (no division by zero, no overflow).
TEST(FrameStepMoverTest, TheStepIndexCyclesWithTheFrameCount)
{
    // For -4 the remainder is already 0, so no period is added, while -1 becomes 3. In the last
    // row the smallest int32_t leaves -1 against the largest one, and adding the period gives the
    // largest less 1 without overflowing.
    struct Case
    {
        int32_t frame, period, index;
    } cases[] = {
        {350, 4, 2}, {351, 4, 3}, {352, 4, 0}, {7, 1, 0}, {9, 0, 0}, {9, -3, 0}, {-1, 4, 3}, {-4, 4, 0},
        {std::numeric_limits<int32_t>::min(), 4, 0}, {std::numeric_limits<int32_t>::max(), 4, 3},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageEffects::FrameStepIndex(c.frame, c.period), c.index) << c.frame << " " << c.period;
}
} // namespace
