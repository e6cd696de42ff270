// The HUD's overlay: shown at once, then the blocker fading over a second
// and the parts from 1.8 to 2.2 s, the graphics disabled only once both are
// exactly 0, also when the fade starts on a transparent overlay.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Hud/HudOverlayFader.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Core/Image.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::UI::Image_o;

class HudOverlayFaderTest : public gametest::GameTest
{
protected:
    HudOverlayFader_o* MakeFader()
    {
        // Inactive until the graphics are assigned, because the fader looks up the parts' effects
        // in Awake.
        GameObject_o* go = MakeObject("Overlay", nullptr, false);
        blocker = Add<Image_o>(MakeObject("Blocker", go));
        GameObject_o* a = MakeObject("Part A", go);
        partA = Add<Image_o>(a);
        effect = Add<GradientEffect_o>(a);
        // Part B has no effect, so the tests also cover a part whose effect is null.
        partB = Add<Image_o>(MakeObject("Part B", go));
        auto* fader = Add<HudOverlayFader_o>(go);
        fader->blocker = blocker;
        fader->partA = partA;
        fader->partB = partB;
        go->SetActive(true);
        return fader;
    }
    // Steps the clock to t seconds after the fade began.
    void FadeTo(HudOverlayFader_o* fader, float t)
    {
        // The small tolerance keeps rounding in the summed 0.05 s steps from adding a frame past
        // t.
        while (DorodEngine::Time_o::get_time() - fader->fadeStart < t - 1e-4f)
            Frame(0.05f);
    }
    Image_o* blocker = nullptr;
    Image_o* partA = nullptr;
    Image_o* partB = nullptr;
    GradientEffect_o* effect = nullptr;
};

TEST_F(HudOverlayFaderTest, TheBlockerFadesFirstThenTheParts)
{
    HudOverlayFader_o* fader = MakeFader();
    // Start hides the overlay on this first frame; a Show before it would be undone.
    Frame();
    EXPECT_FALSE(blocker->get_enabled()) << "hidden on start";
    fader->Show();
    EXPECT_TRUE(blocker->get_enabled() && partA->get_enabled() && partB->get_enabled());
    EXPECT_TRUE(blocker->get_raycastTarget());
    EXPECT_EQ(blocker->get_color().a, 1.0f);

    fader->FadeOut();
    // Checked with no frame in between: FadeOut runs EnterFade at once, which also gives FadeTo a
    // fresh start time.
    EXPECT_FALSE(blocker->get_raycastTarget()) << "a fading overlay lets touches through";
    FadeTo(fader, 0.5f);
    EXPECT_NEAR(blocker->get_color().a, 0.5f, 1e-4f);
    // The parts hold full alpha until 1.8 s, and the effect's byte stays at 255.
    EXPECT_EQ(partA->get_color().a, 1.0f);
    EXPECT_EQ(effect->firstColor.a, 255);
    FadeTo(fader, 2.0f);
    EXPECT_NEAR(partA->get_color().a, 0.5f, 1e-4f);
    EXPECT_NEAR(partB->get_color().a, 0.5f, 1e-4f);
    // Half of 255 is 127.5, hence the tolerance of 1.
    EXPECT_NEAR(effect->thirdColor.a, 127, 1);
    // The blocker is transparent after 1 s, yet the graphics stay enabled until the parts reach 0
    // too.
    EXPECT_EQ(blocker->get_color().a, 0.0f);
    EXPECT_TRUE(partA->get_enabled());
    FadeTo(fader, 2.25f);
    EXPECT_FALSE(blocker->get_enabled() || partA->get_enabled() || partB->get_enabled());
}

TEST_F(HudOverlayFaderTest, AFadeOnATransparentOverlayStillWaitsForItsEnd)
{
    HudOverlayFader_o* fader = MakeFader();
    Frame();
    fader->Show();
    // Only the alphas are set to 0; the fade then writes 1 back to them on its first update, since
    // p is 1 before 1.8 s.
    fader->SetPartA(0.0f);
    fader->SetPartB(0.0f);
    fader->FadeOut();
    FadeTo(fader, 1.5f);
    EXPECT_TRUE(partA->get_enabled()) << "the parts were at 0, but their fade starts at 1.8 s";
    FadeTo(fader, 2.25f);
    EXPECT_FALSE(partA->get_enabled());
}
} // namespace
