// The older depth of field over the recording stand-in: its work targets
// and dividers, the blur chains by iteration count, the focus curves, the
// foreground's condition and the bokeh steps.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/ImageEffects/DepthOfFieldDeprecated.h"
#include "Managed/ImageEffects/QuadMeshBatch.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace ImageEffects;

class OldDepthOfFieldTest : public effecttest::EffectTest
{
protected:
    void TearDown() override
    {
        QuadMeshBatch_o::ReleaseMeshes();
        effecttest::EffectTest::TearDown();
    }
    DepthOfFieldDeprecated_o* MakeEffect()
    {
        auto* effect = AddEffect<DepthOfFieldDeprecated_o>();
        effect->blurShader = m_Recorder.Shader("blur", true, 5);
        effect->focusShader = m_Recorder.Shader("focus", true, 12);
        return effect;
    }
    void Render(DepthOfFieldDeprecated_o* effect, int32_t w = 1024, int32_t h = 768)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    size_t Count(const std::string& line) const
    {
        const auto& calls = m_Recorder.Calls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }
    std::string Curve() const { return m_Recorder.Only({"vec _CurveParams"}).at(0); }
};

TEST_F(OldDepthOfFieldTest, TheBackgroundChainRunsAtHalfAndQuarterSize)
{
    auto* effect = MakeEffect();
    Render(effect);
    const std::vector<std::string> expected = {
        "take T1 512x384 d0 f7", "take T2 512x384 d0 f7", "take T3 256x192 d0 f7",
        "blit src>src focus#3", "blit src>T1 focus#6",
        "take T4 512x384 d0 f7", "blit T1>T4 blur#4", "blit T4>T1 blur#4", "release T4",
        "blit T1>T3 focus#6",
        "take T5 256x192 d0 f7", "blit T3>T5 blur#0", "blit T5>T3 blur#0", "blit T3>T5 blur#0", "blit T5>T3 blur#0",
        "release T5",
        "blit null>T2 blur#3", "blit src>dst focus#0",
        "release T2", "release T1", "release T3",
    };
    EXPECT_EQ(m_Recorder.Only({"take", "blit", "plain", "release"}), expected);
    // The hex blur's four directions: u = 1.75 / 512, v = u / (4 / 3).
    EXPECT_EQ(m_Recorder.Only({"vec _Offsets"}),
              (std::vector<std::string>{"vec _Offsets 0 0.00341797 0 0 blur", "vec _Offsets 0.00256348 0 0 0 blur",
                                        "vec _Offsets 0 0.00341797 0 0 blur", "vec _Offsets 0.00256348 0 0 0 blur",
                                        "vec _Offsets 0.00256348 0.00341797 0 0 blur",
                                        "vec _Offsets 0.00256348 -0.00341797 0 0 blur"}));

    // Blur iterations 1, 2 and 4 run 2, 4 and 6 blits of the low blur.
    for (const auto& [iterations, blits] : {std::pair<int32_t, size_t>{1, 2}, {2, 4}, {4, 6}})
    {
        effect->blurIterations = iterations;
        Render(effect);
        EXPECT_EQ(m_Recorder.Only({"blit T3>T5 blur#0", "blit T5>T3 blur#0"}).size(), blits) << iterations;
    }
    // Resolutions 2 and 3 work at 1 and 2, 2 and 2.
    effect->workResolution = 2;
    Render(effect);
    EXPECT_EQ(m_Recorder.Only({"take"}).at(2), "take T3 512x384 d0 f7");
    EXPECT_EQ(m_Recorder.Only({"take"}).at(0), "take T1 1024x768 d0 f7");
    effect->workResolution = 3;
    Render(effect);
    EXPECT_EQ(m_Recorder.Only({"take"}).at(2), "take T3 512x384 d0 f7");
}

