// Grayscale, sepia and the screen overlay over the recording stand-in.
#include "Managed/ImageEffects/Grayscale.h"
#include "Managed/ImageEffects/ScreenOverlay.h"
#include "Managed/ImageEffects/SepiaTone.h"
#include "Managed/ImageEffects/Testing/EffectTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ImageEffects;

// Runs the three simple tone effects one frame at a time and compares the material properties and
// blits they log. Render clears the log before each frame, so every expectation covers the latest
// frame only. The effects are called through their own type, which is why Render is a template.
class ColorToneTest : public effecttest::EffectTest
{
protected:
    template <class T> void Render(T* effect)
    {
        DorodEngine::RenderTexture_o* src = m_Recorder.Target("src", 32, 32);
        DorodEngine::RenderTexture_o* dst = m_Recorder.Target("dst", 32, 32);
        m_Recorder.Clear();
        effect->OnRenderImage(src, dst);
    }
};

TEST_F(ColorToneTest, GrayscaleAndSepiaBlitEveryPassOfAMaterialMadeAfreshAfterDisable)
{
    auto* gray = AddEffect<Grayscale_o>();
    gray->shader = m_Recorder.Shader("gray");
    gray->rampOffset = -0.25f;
    Render(gray);
    // Without a ramp texture the property is cleared and the blit still runs.
    EXPECT_EQ(m_Recorder.Only({"tex", "float", "blit"}),
              (std::vector<std::string>{"tex _RampTex null gray", "float _RampOffset -0.25 gray",
                                        "blit src>dst gray#all"}));
    // Assigned after a frame has already run, which shows that the property is sent anew on each
    // frame and not just when the material is made.
    gray->rampTexture = m_Recorder.Texture("ramp", 256, 1);
    Render(gray);
    EXPECT_EQ(m_Recorder.Only({"tex"}), std::vector<std::string>{"tex _RampTex ramp gray"});

    auto* sepia = AddEffect<SepiaTone_o>();
    sepia->shader = m_Recorder.Shader("sepia");
    Render(sepia);
    EXPECT_EQ(m_Recorder.Only({"blit"}), std::vector<std::string>{"blit src>dst sepia#all"});
    // The count is compared across the Clear inside Render, so it must keep materials made before
    // that call.
    const int made = m_Recorder.MaterialsMade();
    sepia->set_enabled(false);
    sepia->set_enabled(true);
    Render(sepia);
    EXPECT_EQ(m_Recorder.MaterialsMade(), made + 1) << "a new material after disable and enable";
}

TEST_F(ColorToneTest, TheOverlaySendsTheIdentityTransformAndItsModeAsThePass)
{
    auto* overlay = AddEffect<ScreenOverlay_o>();
    overlay->overlayShader = m_Recorder.Shader("overlay", true, 5);
    overlay->overlayIntensity = 0.5f;
    // The mode goes unchanged into the blit as its pass number: 3 gives "overlay#3" and 0 gives
    // "overlay#0". Reusing one component also shows that a changed mode applies on the next frame.
    for (int32_t mode : {3, 0, 7})
    {
        overlay->overlayBlendMode = mode;
        Render(overlay);
        EXPECT_EQ(m_Recorder.Only({"vec", "float", "tex", "blit"}),
                  (std::vector<std::string>{"vec _UV_Transform 1 0 0 1 overlay", "float _Intensity 0.5 overlay",
                                            "tex _Overlay null overlay",
                                            "blit src>dst overlay#" + std::to_string(mode)}));
    }
}
} // namespace
