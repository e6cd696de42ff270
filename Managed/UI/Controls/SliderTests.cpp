// The slider: clamping and whole numbers (halves to even), the limits and
// the step of moves, the anchors it drives in each sense, pressing on and
// beside the handle and dragging, navigation along and across its axis, and
// values that are not finite numbers.
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/Slider.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Builds sliders whose fill and handle each sit in an area of their own, because the slider takes
// a rect's parent as its container. Value events are logged as the slider's name and the number,
// such as "S 0.6", and read back through Heard().
class SliderTest : public ControlsTest
{
protected:
    using Log = std::vector<std::string>;
    // A 200 x 20 slider at (100, 100) with a fill area and a handle area over
    // its whole rect; the handle 20 wide from its anchor, the fill from the start.
    Slider_o* MakeSlider(const char* name, Slider_Direction direction = Slider_Direction::LeftToRight)
    {
        Slider_o* slider = MakeControl<Slider_o>(name, 100.0f, 100.0f, 200.0f, 20.0f);
        GameObject_o* go = slider->get_gameObject();
        GameObject_o* fillArea = MakeRect("Fill Area", go, 0.0f, 0.0f, 200.0f, 20.0f);
        GameObject_o* handleArea = MakeRect("Handle Slide Area", go, 0.0f, 0.0f, 200.0f, 20.0f);
        GameObject_o* fill = MakeRect("Fill", fillArea, 0.0f, 0.0f, 0.0f, 0.0f);
        GameObject_o* handle = MakeRect("Handle", handleArea, 0.0f, 0.0f, 20.0f, 0.0f);
        slider->set_direction(direction);
        // The fill is already parented to its area here; the setter caches that parent as the
        // container at once.
        slider->set_fillRect(Component_GetComponentOf<RectTransform_o>(fill->get_transform()));
        slider->set_handleRect(Component_GetComponentOf<RectTransform_o>(handle->get_transform()));
        ListenFloat(slider->onValueChanged(), name);
        return slider;
    }
};

