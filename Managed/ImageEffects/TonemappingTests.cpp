// Tonemapping over the recording stand-in: the fixed operators, the
// adaptive luminance chain and the baked user curve.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/ImageEffects/Tonemapping.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Each test builds one effect, draws one or more frames with Render and compares the recorder's
// call log as text; in that log "tone#6" is a draw with pass 6 of the tone shader.
class TonemappingTest : public effecttest::EffectTest
{
protected:
    // Both targets are made before the log is cleared, so a test sees just the calls of this one
    // frame. Temporary names start again at T1 each time, while the A names of lasting targets go
    // on counting.
    void Render(Tonemapping_o* effect)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 1280, 720, 2);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 1280, 720);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
    }
    Tonemapping_o* NewTonemapping(int32_t type)
    {
        auto* t = AddEffect<Tonemapping_o>();
        t->tonemapShader = m_Recorder.Shader("tone", true, 11);
        t->tonemapperType = type;
        return t;
    }
};

TEST_F(TonemappingTest, TheFixedOperatorsSendTheirExposureAndPass)
{
    struct Case
    {
        int32_t type;
        float exposure;
        // The list must match in full and in order. It is filtered with "take" as well, so a fixed
        // operator that took a temporary target would fail here.
        std::vector<std::string> expected;
    } cases[] = {
        {0, 1.5f, {"float _ExposureAdjustment 1.5 tone", "blit src>dst tone#6"}},
        {2, 1.5f, {"float _ExposureAdjustment 1.5 tone", "blit src>dst tone#5"}},
        {3, 1.5f, {"float _ExposureAdjustment 1.5 tone", "blit src>dst tone#8"}},
        {4, 1.5f, {"float _ExposureAdjustment 0.75 tone", "blit src>dst tone#7"}},
        {3, -2.0f, {"float _ExposureAdjustment 0.001 tone", "blit src>dst tone#8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        auto* t = NewTonemapping(c.type);
        t->exposureAdjustment = c.exposure;
        Render(t);
        EXPECT_EQ(m_Recorder.Only({"float", "blit", "take"}), c.expected);
    }
}

TEST_F(TonemappingTest, AnEmptyUserCurveIsReplacedAndBakedWithRangeTwo)
{
    auto* t = NewTonemapping(1);
    // The curve exists but has no keys, which is a different case from the null curve further
    // down.
    t->remapCurve = vo::New<DorodEngine::AnimationCurve_o>();
    Render(t);
    // The scale sent is the reciprocal of the range that baking returns: the replacement curve has
    // range 2, so 1 / 2 = 0.5.
    EXPECT_EQ(m_Recorder.Only({"float", "blit"}),
              (std::vector<std::string>{"float _RangeScale 0.5 tone", "blit src>dst tone#4"}));
    ASSERT_NE(t->remapCurve, nullptr);
    EXPECT_EQ(t->remapCurve->get_length(), 2);
    ASSERT_TRUE(EffectObjectAlive(t->curveTexture)) << "the curve texture is made for the user curve";
    EXPECT_EQ(t->curveTexture->get_width(), 256);
    EXPECT_EQ(t->curveTexture->get_height(), 1);
    // Without a curve nothing is baked and the scale is 1.
    auto* bare = NewTonemapping(1);
    Render(bare);
    EXPECT_EQ(m_Recorder.Only({"float"}), std::vector<std::string>{"float _RangeScale 1 tone"});
    // Other operators make no curve texture.
    auto* other = NewTonemapping(3);
    Render(other);
    EXPECT_FALSE(EffectObjectAlive(other->curveTexture));
}

TEST_F(TonemappingTest, TheAdaptiveChainHalvesTheSquareDownToOnePixel)
{
    auto* t = NewTonemapping(6);
    Render(t);
    // Operator 6 first copies the frame into a 256 x 256 square, then takes one target for each
    // halving, 128 down to 1. That makes eight steps, T2 to T9, since 256 is 2 to the 8th.
    std::vector<std::string> expected = {"take T1 256x256 d0 f13", "plain src>T1"};
    const char* sides[] = {"128", "64", "32", "16", "8", "4", "2", "1"};
    for (int k = 0; k < 8; ++k)
        expected.push_back("take T" + std::to_string(k + 2) + " " + sides[k] + "x" + sides[k] + " d0 f13");
    // The first step uses pass 1. The other seven, T2>T3 up to T8>T9, average with pass 9.
    expected.push_back("blit T1>T2 tone#1");
    for (int k = 2; k < 9; ++k)
        expected.push_back("blit T" + std::to_string(k) + ">T" + std::to_string(k + 1) + " tone#9");
    // A1 keeps the luminance between frames, so it is marked for restore before being drawn over.
    // On its first frame it has nothing to adapt from and is filled with pass 3 instead of pass 2.
    expected.insert(expected.end(), {"restore A1", "blit T9>A1 tone#3", "blit src>dst tone#10"});
    // The chain's targets go back first, T2 to T9, and the square T1 last.
    for (int k = 2; k < 10; ++k)
        expected.push_back("release T" + std::to_string(k));
    expected.push_back("release T1");
    EXPECT_EQ(m_Recorder.Only({"take", "plain", "blit", "restore", "release"}), expected);
    EXPECT_EQ(m_Recorder.Only({"new"}), std::vector<std::string>{"new A1 1x1 d0 f13"});
    // The fourth component is the white point squared, 2 x 2 = 4; the first three are the middle
    // grey, 0.4.
    EXPECT_EQ(m_Recorder.Only({"vec _HdrParams", "tex _SmallTex"}),
              (std::vector<std::string>{"vec _HdrParams 0.4 0.4 0.4 4 tone", "tex _SmallTex A1 tone"}));

    // Later frames adapt (pass 2); disabling and enabling starts again.
    Render(t);
    EXPECT_EQ(m_Recorder.Only({"blit T9"}), std::vector<std::string>{"blit T9>A1 tone#2"});
    m_Recorder.Clear();
    t->set_enabled(false);
    // Disabling drops the adapted luminance as well as the material, so the next enabled frame
    // makes A2 and starts it with pass 3 rather than adapting from an old value.
    EXPECT_EQ(m_Recorder.Only({"destroy"}), (std::vector<std::string>{"destroy-now A1", "destroy-now tone"}));
    t->set_enabled(true);
    Render(t);
    EXPECT_EQ(m_Recorder.Only({"blit T9"}), std::vector<std::string>{"blit T9>A2 tone#3"});
}

TEST_F(TonemappingTest, AdaptiveSizesFormatsAndOperatorsTable)
{
    struct Case
    {
        int32_t type, size;
        bool rg;
        const char* square;
        // chain counts the targets taken after the square, reductions the draws between them. The
        // first chain draw is not a reduction, so reductions is chain - 1: side 4 gives targets 2
        // and 1, and one reduction.
        size_t chain, reductions;
        const char* last;
    } cases[] = {
        // Operator 5 reduces with plain blits and ends with pass 0.
        {5, 256, true, "take T1 256x256 d0 f13", 8, 7, "blit src>dst tone#0"},
        // Without two-channel half floats, four channels.
        {5, 4, false, "take T1 4x4 d0 f2", 2, 1, "blit src>dst tone#0"},
        // Below 2 the square is raised to 2: one chain step, no reduction.
        {6, 1, true, "take T1 2x2 d0 f13", 1, 0, "blit src>dst tone#10"},
        {6, -5, true, "take T1 2x2 d0 f13", 1, 0, "blit src>dst tone#10"},
        // Past the device's side it is lowered to it.
        {6, 1 << 20, true, "take T1 8192x8192 d0 f13", 13, 12, "blit src>dst tone#10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        // The recorder is shared by the cases, so a format barred for one case must be allowed
        // again before the next.
        m_Recorder.unsupportedFormats.clear();
        if (!c.rg)
            m_Recorder.unsupportedFormats.insert(13);
        auto* t = NewTonemapping(c.type);
        t->adaptiveTextureSize = c.size;
        Render(t);
        const std::vector<std::string> takes = m_Recorder.Only({"take"});
        ASSERT_FALSE(takes.empty());
        EXPECT_EQ(takes[0], c.square);
        EXPECT_EQ(takes.size(), c.chain + 1);
        // Operator 6 draws everything with the material, so its three other blits are taken off:
        // the first chain step, the adaption and the final draw. Operator 5 reduces with plain
        // blits, where the one other is the copy into the square. With side 256 both ways give 7.
        const size_t reductions = c.type == 6 ? m_Recorder.Only({"blit"}).size() - 3
                                              : m_Recorder.Only({"plain"}).size() - 1;
        EXPECT_EQ(reductions, c.reductions);
        EXPECT_EQ(m_Recorder.Only({"blit"}).back(), c.last);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
}

TEST_F(TonemappingTest, AnUnknownOperatorLogsEveryFrameAndShowsTheImage)
{
    auto* t = NewTonemapping(7);
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        Render(t);
        EXPECT_EQ(m_Recorder.Only({"plain"}).back(), "plain src>dst");
        // The error path must also give back whatever temporaries it took before it found no
        // operator to draw with.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    // Two frames give two entries, so the error is not held back after the first.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

TEST_F(TonemappingTest, TheCameraTakesTheOutputAsLowDynamicRange)
{
    vo::Vo2ZozArray* marks = vo::ClassGetCustomAttributes(
        Tonemapping_o::vo_Class(), DorodEngine::ImageEffectTransformsToLDR_o::vo_Class(), false);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->maxLength, 1u);
}

TEST_F(TonemappingTest, WithoutHalfFloatTargetsTheEffectTurnsItselfOff)
{
    // Operator 3 uses no luminance chain, yet the missing format still turns the whole effect off:
    // support is decided before the operator is looked at.
    m_Recorder.unsupportedFormats.insert(2);
    auto* t = NewTonemapping(3);
    Render(t);
    EXPECT_FALSE(t->get_enabled());
    // The frame in which the effect disables itself must still reach the destination, as a plain
    // copy.
    EXPECT_EQ(m_Recorder.Only({"plain", "blit"}), std::vector<std::string>{"plain src>dst"});
}
} // namespace
