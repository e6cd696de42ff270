// The input modules over the engine's input: scripted touches, mouse and
// keys give golden event logs worked out by hand from the modules'
// procedures, through a raycaster that reports given objects at given
// screen rectangles.
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Managed/UI/Testing/UIEventRecorder.h"
#include "Managed/UI/Testing/UIInputTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace DorodEngine;
using namespace DorodEngine::UI;
using uitest::RecordedEvents;
using Log = std::vector<std::string>;

namespace inputmoduletest
{
// Read by the scripted input during a Step, so a test sets it before the frame and empties it when
// done. It is global and would otherwise carry over into a later test.
std::vector<Touch> g_ScriptedTouches;

// An input source whose touches come from a script of the test, not from
// the engine.
VO_MANAGED_CLASS(ScriptedTouchInput, BaseInput_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public | Virtual | SpecialName, int32_t, get_touchCount, ()),
    METHOD(Public | Virtual, Touch_v, GetTouch, (int32_t index)));
VO_DEFINE_TYPE(inputmoduletest::ScriptedTouchInput_o);
int32_t ScriptedTouchInput_o::get_touchCount()
{
    return static_cast<int32_t>(g_ScriptedTouches.size());
}
Touch_v ScriptedTouchInput_o::GetTouch(int32_t index)
{
    Touch_v touch{};
    // Copies the engine's touch byte for byte, so both types must share one layout. The at() call
    // throws for an index past the end, and also for a negative one, which turns into a huge
    // unsigned value.
    std::memcpy(&touch, &g_ScriptedTouches.at(static_cast<size_t>(index)), sizeof(touch));
    return touch;
}
} // namespace inputmoduletest

