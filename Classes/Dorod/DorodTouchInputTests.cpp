// The touch table from hand-written touch events: the frame's list after each
// commit, the slots' reuse, the views that drop or relocate touches, the
// conversion to screen pixels.
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// The screen is 640 x 1136 pixels, the game view 320 x 568 points.
const double kScreenWidth = 640.0;
// Both sizes must agree with the 640 x 1136 that m_Screen is built with, because Send divides by
// them to undo the conversion the touch input makes.
const double kScreenHeight = 1136.0;

// A namespace-scope object, because the gameView hook is a plain function pointer and can carry no
// state. A test may change the bounds; SetUp writes them again before the next one.
UIView g_TestGameView;
UIView* TestGameView()
{
    return &g_TestGameView;
}
bool TestForceTouch()
{
    return true;
}

// The touch table sits behind free functions and outlives a test, so the fixture installs the
// screen, version flags and hooks and resets the table around each test. Send plays UIKit's part
// by feeding one finger's event; Commit plays the frame's part by publishing the list and turning
// it into text that can be compared.
class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_TestGameView.boundsWidth = 320.0;
        g_TestGameView.boundsHeight = 568.0;
        SetScreenManager(&m_Screen);
        DorodSetVersionFlags("11.0");
        DorodTouchInputHooks hooks;
        hooks.gameView = &TestGameView;
        SetDorodTouchInputHooks(&hooks);
        // The reset comes last, with the screen manager and hooks in place, so that a test starts
        // with no slot taken by the one before it.
        DorodInputReset();
    }
    void TearDown() override
    {
        // Shutdown goes first because it asks the hooks about orientation notifications, and the
        // next line takes them away.
        DorodInputShutdown();
        SetDorodTouchInputHooks(nullptr);
        DorodSetVersionFlags(nullptr);
        // m_Screen dies with the fixture, so the pointer to it must not stay installed.
        SetScreenManager(nullptr);
    }

    // A touch event of finger at screen pixel (x, y) from the bottom left, at
    // time; began makes the finger's touch, ended and cancelled let it go.
    void Send(int finger, int phase, double x, double y, double time, UIView* view = &g_TestGameView)
    {
        // The subscript makes a null entry for a finger not seen yet. The reference writes through
        // to the map, so a touch made or let go below is what AllTouches sees next.
        UITouchRef& touch = m_Fingers[finger];
        if (phase == kTouchBegan)
        {
            touch = std::make_shared<UITouch>();
            touch->view = view;
        }
        // A phase other than began fails here when the finger has no live touch. The assertion
        // leaves Send but not its caller, so the rest of the test still runs.
        ASSERT_NE(nullptr, touch) << finger;
        // Pixels from the bottom left become points from the top left: pixel (100, 200) gives x =
        // 100 / 640 * 320 = 50 and y = (1 - 200 / 1136) * 568 = 468.
        const DorodPoint point{x / kScreenWidth * 320.0, (1.0 - y / kScreenHeight) * 568.0};
        // The old location has to be saved before the next line overwrites it. A touch that begins
        // gets the same point twice and so starts without movement.
        touch->previousWindowLocation = phase == kTouchBegan ? point : touch->windowLocation;
        touch->windowLocation = point;
        touch->phase = phase;
        touch->timestamp = time;
        // 0.5 of 2.0 cannot be mistaken for the 1.0 of 1.0 that is expected where there is no
        // force touch.
        touch->force = 0.5;
        touch->maximumPossibleForce = 2.0;
        // One touch changed, but the second list must name the other live fingers too, or they
        // would be cancelled. An ending touch is let go after this call, so it is still in that
        // list.
        DorodProcessTouches({touch}, AllTouches());
        if (phase == kTouchEnded || phase == kTouchCanceled)
            touch.reset();
    }
    std::vector<UITouchRef> AllTouches() const
    {
        // A finger that was let go keeps a null entry in the map, which is skipped here.
        std::vector<UITouchRef> all;
        for (const auto& finger : m_Fingers)
            if (finger.second != nullptr)
                all.push_back(finger.second);
        return all;
    }
    // The frame's list after a commit: "id phase dx dy dt" for each touch.
    static std::vector<std::string> Commit()
    {
        DorodCommitTouches();
        std::vector<std::string> list;
        // Indexed by the touch's phase, so the order must stay that of the phase values 0 to 4.
        static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        for (uint32_t i = 0; i < DorodGetTouchCount(); ++i)
        {
            Touch touch;
            EXPECT_TRUE(DorodGetTouch(i, touch));
            char text[128];
            // %g keeps six significant digits, which hides binary rounding: 1.01 - 1.0 is not
            // exactly 0.01 but prints as 0.01.
            snprintf(text, sizeof(text), "%d %s %g %g %g", touch.fingerId, kPhases[touch.phase],
                     touch.positionDelta.x, touch.positionDelta.y, touch.timeDelta);
            list.push_back(text);
        }
        return list;
    }

    ScreenManagerIPhone m_Screen{640, 1136};
    std::map<int, UITouchRef> m_Fingers;
};

