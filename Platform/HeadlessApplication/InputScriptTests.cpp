// The input script's reader and the touch events it feeds, without the engine.
#include "Classes/Dorod/DorodGameControllers.h"
#include "Classes/Dorod/DorodInputStep.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/HeadlessInput.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Platform/HeadlessApplication/InputScript.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Lines are written out of frame order and in several spellings, so this covers the sort as well
// as the reading of single lines.
TEST(InputScript, ReadsEveryKindOfEventInFrameOrder)
{
    InputScript script;
    // Nine lines give seven events: the comment line and the blank one count neither as events nor
    // as errors. The text also mixes a carriage return before a line feed, a trailing comment
    // after a key, and a last line without a newline, and all of them must be accepted.
    const int errors = script.Parse("# warm-up\n"
                                    "\n"
                                    "12 touch 3 began 100.5 -2\r\n"
                                    "4 key down space   # jump\n"
                                    "4 key up 97\n"
                                    "20 load 2\n"
                                    "21 load \"Main Menu\" additive\n"
                                    "22 load Level single\n"
                                    "30 quit",
                                    "script");
    EXPECT_EQ(errors, 0);
    const std::vector<InputScriptEvent>& events = script.GetEvents();
    ASSERT_EQ(events.size(), 7u);
    // Sorted by frame, the order within frame 4 kept.
    EXPECT_EQ(events[0].frame, 4);
    // A key can be given by name or by number: "space" becomes 32, while "97" is taken as the code
    // itself.
    EXPECT_EQ(events[0].keyCode, 32);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].keyCode, 97);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].type, InputScriptEvent::kTouch);
    EXPECT_EQ(events[2].finger, 3);
    EXPECT_EQ(events[2].phase, kTouchBegan);
    EXPECT_FLOAT_EQ(events[2].x, 100.5f);
    EXPECT_FLOAT_EQ(events[2].y, -2.0f);
    // A bare number selects the scene by build index and leaves the name empty, which is how a
    // reader of the event tells the two forms apart. Quotes let a name hold a space.
    EXPECT_EQ(events[3].buildIndex, 2);
    EXPECT_TRUE(events[3].sceneName.empty());
    EXPECT_EQ(events[4].sceneName, "Main Menu");
    EXPECT_TRUE(events[4].additive);
    EXPECT_EQ(events[5].sceneName, "Level");
    // Writing "single" gives the same value as leaving the mode out, since additive starts as
    // false.
    EXPECT_FALSE(events[5].additive);
    EXPECT_EQ(events[6].type, InputScriptEvent::kQuit);
    EXPECT_EQ(script.GetLastFrame(), 30);

    std::vector<const InputScriptEvent*> frame4;
    script.GetEventsOfFrame(4, frame4);
    EXPECT_EQ(frame4.size(), 2u);
    // The vector still holds the two events of frame 4 here, so an empty result shows that the
    // call replaces the contents instead of appending to them.
    script.GetEventsOfFrame(5, frame4);
    EXPECT_TRUE(frame4.empty());
}

TEST(InputScript, PointerLinesPlaceThePointer)
{
    InputScript script;
    // Both lines share frame 2, and their written order matters: the pointer is placed before the
    // button goes down. Positions may be negative, and mouse0 is read as a key name.
    EXPECT_EQ(script.Parse("2 mouse 320.5 -4\n2 key down mouse0\n", "script"), 0);
    const std::vector<InputScriptEvent>& events = script.GetEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputScriptEvent::kMouse);
    EXPECT_FLOAT_EQ(events[0].x, 320.5f);
    EXPECT_FLOAT_EQ(events[0].y, -4.0f);
    EXPECT_EQ(events[1].type, InputScriptEvent::kKey);
}

TEST(InputScript, KeyboardEventsTypeSubmitAndCancel)
{
    InputScript script;
    // The quotes are taken off and the space is kept, so "Ace pilot" arrives as one text.
    EXPECT_EQ(script.Parse("3 keyboard type \"Ace pilot\"\n3 keyboard submit\n4 keyboard cancel\n", "script"), 0);
    const std::vector<InputScriptEvent>& events = script.GetEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputScriptEvent::kKeyboard);
    EXPECT_EQ(events[0].keyboardAction, InputScriptEvent::kKeyboardType);
    EXPECT_EQ(events[0].text, "Ace pilot");
    EXPECT_EQ(events[1].keyboardAction, InputScriptEvent::kKeyboardSubmit);
    EXPECT_EQ(events[2].keyboardAction, InputScriptEvent::kKeyboardCancel);
}

