// Bloom's frame over the recording stand-in: the temporaries, blits and
// material values of each quality, the stored iteration count, the flare
// paths and the HDR decision.
#include "Managed/ImageEffects/Bloom.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Same scheme as the older bloom's fixture, with four shaders. The recorded strings carry the
// size, depth and format of each temporary, so a changed allocation fails as plainly as a changed
// blit.
class BloomTest : public effecttest::EffectTest
{
protected:
    Bloom_o* NewBloom()
    {
        Bloom_o* bloom = AddEffect<Bloom_o>();
        bloom->compositeShader = m_Recorder.Shader("composite");
        bloom->ghostShader = m_Recorder.Shader("ghost", true, 2);
        bloom->flareBlurShader = m_Recorder.Shader("blur");
        bloom->brightPassShader = m_Recorder.Shader("bright");
        return bloom;
    }
    // The format applies to the source alone, since automatic HDR depends on it; the destination
    // keeps the recorder's default.
    void Render(Bloom_o* bloom, int32_t w = 1024, int32_t h = 768, int32_t format = 7)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h, format);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        bloom->OnRenderImage(src, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0) << "every temporary is released before the hook returns";
    }
};

TEST_F(BloomTest, HighQualityAtTenTwentyFourByDefaultWorksOnQuarterTemporaries)
{
    Bloom_o* bloom = NewBloom();
    Render(bloom);
    // 1024 x 768: quarters of 256 x 192, halves of 512 x 384; width over height 4/3;
    // spreads 2.5 and 3.125 texels of 1/512, the horizontal ones over that ratio.
    const std::vector<std::string> expected = {
        "material composite", "hide composite 52", "material ghost", "hide ghost 52",
        "material blur", "hide blur 52", "material bright", "hide bright 52",
        "take T1 256x192 d0 f7", "take T2 512x384 d0 f7",
        "blit src>T2 composite#2", "take T3 256x192 d0 f7", "blit T2>T3 composite#2", "blit T3>T1 composite#6",
        "release T3", "release T2",
        "take T4 256x192 d0 f7", "vec _Threshold 0.5 0.5 0.5 0.5 bright", "blit T1>T4 bright#1",
        "take T5 256x192 d0 f7", "vec _Offsets 0 0.00488281 0 0 blur", "blit T4>T5 blur#4", "release T4",
        "take T6 256x192 d0 f7", "vec _Offsets 0.00366211 0 0 0 blur", "blit T5>T6 blur#4", "release T5",
        "active T1", "clear 01 0 0 0 0", "plain T6>T1",
        "take T7 256x192 d0 f7", "vec _Offsets 0 0.00610352 0 0 blur", "blit T6>T7 blur#4", "release T6",
        "take T8 256x192 d0 f7", "vec _Offsets 0.00457764 0 0 0 blur", "blit T7>T8 blur#4", "release T7",
        "restore T1", "blit T8>T1 composite#10",
        "active T8", "clear 01 0 0 0 0", "blit T1>T8 composite#6",
        "float _Intensity 0.5 composite", "tex _ColorBuffer src composite",
        "take T9 512x384 d0 f7", "plain T8>T9", "blit T9>dst composite#1", "release T9",
        "release T1", "release T8",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "material"), expected);
    // Format support is asked about even though this source is not half-float. The question comes
    // before the materials are made, which is why it is missing from the list above.
    EXPECT_EQ(m_Recorder.Only({"ask"}).front(), "ask format 2");
}

