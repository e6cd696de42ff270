// The lens-blur depth of field over the recording stand-in: the values
// clamped back every frame, the focal depth, the disc passes at both sizes,
// the focus display, and the scatter path with its buffers on a device that
// answers as compute-capable.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/DepthOfFieldLensBlurScatterDX11.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Runs the effect against a recorder that logs engine calls as lines of text, which the tests
// compare word for word. T1, T2 and so on number the temporaries in the order they are taken, and
// B1 and B2 the buffers, so reordering allocations in the effect changes the expected strings.
class LensBlurTest : public effecttest::EffectTest
{
protected:
    DepthOfFieldLensBlurScatterDX11_o* MakeEffect()
    {
        auto* effect = AddEffect<DepthOfFieldLensBlurScatterDX11_o>();
        // 22 and 3 are one more than the highest passes the effect uses, 21 for dof and 2 for
        // bokeh. A new pass in the effect needs a larger number here.
        effect->dofShader = m_Recorder.Shader("dof", true, 22);
        effect->bokehShader = m_Recorder.Shader("bokeh", true, 3);
        return effect;
    }
    void Render(DepthOfFieldLensBlurScatterDX11_o* effect, int32_t w = 1024, int32_t h = 768)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Cleared after the targets are made, so that the log holds this render's calls alone,
        // even when a test renders several times.
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        // Checked on every render, so each path a test takes must also release all its
        // temporaries.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    std::vector<std::string> Blits() const { return m_Recorder.Only({"blit", "plain"}); }
    // at(0) throws when no curve was sent, which fails the test instead of reading past the end.
    std::string Curve() const { return m_Recorder.Only({"vec _CurveParams"}).at(0); }
    // The scatter test calls this before making the effect. Without it, blurType 1 runs the disc
    // blur, as the last test expects.
    void ComputeCapable()
    {
        m_Recorder.shaderLevel = 50;
        m_Recorder.supportsComputeShaders = true;
    }
};

// The first render starts from a value outside each clamp: too large for focalSize, too small for
// aperture and maxBlurSize.
TEST_F(LensBlurTest, OutOfRangeSettingsAreWrittenBackAndAnApertureOfOneStaysFinite)
{
    auto* effect = MakeEffect();
    effect->focalSize = 3.0f;
    effect->aperture = -0.5f;
    effect->maxBlurSize = 0.05f;
    DorodEngine::GameObject_o* target = MakeObject("Focus");
    target->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, m_Camera->farClipPlane()});
    effect->focusTarget = target->get_transform();
    Render(effect);
    EXPECT_EQ(effect->focalSize, 2.0f);
    EXPECT_EQ(effect->aperture, 0.0f);
    EXPECT_EQ(effect->maxBlurSize, 0.1f);
    // A focus target on the far plane is at focal depth 1.
    EXPECT_EQ(Curve(), "vec _CurveParams 1 2 0 1 dof");

    // At aperture 1 the curve is sent with 0.999: 1 / (1 - 0.999) - 1 in
    // single precision is 999.013; the field keeps what it holds.
    effect->aperture = 1.0f;
    // The focus target and the clamped focalSize carry over, so only the third number of the curve
    // changes.
    Render(effect);
    EXPECT_EQ(Curve(), "vec _CurveParams 1 2 999.013 1 dof");
    EXPECT_EQ(effect->aperture, 1.0f);
}

// The default settings give a width of 2 and two samples, hence passes 17 and 18, and a composite
// offset of 1024 / 512 * 2 = 4.
TEST_F(LensBlurTest, TheDiscBlurRunsItsPassesAtHalfOrFullSize)
{
    auto* effect = MakeEffect();
    Render(effect);
    const std::vector<std::string> expected = {
        "filter src 1", "tex _FgOverlap null dof", "restore src", "blit src>src dof#0",
        "take T1 512x384 d0 f7", "take T2 512x384 d0 f7", "vec _Offsets 0 2 0.1 2 dof", "blit src>T1 dof#6",
        "blit T1>T2 dof#17", "tex _LowRez T2 dof", "tex _FgOverlap null dof", "vec _Offsets 4 4 4 4 dof",
        "blit src>dst dof#18", "release T1", "release T2",
    };
    // Comparing from the filter call onward skips the setup that comes before the disc blur.
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "filter"), expected);

    struct Case
    {
        int32_t samples;
        bool high;
        std::vector<std::string> blits;
        const char* offsets;
    } cases[] = {
        {0, false, {"blit src>src dof#0", "blit src>T1 dof#6", "blit T1>T2 dof#11", "blit src>dst dof#12"},
         "vec _Offsets 0 2 0.1 2 dof"},
        {1, false, {"blit src>src dof#0", "blit src>T1 dof#6", "blit T1>T2 dof#17", "blit src>dst dof#12"},
         "vec _Offsets 0 2 0.1 2 dof"},
        // Full size: one blit with the width doubled.
        {0, true, {"blit src>src dof#0", "blit src>dst dof#11"}, "vec _Offsets 0 4 0.025 4 dof"},
        {2, true, {"blit src>src dof#0", "blit src>dst dof#17"}, "vec _Offsets 0 4 0.025 4 dof"},
    };
    // One effect serves all the cases in turn. The two full-size cases run one after the other and
    // both expect 4, so a doubled width left over from the previous frame would show up as 8.
    for (const Case& c : cases)
    {
        effect->blurSampleCount = c.samples;
        effect->highResolution = c.high;
        Render(effect);
        EXPECT_EQ(Blits(), c.blits) << c.samples << " " << c.high;
        // Only the first offsets are compared; at half size a second vector follows for the
        // composite.
        EXPECT_EQ(m_Recorder.Only({"vec _Offsets"}).at(0), c.offsets) << c.samples << " " << c.high;
    }
}

