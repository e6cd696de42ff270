// The managed side of the immediate-mode GUI: a frame's GUI dispatch (a
// mouse down, a mouse up and the repaint, each after its layout pass) for 50
// behaviours with an empty OnGUI against the same 300 managed calls invoked
// directly through the runtime layer, and GUIStyle.fontSize through its internal call against
// the native operation called through a function pointer. The dispatch runs
// a third way beside the two (BenchmarkRatio::RunWithRequired): the frame as
// the steps a GUI pass must take, written straight out without the
// dispatch's calls between them (floor_ratio, over_required).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/UI/GUIBenchmarkScripting.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>
#include <vector>

namespace
{
constexpr int kGUIBenchBehaviours = 50;
// Each of the frame's three events (mouse down, mouse up, repaint) is
// dispatched after a layout pass of its own: six OnGUI calls a behaviour.
constexpr int kGUIBenchPassesPerFrame = 6;

int64_t g_GUIBenchCalls = 0;

struct EmptyGUI_o : DorodEngine::MonoBehaviour_o
{
    VO_CLASS();
};
void EmptyGUI_OnGUI(EmptyGUI_o*)
{
    ++g_GUIBenchCalls;
}
#define EMPTYGUI_METHODS(METHOD) METHOD(OnGUI, EmptyGUI_OnGUI, vo::kMethodPrivate)
VO_DEFINE_CLASS(EmptyGUI_o, vo::NoStatics, "Benchmarks.dll", "Benchmarks", "EmptyGUI", DorodEngine::MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, EMPTYGUI_METHODS, nullptr)

// The engine, a mono manager with the core and GUI modules open and every
// internal call, and the GUI module, once.
void StartGUIBenchScripting()
{
    if (!StartGUIBenchmarkScripting())
        return;
    vo::RegisterClass(EmptyGUI_o::vo_Class());
    InitializeIMGUIModule();
}

GUIEvent GUIBenchEvent(int32_t type)
{
    GUIEvent event(0);
    event.SetType(type);
    event.mousePosition = Vector2f(5, 5);
    return event;
}

// The engine's frame: the input step over a queued mouse down and mouse up,
// then the display's repaint (each dispatch after its layout pass), against
// the six passes as 300 direct invokes of the same OnGUI methods, and the
// required steps of the same frame.
//
// The required frame takes, for each of the three events: the master event
// made current and the event copied into the display's state, the behaviours
// whose display mask admits the display taken as candidates, the display's
// persistent state moved in and out, pixels per point set, the windows' begin
// and end around the passes as the dispatch orders them, a layout pass and the
// event's own pass over every behaviour (front to back for input until one
// uses the event, back to front for the repaint), a depth node per behaviour
// in the layout pass (from a pool, the last event's nodes given back first)
// and the check that the depths are in order, and the GUI clip pass around the
// windows (once in the layout pass, once in the repaint). Each behaviour's
// pass: its registry lookup, its managed object and OnGUI method (Start run
// first when it has not run), its object state, the clip pass's begin, the
// object state's begin, BeginGUI's steps (skin mode and owner stored, the skin
// reset, the layout cache chosen, the event type read, a new top-level group
// on the cache and the active cache alone on the stack in a layout event, the
// tree's cursor reset in any other), the OnGUI call, EndGUI's steps (the event
// type read, the layout of the top-level group in a layout event, the cache
// chosen again, the temporary contents cleared, the native exit), the object
// state's end, the clip pass's end and the used test. The input events are
// queued and the queue cleared as the engine's round does, the newest event of
// each display looked for and the input time noted.
void BM_GUIFrameDispatch(benchmark::State& state)
{
    StartGUIBenchScripting();
    std::vector<GameObject*> objects;
    std::vector<ScriptingObjectPtr> instances;
    for (int i = 0; i < kGUIBenchBehaviours; ++i)
    {
        GameObject& go = CreateGameObject("GUI", "Transform", nullptr);
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponentByType(go, TypeOf<MonoBehaviour>(), EmptyGUI_o::vo_Class(), nullptr));
        objects.push_back(&go);
        if (behaviour != nullptr)
            instances.push_back(GetLiveScriptInstance(*behaviour));
    }
    GUIManager* manager = GetGUIManager();
    if (manager == nullptr || manager->GetBehaviourCount() != size_t(kGUIBenchBehaviours))
    {
        state.SkipWithError("the behaviours did not reach the GUI manager");
        return;
    }
    ScriptingMethodPtr onGUI = ScriptingClassFindMethod(EmptyGUI_o::vo_Class(), "OnGUI");
    if (onGUI == nullptr || onGUI->invoker == nullptr)
    {
        state.SkipWithError("OnGUI was not found");
        return;
    }
    std::vector<MonoBehaviour*> behaviours;
    for (GameObject* go : objects)
        if (MonoBehaviour* behaviour = go->QueryComponent<MonoBehaviour>())
            behaviours.push_back(behaviour);
    // Each event's candidates: the behaviours whose display mask admits the
    // event's display.
    std::vector<InstanceID> ids;
    ids.reserve(behaviours.size());
    GUIEventManager& queue = *GetGUIEventManager();
    const GUIEvent mouseDown = GUIBenchEvent(kGUIEventMouseDown);
    const GUIEvent mouseUp = GUIBenchEvent(kGUIEventMouseUp);
    GUIState& guiState = *GetGUIState(0);
    GUIPersistentState& record = manager->GetPersistentState(0);
    TimeManager* time = GetTimeManager();