namespace
{
// Index of the first log entry not yet handed out. It must return to zero when the log is cleared,
// as SetUp does, or the next slice would start past the end of the log.
size_t g_Taken = 0;

// The recorders' log since the last call.
Log TakeEvents()
{
    // A reference to the recorders' growing log. The new part is copied out, so the returned list
    // does not change with later frames.
    const std::vector<std::string>& all = RecordedEvents();
    Log events(all.begin() + static_cast<std::ptrdiff_t>(g_Taken), all.end());
    g_Taken = all.size();
    return events;
}

// Drops the entries that begin with the given kind. rfind with position 0 matches at the start
// only, so "UpdateSelected" removes "UpdateSelected:S" but would leave an entry that has the word
// further on.
Log Without(const Log& events, const std::string& kindPrefix)
{
    Log kept;
    for (const std::string& e : events)
        if (e.rfind(kindPrefix, 0) != 0)
            kept.push_back(e);
    return kept;
}

// Starts each test with an event system whose standalone module is already current, so the first
// Step in a test body processes input.
class InputModuleTest : public uitest::UIInputTest
{
protected:
    void SetUp() override
    {
        uitest::UIInputTest::SetUp();
        uitest::ClearRecordedEvents();
        g_Taken = 0;
        m_Module = MakeEventSystem();
        m_System = Component_GetComponentOf<EventSystem_o>(m_Module);
        // The first frame makes the module current and processes nothing.
        Step();
    }
    void TearDown() override
    {
        uitest::ClearRecordedEvents();
        uitest::UIInputTest::TearDown();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    uitest::UIEventRecorder_o* Recorder(GameObject_o* go) { return Add<uitest::UIEventRecorder_o>(go); }
    // Looks up the left button's pointer without creating it (the false argument), so the result
    // is null until the module has processed the mouse. One test relies on that null.
    PointerEventData_o* MousePointer()
    {
        PointerEventData_o* data = nullptr;
        m_Module->GetPointerData(PointerInputModule_o::kMouseLeftId, &data, false);
        return data;
    }

    StandaloneInputModule_o* m_Module = nullptr;
    EventSystem_o* m_System = nullptr;
};

std::vector<GameObject_o*> Hovered(PointerEventData_o* data)
{
    std::vector<GameObject_o*> hovered;
    // A missing pointer gives a list holding one null, which differs from the empty list of a
    // pointer that hovers over nothing. The two cannot be mistaken for each other in a comparison.
    if (data == nullptr)
        return {nullptr};
    for (int32_t i = 0; i < data->hovered->Count(); ++i)
        hovered.push_back(data->hovered->At(i));
    return hovered;
}
} // namespace

TEST_F(InputModuleTest, HoverMovesFromAChildToItsSiblingWithoutTouchingTheirParent)
{
    uitest::UseMouseInput(m_Module);
    GameObject_o* root = MakeObject("Root");
    GameObject_o* p = MakeObject("P", root);
    GameObject_o* a = MakeObject("A", p);
    GameObject_o* b = MakeObject("B", p);
    for (GameObject_o* go : {root, p, a, b})
        Recorder(go);
    // Rectangles are given by their edges, low x and y first, then high x and y. The gap from 10
    // to 20 separates the siblings.
    HitAt(a, {0, 0, 10, 10});
    HitAt(b, {20, 0, 30, 10});

    SetMouse(5, 5);
    Step();
    // Entering runs from the object hit up to the root.
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerEnter:P", "PointerEnter:Root"}));
    SetMouse(25, 5);
    Step();
    // P and Root contain both siblings, so they get neither an exit nor an enter.
    EXPECT_EQ(TakeEvents(), (Log{"PointerExit:A", "PointerEnter:B"}));
    // The list was A, P, Root. Leaving A removes it from the front, and B is appended at the end,
    // which gives P, Root, B and also fixes the order of the exits below.
    EXPECT_EQ(Hovered(MousePointer()), (std::vector<GameObject_o*>{p, root, b}));
    EXPECT_TRUE(m_System->IsPointerOverGameObject());

    // Off every object: everything hovered exits, in hovered order.
    SetMouse(50, 50);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerExit:P", "PointerExit:Root", "PointerExit:B"}));
    EXPECT_TRUE(Hovered(MousePointer()).empty());
    EXPECT_EQ(MousePointer()->get_pointerEnter(), nullptr);
    EXPECT_FALSE(m_System->IsPointerOverGameObject());
}

// The press and the drag belong to different objects here: the button takes the press, while its
// parent view takes the drag events.
TEST_F(InputModuleTest, DraggingAViewFromItsButtonLiftsTheButtonAndNeverClicksIt)
{
    GameObject_o* view = MakeObject("V");
    GameObject_o* button = MakeObject("B", view);
    Add<uitest::UIDragRecorder_o>(view);
    Add<uitest::UIPressRecorder_o>(button);
    HitAt(button, {0, 0, 100, 100});
    // A reference that grows with the frames, so the checks below skip the 3 and then 6 entries
    // already compared.
    const auto& log = uitest::PartialRecordedEvents();

    SetTouches({{0, 10, 10, kTouchBegan}});
    Step();
    EXPECT_EQ(log, (Log{"PointerEnter:B", "PointerDown:B", "InitializePotentialDrag:V"}));
    // A move of 3 by 4 pixels is a distance of 5, exactly the drag threshold, so the drag starts
    // in this frame.
    SetTouches({{0, 13, 14, kTouchMoved}});
    Step();
    // The object pressed is not the one dragged, so the button is released between the start of
    // the drag and its first movement.
    EXPECT_EQ(Log(log.begin() + 3, log.end()), (Log{"BeginDrag:V", "PointerUp:B", "Drag:V"}));
    SetTouches({{0, 13, 14, kTouchEnded}});
    Step();
    // No click follows, because the press was given up when the drag began. The drop climbs from
    // the button under the finger to the view.
    EXPECT_EQ(Log(log.begin() + 6, log.end()), (Log{"Drop:V", "EndDrag:V", "PointerExit:B"}));
}

TEST_F(InputModuleTest, ADragReleasedElsewhereDropsThereAndOneReleasedOverItsObjectClicks)
{
    GameObject_o* a = MakeObject("A");
    GameObject_o* c = MakeObject("C");
    Recorder(a);
    Recorder(c);
    HitAt(a, {0, 0, 10, 10});
    HitAt(c, {50, 0, 60, 10});

    SetTouches({{0, 5, 5, kTouchBegan}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A"}));
    SetTouches({{0, 55, 5, kTouchMoved}});
    Step();
    // A is both pressed and dragged, so no PointerUp is sent at the start of the drag and the
    // press stays alive.
    EXPECT_EQ(TakeEvents(), (Log{"PointerExit:A", "PointerEnter:C", "BeginDrag:A", "Drag:A"}));
    SetTouches({{0, 55, 5, kTouchEnded}});
    Step();
    // The release happens over C, which is not the object pressed: A gets no click and C gets the
    // drop.
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:A", "Drop:C", "EndDrag:A", "PointerExit:C"}));

    // Over A itself the press was never cancelled: the click follows the drag.
    SetTouches({{1, 1, 5, kTouchBegan}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A"}));
    SetTouches({{1, 9, 5, kTouchMoved}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"BeginDrag:A", "Drag:A"}));
    SetTouches({{1, 9, 5, kTouchEnded}});
    Step();
    // Released over the object pressed, the touch gives a click and no Drop entry. The finger then
    // leaves A, as it left C above.
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:A", "PointerClick:A", "EndDrag:A", "PointerExit:A"}));
}

TEST_F(InputModuleTest, ALiftedFingerLeavesWhatItTouchedButAReleasedMouseButtonKeepsTheHover)
{
    uitest::UseMouseInput(m_Module);
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    HitAt(a, {0, 0, 10, 10});

    // A touch begun and ended in one frame: pressed and released at once.
    SetTouches({{3, 5, 5, kTouchEnded}});
    // Keeps the mouse off A, so that the enter expected further down is the mouse's own.
    SetMouse(100, 100);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A", "PointerUp:A",
                                 "PointerClick:A", "PointerExit:A"}));
    // A frame with a touch does not process the mouse, so the touches have to go before the mouse
    // part begins.
    ClearTouches();

    SetMouse(5, 5);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A"}));
    SetMouseButton(0, true);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerDown:A", "InitializePotentialDrag:A"}));
    SetMouseButton(0, false);
    Step();
    // No exit follows the click: the mouse still rests on A after its button is up, unlike the
    // lifted finger above.
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:A", "PointerClick:A"}));
    EXPECT_EQ(MousePointer()->get_pointerEnter(), a);
}

TEST_F(InputModuleTest, AFrameWithATouchIgnoresTheMouse)
{
    uitest::UseMouseInput(m_Module);
    GameObject_o* a = MakeObject("A");
    GameObject_o* m = MakeObject("M");
    Recorder(a);
    Recorder(m);
    HitAt(a, {0, 0, 10, 10});
    HitAt(m, {50, 0, 60, 10});

    SetMouse(55, 5);
    SetTouches({{0, 5, 5, kTouchBegan}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A"}));
    // The mouse was not merely silent in that frame; its pointer was not even created.
    EXPECT_EQ(MousePointer(), nullptr);
    ClearTouches();
    Step();
    // The mouse is picked up where it already stood. The touch vanished without an ended phase, so
    // A is sent nothing.
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:M"}));
}

TEST_F(InputModuleTest, TheTouchModuleTurnsTheLeftButtonIntoATouchWithoutTouchSupport)
{
    GameObject_o* host = MakeObject("TouchSystem");
    Add<EventSystem_o>(host);
    auto* touchModule = Add<TouchInputModule_o>(host);
    // The module has to run here although touch is reported as unsupported below.
    touchModule->set_forceModuleActive(true);
    uitest::UseMouseInput(touchModule);
    uitest::SetTouchSupported(false);
    EventSystem_o* system = Component_GetComponentOf<EventSystem_o>(touchModule);
    ASSERT_NE(system, nullptr);
    // The fixture already made an event system, so the new one has to be made current before it
    // can receive frames.
    EventSystem_o::set_current(system);
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    HitAt(a, {0, 0, 10, 10});
    // The first frame makes the touch module current. The input under test starts after it.
    Step();
    EXPECT_EQ(system->get_currentInputModule(), touchModule);
    TakeEvents();

    SetMouse(5, 5);
    SetMouseButton(0, true);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A"}));
    SetMouseButton(0, false);
    Step();
    // The imitated touch ends like a real one, with an exit, whereas the standalone module's mouse
    // would keep hovering.
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:A", "PointerClick:A", "PointerExit:A"}));
}

TEST_F(InputModuleTest, ADragStartsAtTheThresholdOrAtOnceWithoutIt)
{
    struct Case
    {
        // Where the finger moves to, relative to the case's origin. The press is at 100, 100, so
        // 103, 104 is a distance of 5 and 103, 103 one of about 4.24.
        float x, y;
        bool useThreshold;
        bool starts;
    };
    const Case cases[] = {
        {103, 104, true, true},   // exactly 5 pixels
        {103, 103, true, false},  // 4.24 pixels
        {100, 101, false, true},  // the first movement
        {100, 100, false, false}, // no movement, no drag events
    };
    // Serves both as the finger's id and, times 1000, as the x offset of the case's object. The
    // objects are 200 wide, so their rectangles do not overlap.
    int finger = 0;
    for (const Case& c : cases)
    {
        // Each case on an object and a finger of its own, far from the others.
        const float origin = 1000.0f * static_cast<float>(finger);
        GameObject_o* a = MakeObject("A");
        auto* recorder = Recorder(a);
        HitAt(a, {origin, 0, origin + 200, 200});
        if (!c.useThreshold)
            uitest::SetRecorderAction(recorder, [](const std::string& kind, BaseEventData_o* data) {
                if (kind == "InitializePotentialDrag")
                    static_cast<PointerEventData_o*>(static_cast<vo::Vo2ZozObject*>(data))->set_useDragThreshold(false);
            });
        SetTouches({{finger, origin + 100, 100, kTouchBegan}});
        Step();
        // Discards the events of the press, so that the search below sees the movement frame
        // alone.
        TakeEvents();
        SetTouches({{finger, origin + c.x, c.y, kTouchMoved}});
        Step();
        const Log events = TakeEvents();
        const bool began = std::find(events.begin(), events.end(), "BeginDrag:A") != events.end();
        EXPECT_EQ(began, c.starts) << c.x << "," << c.y << " threshold " << c.useThreshold;
        // Ends the touch and empties the log, so no drag or event of this case reaches the next
        // one.
        SetTouches({{finger, origin + c.x, c.y, kTouchEnded}});
        Step();
        ClearTouches();
        TakeEvents();
        ++finger;
    }
}

TEST_F(InputModuleTest, PressesWithinAThirdOfASecondCountUpTheClicks)
{
    uitest::UseMouseInput(m_Module);
    GameObject_o* a = MakeObject("A");
    auto* recorder = Recorder(a);
    HitAt(a, {0, 0, 10, 10});
    // The click count read from the event data at the moment of each click.
    std::vector<int32_t> counts;
    uitest::SetRecorderAction(recorder, [&](const std::string& kind, BaseEventData_o* data) {
        if (kind == "PointerClick")
            counts.push_back(static_cast<PointerEventData_o*>(static_cast<vo::Vo2ZozObject*>(data))->get_clickCount());
    });
    SetMouse(5, 5);
    // Presses 0.25 s apart, then 0.35 s apart (each press released 0.05 s later).
    for (float gap : {0.0f, 0.25f, 0.35f})
    {
        // The press frame below takes 0.05 s of the gap, so this frame takes the rest: 0.20 + 0.05
        // = 0.25 s from one press to the next. The previous button release is also processed in
        // this frame.
        if (gap > 0.0f)
            Step(gap - 0.05f);
        SetMouseButton(0, true);
        Step(0.05f);
        SetMouseButton(0, false);
    }
    // The last release still needs a frame, or the third click would be missing.
    Step(0.05f);
    // The second press comes 0.25 s after the first, within a third of a second, and counts as 2.
    // The third comes after 0.35 s and starts again at 1.
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 1}));
}

