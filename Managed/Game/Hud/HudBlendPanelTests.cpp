// The HUD blend panel: shown on screen 5 once however often it comes, the
// weight fading at 2 a second and reversing from where it stands, the
// content deactivated once faded out, and the camera blender's sources.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/HudBlendPanel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class HudBlendPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o::vo_GetStatics()->s_Instance = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        // OnEnable null-checks the current HUD, so the HUD is registered with the director before
        // MakePanel adds a panel.
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(m_Hud);
    }
    void TearDown() override
    {
        // These statics would otherwise keep objects of this test for the next one.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    HudBlendPanel_o* MakePanel()
    {
        DorodEngine::GameObject_o* go = MakeObject("Panel");
        auto* panel = Add<HudBlendPanel_o>(go);
        panel->content = MakeObject("Content", go);
        // Starts hidden, so that an active content later proves the panel's own enter step.
        panel->content->SetActive(false);
        return panel;
    }
    HudController_o* m_Hud = nullptr;
};

TEST_F(HudBlendPanelTest, ShowsOnceFadesAndReversesFromItsWeight)
{
    // Made before the panel, which links to a blender once, on being enabled.
    CameraBlender_o* blender = Add<CameraBlender_o>(MakeObject("View"));
    HudBlendPanel_o* panel = MakePanel();
    EXPECT_EQ(blender->get_WeightCount(), 1);

    m_Hud->SetState(5);
    Frame(0.1f);
    m_Hud->SetState(5); // again: the fade goes on
    Frame(0.1f);
    EXPECT_TRUE(panel->content->get_activeSelf());
    // Two frames of 0.1 s at 2 a second add 0.2 each.
    EXPECT_FLOAT_EQ(panel->get_Weight(), 0.4f);

    m_Hud->SetState(3);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->get_Weight(), 0.2f) << "back from where it stood";
    EXPECT_TRUE(panel->content->get_activeSelf());
    Frame(0.1f);
    // The frame before should bring 0.2 down to 0; this one covers a rounding remainder.
    Frame(0.1f);
    EXPECT_EQ(panel->get_Weight(), 0.0f);
    // With no animator set there is no closing animation to wait for.
    EXPECT_FALSE(panel->content->get_activeSelf());

    // Deactivating the object runs OnDisable, which takes the weight source off the blender.
    panel->get_gameObject()->SetActive(false);
    EXPECT_EQ(blender->get_WeightCount(), 0);
}

TEST_F(HudBlendPanelTest, WithoutABlenderItStillShowsItsContent)
{
    HudBlendPanel_o* panel = MakePanel();
    m_Hud->SetState(5);
    // Full weight needs five frames of 0.2; the other five show that it stays at 1.
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_EQ(panel->get_Weight(), 1.0f);
    EXPECT_TRUE(panel->content->get_activeSelf());
}
} // namespace