    // One behaviour's pass, as the required steps.
    int64_t requiredCalls = 0;
    auto requiredPass = [&](InstanceID id) {
        Object* object = FindObjectInRegistry(id);
        ScriptingObjectPtr instance = nullptr;
        ScriptingMethodPtr method = nullptr;
        if (object == nullptr || !object->Is<MonoBehaviour>() ||
            !static_cast<MonoBehaviour*>(object)->PrepareGUICall(instance, method))
            return false;
        GUIEvent& event = guiState.GetCurrentEvent();
        guiState.GetClipState().BeginOnGUI(event);
        guiState.BeginObjectState(manager->GetObjectState(id));
        auto* utility = DorodEngine::GUIUtility_o::vo_GetStatics();
        utility->s_SkinMode = 0;
        utility->s_OriginalID = id;
        DorodEngine::GUIUtility_o::ResetGlobalState();
        DorodEngine::LayoutCache_o* cache = DorodEngine::GUILayoutUtility_o::SelectLayoutCache(id, false);
        if (DorodEngine::Event_o::get_current()->get_type() == kGUIStateLayout)
        {
            DorodEngine::GUILayoutGroup_o* top = DorodEngine::NewGUILayoutGroup();
            cache->rootGroup = top;
            DorodEngine::GUILayoutUtility_o::vo_GetStatics()->activeCache->rootGroup = top;
            cache->openGroups->Clear();
            cache->openGroups->Add(top);
        }
        else
        {
            cache->rootGroup->ResetCursor();
        }
        vo::Vo2ZozObject* thrown = nullptr;
        method->invoker(method, instance, nullptr, &thrown);
        ++requiredCalls;
        if (DorodEngine::Event_o::get_current()->get_type() == kGUIStateLayout)
            DorodEngine::GUILayoutUtility_o::Layout();
        DorodEngine::GUILayoutUtility_o::SelectLayoutCache(id, false);
        DorodEngine::GUIContent_o::ClearTempContents();
        DorodEngine::GUIUtility_o::Internal_ExitGUI();
        guiState.EndObjectState();
        guiState.GetClipState().EndOnGUI(event);
        return event.GetType() == kGUIEventUsed;
    };
    // The depth-ordered list: linked nodes from a thread-safe pool, as the
    // dispatch's list takes them.
    struct RequiredDepth
    {
        RequiredDepth* prev;
        RequiredDepth* next;
        int32_t depth;
        InstanceID id;
    };
    MemoryPool depthPool(kMemPoolAlloc, true, "mempoolalloc", int(sizeof(RequiredDepth)), 32768, 16);
    RequiredDepth* depthFirst = nullptr;
    RequiredDepth* depthLast = nullptr;
    // One event's dispatch, as the required steps.
    auto requiredEvent = [&](GUIEvent& event, bool isInput) {
        DorodEngine::Event_o::Internal_MakeMasterEventCurrent(event.displayIndex);
        guiState.GetCurrentEvent() = event;
        guiState.SetKeyboardControl(record.keyboardControl);
        guiState.GetSettings().showKeyboardFocus = record.showKeyboardFocus;
        guiState.SetWindowState(record.windows);
        record.windows = nullptr;
        guiState.SetPixelsPerPoint(1.0f);
        const int32_t type = event.GetType();
        const bool modal = guiState.GetWindowState() != nullptr && guiState.GetWindowState()->modalWindow != nullptr;
        ids.clear();
        for (MonoBehaviour* behaviour : behaviours)
            if ((behaviour->GetGUITargetDisplays() & (1 << event.displayIndex)) != 0)
                ids.push_back(behaviour->GetInstanceID());
        for (RequiredDepth* n = depthFirst; n != nullptr;)
        {
            RequiredDepth* next = n->next;
            depthPool.Deallocate(n);
            n = next;
        }
        depthFirst = depthLast = nullptr;
        guiState.GetCurrentEvent().SetType(kGUIStateLayout);
        BeginWindows(guiState, modal);
        for (InstanceID id : ids)
        {
            requiredPass(id);
            auto* node = new (depthPool.Allocate()) RequiredDepth{depthLast, nullptr, guiState.GetSettings().depth, id};
            (depthLast != nullptr ? depthLast->next : depthFirst) = node;
            depthLast = node;
        }
        guiState.GetClipState().BeginOnGUI(guiState.GetCurrentEvent());
        EndWindows(guiState, modal);
        guiState.GetClipState().EndOnGUI(guiState.GetCurrentEvent());
        bool ordered = true;
        for (RequiredDepth* n = depthFirst; n != nullptr && n->next != nullptr; n = n->next)
            ordered = ordered && n->next->depth >= n->depth;
        benchmark::DoNotOptimize(ordered);
        guiState.GetCurrentEvent().SetType(type);
        bool used = false;
        if (isInput)
        {
            // All depths are 1: the windows take the event before the first
            // behaviour.
            BeginWindows(guiState, modal);
            for (RequiredDepth* n = depthFirst; n != nullptr; n = n->next)
            {
                used = requiredPass(n->id);
                if (n == depthFirst)
                    EndWindows(guiState, modal);
                if (used)
                    break;
            }
            if (type == kGUIEventMouseDown && !used)
                guiState.SetKeyboardControl(0);
            guiState.SetMouseUsed(guiState.GetMouseUsed() || used);
        }
        else
        {
            guiState.SetMouseUsed(false);
            BeginWindows(guiState, modal);
            for (RequiredDepth* n = depthLast; n != nullptr; n = n->prev)
                requiredPass(n->id);
            guiState.GetClipState().BeginOnGUI(guiState.GetCurrentEvent());
            EndWindows(guiState, modal);
            guiState.GetClipState().EndOnGUI(guiState.GetCurrentEvent());
        }
        record.keyboardControl = guiState.GetKeyboardControl();
        record.showKeyboardFocus = guiState.GetSettings().showKeyboardFocus;
        record.windows = guiState.GetWindowState();
        guiState.SetWindowState(nullptr);
        event.SetType(guiState.GetCurrentEvent().GetType());
    };
    GUIEvent lastEvent = mouseUp;