namespace
{
// Adds a selected object with a recorder, the receiver of the navigation events. What the
// selection itself logged is thrown away in SetUp.
class NavigationTest : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        m_Selected = MakeObject("S");
        m_Recorder = Recorder(m_Selected);
        m_System->SetSelectedGameObject(m_Selected);
        TakeEvents();
    }
    // The frames (from 0) in which a move reached the selected object.
    std::vector<int> MoveFrames(int frames, const std::function<void(int)>& input)
    {
        std::vector<int> moved;
        for (int frame = 0; frame < frames; ++frame)
        {
            // Input is applied before the frame it belongs to, so a key set at frame 0 can already
            // move in frame 0.
            input(frame);
            Step();
            // Taking the events frame by frame ties each move to its frame; two moves in one frame
            // would put its number in the list twice.
            for (const std::string& e : TakeEvents())
                if (e == "Move:S")
                    moved.push_back(frame);
        }
        return moved;
    }
    GameObject_o* m_Selected = nullptr;
    uitest::UIEventRecorder_o* m_Recorder = nullptr;
};
} // namespace

TEST_F(NavigationTest, AHeldKeyMovesAtOnceThenAfterTheDelayThenAtTheRepeatRate)
{
    // Intervals off the 30-a-second frame grid: the delay ends between
    // frames 15 and 16, the repeat interval between the 3rd and 4th frame.
    m_Module->set_repeatDelay(0.51f);
    // Gives an interval of 0.11 s, which is 3.3 frames at 30 a second, so a repeated move falls on
    // every 4th frame. The delay of 0.51 s is 15.3 frames and ends at frame 16.
    m_Module->set_inputActionsPerSecond(1.0f / 0.11f);
    const std::vector<int> moved = MoveFrames(30, [&](int frame) {
        if (frame == 0)
            SetKey("right", true);
    });
    EXPECT_EQ(moved, (std::vector<int>{0, 16, 20, 24, 28}));
    SetKey("right", false);
    // A frame with the key up. The next press comes 3 frames, or 0.1 s, after the move at frame
    // 28, which is less than the interval, so the new press and not the clock lets it through.
    Step();
    // A fresh press of another key moves at once.
    SetKey("up", true);
    Step();
    // The selected object also gets an update in each of these frames, which is filtered out here.
    EXPECT_EQ(Without(TakeEvents(), "UpdateSelected"), (Log{"Move:S"}));
    SetKey("up", false);
}