TEST(InputScript, LifeEventsAndURLOpeningsKeepWhatIsGiven)
{
    InputScript script;
    // The lines are already in frame order, so the indices below follow the text: 0 to 4 are life
    // events, 5 and 6 URL openings, 7 the terminate and 8 the game-centre event. Frames 164, 170,
    // 171 and 172 hold two lines each, which must not swap.
    EXPECT_EQ(script.Parse("160 app resign\n164 app activate\n164 app memory-warning\n170 app background\n"
                           "170 app foreground\n171 open-url dorod://a\n171 open-url dorod://b app \"a note\"\n"
                           "172 app terminate\n172 gamekit sign-in\n",
                           "script"),
              0);
    const std::vector<InputScriptEvent>& events = script.GetEvents();
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[8].type, InputScriptEvent::kGameKit);
    EXPECT_EQ(events[8].text, "sign-in");
    // Expected actions of the first five events. The terminate comes after the URL openings, so it
    // is checked on its own at index 7.
    const InputScriptEvent::AppAction actions[] = {
        InputScriptEvent::kAppResign,     InputScriptEvent::kAppActivate,   InputScriptEvent::kAppMemoryWarning,
        InputScriptEvent::kAppBackground, InputScriptEvent::kAppForeground,
    };
    for (size_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(events[index].type, InputScriptEvent::kApp);
        EXPECT_EQ(events[index].appAction, actions[index]);
    }
    EXPECT_EQ(events[5].type, InputScriptEvent::kOpenURL);
    EXPECT_EQ(events[5].text, "dorod://a");
    // The flags tell an argument that was not given from one given as empty text, which the
    // strings alone could not show.
    EXPECT_FALSE(events[5].hasSource);
    EXPECT_FALSE(events[5].hasAnnotation);
    EXPECT_EQ(events[6].source, "app");
    EXPECT_TRUE(events[6].hasAnnotation);
    EXPECT_EQ(events[6].annotation, "a note");
    EXPECT_EQ(events[7].appAction, InputScriptEvent::kAppTerminate);
    EXPECT_EQ(script.GetLastFrame(), 172);
}

TEST(InputScript, RotationsNameTheDevicesOrientation)
{
    InputScript script;
    // The orientation is stored as the number written, with no conversion to an angle or to a
    // zero-based index.
    ASSERT_EQ(script.Parse("3 rotate 3\n4 rotate 1\n", "turns"), 0);
    ASSERT_EQ(script.GetEvents().size(), 2u);
    EXPECT_EQ(script.GetEvents()[0].type, InputScriptEvent::kRotate);
    EXPECT_EQ(script.GetEvents()[0].orientation, 3);
    EXPECT_EQ(script.GetEvents()[1].orientation, 1);
}

