// The axis tracker over the input manager's "Horizontal" axis, held and let
// go by its keys between stepped frames; the HUD's back input (escape, the
// "Cancel" axis) runs its back action once a press.
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/InputAxes.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Input/InputManager.h"

namespace inputaxestest
{
VO_MANAGED_CLASS(BackProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, backs),
    METHOD(Public, void, Back, ()));
void BackProbe_o::Back()
{
    ++backs;
}
} // namespace inputaxestest
VO_DEFINE_TYPE(inputaxestest::BackProbe_o);

namespace
{
using namespace SpaceShooter;

class InputAxesTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        m_Axes = Add<InputAxes_o>(MakeObject("Input Axes"));
        m_Horizontal = vo::StringNew("Horizontal");
    }
    int32_t State()
    {
        int32_t state = -1;
        m_Axes->axisStates->TryGetValue(m_Horizontal, &state);
        return state;
    }
    void Key(const char* name, bool down) { Input().SetKeyState(InputManager::KeyNameToCode(name), down); }

    InputAxes_o* m_Axes = nullptr;
    vo::Vo2ZozString* m_Horizontal = nullptr;
};

TEST_F(InputAxesTest, PressHoldAndRelease)
{
    Frame();
    EXPECT_FALSE(m_Axes->GetAxisDown(m_Horizontal)); // not pushed: stays out
    EXPECT_EQ(State(), -1);
    Key("right", true);
    Frame();
    // Every query of the frame answers true; after the refresh (Update) the
    // held axis answers false.
    EXPECT_TRUE(m_Axes->GetAxisDown(m_Horizontal));
    EXPECT_TRUE(m_Axes->WasPressed(m_Horizontal));
    EXPECT_EQ(State(), 3);
    Frame();
    EXPECT_EQ(State(), 2);
    EXPECT_FALSE(m_Axes->GetAxisDown(m_Horizontal));
    EXPECT_FALSE(m_Axes->GetAxisUp(m_Horizontal));
    Key("right", false);
    Frame();
    EXPECT_EQ(State(), 1);
    EXPECT_TRUE(m_Axes->GetAxisUp(m_Horizontal));
    Frame();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_Axes->GetAxisUp(m_Horizontal));
}

// Pushed and let go within one refresh period: 3 -> 1 -> 0, the release seen
// for one frame. A negative value counts as pushed.
TEST_F(InputAxesTest, ATapGoesFromPressedToReleasedToIdle)
{
    Key("left", true);
    Frame();
    EXPECT_TRUE(m_Axes->GetAxisDown(m_Horizontal));
    Key("left", false);
    Frame();
    EXPECT_EQ(State(), 1);
    EXPECT_TRUE(m_Axes->GetAxisUp(m_Horizontal));
    Frame();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_Axes->GetAxisUp(m_Horizontal));
}

TEST_F(InputAxesTest, AnAxisNobodyAskedForNeverReportsARelease)
{
    Key("right", true);
    Frames(2);
    Key("right", false);
    Frames(2);
    EXPECT_FALSE(m_Axes->GetAxisUp(m_Horizontal));
    EXPECT_EQ(m_Axes->axisStates->Count(), 0);
}

TEST_F(InputAxesTest, TheHudsBackActionRunsOncePerPressOfTheBackInput)
{
    auto* hud = Add<HudController_o>(MakeObject("HUD"));
    Frame(); // no action set: nothing
    auto* probe = vo::New<inputaxestest::BackProbe_o>();
    const uint32_t handle = vo::GCHandleNew(probe, vo::kGCHandleKindStrong);
    hud->backAction =
        DorodEngine::DorodAction_o::New(probe, vo::ClassGetMethod(inputaxestest::BackProbe_o::vo_Class(), "Back", 0));
    Key("escape", true);
    Frames(3);
    EXPECT_EQ(probe->backs, 1) << "held: once";
    Key("escape", false);
    Frames(2);
    Key("escape", true);
    Frame();
    EXPECT_EQ(probe->backs, 2);
    vo::GCHandleFree(handle);
}
} // namespace