TEST_F(TouchInputTest, EventsBecomeTheFramesList)
{
    // An event: frame, finger, phase (-1: the touch vanishes without one),
    // pixel x and y, time.
    struct Event
    {
        // Counted from 0; the event is sent before that frame's commit. An event numbered past the
        // case's last expected frame would not be sent.
        int frame;
        int finger;
        int phase;
        double x, y, time;
    };
    struct Case
    {
        const char* what;
        std::vector<Event> events;
        // One expected list for each commit, so its size also sets how many commits the case runs.
        // An empty list is a frame without touches.
        std::vector<std::vector<std::string>> frames;
    };
    // Deltas add up from one commit to the next. In the two-move case the steps (10, -10) and (5,
    // -10) give 15 -20, and the time runs from 1.0 to 1.5, hence 0.5. In the tap case the end at
    // 1.01 falls in the frame of the begin, so it is held back: the first commit lists began, the
    // second ended, the third nothing.
    const Case cases[] = {
        {"a tap shorter than a frame is listed as began, then as ended",
         {{0, 0, kTouchBegan, 100, 200, 1.0}, {0, 0, kTouchEnded, 100, 200, 1.01}},
         {{"0 began 0 0 0.01"}, {"0 ended 0 0 0.01"}, {}}},
        {"a touch without events stands still with the time of its last move",
         {{0, 0, kTouchBegan, 100, 200, 1.0}, {1, 0, kTouchMoved, 110, 200, 1.25}},
         {{"0 began 0 0 0"}, {"0 moved 10 0 0.25"}, {"0 stationary 0 0 0.25"}}},
        {"two moves in a frame add up",
         {{0, 0, kTouchBegan, 100, 200, 1.0},
          {1, 0, kTouchMoved, 110, 190, 1.25},
          {1, 0, kTouchMoved, 115, 180, 1.5}},
         {{"0 began 0 0 0"}, {"0 moved 15 -20 0.5"}}},
        {"began and moved in a frame stays began",
         {{0, 0, kTouchBegan, 100, 200, 1.0}, {0, 0, kTouchMoved, 104, 200, 1.125}},
         {{"0 began 4 0 0.125"}}},
        {"stationary then moved in a frame is moved",
         {{0, 0, kTouchBegan, 100, 200, 1.0},
          {1, 0, kTouchStationary, 100, 200, 1.25},
          {1, 0, kTouchMoved, 103, 200, 1.5}},
         {{"0 began 0 0 0"}, {"0 moved 3 0 0.5"}}},
        {"a freed slot goes to the next new touch, the lowest first",
         {{0, 0, kTouchBegan, 10, 10, 1.0},
          {0, 1, kTouchBegan, 20, 20, 1.0},
          {1, 0, kTouchEnded, 10, 10, 1.5},
          {2, 2, kTouchBegan, 30, 30, 2.0}},
         {{"0 began 0 0 0", "1 began 0 0 0"},
          {"0 ended 0 0 0.5", "1 stationary 0 0 0"},
          {"0 began 0 0 0", "1 stationary 0 0 0"}}},
        {"a touch that leaves the event's touches without an end is cancelled",
         {{0, 0, kTouchBegan, 10, 10, 1.0},
          {0, 1, kTouchBegan, 20, 20, 1.0},
          {1, 0, -1, 0, 0, 0},
          {1, 1, kTouchMoved, 25, 20, 1.5}},
         {{"0 began 0 0 0", "1 began 0 0 0"}, {"0 cancelled 0 0 0", "1 moved 5 0 0.5"}, {"1 stationary 0 0 0.5"}}},
    };
    for (const Case& c : cases)
    {
        // Some cases finish with fingers still down. Without the reset they would keep their
        // slots, and the next case's first touch would not get id 0.
        DorodInputReset();
        m_Fingers.clear();
        EXPECT_EQ(0u, DorodGetTouchCount()) << c.what;
        for (size_t frame = 0; frame < c.frames.size(); ++frame)
        {
            for (const Event& e : c.events)
            {
                if (e.frame != static_cast<int>(frame))
                    continue;
                // A vanished finger sends nothing itself. Its loss shows when another finger's
                // event comes without it in allTouches, so the case that uses this moves finger 1
                // after erasing finger 0, in the same frame.
                if (e.phase < 0)
                    m_Fingers.erase(e.finger);
                else
                    Send(e.finger, e.phase, e.x, e.y, e.time);
            }
            EXPECT_EQ(c.frames[frame], Commit()) << c.what << ", frame " << frame;
        }
        // Ended touches leave no slot behind.
        if (c.frames.back().empty())
        {
            // Checked for cases that end on an empty frame; in the others, touches still hold
            // their slots.
            EXPECT_EQ(0u, DorodGetTouchSlotCount()) << c.what;
        }
    }
}