// The offsets equal those of the 1024 x 768 frame: they come from the fixed 1/512 and the aspect
// ratio, which is 4/3 here too, and not from the size of the image. Quality 0 has no accumulation
// and no half-size T9, and T5 goes straight to the composite.
TEST_F(BloomTest, CheapQualityCopiesDownAndCompositesFromTheQuarterBloom)
{
    Bloom_o* bloom = NewBloom();
    bloom->quality = 0;
    bloom->blurIterations = 1;
    // With blend mode 0 the composite uses pass 0, where the default mode uses pass 1.
    bloom->blendMode = 0;
    Render(bloom, 640, 480);
    const std::vector<std::string> expected = {
        "take T1 160x120 d0 f7", "take T2 320x240 d0 f7", "plain src>T2", "blit T2>T1 composite#6", "release T2",
        "take T3 160x120 d0 f7", "vec _Threshold 0.5 0.5 0.5 0.5 bright", "blit T1>T3 bright#1",
        "take T4 160x120 d0 f7", "vec _Offsets 0 0.00488281 0 0 blur", "blit T3>T4 blur#4", "release T3",
        "take T5 160x120 d0 f7", "vec _Offsets 0.00366211 0 0 0 blur", "blit T4>T5 blur#4", "release T4",
        "float _Intensity 0.5 composite", "tex _ColorBuffer src composite", "blit T5>dst composite#0",
        "release T1", "release T5",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"), expected);
}

// Unlike the older bloom, which keeps a large count and shortens the frame, this one writes the
// clamped count back into the field: 25 becomes 10.
TEST_F(BloomTest, TheBlurIterationCountIsStoredIntoOneToTen)
{
    struct Case
    {
        int32_t set, stored;
    } cases[] = {{0, 1}, {-3, 1}, {4, 4}, {25, 10}};
    for (const Case& c : cases)
    {
        Bloom_o* bloom = NewBloom();
        bloom->quality = 0;
        bloom->blurIterations = c.set;
        Render(bloom);
        EXPECT_EQ(bloom->blurIterations, c.stored);
        // The three fixed blits are the second downsample, the bright pass and the composite; the
        // first downsample is recorded as plain and is not counted. A stored 10 therefore gives
        // 23.
        EXPECT_EQ(m_Recorder.Only({"blit"}).size(), 3u + 2u * static_cast<size_t>(c.stored)) << c.set;
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// 1e-39 lies below the smallest normal float, about 1.18e-38, so it must count as off although it
// is not written as zero. A plain comparison with zero could let it through.
TEST_F(BloomTest, FlaresRunOnlyAboveTheFloatEpsilon)
{
    for (float flare : {0.0f, 1e-39f, 0.5f})
    {
        Bloom_o* bloom = NewBloom();
        bloom->quality = 0;
        bloom->blurIterations = 1;
        bloom->flareIntensity = flare;
        Render(bloom);
        // Q, H, S and the blur's two without flares; the flare temporary R with them.
        EXPECT_EQ(m_Recorder.Only({"take"}).size(), flare > 1e-38f ? 6u : 5u) << flare;
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// T1 has served the bright pass by now and becomes the second scratch texture, so flares cost just
// one more temporary, T6. The passes swap between the two and end in T1. A discard comes before a
// target that is fully overwritten, while T5 gets a restore because the last blit adds to what it
// holds. The stretch width doubles from 2.5 to 5 and 10, and the later offset is 5 / 512 / (4/3) =
// 0.00732422.
TEST_F(BloomTest, StreaksStartFromTheQuarterBloomAndAddIntoIt)
{
    Bloom_o* bloom = NewBloom();
    bloom->quality = 0;
    bloom->blurIterations = 1;
    bloom->flareIntensity = 2.0f;
    bloom->streakBlurIterations = 1;
    Render(bloom, 1024, 768);
    // S is T5 after the one blur iteration, R is T6, Q is T1.
    const std::vector<std::string> expected = {
        "take T6 256x192 d0 f7",
        "vec _Offsets 1 0 0 0 blur", "vec _Threshold 0.3 1 0 0 blur",
        // flareColorA (0.4, 0.4, 0.8, 0.75) times its alpha and the intensity 2.
        "vec _TintColor 0.6 0.6 1.2 1.125 blur", "float _Saturation 0.75 blur",
        "discard T1", "blit T5>T1 blur#2", "discard T6", "blit T1>T6 blur#3",
        "vec _Offsets 0.00366211 0 0 0 blur", "float _StretchWidth 2.5 blur", "discard T1", "blit T6>T1 blur#1",
        "float _StretchWidth 5 blur", "discard T6", "blit T1>T6 blur#1",
        "float _StretchWidth 10 blur", "discard T1", "blit T6>T1 blur#1",
        "vec _Offsets 0.00732422 0 0 0 blur", "discard T6", "blit T1>T6 blur#4",
        "vec _Offsets 0.00732422 0 0 0 blur", "discard T1", "blit T6>T1 blur#4",
        "float _Intensity 1 composite", "restore T5", "blit T1>T5 composite#9",
        "release T6",
    };
    std::vector<std::string> flare = effecttest::From(m_Recorder.Calls(), "take T6");
    // Cut to the leading calls; taking the smaller size means resize never pads a short list with
    // empty strings.
    flare.resize(std::min(flare.size(), expected.size()));
    EXPECT_EQ(flare, expected);
}

TEST_F(BloomTest, GhostsWithoutAMaskLeaveTheFlareTemporaryAsItIs)
{
    for (bool mask : {false, true})
    {
        Bloom_o* bloom = NewBloom();
        bloom->quality = 0;
        bloom->blurIterations = 1;
        bloom->flareIntensity = 0.5f;
        bloom->flareMode = 0;
        if (mask)
            bloom->flareMask = m_Recorder.Texture("mask", 4, 4);
        Render(bloom);
        const std::vector<std::string> ghosts = effecttest::From(m_Recorder.Calls(), "take T6");
        std::vector<std::string> expected = {"take T6 256x192 d0 f7", "vec _Threshold 0.3 0.3 0.3 0.3 bright",
                                             "blit T5>T6 bright#0"};
        // The mask is bound as _ColorBuffer and drawn with no source texture, over a T6 whose
        // contents are kept. Without a mask the step is left out, not replaced by a copy.
        if (mask)
            expected.insert(expected.end(), {"tex _ColorBuffer mask composite", "restore T6", "blit null>T6 composite#7"});
        expected.insert(expected.end(), {"vec _TintA 0.2 0.2 0.4 0.375 ghost", "vec _TintB 0.2 0.4 0.4 0.375 ghost",
                                         "vec _TintC 0.4 0.2 0.4 0.375 ghost", "vec _TintD 0.4 0.2 0 0.375 ghost",
                                         "restore T5", "blit T6>T5 ghost#all", "release T6"});
        std::vector<std::string> got(ghosts.begin(), ghosts.begin() + static_cast<std::ptrdiff_t>(
                                                                          std::min(ghosts.size(), expected.size())));
        EXPECT_EQ(got, expected) << mask;
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// Mode 0 follows the source, mode 1 asks for HDR whatever the source is, and mode 2 turns it off
// even for a half-float source. In the fourth row the missing format overrules mode 1, so the
// frame falls back to format 7.
TEST_F(BloomTest, HighDynamicRangeNeedsHalfFloatTargetsAndInAutomaticModeAHalfFloatSourceOnAnHdrCamera)
{
    struct Case
    {
        int32_t hdrMode;
        int32_t sourceFormat;
        bool halfMissing;
        const char* firstTake;
        const char* composite;
    } cases[] = {
        {0, 7, false, "take T1 160x120 d0 f7", "blit T5>dst composite#0"},  // not a half-float source
        {0, 2, false, "take T1 160x120 d0 f2", "blit T5>dst composite#1"},  // on an HDR camera
        {1, 7, false, "take T1 160x120 d0 f2", "blit T5>dst composite#1"},
        {1, 7, true, "take T1 160x120 d0 f7", "blit T5>dst composite#0"},
        {2, 2, false, "take T1 160x120 d0 f7", "blit T5>dst composite#0"},
    };
    for (const Case& c : cases)
    {
        Bloom_o* bloom = NewBloom();
        bloom->quality = 0;
        bloom->blurIterations = 1;
        // Blend mode 0 makes the decision visible in the composite: pass 0 without HDR and pass 1
        // with it. The default mode uses pass 1 without HDR too and could not tell them apart.
        bloom->blendMode = 0;
        bloom->hdrMode = c.hdrMode;
        // The set belongs to the recorder and outlives a case, so it is emptied before each one;
        // otherwise the fourth row's missing format would carry over into the fifth.
        m_Recorder.unsupportedFormats.clear();
        if (c.halfMissing)
            m_Recorder.unsupportedFormats.insert(2);
        Render(bloom, 640, 480, c.sourceFormat);
        EXPECT_EQ(m_Recorder.Only({"take"}).front(), c.firstTake) << c.hdrMode;
        EXPECT_EQ(m_Recorder.Only({"blit"}).back(), c.composite) << c.hdrMode;
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// One absent shader is enough to switch the component off. The frame still reaches the destination
// through a single plain copy, with no temporary taken.
TEST_F(BloomTest, AMissingShaderDisablesTheEffectAndTheFrameIsCopiedThrough)
{
    Bloom_o* bloom = NewBloom();
    bloom->brightPassShader = nullptr;
    Render(bloom);
    EXPECT_FALSE(bloom->get_enabled());
    EXPECT_EQ(m_Recorder.Only({"plain", "blit", "take"}), std::vector<std::string>{"plain src>dst"});
}
} // namespace