TEST_F(NavigationTest, AHeldInputThatTurnsMovesAfterTheRepeatIntervalThenWaitsTheDelay)
{
    // A stick: no button-down, so only the clock allows each move (the
    // clock first runs past the repeat interval).
    Steps(3);
    TakeEvents();
    m_Module->set_repeatDelay(0.51f);
    m_Module->set_inputActionsPerSecond(1.0f / 0.11f);
    std::vector<MoveDirection> directions;
    uitest::SetRecorderAction(m_Recorder, [&](const std::string& kind, BaseEventData_o* data) {
        if (kind == "Move")
            directions.push_back(static_cast<AxisEventData_o*>(static_cast<vo::Vo2ZozObject*>(data))->get_moveDir());
    });
    const std::vector<int> moved = MoveFrames(24, [&](int frame) {
        if (frame == 0)
            Input()->SetJoystickAxis(1, 0, 1.0f);
        if (frame == 6)
        {
            Input()->SetJoystickAxis(1, 0, 0.0f);
            // The stick turns within one frame, with no centred frame between. Minus one on this
            // axis comes out as Up.
            Input()->SetJoystickAxis(1, 1, -1.0f);
        }
    });
    // At frame 6 the interval of 3.3 frames has long passed, so the turn moves at once. It also
    // restarts the delay: the next move is at 6 + 16 = 22 and not at 10.
    EXPECT_EQ(moved, (std::vector<int>{0, 6, 22}));
    EXPECT_EQ(directions, (std::vector<MoveDirection>{MoveDirection::Right, MoveDirection::Up, MoveDirection::Up}));
    // Centres the stick again, so that no held axis is left behind.
    Input()->SetJoystickAxis(1, 1, 0.0f);
}