TEST_F(TouchInputTest, The129thFingerFindsNoSlotUntilOneIsFree)
{
    LogCapture log;
    // Fingers 0 to 127 take the slots of the same number, and finger 128 is the one refused.
    for (int finger = 0; finger < 129; ++finger)
        Send(finger, kTouchBegan, finger, 0, 1.0);
    // An assertion rather than an expectation, because the next line reads entry 0.
    ASSERT_EQ(1u, log.Count());
    const CapturedLogEntry entry = log.Entries()[0];
    EXPECT_EQ(LogType_Error, entry.type);
    EXPECT_EQ("Out of free touches!", entry.message);
    EXPECT_EQ(157, entry.line);
    // This commit also puts the begins in an earlier frame than the end of finger 57 below, which
    // would otherwise be held back.
    EXPECT_EQ(128u, Commit().size());

    // The refused finger's touch keeps being refused while no slot is free.
    Send(128, kTouchMoved, 128, 0, 1.1);
    EXPECT_EQ(2u, log.Count());
    Send(57, kTouchEnded, 57, 0, 1.2);
    // Lists finger 57 as ended and frees its slot. Without this commit finger 129 would find the
    // table full.
    Commit();
    Send(129, kTouchBegan, 5, 5, 1.3);
    const std::vector<std::string> list = Commit();
    ASSERT_EQ(128u, list.size());
    // The id is the slot's index, not the test's finger number 129. With all slots listed,
    // position 57 in the list is slot 57.
    EXPECT_EQ("57 began 0 0 0", list[57]);
}

TEST_F(TouchInputTest, ViewsDropOrRelocateTheirTouchesAndCornersMapToTheScreen)
{
    UIView toolbar;
    toolbar.boundsWidth = 320.0;
    toolbar.boundsHeight = 44.0;
    UIView overlay;
    overlay.origin = DorodPoint{160.0, 284.0};
    overlay.boundsWidth = 100.0;
    overlay.boundsHeight = 100.0;
    UIView empty;
    DorodSetViewTouchProcessing(&toolbar, 0);
    DorodSetViewTouchProcessing(&overlay, 1);

    // The phase stays at its default 0, began, and equal locations give no movement.
    auto touchAt = [](UIView* view, DorodPoint window) {
        UITouchRef touch = std::make_shared<UITouch>();
        touch->view = view;
        touch->windowLocation = touch->previousWindowLocation = window;
        return touch;
    };
    const std::vector<UITouchRef> touches = {
        touchAt(&toolbar, {10, 10}),        touchAt(&g_TestGameView, {0, 0}), touchAt(&g_TestGameView, {320, 568}),
        touchAt(&g_TestGameView, {0, 568}), touchAt(&overlay, {160, 284}),    touchAt(&empty, {3, 4}),
    };
    DorodProcessTouches(touches, touches);
    DorodCommitTouches();
    struct Expected
    {
        float x, y;
    };
    // Top left, bottom right, bottom left, the overlay's point in the game
    // view (its middle), and a view without size.
    const Expected expected[] = {{0, 1136}, {640, 0}, {0, 0}, {320, 568}, {0, 0}};
    // Six touches go in and five come out. The toolbar's touch is dropped without taking a slot,
    // so the entries start with the second touch.
    ASSERT_EQ(5u, DorodGetTouchCount());
    // Entry 3 shows which view located the overlay's touch: (160, 284) in the game view gives 160
    // * 2 = 320 and 1136 - 284 * 2 = 568, while in the overlay itself it would be the top left
    // corner, (0, 1136).
    for (uint32_t i = 0; i < 5; ++i)
    {
        Touch touch;
        ASSERT_TRUE(DorodGetTouch(i, touch));
        EXPECT_EQ(expected[i].x, touch.position.x) << i;
        EXPECT_EQ(expected[i].y, touch.position.y) << i;
    }
    EXPECT_EQ(5, DorodGetActiveTouchCount());
    // An index at the count copies nothing.
    Touch untouched;
    // A value no slot index can have, so any write to the image would show.
    untouched.fingerId = -7;
    EXPECT_FALSE(DorodGetTouch(5, untouched));
    EXPECT_EQ(-7, untouched.fingerId);
    // Back to the default: the toolbar's touches are taken again.
    DorodSetViewTouchProcessing(&toolbar, 2);
    // The second list still names the five live touches, so they are kept and the toolbar's makes
    // six.
    DorodProcessTouches({touches[0]}, touches);
    DorodCommitTouches();
    EXPECT_EQ(6u, DorodGetTouchCount());
}

