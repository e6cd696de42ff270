// The scroll view: content bounds grown to the view about the pivot, the
// correction back to the view's edges (left and top first), the rubber band,
// drags from the start cursor, the wheel's one-axis remapping, the spring,
// inertia at any frame rate, the drag speed and a frame of zero length, the
// normalized positions and their dead band, and the scroll bars: sizes,
// values, the feedback that stops, visibility, and the viewport they shrink.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace scrollrecttest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

std::vector<std::string>& Positions()
{
    static std::vector<std::string> positions;
    return positions;
}

// Logs each reported normalized position as "(x, y)" with two decimals.
VO_MANAGED_CLASS(ScrollListener, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public, void, Moved, (DorodEngine::Vector2_v value)));
VO_DEFINE_TYPE(scrollrecttest::ScrollListener_o);

void ScrollListener_o::Moved(Vector2_v value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f)", static_cast<double>(value.x), static_cast<double>(value.y));
    Positions().push_back(text);
}

using Movement = ScrollRect_MovementType;
using Visibility = ScrollRect_ScrollbarVisibility;

class ScrollRectTest : public controlstest::ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Positions().clear();
    }
    void TearDown() override
    {
        ControlsTest::TearDown();
        Positions().clear();
    }

    // A 100 x 100 scroll rect at the canvas's corner (its own rect is the
    // view, pivot at its lower left) with a content rect of (w, h) whose
    // pivot is its lower left, at anchored position (x, y).
    ScrollRect_o* MakeScroll(float x, float y, float w, float h, Movement movement = Movement::Unrestricted)
    {
        m_View = MakeRect("view", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
        ScrollRect_o* scroll = Add<ScrollRect_o>(m_View);
        m_ContentObject = MakeRect("content", m_View, x, y, w, h);
        scroll->set_content(Rect(m_ContentObject));
        scroll->set_movementType(movement);
        return scroll;
    }
    static RectTransform_o* Rect(GameObject_o* go)
    {
        return Component_GetComponentOf<RectTransform_o>(go->get_transform());
    }
    Vector2_v At() { return Rect(m_ContentObject)->get_anchoredPosition(); }
    // The content's local position (what the normalized positions move).
    Vector3_v Local() { return m_ContentObject->get_transform()->get_localPosition(); }
    void Listen(ScrollRect_o* scroll)
    {
        auto* listener = Keep(vo::New<ScrollListener_o>());
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), Vector2_v::vo_Class());
        auto* action = static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, listener, vo::ClassGetMethod(ScrollListener_o::vo_Class(), "Moved", 1)));
        scroll->get_onValueChanged()->AddListener(action);
    }
    // A left-button drag that begins at view point from and moves to to.
    PointerEventData_o* Drag(ScrollRect_o* scroll, Vector2_v from, Vector2_v to)
    {
        PointerEventData_o* pointer = Pointer();
        pointer->set_position(ScreenOf(m_View, from.x, from.y));
        scroll->OnInitializePotentialDrag(pointer);
        scroll->OnBeginDrag(pointer);
        pointer->set_position(ScreenOf(m_View, to.x, to.y));
        scroll->OnDrag(pointer);
        return pointer;
    }
    void MoveTo(ScrollRect_o* scroll, PointerEventData_o* pointer, Vector2_v to)
    {
        pointer->set_position(ScreenOf(m_View, to.x, to.y));
        scroll->OnDrag(pointer);
    }
    void Wheel(ScrollRect_o* scroll, float x, float y)
    {
        PointerEventData_o* pointer = Pointer();
        pointer->set_scrollDelta(Vector2_v{x, y});
        scroll->OnScroll(pointer);
    }
    // A bar under parent at the given rect whose handle fills its sliding area.
    Scrollbar_o* MakeBar(const char* name, GameObject_o* parent, float x, float y, float w, float h,
                         Scrollbar_Direction direction)
    {
        Scrollbar_o* bar = MakeControl<Scrollbar_o>(name, x, y, w, h, parent);
        GameObject_o* area = MakeRect("area", bar->get_gameObject(), 0.0f, 0.0f, w, h);
        GameObject_o* handle = MakeRect("handle", area, 0.0f, 0.0f, 0.0f, 0.0f);
        bar->set_direction(direction);
        bar->set_handleRect(Rect(handle));
        return bar;
    }

    GameObject_o* m_View = nullptr;
    GameObject_o* m_ContentObject = nullptr;
};

