// The stick axis source: only the stick's horizontal axis presses it, and
// letting go (or moving back onto the vertical) resets it whole.
#include "Managed/Game/Input/StickAxisInput.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;

// Works on the static stick list, so each test here must leave that list empty for the next one.
class StickAxisInputTest : public servicestest::ServicesTest
{
protected:
    void TearDown() override
    {
        // The list is declared without an initial value, hence the null check. Clearing it comes
        // before the base teardown, while the fixture's runtime is still up.
        if (VirtualStick_o::vo_GetStatics()->sticks != nullptr)
            VirtualStick_o::vo_GetStatics()->sticks->Clear();
        ServicesTest::TearDown();
    }
};

TEST_F(StickAxisInputTest, OnlyTheHorizontalAxisPressesAndLettingGoResets)
{
    // A second active stick with another id, pushed fully left: if ids were mixed up, the
    // direction would read -1.
    VirtualStick_o* other = Keep(vo::New<VirtualStick_o>());
    other->id = 1;
    other->active = true;
    other->vector = Vector2_v{-1.0f, 0.0f};
    VirtualStick_o* stick = Keep(vo::New<VirtualStick_o>());
    stick->id = 3;
    VirtualStick_o::Register(other);
    VirtualStick_o::Register(stick);
    // The same stick again, to show that a repeated Register leaves the count at 2.
    VirtualStick_o::Register(stick);
    EXPECT_EQ(VirtualStick_o::vo_GetStatics()->sticks->Count(), 2) << "listed once";

    StickAxisInput_o* input = Keep(vo::New<StickAxisInput_o>(3));
    // The stick is deflected but its active flag was not set, so the poll must not press.
    stick->vector = Vector2_v{0.5f, 0.7f};
    input->Poll();
    EXPECT_FALSE(input->active) << "an inactive stick reads (0, 0)";

    stick->active = true;
    stick->vector = Vector2_v{0.0f, 1.0f};
    input->Poll();
    EXPECT_FALSE(input->active) << "straight up is (0, 0) on the horizontal";

    stick->vector = Vector2_v{0.5f, 0.7f};
    input->Poll();
    EXPECT_TRUE(input->active);
    EXPECT_TRUE(input->pressed);
    EXPECT_EQ(input->direction.x, 0.5f);
    EXPECT_EQ(input->direction.y, 0.0f);

    // Both are set by hand so that a second press, or a reset that skips secondVector, would show.
    input->pressed = false;
    input->secondVector = Vector2_v{2.0f, 2.0f};
    stick->vector = Vector2_v{-0.25f, -0.7f};
    input->Poll();
    EXPECT_EQ(input->direction.x, -0.25f) << "held: the direction follows";
    EXPECT_FALSE(input->pressed) << "and it is not pressed again";

    stick->active = false;
    input->Poll();
    EXPECT_FALSE(input->active);
    EXPECT_FALSE(input->pressed);
    EXPECT_EQ(input->direction.x, 0.0f);
    EXPECT_EQ(input->secondVector.x, 0.0f);

    VirtualStick_o::Unregister(stick);
    // Active again with its last vector (-0.25, -0.7), so only the missing listing can give 0.
    stick->active = true;
    EXPECT_EQ(VirtualStick_o::VectorOf(3).x, 0.0f) << "an unlisted stick is not read";
}
} // namespace