TEST_F(TouchInputTest, PressureFollowsTheForceWhereTheScreenHasForceTouch)
{
    Send(0, kTouchBegan, 10, 10, 1.0);
    Commit();
    Touch touch;
    ASSERT_TRUE(DorodGetTouch(0, touch));
    EXPECT_EQ(1.0f, touch.pressure);
    EXPECT_EQ(1.0f, touch.maximumPossiblePressure);
    // Asking here has a purpose: the answer is worked out once, yet it must turn true below after
    // new hooks are set, with no reset in between.
    EXPECT_FALSE(DorodIsTouchPressureSupported());

    DorodTouchInputHooks hooks;
    hooks.gameView = &TestGameView;
    hooks.forceTouchAvailable = &TestForceTouch;
    SetDorodTouchInputHooks(&hooks);
    // A new event, so that the force is read with the new hooks in place.
    Send(0, kTouchMoved, 12, 10, 1.1);
    Commit();
    ASSERT_TRUE(DorodGetTouch(0, touch));
    EXPECT_EQ(0.5f, touch.pressure);
    EXPECT_EQ(2.0f, touch.maximumPossiblePressure);
    EXPECT_TRUE(DorodIsTouchPressureSupported());
}
// A device of a given generation: 27 takes a stylus, 9 does not.
class StylusTestDevice : public DorodShellServices
{
public:
    explicit StylusTestDevice(int32_t g) : generation(g) {}
    int32_t GetDeviceGeneration() override { return generation; }
    int32_t generation;
};

TEST_F(TouchInputTest, StylusAnglesOnlyBehindTheBuildSwitchOnAStylusDevice)
{
    struct Case
    {
        bool stylusSwitch;
        int32_t generation;
        float altitude, azimuth;
    };
    // The angles need both the switch and a stylus device; either one missing leaves them at 0.
    const Case cases[] = {{false, 27, 0.0f, 0.0f}, {true, 27, 0.75f, 1.25f}, {true, 9, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        StylusTestDevice device(c.generation);
        SetDorodShellServices(&device);
        ResetDorodDeviceQueries();
        DorodTouchInputHooks hooks;
        hooks.gameView = &TestGameView;
        hooks.stylusFeatureEnabled = c.stylusSwitch;
        SetDorodTouchInputHooks(&hooks);
        DorodInputReset();

        UITouchRef pen = std::make_shared<UITouch>();
        pen->view = &g_TestGameView;
        pen->type = kTouchStylus;
        pen->phase = kTouchBegan;
        pen->windowLocation = pen->previousWindowLocation = DorodPoint{100.0, 200.0};
        // 0.75, 1.25 and 0.5 are exact in binary, so the floats can be compared without a
        // tolerance.
        pen->altitudeAngle = 0.75;
        pen->azimuthAngle = 1.25;
        pen->force = 0.5;
        pen->maximumPossibleForce = 2.0;
        DorodProcessTouches({pen}, {pen});
        DorodCommitTouches();
        Touch touch;
        ASSERT_TRUE(DorodGetTouch(0, touch)) << c.stylusSwitch << " " << c.generation;
        EXPECT_EQ(touch.type, kTouchStylus);
        EXPECT_EQ(touch.altitudeAngle, c.altitude) << c.stylusSwitch << " " << c.generation;
        EXPECT_EQ(touch.azimuthAngle, c.azimuth) << c.stylusSwitch << " " << c.generation;
        // A stylus always reports its pressure.
        EXPECT_EQ(touch.pressure, 0.5f);
        pen->phase = kTouchEnded;
        DorodProcessTouches({pen}, {});
        DorodCommitTouches();
        // The device is local to this pass of the loop and must be uninstalled before it goes out
        // of scope.
        SetDorodShellServices(nullptr);
        ResetDorodDeviceQueries();
    }
}
} // namespace