TEST_F(OldDepthOfFieldTest, TheFocusCurvesAndTheForegroundFollowTheirSettings)
{
    auto* effect = MakeEffect();
    effect->falloffSmoothness = 0.05f;
    effect->focalDistance = m_Camera->nearClipPlane();
    effect->blurScope = 2;
    Render(effect);
    EXPECT_EQ(effect->falloffSmoothness, 0.1f);
    // The focal plane at the near clip: depth 0, curves 0, sent as the
    // reciprocal of the float epsilon rather than an infinity; the
    // foreground is not blurred, the composition goes to the destination.
    EXPECT_EQ(Curve(), "vec _CurveParams 8.50706e+37 8.50706e+37 0 0 focus");
    EXPECT_EQ(Count("blit src>dst focus#0"), 1u);
    EXPECT_TRUE(m_Recorder.Only({"take T1 1024x768"}).empty());

    // Further out the foreground is blurred through a full-size target.
    effect->focalDistance = 10.0f;
    effect->focalRange = 2.0f;
    Render(effect);
    const std::vector<std::string> foreground = {
        // T1 the foreground, T2 medium, T3 defocus, T4 low; T7 and T8 the
        // foreground blurs' temporaries.
        "blit src>T1 focus#0", "blit T1>src focus#5", "blit src>T2 focus#6", "blit T2>T7 blur#2",
        "blit T7>T2 blur#2", "blit T2>T8 blur#1", "blit T8>T4 blur#1", "blit T4>T8 blur#1", "blit T8>T4 blur#1",
        "plain T4>T3", "blit src>dst focus#4",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Only({"blit", "plain"}), "blit src>T1 focus#0"), foreground);
    const std::vector<std::string> releases = m_Recorder.Only({"release"});
    EXPECT_EQ(std::vector<std::string>(releases.end() - 4, releases.end()),
              (std::vector<std::string>{"release T1", "release T3", "release T2", "release T4"}))
        << "foreground, defocus, medium and low, in that order";

    // Outside simple mode the curves go as they are.
    effect->simpleMode = false;
    effect->advancedNearCurve = 3.0f;
    effect->advancedFarCurve = 0.5f;
    effect->advancedFocalDistance = m_Camera->nearClipPlane();
    Render(effect);
    const float c = 2.0f / (m_Camera->farClipPlane() - m_Camera->nearClipPlane()) * 0.5f;
    char expected[96];
    std::snprintf(expected, sizeof(expected), "vec _CurveParams 3 0.5 %.6g 0 focus", static_cast<double>(c));
    EXPECT_EQ(Curve(), expected);
}

TEST_F(OldDepthOfFieldTest, BokehRunsOnlyForTargetsBitTwoAndNeedsItsShader)
{
    auto* effect = MakeEffect();
    effect->bokehEnabled = true;
    Render(effect);
    EXPECT_FALSE(effect->bokehEnabled) << "no bokeh shader: switched off for good";

    effect->bokehShader = m_Recorder.Shader("bokeh");
    effect->bokehEnabled = true;
    Render(effect);
    // Bokeh targets of half float at the low size; bit 2 unset: no splats.
    EXPECT_EQ(m_Recorder.Only({"take T4", "take T5"}),
              (std::vector<std::string>{"take T4 256x192 d0 f2", "take T5 256x192 d0 f2"}));
    EXPECT_EQ(m_Recorder.Only({"active", "clear"}), (std::vector<std::string>{"active T5", "clear 01 0 0 0 0"}));
    EXPECT_EQ(Count("blit T1>T5 focus#11"), 0u);
    EXPECT_TRUE(m_Recorder.Only({"mesh-now"}).empty());

    effect->bokehTargets = 2;
    effect->bokehDownsampling = -3;  // counts as 1
    Render(effect);
    EXPECT_EQ(Count("blit T1>T5 focus#11"), 1u);
    EXPECT_EQ(Count("plain T1>T3"), 1u);
    EXPECT_EQ(m_Recorder.Only({"vec _ArScale"}),
              (std::vector<std::string>{"vec _ArScale 0.0242188 0.0322917 0.5 0.666667 bokeh"}));
    // 256 x 192 cells: five quad meshes drawn, then the accumulation added.
    EXPECT_EQ(m_Recorder.Only({"mesh-now"}).size(), 5u);
    EXPECT_EQ(Count("blit T4>T2 focus#8"), 1u);
    EXPECT_EQ(m_Recorder.Only({"release"}),
              (std::vector<std::string>{"release T6", "release T7", "release T2", "release T1", "release T3",
                                        "release T4", "release T5"}));
    EXPECT_TRUE(QuadMeshBatch_o::MeshesReady());
    effect->set_enabled(false);
    EXPECT_FALSE(QuadMeshBatch_o::MeshesReady()) << "the quad meshes go on disable";
}
} // namespace
