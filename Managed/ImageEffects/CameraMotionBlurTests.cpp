// Camera motion blur over the recording stand-in: the velocity buffer and
// tile sizes, the written-back maximum velocity, the filters' passes, the
// velocity format and the exclusion camera.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/ImageEffects/CameraMotionBlur.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
using namespace ImageEffects;

// The fixture drives the component directly: NewBlur configures it, Render runs one frame, and the
// tests then compare the recorder's text log with exact strings. In that log T1, T2 and so on are
// temporary targets, "dN" and "fN" are the depth and format arguments, and "motion#N" is a pass of
// the motion material.
class CameraMotionBlurTest : public effecttest::EffectTest
{
protected:
    // The shader and filter are set before Start is called by hand, so Start already sees the
    // configuration under test.
    CameraMotionBlur_o* NewBlur(int32_t filter)
    {
        auto* blur = AddEffect<CameraMotionBlur_o>();
        blur->motionShader = m_Recorder.Shader("motion");
        blur->filterType = filter;
        blur->Start();
        return blur;
    }
    void Render(CameraMotionBlur_o* blur, int32_t w = 1280, int32_t h = 720)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        // Clearing after the two targets are made leaves only what OnRenderImage does in the log,
        // and it also drops the previous frame's entries. A test that renders twice therefore sees
        // the second frame alone.
        m_Recorder.Clear();
        blur->OnRenderImage(src, dst);
        // This holds for every test that renders: each temporary target taken during the frame
        // must be given back by its end.
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
};

TEST_F(CameraMotionBlurTest, ReconstructionClampsTheMaximumToTenAndTilesTheVelocityBuffer)
{
    auto* blur = NewBlur(2);
    blur->maxVelocity = 30.0f;
    Render(blur);
    EXPECT_EQ(blur->maxVelocity, 10.0f);
    // The clamped maximum is also the tile side: 1280 / 10 = 128 and 720 / 10 = 72. An unclamped
    // 30 would give 43 x 24 tiles.
    EXPECT_EQ(m_Recorder.Only({"take"}), (std::vector<std::string>{"take T1 1280x720 d0 f13", "take T2 128x72 d0 f13",
                                                                  "take T3 128x72 d0 f13"}));
    EXPECT_EQ(m_Recorder.Only({"float _MaxVelocity", "float _MaxRadius"}),
              (std::vector<std::string>{"float _MaxVelocity 10 motion", "float _MaxRadius 10 motion"}));
    // The order matters, as each blit reads what an earlier one wrote: T1 is reduced into T2, T2
    // into T3, and the last pass returns to the source image.
    EXPECT_EQ(m_Recorder.Only({"blit"}),
              (std::vector<std::string>{"blit src>T1 motion#0", "blit T1>T2 motion#2", "blit T2>T3 motion#3",
                                        "blit src>dst motion#4"}));
    EXPECT_EQ(m_Recorder.Only({"filter"}),
              (std::vector<std::string>{"filter T1 0", "filter T2 0", "filter T3 0", "filter src 1"}));
    EXPECT_EQ(m_Recorder.Only({"wrap"}),
              (std::vector<std::string>{"wrap src 1", "wrap T1 1", "wrap T3 1", "wrap T2 1"}));
}

TEST_F(CameraMotionBlurTest, TheMaximumVelocityIsAtLeastTwoAndAtMostTenOnlyForTheTiledFilters)
{
    struct Case
    {
        int32_t filter;
        float set;
        float stored;
        const char* finalBlit;
    } cases[] = {
        {0, 1.0f, 2.0f, "blit src>dst motion#6"},   {1, 1.0f, 2.0f, "blit src>dst motion#5"},
        {2, 1.0f, 2.0f, "blit src>dst motion#4"},   {4, 1.0f, 2.0f, "blit src>dst motion#7"},
        {1, 30.0f, 30.0f, "blit src>dst motion#5"}, {4, 30.0f, 10.0f, "blit src>dst motion#7"},
        // Without compute support filter 3 falls back to filter 2, clamp included.
        {3, 30.0f, 10.0f, "blit src>dst motion#4"}, {9, 8.0f, 8.0f, "blit src>dst motion#5"},
        // A non-finite maximum counts as the least.
        {1, std::numeric_limits<float>::quiet_NaN(), 2.0f, "blit src>dst motion#5"},
        {1, std::numeric_limits<float>::infinity(), 2.0f, "blit src>dst motion#5"},
    };
    for (const Case& c : cases)
    {
        auto* blur = NewBlur(c.filter);
        blur->maxVelocity = c.set;
        Render(blur);
        EXPECT_EQ(blur->maxVelocity, c.stored) << c.filter << " " << c.set;
        // Only the last blit is compared, since it is the one that tells the filters apart. The
        // unknown filter 9 ends in pass 5, the same as filter 1.
        EXPECT_EQ(m_Recorder.Only({"blit"}).back(), c.finalBlit) << c.filter << " " << c.set;
        // Each case destroys its component so that the next one starts from default fields and no
        // second blur is left behind.
        DorodEngine::Object_o::DestroyImmediate(blur);
    }
}