// One slider is reused for the table, so each row sets the whole number flag and both limits
// before its input. The row with -2.5 shows that halves go to the even neighbour, -2, and not
// simply downwards.
TEST_F(SliderTest, ValuesAreClampedAndWholeNumbersRoundHalvesToEven)
{
    Slider_o* s = MakeSlider("S");
    struct Case
    {
        float min, max;
        bool whole;
        float input, stored;
    } cases[] = {
        {0, 10, true, 2.5f, 2}, {0, 10, true, 3.5f, 4}, {-10, 10, true, -2.5f, -2}, {0, 10, true, 11, 10},
        {0, 1, false, -1, 0},   {0, 1, false, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        s->set_wholeNumbers(c.whole);
        s->set_minValue(c.min);
        s->set_maxValue(c.max);
        s->set_value(c.input);
        EXPECT_EQ(c.stored, s->get_value()) << c.input;
    }
    s->set_wholeNumbers(true);
    EXPECT_EQ(1.0f, s->stepSize());
    s->set_wholeNumbers(false);
    s->set_minValue(2.0f);
    s->set_maxValue(2.0f);
    // With both limits at 2 there is no range to divide by, so the position is 0, and any
    // normalized input lands on 2.
    EXPECT_EQ(0.0f, s->normalizedValue()) << "min equal to max";
    s->set_normalizedValue(0.7f);
    EXPECT_EQ(2.0f, s->get_value());
}

TEST_F(SliderTest, MovesStepAndStopAtTheLimitAndALowerMaximumReclamps)
{
    Slider_o* s = MakeSlider("S");
    s->set_value(0.95f);
    // Drops the event raised by setting 0.95, so the log starts with the moves.
    Heard().clear();
    EXPECT_FLOAT_EQ(0.1f, s->stepSize());
    // 0.95 + 0.1 is clamped to 1 and reported. The second move asks for 1.1, is clamped to 1 again
    // and raises no event.
    s->OnMove(Move(MoveDirection::Right));
    s->OnMove(Move(MoveDirection::Right));
    EXPECT_EQ((Log{"S 1"}), Heard()) << "clamped to 1, then nothing changes";
    s->set_maxValue(0.5f);
    EXPECT_EQ((Log{"S 1", "S 0.5"}), Heard());
    // The step follows the new range: a tenth of 0..0.5 is 0.05, so 0.5 goes to 0.45.
    s->OnMove(Move(MoveDirection::Left));
    EXPECT_EQ((Log{"S 1", "S 0.5", "S 0.45"}), Heard());
}

// 0.25 and 0.75 are exact in binary, which lets the anchors be compared with EXPECT_EQ. The
// reversed directions move the fill's minimum to 0.75 and leave its maximum at 1.
TEST_F(SliderTest, TheAnchorsFollowTheValueInEachSense)
{
    struct Case
    {
        Slider_Direction direction;
        Vector2_v fillMin, fillMax, handleMin;
    } cases[] = {
        {Slider_Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {Slider_Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {Slider_Direction::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}},
        {Slider_Direction::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}},
    };
    for (const Case& c : cases)
    {
        Slider_o* s = MakeSlider("S", c.direction);
        s->set_value(0.25f);
        const Vector2_v fillMin = s->fillRect()->get_anchorMin();
        const Vector2_v fillMax = s->fillRect()->get_anchorMax();
        const Vector2_v handleMin = s->handleRect()->get_anchorMin();
        const int d = static_cast<int>(c.direction);
        EXPECT_EQ(c.fillMin.x, fillMin.x) << d;
        EXPECT_EQ(c.fillMin.y, fillMin.y) << d;
        EXPECT_EQ(c.fillMax.x, fillMax.x) << d;
        EXPECT_EQ(c.fillMax.y, fillMax.y) << d;
        EXPECT_EQ(c.handleMin.x, handleMin.x) << d;
        EXPECT_EQ(c.handleMin.y, handleMin.y) << d;
        // Disabled before the next pass builds another slider at the same place.
        s->set_enabled(false);
    }
}

TEST_F(SliderTest, PressingTheHandleKeepsTheValueAndPressingBesideItJumps)
{
    Slider_o* s = MakeSlider("S");
    s->set_value(0.5f); // the handle spans 100..120 of the area
    GameObject_o* area = s->handleRect()->parent()->get_gameObject();
    Heard().clear();
    PointerEventData_o* onHandle = Pointer();
    // The press is 5 to the right of the handle's start at 100, and that 5 becomes the grab
    // offset.
    onHandle->set_position(ScreenOf(area, 105.0f, 10.0f));
    s->OnInitializePotentialDrag(onHandle);
    EXPECT_FALSE(onHandle->useDragThreshold());
    s->OnPointerDown(onHandle);
    EXPECT_EQ(Log{}, Heard()) << "grabbed where it is";
    // (125 - 5) / 200 gives 0.6; without the offset it would be 0.625.
    onHandle->set_position(ScreenOf(area, 125.0f, 10.0f));
    s->OnDrag(onHandle);
    EXPECT_EQ((Log{"S 0.6"}), Heard()) << "dragged by 20 of 200, the grab offset kept";

    PointerEventData_o* onTrack = Pointer();
    // The handle now spans 120..140, so 50 is on the bare track. The offset is cleared and 50 /
    // 200 gives 0.25.
    onTrack->set_position(ScreenOf(area, 50.0f, 10.0f));
    s->OnPointerDown(onTrack);
    EXPECT_EQ((Log{"S 0.6", "S 0.25"}), Heard()) << "jumped under the press";
    onTrack->set_button(PointerEventData_InputButton::Right);
    // A left press here would give 190 / 200 = 0.95, so an unchanged log shows that the button was
    // tested.
    onTrack->set_position(ScreenOf(area, 190.0f, 10.0f));
    s->OnPointerDown(onTrack);
    s->OnDrag(onTrack);
    EXPECT_EQ((Log{"S 0.6", "S 0.25"}), Heard()) << "other buttons are ignored";

    // A container of no size along the axis takes no presses.
    s->handleRect()->parent()->GetComponent<RectTransform_o>()->set_sizeDelta(Vector2_v{0.0f, 20.0f});
    onTrack->set_button(PointerEventData_InputButton::Left);
    // The press misses the handle and reaches UpdateDrag, which returns before dividing by the
    // zero width.
    s->OnPointerDown(onTrack);
    EXPECT_EQ(0.25f, s->get_value());
}

// The slider is vertical, so Up changes the value while Right runs across the axis and hands the
// selection to the neighbour.
TEST_F(SliderTest, AutomaticNavigationMovesAlongTheAxisAndLeavesAcrossIt)
{
    Slider_o* s = MakeSlider("S", Slider_Direction::BottomToTop);
    Selectable_o* neighbour = MakeControl<Selectable_o>("N", 400.0f, 100.0f);
    m_EventSystem->SetSelectedGameObject(s->get_gameObject());
    s->OnMove(Move(MoveDirection::Up));
    EXPECT_FLOAT_EQ(0.1f, s->get_value());
    s->OnMove(Move(MoveDirection::Right));
    EXPECT_EQ(neighbour->get_gameObject(), m_EventSystem->get_currentSelectedGameObject());
    EXPECT_FLOAT_EQ(0.1f, s->get_value());
    // An explicit target on that side wins over changing the value.
    Navigation_v nav = s->navigation();
    nav.set_mode(Navigation_Mode::Explicit);
    nav.set_selectOnUp(neighbour);
    s->set_navigation(nav);
    // Selects the slider again, since the move to the right left the neighbour selected and the
    // check below would pass without any move.
    m_EventSystem->SetSelectedGameObject(s->get_gameObject());
    s->OnMove(Move(MoveDirection::Up));
    EXPECT_EQ(neighbour->get_gameObject(), m_EventSystem->get_currentSelectedGameObject());
    EXPECT_FLOAT_EQ(0.1f, s->get_value());
}

// Infinity is expected to give 0.2 as well, although clamping alone would take it to the maximum
// of 1.
TEST_F(SliderTest, AValueThatIsNotANumberIsTakenAsTheMinimumWithAWarning)
{
    Slider_o* s = MakeSlider("S");
    s->set_minValue(0.2f);
    s->set_value(0.5f);
    Heard().clear();
    LogCapture log;
    ForgetWarnings();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // In the first pass the value is already 0.5, so this is silent; in the second it raises
        // the "S 0.5" found between the two "S 0.2" entries.
        s->set_value(0.5f);
        s->set_value(bad);
        EXPECT_EQ(0.2f, s->get_value());
        EXPECT_TRUE(std::isfinite(s->handleRect()->get_anchorMin().x));
    }
    const std::vector<std::string> warnings = ControlsWarnings(log);
    ASSERT_EQ(2u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("Slider 'S'")) << warnings[0];
    EXPECT_EQ((Log{"S 0.2", "S 0.5", "S 0.2"}), Heard());
}
} // namespace controlstest