TEST_F(NavigationTest, UpdateSelectedGoesFirstAndAUsedOneOrNavigationOffStopsTheRest)
{
    SetKey("right", true);
    SetKey("return", true);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"UpdateSelected:S", "Move:S", "Submit:S"}));
    SetKey("right", false);
    SetKey("return", false);
    // A frame with the keys up, so that the presses that follow count as new ones.
    Step();
    TakeEvents();

    m_System->set_sendNavigationEvents(false);
    SetKey("left", true);
    SetKey("escape", true);
    Step();
    // With navigation off the held keys would have meant a move and a cancel, but the selected
    // object still gets its update.
    EXPECT_EQ(TakeEvents(), (Log{"UpdateSelected:S"}));
    SetKey("left", false);
    SetKey("escape", false);
    Step();
    TakeEvents();

    m_System->set_sendNavigationEvents(true);
    uitest::SetRecorderAction(m_Recorder, [](const std::string& kind, BaseEventData_o* data) {
        if (kind == "UpdateSelected")
            data->Use();
    });
    SetKey("right", true);
    SetKey("return", true);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"UpdateSelected:S"}));
    SetKey("right", false);
    SetKey("return", false);
}

// Moves a held finger over a chain of eight objects and compares the managed allocation counters
// around twenty frames.
TEST_F(InputModuleTest, AHeldMovingTouchOverADeepHierarchyAllocatesNothing)
{
    GameObject_o* parent = nullptr;
    for (int level = 0; level < 8; ++level)
    {
        // Levels 1, 3, 5 and 7 get a recorder. The loop ends with parent at level 7, so the object
        // that is hit handles events itself.
        parent = MakeObject("Level", parent);
        if (level % 2 == 1)
            Recorder(parent);
    }
    HitAt(parent, {0, 0, 400, 400});
    float x = 10.0f;
    SetTouches({{0, x, 10, kTouchBegan}});
    Step();
    auto move = [&] {
        // With 3 pixels a frame the threshold of 5 is passed on the second move, inside the
        // warm-up. After 25 moves x is 85, still well within the rectangle.
        x += 3.0f;
        SetTouches({{0, x, 10, kTouchMoved}});
        Step();
    };
    // The warm-up covers the start of the drag, so the measured frames are plain continued
    // dragging.
    for (int i = 0; i < 5; ++i)
        move();
    const size_t warmEvents = RecordedEvents().size();
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    for (int i = 0; i < 20; ++i)
        move();
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(before.allocations, after.allocations);
    // Each frame the drag reached the drag handler.
    EXPECT_GE(RecordedEvents().size(), warmEvents + 20);
}

