/*
 * Dispatches GUI events to the behaviours that have an OnGUI method and connects this module to
 * the engine. ProcessInputEvents feeds queued events and RepaintDisplay feeds a repaint into
 * DoGUIEvent, which runs a layout pass to learn each behaviour's depth, sorts by it, then runs the
 * input or repaint pass through RunGUIPass. Keyboard focus and windows live in a record per
 * display between dispatches and are lent to the GUIState while one runs. Managed code can start a
 * nested dispatch or destroy behaviours, so shared vectors have in-use flags and behaviours are
 * looked up again by instance ID. InitializeIMGUIModule must run first; CleanupIMGUIModule takes
 * everything down again.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIStyleSerialization.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <new>

int32_t g_GUIDisplayStack[kGUIDisplayStackSize];
// Index of the innermost dispatch's display in g_GUIDisplayStack; -1 means that no dispatch is
// running.
int g_GUIDisplayTop = -1;

namespace
{
IMGUIModule* s_IMGUIModule = nullptr;
GUIManager* s_GUIManager = nullptr;

constexpr int32_t kGUIModuleTabCharacter = 9;
constexpr int32_t kGUIModuleBackTabCharacter = 25;
constexpr int32_t kGUIModuleShiftFlag = 1;
constexpr int kGUIModulePoolBubble = 32768;

// The managed calls of the native GUI core, through the IMGUI class table.
void GUIModuleTakeCapture()
{
    ScriptingInvokeGUIUtilityTakeCapture();
}
void GUIModuleRemoveCapture()
{
    ScriptingInvokeGUIUtilityRemoveCapture();
}
void GUIModuleMakeMasterEventCurrent(int32_t displayIndex)
{
    ScriptingInvokeEventMakeMasterEventCurrent(displayIndex);
}
ScriptingExceptionPtr GUIModuleCallWindowDelegate(ScriptingObjectPtr function, int32_t id, int32_t ownerInstanceID,
                                                  ScriptingObjectPtr skin, int32_t forceRect, float width,
                                                  float height, ScriptingObjectPtr style)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvokeGUICallWindowDelegate(function, id, ownerInstanceID, skin, forceRect, width, height, style,
                                         &exception);
    // The exception goes back to the window code as a return value, which can then pass it to
    // GUIModuleEndGUIFromException; it is not logged here.
    return exception;
}

bool GUIModuleEndGUIFromException(ScriptingExceptionPtr exception)
{
    return ScriptingInvokeGUIUtilityEndGUIFromException(exception);
}

void GUIModuleInputStep()
{
    // InitializeIMGUIModule fills the player loop slots before it creates the manager, so a step
    // has to accept a null manager and do nothing.
    if (s_GUIManager != nullptr)
        s_GUIManager->ProcessInputEvents();
}
void GUIModuleRepaintStep(int displayIndex)
{
    if (s_GUIManager != nullptr)
        s_GUIManager->RepaintDisplay(displayIndex);
}

void GUIModuleSecondStage() {}

bool PushGUIDisplay(int32_t displayIndex)
{
    // The top is the index of the last entry, so the next one would land at top + 1. With 128
    // entries, a top of 126 still leaves room for index 127, while a top of 127 is refused. After
    // a refusal nothing was pushed, so the caller must not pop.
    if (g_GUIDisplayTop + 1 >= kGUIDisplayStackSize)
    {
        LogString("GUI: more than 128 nested GUI dispatches; the event is not dispatched", __FILE__, __LINE__,
                  kLogModeError);
        return false;
    }
    g_GUIDisplayStack[++g_GUIDisplayTop] = displayIndex;
    return true;
}
void PopGUIDisplay()
{
    if (g_GUIDisplayTop >= 0)
        --g_GUIDisplayTop;
}

void MoveGUIPersistentStateIn(GUIPersistentState& record, GUIState& state)
{
    state.SetKeyboardControl(record.keyboardControl);
    state.GetSettings().showKeyboardFocus = record.showKeyboardFocus;
    state.SetWindowState(record.windows);
    // The windows now belong to the state alone. Leaving the pointer here as well would give them
    // two owners, and the manager's destructor deletes what the record holds.
    record.windows = nullptr;
}

// The record owns the windows again; the state's pointer is cleared.
void MoveGUIPersistentStateOut(GUIPersistentState& record, GUIState& state)
{
    record.keyboardControl = state.GetKeyboardControl();
    record.showKeyboardFocus = state.GetSettings().showKeyboardFocus;
    // A state without windows leaves the record's pointer as it is, so a null never overwrites
    // windows that the record already holds.
    if (state.GetWindowState() != nullptr)
        record.windows = state.GetWindowState();
    state.SetWindowState(nullptr);
    if (record.windows != nullptr)
        record.windows->ReleaseHandles();
}

bool GUIModuleHasModal(GUIState& state)
{
    return state.GetWindowState() != nullptr && state.GetWindowState()->modalWindow != nullptr;
}

void WarnGUIDisplayOutOfRange(int32_t displayIndex)
{
    static bool s_Warned = false;
    // The flag covers the whole process, not one display: after a warning about display 9, an
    // event for display 12 is dropped silently. This keeps a bad index that comes in every frame
    // from flooding the log.
    if (s_Warned)
        return;
    s_Warned = true;
    core::string message = "GUI: an event for display " + core::string(std::to_string(displayIndex).c_str()) +
                           " (outside 0 to 7) is not dispatched";
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
}

// GUIUtility's static method as its code, when the method takes exactly
// the parameters A... (its invoker would call that code with them after the
// runtime's checks); null for any other method.
template <class... A> void (*GUIUtilityCode(ScriptingMethodPtr method))(A...)
{
    // Comparing the invoker is the signature check. It is one instantiation per parameter list, so
    // a method with one int32_t that is asked for as three fails the comparison and yields null.
    // Only after a match may the code pointer be cast and called with A....
    if (method == nullptr || method->methodPointer == nullptr ||
        method->invoker != &vo::SignatureInvoker<true, void, A...>::Invoke)
        return nullptr;
    return reinterpret_cast<void (*)(A...)>(method->methodPointer);
}

// Calls code; a managed exception goes into exception.
template <class... A>
__attribute__((always_inline)) inline void CallGUIUtilityCode(void (*code)(A...), ScriptingExceptionPtr& exception,
                                                              A... args)
{
    // Only a managed exception is turned into a value; any other C++ exception passes through.
    // When nothing is thrown, exception keeps the value it had, so callers set it to null first.
    try
    {
        code(args...);
    }
    catch (const vo::ManagedException& e)
    {
        exception = static_cast<ScriptingExceptionPtr>(e.GetException());
    }
}
} // namespace

// GUIUtility.BeginGUI and EndGUI as one dispatch reads them from the class
// table: their code, or null for the runtime's invoke.
struct GUIPassCalls
{
    void (*beginGUI)(int32_t, int32_t, int32_t);
    void (*endGUI)(int32_t);

    static GUIPassCalls Read()
    {
        // The two pointers are resolved independently: BeginGUI may be called directly while
        // EndGUI is null and goes through the runtime's invoke, or the other way round.
        const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
        return GUIPassCalls{GUIUtilityCode<int32_t, int32_t, int32_t>(classes.guiUtilityBeginGUI),
                            GUIUtilityCode<int32_t>(classes.guiUtilityEndGUI)};
    }
};

namespace
{
// OnGUI through the runtime's invoke (a method with parameters, abstract
// or without code), its exception not logged.
__attribute__((noinline)) ScriptingExceptionPtr InvokeOnGUIThroughRuntime(ScriptingMethodPtr onGUI,
                                                                         ScriptingObjectPtr instance)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingMethodCall call(instance, onGUI);
    // Logging is off because the exception may turn out to be one that
    // GUIUtility.EndGUIFromException handles. EndGUIPassFromException logs it only when that call
    // reports it as unhandled.
    call.SetLogExceptions(false);
    call.Invoke(&exception);
    return exception;
}

// The end of a pass whose BeginGUI or OnGUI raised exception.
__attribute__((noinline, cold)) bool EndGUIPassFromException(GUIState& state, ScriptingExceptionPtr exception,
                                                              InstanceID instanceID)
{
    const bool handled = ScriptingInvokeGUIUtilityEndGUIFromException(exception);
    // An interrupted pass may not have reached its matching end calls, so the clip state is
    // cleared as a whole instead of being closed with EndOnGUI. The object state still has to be
    // ended, since RunGUIPass began it.
    state.GetClipState().Clear();
    state.EndObjectState();
    if (!handled)
    {
        LogScriptingException(exception, instanceID, nullptr, true);
        // An unhandled exception counts as not having used the event, whatever type the event has
        // by now, so an input dispatch goes on to the next behaviour.
        return false;
    }
    return state.GetCurrentEvent().GetType() == kGUIEventUsed;
}

__attribute__((noinline, cold)) void LogEndGUIException(ScriptingExceptionPtr exception)
{
    LogScriptingException(exception, 0, nullptr, true);
}

// One behaviour's OnGUI pass on state: the clip pass and the object state
// around GUIUtility.BeginGUI, the OnGUI call and GUIUtility.EndGUI (or
// GUIUtility.EndGUIFromException after an exception). True when the event
// was used.
__attribute__((always_inline)) inline bool RunGUIPass(GUIState& state, const GUIPassCalls& calls,
                                                     ControlIDState& objectState, int32_t useLayout, int32_t skinMode,
                                                     ScriptingMethodPtr onGUI, ScriptingObjectPtr instance,
                                                     InstanceID instanceID)
{
    // Both scopes open before BeginGUI and close after EndGUI in the opposite order. The exception
    // path closes them itself in EndGUIPassFromException, so each way out of this function leaves
    // the state balanced.
    state.GetClipState().BeginOnGUI(state.GetCurrentEvent());
    state.BeginObjectState(objectState);

    ScriptingExceptionPtr exception = nullptr;
    if (calls.beginGUI != nullptr)
        CallGUIUtilityCode<int32_t, int32_t, int32_t>(calls.beginGUI, exception, skinMode, int32_t(instanceID),
                                                      useLayout);
    else
        ScriptingInvokeGUIUtilityBeginGUI(skinMode, instanceID, useLayout, &exception);
    // OnGUI runs only if BeginGUI did not throw. An exception from either of them leads to the
    // same exit below, which skips EndGUI.
    if (exception == nullptr)
    {
        if (onGUI != nullptr && onGUI->parameterCount == 0 && (onGUI->flags & vo::kMethodAbstract) == 0 &&
            onGUI->methodPointer != nullptr && onGUI->invoker != nullptr)
        {
            // A parameterless method with code: straight to its invoker, where
            // the runtime's invoke would arrive after its checks.
            vo::Vo2ZozObject* thrown = nullptr;
            // The invoker reports a managed exception through its last argument. Passing null for
            // the arguments is possible only because the parameter count was checked to be zero.
            onGUI->invoker(onGUI, instance, nullptr, &thrown);
            exception = static_cast<ScriptingExceptionPtr>(thrown);
        }
        else
        {
            exception = InvokeOnGUIThroughRuntime(onGUI, instance);
        }
    }
    if (exception != nullptr)
        return EndGUIPassFromException(state, exception, instanceID);
    if (calls.endGUI != nullptr)
    {
        ScriptingExceptionPtr endException = nullptr;
        CallGUIUtilityCode<int32_t>(calls.endGUI, endException, useLayout);
        // An exception from EndGUI is only logged. OnGUI has already completed, so the scopes are
        // closed normally and the event's type still decides the result.
        if (endException != nullptr)
            LogEndGUIException(endException);
    }
    else
    {
        ScriptingInvokeGUIUtilityEndGUI(useLayout);
    }
    state.EndObjectState();
    state.GetClipState().EndOnGUI(state.GetCurrentEvent());
    return state.GetCurrentEvent().GetType() == kGUIEventUsed;
}
} // namespace

// ---- The depth-ordered list ---------------------------------------------------

struct GUIManager::DepthNode
{
    DepthNode* prev;
    DepthNode* next;
    int32_t depth;
    // This pointer may outlive the behaviour, because managed code can destroy it while the node
    // is in the list. Look up instanceID in the object registry before following it, as
    // RunBehaviour does.
    MonoBehaviour* behaviour;
    InstanceID instanceID;
};

GUIManager::GUIManager()
{
    // The list is circular with m_Behaviours as its sentinel: it is empty when next points back to
    // the sentinel, and walks stop there rather than at null.
    m_Behaviours.prev = m_Behaviours.next = &m_Behaviours;
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
    {
        m_LastEvents[d] = GUIEvent(0);
        m_LastEvents[d].SetType(0);
    }
}

GUIManager::~GUIManager()
{
    ClearDepthList();
    // The nodes are only unlinked here, not deleted, so that none is left pointing at a sentinel
    // that is about to go away.
    while (m_Behaviours.next != &m_Behaviours)
        m_Behaviours.next->RemoveFromList();
    for (GUIPersistentState& record : m_Persistent)
    {
        // A finished dispatch hands its windows back through MoveGUIPersistentStateOut, so the
        // records own them here and must delete them.
        delete record.windows;
        record.windows = nullptr;
    }
}

void GUIManager::AddGUIBehaviour(BehaviourNode& node)
{
    // Unlinking first means that a node added twice stays in the list once and moves to the end.
    // The position matters, because behaviours of equal depth run in list order.
    node.RemoveFromList();
    node.InsertAtEndOf(m_Behaviours);
}

size_t GUIManager::GetBehaviourCount() const
{
    size_t count = 0;
    for (const BehaviourNode* n = m_Behaviours.next; n != &m_Behaviours; n = n->next)
        ++count;
    return count;
}

MemoryPool& GUIManager::MakeDepthPool()
{
    m_DepthPool.reset(
        new MemoryPool(kMemPoolAlloc, true, "mempoolalloc", int(sizeof(DepthNode)), kGUIModulePoolBubble, 16));
    return *m_DepthPool;
}

GUIManager::DepthNode* GUIManager::NewDepthNode(int32_t depth, MonoBehaviour* behaviour, InstanceID id)
{
    // The pool is made when the first node is needed and is kept after ClearDepthList, so later
    // dispatches reuse it.
    MemoryPool& pool = m_DepthPool != nullptr ? *m_DepthPool : MakeDepthPool();
    void* block = pool.Allocate(sizeof(DepthNode));
    if (block == nullptr)
        return nullptr;
    // Placement new builds the node in the pool's block and links it back to the current last
    // node. Nodes are appended in the order of the candidates, which the stable sort relies on for
    // equal depths.
    DepthNode* node = new (block) DepthNode{m_DepthLast, nullptr, depth, behaviour, id};
    if (m_DepthLast != nullptr)
        m_DepthLast->next = node;
    else
        m_DepthFirst = node;
    m_DepthLast = node;
    ++m_DepthCount;
    return node;
}

void GUIManager::ClearDepthList()
{
    for (DepthNode* n = m_DepthFirst; n != nullptr;)
    {
        // The link is read before the node's memory goes back to the pool. A node can only come
        // from NewDepthNode, so the pool exists whenever this loop has something to free.
        DepthNode* next = n->next;
        m_DepthPool->Deallocate(n);
        n = next;
    }
    m_DepthFirst = m_DepthLast = nullptr;
    m_DepthCount = 0;
}

namespace
{
// A merge sort of a singly linked run by depth, ascending; a node of the
// second half goes first only when its depth is strictly smaller, so equal
// depths keep their order.
template <class Node> Node* SortGUIDepthRun(Node* head, size_t count)
{
    if (count < 2)
    {
        // Cutting the link here is what separates the halves. The first half still runs on into
        // the second when the recursion starts, and each run gets its null end from this case.
        if (head != nullptr)
            head->next = nullptr;
        return head;
    }
    const size_t half = count / 2;
    // The start of the second half must be found before the first half is sorted, because sorting
    // rewrites the next links. Five nodes split into two and three.
    Node* second = head;
    for (size_t i = 0; i < half; ++i)
        second = second->next;
    Node* a = SortGUIDepthRun(head, half);
    Node* b = SortGUIDepthRun(second, count - half);
    Node merged{};
    Node* tail = &merged;
    while (a != nullptr && b != nullptr)
    {
        // For depths 3, 1, 1, 2 the halves become 1, 3 and 1, 2. The merge takes the first half's
        // 1, then the second half's 1, then 2, and finally appends 3.
        if (b->depth < a->depth)
        {
            tail->next = b;
            b = b->next;
        }
        else
        {
            tail->next = a;
            a = a->next;
        }
        tail = tail->next;
    }
    tail->next = a != nullptr ? a : b;
    return merged.next;
}
} // namespace

void GUIManager::SortDepthList()
{
    // Behaviours mostly keep one depth: a list already in order stays as it is.
    bool ordered = true;
    for (DepthNode* n = m_DepthFirst; ordered && n != nullptr && n->next != nullptr; n = n->next)
        ordered = n->next->depth >= n->depth;
    if (ordered)
        return;
    m_DepthFirst = SortGUIDepthRun(m_DepthFirst, m_DepthCount);
    // The merge maintains only the next links. The prev links and m_DepthLast are rebuilt here,
    // because the repaint pass walks the list backwards from its end.
    DepthNode* prev = nullptr;
    for (DepthNode* n = m_DepthFirst; n != nullptr; n = n->next)
    {
        n->prev = prev;
        prev = n;
    }
    m_DepthLast = prev;
}

__attribute__((noinline)) bool GUIManager::CallBehaviour(MonoBehaviour& behaviour, InstanceID instanceID,
                                                        int32_t displayIndex, GUIState& state,
                                                        const GUIPassCalls* calls)
{
    // The module's own pass, as MonoBehaviour::DoGUI reaches it through the
    // engine's slot, while this module fills the slot.
    if (calls == nullptr || GetIMGUIModule() != s_IMGUIModule || s_GUIManager == nullptr)
        return behaviour.DoGUI(1, 0, displayIndex);
    ScriptingObjectPtr instance = nullptr;
    ScriptingMethodPtr onGUI = nullptr;
    // False means there is nothing to call; the pass is then skipped before any clip or object
    // state has been opened.
    if (!behaviour.PrepareGUICall(instance, onGUI))
        return false;
    return RunGUIPass(state, *calls, s_GUIManager->GetObjectState(instanceID), 1, 0, onGUI, instance, instanceID);
}

bool GUIManager::RunBehaviour(DepthNode& node, int32_t displayIndex, GUIState& state,
                              const GUIPassCalls* calls)
{
    // A behaviour destroyed during the dispatch is skipped.
    if (FindObjectInRegistry(node.instanceID) == nullptr)
        return false;
    return CallBehaviour(*node.behaviour, node.instanceID, displayIndex, state, calls);
}

// ---- The frame's entry points ----------------------------------------------------

void GUIManager::ProcessInputEvents()
{
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    // The newest queued event of each display is remembered before dispatching starts.
    // RepaintDisplay builds its event from it, and a display with nothing queued keeps its event
    // from an earlier frame.
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
    {
        const int index = queue->FindLastEventForDisplay(d);
        if (index >= 0)
            m_LastEvents[d] = queue->GetEventAt(size_t(index));
    }
    // OnGUI may pop events from the same queue: the dispatch works on a
    // snapshot, and used events are found again by their sequence number.
    // The outermost input step keeps the snapshot in the manager's vector,
    // whose storage stays between frames.
    std::vector<QueuedEvent> nestedSnapshot;
    // A nested call must not touch m_Snapshot: clearing or refilling it would invalidate the loop
    // of the outer call. Only the call that found the flag clear resets it.
    const bool sharedSnapshot = !m_SnapshotInUse;
    std::vector<QueuedEvent>& snapshot = sharedSnapshot ? m_Snapshot : nestedSnapshot;
    m_SnapshotInUse = true;
    snapshot.clear();
    snapshot.reserve(queue->GetEventCount());
    for (size_t i = 0; i < queue->GetEventCount(); ++i)
        snapshot.push_back(QueuedEvent{queue->GetEventAt(i), queue->GetSequenceAt(i)});
    std::vector<uint64_t> used;
    TimeManager* time = GetTimeManager();
    for (QueuedEvent& queued : snapshot)
    {
        GUIEvent& event = queued.event;
        const int32_t type = event.GetType();
        // Mouse moves are not dispatched and stay in the queue, but they have already been
        // recorded in m_LastEvents above.
        if (type == kGUIEventMouseMove)
            continue;
        if (!IsValidGUIDisplayIndex(event.displayIndex))
        {
            WarnGUIDisplayOutOfRange(event.displayIndex);
            continue;
        }
        // Presses, releases and key downs set the time that GetCursorFlashOffset reports. It is
        // taken before the dispatch, so OnGUI code already sees the new value.
        if (type == kGUIEventMouseDown || type == kGUIEventMouseUp || type == kGUIStateKeyDown)
            m_LastInputTime[event.displayIndex] = time != nullptr ? time->GetRealtimeSinceStartupForScripts() : 0.0f;
        DoGUIEvent(event, true);
        if (event.GetType() == kGUIEventUsed)
            used.push_back(queued.sequence);
    }
    if (sharedSnapshot)
    {
        m_Snapshot.clear();
        m_SnapshotInUse = false;
    }
    // Erasing waits until all events are dispatched and goes by sequence number, because queue
    // positions may have shifted when OnGUI popped events.
    for (uint64_t sequence : used)
        queue->EraseEventWithSequence(sequence);
}

void GUIManager::RepaintDisplay(int32_t displayIndex)
{
    if (!IsValidGUIDisplayIndex(displayIndex))
    {
        WarnGUIDisplayOutOfRange(displayIndex);
        return;
    }
    // Cleared before the repaint, so that a value set during an earlier one does not carry over.
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(false);
    // A copy, so the type change below does not alter the remembered event; its other fields,
    // apart from the display index, go into the repaint.
    GUIEvent event = m_LastEvents[displayIndex];
    event.SetType(kGUIEventRepaint);
    event.displayIndex = displayIndex;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(GUIEvent& event, bool isInput)
{
    const int32_t d = event.displayIndex;
    if (!IsValidGUIDisplayIndex(d))
    {
        WarnGUIDisplayOutOfRange(d);
        return;
    }
    GUIState* statePointer = GetGUIState(d);
    // The display is pushed last, so these early exits leave nothing to undo. Each return after
    // this point has to call PopGUIDisplay.
    if (statePointer == nullptr || !PushGUIDisplay(d))
        return;
    GUIState& state = *statePointer;
    // Without a GUI behaviour no managed code runs: the event is only copied.
    const bool anyBehaviour = m_Behaviours.next != &m_Behaviours;
    if (anyBehaviour)
        state.SetEvent(event);
    else
        state.GetCurrentEvent() = event;
    GUIPersistentState& record = m_Persistent[d];
    MoveGUIPersistentStateIn(record, state);
    state.SetPixelsPerPoint(1.0f);

    if (!anyBehaviour)
    {
        // The windows were already lent to the state, so this short path must hand them back too.
        MoveGUIPersistentStateOut(record, state);
        m_MouseUsed = 0;
        PopGUIDisplay();
        return;
    }

    const int32_t type = state.GetCurrentEvent().GetType();
    int32_t tabDirection = 0;
    const uint16_t character = state.GetCurrentEvent().character;
    // The direction is settled before the passes run, because OnGUI may change the current event.
    // A tab without the shift bit gives 1, with it -1; 0 means that no focus move is asked for.
    if (type == kGUIStateKeyDown && (character == kGUIModuleTabCharacter || character == kGUIModuleBackTabCharacter))
        tabDirection = (state.GetCurrentEvent().modifiers & kGUIModuleShiftFlag) == 0 ? 1 : -1;

    // The outermost dispatch fills the manager's candidate vector, which
    // keeps its storage between dispatches; a nested one fills its own.
    std::vector<Candidate> nestedCandidates;
    const bool sharedCandidates = !m_CandidatesInUse;
    std::vector<Candidate>& candidates = sharedCandidates ? m_Candidates : nestedCandidates;
    m_CandidatesInUse = true;
    candidates.clear();
    candidates.reserve(GetBehaviourCount());
    for (BehaviourNode* n = m_Behaviours.next; n != &m_Behaviours;)
    {
        BehaviourNode* next = n->next;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(n->data);
        // Bit d of the mask selects display d, so a mask of 5 takes part on displays 0 and 2. The
        // ID is stored beside the pointer to detect a behaviour that is destroyed before its turn.
        if (behaviour != nullptr && (behaviour->GetGUITargetDisplays() & (1 << d)) != 0)
            candidates.push_back(Candidate{behaviour, behaviour->GetInstanceID()});
        n = next;
    }
    bool used = false;
    // Read once, before any OnGUI runs, so the passes of this dispatch agree on the window order
    // even if a modal window opens or closes in the middle.
    const bool modal = GUIModuleHasModal(state);
    // The managed calls of every pass, read once a dispatch (null: each
    // behaviour goes through the engine's slot).
    GUIPassCalls passCalls{};
    const GUIPassCalls* calls = nullptr;
    if (!candidates.empty() && s_IMGUIModule != nullptr)
    {
        passCalls = GUIPassCalls::Read();
        calls = &passCalls;
    }
    ClearDepthList();

    if (!candidates.empty())
    {
        // The layout pass comes before the real event because a behaviour's depth is known only
        // after its OnGUI has run. Each depth is read from the settings right after the call,
        // before the next behaviour can change it.
        state.GetCurrentEvent().SetType(kGUIStateLayout);
        BeginWindows(state, modal);
        for (const Candidate& candidate : candidates)
        {
            if (FindObjectInRegistry(candidate.instanceID) != nullptr)
                CallBehaviour(*candidate.behaviour, candidate.instanceID, d, state, calls);
            // A destroyed candidate still gets a node, with whatever depth the settings hold at
            // that moment. This does no harm, because RunBehaviour looks up the ID again and skips
            // it.
            NewDepthNode(state.GetSettings().depth, candidate.behaviour, candidate.instanceID);
        }
        state.GetClipState().BeginOnGUI(state.GetCurrentEvent());
        EndWindows(state, modal);
        state.GetClipState().EndOnGUI(state.GetCurrentEvent());
        SortDepthList();
        // The event was turned into a layout event above; its real type has to return before the
        // input or repaint pass.
        state.GetCurrentEvent().SetType(type);
    }

    if (isInput)
    {
        state.SetMouseUsed(m_MouseUsed != 0);
        bool windowsGiven = false;
        for (DepthNode* n = m_DepthFirst; n != nullptr; n = n->next)
        {
            bool windowsNow = false;
            // Input goes from the smallest depth up, and the windows get their turn once, around
            // the first behaviour of depth 1 or more, or around the last one if there is none.
            // With depths -1, 0 and 2 that is the behaviour at 2; a modal window moves the turn to
            // the first behaviour.
            if (!windowsGiven && (n->depth >= 1 || n->next == nullptr || modal))
            {
                BeginWindows(state, modal);
                windowsGiven = windowsNow = true;
            }
            used = RunBehaviour(*n, d, state, calls);
            if (windowsNow)
                EndWindows(state, modal);
            // A used event goes no further, so behaviours with a larger depth do not see it.
            if (used)
                break;
        }
        // A press that nothing used takes the keyboard focus away from the current control.
        if (type == kGUIEventMouseDown && !used)
            state.SetKeyboardControl(0);
        // The flag accumulates over mouse presses and releases through m_MouseUsed, and a repaint
        // sets it back to zero.
        if (type == kGUIEventMouseDown || type == kGUIEventMouseUp)
            state.SetMouseUsed(state.GetMouseUsed() || used);
    }
    else
    {
        state.SetMouseUsed(false);
        m_MouseUsed = 0;
        BeginWindows(state, modal);
        bool windowsPainted = false;
        // Painting goes from the largest depth down, so that smaller depths end up on top.
        for (DepthNode* n = m_DepthLast; n != nullptr; n = n->prev)
        {
            RunBehaviour(*n, d, state, calls);
            // The windows are painted just before the first behaviour whose depth is below 1.
            // Depths -1, 0 and 2 give the order 2, windows, 0, -1. With only 2 and 3 they follow
            // the behaviour at 2, which is the last one painted.
            if (!windowsPainted && (n->prev == nullptr || n->prev->depth < 1))
            {
                state.GetClipState().BeginOnGUI(state.GetCurrentEvent());
                EndWindows(state, modal);
                state.GetClipState().EndOnGUI(state.GetCurrentEvent());
                windowsPainted = true;
            }
        }
        // The modal window is painted after all behaviours, so it covers even those of depth below
        // 1.
        if (modal)
        {
            state.GetClipState().BeginOnGUI(state.GetCurrentEvent());
            RepaintModalWindow(state);
            state.GetClipState().EndOnGUI(state.GetCurrentEvent());
        }
    }

    if (tabDirection != 0 && !used && m_DepthFirst != nullptr)
    {
        std::vector<ControlIDState*> states;
        // A focused window keeps the tab inside its own controls. Otherwise the controls of all
        // behaviours form one sequence in depth order.
        if (GUIWindow* focused = FindFocusedWindow(state))
            states.push_back(&focused->objectState);
        else
            for (DepthNode* n = m_DepthFirst; n != nullptr; n = n->next)
                states.push_back(&GetObjectState(n->instanceID));
        state.SetKeyboardControl(NextKeyboardControl(states.data(), states.size(), tabDirection == 1));
    }

    // This must follow the tab handling above, or the newly chosen keyboard control would be
    // missing from the record and lost for the next dispatch.
    MoveGUIPersistentStateOut(record, state);
    m_MouseUsed = state.GetMouseUsed() ? 1 : 0;
    if (m_MouseUsed != 0)
    {
        ScriptingMethodCall call(GetCoreScriptingClasses().sendMouseEventsSetMouseMoved);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        if (exception != nullptr)
            LogScriptingException(exception, 0, nullptr, true);
    }
    // The final type is how ProcessInputEvents learns that the event was used and should leave the
    // queue.
    event.SetType(state.GetCurrentEvent().GetType());
    if (sharedCandidates)
    {
        m_Candidates.clear();
        m_CandidatesInUse = false;
    }
    PopGUIDisplay();
}

float GUIManager::GetLastInputTime(int32_t displayIndex) const
{
    return IsValidGUIDisplayIndex(displayIndex) ? m_LastInputTime[displayIndex] : 0.0f;
}

const GUIEvent& GUIManager::GetLastEvent(int32_t displayIndex) const
{
    // An index out of range falls back to display 0, since a reference has to refer to something;
    // GetLastInputTime returns 0 in that case instead.
    return m_LastEvents[IsValidGUIDisplayIndex(displayIndex) ? displayIndex : 0];
}

GUIPersistentState& GUIManager::GetPersistentState(int32_t displayIndex)
{
    return m_Persistent[IsValidGUIDisplayIndex(displayIndex) ? displayIndex : 0];
}

ControlIDState& GUIManager::GetObjectState(InstanceID behaviour)
{
    // Each slot remembers one behaviour, so the stored ID must match as well. On a mismatch
    // FindObjectState does the map lookup and takes the slot over.
    RecentObjectState& recent = m_RecentObjectStates[RecentObjectStateSlot(behaviour)];
    if (recent.state != nullptr && recent.id == behaviour)
        return *recent.state;
    return FindObjectState(behaviour, recent);
}

ControlIDState& GUIManager::FindObjectState(InstanceID behaviour, RecentObjectState& recent)
{
    // The map holds pointers, so a ControlIDState keeps its address when other behaviours are
    // added. Both the cached pointer and the references handed out depend on that.
    std::unique_ptr<ControlIDState>& slot = m_ObjectStates[behaviour];
    if (slot == nullptr)
        slot.reset(new ControlIDState());
    recent.id = behaviour;
    recent.state = slot.get();
    return *slot;
}

void GUIManager::ForgetObjectState(InstanceID behaviour)
{
    RecentObjectState& recent = m_RecentObjectStates[RecentObjectStateSlot(behaviour)];
    // The cached pointer has to go before the state is erased, or GetObjectState could return a
    // deleted object. A slot that now belongs to another behaviour is left alone.
    if (recent.id == behaviour)
        recent = RecentObjectState();
    m_ObjectStates.erase(behaviour);
}

// ---- The module object -------------------------------------------------------------

bool IMGUIModule::DoGUI(int32_t displayIndex, ControlIDState& objectState, int32_t useLayout, int32_t skinMode,
                        ScriptingMethodPtr onGUI, ScriptingObjectPtr instance, InstanceID instanceID)
{
    // The caller looked the behaviour up and took its managed object.
    GUIState* statePointer = IsValidGUIDisplayIndex(displayIndex) ? GetGUIState(displayIndex) : nullptr;
    // An invalid display or a missing managed object ends the call before any scope is opened, and
    // the event counts as not used.
    if (instance == nullptr || statePointer == nullptr)
        return false;
    return RunGUIPass(*statePointer, GUIPassCalls::Read(), objectState, useLayout, skinMode, onGUI, instance,
                      instanceID);
}

void IMGUIModule::AddGUIBehaviour(BehaviourNode& node)
{
    if (s_GUIManager != nullptr)
        s_GUIManager->AddGUIBehaviour(node);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    return GetIMGUIScriptingClasses().guiStyle;
}

int32_t IMGUIModule::GetGUITargetDisplayMask(ScriptingClassPtr klass)
{
    ScriptingMethodPtr method = GetIMGUIScriptingClasses().guiTargetAttributeGetGUITargetAttrValue;
    // The fallback mask 1 has only the bit of display 0 set. It serves for a missing class or
    // method, for an exception and for a result of -1; a result of 6 is returned as it is and
    // means displays 1 and 2.
    if (klass == nullptr || method == nullptr)
        return 1;
    ScriptingMethodCall call(method);
    call.Arguments().AddObject(ScriptingClassGetSystemType(klass));
    call.Arguments().AddString("OnGUI");
    ScriptingExceptionPtr exception = nullptr;
    const int32_t mask = call.InvokeInt(&exception);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

ControlIDState& IMGUIModule::GetBehaviourObjectState(InstanceID behaviour)
{
    // The result is a reference, so this may be called only while the manager exists, between
    // InitializeIMGUIModule and CleanupIMGUIModule.
    return s_GUIManager->GetObjectState(behaviour);
}

void IMGUIModule::ForgetBehaviourObjectState(InstanceID behaviour)
{
    if (s_GUIManager != nullptr)
        s_GUIManager->ForgetObjectState(behaviour);
}

// ---- Start and stop ------------------------------------------------------------------

void InitializeIMGUIModule()
{
    // The module pointer doubles as the started flag: a second call changes nothing, and after a
    // cleanup the module can be started again.
    if (s_IMGUIModule != nullptr)
        return;
    s_IMGUIModule = new IMGUIModule();
    SetIMGUIModule(s_IMGUIModule);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots.guiEventDispatch = &GUIModuleInputStep;
    slots.guiRepaintDisplay = &GUIModuleRepaintStep;
    s_GUIManager = new GUIManager();
    GUIStateManagedCalls calls;
    calls.takeCapture = &GUIModuleTakeCapture;
    calls.removeCapture = &GUIModuleRemoveCapture;
    calls.makeMasterEventCurrent = &GUIModuleMakeMasterEventCurrent;
    // The managed calls are installed before the GUI states are created, and CleanupIMGUIModule
    // empties them only after the states are destroyed.
    SetGUIStateManagedCalls(calls);
    InstallIMGUIWindowCalls();
    CreateGUIStates();
    InstallGUIClipPainting();
    InstallGUIStyleSerialization();
}

void InstallIMGUIWindowCalls()
{
    GUIWindowManagedCalls windowCalls;
    windowCalls.callWindowDelegate = &GUIModuleCallWindowDelegate;
    windowCalls.endGUIFromException = &GUIModuleEndGUIFromException;
    windowCalls.drawWindowFrame = &DrawGUIWindowFrame;
    SetGUIWindowManagedCalls(windowCalls);
}

void CleanupIMGUIModule()
{
    if (s_IMGUIModule == nullptr)
        return;
    // The installed hooks are removed first and in the reverse order of their installation, while
    // the states and the manager still exist.
    UninstallGUIStyleSerialization();
    RemoveGUIClipPainting();
    DestroyGUIStates();
    delete s_GUIManager;
    s_GUIManager = nullptr;
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    // A slot is cleared only if it still holds this module's function, so a replacement that
    // someone else installed stays in place. The module slot below follows the same rule.
    if (slots.guiEventDispatch == &GUIModuleInputStep)
        slots.guiEventDispatch = nullptr;
    if (slots.guiRepaintDisplay == &GUIModuleRepaintStep)
        slots.guiRepaintDisplay = nullptr;
    SetGUIStateManagedCalls(GUIStateManagedCalls());
    SetGUIWindowManagedCalls(GUIWindowManagedCalls());
    if (GetIMGUIModule() == s_IMGUIModule)
        SetIMGUIModule(nullptr);
    delete s_IMGUIModule;
    s_IMGUIModule = nullptr;
    g_GUIDisplayTop = -1;
}

void RegisterIMGUIModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.reserved.Register(GUIModuleSecondStage);
    // Registering creates nothing; the module, manager and states come into being when the
    // initialize callbacks run.
    callbacks.initialize.Register(InitializeIMGUIModule);
    callbacks.cleanup.Register(CleanupIMGUIModule);
}

GUIManager* GetGUIManager()
{
    // Null before InitializeIMGUIModule and after CleanupIMGUIModule, so callers have to check it.
    return s_GUIManager;
}

float GetCursorFlashOffset()
{
    // Gives the time of the last press, release or key down on the current display, so a cursor's
    // blinking can be counted from that input. A key pressed at 12.5 seconds gives 12.5; without a
    // manager or a valid display the result is 0.
    return s_GUIManager != nullptr ? s_GUIManager->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}