// The focus display ends in pass 16 either way. What changes with nearBlur is the write before it,
// pass 0 without and pass 13 with the spread foreground.
TEST_F(LensBlurTest, FocusDisplayAndNearBlurWriteTheCircleOfConfusionFirst)
{
    auto* effect = MakeEffect();
    effect->showFocus = true;
    Render(effect);
    EXPECT_EQ(Blits(), (std::vector<std::string>{"blit src>src dof#0", "blit src>dst dof#16"}));

    // The near blur spreads a half-size foreground down and across by the
    // blur width times the overlap before the circle of confusion.
    effect->nearBlur = true;
    // Half the overlap makes the spread 2 * 0.5 = 1, so it can be told apart from the plain blur
    // width of 2.
    effect->foregroundOverlap = 0.5f;
    Render(effect);
    const std::vector<std::string> expected = {
        "tex _FgOverlap null dof", "take T1 512x384 d0 f7", "blit src>T1 dof#4", "vec _Offsets 0 1 0 1 dof",
        "take T2 512x384 d0 f7", "blit T1>T2 dof#2", "release T1", "vec _Offsets 1 0 0 1 dof",
        "take T3 512x384 d0 f7", "blit T2>T3 dof#2", "release T2", "tex _FgOverlap T3 dof", "restore src",
        "blit src>src dof#13", "release T3", "blit src>dst dof#16",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "tex _FgOverlap"), expected);
}

// Covers the half-size path in full, then the main steps at full size, then the clean-up on
// disabling, all on one effect so that the buffers have to survive between renders.
TEST_F(LensBlurTest, TheScatterPathAppendsPointsAndDrawsThemIndirectly)
{
    ComputeCapable();
    auto* effect = MakeEffect();
    effect->blurType = 1;
    Render(effect);
    // B1 holds the draw arguments, starting with no vertices and one instance; B2 holds the
    // points.
    EXPECT_EQ(m_Recorder.Only({"buffer", "data"}),
              (std::vector<std::string>{"buffer B1 1x16 t256", "data B1 0 1 0 0", "buffer B2 90000x28 t2"}));
    const std::vector<std::string> expected = {
        "take T1 512x384 d0 f7", "take T2 512x384 d0 f7", "tex _FgOverlap null dof", "restore src",
        "blit src>src dof#0", "filter src 1", "blit src>T1 dof#6", "take T3 256x192 d0 f7",
        "take T4 256x192 d0 f7", "blit T1>T3 dof#15", "vec _Offsets 0 1.5 0 1.5 dof", "blit T3>T4 dof#19",
        "vec _Offsets 1.5 0 0 1.5 dof", "blit T4>T3 dof#19", "tex _BlurredColor T3 bokeh",
        "float _SpawnHeuristic 0.0875 bokeh", "vec _BokehParams 1.2 2.5 0.5 2 bokeh", "tex _FgCocMask null bokeh",
        "uav 1 B2", "blit T1>T2 bokeh#0", "uav-clear", "release T3", "release T4", "vec _Offsets 2 0 0 2 dof",
        "blit T2>T1 dof#5", "vec _Offsets 0 2 0 2 dof", "blit T1>T2 dof#5", "active T2", "count B2>B1 @0",
        "buf _PointBuffer B2 bokeh", "tex _BokehSprite null bokeh", "vec _Screen 0.00195312 0.00260417 2 0 bokeh",
        "pass 1 bokeh", "draw-indirect 5 B1 @0", "tex _LowRez T2 dof", "tex _FgOverlap null dof",
        "vec _Offsets 4 4 4 4 dof", "blit src>dst dof#9", "release T1", "release T2",
    };
    // With nearBlur off, both the mask and the composite's overlap are expected to be null.
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"), expected);

    // At full size the blur writes into the source before composing.
    effect->highResolution = true;
    // Above the upper limit of 4, so the third bokeh parameter must come out as 4.
    effect->bokehThreshold = 9.0f;
    Render(effect);
    // T1 and T2 are full size here and T3 and T4 half size. The width stays 2, as the doubling
    // belongs to the disc blur.
    EXPECT_EQ(m_Recorder.Only({"blit", "plain", "pass", "draw", "vec _Screen", "vec _Bokeh"}),
              (std::vector<std::string>{"blit src>src dof#0", "blit src>T3 dof#15", "blit T3>T4 dof#19",
                                        "blit T4>T3 dof#19", "vec _BokehParams 1.2 2.5 4 2 bokeh",
                                        "blit src>T1 bokeh#0", "blit T1>T2 dof#20", "blit T1>src dof#5",
                                        "blit src>T2 dof#21", "vec _Screen 0.000976562 0.00130208 2 0 bokeh",
                                        "pass 2 bokeh", "draw-indirect 5 B1 @0", "plain T2>dst"}));
    EXPECT_TRUE(m_Recorder.Only({"buffer"}).empty()) << "the buffers are made once";

    // Disabling must release the buffers before it destroys the materials, in the order listed.
    effect->set_enabled(false);
    EXPECT_EQ(m_Recorder.Only({"release-buffer", "destroy-now"}),
              (std::vector<std::string>{"release-buffer B1", "release-buffer B2", "destroy-now dof",
                                        "destroy-now bokeh"}));
}

// The setting alone must not create the bokeh material or its buffers. The last blit is pass 18,
// the disc composite for the default two samples.
TEST_F(LensBlurTest, WithoutComputeTheScatterSettingRunsTheDiscBlur)
{
    auto* effect = MakeEffect();
    effect->blurType = 1;
    Render(effect);
    EXPECT_TRUE(m_Recorder.Only({"buffer", "material bokeh", "uav", "draw"}).empty());
    EXPECT_EQ(Blits().back(), "blit src>dst dof#18");
}
} // namespace
