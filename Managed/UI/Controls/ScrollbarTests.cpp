// The scroll bar: stepped values and when they are reported, the handle's
// anchors, reversed directions for moves and presses, the page repeat once a
// frame while the track is held, drags keeping the grab offset, and values
// that are not finite numbers.
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Builds bars with the default size of 0.2, so the handle is 40 wide on the 200 wide area and has
// 160 left to slide in. Changes are logged as the bar's name and the reported value.
class ScrollbarTest : public ControlsTest
{
protected:
    using Log = std::vector<std::string>;
    // A 200 x 20 bar at (100, 100) whose sliding area is its whole rect; the
    // handle fills its anchors.
    Scrollbar_o* MakeBar(const char* name, Scrollbar_Direction direction = Scrollbar_Direction::LeftToRight)
    {
        Scrollbar_o* bar = MakeControl<Scrollbar_o>(name, 100.0f, 100.0f, 200.0f, 20.0f);
        GameObject_o* area = MakeRect("Sliding Area", bar->get_gameObject(), 0.0f, 0.0f, 200.0f, 20.0f);
        GameObject_o* handle = MakeRect("Handle", area, 0.0f, 0.0f, 0.0f, 0.0f);
        bar->set_direction(direction);
        bar->set_handleRect(Component_GetComponentOf<RectTransform_o>(handle->get_transform()));
        ListenFloat(bar->onValueChanged(), name);
        return bar;
    }
    // The handle's parent is the container the bar measures against, so test positions are given
    // in its coordinates.
    static GameObject_o* Area(Scrollbar_o* bar) { return bar->handleRect()->parent()->get_gameObject(); }
};

TEST_F(ScrollbarTest, SteppedValuesAreReportedWhenTheRawValueDiffers)
{
    Scrollbar_o* b = MakeBar("B");
    b->set_numberOfSteps(5);
    // Set compares the previous raw value with the new stepped 0.25. The stored 0, 0.3 and 0.26
    // differ from it; only the fourth write finds 0.25 already there and stays silent.
    for (float v : {0.3f, 0.26f, 0.25f, 0.25f})
        b->set_value(v);
    EXPECT_EQ((Log{"B 0.25", "B 0.25", "B 0.25"}), Heard()) << "0.3, 0.26, 0.25: each raw value differed";
    EXPECT_FLOAT_EQ(0.25f, b->stepSize());
    // 0.375 * 4 = 1.5, which rounds to 2, and 2 / 4 = 0.5.
    b->set_value(0.375f);
    EXPECT_EQ(0.5f, b->get_value()) << "a half goes to the even step";
    b->set_numberOfSteps(0);
    EXPECT_EQ((Log{"B 0.25", "B 0.25", "B 0.25", "B 0.5"}), Heard()) << "0.375 raw both before and after";
    b->set_value(0.3f);
    // Raw 0.3 now reads 0.25, so changing the steps alone raises an event.
    b->set_numberOfSteps(5);
    EXPECT_EQ((Log{"B 0.25", "B 0.25", "B 0.25", "B 0.5", "B 0.3", "B 0.25"}), Heard())
        << "new steps re-apply the value";
    b->set_size(1.5f);
    EXPECT_EQ(1.0f, b->size());
    b->set_size(0.2f);
    // The movement is 0.5 * (1 - 0.2) = 0.4, and the far anchor adds the size.
    b->set_value(0.5f);
    EXPECT_FLOAT_EQ(0.4f, b->handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.6f, b->handleRect()->get_anchorMax().x);
    EXPECT_EQ(0.0f, b->handleRect()->get_anchorMin().y);
    EXPECT_EQ(1.0f, b->handleRect()->get_anchorMax().y);
}