// Each case is one line that must be refused with its own message, without stopping the reading of
// what follows.
TEST(InputScript, BadLinesAreLoggedAndSkippedAndTheRestPlays)
{
    // Several cases sit right at a limit: 2147483648 is one more than an int32_t frame can hold,
    // finger 128 and controller 16 are one past their ranges, and 1e40 is a valid number that is
    // too large for a float. "rotate 12" catches a reader that looks at the first digit only.
    struct Case
    {
        const char* line;
        // Matched as a part of the logged message, so the opening words are enough: "a key event
        // is" stands for the whole usage text.
        const char* problem;
    } cases[] = {
        {"-1 quit", "the frame is not a whole number"},
        {"2147483648 quit", "the frame is not a whole number"},
        {"x quit", "the frame is not a whole number"},
        {"5", "no event after the frame"},
        {"5 jump", "unknown event"},
        {"5 key down", "a key event is"},
        {"5 key sideways a", "a key goes down or up"},
        {"5 key down 670", "unknown key"},
        {"5 key down F13", "unknown key"},
        {"5 touch 128 began 0 0", "the finger is not a whole number from 0 to 127"},
        {"5 touch 0 hover 0 0", "unknown touch phase"},
        {"5 touch 0 began nan 0", "a touch position is not a finite number"},
        {"5 touch 0 began 1e40 0", "a touch position is not a finite number"},
        {"5 touch 0 began 1 2 3 4", "a touch event is"},
        {"5 touch 0 began 1 2 0", "a tap count is a whole number from 1"},
        {"5 accel 1 2", "an accelerometer sample is"},
        {"5 controller 16 pause", "a controller event is"},
        {"5 controller 0 connect fancy Acme wired", "a controller connects"},
        {"5 controller 0 connect basic Acme bluetooth", "a controller is wired, wireless or forwarded"},
        {"5 controller 0 button start 1", "unknown controller button"},
        {"5 controller 0 button a 2", "a button value is a number from 0 to 1"},
        {"5 controller 0 stick middle 0 0", "a controller stick is"},
        {"5 accel 1 2 inf", "an acceleration is not a finite number"},
        {"5 load", "a scene load is"},
        {"5 load \"\"", "the scene has no name"},
        {"5 load \"Open", "a double quote is not closed"},
        {"5 load 1 sideways", "a scene loads single or additive"},
        {"5 quit now", "a quit event has no arguments"},
        {"5 keyboard", "a keyboard event is: <frame> keyboard type <text>|submit|cancel"},
        {"5 keyboard type", "a keyboard event is: <frame> keyboard type <text>|submit|cancel"},
        {"5 keyboard submit now", "a keyboard event is: <frame> keyboard type <text>|submit|cancel"},
        {"5 keyboard close", "a keyboard event is: <frame> keyboard type <text>|submit|cancel"},
        {"12abc quit", "the frame is not a whole number"},
        {"5 mouse 10", "a pointer event is: <frame> mouse <x> <y>"},
        {"5 mouse 10 20 30", "a pointer event is: <frame> mouse <x> <y>"},
        {"5 mouse inf 20", "a pointer position is not a finite number of pixels"},
        {"5 app", "an application event is"},
        {"5 app sleep", "an application event is"},
        {"5 app resign now", "an application event is"},
        {"5 open-url", "a URL opening is"},
        {"5 open-url \"\"", "a URL opening is"},
        {"5 open-url a b c d", "a URL opening is"},
        {"5 gamekit", "a game-centre view event is"},
        {"5 gamekit close", "a game-centre view event is"},
        {"5 gamekit dismiss now", "a game-centre view event is"},
        {"5 rotate", "a rotation is: <frame> rotate <1..4>"},
        {"5 rotate 0", "a rotation is: <frame> rotate <1..4>"},
        {"5 rotate 5", "a rotation is: <frame> rotate <1..4>"},
        {"5 rotate 12", "a rotation is: <frame> rotate <1..4>"},
        {"5 rotate 3 now", "a rotation is: <frame> rotate <1..4>"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        LogCapture log;
        InputScript script;
        const std::string text = std::string(c.line) + "\n7 quit\n";
        EXPECT_EQ(script.Parse(text, "bad.txt"), 1) << c.line;
        EXPECT_TRUE(log.Contains(LogType_Error, "Input script 'bad.txt' line 1: ")) << c.line;
        EXPECT_TRUE(log.Contains(LogType_Error, c.problem)) << c.line;
        // An ASSERT, because the next line indexes the first event and would read past the end of
        // an empty vector. A failure here ends the whole test, so the remaining cases do not run.
        ASSERT_EQ(script.GetEvents().size(), 1u) << c.line;
        EXPECT_EQ(script.GetEvents()[0].frame, 7);
    }
}

TEST(InputScript, OverlongLinesEmbeddedNulsAndUnreadableFilesAreRefused)
{
    LogCapture log;
    InputScript script;
    // The line is 2007 characters long, 7 for "1 load " and 2000 for the name, well over the limit
    // of 1024.
    std::string text = "1 load " + std::string(2000, 'a') + "\n";
    // The length has to be passed: built from the literal alone, the string would end at the NUL
    // and lose "junk" and the newline. The 12 counts 6 characters for "2 quit", the NUL, 4 for
    // "junk" and the newline.
    text += std::string("2 quit\0junk\n", 12);
    text += "3 quit\n";
    // Two lines are refused and the third is still read, so neither the long line nor the NUL ends
    // the parse.
    EXPECT_EQ(script.Parse(text, "long"), 2);
    EXPECT_TRUE(log.Contains(LogType_Error, "line 1: the line is longer than 1024 characters"));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 2: the line holds a NUL character"));
    ASSERT_EQ(script.GetEvents().size(), 1u);
    EXPECT_EQ(script.GetEvents()[0].frame, 3);

    InputScript missing;
    EXPECT_FALSE(missing.Load("/nonexistent/input.txt"));
    // A path that exists but is a directory must fail with the same message as a missing file.
    EXPECT_FALSE(missing.Load("/tmp"));
    EXPECT_TRUE(log.Contains(LogType_Error, "Input script '/nonexistent/input.txt' could not be read."));
    EXPECT_TRUE(log.Contains(LogType_Error, "Input script '/tmp' could not be read."));
}

TEST(HeadlessInput, ScriptTouchesReachTheTouchTableAsViewEvents)
{
    LogCapture log;
    // 500 x 750 pixels at scale 2: the game view is 250 x 375 points.
    ScreenManagerIPhone screen(500, 750);
    // The screen is a local object, so the pointer is set before the input is made and cleared at
    // the end, after the input is gone.
    SetScreenManager(&screen);
    {
        // The inner block ends the input's life before the checks at the bottom, which look at
        // what its destructor undid.
        HeadlessInput input(2.0f);
        input.SetViewSize(500, 750);
        EXPECT_EQ(GetInputPlatform(), &GetDorodTouchInputPlatform());
        InputScript script;
        // Only the first line gives a tap count. The later ones leave it out, yet each frame with
        // a touch must report 2, so the count belongs to the touch from its beginning.
        ASSERT_EQ(script.Parse("0 touch 1 began 10 20 2\n"
                               "1 touch 1 moved 15 18\n"
                               "3 touch 1 ended 15 18\n"
                               "3 touch 2 moved 0 0\n",
                               "touches"),
                  0);
        // One row per frame. Frame 1 moves from x 10 to 15, a delta of 5. Frame 2 has no line, so
        // the held finger turns stationary. The ended touch is still listed in frame 3 and is gone
        // in frame 4.
        const struct
        {
            int count;
            int phase;
            float deltaX;
        } expected[] = {{1, kTouchBegan, 0.0f}, {1, kTouchMoved, 5.0f}, {1, kTouchStationary, 0.0f},
                        {1, kTouchEnded, 0.0f}, {0, 0, 0.0f}};
        std::vector<const InputScriptEvent*> events;
        for (int frame = 0; frame < 5; ++frame)
        {
            script.GetEventsOfFrame(frame, events);
            // Frames are half a second apart, which is where the time delta of 0.5 in frame 1
            // comes from.
            input.BeginFrame(events, frame * 0.5);
            ASSERT_EQ(input.GetTouchCount(), static_cast<size_t>(expected[frame].count)) << frame;
            // With no touch in the list there is nothing to fetch, so the checks below are skipped
            // for frame 4.
            if (expected[frame].count == 0)
                continue;
            Touch touch;
            ASSERT_TRUE(GetInputPlatform()->GetTouch(0, touch));
            // The list's finger ids are the table's slots.
            EXPECT_EQ(touch.fingerId, 0);
            EXPECT_EQ(touch.phase, expected[frame].phase) << frame;
            EXPECT_EQ(touch.tapCount, 2) << frame;
            EXPECT_FLOAT_EQ(touch.positionDelta.x, expected[frame].deltaX) << frame;
            if (frame == 0)
            {
                // The script's pixels come back exactly; the raw position is
                // in the view's points from the top left.
                EXPECT_EQ(touch.position.x, 10.0f);
                EXPECT_EQ(touch.position.y, 20.0f);
                EXPECT_EQ(touch.rawPosition.x, 5.0f);
                // At scale 2, 20 pixels from the bottom are 10 points, and 375 - 10 gives 365
                // points from the top. In x only the scale applies: 10 / 2 = 5.
                EXPECT_EQ(touch.rawPosition.y, 365.0f);
            }
            if (frame == 1)
            {
                EXPECT_EQ(touch.position.y, 18.0f);
                EXPECT_FLOAT_EQ(touch.timeDelta, 0.5f);
            }
        }
        // Finger 2 never began: its move is refused.
        EXPECT_TRUE(log.Contains(LogType_Error, "Input script frame 3: finger 2 has no touch to continue."));
        // Turned on while the input still lives, so that the check after the block sees them being
        // stopped and not merely never started.
        HeadlessBeginGeneratingDeviceOrientationNotifications();
    }
    EXPECT_EQ(GetInputPlatform(), nullptr);
    // The input's shutdown stopped the device's orientation notifications.
    EXPECT_FALSE(HeadlessIsGeneratingDeviceOrientationNotifications());
    SetScreenManager(nullptr);
}

TEST(HeadlessInput, ControllerLinesConnectChangeAndDisconnectTheFrameworksControllers)
{
    LogCapture log;
    InputScript script;
    // The numbers are deliberately out of order, 3, 1, 2, to show that joysticks are numbered by
    // connection and not by the script's number. In frame 2 the disconnect stands before the
    // pause, so the pause finds no controller 1.
    ASSERT_EQ(script.Parse("0 controller 3 connect extended motion Acme wireless\n"
                           "0 controller 1 connect basic \"Wired Co\" wired\n"
                           "0 controller 2 connect extended Relay forwarded\n"
                           "1 controller 3 button a 1\n"
                           "1 controller 3 stick left 0 1\n"
                           "2 controller 1 disconnect\n"
                           "2 controller 1 pause\n",
                           "controllers"),
              0);
    std::vector<const InputScriptEvent*> events;
    HeadlessInput input(1.0f);
    dynamic_array<core::string> names;
    script.GetEventsOfFrame(0, events);
    input.BeginFrame(events, 0.0);
    DorodGetControllerNames(names);
    ASSERT_EQ(3u, names.size());
    EXPECT_STREQ("[extended,wireless] joystick 1 by Acme", names[0].c_str());
    EXPECT_STREQ("[basic,wired] joystick 2 by Wired Co", names[1].c_str());
    // A forwarded controller shows "unknown" where the others show their connection, and has
    // "(Forwarded)" added after the vendor.
    EXPECT_STREQ("[extended,unknown] joystick 3 by Relay (Forwarded)", names[2].c_str());
    script.GetEventsOfFrame(1, events);
    input.BeginFrame(events, 0.5);
    // Index 0 is the script's controller 3, the first one connected.
    const GCController* acme = (*DorodGetControllers())[0];
    // The script gives a value, not a state: 1 is above 0, so the button reads as pressed.
    EXPECT_TRUE(acme->extendedGamepad->buttonA.pressed);
    EXPECT_EQ(1.0f, acme->extendedGamepad->leftThumbstick.yAxis.value);
    EXPECT_NE(nullptr, acme->motion);
    // The poll installed the pause handlers.
    EXPECT_TRUE(static_cast<bool>(acme->controllerPausedHandler));
    script.GetEventsOfFrame(2, events);
    input.BeginFrame(events, 1.0);
    DorodGetControllerNames(names);
    ASSERT_EQ(2u, names.size());
    // Relay moves from joystick 3 to joystick 2 once controller 1 is gone, so a joystick number
    // must not be kept across a disconnect.
    EXPECT_STREQ("[extended,unknown] joystick 2 by Relay (Forwarded)", names[1].c_str());
    EXPECT_TRUE(log.Contains(LogType_Error, "Input script frame 2: controller 1 is not connected."));
}

TEST(HeadlessInput, AccelerometerLinesArriveFromTheMotionQueueWhileTheAccelerometerRuns)
{
    ScreenManagerIPhone screen(1136, 640);
    SetScreenManager(&screen);
    // The reported view decides how the device's axes are turned onto the screen, so it has to be
    // set before samples are read.
    DorodReportResizeView(1136, 640, 3);
    InputScript script;
    ASSERT_EQ(script.Parse("0 accel 1 0 -0.5\n1 accel 0.5 0.25 -1\n1 accel 0 1 0\n", "samples"), 0);
    std::vector<const InputScriptEvent*> events;
    // Room for more samples than a frame delivers here, so a surplus one would show up in the
    // count.
    AccelerationEvent queued[4];
    {
        HeadlessInput input(2.0f);
        input.SetViewSize(1136, 640);
        // Before the accelerometer starts, samples are dropped.
        script.GetEventsOfFrame(0, events);
        input.BeginFrame(events, 1.0);
        EXPECT_EQ(0u, DorodGetAccelerationEvents(queued, 4));

        DorodStartMotionSensors(30);
        // The vector still holds frame 0's sample, which is sent again now that the sensors run. A
        // count of one shows that the dropped sample was not kept for later.
        input.BeginFrame(events, 2.0);
        // Landscape left: (1, 0) on the device is (0, 1) on the screen.
        ASSERT_EQ(1u, DorodGetAccelerationEvents(queued, 4));
        EXPECT_EQ(0.0f, queued[0].x);
        EXPECT_EQ(1.0f, queued[0].y);
        EXPECT_EQ(-0.5f, queued[0].z);
        // The next frame's samples make a batch of their own.
        script.GetEventsOfFrame(1, events);
        input.BeginFrame(events, 2.5);
        ASSERT_EQ(2u, DorodGetAccelerationEvents(queued, 4));
        // The screen's x is the device's y negated, and its y is the device's x: (0.5, 0.25)
        // becomes (-0.25, 0.5), and (0, 1) becomes (-1, 0). The z value passes unchanged.
        EXPECT_EQ(-0.25f, queued[0].x);
        EXPECT_EQ(0.5f, queued[0].y);
        EXPECT_EQ(-1.0f, queued[1].x);
    }
    // The sensors, the reported view and the screen pointer outlive the test's objects, so they
    // are reset here. The pointer must be cleared before the local screen goes away.
    DorodStopMotionSensors();
    DorodReportResizeView(640, 1136, 1);
    SetScreenManager(nullptr);
}
} // namespace
