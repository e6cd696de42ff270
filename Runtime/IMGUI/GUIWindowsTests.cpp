/*
 * Exercises the GUI windows as the dispatch drives them, with no managed runtime behind them. The
 * fixture installs a counting handle backend and a window delegate that records each call and then
 * runs an optional body for that window. LayoutFrame declares windows and runs the whole layout
 * pass, while Route sends one input event through BeginWindows and returns the type it ends with.
 * The tests then read the window list, the focus, the recorded calls and the captured log. Most
 * input tests need a LayoutFrame first, since routing works on the windows kept from earlier
 * declarations.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
// Managed objects stand in as distinct addresses; handles are counted.
char g_GUIWindowsTestObjects[4];
// Raised by the backend's create call and lowered by its free call; TearDown expects it back at 0.
int g_GUIWindowsTestLiveHandles = 0;
// Starts at 1, so the first handle handed out is not 0.
uint32_t g_GUIWindowsTestNextHandle = 1;

// The address is only compared and passed along, never read as a managed object. The index must be
// 0 to 3.
ScriptingObjectPtr GUIWindowsTestObject(int index)
{
    return reinterpret_cast<ScriptingObjectPtr>(&g_GUIWindowsTestObjects[index]);
}

// One call of a window's function, with the event as the function saw it on entry, before the body
// could use it up.
struct GUIWindowsTestCall
{
    int32_t id;
    int32_t eventType;
    Vector2f mouse;
};
std::vector<GUIWindowsTestCall> g_GUIWindowsTestCalls;
// What a window's function does, by window ID; a window without an entry is only recorded. Bodies
// capture test locals by reference, so SetUp empties the map before the next test lays out
// windows.
std::map<int32_t, std::function<void()>> g_GUIWindowsTestBodies;
// The delegate is a plain function pointer and can capture nothing, so it reaches the test's state
// through this global.
GUIState* g_GUIWindowsTestState = nullptr;

class GUIWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because its address stays installed after SetUp returns.
        static const ScriptingGCHandleBackend backend = {
            [](ScriptingObjectPtr, ScriptingGCHandleWeakness) {
                ++g_GUIWindowsTestLiveHandles;
                return g_GUIWindowsTestNextHandle++;
            },
            [](uint32_t) { --g_GUIWindowsTestLiveHandles; },
            [](uint32_t) { return ScriptingObjectPtr(nullptr); },
            nullptr,
        };
        SetScriptingGCHandleBackend(&backend);
        // The exception and frame invokers stay null: the delegate below returns no exception.
        GUIWindowManagedCalls calls;
        calls.callWindowDelegate = [](ScriptingObjectPtr, int32_t id, int32_t, ScriptingObjectPtr, int32_t, float,
                                      float, ScriptingObjectPtr) {
            const GUIEvent& event = g_GUIWindowsTestState->GetCurrentEvent();
            // Recorded before the body runs, as the body may change the event's type.
            g_GUIWindowsTestCalls.push_back({id, event.GetType(), event.mousePosition});
            auto body = g_GUIWindowsTestBodies.find(id);
            if (body != g_GUIWindowsTestBodies.end())
                body->second();
            return ScriptingExceptionPtr(nullptr);
        };
        SetGUIWindowManagedCalls(calls);
        g_GUIWindowsTestCalls.clear();
        g_GUIWindowsTestBodies.clear();
        CreateGUIStates();
        state = GetGUIState(0);
        g_GUIWindowsTestState = state;
    }
    void TearDown() override
    {
        // The states go first, since destroying them must release the handles their windows still
        // hold. The count is checked next, and the backend is removed last because those releases
        // go through it.
        DestroyGUIStates();
        EXPECT_EQ(g_GUIWindowsTestLiveHandles, 0);
        SetGUIWindowManagedCalls(GUIWindowManagedCalls());
        SetScriptingGCHandleBackend(nullptr);
    }

    // Replaces the state's current event with a fresh one for display 0, so nothing of the
    // previous event carries over.
    void SetEvent(int32_t type, Vector2f mouse = Vector2f(0.0f, 0.0f))
    {
        GUIEvent event(0);
        event.SetType(type);
        event.mousePosition = mouse;
        state->SetEvent(event);
    }

    // Declares with owner 7 and no style or skin. A modal window also forces its rectangle on
    // layout, as the managed modal entry point does.
    Rectf Declare(int32_t id, const Rectf& rect, bool modal = false)
    {
        GUIWindowContent title;
        return GUIWindows::DoWindow(*state, id, 7, rect, GUIWindowsTestObject(0), title, nullptr, nullptr, modal,
                                    modal);
    }

    // A layout pass declaring windows, as the dispatch runs it.
    void LayoutFrame(const std::vector<std::pair<int32_t, Rectf>>& declared, bool hadModal = false,
                     int32_t modalID = -1)
    {
        // The behaviours' declarations and EndWindows each get their own BeginOnGUI and EndOnGUI
        // pair. The default modalID of -1 matches none of the IDs the tests declare.
        SetEvent(kGUIStateLayout);
        BeginWindows(*state, hadModal);
        GUIClipState& clip = state->GetClipState();
        clip.BeginOnGUI(state->GetCurrentEvent());
        for (const auto& [id, rect] : declared)
            Declare(id, rect, id == modalID);
        clip.EndOnGUI(state->GetCurrentEvent());
        clip.BeginOnGUI(state->GetCurrentEvent());
        EndWindows(*state, hadModal);
        clip.EndOnGUI(state->GetCurrentEvent());
    }

    // The windows' side of one input event; its type afterwards.
    int32_t Route(int32_t type, Vector2f mouse, bool hadModal = false)
    {
        // EndWindows does not follow, so a routed event can change focus and order but does not
        // drop windows that were not declared again.
        SetEvent(type, mouse);
        BeginWindows(*state, hadModal);
        return state->GetCurrentEvent().GetType();
    }

    GUIWindowState& Windows() { return *state->GetWindowState(); }

    GUIState* state = nullptr;
};

// A covers 0 to 100 and B 50 to 150 on both axes. So (10, 10) is in A only, (70, 70) in both and
// (140, 140) in B only.
const Rectf kGUIWindowsTestA(0.0f, 0.0f, 100.0f, 100.0f);
const Rectf kGUIWindowsTestB(50.0f, 50.0f, 100.0f, 100.0f);

TEST_F(GUIWindowsTest, AWindowNotDeclaredInALayoutPassDisappearsAndTakesTheFocusWithIt)
{
    LayoutFrame({{1, kGUIWindowsTestA}, {2, kGUIWindowsTestB}});
    ASSERT_EQ(Windows().windows.size(), 2u);
    Route(kGUIEventMouseDown, Vector2f(140.0f, 140.0f));
    EXPECT_EQ(Windows().focusedWindowID, 2);

    // Window 2 is left out here, so the end of this layout pass drops it together with its focus.
    LayoutFrame({{1, kGUIWindowsTestA}});
    ASSERT_EQ(Windows().windows.size(), 1u);
    EXPECT_EQ(Windows().windows[0]->id, 1);
    EXPECT_EQ(Windows().focusedWindowID, -1);
    EXPECT_EQ(FindFocusedWindow(*state), nullptr);
    // The layout pass called the remaining window's function.
    EXPECT_EQ(g_GUIWindowsTestCalls.back().id, 1);
    EXPECT_EQ(g_GUIWindowsTestCalls.back().eventType, kGUIStateLayout);
}

TEST_F(GUIWindowsTest, AClickBringsAWindowToTheFrontAndFocusesItAndAClickOutsideClearsTheFocus)
{
    // Declared without EndWindows, so no sort has happened yet when the depth is read.
    SetEvent(kGUIStateLayout);
    Declare(1, kGUIWindowsTestA);
    Declare(2, kGUIWindowsTestB);
    // New windows wait at depth -1 until sorted; equal depths keep their order.
    EXPECT_EQ(Windows().windows[1]->depth, -1);
    // Both windows come in at -1, so the sort keeps 1 before 2 and renumbers them 0 and 1.
    LayoutFrame({{1, kGUIWindowsTestA}, {2, kGUIWindowsTestB}});
    EXPECT_EQ(Windows().windows[0]->id, 1);
    EXPECT_EQ(Windows().windows[1]->id, 2);
    EXPECT_EQ(Windows().windows[1]->depth, 1);

    // (70, 70) lies in both: the front-most, window 1, gets it.
    g_GUIWindowsTestCalls.clear();
    Route(kGUIEventMouseDown, Vector2f(70.0f, 70.0f));
    EXPECT_EQ(Windows().focusedWindowID, 1);
    ASSERT_EQ(g_GUIWindowsTestCalls.size(), 1u);
    EXPECT_EQ(g_GUIWindowsTestCalls[0].id, 1);

    // (140, 140) only in window 2: to the front, depth 0, focused; the
    // window's function sees the mouse in its own coordinates.
    g_GUIWindowsTestCalls.clear();
    Route(kGUIEventMouseDown, Vector2f(140.0f, 140.0f));
    EXPECT_EQ(Windows().windows[0]->id, 2);
    EXPECT_EQ(Windows().windows[0]->depth, 0);
    EXPECT_EQ(Windows().windows[1]->depth, 1);
    EXPECT_EQ(Windows().focusedWindowID, 2);
    ASSERT_EQ(g_GUIWindowsTestCalls.size(), 1u);
    // Window 2 starts at (50, 50), so 140 - 50 = 90 on both axes.
    EXPECT_EQ(g_GUIWindowsTestCalls[0].mouse, Vector2f(90.0f, 90.0f));
    // The event's mouse is screen-based again afterwards.
    EXPECT_EQ(state->GetCurrentEvent().mousePosition, Vector2f(140.0f, 140.0f));

    Route(kGUIEventMouseDown, Vector2f(300.0f, 300.0f));
    EXPECT_EQ(Windows().focusedWindowID, -1);

    // Keys go to the focused window only.
    Route(kGUIEventMouseDown, Vector2f(10.0f, 10.0f));
    g_GUIWindowsTestCalls.clear();
    // The mouse is over window 2, but the key still goes to window 1, which the press at (10, 10)
    // focused.
    Route(kGUIStateKeyDown, Vector2f(140.0f, 140.0f));
    ASSERT_EQ(g_GUIWindowsTestCalls.size(), 1u);
    EXPECT_EQ(g_GUIWindowsTestCalls[0].id, 1);
}

TEST_F(GUIWindowsTest, AModalWindowTakesEveryMouseDownAndBlocksWhatIsBehindIt)
{
    LogCapture log;
    // The modal window is kept in modalWindow and not in the list, hence one listed window for two
    // declarations.
    LayoutFrame({{1, kGUIWindowsTestA}, {9, Rectf(200.0f, 200.0f, 50.0f, 50.0f)}}, false, 9);
    ASSERT_NE(Windows().modalWindow, nullptr);
    EXPECT_EQ(Windows().modalWindow->id, 9);
    EXPECT_EQ(Windows().windows.size(), 1u);

    g_GUIWindowsTestCalls.clear();
    // The point lies in window 1 and outside window 9, yet only 9 is called and focused. The event
    // then reads as ignored for whatever handles it next.
    EXPECT_EQ(Route(kGUIEventMouseDown, Vector2f(10.0f, 10.0f), true), kGUIEventIgnore);
    ASSERT_EQ(g_GUIWindowsTestCalls.size(), 1u);
    EXPECT_EQ(g_GUIWindowsTestCalls[0].id, 9);
    EXPECT_EQ(g_GUIWindowsTestCalls[0].eventType, kGUIEventMouseDown);
    EXPECT_EQ(Windows().focusedWindowID, 9);
    EXPECT_EQ(Route(6, Vector2f(10.0f, 10.0f), true), kGUIEventIgnore);
    EXPECT_EQ(Route(kGUIEventMouseUp, Vector2f(10.0f, 10.0f), true), kGUIEventIgnore);
    // A control holding the mouse still gets its release.
    state->SetHotControl(42);
    EXPECT_EQ(Route(kGUIEventMouseUp, Vector2f(10.0f, 10.0f), true), kGUIEventMouseUp);
    state->SetHotControl(0);

    // No hover for anything behind the modal window.
    Route(kGUIEventRepaint, Vector2f(10.0f, 10.0f), true);
    EXPECT_EQ(state->GetGlobalState().hoverAllowed, 0);
    // Without a modal window in force the hover is still refused, because (10, 10) lies over
    // window 1; (400, 400) lies over no window.
    Route(kGUIEventRepaint, Vector2f(10.0f, 10.0f), false);
    EXPECT_EQ(state->GetGlobalState().hoverAllowed, 0);
    Route(kGUIEventRepaint, Vector2f(400.0f, 400.0f), false);
    EXPECT_EQ(state->GetGlobalState().hoverAllowed, 1);

    // A second new modal window is refused and gets its own rectangle back.
    const Rectf other(5.0f, 6.0f, 7.0f, 8.0f);
    const Rectf result = Declare(10, other, true);
    EXPECT_EQ(result.x, 5.0f);
    EXPECT_EQ(result.height, 8.0f);
    EXPECT_EQ(log.Count(LogType_Error, "You cannot show two modal windows at once"), 1u);
    EXPECT_EQ(Windows().Find(10), nullptr);
    // An existing window asked to be modal too stays an ordinary one.
    Declare(1, kGUIWindowsTestA, true);
    EXPECT_EQ(log.Count(LogType_Error, "Attempting to show modal windows at once; the newer windows will not be modal"),
              1u);
    EXPECT_EQ(Windows().modalWindow->id, 9);
}

TEST_F(GUIWindowsTest, DraggingMovesTheRectangleTheNextDeclarationReturns)
{
    // The drag area is in the window's own coordinates: the top 20 units of its full width.
    g_GUIWindowsTestBodies[1] = [this] { GUIWindows::DragWindow(*state, Rectf(0.0f, 0.0f, 100.0f, 20.0f)); };
    const Rectf start(50.0f, 50.0f, 100.0f, 80.0f);
    LayoutFrame({{1, start}});

    // (60, 55) is (10, 5) inside the window and so within the drag area. The press takes the hot
    // control, which the release gives back.
    EXPECT_EQ(Route(kGUIEventMouseDown, Vector2f(60.0f, 55.0f)), kGUIEventUsed);
    EXPECT_NE(state->GetHotControl(), 0);
    EXPECT_EQ(Route(kGUIEventMouseDrag, Vector2f(80.0f, 75.0f)), kGUIEventUsed);
    EXPECT_EQ(Route(kGUIEventMouseUp, Vector2f(80.0f, 75.0f)), kGUIEventUsed);
    EXPECT_EQ(state->GetHotControl(), 0);

    // The caller passes the old rectangle and receives the dragged one, once.
    SetEvent(kGUIStateLayout);
    // The mouse went from (60, 55) to (80, 75), so the window moves by 20 on both axes, from 50 to
    // 70, with its size kept.
    const Rectf moved = Declare(1, start);
    EXPECT_EQ(moved.x, 70.0f);
    EXPECT_EQ(moved.y, 70.0f);
    EXPECT_EQ(moved.width, 100.0f);
    EXPECT_EQ(moved.height, 80.0f);
    EXPECT_EQ(Declare(1, start).x, 50.0f);

    // A press outside the drag area does not start a drag.
    SetEvent(kGUIStateLayout);
    // Puts the window back at start. The press at (60, 100) is then (10, 50) inside it: in the
    // window, but below the drag area.
    Declare(1, start);
    EXPECT_EQ(Route(kGUIEventMouseDown, Vector2f(60.0f, 100.0f)), kGUIEventMouseDown);
    EXPECT_EQ(state->GetHotControl(), 0);
}

TEST_F(GUIWindowsTest, MisplacedCallsAreReportedAndChangeNothing)
{
    LogCapture log;
    SetEvent(kGUIEventMouseDown);
    GUIWindows::DragWindow(*state, kGUIWindowsTestA);
    EXPECT_EQ(log.Count(LogType_Error, "Dragwindow can only be called within a window callback"), 1u);
    EXPECT_EQ(state->GetCurrentEvent().GetType(), kGUIEventMouseDown);

    // Filled with ones, so the zeros checked below can only come from the refused declaration.
    Rectf nested(1.0f, 1.0f, 1.0f, 1.0f);
    g_GUIWindowsTestBodies[1] = [this, &nested] { nested = Declare(2, kGUIWindowsTestB); };
    LayoutFrame({{1, kGUIWindowsTestA}});
    EXPECT_EQ(nested.width, 0.0f);
    EXPECT_EQ(nested.x, 0.0f);
    EXPECT_EQ(log.Count(LogType_Error, "GUI Error: You called GUI.Window inside a another window's function. Ensure "
                                       "to call it in a OnGUI code path."),
              1u);
    EXPECT_EQ(Windows().Find(2), nullptr);

    // The rectangle queries of automatic layout.
    EXPECT_EQ(GUIWindows::GetWindowRect(*state, 1).width, 100.0f);
    EXPECT_EQ(GUIWindows::GetWindowRect(*state, 5).width, 0.0f);
    // The new rectangle can be read back at once; the moved flag marks it for the next declaration
    // to return.
    GUIWindows::MoveWindow(*state, 1, Rectf(3.0f, 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Windows().Find(1)->moved, 1);
    EXPECT_EQ(GUIWindows::GetWindowRect(*state, 1).x, 3.0f);
}

TEST_F(GUIWindowsTest, AWindowsFunctionRunsWithItsOwnControlIDsAndClipArea)
{
    std::vector<int32_t> ids;
    int32_t depth = 0;
    float visibleWidth = 0.0f;
    g_GUIWindowsTestBodies[1] = [&] {
        ids.push_back(state->GetControlID(5, 1));
        depth = state->GetGUIDepth();
        visibleWidth = state->GetClipState().GetVisibleRect().width;
        EXPECT_EQ(Windows().currentWindow, Windows().Find(1));
    };
    // Opened around both layouts to show that a window's function swaps in the window's own ID
    // state and puts this one back afterwards.
    ControlIDState behaviour;
    state->BeginObjectState(behaviour);
    LayoutFrame({{1, kGUIWindowsTestA}});
    LayoutFrame({{1, kGUIWindowsTestA}});
    EXPECT_EQ(state->GetObjectState(), &behaviour);
    state->EndObjectState();
    ASSERT_EQ(ids.size(), 2u);
    // The same hint in two passes gives the same ID, and the window's state keeps a single entry
    // for it.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(Windows().Find(1)->objectState.controlIDs.size(), 1u);
    EXPECT_EQ(behaviour.controlIDs.size(), 0u);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(visibleWidth, 100.0f);
    EXPECT_EQ(Windows().currentWindow, nullptr);
}
} // namespace