TEST_F(ScrollbarTest, OnAReversedBarLeftMovesAndPressesIncreaseTheValue)
{
    Scrollbar_o* b = MakeBar("B", Scrollbar_Direction::RightToLeft);
    b->set_value(0.5f); // handle anchors 0.4..0.6: 80..120 of the area
    Heard().clear();
    // With no steps a move is worth 0.1. At value 0.6 the movement is 0.48, so the near anchor is
    // 1 - 0.48 - 0.2 = 0.32.
    b->OnMove(Move(MoveDirection::Left));
    EXPECT_FLOAT_EQ(0.6f, b->get_value());
    EXPECT_FLOAT_EQ(0.32f, b->handleRect()->get_anchorMin().x);
    PointerEventData_o* press = Pointer();
    // The handle now covers 64 to 104, so 10 lies on its left, where a reversed bar has its larger
    // values.
    press->set_position(ScreenOf(Area(b), 10.0f, 10.0f));
    b->OnPointerDown(press);
    EXPECT_FLOAT_EQ(0.8f, b->get_value()) << "paged by the size, towards the press";
    // Released before a frame passes, so the waiting coroutine resumes, finds the flag cleared and
    // does not page again.
    b->OnPointerUp(press);
    Frames(2);
    EXPECT_FLOAT_EQ(0.8f, b->get_value());
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesOncePerFrameUntilReleasedOrDragged)
{
    Scrollbar_o* b = MakeBar("B");
    PointerEventData_o* press = Pointer();
    // At value 0.6 the handle covers only 96 to 136, so it has not reached 190 and the repeat
    // would go on if the drag did not end it.
    press->set_position(ScreenOf(Area(b), 190.0f, 10.0f));
    b->OnPointerDown(press);
    // The first page happens within OnPointerDown itself, before a frame has run.
    EXPECT_EQ((Log{"B 0.2"}), Heard());
    Frame();
    Frame();
    EXPECT_EQ((Log{"B 0.2", "B 0.4", "B 0.6"}), Heard());
    b->OnBeginDrag(press);
    Frames(2);
    EXPECT_EQ((Log{"B 0.2", "B 0.4", "B 0.6"}), Heard()) << "a drag ends the repeat";

    Heard().clear();
    PointerEventData_o* right = Pointer();
    right->set_button(PointerEventData_InputButton::Right);
    right->set_position(ScreenOf(Area(b), 190.0f, 10.0f));
    // MayDrag refuses the button before the flag is set, so no coroutine starts.
    b->OnPointerDown(right);
    Frames(2);
    EXPECT_EQ(Log{}, Heard()) << "other buttons do nothing";
}

TEST_F(ScrollbarTest, ADragKeepsTheGrabOffset)
{
    Scrollbar_o* b = MakeBar("B");
    b->set_value(0.5f); // handle 80..120, centre 100
    Heard().clear();
    PointerEventData_o* drag = Pointer();
    drag->set_position(ScreenOf(Area(b), 110.0f, 10.0f));
    b->OnBeginDrag(drag);
    // The offset of 10 puts the centre back at 100 and the corner at 80; 80 / 160 is the 0.5
    // already stored, so Set returns without an event.
    b->OnDrag(drag);
    EXPECT_EQ(Log{}, Heard()) << "grabbed 10 right of the centre: no jump";
    drag->set_position(ScreenOf(Area(b), 126.0f, 10.0f));
    b->OnDrag(drag);
    // The corner moves 16 of the 160 left to it: 0.5 + 0.1.
    ASSERT_EQ(1u, Heard().size());
    EXPECT_FLOAT_EQ(0.6f, b->get_value());
}

TEST_F(ScrollbarTest, AValueThatIsNotANumberIsTakenAsZeroWithAWarning)
{
    Scrollbar_o* b = MakeBar("B");
    b->set_value(0.5f);
    LogCapture log;
    ForgetWarnings();
    b->set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, b->get_value());
    // The replacement value goes through the normal path, so the handle moves to the start as
    // well.
    EXPECT_EQ(0.0f, b->handleRect()->get_anchorMin().x);
    const std::vector<std::string> warnings = ControlsWarnings(log);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("Scrollbar 'B'")) << warnings[0];
}
} // namespace controlstest

namespace controlstest
{
TEST_F(ScrollbarTest, AScrollBarBringsItsRectTransform)
{
    GameObject_o* plain = MakeObject("plain");
    // The object starts without a RectTransform; the attribute registered by Scrollbar_Hook is
    // what makes adding the bar bring one. No handle is assigned, so the bar also has to cope with
    // a null container.
    ASSERT_NE(nullptr, Add<Scrollbar_o>(plain));
    EXPECT_NE(nullptr, vo::As<RectTransform_o>(plain->get_transform()));
}
} // namespace controlstest
