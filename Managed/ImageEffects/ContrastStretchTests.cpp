// Contrast stretch over the recording stand-in: the luminance reduction
// chain, the alternating adaptation textures, the blend factor and the
// start-up checks.
#include "Managed/ImageEffects/ContrastStretch.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Fixture for tests that read the recorder's call log, so a case can check sizes, order and number
// of passes without a GPU.
class ContrastStretchTest : public effecttest::EffectTest
{
protected:
    // All four shaders are set here, so a test starts from a working effect and takes away only
    // what it wants missing.
    ContrastStretch_o* NewStretch()
    {
        auto* stretch = AddEffect<ContrastStretch_o>();
        stretch->luminanceShader = m_Recorder.Shader("lum");
        stretch->reduceShader = m_Recorder.Shader("reduce");
        stretch->adaptShader = m_Recorder.Shader("adapt");
        stretch->applyShader = m_Recorder.Shader("apply");
        return stretch;
    }
    void Render(ContrastStretch_o* stretch, int32_t w, int32_t h)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Cleared after the targets are made, so the log holds only what OnRenderImage did. Counts
        // in the tests are therefore per frame.
        m_Recorder.Clear();
        stretch->OnRenderImage(src, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
};

TEST_F(ContrastStretchTest, TheLuminanceHalvesDownToOnePixel)
{
    auto* stretch = NewStretch();
    Render(stretch, 1280, 720);
    // Each side is halved with integer division and held at 1: 45 gives 22, 5 gives 2, and the
    // last step goes from 2x1 to 1x1.
    EXPECT_EQ(m_Recorder.Only({"take"}),
              (std::vector<std::string>{"take T1 1280x720 d0 f7", "take T2 640x360 d0 f7", "take T3 320x180 d0 f7",
                                        "take T4 160x90 d0 f7", "take T5 80x45 d0 f7", "take T6 40x22 d0 f7",
                                        "take T7 20x11 d0 f7", "take T8 10x5 d0 f7", "take T9 5x2 d0 f7",
                                        "take T10 2x1 d0 f7", "take T11 1x1 d0 f7"}));
    // A source of one pixel is already fully reduced, so the reduction loop must not run at all.
    Render(stretch, 1, 1);
    EXPECT_EQ(m_Recorder.Only({"take", "blit"}).front(), "take T1 1x1 d0 f7");
    EXPECT_EQ(m_Recorder.Only({"blit"}).size(), 3u) << "luminance, adapt, apply: no reduction";
}

TEST_F(ContrastStretchTest, TheAdaptationTexturesAlternateFromTheFirstFrame)
{
    // The index starts at 0 and is 1 after the first frame, so the values read after each render
    // run 1, 0, 1.
    auto* stretch = NewStretch();
    std::vector<int32_t> indices;
    for (int frame = 0; frame < 3; ++frame)
    {
        Render(stretch, 4, 4);
        indices.push_back(stretch->currentAdaptIndex);
        // The target cleared and adapted is the one the apply pass reads.
        DorodEngine::RenderTexture_o* written = stretch->adaptTargets->Data()[stretch->currentAdaptIndex];
        EXPECT_NE(written, nullptr);
        EXPECT_EQ(m_Recorder.Only({"clear"}), std::vector<std::string>{"clear 01 0 0 0 0"});
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(ContrastStretchTest, TheBlendFactorFollowsTheFrameTimeWithinItsLimits)
{
    struct Case
    {
        // For 0.02 and 0.0001 the exponent is 0.003 and the raw factor about 0.00006, which is
        // raised to 0.01. For 0.5 and 10 the exponent is 300 and the factor reaches 1.
        float rate, dt, factor;
    } cases[] = {
        {0.02f, 1.0f / 30.0f, 0.02f},  // one thirtieth of a second: the rate itself
        {0.02f, 0.0001f, 0.01f},       // raised to the least
        {0.5f, 10.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastAdaptFactor(c.rate, c.dt), c.factor, 1e-6f) << c.rate << " " << c.dt;
}

TEST_F(ContrastStretchTest, StartDisablesWithoutSupportOrWithAnyShaderMissingOrUnsupported)
{
    struct Case
    {
        bool imageEffects;
        int missing;      // -1 none, else 0..3: luminance, reduce, adapt, apply
        bool unsupported; // the one named is present but unsupported
        bool enabled;
    } cases[] = {{true, -1, false, true}, {false, -1, false, false}, {true, 0, false, false},
                 {true, 3, false, false}, {true, 2, true, false}};
    for (const Case& c : cases)
    {
        // Set for each case, since the second case turns support off and the later ones need it
        // back.
        m_Recorder.supportsImageEffects = c.imageEffects;
        auto* stretch = NewStretch();
        // Addresses of the fields, in the order that the case's index counts them, so that one can
        // be set to null in place.
        DorodEngine::Shader_o** shaders[4] = {&stretch->luminanceShader, &stretch->reduceShader,
                                              &stretch->adaptShader, &stretch->applyShader};
        if (c.missing >= 0)
        {
            if (c.unsupported)
                m_Recorder.Native(*shaders[c.missing])->supported = false;
            else
                *shaders[c.missing] = nullptr;
        }
        stretch->Start();
        EXPECT_EQ(stretch->get_enabled(), c.enabled) << c.imageEffects << c.missing << c.unsupported;
        // Destroyed before the next case adds its own, so no state carries over.
        DorodEngine::Object_o::DestroyImmediate(stretch);
    }
}
} // namespace
