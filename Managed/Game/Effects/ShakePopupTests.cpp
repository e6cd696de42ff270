// The shake popup: shown with its shake at once or after its delay in game
// time, its values from the opening record or the scene, a weaker shake
// than the running one left to the camera shake, and a requested close
// that lands on the next update.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Effects/ShakePopup.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class ShakePopupTest : public gametest::ArenaTest
{
protected:
    CameraShake_o* Shake() { return Singleton<GameDirector_o>::get_Instance()->get_CameraShake(); }
    // An active popup with its scene values, not yet opened.
    ShakePopup_o* MakePopup(float strength, float delay)
    {
        auto* popup = Add<ShakePopup_o>(MakeObject("Boss Popup"));
        popup->strength = strength;
        popup->delay = delay;
        return popup;
    }
    static PopupArgs_o* Args(float strength, float delay)
    {
        auto* args = vo::New<PopupArgs_o>();
        args->speed = strength;
        args->x = delay;
        args->y = 9.0f;
        args->z = 9.0f;
        return args;
    }
};

TEST_F(ShakePopupTest, ShakesAtOnceOrAfterItsDelay)
{
    ASSERT_NE(Shake(), nullptr);
    ShakePopup_o* now = MakePopup(0.0f, 0.0f);
    now->Open(1, Args(0.3f, 0.0f));
    EXPECT_FLOAT_EQ(Shake()->get_Strength(), 0.3f) << "a delay of 0 shakes on opening";
    EXPECT_FLOAT_EQ(now->strength, 0.3f);
    Shake()->Stop();

    ShakePopup_o* later = MakePopup(0.0f, 0.0f);
    later->Open(2, Args(0.4f, 0.5f));
    EXPECT_FLOAT_EQ(Shake()->get_Strength(), 0.0f) << "waiting";
    Frames(4, 0.1f);
    EXPECT_FLOAT_EQ(Shake()->get_Strength(), 0.0f) << "0.4 s of 0.5";
    Frame(0.15f);
    EXPECT_NEAR(Shake()->get_Strength(), 0.4f, 0.15f * 0.2f + 1e-5f) << "shaken once 0.5 s passed (one frame's decay at most)";
    EXPECT_LE(later->delay, 0.0f);
    const float after = Shake()->get_Strength();
    Frame(0.1f);
    EXPECT_LT(Shake()->get_Strength(), after) << "shakes once, then the shake decays";
}

TEST_F(ShakePopupTest, WithoutARecordKeepsTheSceneValuesAndAWeakerShakeIsIgnored)
{
    ASSERT_NE(Shake(), nullptr);
    Shake()->Shake(0.5f);
    ShakePopup_o* popup = MakePopup(0.2f, 0.0f);
    popup->Open(3, nullptr);
    EXPECT_FLOAT_EQ(popup->strength, 0.2f);
    EXPECT_FLOAT_EQ(Shake()->get_Strength(), 0.5f) << "the stronger running shake stays";
    EXPECT_FALSE(popup->QueryFlag());
}

TEST_F(ShakePopupTest, ARequestedCloseLandsOnTheNextUpdate)
{
    ShakePopup_o* popup = MakePopup(0.1f, 0.0f);
    DorodEngine::GameObject_o* go = popup->get_gameObject();
    popup->Open(4, nullptr);
    popup->RequestClose();
    EXPECT_TRUE(go->get_activeSelf()) << "not before the update";
    Frame(0.1f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf()) << "closed: back to the pool";
}
} // namespace
