// The unsharp mask and crease shading over the recording stand-in: their
// chains of temporaries, the blur offsets and the composite's inputs.
#include "Managed/ImageEffects/ContrastEnhanceUnsharpMask.h"
#include "Managed/ImageEffects/CreaseShading.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Runs the unsharp mask and the crease shading for single frames and compares their whole call
// logs, in order. The logs fix the size of each temporary, the moment it is released and the
// offsets sent before each blur blit. Render also checks that no temporary survives the frame.
class ContrastEnhanceTest : public effecttest::EffectTest
{
protected:
    template <class T> void Render(T* effect, int32_t w, int32_t h)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", w, h);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", w, h);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
        EXPECT_EQ(m_Recorder.LiveTemporaries(), 0);
    }
};

TEST_F(ContrastEnhanceTest, TheUnsharpMaskBlursAQuarterCopyWithOffsetsOverItsSize)
{
    auto* effect = AddEffect<ContrastEnhanceUnsharpMask_o>();
    effect->blurShader = m_Recorder.Shader("blur");
    effect->compositeShader = m_Recorder.Shader("composite");
    effect->intensity = 0.25f;
    effect->threshold = 0.1f;
    Render(effect, 1024, 768);
    // A 1024 x 768 source gives a 256 x 192 quarter image, so with a spread of 1 the vertical
    // offset is 1/192 = 0.00520833 and the horizontal 1/256 = 0.00390625. Each offset must be
    // logged before the blit that uses it, and each target released only after the blit that reads
    // it.
    const std::vector<std::string> expected = {
        "take T1 512x384 d0 f7", "plain src>T1", "take T2 256x192 d0 f7", "plain T1>T2", "release T1",
        "vec _Offsets 0 0.00520833 0 0 blur", "take T3 256x192 d0 f7", "blit T2>T3 blur#all", "release T2",
        "vec _Offsets 0.00390625 0 0 0 blur", "take T4 256x192 d0 f7", "blit T3>T4 blur#all", "release T3",
        "tex _MainTexBlurred T4 composite", "float _Intensity 0.25 composite", "float _Threshold 0.1 composite",
        "blit src>dst composite#all", "release T4",
    };
    // Compared from the first "take", which leaves out the setup logged before it, such as the
    // making of the materials.
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"), expected);
    // The composite is made before the blur.
    EXPECT_EQ(m_Recorder.Only({"material"}), (std::vector<std::string>{"material composite", "material blur"}));

    // No strength still runs every blit.
    effect->intensity = 0.0f;
    Render(effect, 1024, 768);
    // Two plain copies, two blur blits and the composite make five, so an intensity of 0 takes no
    // shortcut.
    EXPECT_EQ(m_Recorder.Only({"blit", "plain"}).size(), 5u);
}

TEST_F(ContrastEnhanceTest, CreasesBlurTheHalfSizeDepthWithTheHorizontalOffsetOverTheAspect)
{
    auto* effect = AddEffect<CreaseShading_o>();
    effect->blurShader = m_Recorder.Shader("blur");
    effect->depthShader = m_Recorder.Shader("depth");
    effect->applyShader = m_Recorder.Shader("apply");
    effect->intensity = 0.75f;
    Render(effect, 1280, 720);
    // 16:9: the horizontal offset is 9/16 of the vertical 1/512.
    const std::vector<std::string> expected = {
        "take T1 1280x720 d0 f7", "take T2 640x360 d0 f7", "blit src>T1 depth#all", "plain T1>T2",
        "take T3 640x360 d0 f7", "vec _Offsets 0 0.00195312 0 0 blur", "blit T2>T3 blur#all", "release T2",
        "take T4 640x360 d0 f7", "vec _Offsets 0.00109863 0 0 0 blur", "blit T3>T4 blur#all", "release T3",
        "tex _HrDepthTex T1 apply", "tex _LrDepthTex T4 apply", "float _Intensity 0.75 apply",
        "blit src>dst apply#all", "release T1", "release T4",
    };
    EXPECT_EQ(effecttest::From(m_Recorder.Calls(), "take"), expected);
    EXPECT_EQ(m_Recorder.Only({"material"}),
              (std::vector<std::string>{"material blur", "material depth", "material apply"}));
    // Only bit 0 is tested, so other depth modes on the camera do not matter.
    EXPECT_NE(m_Camera->depthTextureMode().value__ & 1, 0) << "the depth texture is asked for";

    // Without iterations the half-size depth goes to the apply unblurred.
    effect->blurIterations = 0;
    Render(effect, 1280, 720);
    // With no blur blits the half-size T2 itself is bound as the low-resolution depth.
    EXPECT_EQ(m_Recorder.Only({"blit", "plain", "tex _Lr"}),
              (std::vector<std::string>{"blit src>T1 depth#all", "plain T1>T2", "tex _LrDepthTex T2 apply",
                                        "blit src>dst apply#all"}));
    // A count from scene data is capped for the frame.
    effect->blurIterations = 100000;
    Render(effect, 64, 64);
    // Blits that read a temporary through a material are the blur blits, two per iteration, so 128
    // of them mean 64 iterations out of the 100000 asked for.
    EXPECT_EQ(m_Recorder.Only({"blit T"}).size(), 2u * 64u);
}
} // namespace
