// GUIState: the native state every immediate-mode GUI call runs against, one
// per display, with the GUIGlobalState that all displays share (control-ID
// counter, hot control) and the ControlIDState of each behaviour or window
// that hands out stable control IDs and keeps the Tab order. Main thread
// only; nothing here is locked.
#pragma once

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstddef>
#include <cstdint>

class GUIWindowState;

enum { kGUIDisplayCount = 8 };

// The event kinds the control-ID rules look at, beside GUIEvent.h's.
enum GUIStateEventType : int32_t
{
    kGUIStateKeyDown = 4,
    kGUIStateKeyUp = 5,
    kGUIStateScrollWheel = 6,
    kGUIStateLayout = 8,
    kGUIStateDragUpdated = 9,
    kGUIStateDragPerform = 10,
    kGUIStateContextClick = 16,
    kGUIStateMouseEnterWindow = 20,
    kGUIStateMouseLeaveWindow = 21,
};

struct GUIGlobalState
{
    // Control IDs come from here and are never handed out twice.
    int32_t nextControlID = 1;
    // 0 while no control has captured the mouse.
    int32_t hotControl = 0;
    // Cleared while the mouse is over a window other than the one drawn.
    uint8_t hoverAllowed = 1;
};

struct GUIControlIDEntry
{
    int32_t hint;
    int32_t controlID;
    uint8_t keyboardFocusable;
    Rectf rect;
};

// Tab states of ControlIDState::tabState.
enum GUITabState : int32_t
{
    kGUITabSearching = 1,
    kGUITabFocusedSeen = 2,
    kGUITabAfterFocusedSeen = 3,
};

struct ControlIDState
{
    int32_t tabState = kGUITabSearching;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    uint8_t hasKeyboardFocus = 0;
    dynamic_array<GUIControlIDEntry> controlIDs;
    int32_t nextIndex = 0;
};

// What drawing reads of the GUI settings.
struct GUISettingsState
{
    float color[4];
    float backgroundColor[4];
    float contentColor[4];
    int32_t enabled;
    int32_t changed;
    int32_t depth;
    int32_t showKeyboardFocus;
};

// The managed side the state calls into: GUIUtility.TakeCapture and
// RemoveCapture, and Event.Internal_MakeMasterEventCurrent(displayIndex).
// The IMGUI module installs invokers of the managed methods; an empty entry
// is skipped.
struct GUIStateManagedCalls
{
    void (*takeCapture)() = nullptr;
    void (*removeCapture)() = nullptr;
    void (*makeMasterEventCurrent)(int32_t displayIndex) = nullptr;
};
void SetGUIStateManagedCalls(const GUIStateManagedCalls& calls);

