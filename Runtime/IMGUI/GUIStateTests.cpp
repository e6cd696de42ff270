/*
 * Drives GUIState as a GUI pass would and checks the IDs, Tab targets, event filtering and
 * settings that come out. SetUp installs counting callbacks and creates the states, and TearDown
 * destroys them, so control IDs begin at 1 in each test and expected numbers can be written out.
 * Dispatch sets the current event and Pass then runs one object state over it; the order matters,
 * because GetControlID acts on the kind of the current event.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The managed calls are plain function pointers, so the lambdas in SetUp cannot capture the
// fixture and count in these globals instead.
int g_GUIStateTestTakeCaptures = 0;
int g_GUIStateTestRemoveCaptures = 0;
std::vector<int32_t> g_GUIStateTestMasterEvents;

class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GUIStateTestTakeCaptures = 0;
        g_GUIStateTestRemoveCaptures = 0;
        g_GUIStateTestMasterEvents.clear();
        GUIStateManagedCalls calls;
        calls.takeCapture = [] { ++g_GUIStateTestTakeCaptures; };
        calls.removeCapture = [] { ++g_GUIStateTestRemoveCaptures; };
        calls.makeMasterEventCurrent = [](int32_t display) { g_GUIStateTestMasterEvents.push_back(display); };
        SetGUIStateManagedCalls(calls);
        CreateGUIStates();
        state = GetGUIState(0);
    }
    void TearDown() override
    {
        DestroyGUIStates();
        // Puts back empty entries, which GUIState skips, so nothing reaches this fixture's
        // callbacks afterwards.
        SetGUIStateManagedCalls(GUIStateManagedCalls());
    }

    // SetEvent also calls makeMasterEventCurrent, so each Dispatch adds a 0 to
    // g_GUIStateTestMasterEvents.
    void Dispatch(int32_t type)
    {
        GUIEvent event(0);
        event.SetType(type);
        state->SetEvent(event);
    }

    // One OnGUI of object over the current event: a control per hint, its
    // focus type 1 (keyboard) unless passive is set.
    std::vector<int32_t> Pass(ControlIDState& object, const std::vector<int32_t>& hints, bool passive = false)
    {
        std::vector<int32_t> ids;
        // This rewinds nextIndex, so a second Pass over the same object matches its stored hints
        // from the start.
        state->BeginObjectState(object);
        for (int32_t hint : hints)
            ids.push_back(state->GetControlID(hint, passive ? 0 : 1));
        state->EndObjectState();
        return ids;
    }

    GUIState* state = nullptr;
};

TEST_F(GUIStateTest, ControlsKeepTheirIDsInEveryEventOfARepeatingSequence)
{
    ControlIDState object;
    // The same hint twice: two IDs, in the same order every event.
    const std::vector<int32_t> hints = {7, 7, 9};
    // The first pass stores the hints; later ones find the first 7 at index 0, the second 7 from
    // index 1 on, and 9 at index 2.
    Dispatch(kGUIStateLayout);
    const std::vector<int32_t> first = Pass(object, hints);
    EXPECT_EQ(first, (std::vector<int32_t>{1, 2, 3}));
    for (int32_t type : {int32_t(kGUIEventMouseDown), int32_t(kGUIEventMouseDrag), int32_t(kGUIEventMouseUp),
                         int32_t(kGUIEventRepaint), int32_t(kGUIStateKeyDown)})
    {
        Dispatch(type);
        EXPECT_EQ(Pass(object, hints), first) << "event type " << type;
    }
    EXPECT_EQ(object.controlIDs.size(), 3u);
    // Three IDs came from a counter that starts at 1; the later passes took none.
    EXPECT_EQ(state->GetGlobalState().nextControlID, 4);
}

TEST_F(GUIStateTest, AControlDrawnInSomeEventsOnlyKeepsItsIDAndSoDoItsNeighbours)
{
    ControlIDState object;
    Dispatch(kGUIStateLayout);
    const std::vector<int32_t> all = Pass(object, {1, 2, 3});
    Dispatch(kGUIEventRepaint);
    // The search for 3 starts at index 1, passes over the stored 2 and matches index 2.
    const std::vector<int32_t> without = Pass(object, {1, 3});
    EXPECT_EQ(without, (std::vector<int32_t>{all[0], all[2]}));
    Dispatch(kGUIEventMouseDown);
    // The entry of 2 stayed in the list while it was not drawn, so the full set matches again.
    EXPECT_EQ(Pass(object, {1, 2, 3}), all);
    EXPECT_EQ(state->GetGlobalState().nextControlID, 4);
}

TEST_F(GUIStateTest, UsedEventsGiveMinusOneAndAStateWithoutObjectCountsOn)
{
    ControlIDState object;
    Dispatch(kGUIEventUsed);
    // GetControlID returns before it touches the list or the counter, as the two checks below
    // show.
    EXPECT_EQ(Pass(object, {1, 2}), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(object.controlIDs.size(), 0u);
    EXPECT_EQ(state->GetGlobalState().nextControlID, 1);

    // Outside any object state every call takes a fresh ID, shared by all
    // displays.
    Dispatch(kGUIEventRepaint);
    EXPECT_EQ(state->GetControlID(5, 1), 1);
    EXPECT_EQ(state->GetControlID(5, 1), 2);
    GUIState* other = GetGUIState(3);
    EXPECT_EQ(other->GetControlID(5, 1), 3);
}

TEST_F(GUIStateTest, TheRectangleFormStoresKeyboardControlsOutsideTheLayoutPass)
{
    ControlIDState object;
    const Rectf rect(10.0f, 20.0f, 30.0f, 40.0f);
    Dispatch(kGUIStateLayout);
    state->BeginObjectState(object);
    state->GetControlID(1, 1, rect);
    state->GetControlID(2, 0, rect);
    state->EndObjectState();
    // The entry exists after the layout pass but still has the -1 rectangle given at creation.
    EXPECT_EQ(object.controlIDs[0].rect.x, -1.0f);

    Dispatch(kGUIEventRepaint);
    state->BeginObjectState(object);
    state->GetControlID(1, 1, rect);
    state->GetControlID(2, 0, rect);
    state->EndObjectState();
    EXPECT_EQ(object.controlIDs[0].rect.x, 10.0f);
    EXPECT_EQ(object.controlIDs[0].rect.height, 40.0f);
    // Focus type 0 is passive: no rectangle kept.
    EXPECT_EQ(object.controlIDs[1].rect.width, -1.0f);
    EXPECT_EQ(object.controlIDs[1].keyboardFocusable, 0);
}

TEST_F(GUIStateTest, TabAndShiftTabWalkTheFocusableControlsAndWrapAround)
{
    ControlIDState front, back;
    // Tab marks are recorded on key-down only. This first round just yields the IDs: 1 to 3 for
    // front, 4 and 5 for back.
    Dispatch(kGUIStateKeyDown);
    const std::vector<int32_t> a = Pass(front, {1, 2, 3});
    const std::vector<int32_t> b = Pass(back, {1, 2});
    ControlIDState* order[] = {&front, &back};

    // Focus on the front object's middle control.
    state->SetKeyboardControl(a[1]);
    Pass(front, {1, 2, 3});
    Pass(back, {1, 2});
    EXPECT_EQ(front.firstKeyboardControl, a[0]);
    EXPECT_EQ(front.previousKeyboardControl, a[0]);
    EXPECT_EQ(front.nextKeyboardControl, a[2]);
    EXPECT_EQ(front.lastKeyboardControl, a[2]);
    EXPECT_EQ(front.hasKeyboardFocus, 1);
    EXPECT_EQ(back.hasKeyboardFocus, 0);
    EXPECT_EQ(NextKeyboardControl(order, 2, true), a[2]);
    EXPECT_EQ(NextKeyboardControl(order, 2, false), a[0]);

    // From the front object's last control Tab moves on to the back object;
    // from the back object's last it wraps to the front object's first.
    state->SetKeyboardControl(a[2]);
    Pass(front, {1, 2, 3});
    Pass(back, {1, 2});
    // Nothing follows 3 in front, so its next mark is -1 and the walk takes back's first control,
    // 4.
    EXPECT_EQ(NextKeyboardControl(order, 2, true), b[0]);
    state->SetKeyboardControl(b[1]);
    Pass(front, {1, 2, 3});
    Pass(back, {1, 2});
    // The focused state is at index 1, so the walk starts at (1 + 1) % 2 = 0.
    EXPECT_EQ(NextKeyboardControl(order, 2, true), a[0]);
    // Shift-Tab from the back object's first control goes to the front's last.
    state->SetKeyboardControl(b[0]);
    Pass(front, {1, 2, 3});
    Pass(back, {1, 2});
    // No previous mark is set in back, and one step back from index 1 is front, whose last control
    // is 3.
    EXPECT_EQ(NextKeyboardControl(order, 2, false), a[2]);

    // Without focus: Tab to the first control, Shift-Tab to the last.
    state->SetKeyboardControl(0);
    Pass(front, {1, 2, 3});
    Pass(back, {1, 2});
    // With no focused state the walk starts at index 0 for Tab and at the last index for
    // Shift-Tab; previous marks are not consulted.
    EXPECT_EQ(NextKeyboardControl(order, 2, true), a[0]);
    EXPECT_EQ(NextKeyboardControl(order, 2, false), b[1]);

    // Only passive controls: nowhere to go.
    ControlIDState passive;
    Pass(passive, {4, 5}, true);
    ControlIDState* none[] = {&passive};
    // Passive controls leave the first and last marks at -1, so both walks run out and return 0.
    EXPECT_EQ(NextKeyboardControl(none, 1, true), 0);
    EXPECT_EQ(NextKeyboardControl(none, 1, false), 0);
}

TEST_F(GUIStateTest, ShiftTabFromTheFirstControlOfTheOnlyBehaviourWrapsToItsLast)
{
    ControlIDState only;
    Dispatch(kGUIStateKeyDown);
    const std::vector<int32_t> ids = Pass(only, {1, 2, 3});
    state->SetKeyboardControl(ids[0]);
    Pass(only, {1, 2, 3});
    ControlIDState* order[] = {&only};
    EXPECT_EQ(only.previousKeyboardControl, -1);
    // With one state, step 1 from index 0 gives (0 + 1 - 1) % 1 = 0, the same state, whose last
    // control is taken.
    EXPECT_EQ(NextKeyboardControl(order, 1, false), ids[2]);
    // And Tab from the last wraps to the first.
    state->SetKeyboardControl(ids[2]);
    Pass(only, {1, 2, 3});
    EXPECT_EQ(NextKeyboardControl(order, 1, true), ids[0]);
}

TEST_F(GUIStateTest, APassiveControlHoldingTheKeyboardStillMarksItsObjectFocused)
{
    ControlIDState object;
    Dispatch(kGUIStateKeyDown);
    const std::vector<int32_t> ids = Pass(object, {1, 2}, true);
    state->SetKeyboardControl(ids[1]);
    // The second control is not focusable, so it enters no first or last mark, yet it sets the
    // focus flag and the tab state.
    Pass(object, {1, 2}, true);
    EXPECT_EQ(object.hasKeyboardFocus, 1);
    EXPECT_EQ(object.tabState, kGUITabFocusedSeen);
    EXPECT_EQ(object.firstKeyboardControl, -1);
}

TEST_F(GUIStateTest, EventsOutsideTheClipAreaReachOnlyTheControlsThatHoldMouseOrKeyboard)
{
    GUIEvent event(0);
    state->SetMouseInsideVisibleRect(false);
    state->SetKeyboardControl(5);

    // No control hot: key events pass, mouse presses are ignored.
    event.SetType(kGUIStateKeyDown);
    // With hot control 0 the call falls to GetTypeForControl, which outside the area blocks
    // presses, drops and context clicks but not keys.
    EXPECT_EQ(state->GetEventTypeForControl(event, 9), kGUIStateKeyDown);
    event.SetType(kGUIEventMouseDown);
    EXPECT_EQ(state->GetEventTypeForControl(event, 9), kGUIEventIgnore);

    // From here on a control is hot and stricter rules apply: keys need the hot or the keyboard
    // control, mouse events the hot one.
    state->SetHotControl(7);
    struct Case
    {
        int32_t type, id, expected;
    };
    // Kind 30 lies above 21, the highest kind the filter looks at, and passes unchanged.
    const Case cases[] = {
        {kGUIStateKeyDown, 5, kGUIStateKeyDown},   // the keyboard control
        {kGUIStateKeyDown, 7, kGUIStateKeyDown},   // the hot control
        {kGUIStateKeyDown, 9, kGUIEventIgnore},    // anyone else
        {kGUIStateScrollWheel, 9, kGUIEventIgnore},
        {kGUIEventMouseDrag, 7, kGUIEventMouseDrag},
        {kGUIEventMouseDrag, 5, kGUIEventIgnore},  // the keyboard does not get the mouse
        {kGUIStateMouseLeaveWindow, 9, kGUIEventIgnore},
        {kGUIEventRepaint, 9, kGUIEventRepaint},
        {kGUIStateLayout, 9, kGUIStateLayout},
        {30, 9, 30},
    };
    for (const Case& c : cases)
    {
        event.SetType(c.type);
        EXPECT_EQ(state->GetEventTypeForControl(event, c.id), c.expected) << c.type << " for " << c.id;
    }

    // Inside the clip area everything passes.
    state->SetMouseInsideVisibleRect(true);
    event.SetType(kGUIStateKeyDown);
    EXPECT_EQ(state->GetEventTypeForControl(event, 9), kGUIStateKeyDown);

    // The unfiltered form ignores presses, drops and context clicks outside.
    state->SetMouseInsideVisibleRect(false);
    for (int32_t type : {0, 1, 9, 10, 16})
    {
        event.SetType(type);
        EXPECT_EQ(state->GetTypeForControl(event), kGUIEventIgnore) << type;
    }
    for (int32_t type : {2, 3, 4, 7, 8})
    {
        event.SetType(type);
        EXPECT_EQ(state->GetTypeForControl(event), type) << type;
    }
}

TEST_F(GUIStateTest, SettingTheHotControlCallsTheManagedCaptureEveryTime)
{
    state->SetHotControl(4);
    state->SetHotControl(4);
    // An unchanged ID is not skipped, so the same value twice means two calls.
    EXPECT_EQ(g_GUIStateTestTakeCaptures, 2);
    EXPECT_EQ(g_GUIStateTestRemoveCaptures, 0);
    // The hot control is shared by every display.
    EXPECT_EQ(GetGUIState(2)->GetHotControl(), 4);
    GetGUIState(2)->SetHotControl(0);
    EXPECT_EQ(g_GUIStateTestRemoveCaptures, 1);
    EXPECT_EQ(state->GetHotControl(), 0);
}

TEST_F(GUIStateTest, ObjectStatesResetTheSettingsAndNestTheGUIDepth)
{
    GUISettingsState& settings = state->GetSettings();
    EXPECT_EQ(settings.depth, 0);
    EXPECT_EQ(settings.showKeyboardFocus, 1);
    EXPECT_EQ(state->GetGUIDepth(), 0);
    // BeginObjectState resets color and changed but not showKeyboardFocus, which must keep its 0.
    settings.color[1] = 0.25f;
    settings.changed = 1;
    settings.showKeyboardFocus = 0;

    ControlIDState object;
    object.nextIndex = 5;
    object.tabState = kGUITabAfterFocusedSeen;
    state->BeginObjectState(object);
    EXPECT_EQ(settings.color[1], 1.0f);
    EXPECT_EQ(settings.changed, 0);
    EXPECT_EQ(settings.depth, 1);
    EXPECT_EQ(settings.showKeyboardFocus, 0);
    EXPECT_EQ(object.nextIndex, 0);
    EXPECT_EQ(object.tabState, kGUITabSearching);
    EXPECT_EQ(state->GetGUIDepth(), 1);
    EXPECT_EQ(state->GetObjectState(), &object);
    state->EndObjectState();
    EXPECT_EQ(state->GetGUIDepth(), 0);
    EXPECT_EQ(state->GetObjectState(), nullptr);
}

TEST_F(GUIStateTest, EventsAreCopiedInAfterTheManagedMasterEventIsMadeCurrent)
{
    EXPECT_EQ(state->GetCurrentEvent().GetType(), kGUIEventIgnore);
    GUIEvent event(4);
    event.SetType(kGUIEventMouseDown);
    event.mousePosition = Vector2f(3.0f, 4.0f);
    GetGUIState(4)->SetEvent(event);
    // Just the 4 is present, since this test has sent one event so far and did not use Dispatch.
    EXPECT_EQ(g_GUIStateTestMasterEvents, (std::vector<int32_t>{4}));
    EXPECT_EQ(GetGUIState(4)->GetCurrentEvent().GetType(), kGUIEventMouseDown);
    EXPECT_EQ(GetGUIState(4)->GetCurrentEvent().mousePosition, Vector2f(3.0f, 4.0f));

    // A record pointed at from outside is read and written in place.
    GUIEvent outside(0);
    outside.SetType(kGUIEventUsed);
    state->SetExternalEvent(&outside);
    // The -1 shows that the kind was read from outside, as the state's own record is still
    // kGUIEventIgnore.
    EXPECT_EQ(state->GetControlID(1, 1), -1);
    state->SetExternalEvent(nullptr);
    EXPECT_EQ(state->GetCurrentEvent().GetType(), kGUIEventIgnore);
}

TEST_F(GUIStateTest, DisplayIndicesOutsideTheEightReadDisplayZeroWithOneWarning)
{
    LogCapture log;
    EXPECT_EQ(GetGUIState(8), state);
    EXPECT_EQ(GetGUIState(-1), state);
    EXPECT_EQ(GetGUIState(7)->GetDisplayIndex(), 7);
    EXPECT_EQ(GetGUIState(7)->GetCurrentEvent().displayIndex, 7);
    // Two bad indices give one line: the first sets the warned flag. DestroyGUIStates clears it,
    // so the count does not depend on earlier tests of this fixture.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Warning, "display outside 0 to 7"));
}
} // namespace