// Each event maps its points by the sizes of that moment: a game view turned
// to 568 x 320 points, then the screen's targets resized to 1136 x 640, then
// a second view of the first view's old size, each between two events of the
// same finger.
TEST_F(TouchInputTest, PointsMapByTheViewAndScreenSizesOfTheirEvent)
{
    UIView second;
    second.boundsWidth = 320.0;
    second.boundsHeight = 568.0;
    UITouchRef touch = std::make_shared<UITouch>();
    touch->view = &g_TestGameView;
    // The window location stays the same throughout, so each change in the result comes from a
    // size or the view.
    touch->windowLocation = touch->previousWindowLocation = DorodPoint{80.0, 142.0};
    // Commits after each event so that slot 0's image is current. It returns a value, which rules
    // out a fatal assertion inside it.
    const auto positionAfterEvent = [&](int phase) {
        touch->phase = phase;
        DorodProcessTouches({touch}, {touch});
        DorodCommitTouches();
        Touch image;
        EXPECT_TRUE(DorodGetTouch(0, image));
        return std::pair<float, float>(image.position.x, image.position.y);
    };
    // 640 / 320 and 1136 / 568: 2 pixels a point, y from the bottom.
    EXPECT_EQ(positionAfterEvent(kTouchBegan), (std::pair<float, float>(160.0f, 1136.0f - 284.0f)));
    // Now 80 * 640 / 568 is about 90.14, and 1136 - 142 * 3.55 = 631.9.
    g_TestGameView.boundsWidth = 568.0;
    g_TestGameView.boundsHeight = 320.0;
    // 640 / 568 across, 1136 / 320 down.
    EXPECT_EQ(positionAfterEvent(kTouchMoved), (std::pair<float, float>(static_cast<float>(80.0 * 640.0 / 568.0),
                                                                       static_cast<float>(1136.0 - 142.0 * 1136.0 / 320.0))));
    DorodResizeScreenTargets(1136, 640);
    // 1136 / 568 = 2 across, 640 / 320 = 2 down.
    EXPECT_EQ(positionAfterEvent(kTouchMoved), (std::pair<float, float>(160.0f, 640.0f - 284.0f)));
    // The same finger changes view: 80 * 3.55 = 284 across, and 640 - 160 = 480 up.
    touch->view = &second;
    // 1136 / 320 across, 640 / 568 down.
    EXPECT_EQ(positionAfterEvent(kTouchMoved), (std::pair<float, float>(static_cast<float>(80.0 * 1136.0 / 320.0),
                                                                       static_cast<float>(640.0 - 142.0 * 640.0 / 568.0))));
    DorodResizeScreenTargets(640, 1136);
}

namespace
{
// The device's orientation notifications, as the stand-in counts them.
int g_OrientationNotificationBegins = 0;
int g_OrientationNotificationEnds = 0;
// Begins and ends are counted apart: 1 against 0 is generating, and one end makes it 1 against 1,
// which is not.
bool GeneratingOrientationNotifications()
{
    return g_OrientationNotificationBegins > g_OrientationNotificationEnds;
}
void EndOrientationNotifications()
{
    ++g_OrientationNotificationEnds;
}

TEST_F(TouchInputTest, ShutdownFreesTheSlotsAndStopsTheDevicesOrientationNotifications)
{
    DorodTouchInputHooks hooks;
    hooks.gameView = &TestGameView;
    hooks.generatingDeviceOrientationNotifications = &GeneratingOrientationNotifications;
    hooks.endGeneratingDeviceOrientationNotifications = &EndOrientationNotifications;
    SetDorodTouchInputHooks(&hooks);
    // Not generating: nothing to stop.
    g_OrientationNotificationBegins = g_OrientationNotificationEnds = 0;
    // Takes a slot, so that the count of 0 below is the shutdown's doing.
    Send(0, kTouchBegan, 10, 10, 1.0);
    DorodInputShutdown();
    EXPECT_EQ(g_OrientationNotificationEnds, 0);
    EXPECT_EQ(DorodGetTouchSlotCount(), 0u);
    // Generating: asked once to stop.
    g_OrientationNotificationBegins = 1;
    DorodInputShutdown();
    EXPECT_EQ(g_OrientationNotificationEnds, 1);
    // TearDown shuts down once more with these hooks still set; as nothing is generating by then,
    // no second stop is asked for.
    EXPECT_FALSE(GeneratingOrientationNotifications());
}
} // namespace
