// GUI windows: the floating areas an OnGUI declares each frame with an ID,
// a rectangle and a managed window function. One GUIWindowState per display
// keeps the windows between events in depth order (index 0 in front), the
// focused window and at most one modal window; the GUI dispatch calls
// BeginWindows before the behaviours handle an event and EndWindows and
// RepaintModalWindow after them. Main thread only.
#pragma once

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstdint>
#include <vector>

// A window's title as declared: text, tooltip and image.
struct GUIWindowContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0;
};

struct GUIWindow
{
    int32_t id = 0;
    int32_t ownerInstanceID = 0;
    ControlIDState objectState;
    Rectf rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // -1 while new or just clicked; the list index after each sort.
    int32_t depth = -1;
    GUIWindowContent title;
    uint8_t used = 0;
    uint8_t moved = 0;
    uint8_t forceRectOnLayout = 0;
    // Held from a declaration to the end of that dispatch.
    ScriptingGCHandle function;
    ScriptingGCHandle skin;
    ScriptingGCHandle style;
    // The GUI settings in force where the window was declared.
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float backgroundColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float contentColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f matrix = Matrix4x4f().SetIdentity();
    uint8_t enabled = 1;

    void ReleaseHandles();
};

class GUIWindowState
{
public:
    GUIWindowState() = default;
    ~GUIWindowState();
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;

    // In depth order, index 0 in front.
    std::vector<GUIWindow*> windows;
    int32_t focusedWindowID = -1;
    uint8_t needsSort = 0;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;

    GUIWindow* Find(int32_t id) const;
    // Depth ascending, equal depths kept in list order; depths renumbered.
    void Sort();
    // Releases every window's managed handles (the end of a dispatch).
    void ReleaseHandles();
};

// What windows need of the managed side; the IMGUI module installs the
// invokers. callWindowDelegate calls GUI.CallWindowDelegate and returns
// the exception it raised (null for none); endGUIFromException hands that
// exception to GUIUtility.EndGUIFromException (true: handled there, not
// logged); drawWindowFrame draws a window's frame with its style (called on
// repaints only; DrawGUIWindowFrame is the module's).
struct GUIWindowManagedCalls
{
    ScriptingExceptionPtr (*callWindowDelegate)(ScriptingObjectPtr function, int32_t id, int32_t ownerInstanceID,
                               ScriptingObjectPtr skin, int32_t forceRectOnLayout, float width, float height,
                               ScriptingObjectPtr style) = nullptr;
    bool (*endGUIFromException)(ScriptingExceptionPtr exception) = nullptr;
    void (*drawWindowFrame)(GUIState& state, const GUIWindow& window, bool isHover, bool on) = nullptr;
};
void SetGUIWindowManagedCalls(const GUIWindowManagedCalls& calls);

// The frame of a window: its managed style's native record (the style's
// first field) draws the title over the window's rectangle, never active and
// without keyboard focus. Nothing for a style without a record.
void DrawGUIWindowFrame(GUIState& state, const GUIWindow& window, bool isHover, bool on);

namespace GUIWindows
{
// Declares the window and returns its rectangle: the dragged or moved one
// once after a move, else rect.
Rectf DoWindow(GUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectPtr function,
               const GUIWindowContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
               bool forceRectOnLayout, bool modal);
void DragWindow(GUIState& state, const Rectf& dragRect);
Rectf GetWindowRect(GUIState& state, int32_t id);
void MoveWindow(GUIState& state, int32_t id, const Rectf& rect);
} // namespace GUIWindows

void BeginWindows(GUIState& state, bool hadModal);
void EndWindows(GUIState& state, bool hadModal);
void RepaintModalWindow(GUIState& state);
GUIWindow* FindFocusedWindow(GUIState& state);