TEST_F(CameraMotionBlurTest, TheVelocityBufferDividesUpwardAndADividerBelowOneCountsAsOne)
{
    struct Case
    {
        int32_t downsample;
        const char* velocity;
        const char* tiles;
    } cases[] = {
        {3, "take T1 427x240 d0 f13", "take T2 54x30 d0 f13"},  // 427 / 8 and 240 / 8 upward
        {1, "take T1 1280x720 d0 f13", "take T2 160x90 d0 f13"},
        {0, "take T1 1280x720 d0 f13", "take T2 160x90 d0 f13"},
        {-4, "take T1 1280x720 d0 f13", "take T2 160x90 d0 f13"},
    };
    for (const Case& c : cases)
    {
        auto* blur = NewBlur(1);
        blur->velocityDownsample = c.downsample;
        Render(blur);
        const std::vector<std::string> takes = m_Recorder.Only({"take"});
        // The fatal check protects the indexing below it. The tile side here is the default
        // maximum velocity of 8, so the 427 columns give (427 + 7) / 8 = 54 tiles.
        ASSERT_EQ(takes.size(), 3u);
        EXPECT_EQ(takes[0], c.velocity) << c.downsample;
        EXPECT_EQ(takes[1], c.tiles) << c.downsample;
        DorodEngine::Object_o::DestroyImmediate(blur);
    }
    EXPECT_EQ(MotionBlurDivideRoundingUp(7, 0), 0);
    // The intermediate sum is 2147484926, just past the 32-bit range, yet the quotient must still
    // be 1.
    EXPECT_EQ(MotionBlurDivideRoundingUp(1280, 2147483647), 1);
}

TEST_F(CameraMotionBlurTest, WithoutTwoChannelHalfFloatTargetsTheBuffersTakeFourChannels)
{
    // Format 13 is refused before the component exists. The buffer then keeps its 1280x720 size
    // and only its format changes, to 2.
    m_Recorder.unsupportedFormats.insert(13);
    auto* blur = NewBlur(2);
    Render(blur);
    EXPECT_EQ(m_Recorder.Only({"take"}).front(), "take T1 1280x720 d0 f2");
}

TEST_F(CameraMotionBlurTest, AStillCameraBlursByNoDirection)
{
    auto* blur = NewBlur(0);
    Render(blur);
    // The camera does not move between the two frames, so the second has no motion to turn into a
    // direction.
    Render(blur);
    EXPECT_EQ(m_Recorder.Only({"vec _BlurDirectionPixelCount"}),
              std::vector<std::string>{"vec _BlurDirectionPixelCount 0 0 0 0 motion"});
    // Filter 0 works straight from source to destination in one blit, without filling a velocity
    // buffer first.
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst motion#6"});
}

TEST_F(CameraMotionBlurTest, TheExclusionCameraIsMadeOnlyForExcludedLayersAndGoesOnDisable)
{
    // Formatted, not concatenated: gcc 12 sees a false bounds overflow in
    // the inlined operator+ chain.
    char name[96];
    // The lookup depends on the served camera being called "Effect Camera". The full name takes 47
    // characters plus the terminator, which fits the buffer.
    std::snprintf(name, sizeof name, "%sEffect Camera%s", kMotionBlurExclusionPrefix, kMotionBlurExclusionSuffix);
    auto* blur = NewBlur(2);
    Render(blur);
    // With no excluded layers a frame must not create the object, so this lookup has to come
    // before the mask is set.
    EXPECT_EQ(DorodEngine::GameObject_o::Find(vo::StringNew(name)), nullptr);

    blur->excludeLayers = DorodEngine::LayerMask_v::op_Implicit(1 << 8);
    Render(blur);
    DorodEngine::GameObject_o* made = DorodEngine::GameObject_o::Find(vo::StringNew(name));
    ASSERT_TRUE(EffectObjectAlive(made));
    auto* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(made->get_transform());
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->get_enabled());
    EXPECT_EQ(camera->depthTextureMode().value__, 0);
    EXPECT_EQ(camera->clearFlags().value__, 4);

    // Disabling the effect must destroy the hidden object as well, otherwise it would outlive the
    // blur that made it.
    blur->set_enabled(false);
    EXPECT_FALSE(EffectObjectAlive(made));
}
} // namespace
