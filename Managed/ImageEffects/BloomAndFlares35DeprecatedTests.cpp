// The older bloom's frame over the recording stand-in: its three quarter
// temporaries, the threshold vector, the iteration count and the flares.
#include "Managed/ImageEffects/BloomAndFlares35Deprecated.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Builds the effect with all its shaders present and runs one frame, leaving the recorder with the
// calls of that frame alone. The tests then compare the call strings, where T1, T2 and so on name
// temporaries in the order they are taken and #n is the material pass.
class OldBloomTest : public effecttest::EffectTest
{
protected:
    // Sets the seven shaders but no flareMask, and leaves the other fields at the defaults of the
    // class, so a test states just the values it depends on.
    BloomAndFlares35Deprecated_o* NewBloom()
    {
        auto* bloom = AddEffect<BloomAndFlares35Deprecated_o>();
        bloom->compositeShader = m_Recorder.Shader("composite");
        bloom->ghostShader = m_Recorder.Shader("ghost");
        bloom->vignetteShader = m_Recorder.Shader("vignette");
        bloom->separableBlurShader = m_Recorder.Shader("sep");
        bloom->addShader = m_Recorder.Shader("add");
        bloom->streakShader = m_Recorder.Shader("streak");
        bloom->brightPassShader = m_Recorder.Shader("bright");
        return bloom;
    }
    void Render(BloomAndFlares35Deprecated_o* bloom, int32_t w = 1024, int32_t h = 768)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Clearing comes after the two targets are made and right before the frame, so setup calls
        // and the calls of an earlier loop case do not reach the expectations.
        m_Recorder.Clear();
        bloom->OnRenderImage(src, dst);
        // Checked on each rendered frame, so a temporary left unreleased on one path fails the
        // test that takes this path.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
};

