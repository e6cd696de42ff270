// The blurs and the optimized bloom over the recording stand-in: sizes,
// parameter vectors, passes, the shared material and the iteration caps.
#include "Managed/ImageEffects/BloomOptimized.h"
#include "Managed/ImageEffects/Blur.h"
#include "Managed/ImageEffects/BlurOptimized.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

class BlurTest : public effecttest::EffectTest
{
protected:
    // Runs one frame of an effect from a w by h source into a destination of the same size. The
    // log is cleared after the targets are made, so the calls a test reads belong to this frame,
    // and a temporary left unreleased fails the test whatever else it checks.
    template <class T> void Render(T* effect, int32_t w, int32_t h, int32_t format = 7)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h, format);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
    void TearDown() override
    {
        // The shared material is the class's, not a test's.
        Blur_o::vo_GetStatics()->sharedBlurMaterial = nullptr;
        effecttest::EffectTest::TearDown();
    }
};

// 640x480 divided by four gives the 160x120 targets. The first draw out of the source uses an
// offset of 1; iteration i then uses 0.5 + i * 0.5, so three iterations give 0.5, 1 and 1.5. A
// target is released as soon as the next one has been filled from it.
TEST_F(BlurTest, ConeTapsSpreadByTheirIterationFromAFourTapQuarter)
{
    auto* blur = AddEffect<Blur_o>();
    blur->blurShader = m_Recorder.Shader("cone");
    blur->blurSpread = 0.5f;
    Render(blur, 640, 480);
    const std::vector<std::string> expected = {
        "take T1 160x120 d0 f7", "material cone", "hide cone 52", "taps src>T1 cone -1,-1 -1,1 1,1 1,-1",
        "take T2 160x120 d0 f7", "taps T1>T2 cone -0.5,-0.5 -0.5,0.5 0.5,0.5 0.5,-0.5", "release T1",
        "take T3 160x120 d0 f7", "taps T2>T3 cone -1,-1 -1,1 1,1 1,-1", "release T2",
        "take T4 160x120 d0 f7", "taps T3>T4 cone -1.5,-1.5 -1.5,1.5 1.5,1.5 1.5,-1.5", "release T3",
        "plain T4>dst", "release T4",
    };
    EXPECT_EQ(m_Recorder.Calls(), expected);

    // With no iterations the quarter-size draw still happens, and its result T1 is what reaches
    // the destination.
    blur->iterations = 0;
    Render(blur, 640, 480);
    EXPECT_EQ(m_Recorder.Only({"taps", "plain"}),
              (std::vector<std::string>{"taps src>T1 cone -1,-1 -1,1 1,1 1,-1", "plain T1>dst"}));
}

// The material sits in the class statics, so the first blur builds it and the second draws with it
// although its own shader is cone2. Disabling the first destroys it for the second as well, whose
// next render builds a new one, this time from cone2.
TEST_F(BlurTest, DisablingOneBlurDestroysTheSharedMaterialAndTheOtherRebuildsIt)
{
    auto* first = AddEffect<Blur_o>();
    first->blurShader = m_Recorder.Shader("cone");
    auto* second = AddEffect<Blur_o>();
    second->blurShader = m_Recorder.Shader("cone2");
    first->iterations = 0;
    second->iterations = 0;
    Render(first, 64, 64);
    Render(second, 64, 64);
    EXPECT_EQ(m_Recorder.MaterialsMade(), 1) << "one material for every Blur";
    first->set_enabled(false);
    Render(second, 64, 64);
    EXPECT_EQ(m_Recorder.MaterialsMade(), 2);
    EXPECT_EQ(m_Recorder.Only({"taps"}), std::vector<std::string>{"taps src>T1 cone2 -1,-1 -1,1 1,1 1,-1"});
}

// 1280x720 over four is 320x180. The first parameter component starts at blurSize * 0.5 = 1 and
// grows by one an iteration, hence 1 and then 2, while 0.25 and 0.75 stay as they are. An
// iteration blits twice, through passes 2 and 3, and pass 0 writes the destination with T5 bound
// as _Bloom.
TEST_F(BlurTest, BloomOptimizedWorksAtAQuarterOrAHalfAndAddsOneAnIteration)
{
    auto* bloom = AddEffect<BloomOptimized_o>();
    bloom->bloomShader = m_Recorder.Shader("bloom");
    bloom->blurIterations = 2;
    bloom->blurSize = 2.0f;
    Render(bloom, 1280, 720, 9);
    const std::vector<std::string> expected = {
        "vec _Parameter 1 0 0.25 0.75 bloom", "filter src 1",
        "take T1 320x180 d0 f9", "filter T1 1", "blit src>T1 bloom#1",
        "vec _Parameter 1 0 0.25 0.75 bloom", "take T2 320x180 d0 f9", "filter T2 1", "blit T1>T2 bloom#2",
        "release T1", "take T3 320x180 d0 f9", "filter T3 1", "blit T2>T3 bloom#3", "release T2",
        "vec _Parameter 2 0 0.25 0.75 bloom", "take T4 320x180 d0 f9", "filter T4 1", "blit T3>T4 bloom#2",
        "release T3", "take T5 320x180 d0 f9", "filter T5 1", "blit T4>T5 bloom#3", "release T4",
        "tex _Bloom T5 bloom", "blit src>dst bloom#0", "release T5",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "vec"), expected);

    // A resolution of 1 halves the size to 640x360 and doubles the factor, so the parameter starts
    // at 2 * 1 = 2. Blur type 1 uses passes 4 and 5 in place of 2 and 3, which shows once there is
    // an iteration.
    bloom->resolution = 1;
    bloom->blurType = 1;
    bloom->blurIterations = 0;
    Render(bloom, 1280, 720);
    EXPECT_EQ(m_Recorder.Only({"vec", "take", "blit"}),
              (std::vector<std::string>{"vec _Parameter 2 0 0.25 0.75 bloom", "take T1 640x360 d0 f7",
                                        "blit src>T1 bloom#1", "blit src>dst bloom#0"}));
    bloom->blurIterations = 1;
    Render(bloom, 1280, 720);
    EXPECT_EQ(m_Recorder.Only({"blit"}),
              (std::vector<std::string>{"blit src>T1 bloom#1", "blit T1>T2 bloom#4", "blit T2>T3 bloom#5",
                                        "blit src>dst bloom#0"}));
}