namespace controlstest
{
TEST_F(SliderTest, SetDirectionFlipsTheRectLayoutOnlyWhenAsked)
{
    Slider_o* s = MakeSlider("S");
    RectTransform_o* rect = Component_GetComponentOf<RectTransform_o>(s->get_transform());
    s->SetDirection(Slider_Direction::RightToLeft, false);
    EXPECT_EQ(0.0f, rect->get_pivot().x) << "the layout is left alone";
    // Turns back without touching the layout, so that the next call is a real change of sense.
    // Repeating RightToLeft would find nothing to mirror.
    s->SetDirection(Slider_Direction::LeftToRight, false);
    s->SetDirection(Slider_Direction::RightToLeft, true);
    EXPECT_EQ(1.0f, rect->get_pivot().x) << "mirrored on the horizontal axis";
    EXPECT_EQ(200.0f, rect->get_sizeDelta().x);
    // Both directions are reversed, so the axes are swapped without mirroring: 200 x 20 becomes 20
    // x 200.
    s->SetDirection(Slider_Direction::TopToBottom, true);
    EXPECT_EQ(20.0f, rect->get_sizeDelta().x) << "the axes swapped";
    EXPECT_EQ(200.0f, rect->get_sizeDelta().y);
    EXPECT_FLOAT_EQ(0.0f, s->handleRect()->get_anchorMin().x);
    EXPECT_FLOAT_EQ(1.0f, s->handleRect()->get_anchorMin().y) << "value 0 at the top";
}
} // namespace controlstest