    int64_t engineCalls = 0;
    BenchmarkRatio::RunWithRequired(
        state, 1,
        [&] {
            const int64_t before = g_GUIBenchCalls;
            queue.QueueEvent(mouseDown);
            queue.QueueEvent(mouseUp);
            manager->ProcessInputEvents();
            manager->RepaintDisplay(0);
            queue.Clear();
            engineCalls = g_GUIBenchCalls - before;
        },
        [&] {
            for (int pass = 0; pass < kGUIBenchPassesPerFrame; ++pass)
                for (ScriptingObjectPtr instance : instances)
                {
                    ScriptingMethodCall call(instance, onGUI);
                    ScriptingExceptionPtr exception = nullptr;
                    benchmark::DoNotOptimize(call.Invoke(&exception));
                }
        },
        [&] {
            queue.QueueEvent(mouseDown);
            queue.QueueEvent(mouseUp);
            for (int32_t d = 0; d < kGUIDisplayCount; ++d)
            {
                const int newest = queue.FindLastEventForDisplay(d);
                if (newest >= 0 && d == 0)
                    lastEvent = queue.GetEventAt(size_t(newest));
            }
            for (size_t i = 0; i < queue.GetEventCount(); ++i)
            {
                GUIEvent event = queue.GetEventAt(i);
                benchmark::DoNotOptimize(time != nullptr ? time->GetRealtimeSinceStartupForScripts() : 0.0f);
                requiredEvent(event, true);
            }
            GUIEvent repaint = lastEvent;
            repaint.SetType(kGUIEventRepaint);
            repaint.displayIndex = 0;
            requiredEvent(repaint, false);
            queue.Clear();
        });
    state.counters["engine_calls_per_frame"] = double(engineCalls);
    // All three ways make the same OnGUI calls.
    const int64_t frames = std::max<int64_t>(1, int64_t(state.iterations()));
    if (engineCalls != int64_t(kGUIBenchPassesPerFrame) * kGUIBenchBehaviours)
        state.SkipWithError("the engine made another number of OnGUI calls than the direct side");
    else if (requiredCalls != frames * kGUIBenchPassesPerFrame * kGUIBenchBehaviours)
        state.SkipWithError("the required steps made another number of OnGUI calls than the direct side");
    for (RequiredDepth* n = depthFirst; n != nullptr;)
    {
        RequiredDepth* next = n->next;
        depthPool.Deallocate(n);
        n = next;
    }
    for (GameObject* go : objects)
        DestroyObjectHighLevel(go);
}
BENCHMARK(BM_GUIFrameDispatch);

// The native operation behind the property, called through a pointer.
__attribute__((noinline)) void GUIBenchSetFontSize(::GUIStyle* style, int32_t value)
{
    style->fontSize = value;
}

// style.fontSize = n through the managed property's internal call (resolved
// on its first use) against the native operation through a function pointer.
void BM_GUIStyleFontSizeInternalCall(benchmark::State& state)
{
    constexpr int64_t kOperations = 1000;
    StartGUIBenchScripting();
    DorodEngine::GUIStyle_o* style = DorodEngine::NewGUIStyle();
    ::GUIStyle* record = reinterpret_cast<::GUIStyle*>(style->m_NativePtr);
    void (*volatile setFontSize)(::GUIStyle*, int32_t) = &GUIBenchSetFontSize;
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int32_t i = 0; i < kOperations; ++i)
                style->set_fontSize(i);
        },
        [&] {
            for (int32_t i = 0; i < kOperations; ++i)
                setFontSize(record, i);
        });
    benchmark::DoNotOptimize(record->fontSize);
}
BENCHMARK(BM_GUIStyleFontSizeInternalCall);
} // namespace

BENCHMARK_MAIN();
