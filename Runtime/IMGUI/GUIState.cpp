/*
 * Runs the native side of immediate-mode GUI passes: it hands out control IDs, filters events by
 * clip area and works out where Tab moves the keyboard. A pass goes SetEvent, BeginObjectState, a
 * GetControlID call per control, then EndObjectState. IDs stay stable because a ControlIDState
 * remembers its hints in call order and BeginObjectState rewinds it. Key-down passes also leave
 * Tab marks there, so NextKeyboardControl has to run after the passes and before the next
 * BeginObjectState wipes the marks.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Utilities/Log.h"

namespace
{
GUIStateManagedCalls g_GUIStateManagedCalls;
GUIGlobalState* g_GUIStateGlobal = nullptr;
bool g_GUIStateBadDisplayWarned = false;

bool IsGUIStateKeyboardFocusable(int32_t focusType)
{
    // 0 (passive) and 2 (native) never take the keyboard.
    return focusType == 1 || focusType > 2;
}

void SetGUIStateWhite(float* color)
{
    color[0] = color[1] = color[2] = color[3] = 1.0f;
}
} // namespace

void SetGUIStateManagedCalls(const GUIStateManagedCalls& calls)
{
    g_GUIStateManagedCalls = calls;
}

// m_CurrentEvent points into this very object, so a memberwise copy would point at another state's
// record. Members are built in declaration order, so m_ClipState receives this before m_Global and
// m_OwnEvent exist, and its constructor must not read them.
GUIState::GUIState(int32_t displayIndex, GUIGlobalState* global)
    : m_KeyboardControl(0), m_WindowState(nullptr), m_ObjectState(nullptr), m_ClipState(this),
      m_MouseUsed(0), m_Global(global), m_OwnEvent(displayIndex), m_CurrentEvent(&m_OwnEvent), m_GUIDepth(0),
      m_PixelsPerPoint(1.0f), m_DisplayIndex(displayIndex)
{
    ResetSettings();
    m_Settings.depth = 0;
    m_Settings.showKeyboardFocus = 1;
}

GUIState::~GUIState()
{
    delete m_WindowState;
}

void GUIState::ResetSettings()
{
    SetGUIStateWhite(m_Settings.color);
    SetGUIStateWhite(m_Settings.backgroundColor);
    SetGUIStateWhite(m_Settings.contentColor);
    m_Settings.enabled = 1;
    m_Settings.changed = 0;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType)
{
    const int32_t type = m_CurrentEvent->GetType();
    // Returning here leaves nextIndex, the entry list and the ID counter untouched.
    if (type == kGUIEventUsed)
        return -1;
    const bool focusable = IsGUIStateKeyboardFocusable(focusType);
    if (m_ObjectState == nullptr)
        return m_Global->nextControlID++;

    ControlIDState& state = *m_ObjectState;
    int32_t id = 0;
    const size_t count = state.controlIDs.size();
    size_t found = count;
    // The search starts after the last match, so repeated hints get separate entries and a control
    // left out of this pass is skipped over. With hints 1, 2, 3 stored and 1, 3 asked for, 3 is
    // looked up from index 1 and found at index 2, keeping its ID.
    for (size_t i = state.nextIndex < 0 ? 0 : size_t(state.nextIndex); i < count; ++i)
    {
        if (state.controlIDs[i].hint == hint)
        {
            found = i;
            break;
        }
    }
    if (found != count)
    {
        state.nextIndex = int32_t(found + 1);
        id = state.controlIDs[found].controlID;
    }
    if (id == 0)
    {
        // A hint without a match goes to the end and nextIndex moves past it, so the remaining
        // calls of this pass append too. With 1, 3 stored, asking for 1, 2, 3 gives both 2 and 3
        // new IDs.
        id = m_Global->nextControlID++;
        GUIControlIDEntry entry;
        entry.hint = hint;
        entry.controlID = id;
        entry.keyboardFocusable = focusable ? 1 : 0;
        entry.rect = Rectf(-1.0f, -1.0f, -1.0f, -1.0f);
        state.controlIDs.push_back(entry);
        state.nextIndex = int32_t(state.controlIDs.size());
    }

    // Only key-down passes record the Tab order. With IDs 1, 2, 3 and the keyboard on 2: 1 becomes
    // first and previous, 2 sets hasKeyboardFocus, 3 becomes next, and last ends at 3.
    if (type == kGUIStateKeyDown)
    {
        if (focusable)
        {
            if (state.tabState == kGUITabFocusedSeen)
            {
                state.nextKeyboardControl = id;
                state.tabState = kGUITabAfterFocusedSeen;
            }
            else if (state.tabState == kGUITabSearching)
            {
                if (state.firstKeyboardControl == -1)
                    state.firstKeyboardControl = id;
                if (id == m_KeyboardControl)
                {
                    state.tabState = kGUITabFocusedSeen;
                    state.hasKeyboardFocus = 1;
                }
                else
                    state.previousKeyboardControl = id;
            }
            state.lastKeyboardControl = id;
        }
        else if (id == m_KeyboardControl)
        {
            // A passive control that holds the keyboard marks the spot too, so the next focusable
            // one becomes Tab's target.
            state.tabState = kGUITabFocusedSeen;
            state.hasKeyboardFocus = 1;
        }
    }
    return id;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf& rect)
{
    const int32_t id = GetControlID(hint, focusType);
    const int32_t type = m_CurrentEvent->GetType();
    // The call above left nextIndex one past the entry it returned, so nextIndex - 1 is this
    // control's entry.
    if (id != -1 && m_ObjectState != nullptr && IsGUIStateKeyboardFocusable(focusType) && type != kGUIStateLayout &&
        type != kGUIEventUsed && m_ObjectState->nextIndex > 0)
        m_ObjectState->controlIDs[size_t(m_ObjectState->nextIndex - 1)].rect = rect;
    return id;
}

int32_t GUIState::GetEventTypeForControl(const GUIEvent& event, int32_t id) const
{
    const int32_t hot = m_Global->hotControl;
    if (hot == 0)
        return GetTypeForControl(event);
    const int32_t type = event.GetType();
    if (type > kGUIStateMouseLeaveWindow)
        return type;
    // While a control is hot, kinds not listed here, such as layout, repaint, drag updates and
    // context clicks, pass unchanged.
    switch (type)
    {
    case kGUIEventMouseDown:
    case kGUIEventMouseUp:
    case kGUIEventMouseMove:
    case kGUIEventMouseDrag:
    case kGUIStateMouseEnterWindow:
    case kGUIStateMouseLeaveWindow:
        return (IsMouseInsideVisibleRect() || id == hot) ? type : int32_t(kGUIEventIgnore);
    case kGUIStateKeyDown:
    case kGUIStateKeyUp:
    case kGUIStateScrollWheel:
        return (IsMouseInsideVisibleRect() || id == hot || id == m_KeyboardControl) ? type : int32_t(kGUIEventIgnore);
    default:
        return type;
    }
}

int32_t GUIState::GetTypeForControlOutside(int32_t type)
{
    switch (type)
    {
    case kGUIEventMouseDown:
    case kGUIEventMouseUp:
    case kGUIStateDragUpdated:
    case kGUIStateDragPerform:
    case kGUIStateContextClick:
        return kGUIEventIgnore;
    default:
        return type;
    }
}

void GUIState::SetHotControl(int32_t id)
{
    if (id != 0)
    {
        // The managed call runs before the store, so during it GetHotControl still gives the old
        // ID.
        if (g_GUIStateManagedCalls.takeCapture != nullptr)
            g_GUIStateManagedCalls.takeCapture();
    }
    else if (g_GUIStateManagedCalls.removeCapture != nullptr)
        g_GUIStateManagedCalls.removeCapture();
    m_Global->hotControl = id;
}

void GUIState::BeginObjectState(ControlIDState& objectState)
{
    m_ObjectState = &objectState;
    ResetSettings();
    m_Settings.depth = 1;
    objectState.nextIndex = 0;
    objectState.firstKeyboardControl = -1;
    objectState.lastKeyboardControl = -1;
    objectState.previousKeyboardControl = -1;
    objectState.nextKeyboardControl = -1;
    objectState.hasKeyboardFocus = 0;
    objectState.tabState = kGUITabSearching;
    ++m_GUIDepth;
}

void GUIState::EndObjectState()
{
    // The outer object state is not remembered: a nested pass has to save GetObjectState first and
    // put it back with RestoreObjectState.
    m_ObjectState = nullptr;
    --m_GUIDepth;
}

void GUIState::SetEvent(const GUIEvent& event)
{
    if (g_GUIStateManagedCalls.makeMasterEventCurrent != nullptr)
        g_GUIStateManagedCalls.makeMasterEventCurrent(event.displayIndex);
    *m_CurrentEvent = event;
}

void GUIState::SetExternalEvent(GUIEvent* event)
{
    m_CurrentEvent = event != nullptr ? event : &m_OwnEvent;
}

void CreateGUIStates()
{
    if (g_GUIStateGlobal == nullptr)
        g_GUIStateGlobal = new GUIGlobalState();
    for (int32_t i = 0; i < kGUIDisplayCount; ++i)
    {
        if (g_GUIStatesByDisplay[i] == nullptr)
            g_GUIStatesByDisplay[i] = new GUIState(i, g_GUIStateGlobal);
    }
}

void DestroyGUIStates()
{
    for (GUIState*& state : g_GUIStatesByDisplay)
    {
        delete state;
        state = nullptr;
    }
    // A later CreateGUIStates starts control IDs at 1 again, so IDs kept from before must not be
    // carried over.
    delete g_GUIStateGlobal;
    g_GUIStateGlobal = nullptr;
    g_GUIStateBadDisplayWarned = false;
}

GUIState* g_GUIStatesByDisplay[kGUIDisplayCount] = {};

GUIState* GetGUIStateOutOfRange(int32_t displayIndex)
{
    if (!IsValidGUIDisplayIndex(displayIndex))
    {
        if (!g_GUIStateBadDisplayWarned)
        {
            g_GUIStateBadDisplayWarned = true;
            LogString("GUI: an event or caller named a display outside 0 to 7; display 0's state is used", __FILE__,
                      __LINE__, kLogModeWarning);
        }
        displayIndex = 0;
    }
    return g_GUIStatesByDisplay[displayIndex];
}

int32_t NextKeyboardControl(ControlIDState* const* states, size_t count, bool forward)
{
    if (states == nullptr || count == 0)
        return 0;
    size_t focused = count;
    for (size_t i = 0; i < count; ++i)
    {
        if (states[i] != nullptr && states[i]->hasKeyboardFocus)
        {
            focused = i;
            break;
        }
    }
    if (forward)
    {
        if (focused != count && states[focused]->nextKeyboardControl != -1)
            return states[focused]->nextKeyboardControl;
        // The walk starts after the focused state and ends on it, so a single state wraps to its
        // own first control.
        const size_t start = focused != count ? (focused + 1) % count : 0;
        for (size_t step = 0; step < count; ++step)
        {
            const ControlIDState* state = states[(start + step) % count];
            if (state != nullptr && state->firstKeyboardControl != -1)
                return state->firstKeyboardControl;
        }
        return 0;
    }
    if (focused != count && states[focused]->previousKeyboardControl != -1)
        return states[focused]->previousKeyboardControl;
    // Backwards from the focused state (which comes last), or from the end.
    const size_t origin = focused != count ? focused : count;
    // Adding count keeps the unsigned subtraction from wrapping below zero. With two states and
    // focus in 0 the steps visit 1, then 0; without focus, origin 2 also visits 1, then 0.
    for (size_t step = 1; step <= count; ++step)
    {
        const ControlIDState* state = states[(origin + count - step) % count];
        if (state != nullptr && state->lastKeyboardControl != -1)
            return state->lastKeyboardControl;
    }
    return 0;
}