namespace controlstest
{
TEST_F(SliderTest, AnimatedAnchorsAreReplacedAndReportedWhenTheyDiffered)
{
    Slider_o* s = MakeSlider("S");
    s->set_value(0.25f);
    Heard().clear();
    s->OnDidApplyAnimationProperties();
    EXPECT_EQ(Log{}, Heard()) << "the anchors agree with the value";
    // Stands in for an animation that moved the fill's edge to 0.6 while the stored value stayed
    // at 0.25.
    s->fillRect()->set_anchorMax(Vector2_v{0.6f, 1.0f});
    s->OnDidApplyAnimationProperties();
    // The difference between 0.6 and 0.25 raises the event, but it carries the stored value: the
    // anchors never feed back into it.
    EXPECT_EQ((Log{"S 0.25"}), Heard());
    EXPECT_EQ(0.25f, s->fillRect()->get_anchorMax().x) << "the value's anchors again";
}
} // namespace controlstest

#include "Managed/UI/Core/Image.h"

namespace controlstest
{
TEST_F(SliderTest, AFilledFillImageTakesTheValueAsItsFillAmount)
{
    for (Slider_Direction direction : {Slider_Direction::LeftToRight, Slider_Direction::TopToBottom})
    {
        Slider_o* s = MakeSlider("S", direction);
        Image_o* fill = Add<Image_o>(s->fillRect()->get_gameObject());
        fill->set_type(Image_Type::Filled);
        // The image was added after the references were cached. Setting the same rect again would
        // count as no change, so it goes through null to force a new lookup.
        s->set_fillRect(nullptr);
        s->set_fillRect(Component_GetComponentOf<RectTransform_o>(fill->get_transform()));
        s->set_value(0.25f);
        // The amount is 0.25 for TopToBottom too; the reversed sense shows in the handle, at 0.75.
        EXPECT_EQ(0.25f, fill->fillAmount());
        EXPECT_EQ(0.0f, s->fillRect()->get_anchorMin().x);
        EXPECT_EQ(0.0f, s->fillRect()->get_anchorMin().y);
        EXPECT_EQ(1.0f, s->fillRect()->get_anchorMax().x);
        EXPECT_EQ(1.0f, s->fillRect()->get_anchorMax().y);
        const Vector2_v handle = s->handleRect()->get_anchorMin();
        EXPECT_EQ(direction == Slider_Direction::LeftToRight ? 0.25f : 0.75f,
                  direction == Slider_Direction::LeftToRight ? handle.x : handle.y)
            << "the handle still follows the value";
        // An image of another type: the anchors show the value.
        fill->set_type(Image_Type::Sliced);
        // The image type is read at each draw, so no new lookup is needed. The value goes into the
        // anchors and the fill amount keeps its last 0.25.
        s->set_value(0.5f);
        EXPECT_EQ(0.25f, fill->fillAmount());
        s->set_enabled(false);
    }
}
} // namespace controlstest
