/*
 * Runs the windows that scripts declare in immediate-mode GUI. DoWindow only records a window's
 * rectangle, title, function and settings, while its contents run later. BeginWindows hands an
 * input event to a single target window before the rest of the GUI, and EndWindows lays out or
 * paints the whole list after it. A modal window lives outside the list and is painted by
 * RepaintModalWindow. The list is kept sorted with the front-most window first. A layout pass also
 * decides lifetime: a window not declared again between the two calls is deleted.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
// Hooks into managed code, replaced as a whole by SetGUIWindowManagedCalls. Each is tested for
// null before it is called.
GUIWindowManagedCalls g_GUIWindowManagedCalls;

// The one drag in progress: the mouse's offset from the window's screen
// position and the window's size when it began.
struct GUIWindowDragRecord
{
    Vector2f offset = Vector2f(0.0f, 0.0f);
    Vector2f size = Vector2f(0.0f, 0.0f);
};
// One record is enough, because only the window holding the hot control can be dragged and there
// is one hot control at a time.
GUIWindowDragRecord g_GUIWindowDrag;

// Event types that BeginWindows sends, like the drag events, to the modal window or else to the
// window under the mouse.
const int32_t kGUIWindowScrollWheel = 6;
const int32_t kGUIWindowEventType15 = 15;

void LogGUIWindowError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The GUI settings windows save and restore around their work.
struct GUIWindowSavedSettings
{
    Matrix4x4f matrix;
    float color[4], backgroundColor[4], contentColor[4];
    int32_t enabled;

    explicit GUIWindowSavedSettings(GUIState& state)
    {
        const GUISettingsState& settings = state.GetSettings();
        matrix = state.GetClipState().GetMatrix();
        std::memcpy(color, settings.color, sizeof(color));
        std::memcpy(backgroundColor, settings.backgroundColor, sizeof(backgroundColor));
        std::memcpy(contentColor, settings.contentColor, sizeof(contentColor));
        enabled = settings.enabled;
    }
    // The matrix is set through the clip state and not written directly, because the event's mouse
    // position has to follow it.
    void Restore(GUIState& state) const
    {
        GUISettingsState& settings = state.GetSettings();
        std::memcpy(settings.color, color, sizeof(color));
        std::memcpy(settings.backgroundColor, backgroundColor, sizeof(backgroundColor));
        std::memcpy(settings.contentColor, contentColor, sizeof(contentColor));
        settings.enabled = enabled;
        state.GetClipState().SetMatrix(state.GetCurrentEvent(), matrix);
    }
};

bool GUIWindowContains(const Rectf& rect, const Vector2f& p)
{
    return rect.Contains(p);
}

// The window the mouse is over: the modal one, else the front-most whose
// rectangle holds the mouse seen through that window's GUI matrix.
GUIWindow* GUIWindowUnderMouse(GUIState& state, GUIWindowState& windows)
{
    const GUIEvent& event = state.GetCurrentEvent();
    // A modal window wins regardless of depth, but when the mouse misses it the ordinary windows
    // are still searched.
    if (windows.modalWindow != nullptr && GUIWindowContains(windows.modalWindow->rect, event.mousePosition))
        return windows.modalWindow;
    // The list runs from front to back, so where two windows overlap the first hit is the visible
    // one. This relies on Sort having run after the last change of order.
    for (GUIWindow* window : windows.windows)
    {
        // A copy of the clip state and the event, so that nothing of the
        // real ones (nor the device) changes.
        GUIEvent probeEvent = event;
        probeEvent.SetType(kGUIStateLayout);
        GUIClipState probe = state.GetClipState();
        probe.SetMatrix(probeEvent, window->matrix);
        if (GUIWindowContains(window->rect, probeEvent.mousePosition))
            return window;
    }
    return nullptr;
}

// Runs one window's function with the colours, enabled flag and matrix that were current when it
// was declared. It overwrites the state's settings and puts back only the keyboard focus flag, so
// callers wrap their work in GUIWindowSavedSettings.
void CallGUIWindow(GUIState& state, GUIWindowState& windows, GUIWindow& window)
{
    GUIEvent& event = state.GetCurrentEvent();
    GUISettingsState& settings = state.GetSettings();
    std::memcpy(settings.color, window.color, sizeof(window.color));
    std::memcpy(settings.backgroundColor, window.backgroundColor, sizeof(window.backgroundColor));
    std::memcpy(settings.contentColor, window.contentColor, sizeof(window.contentColor));
    settings.enabled = window.enabled;
    GUIClipState& clip = state.GetClipState();
    // Must precede the test for the mouse being inside, since the mouse position is then expressed
    // in the window's own coordinates.
    clip.SetMatrix(event, window.matrix);
    // Marks that a window function is running. DoWindow refuses to work while it is set, and
    // DragWindow refuses to work without it.
    windows.currentWindow = &window;

    const bool repaint = event.GetType() == kGUIEventRepaint;
    const bool mouseInside = GUIWindowContains(window.rect, event.mousePosition);
    if (repaint && mouseInside)
        state.SetMouseUsed(true);
    // Controls in an unfocused window must not show keyboard focus, so the flag is cleared while
    // its frame and contents run, and the caller's value returns at the end.
    const int32_t savedShowFocus = settings.showKeyboardFocus;
    const bool focused = window.id == windows.focusedWindowID;
    if (!focused)
        settings.showKeyboardFocus = 0;
    if (repaint && window.style.GetCachedObject() != nullptr && g_GUIWindowManagedCalls.drawWindowFrame != nullptr)
        g_GUIWindowManagedCalls.drawWindowFrame(state, window, mouseInside, focused);

    Vector2f scroll(0.0f, 0.0f);
    // Taken before the window's own area is pushed, so one area above this count is the normal
    // level inside the function.
    const size_t clipCount = clip.GetCount();
    clip.Push(event, window.rect, scroll, Vector2f(0.0f, 0.0f));
    ControlIDState* previous = state.GetObjectState();
    // BeginObjectState counts the GUI depth up; the window's pass is nested
    // in the dispatch's, so the depth is one more while it runs.
    state.BeginObjectState(window.objectState);

    if (g_GUIWindowManagedCalls.callWindowDelegate != nullptr)
    {
        ScriptingExceptionPtr exception = g_GUIWindowManagedCalls.callWindowDelegate(
            window.function.GetCachedObject(), window.id, window.ownerInstanceID, window.skin.GetCachedObject(),
            window.forceRectOnLayout, window.rect.width, window.rect.height, window.style.GetCachedObject());
        settings.showKeyboardFocus = focused ? 1 : 0;
        if (exception != nullptr)
        {
            // The hook may recognise an exception that merely ends the GUI early. Others are
            // logged, and in both cases the cleanup below still runs.
            const bool handled = g_GUIWindowManagedCalls.endGUIFromException != nullptr &&
                                 g_GUIWindowManagedCalls.endGUIFromException(exception);
            if (!handled)
                LogScriptingException(exception, 0, nullptr, true);
            // Areas the function opened and did not close before it threw
            // are closed here, down to the window's own.
            while (clip.GetCount() > clipCount + 1)
                clip.Pop(event);
        }
    }
    else
        settings.showKeyboardFocus = focused ? 1 : 0;

    state.EndObjectState();
    state.RestoreObjectState(previous);
    // Closes the window's own area, so the stack is back at the count it had before the call.
    clip.Pop(event);
    windows.currentWindow = nullptr;
    settings.showKeyboardFocus = savedShowFocus;
}

// Accepts null, so callers can pass the result of a search directly. A window without a function
// is skipped as well.
void CallGUIWindowIfItHasAFunction(GUIState& state, GUIWindowState& windows, GUIWindow* window)
{
    if (window != nullptr && window->function.GetCachedObject() != nullptr)
        CallGUIWindow(state, windows, *window);
}
} // namespace

void GUIWindow::ReleaseHandles()
{
    function.Release();
    skin.Release();
    style.Release();
}

// The handles are released explicitly before each delete. No window is deleted twice, because one
// is held either in the list or in the modal slot, not in both.
GUIWindowState::~GUIWindowState()
{
    for (GUIWindow* window : windows)
    {
        window->ReleaseHandles();
        delete window;
    }
    if (modalWindow != nullptr)
    {
        modalWindow->ReleaseHandles();
        delete modalWindow;
    }
}

// Also looks at the modal window, so a declaration with a known id finds its window wherever it is
// kept.
GUIWindow* GUIWindowState::Find(int32_t id) const
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

// Brings a window with depth -1 to the front and renumbers from 0. With depths 0, 1, 2 and the
// last one set to -1, the order becomes third, first, second. The stable sort keeps new windows,
// which all start at -1, in the order they were declared.
void GUIWindowState::Sort()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int32_t(i);
    needsSort = 0;
}

// Lets go of the managed objects but keeps the windows themselves, with their rectangles, depths
// and ids.
void GUIWindowState::ReleaseHandles()
{
    for (GUIWindow* window : windows)
        window->ReleaseHandles();
    if (modalWindow != nullptr)
        modalWindow->ReleaseHandles();
}

void SetGUIWindowManagedCalls(const GUIWindowManagedCalls& calls)
{
    g_GUIWindowManagedCalls = calls;
}

// Paints background and title through the window's managed style, or nothing if that has no native
// style. The focused window passes true for the on flag and so appears in the style's on states.
void DrawGUIWindowFrame(GUIState& state, const GUIWindow& window, bool isHover, bool on)
{
    const GUIStyle* style = static_cast<const GUIStyle*>(GetScriptingNativePtrField(window.style.GetCachedObject()));
    if (style == nullptr)
        return;
    // This content is shared, so it is filled completely here and drawn straight away.
    GUIContent& title = GetGUIStaticContent();
    const uint16_t* text = window.title.text.GetText();
    const uint16_t* tooltip = window.title.tooltip.GetText();
    title.text.assign(text, text + window.title.text.GetLength());
    title.tooltip.assign(tooltip, tooltip + window.title.tooltip.GetLength());
    title.image = window.title.image;
    style->DrawContent(state, window.rect, GUIContentToNative(&title), isHover, false, on, false);
}

GUIWindow* FindFocusedWindow(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    return windows != nullptr ? windows->Find(windows->focusedWindowID) : nullptr;
}

namespace GUIWindows
{
// Declares a window for the current pass and returns the rectangle it really has, which the script
// is expected to pass in next time. The function is not called here. The window state is created
// by the first declaration.
Rectf DoWindow(GUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectPtr function,
               const GUIWindowContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
               bool forceRectOnLayout, bool modal)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
    {
        windows = new GUIWindowState();
        state.SetWindowState(windows);
    }
    if (windows->currentWindow != nullptr)
    {
        LogGUIWindowError("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in "
                          "a OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    GUIWindow* window = windows->Find(id);
    if (window == nullptr)
    {
        // Only a new id is turned away like this. The caller gets its rectangle back unchanged and
        // no window is created.
        if (modal && windows->modalWindow != nullptr)
        {
            LogGUIWindowError("You cannot show two modal windows at once");
            return rect;
        }
        window = new GUIWindow();
        window->id = id;
        window->ownerInstanceID = ownerInstanceID;
        // Depth -1 puts a new window in front of the existing ones at the next sort.
        window->depth = -1;
        if (modal)
            windows->modalWindow = window;
        else
        {
            windows->windows.push_back(window);
            windows->needsSort = 1;
        }
    }
    else if (modal && windows->modalWindow != window)
    {
        // The window already exists, so it simply stays an ordinary one and is updated below.
        if (windows->modalWindow != nullptr)
            LogGUIWindowError("Attempting to show modal windows at once; the newer windows will not be modal");
        else
        {
            windows->modalWindow = window;
            // Find returned this window and it is not the modal one, so it must be in the list and
            // the search cannot come back empty.
            windows->windows.erase(std::find(windows->windows.begin(), windows->windows.end(), window));
            windows->needsSort = 1;
        }
    }

    // A drag or MoveWindow has changed the rectangle since the last declaration. The script still
    // passes the old one, so it is ignored once, and the return value tells the script the new
    // position.
    if (window->moved)
        window->moved = 0;
    else
        window->rect = rect;
    window->title.text = title.text;
    window->title.tooltip = title.tooltip;
    window->title.image = title.image;
    // Each handle is released before it takes the new object, so the objects of the previous
    // declaration are not kept alive.
    window->style.Release();
    window->style.AcquireStrong(style);
    window->function.Release();
    window->function.AcquireStrong(function);
    window->skin.Release();
    window->skin.AcquireStrong(skin);
    // Keeps the window through the next cleanup in EndWindows. BeginWindows clears the flag at the
    // start of each layout.
    window->used = 1;
    const GUISettingsState& settings = state.GetSettings();
    window->enabled = settings.enabled ? 1 : 0;
    std::memcpy(window->color, settings.color, sizeof(window->color));
    std::memcpy(window->backgroundColor, settings.backgroundColor, sizeof(window->backgroundColor));
    std::memcpy(window->contentColor, settings.contentColor, sizeof(window->contentColor));
    // Kept because the function runs later, when another matrix may be current. Hit tests and
    // dragging use it too.
    window->matrix = state.GetClipState().GetMatrix();
    window->forceRectOnLayout = forceRectOnLayout ? 1 : 0;
    return window->rect;
}

// Makes dragRect, given in the window's coordinates, a handle for moving the window. The press
// stores the distance from the window's corner to the mouse, and each drag places the corner at
// that distance again, so rounding errors do not add up.
void DragWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        LogGUIWindowError("Dragwindow can only be called within a window callback");
        return;
    }
    GUIEvent& event = state.GetCurrentEvent();
    // Requested for every event type, even those ignored below, so that later controls in the
    // window keep the same ids.
    const int32_t id = state.GetControlID(0, 2);
    const Vector2f absolute = state.GetClipState().GetAbsoluteMousePosition();
    switch (state.GetEventTypeForControl(event, id))
    {
    case kGUIEventMouseDown:
        if (dragRect.Contains(event.mousePosition))
        {
            state.SetHotControl(id);
            event.SetType(kGUIEventUsed);
            // The corner goes through the window's matrix because the mouse is measured in
            // absolute coordinates. With an identity matrix, a corner at (100, 50) and a press at
            // (110, 55) store (10, 5), and a drag to (160, 75) then moves the corner to (150, 70).
            const Vector3f screen = window->matrix.MultiplyPoint3(Vector3f(window->rect.x, window->rect.y, 0.0f));
            g_GUIWindowDrag.offset = Vector2f(absolute.x - screen.x, absolute.y - screen.y);
            g_GUIWindowDrag.size = Vector2f(window->rect.width, window->rect.height);
        }
        break;
    case kGUIEventMouseUp:
        if (state.GetHotControl() == id)
        {
            state.SetHotControl(0);
            event.SetType(kGUIEventUsed);
        }
        break;
    case kGUIEventMouseDrag:
        if (state.GetHotControl() == id)
        {
            Matrix4x4f inverse;
            // A matrix without an inverse, such as one with a zero scale, is treated as identity.
            if (!InvertMatrix4x4_Full(window->matrix, inverse))
                inverse.SetIdentity();
            const Vector3f position = inverse.MultiplyPoint3(
                Vector3f(absolute.x - g_GUIWindowDrag.offset.x, absolute.y - g_GUIWindowDrag.offset.y, 0.0f));
            // The size stays that of the press, so dragging moves the window but does not resize
            // it.
            window->rect = Rectf(position.x, position.y, g_GUIWindowDrag.size.x, g_GUIWindowDrag.size.y);
            window->moved = 1;
            event.SetType(kGUIEventUsed);
        }
        break;
    default:
        break;
    }
}

Rectf GetWindowRect(GUIState& state, int32_t id)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void MoveWindow(GUIState& state, int32_t id, const Rectf& rect)
{
    GUIWindowState* windows = state.GetWindowState();
    GUIWindow* window = windows != nullptr ? windows->Find(id) : nullptr;
    if (window == nullptr)
        return;
    // A reference to the live rectangle, so the comparison has to come before the assignment.
    // Setting moved without a real change would make the next DoWindow ignore the script's
    // rectangle for nothing.
    const Rectf& old = window->rect;
    if (old.x != rect.x || old.y != rect.y || old.width != rect.width || old.height != rect.height)
    {
        window->rect = rect;
        window->moved = 1;
    }
}
} // namespace GUIWindows

// Gives an input event to at most one window before the rest of the GUI sees it. Layout and
// repaint run no window here and only prepare for EndWindows. The modal window is taken into
// account only when hadModal is set.
void BeginWindows(GUIState& state, bool hadModal)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    const GUIWindowSavedSettings saved(state);
    GUIEvent& event = state.GetCurrentEvent();
    state.GetClipState().BeginOnGUI(event);
    if (windows->needsSort)
        windows->Sort();

    GUIWindow* modal = hadModal ? windows->modalWindow : nullptr;
    GUIWindow* target = nullptr;
    const int32_t type = event.GetType();
    switch (type)
    {
    case kGUIEventMouseDown:
        // A press that hits no window leaves the focus cleared.
        windows->focusedWindowID = -1;
        target = modal != nullptr ? modal : GUIWindowUnderMouse(state, *windows);
        if (target != nullptr)
        {
            // Raises the pressed window. The sort happens at once and not through needsSort, so
            // the new order already holds for the rest of this event.
            target->depth = -1;
            windows->focusedWindowID = target->id;
            windows->Sort();
        }
        break;
    case kGUIEventMouseUp:
    case kGUIEventMouseMove:
    case kGUIEventMouseDrag:
        if (modal != nullptr)
            target = modal;
        else if (state.GetHotControl() == 0)
            target = GUIWindowUnderMouse(state, *windows);
        else
            target = FindFocusedWindow(state);
        break;
    case kGUIWindowScrollWheel:
    case kGUIStateDragUpdated:
    case kGUIStateDragPerform:
    case kGUIWindowEventType15:
        target = modal != nullptr ? modal : GUIWindowUnderMouse(state, *windows);
        break;
    case kGUIEventRepaint:
        // Controls outside the windows are painted next, and they may show hover only if no window
        // covers the mouse.
        state.GetGlobalState().hoverAllowed =
            (modal == nullptr && GUIWindowUnderMouse(state, *windows) == nullptr) ? 1 : 0;
        break;
    case kGUIStateLayout:
        // The windows declared between here and EndWindows set this again, and those left at 0 are
        // deleted there.
        for (GUIWindow* window : windows->windows)
            window->used = 0;
        if (modal != nullptr)
            modal->used = 0;
        break;
    default:
        // Everything else, such as key events, follows the focus and not the mouse.
        target = modal != nullptr ? modal : FindFocusedWindow(state);
        break;
    }

    CallGUIWindowIfItHasAFunction(state, *windows, target);
    if (modal != nullptr)
    {
        // Read again after the call, because the window may have used the event, and a used event
        // needs no blocking.
        const int32_t now = event.GetType();
        // Mouse input the modal window left over is hidden from the GUI behind it. Moves, drags
        // and releases still pass while a control is hot, so that it can finish its interaction.
        const bool blocked = now == kGUIEventMouseDown || now == kGUIWindowScrollWheel ||
                             ((now == kGUIEventMouseUp || now == kGUIEventMouseMove || now == kGUIEventMouseDrag) &&
                              state.GetHotControl() == 0);
        if (blocked)
            event.SetType(kGUIEventIgnore);
    }
    // Restored before EndOnGUI, while the clip state still belongs to this event.
    saved.Restore(state);
    state.GetClipState().EndOnGUI(event);
}

// Finishes a pass after the scripts have declared their windows. Repaint paints the ordinary
// windows, layout deletes the undeclared ones and lays out the rest, and other event types change
// nothing.
void EndWindows(GUIState& state, bool hadModal)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    const GUIWindowSavedSettings saved(state);
    GUIEvent& event = state.GetCurrentEvent();
    const int32_t type = event.GetType();
    if (type == kGUIEventRepaint)
    {
        GUIWindow* hover = windows->modalWindow != nullptr ? windows->modalWindow : GUIWindowUnderMouse(state, *windows);
        // Back to front: the front-most is painted last.
        const std::vector<GUIWindow*> order = windows->windows;
        // The loop counts down without i going below zero: the test compares first and then
        // decrements, so the body sees size - 1 down to 0.
        for (size_t i = order.size(); i-- > 0;)
        {
            // Only the window under the mouse may show hover, and none of them while a modal
            // window is up.
            state.GetGlobalState().hoverAllowed = (order[i] == hover && windows->modalWindow == nullptr) ? 1 : 0;
            CallGUIWindowIfItHasAFunction(state, *windows, order[i]);
        }
        state.GetGlobalState().hoverAllowed = (!hadModal || windows->modalWindow == nullptr) ? 1 : 0;
    }
    else if (type == kGUIStateLayout)
    {
        std::vector<GUIWindow*>& list = windows->windows;
        for (size_t i = 0; i < list.size();)
        {
            // The index stays put after an erase, since the next window has moved into the slot.
            // With the second of three removed at i = 1, the third is examined at i = 1 next.
            if (!list[i]->used)
            {
                list[i]->ReleaseHandles();
                delete list[i];
                list.erase(list.begin() + std::ptrdiff_t(i));
                windows->needsSort = 1;
            }
            else
                ++i;
        }
        if (hadModal && windows->modalWindow != nullptr && !windows->modalWindow->used)
        {
            windows->modalWindow->ReleaseHandles();
            delete windows->modalWindow;
            // Cleared because Find and the call below read this pointer.
            windows->modalWindow = nullptr;
        }
        // The focused window may just have been deleted, so a stale id is dropped before a later
        // window can reuse it.
        if (windows->Find(windows->focusedWindowID) == nullptr)
            windows->focusedWindowID = -1;
        if (windows->needsSort)
            windows->Sort();
        if (hadModal)
            CallGUIWindowIfItHasAFunction(state, *windows, windows->modalWindow);
        // Walks a copy, so the loop does not depend on the list staying unchanged while window
        // functions run.
        const std::vector<GUIWindow*> order = list;
        for (GUIWindow* window : order)
            CallGUIWindowIfItHasAFunction(state, *windows, window);
    }
    saved.Restore(state);
}

// Paints the modal window in a step of its own, because the repaint loop in EndWindows covers only
// the list. Called after that loop, it comes out on top of the ordinary windows.
void RepaintModalWindow(GUIState& state)
{
    GUIWindowState* windows = state.GetWindowState();
    if (windows == nullptr)
        return;
    const GUIWindowSavedSettings saved(state);
    if (state.GetCurrentEvent().GetType() == kGUIEventRepaint && windows->modalWindow != nullptr)
    {
        // Hover was switched off for everything behind the modal window, so it is allowed again
        // for its own controls.
        state.GetGlobalState().hoverAllowed = 1;
        CallGUIWindowIfItHasAFunction(state, *windows, windows->modalWindow);
    }
    saved.Restore(state);
}