TEST_F(ScrollRectTest, ContentSmallerThanTheViewIsGrownAwayFromItsPivot)
{
    // 50 x 40 hanging from the view's top-left corner by its top-left pivot.
    ScrollRect_o* s = MakeScroll(0.0f, 100.0f, 50.0f, 40.0f, Movement::Elastic);
    Rect(m_ContentObject)->set_pivot(Vector2_v{0.0f, 1.0f});
    s->UpdateBounds();
    Bounds_v content = s->contentBounds();
    EXPECT_NEAR(0.0f, content.get_min().x, 1e-4f);
    EXPECT_NEAR(100.0f, content.get_max().x, 1e-4f) << "grown to the right of a left pivot";
    EXPECT_NEAR(0.0f, content.get_min().y, 1e-4f) << "grown downwards from a top pivot";
    EXPECT_NEAR(100.0f, content.get_max().y, 1e-4f);
    // It cannot scroll: a drag moves it by the rubber band only, and it springs back.
    PointerEventData_o* p = Drag(s, Vector2_v{50.0f, 50.0f}, Vector2_v{50.0f, 80.0f});
    EXPECT_NEAR(100.0f + ScrollRect_o::RubberBandOffset(30.0f, 100.0f), At().y, 1e-3f);
    s->OnEndDrag(p);
    Frames(100);
    EXPECT_NEAR(100.0f, At().y, 1.0f);
    EXPECT_EQ(0.0f, s->get_velocity().y);
}

