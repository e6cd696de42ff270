// The managed side of the immediate-mode GUI: a frame's GUI dispatch (a
// mouse down, a mouse up and the repaint, each after its layout pass) for 50
// behaviours with an empty OnGUI against the same 300 managed calls invoked
// directly through the runtime layer, and GUIStyle.fontSize through its internal call against
// the native operation called through a function pointer. The dispatch also
// reports the floor that the layout events' new top-level groups set
// (floor_ratio), and each further step a pass must take timed alone, as many
// times as the frame takes it (step_*_ns): the behaviour's registry lookups
// and object state, the clip pass (under each pass's event type), the skin
// reset, the two layout-cache choices (the pass's begin and end choose the
// same cache), the end of the pass (the event-type reads of its begin and
// end, the temporary contents cleared and the native exit) and the layout of
// the empty top-level group in each layout event.
// floor_steps_ratio = (baseline + the group + those steps) / baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/UI/GUIBenchmarkScripting.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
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
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
// the six passes as 300 direct invokes of the same OnGUI methods.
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
    GUIEventManager& queue = *GetGUIEventManager();
    const GUIEvent mouseDown = GUIBenchEvent(kGUIEventMouseDown);
    const GUIEvent mouseUp = GUIBenchEvent(kGUIEventMouseUp);
    int64_t engineCalls = 0;
    BenchmarkRatio::Run(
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
        });
    state.counters["engine_calls_per_frame"] = double(engineCalls);
    // The one step of the layout passes that each behaviour must take
    // beyond its call, timed alone over as many frames as the ratio ran: a
    // new top-level layout group in each of the frame's three layout
    // events. floor_ratio = (baseline + those groups) / baseline.
    const int64_t frames = std::max<int64_t>(1, int64_t(state.iterations()));
    const auto groupsStart = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < frames; ++f)
        for (int pass = 0; pass < kGUIBenchPassesPerFrame / 2; ++pass)
            for (int b = 0; b < kGUIBenchBehaviours; ++b)
                benchmark::DoNotOptimize(DorodEngine::NewGUILayoutGroup());
    const double groupsNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - groupsStart).count() /
        double(frames);
    const double baselineNs = state.counters["baseline_ns"];
    state.counters["floor_group_ns"] = groupsNs;
    state.counters["floor_ratio"] = baselineNs > 0 ? (baselineNs + groupsNs) / baselineNs : 0;

    // The pass's other steps, each alone over the same frames: per frame six
    // passes of every behaviour, three of them layout events.
    std::vector<InstanceID> ids;
    for (GameObject* go : objects)
        if (MonoBehaviour* behaviour = go->QueryComponent<MonoBehaviour>())
            ids.push_back(behaviour->GetInstanceID());
    GUIState& guiState = *GetGUIState(0);
    // The event types of a frame's six passes: each event after its layout.
    const int32_t passTypes[kGUIBenchPassesPerFrame] = {kGUIStateLayout,  kGUIEventMouseDown, kGUIStateLayout,
                                                        kGUIEventMouseUp, kGUIStateLayout,    kGUIEventRepaint};
    const int32_t typeAfterFrame = guiState.GetCurrentEvent().GetType();
    auto timeStep = [&](const char* name, int perFrame, auto&& step) {
        const auto stepStart = std::chrono::steady_clock::now();
        for (int64_t f = 0; f < frames; ++f)
            for (int pass = 0; pass < perFrame; ++pass)
                for (InstanceID id : ids)
                    step(pass, id);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - stepStart).count() /
            double(frames);
        state.counters[name] = ns;
        return ns;
    };
    double stepsNs = 0;
    stepsNs += timeStep("step_lookup_ns", kGUIBenchPassesPerFrame, [&](int, InstanceID id) {
        Object* object = FindObjectInRegistry(id);
        benchmark::DoNotOptimize(object != nullptr && object->Is<MonoBehaviour>()
                                     ? static_cast<MonoBehaviour*>(object)->GetInstance()
                                     : nullptr);
        ControlIDState& objectState = manager->GetObjectState(id);
        guiState.BeginObjectState(objectState);
        guiState.EndObjectState();
    });
    stepsNs += timeStep("step_clip_ns", kGUIBenchPassesPerFrame, [&](int pass, InstanceID) {
        GUIEvent& event = guiState.GetCurrentEvent();
        event.SetType(passTypes[pass]);
        guiState.GetClipState().BeginOnGUI(event);
        guiState.GetClipState().EndOnGUI(event);
    });
    guiState.GetCurrentEvent().SetType(typeAfterFrame);
    stepsNs += timeStep("step_skin_ns", kGUIBenchPassesPerFrame,
                        [&](int, InstanceID) { DorodEngine::GUIUtility_o::ResetGlobalState(); });
    stepsNs += timeStep("step_cache_ns", kGUIBenchPassesPerFrame, [&](int, InstanceID id) {
        benchmark::DoNotOptimize(DorodEngine::GUILayoutUtility_o::SelectLayoutCache(id, false));
        benchmark::DoNotOptimize(DorodEngine::GUILayoutUtility_o::SelectLayoutCache(id, false));
    });
    stepsNs += timeStep("step_end_ns", kGUIBenchPassesPerFrame, [&](int, InstanceID) {
        benchmark::DoNotOptimize(DorodEngine::Event_o::get_current()->get_type());
        benchmark::DoNotOptimize(DorodEngine::Event_o::get_current()->get_type());
        DorodEngine::GUIContent_o::ClearTempContents();
        DorodEngine::GUIUtility_o::Internal_ExitGUI();
    });
    // The active cache's top-level group is empty, as every behaviour's is.
    stepsNs += timeStep("step_layout_ns", kGUIBenchPassesPerFrame / 2,
                        [&](int, InstanceID) { DorodEngine::GUILayoutUtility_o::Layout(); });
    state.counters["floor_steps_ratio"] =
        baselineNs > 0 ? (baselineNs + groupsNs + stepsNs) / baselineNs : 0;
    // Both sides make the same OnGUI calls.
    if (engineCalls != int64_t(kGUIBenchPassesPerFrame) * kGUIBenchBehaviours)
        state.SkipWithError("the engine made another number of OnGUI calls than the direct side");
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