class GUIState
{
public:
    explicit GUIState(int32_t displayIndex, GUIGlobalState* global);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // The ID of the next control of the running object state; -1 during a used
    // event. The rectangle form stores rect for a keyboard-focusable control
    // outside the layout pass.
    int32_t GetControlID(int32_t hint, int32_t focusType);
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf& rect);

    // The event type control id sees of event: mouse and key events outside
    // the visible clip area are ignored unless the control holds the mouse
    // (or, for key events, the keyboard).
    int32_t GetEventTypeForControl(const GUIEvent& event, int32_t id) const;
    int32_t GetTypeForControl(const GUIEvent& event) const
    {
        // Event.type reads this at every layout request: the usual case
        // (the mouse inside the visible area) is inline.
        const int32_t type = event.GetType();
        return IsMouseInsideVisibleRect() ? type : GetTypeForControlOutside(type);
    }

    // Calls the managed TakeCapture for a non-zero id (also when id is already
    // hot), RemoveCapture for 0, then stores id.
    void SetHotControl(int32_t id);
    int32_t GetHotControl() const { return m_Global->hotControl; }
    int32_t GetKeyboardControl() const { return m_KeyboardControl; }
    void SetKeyboardControl(int32_t id) { m_KeyboardControl = id; }

    void BeginObjectState(ControlIDState& objectState);
    void EndObjectState();
    ControlIDState* GetObjectState() const { return m_ObjectState; }
    // Puts back an object state saved around a nested one (a window's).
    void RestoreObjectState(ControlIDState* objectState) { m_ObjectState = objectState; }

    // Makes the managed master event current for the event's display, then
    // copies event into the current event record.
    void SetEvent(const GUIEvent& event);
    GUIEvent& GetCurrentEvent() { return *m_CurrentEvent; }
    const GUIEvent& GetCurrentEvent() const { return *m_CurrentEvent; }
    // Points the state at another record (not owned); null returns to the
    // state's own record.
    void SetExternalEvent(GUIEvent* event);

    GUISettingsState& GetSettings() { return m_Settings; }
    GUIGlobalState& GetGlobalState() { return *m_Global; }
    int32_t GetDisplayIndex() const { return m_DisplayIndex; }
    int32_t GetGUIDepth() const { return m_GUIDepth; }
    float GetPixelsPerPoint() const { return m_PixelsPerPoint; }
    void SetPixelsPerPoint(float value) { m_PixelsPerPoint = value; }
    bool GetMouseUsed() const { return m_MouseUsed != 0; }
    void SetMouseUsed(bool used) { m_MouseUsed = used ? 1 : 0; }
    GUIWindowState* GetWindowState() const { return m_WindowState; }
    void SetWindowState(GUIWindowState* state) { m_WindowState = state; }

    GUIClipState& GetClipState() { return m_ClipState; }
    // Whether the mouse is inside the innermost clip area; the clip stack
    // keeps it current as areas are pushed and popped.
    bool IsMouseInsideVisibleRect() const { return m_ClipState.IsMouseInside(); }
    void SetMouseInsideVisibleRect(bool inside) { m_ClipState.SetMouseInside(inside); }

private:
    void ResetSettings();
    // GetTypeForControl with the mouse outside the visible area.
    static int32_t GetTypeForControlOutside(int32_t type);

    int32_t m_KeyboardControl;
    GUIWindowState* m_WindowState;
    GUISettingsState m_Settings;
    ControlIDState* m_ObjectState;
    GUIClipState m_ClipState;
    int32_t m_MouseUsed;
    GUIGlobalState* m_Global;
    GUIEvent m_OwnEvent;
    GUIEvent* m_CurrentEvent;
    int32_t m_GUIDepth;
    float m_PixelsPerPoint;
    int32_t m_DisplayIndex;
};

// Creates the eight states and the shared global state (idempotent); frees
// them again. The IMGUI module calls these at its start and stop.
void CreateGUIStates();
void DestroyGUIStates();
// Whether displayIndex names one of the eight displays.
inline bool IsValidGUIDisplayIndex(int32_t displayIndex) { return displayIndex >= 0 && displayIndex < kGUIDisplayCount; }
// The eight states, null before CreateGUIStates; read through GetGUIState.
extern GUIState* g_GUIStatesByDisplay[kGUIDisplayCount];
// GetGUIState for an index outside 0..7: warns once, answers display 0's.
GUIState* GetGUIStateOutOfRange(int32_t displayIndex);
// The state of displayIndex; an index outside 0..7 reads display 0's state
// (warned once). Null before CreateGUIStates. Every GUI call of a pass asks
// for it, so the usual case is inline.
inline GUIState* GetGUIState(int32_t displayIndex)
{
    return IsValidGUIDisplayIndex(displayIndex) ? g_GUIStatesByDisplay[displayIndex]
                                                : GetGUIStateOutOfRange(displayIndex);
}

// The control Tab (forward) or Shift-Tab (backward) moves the keyboard to,
// over the object states of one pass from front to back; 0 for none.
int32_t NextKeyboardControl(ControlIDState* const* states, size_t count, bool forward);