// With the defaults, 1280 and 720 shifted right by 1 give 640x360, and the tap distance is 3 / 2 =
// 1.5, stored as a positive and negative pair. The second iteration adds one, giving 2.5 and -2.5.
// The parameter is also set before the downsample, so it appears three times for two iterations.
TEST_F(BlurTest, BlurOptimizedShiftsTheSizeAndStepsBothParameterComponents)
{
    auto* blur = AddEffect<BlurOptimized_o>();
    blur->blurShader = m_Recorder.Shader("blur");
    Render(blur, 1280, 720);
    const std::vector<std::string> expected = {
        "vec _Parameter 1.5 -1.5 0 0 blur", "take T1 640x360 d0 f7", "blit src>T1 blur#0",
        "vec _Parameter 1.5 -1.5 0 0 blur", "take T2 640x360 d0 f7", "blit T1>T2 blur#1", "release T1",
        "take T3 640x360 d0 f7", "blit T2>T3 blur#2", "release T2",
        "vec _Parameter 2.5 -2.5 0 0 blur", "take T4 640x360 d0 f7", "blit T3>T4 blur#1", "release T3",
        "take T5 640x360 d0 f7", "blit T4>T5 blur#2", "release T4",
        "plain T5>dst", "release T5",
    };
    EXPECT_EQ(m_Recorder.Only({"vec", "take", "blit", "plain", "release"}), expected);

    struct Case
    {
        int32_t downsample;
        const char* take;
        // The distance is 3 over the same power of two as the size: 3 / 1 = 3, 3 / 4 = 0.75 and 3
        // / 2 = 1.5.
        const char* parameter;
    } cases[] = {{0, "take T1 1280x720 d0 f7", "vec _Parameter 3 -3 0 0 blur"},
                 {2, "take T1 320x180 d0 f7", "vec _Parameter 0.75 -0.75 0 0 blur"},
                 {33, "take T1 640x360 d0 f7", "vec _Parameter 1.5 -1.5 0 0 blur"}};  // 33 shifts by 1
    blur->blurIterations = 0;
    for (const Case& c : cases)
    {
        blur->downsample = c.downsample;
        Render(blur, 1280, 720);
        EXPECT_EQ(m_Recorder.Only({"take"}).front(), c.take) << c.downsample;
        EXPECT_EQ(m_Recorder.Only({"vec"}).front(), c.parameter) << c.downsample;
        EXPECT_EQ(m_Recorder.Only({"plain"}).front(), "plain T1>dst");
    }
}

// Both effects stop at 64 iterations. One downsample and 64 pairs make 129 blits, while the cone
// draws once an iteration and makes 65.
TEST_F(BlurTest, IterationCountsFromSceneDataAreCappedForTheFrame)
{
    auto* blur = AddEffect<BlurOptimized_o>();
    blur->blurShader = m_Recorder.Shader("blur");
    blur->blurIterations = 1000000;
    Render(blur, 64, 64);
    EXPECT_EQ(m_Recorder.Only({"blit"}).size(), 1u + 2u * 64u);
    EXPECT_EQ(blur->blurIterations, 1000000) << "the field keeps its value";

    auto* cone = AddEffect<Blur_o>();
    cone->blurShader = m_Recorder.Shader("cone");
    cone->iterations = 500;
    Render(cone, 64, 64);
    EXPECT_EQ(m_Recorder.Only({"taps"}).size(), 1u + 64u);
}

// The material is destroyed within the disable call, so the log shows it with no further frame.
// Rendering after enabling makes a second one; MaterialsMade keeps counting across the log clears
// in Render.
TEST_F(BlurTest, TheOptimizedEffectsDestroyTheirMaterialOnDisable)
{
    auto* blur = AddEffect<BlurOptimized_o>();
    blur->blurShader = m_Recorder.Shader("blur");
    blur->blurIterations = 0;
    Render(blur, 64, 64);
    blur->set_enabled(false);
    EXPECT_EQ(m_Recorder.Only({"destroy-now"}), std::vector<std::string>{"destroy-now blur"});
    blur->set_enabled(true);
    Render(blur, 64, 64);
    EXPECT_EQ(m_Recorder.MaterialsMade(), 2);
}
} // namespace