TEST_F(ScrollRectTest, WithoutContentNothingMovesAndThePositionsReadAZeroBox)
{
    m_View = MakeRect("view", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    ScrollRect_o* s = Add<ScrollRect_o>(m_View);
    EXPECT_FALSE(s->IsActive());
    PointerEventData_o* p = Pointer(50.0f, 50.0f);
    s->OnBeginDrag(p);
    EXPECT_FALSE(s->dragging());
    p->set_scrollDelta(Vector2_v{0.0f, -3.0f});
    s->OnScroll(p);
    s->set_velocity(Vector2_v{100.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(100.0f, s->get_velocity().x) << "no frame motion without content";
    EXPECT_EQ(0.0f, s->get_horizontalNormalizedPosition());
    EXPECT_EQ(0.0f, s->get_verticalNormalizedPosition());
}

TEST_F(ScrollRectTest, OffsetToViewTestsTheLeftAndTopEdgesFirst)
{
    Bounds_v view{};
    view.SetMinMax(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{100.0f, 100.0f, 0.0f});
    Bounds_v inside{}; // 10..90 on both axes: both edges of each axis are off
    inside.SetMinMax(Vector3_v{10.0f, 10.0f, 0.0f}, Vector3_v{90.0f, 90.0f, 0.0f});
    struct Case
    {
        Movement movement;
        bool horizontal, vertical;
        Vector2_v delta, expected;
    };
    const Case cases[] = {
        {Movement::Elastic, true, true, {0.0f, 0.0f}, {-10.0f, 10.0f}},  // left and top win
        {Movement::Clamped, true, true, {-20.0f, 20.0f}, {30.0f, -30.0f}}, // moved: right and bottom
        {Movement::Elastic, false, true, {0.0f, 0.0f}, {0.0f, 10.0f}},
        {Movement::Elastic, true, false, {0.0f, 0.0f}, {-10.0f, 0.0f}},
        {Movement::Unrestricted, true, true, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector2_v offset =
            ScrollRect_o::OffsetToView(view, inside, c.horizontal, c.vertical, c.movement, c.delta);
        EXPECT_FLOAT_EQ(c.expected.x, offset.x) << static_cast<int>(c.movement) << " delta " << c.delta.x;
        EXPECT_FLOAT_EQ(c.expected.y, offset.y) << static_cast<int>(c.movement) << " delta " << c.delta.x;
    }
}

TEST_F(ScrollRectTest, RubberBandStaysBelowTheOverstretchAndTheViewSize)
{
    struct Case
    {
        float overStretch, viewSize, expected;
    };
    // (1 - 1 / (|d| * 0.55 / v + 1)) * v * sign(d)
    const Case cases[] = {
        {100.0f, 100.0f, 35.483871f}, {-100.0f, 100.0f, -35.483871f}, {30.0f, 100.0f, 14.163090f},
        {0.0f, 100.0f, 0.0f},         {1.0e6f, 100.0f, 99.981819f},
    };
    for (const Case& c : cases)
    {
        const float band = ScrollRect_o::RubberBandOffset(c.overStretch, c.viewSize);
        EXPECT_NEAR(c.expected, band, 1e-3f) << c.overStretch;
        EXPECT_LE(std::fabs(band), std::fabs(c.overStretch));
        EXPECT_LT(std::fabs(band), c.viewSize);
    }
}

TEST_F(ScrollRectTest, DragsFollowThePointerFromTheStartAndStopOrLagPastTheEdge)
{
    struct Case
    {
        Movement movement;
        float dx;
        float expected;
    };
    // A 200 x 200 content at (0, -50); pulled right by 30 it would leave the
    // view's left edge by 30; pulled left by 50 it stays inside.
    const Case cases[] = {
        {Movement::Unrestricted, 30.0f, 30.0f}, {Movement::Clamped, 30.0f, 0.0f},
        {Movement::Elastic, 30.0f, 14.163090f},  {Movement::Elastic, -50.0f, -50.0f},
        {Movement::Clamped, -150.0f, -100.0f},
    };
    for (const Case& c : cases)
    {
        ScrollRect_o* s = MakeScroll(0.0f, -50.0f, 200.0f, 200.0f, c.movement);
        Frame();
        // Begin at (20, 20): the content follows the cursor's movement, not
        // its position.
        PointerEventData_o* p = Drag(s, Vector2_v{20.0f, 20.0f}, Vector2_v{20.0f + c.dx / 2.0f, 20.0f});
        MoveTo(s, p, Vector2_v{20.0f + c.dx, 20.0f});
        EXPECT_NEAR(c.expected, At().x, 1e-3f) << static_cast<int>(c.movement) << " by " << c.dx;
        EXPECT_NEAR(-50.0f, At().y, 1e-4f);
        EXPECT_TRUE(s->dragging());
        PointerEventData_o* right = Pointer();
        right->set_button(PointerEventData_InputButton::Right);
        s->OnEndDrag(right);
        EXPECT_TRUE(s->dragging()) << "the right button's end leaves the drag on";
        s->OnEndDrag(p);
        EXPECT_FALSE(s->dragging());
        Object_o::DestroyImmediate(m_View);
    }
}

TEST_F(ScrollRectTest, TheWheelIsRemappedToTheOneEnabledAxis)
{
    struct Case
    {
        bool horizontal, vertical;
        Vector2_v wheel;
        float sensitivity;
        Vector2_v moved;
    };
    const Case cases[] = {
        {true, false, {0.0f, -3.0f}, 1.0f, {3.0f, 0.0f}},
        {false, true, {0.0f, -3.0f}, 1.0f, {0.0f, 3.0f}},
        {false, true, {-4.0f, 1.0f}, 1.0f, {0.0f, -4.0f}}, // the larger x replaces y
        {true, true, {2.0f, -3.0f}, 2.0f, {4.0f, 6.0f}},
        {true, false, {2.0f, -1.0f}, 0.5f, {1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        ScrollRect_o* s = MakeScroll(-50.0f, -50.0f, 200.0f, 200.0f, Movement::Elastic);
        s->set_horizontal(c.horizontal);
        s->set_vertical(c.vertical);
        s->set_scrollSensitivity(c.sensitivity);
        Wheel(s, c.wheel.x, c.wheel.y);
        EXPECT_FLOAT_EQ(-50.0f + c.moved.x, At().x) << c.wheel.x << ", " << c.wheel.y;
        EXPECT_FLOAT_EQ(-50.0f + c.moved.y, At().y) << c.wheel.x << ", " << c.wheel.y;
        EXPECT_EQ(0.0f, s->get_velocity().x) << "the wheel leaves the velocity";
        Object_o::DestroyImmediate(m_View);
    }
    // Clamped: pushed past the edge it stops at it at once.
    ScrollRect_o* s = MakeScroll(-2.0f, -50.0f, 200.0f, 200.0f, Movement::Clamped);
    Wheel(s, 0.0f, 0.0f);
    s->set_vertical(false);
    Wheel(s, 0.0f, -5.0f);
    EXPECT_FLOAT_EQ(0.0f, At().x);
}

TEST_F(ScrollRectTest, InertiaLeavesTheDecelerationRateAfterOneSecondAtAnyFrameRate)
{
    for (int fps : {30, 60, 144})
    {
        ScrollRect_o* s = MakeScroll(-5000.0f, -50.0f, 10000.0f, 200.0f, Movement::Elastic);
        Frame();
        s->set_velocity(Vector2_v{1000.0f, 0.0f});
        const float dt = 1.0f / static_cast<float>(fps);
        double x = -5000.0;
        double v = 1000.0;
        for (int i = 0; i < fps; ++i)
        {
            v *= std::pow(0.135, static_cast<double>(dt));
            x += v * static_cast<double>(dt);
        }
        Frames(fps, dt);
        EXPECT_NEAR(135.0f, s->get_velocity().x, 0.01f) << fps << " fps";
        EXPECT_NEAR(x, At().x, 0.05) << fps << " fps";
        EXPECT_EQ(0.0f, s->get_velocity().y);
        Object_o::DestroyImmediate(m_View);
    }
    // Below 1 unit a second the coasting stops.
    ScrollRect_o* s = MakeScroll(-5000.0f, -50.0f, 10000.0f, 200.0f, Movement::Elastic);
    Frame();
    s->set_velocity(Vector2_v{1.2f, 0.0f});
    Frame(0.2f);
    EXPECT_EQ(0.0f, s->get_velocity().x) << "1.2 x 0.135^0.2 = 0.80";
    EXPECT_FLOAT_EQ(-5000.0f, At().x);
    // Without inertia a velocity stops at once.
    s->set_inertia(false);
    s->set_velocity(Vector2_v{500.0f, 0.0f});
    Frame();
    EXPECT_EQ(0.0f, s->get_velocity().x);
    EXPECT_FLOAT_EQ(-5000.0f, At().x);
}

TEST_F(ScrollRectTest, TheSpringPullsOverScrolledContentBackBySmoothDamp)
{
    // 30 past the left edge, at rest: one 0.02 s step of the 0.1 s spring:
    // omega 20, x 0.4, e = 1 / 1.49184 = 0.670313; temp = 600 x 0.02 = 12;
    // speed = -240 e = -160.875; position = 42 e = 28.1531.
    ScrollRect_o* s = MakeScroll(30.0f, -50.0f, 200.0f, 200.0f, Movement::Elastic);
    Frame();
    EXPECT_NEAR(28.1531f, At().x, 1e-3f);
    EXPECT_NEAR(-160.875f, s->get_velocity().x, 1e-2f);
    EXPECT_FLOAT_EQ(-50.0f, At().y);
    Frames(100);
    EXPECT_EQ(0.0f, s->get_velocity().x) << "cut below 1";
    EXPECT_NEAR(0.0f, At().x, 0.1f);
    // A press stops the motion at once.
    s->set_velocity(Vector2_v{-300.0f, 0.0f});
    s->OnInitializePotentialDrag(Pointer());
    EXPECT_EQ(0.0f, s->get_velocity().x);
}

TEST_F(ScrollRectTest, TheDragSpeedIsSmoothedAndAZeroLengthFrameLeavesIt)
{
    ScrollRect_o* s = MakeScroll(-500.0f, -50.0f, 1000.0f, 200.0f, Movement::Elastic);
    Frame();
    PointerEventData_o* p = Drag(s, Vector2_v{50.0f, 50.0f}, Vector2_v{40.0f, 50.0f});
    // 10 units per 0.02 s frame, 500 a second; t = 0.2: 500 (1 - 0.8^n).
    float cursor = 40.0f;
    for (float expected : {100.0f, 180.0f, 244.0f})
    {
        Frame(0.02f);
        EXPECT_NEAR(-expected, s->get_velocity().x, 1e-2f);
        cursor -= 10.0f;
        MoveTo(s, p, Vector2_v{cursor, 50.0f});
    }
    // A frame of no time after a move: the estimate would divide by zero.
    Frame(0.0f);
    EXPECT_NEAR(-244.0f, s->get_velocity().x, 1e-2f);
    Frame(0.0f);
    EXPECT_NEAR(-244.0f, s->get_velocity().x, 1e-2f) << "no move since: 0 / 0";
    s->OnEndDrag(p);
    Frames(5);
    EXPECT_TRUE(std::isfinite(At().x));
    EXPECT_LT(At().x, -540.0f) << "coasting on left";
}

TEST_F(ScrollRectTest, ADisabledAxisNeverMoves)
{
    ScrollRect_o* s = MakeScroll(30.0f, 30.0f, 200.0f, 200.0f, Movement::Elastic);
    s->set_horizontal(false);
    Frame();
    PointerEventData_o* p = Drag(s, Vector2_v{50.0f, 50.0f}, Vector2_v{0.0f, 0.0f});
    Wheel(s, -5.0f, 5.0f);
    s->OnEndDrag(p);
    s->set_velocity(Vector2_v{500.0f, 500.0f});
    Frames(20);
    EXPECT_FLOAT_EQ(30.0f, At().x) << "past the edge, and neither spring nor inertia moves it";
    EXPECT_NE(30.0f, At().y);
}

TEST_F(ScrollRectTest, NormalizedPositionsRoundTripOutsideTheDeadBand)
{
    ScrollRect_o* s = MakeScroll(0.0f, 0.0f, 300.0f, 500.0f, Movement::Unrestricted);
    Frame();
    EXPECT_FLOAT_EQ(0.0f, s->get_horizontalNormalizedPosition());
    s->set_horizontalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(-50.0f, Local().x) << "0.25 of the hidden 200";
    EXPECT_FLOAT_EQ(0.25f, s->get_horizontalNormalizedPosition());
    s->set_verticalNormalizedPosition(1.5f);
    EXPECT_FLOAT_EQ(-600.0f, Local().y) << "not clamped";
    EXPECT_FLOAT_EQ(1.5f, s->get_verticalNormalizedPosition());
    // Within 0.01 of the local position nothing changes, and the velocity stays.
    s->set_velocity(Vector2_v{100.0f, 100.0f});
    s->set_horizontalNormalizedPosition(0.25f + 0.004f / 200.0f);
    EXPECT_FLOAT_EQ(-50.0f, Local().x);
    EXPECT_EQ(100.0f, s->get_velocity().x);
    s->set_normalizedPosition(Vector2_v{0.5f, 1.5f});
    EXPECT_FLOAT_EQ(-100.0f, Local().x);
    // The rect transform follows its local position at once: a drag or a
    // spring reading the anchored position next starts from here.
    const Vector3_v before = Local();
    const Vector2_v anchoredBefore = At();
    m_ContentObject->get_transform()->set_localPosition(Vector3_v{before.x - 30.0f, before.y + 20.0f, before.z});
    EXPECT_FLOAT_EQ(anchoredBefore.x - 30.0f, At().x);
    EXPECT_FLOAT_EQ(anchoredBefore.y + 20.0f, At().y);
    EXPECT_EQ(0.0f, s->get_velocity().x) << "moved: that axis stops";
    EXPECT_EQ(100.0f, s->get_velocity().y) << "the other did not move";
    // Content no wider than the view: 1 when the view's left edge lies right
    // of the content's, else 0.
    m_ContentObject->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
    Rect(m_ContentObject)->set_sizeDelta(Vector2_v{60.0f, 500.0f});
    EXPECT_EQ(0.0f, s->get_horizontalNormalizedPosition());
    m_ContentObject->get_transform()->set_localPosition(Vector3_v{-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(1.0f, s->get_horizontalNormalizedPosition());
}

TEST_F(ScrollRectTest, ChangesAreReportedOnceAFrameWithTheNormalizedPosition)
{
    ScrollRect_o* s = MakeScroll(0.0f, 0.0f, 300.0f, 500.0f, Movement::Unrestricted);
    Listen(s);
    Frame();
    Positions().clear();
    Frame();
    EXPECT_TRUE(Positions().empty()) << "nothing changed";
    Rect(m_ContentObject)->set_anchoredPosition(Vector2_v{-100.0f, -100.0f});
    Frame();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"(0.50, 0.25)"}), Positions());
    Rect(m_ContentObject)->set_sizeDelta(Vector2_v{500.0f, 500.0f});
    Frame();
    EXPECT_EQ((std::vector<std::string>{"(0.50, 0.25)", "(0.25, 0.25)"}), Positions()) << "the bounds changed";
}

TEST_F(ScrollRectTest, BarsShowTheVisiblePartAndTheirFeedbackStops)
{
    // 100 x 400 content with its top at the view's top.
    ScrollRect_o* s = MakeScroll(0.0f, -300.0f, 100.0f, 400.0f, Movement::Elastic);
    Scrollbar_o* bar = MakeBar("V", m_View, 80.0f, 0.0f, 20.0f, 100.0f, Scrollbar_Direction::BottomToTop);
    ListenFloat(bar->onValueChanged(), "V");
    s->set_verticalScrollbar(bar);
    Frame();
    EXPECT_FLOAT_EQ(0.25f, bar->size());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    controlstest::Heard().clear();
    bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(-150.0f, Local().y) << "the bar moves the content";
    Frames(3);
    EXPECT_FLOAT_EQ(-150.0f, Local().y);
    EXPECT_EQ((std::vector<std::string>{"V 0.5"}), controlstest::Heard()) << "fed back within the dead band";
    // Dragged 40 past the top: the band leaves it 18.03 past, and the handle
    // shows the visible 81.97 of 400.
    s->set_verticalNormalizedPosition(1.0f);
    PointerEventData_o* p = Drag(s, Vector2_v{50.0f, 50.0f}, Vector2_v{50.0f, 10.0f});
    EXPECT_NEAR(-318.0328f, At().y, 1e-3f);
    Frame();
    EXPECT_NEAR((100.0f - 18.0328f) / 400.0f, bar->size(), 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    s->OnEndDrag(p);
    // Without the bar the listener goes.
    s->set_verticalScrollbar(nullptr);
    const float held = Local().y;
    bar->set_value(0.0f);
    EXPECT_FLOAT_EQ(held, Local().y) << "the old bar no longer moves the content";
    // Disabled, the scroll rect drops the listener and its velocity.
    s->set_verticalScrollbar(bar);
    s->set_velocity(Vector2_v{0.0f, 50.0f});
    s->set_enabled(false);
    EXPECT_EQ(0.0f, s->get_velocity().y);
    bar->set_value(0.3f);
    EXPECT_FLOAT_EQ(held, Local().y);
}

TEST_F(ScrollRectTest, BarsAreShownPermanentlyWithTheirAxisOrOnlyWhenNeeded)
{
    ScrollRect_o* s = MakeScroll(0.0f, 0.0f, 100.0f, 100.0f, Movement::Elastic);
    Scrollbar_o* v = MakeBar("V", m_View, 80.0f, 0.0f, 20.0f, 100.0f, Scrollbar_Direction::BottomToTop);
    Scrollbar_o* h = MakeBar("H", m_View, 0.0f, 0.0f, 100.0f, 20.0f, Scrollbar_Direction::LeftToRight);
    s->set_verticalScrollbar(v);
    s->set_horizontalScrollbar(h);
    s->set_horizontalScrollbarVisibility(Visibility::AutoHide);
    Frame();
    EXPECT_TRUE(v->get_gameObject()->get_activeSelf()) << "permanent";
    EXPECT_FALSE(h->get_gameObject()->get_activeSelf()) << "nothing to scroll";
    EXPECT_FLOAT_EQ(1.0f, v->size());
    s->set_vertical(false);
    Rect(m_ContentObject)->set_sizeDelta(Vector2_v{100.01f, 100.0f});
    Frame();
    EXPECT_FALSE(v->get_gameObject()->get_activeSelf()) << "its axis is off";
    EXPECT_FALSE(h->get_gameObject()->get_activeSelf()) << "0.01 wider is not enough";
    s->set_vertical(true);
    Rect(m_ContentObject)->set_sizeDelta(Vector2_v{100.5f, 100.0f});
    Frame();
    EXPECT_TRUE(v->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(h->get_gameObject()->get_activeSelf());
}

// The scroll rect's layout: its size wishes, and the viewport fitted around
// the bars that expand it.
class ScrollRectLayoutTest : public ScrollRectTest
{
protected:
    // A 100 x 100 scroll rect with a viewport (under an extra object when
    // nested), content hanging from the viewport's top-left corner, a 20 wide
    // vertical bar at the right and a 20 high horizontal bar at the bottom.
    ScrollRect_o* MakeView(float contentWidth, float contentHeight, bool nested = false)
    {
        m_View = MakeRect("scroll", nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
        ScrollRect_o* s = Add<ScrollRect_o>(m_View);
        GameObject_o* parent = nested ? MakeRect("holder", m_View, 0.0f, 0.0f, 100.0f, 100.0f) : m_View;
        m_Viewport = MakeRect("viewport", parent, 0.0f, 0.0f, 100.0f, 100.0f);
        m_ContentObject = MakeRect("content", m_Viewport, 0.0f, 0.0f, contentWidth, contentHeight);
        RectTransform_o* content = Rect(m_ContentObject);
        content->set_anchorMin(Vector2_v{0.0f, 1.0f});
        content->set_anchorMax(Vector2_v{0.0f, 1.0f});
        content->set_pivot(Vector2_v{0.0f, 1.0f});
        content->set_anchoredPosition(Vector2_v{0.0f, 0.0f});
        m_Vertical = MakeBar("V", m_View, 80.0f, 0.0f, 20.0f, 100.0f, Scrollbar_Direction::BottomToTop);
        m_Horizontal = MakeBar("H", m_View, 0.0f, 0.0f, 100.0f, 20.0f, Scrollbar_Direction::LeftToRight);
        s->set_content(content);
        s->set_viewport(Rect(m_Viewport));
        s->set_verticalScrollbar(m_Vertical);
        s->set_horizontalScrollbar(m_Horizontal);
        return s;
    }
    Vector2_v ViewportSizeDelta() { return Rect(m_Viewport)->get_sizeDelta(); }

    GameObject_o* m_Viewport = nullptr;
    Scrollbar_o* m_Vertical = nullptr;
    Scrollbar_o* m_Horizontal = nullptr;
};

TEST_F(ScrollRectLayoutTest, ItWishesNoSize)
{
    ScrollRect_o* s = MakeView(100.0f, 300.0f);
    for (float size : {s->get_minWidth(), s->get_preferredWidth(), s->get_flexibleWidth(), s->get_minHeight(),
                       s->get_preferredHeight(), s->get_flexibleHeight()})
        EXPECT_EQ(-1.0f, size);
    EXPECT_EQ(-1, s->get_layoutPriority());
}

TEST_F(ScrollRectLayoutTest, AnExpandingVerticalBarTakesItsWidthAndSpacingFromTheViewport)
{
    // 70 wide fits the 75 left beside the bar.
    ScrollRect_o* s = MakeView(70.0f, 300.0f);
    s->set_verticalScrollbarSpacing(5.0f);
    s->set_horizontalScrollbarVisibility(Visibility::AutoHide);
    s->set_verticalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
    Frame();
    EXPECT_TRUE(s->verticalBarExpandsView());
    EXPECT_FALSE(s->horizontalBarExpandsView());
    RectTransform_o* viewport = Rect(m_Viewport);
    EXPECT_FLOAT_EQ(-25.0f, ViewportSizeDelta().x);
    EXPECT_FLOAT_EQ(0.0f, ViewportSizeDelta().y);
    EXPECT_EQ(0.0f, viewport->get_anchorMin().x);
    EXPECT_EQ(1.0f, viewport->get_anchorMax().y);
    EXPECT_EQ(0.0f, viewport->get_anchoredPosition().x);
    // The horizontal bar spans the width short of the vertical bar.
    RectTransform_o* h = Rect(m_Horizontal->get_gameObject());
    EXPECT_EQ(0.0f, h->get_anchorMin().x);
    EXPECT_EQ(1.0f, h->get_anchorMax().x);
    EXPECT_FLOAT_EQ(-25.0f, h->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(20.0f, h->get_sizeDelta().y) << "its height untouched";
    EXPECT_FALSE(m_Horizontal->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_Vertical->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(100.0f / 300.0f, m_Vertical->size());
}

TEST_F(ScrollRectLayoutTest, TheVerticalBarGetsItsRoomAfterTheHorizontalBarTookItsHeight)
{
    // 90 high fits the full 100, not the 80 left beside the horizontal bar.
    ScrollRect_o* s = MakeView(150.0f, 90.0f);
    s->set_horizontalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
    s->set_verticalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
    Frame();
    EXPECT_FLOAT_EQ(-20.0f, ViewportSizeDelta().x);
    EXPECT_FLOAT_EQ(-20.0f, ViewportSizeDelta().y);
    EXPECT_TRUE(m_Vertical->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_Horizontal->get_gameObject()->get_activeSelf());
    RectTransform_o* v = Rect(m_Vertical->get_gameObject());
    EXPECT_FLOAT_EQ(-20.0f, v->get_sizeDelta().y) << "the vertical bar stops short of the horizontal one";
    EXPECT_EQ(0.0f, v->get_anchorMin().y);
    EXPECT_EQ(1.0f, v->get_anchorMax().y);
}

TEST_F(ScrollRectLayoutTest, AViewportThatIsNoDirectChildIsNotExpanded)
{
    ScrollRect_o* s = MakeView(100.0f, 300.0f, true);
    s->set_verticalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
    Frame();
    EXPECT_FALSE(s->verticalBarExpandsView());
    EXPECT_FLOAT_EQ(100.0f, ViewportSizeDelta().x) << "left as placed";
    EXPECT_TRUE(m_Vertical->get_gameObject()->get_activeSelf()) << "auto-hide: needed";
    Rect(m_ContentObject)->set_sizeDelta(Vector2_v{100.0f, 50.0f});
    Frame();
    EXPECT_TRUE(m_Vertical->get_gameObject()->get_activeSelf()) << "shown by the bounds of the frame before";
    Frame();
    EXPECT_FALSE(m_Vertical->get_gameObject()->get_activeSelf());
}
} // namespace scrollrecttest