TEST_F(InputModuleTest, AnInputOverrideDrivesTouchesWithoutAnyRealTouch)
{
    auto* scripted = Add<inputmoduletest::ScriptedTouchInput_o>(m_Module->gameObject());
    // From here the module asks the scripted source for its touches, so the engine's own touch
    // list can stay empty.
    m_Module->m_InputOverride = scripted;
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    HitAt(a, {0, 0, 10, 10});
    Touch touch{};
    touch.fingerId = 7;
    touch.position = Vector2f(5.0f, 5.0f);
    touch.phase = kTouchBegan;
    inputmoduletest::g_ScriptedTouches = {touch};
    Step();
    touch.phase = kTouchEnded;
    // The list holds a copy, so it has to be filled again after the phase changes.
    inputmoduletest::g_ScriptedTouches = {touch};
    Step();
    inputmoduletest::g_ScriptedTouches.clear();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A", "PointerUp:A",
                                 "PointerClick:A", "PointerExit:A"}));
    // The engine's own source reads the engine's mouse without z.
    Input()->SetMousePosition(Vector2f(3.0f, 4.0f));
    // A plain source on an object of its own, untouched by the override above.
    BaseInput_o* plain = Add<BaseInput_o>(MakeObject("Plain"));
    const Vector2_v mouse = BaseInput_MousePosition(plain);
    EXPECT_EQ(mouse.x, 3.0f);
    EXPECT_EQ(mouse.y, 4.0f);
}

