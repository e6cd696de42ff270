// The axis tracker over the input manager's "Horizontal" axis, held and let
// go by its keys between stepped frames.
#include "Managed/Game/Services/InputAxes.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Input/InputManager.h"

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
} // namespace