// The half-size T1 is a stepping stone and goes back at once; T2, T3 and T4 last until the
// composite. The first vertical blur reads the bright pass in T3, and from then on the blur swaps
// between T4 and T2, ending in T2. The threshold 0.5 gives the second component 1 / (1 - 0.5) = 2.
// The first offset is 1.5 / 512 = 0.00292969, and over 4/3 it is 0.00219727.
TEST_F(OldBloomTest, ByDefaultItBlursTheBrightPassOnThreeQuarterTemporaries)
{
    auto* bloom = NewBloom();
    Render(bloom);
    // Spreads 1.5 and 2.25 texels of 1/512; the horizontal ones over 4/3.
    const std::vector<std::string> expected = {
        "take T1 512x384 d0 f7", "take T2 256x192 d0 f7", "take T3 256x192 d0 f7", "take T4 256x192 d0 f7",
        "blit src>T1 composite#2", "blit T1>T2 composite#2", "release T1",
        "vec _Threshold 0.5 2 0 0 bright", "float _AlphaMaskWeight 0.5 bright", "blit T2>T3 bright#all", "discard T2",
        "vec _Offsets 0 0.00292969 0 0 sep", "blit T3>T4 sep#all", "discard T3",
        "vec _Offsets 0.00219727 0 0 0 sep", "blit T4>T2 sep#all", "discard T4",
        "vec _Offsets 0 0.00439453 0 0 sep", "blit T2>T4 sep#all", "discard T2",
        "vec _Offsets 0.0032959 0 0 0 sep", "blit T4>T2 sep#all", "discard T4",
        "float _Intensity 1 composite", "tex _ColorBuffer src composite", "blit T2>dst composite#1",
        "release T2", "release T3", "release T4",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"), expected);
}

// Zero is raised and stored, whereas 100 stays in the field and just the frame is shortened.
TEST_F(OldBloomTest, IterationsAreRaisedToOneAndCappedOnlyForTheFrame)
{
    struct Case
    {
        int32_t set, stored, run;
    } cases[] = {{0, 1, 1}, {12, 12, 12}, {100, 100, 64}};
    for (const Case& c : cases)
    {
        auto* bloom = NewBloom();
        bloom->blurIterations = c.set;
        Render(bloom);
        EXPECT_EQ(bloom->blurIterations, c.stored);
        // Four blits do not depend on the count: two downsamples, the bright pass and the
        // composite. Each iteration adds a vertical and a horizontal one, so 12 gives 28 and the
        // capped 100 gives 4 + 2 * 64 = 132.
        EXPECT_EQ(m_Recorder.Only({"blit"}).size(), 4u + 2u * static_cast<size_t>(c.run)) << c.set;
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// With hdrMode 1 the second component is 1 where the same threshold of 0.5 gives 2 without HDR,
// and the temporaries change from format 7 to format 2.
TEST_F(OldBloomTest, HighDynamicRangeKeepsOneInTheThresholdVector)
{
    auto* bloom = NewBloom();
    bloom->hdrMode = 1;
    bloom->blurIterations = 1;
    Render(bloom);
    EXPECT_EQ(m_Recorder.Only({"vec _Threshold"}), std::vector<std::string>{"vec _Threshold 0.5 1 0 0 bright"});
    EXPECT_EQ(m_Recorder.Only({"take"}).front(), "take T1 512x384 d0 f2");
    EXPECT_EQ(m_Recorder.Only({"blit"}).back(), "blit T2>dst composite#1");
}

// The ghost path goes T2 to T4 by the bright pass, T4 to T3 by the vignette and T3 to T2 by the
// ghosts, so the result lands in the texture the composite reads.
TEST_F(OldBloomTest, FlaresRunOnlyWhenEnabledAndGhostsMaskThroughTheVignette)
{
    for (bool enabled : {false, true})
    {
        auto* bloom = NewBloom();
        bloom->blurIterations = 1;
        bloom->flareMode = 0;
        bloom->flaresEnabled = enabled;
        Render(bloom);
        // The search relies on the two default thresholds being different: the main bright pass
        // writes 0.5, so a vector starting with 0.3 can come from the flares alone, and the list
        // is empty when they are off.
        const std::vector<std::string> flare = effecttest::From(m_Recorder.Calls(), "vec _Threshold 0.3");
        if (!enabled)
        {
            EXPECT_TRUE(flare.empty());
            DorodEngine::Object_o::DestroyImmediate(bloom);
            continue;
        }
        // 1 / (1 - 0.3) in single precision.
        const std::vector<std::string> expected = {
            "vec _Threshold 0.3 1.42857 0 0 bright", "float _AlphaMaskWeight 0 bright", "blit T2>T4 bright#all",
            "discard T2", "float _Amount 0.975 vignette", "blit T4>T3 vignette#all", "discard T4",
            "vec _TintA 0.4 0.4 0.8 0.75 ghost", "vec _TintB 0.4 0.8 0.8 0.75 ghost",
            "vec _TintC 0.8 0.4 0.8 0.75 ghost", "vec _TintD 0.8 0.4 0 0.75 ghost", "blit T3>T2 ghost#all",
            "discard T3", "float _Intensity 1 composite"};
        // Just the leading calls are compared. The min keeps the end iterator inside a list that
        // is too short, which then fails as a readable mismatch.
        std::vector<std::string> got(flare.begin(),
                                     flare.begin() + static_cast<std::ptrdiff_t>(std::min(flare.size(), expected.size())));
        EXPECT_EQ(got, expected);
        DorodEngine::Object_o::DestroyImmediate(bloom);
    }
}

// T4 is the target of the vertical blur, so the streaks start there and not from the finished T2.
// The tint is flareColorA times its alpha, 0.8 * 0.75 = 0.6, with the alpha itself becoming
// 0.5625. The stretch width doubles from 3.5 to 7 and 14. The one streak iteration is two blurs
// along x at 7 / 512 / (4/3) = 0.0102539, and the last blit adds T3 into T2.
TEST_F(OldBloomTest, StreaksReadTheLastVerticalBlurAndAddIntoTheBloom)
{
    auto* bloom = NewBloom();
    bloom->blurIterations = 1;
    bloom->flaresEnabled = true;
    bloom->streakBlurIterations = 1;
    Render(bloom);
    const std::vector<std::string> expected = {
        "vec _Threshold 0.3 1.42857 0 0 streak", "vec _TintColor 0.3 0.3 0.6 0.5625 streak",
        "blit T4>T3 streak#2", "discard T4", "blit T3>T4 streak#3", "discard T3",
        "vec _Offsets 0.00219727 0 0 0 streak", "float _StretchWidth 3.5 streak", "blit T4>T3 streak#1", "discard T4",
        "float _StretchWidth 7 streak", "blit T3>T4 streak#1", "discard T3",
        "float _StretchWidth 14 streak", "blit T4>T3 streak#1", "discard T4",
        "vec _Offsets 0.0102539 0 0 0 sep", "blit T3>T4 sep#all", "discard T3",
        "vec _Offsets 0.0102539 0 0 0 sep", "blit T4>T3 sep#all", "discard T4",
        "float _Intensity 1 add", "blit T3>T2 add#all", "discard T3",
    };
    const std::vector<std::string> streaks = effecttest::From(m_Recorder.Calls(), "vec _Threshold 0.3");
    std::vector<std::string> got(streaks.begin(), streaks.begin() + static_cast<std::ptrdiff_t>(
                                                                        std::min(streaks.size(), expected.size())));
    EXPECT_EQ(got, expected);
}
} // namespace