TEST_F(NavigationTest, WithoutFocusOnThisSystemsFamilyTheStandaloneModuleKeepsProcessing)
{
    m_System->OnApplicationFocus(false);
    EXPECT_FALSE(m_System->get_isFocused());
    Step();
    // The standalone module goes on updating the selected object without focus, unlike the touch
    // module tested below.
    EXPECT_EQ(TakeEvents(), (Log{"UpdateSelected:S"}));
    m_System->OnApplicationFocus(true);
}

TEST_F(InputModuleTest, TheTouchModuleEndsAnActiveDragWhenFocusIsLost)
{
    GameObject_o* host = MakeObject("TouchSystem");
    Add<EventSystem_o>(host);
    auto* touchModule = Add<TouchInputModule_o>(host);
    EventSystem_o* system = Component_GetComponentOf<EventSystem_o>(touchModule);
    // Two event systems exist in this test, and the frames have to reach the one with the touch
    // module.
    EventSystem_o::set_current(system);
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    HitAt(a, {0, 0, 100, 100});
    Step();
    ASSERT_EQ(system->get_currentInputModule(), touchModule);
    SetTouches({{0, 5, 5, kTouchBegan}});
    Step();
    // A move of 45 pixels, far past the threshold, so a drag is active when the focus goes.
    SetTouches({{0, 50, 5, kTouchMoved}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A", "BeginDrag:A",
                                 "Drag:A"}));
    system->OnApplicationFocus(false);
    // The finger is still down, so the end of the drag comes from the lost focus and not from a
    // release.
    SetTouches({{0, 50, 5, kTouchStationary}});
    Step();
    // Just the drag is closed: no release, click or exit is sent to A.
    EXPECT_EQ(TakeEvents(), (Log{"EndDrag:A"}));
    // Its text says where its input comes from.
    EXPECT_NE(votesting::Utf8(touchModule->ToString()).find("Touch"), std::string::npos);
    const std::string text = votesting::Utf8(m_Module->ToString());
    EXPECT_NE(text.find("StandaloneInputModule"), std::string::npos) << text;
}

TEST_F(InputModuleTest, ACancelledTouchIsNotRaycastSoItsReleaseClicksNothing)
{
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    HitAt(a, {0, 0, 10, 10});
    SetTouches({{0, 5, 5, kTouchBegan}});
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:A", "PointerDown:A", "InitializePotentialDrag:A"}));
    SetTouches({{0, 5, 5, kTouchCanceled}});
    Step();
    // The press is released without a click, although the finger's position is still inside A's
    // rectangle.
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:A", "PointerExit:A"}));
    // Asked for finger 0, whose pointer no longer rests on anything once the touch is over.
    EXPECT_FALSE(m_System->IsPointerOverGameObject(0));
}

TEST_F(InputModuleTest, TheMouseScrollsAndTheRightButtonClicksTheFirstHandlerUp)
{
    uitest::UseMouseInput(m_Module);
    GameObject_o* p = MakeObject("P");
    GameObject_o* c = MakeObject("C", p);
    // The recorder sits on the parent while the child is hit, so the events below have to climb
    // one level.
    Recorder(p);
    HitAt(c, {0, 0, 10, 10});
    SetMouse(5, 5);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerEnter:P"}));
    Input()->SetMouseScroll(Vector2f(0.0f, 1.0f));
    Step();
    // The amount is set once; the next frame expects no second Scroll entry.
    EXPECT_EQ(TakeEvents(), (Log{"Scroll:P"}));
    // Button 1 is the right button, which goes through the same press and click steps as the left.
    SetMouseButton(1, true);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerDown:P", "InitializePotentialDrag:P"}));
    SetMouseButton(1, false);
    Step();
    EXPECT_EQ(TakeEvents(), (Log{"PointerUp:P", "PointerClick:P"}));
    // The focused object is the one hit, C, and not P, which handled the events.
    EXPECT_EQ(m_Module->GetCurrentFocusedGameObject(), c);
}
