// The immediate-mode GUI module: the IMGUIModule object behind the engine's
// IIMGUI slot and the GUIManager that keeps the behaviours with an OnGUI
// method and dispatches every GUI event to them. Once per frame the input
// step hands each queued input event (mouse moves excepted) to the GUI and
// removes the used ones from the queue; after each display's cameras and
// overlay canvases the display is repainted. A dispatch runs the layout
// pass, orders the behaviours by their GUI depth, delivers input front to
// back until one uses it, repaints back to front, routes the windows and
// cycles keyboard focus on Tab. Main thread only.
#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IIMGUI.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class GUIWindowState;
struct GUIPassCalls;
class MemoryPool;
class MonoBehaviour;
class ModuleLifecycleCallbacks;

// The state a display keeps between its dispatches; moved into the
// display's GUIState for one dispatch and back. Owns its windows.
struct GUIPersistentState
{
    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    GUIWindowState* windows = nullptr;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Links node at the end of the behaviour list (out of any other first).
    void AddGUIBehaviour(BehaviourNode& node);
    size_t GetBehaviourCount() const;

    // The frame's input step: every queued event (mouse moves excepted) is
    // dispatched; the used ones leave the queue.
    void ProcessInputEvents();
    // The repaint of displayIndex after its cameras and overlay canvases.
    void RepaintDisplay(int32_t displayIndex);
    // Dispatches event to the GUI of its display; a used event comes back
    // with type 12.
    void DoGUIEvent(GUIEvent& event, bool isInput);

    float GetLastInputTime(int32_t displayIndex) const;
    const GUIEvent& GetLastEvent(int32_t displayIndex) const;
    GUIPersistentState& GetPersistentState(int32_t displayIndex);
    bool GetMouseUsed() const { return m_MouseUsed != 0; }

    ControlIDState& GetObjectState(InstanceID behaviour);
    void ForgetObjectState(InstanceID behaviour);

private:
    struct DepthNode;
    DepthNode* NewDepthNode(int32_t depth, MonoBehaviour* behaviour, InstanceID id);
    // The node pool, made on the first node.
    __attribute__((noinline)) MemoryPool& MakeDepthPool();
    void ClearDepthList();
    void SortDepthList();
    // One behaviour's OnGUI on state (of displayIndex); calls null: through
    // MonoBehaviour::DoGUI.
    bool CallBehaviour(MonoBehaviour& behaviour, InstanceID instanceID, int32_t displayIndex, GUIState& state,
                       const GUIPassCalls* calls);
    bool RunBehaviour(DepthNode& node, int32_t displayIndex, GUIState& state, const GUIPassCalls* calls);

    BehaviourNode m_Behaviours;
    uint8_t m_MouseUsed = 0;
    std::unique_ptr<MemoryPool> m_DepthPool;
    DepthNode* m_DepthFirst = nullptr;
    DepthNode* m_DepthLast = nullptr;
    size_t m_DepthCount = 0;
    float m_LastInputTime[kGUIDisplayCount] = {};
    GUIEvent m_LastEvents[kGUIDisplayCount];
    GUIPersistentState m_Persistent[kGUIDisplayCount];
    std::unordered_map<InstanceID, std::unique_ptr<ControlIDState>> m_ObjectStates;
    // A dispatch's layout candidates (the behaviours admitted to its display).
    struct Candidate
    {
        MonoBehaviour* behaviour;
        InstanceID instanceID;
    };
    std::vector<Candidate> m_Candidates;
    bool m_CandidatesInUse = false;
    // The input step's snapshot of the queue.
    struct QueuedEvent
    {
        GUIEvent event;
        uint64_t sequence;
    };
    std::vector<QueuedEvent> m_Snapshot;
    bool m_SnapshotInUse = false;
    // Every pass of every behaviour asks for its state: a direct-mapped
    // table of recent answers stands before the map (whose states do not
    // move); forgetting a state clears its entry.
    struct RecentObjectState
    {
        InstanceID id = kInstanceIDNone;
        ControlIDState* state = nullptr;
    };
    enum { kRecentObjectStateBits = 10 };
    static size_t RecentObjectStateSlot(InstanceID id)
    {
        return size_t((uint32_t(id) * 2654435769u) >> (32 - kRecentObjectStateBits));
    }
    RecentObjectState m_RecentObjectStates[1 << kRecentObjectStateBits];
    // The state from the map (made on first use), noted in recent.
    __attribute__((noinline)) ControlIDState& FindObjectState(InstanceID behaviour, RecentObjectState& recent);
};

class IMGUIModule final : public IIMGUI
{
public:
    bool DoGUI(int32_t displayIndex, ControlIDState& objectState, int32_t useLayout, int32_t skinMode,
               ScriptingMethodPtr onGUI, ScriptingObjectPtr instance, InstanceID instanceID) override;
    void AddGUIBehaviour(BehaviourNode& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    int32_t GetGUITargetDisplayMask(ScriptingClassPtr klass) override;
    ControlIDState& GetBehaviourObjectState(InstanceID behaviour) override;
    void ForgetBehaviourObjectState(InstanceID behaviour) override;
};

// The module's start and stop (the module lists of the player's start-up
// and shutdown): the module object in the engine's slot, the player-loop
// hooks, the GUI manager and the eight GUI states.
void RegisterIMGUIModule(ModuleLifecycleCallbacks& callbacks);
void InitializeIMGUIModule();
void CleanupIMGUIModule();
// The windows' managed calls as the module installs them: the window
// delegate, the end of a GUI pass after an exception and the frame drawing.
void InstallIMGUIWindowCalls();

// The manager, or null outside the module's lifetime.
GUIManager* GetGUIManager();

// The display whose event is being dispatched (top of the display stack),
// 0 outside a dispatch; its GUIState is the one every GUI call works on.
// Nesting deeper than this many dispatches is refused.
enum { kGUIDisplayStackSize = 128 };
// The display stack (top index -1: empty); only valid display indices are
// pushed. Every internal call asks for the current state: read inline.
extern int32_t g_GUIDisplayStack[kGUIDisplayStackSize];
extern int g_GUIDisplayTop;
inline int32_t GetCurrentGUIDisplay()
{
    return g_GUIDisplayTop >= 0 ? g_GUIDisplayStack[g_GUIDisplayTop] : 0;
}
inline GUIState& GetCurrentGUIState()
{
    return *GetGUIState(GetCurrentGUIDisplay());
}

// The last input time of the current display (the cursor's flash offset).
float GetCursorFlashOffset();
