// A tap (press and release) on one of 100 buttons of a screen-space canvas,
// through the standalone input module and the canvas's graphic raycaster,
// beside the same raycast (the event system's RaycastAll) and the same
// dispatch calls (enter, down, up, click, exit, each through the
// dispatcher) made directly. Each button tints its quad graphic (fade
// 0.1 s), so both sides run the same handlers, selection and tweens; the
// taps walk the 100 buttons in turn. Reported: managed bytes per tap on each
// side (the tweens' coroutines).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace uibuttonbench
{
constexpr const char* kUIButtonBenchAssembly = "UIButtonBenchmarks.dll";
int64_t g_UIButtonClicks = 0;

VO_MANAGED_CLASS(ButtonBenchQuad, DorodEngine::UI::Graphic_o, kUIButtonBenchAssembly, "UIBenchmarks", vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(uibuttonbench::ButtonBenchQuad_o);
void ButtonBenchQuad_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

VO_MANAGED_CLASS(ButtonBenchListener, vo::Object_o, kUIButtonBenchAssembly, "UIBenchmarks", vo::kClassPublic,
    METHOD(Public, void, Clicked, ()));
VO_DEFINE_TYPE(uibuttonbench::ButtonBenchListener_o);
void ButtonBenchListener_o::Clicked()
{
    ++g_UIButtonClicks;
}
} // namespace uibuttonbench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

HeadlessInputPlatform g_UIButtonPlatform(480.0f);

bool StartUIButtonBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        vo::RegisterAssemblyClasses(uibuttonbench::kUIButtonBenchAssembly);
        auto* input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                                 kInstanceIDNone, kMemManager, kCreateObjectDefault));
        input->Reset();
        SetGameManager(kInputManager, input);
        SetInputPlatform(&g_UIButtonPlatform);
        static ScreenManagerIPhone s_Screen(640, 480);
        SetScreenManager(&s_Screen);
        CanvasUpdateRegistry_o::get_instance();
    });
}

void SetUIButtonTouch(Vector2_v at, int32_t phase)
{
    Touch touch{};
    touch.fingerId = 0;
    touch.position = Vector2f(at.x, at.y);
    touch.rawPosition = touch.position;
    touch.phase = phase;
    g_UIButtonPlatform.SetTouches(&touch, 1);
}

void BM_UIButtonTapOneOf100(benchmark::State& state)
{
    if (!StartUIButtonBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    if (canvas == nullptr)
    {
        state.SkipWithError("no canvas");
        return;
    }
    dynamic_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GameObject_AddComponentOf<GraphicRaycaster_o>(canvasObject);
    auto* listener = vo::New<uibuttonbench::ButtonBenchListener_o>();
    vo::GCHandleNew(listener, vo::kGCHandleKindStrong);
    std::vector<Vector2_v> centres;
    std::vector<GameObject_o*> buttons;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
        {
            GameObject_o* go = NewGameObject(vo::StringNew("Button"));
            go->get_transform()->SetParent(canvasObject->get_transform(), false);
            auto* rect = GameObject_AddComponentOf<RectTransform_o>(go);
            rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
            rect->set_anchorMax(Vector2_v{0.0f, 0.0f});
            rect->set_pivot(Vector2_v{0.0f, 0.0f});
            rect->set_sizeDelta(Vector2_v{50.0f, 30.0f});
            rect->set_anchoredPosition(Vector2_v{60.0f * column + 10.0f, 40.0f * row + 40.0f});
            GameObject_AddComponentOf<uibuttonbench::ButtonBenchQuad_o>(go);
            Button_o* button = GameObject_AddComponentOf<Button_o>(go);
            if (button == nullptr)
            {
                state.SkipWithError("no button");
                return;
            }
            button->onClick()->AddListener(static_cast<DorodAction_o*>(vo::DelegateCreate(
                DorodAction_o::vo_Class(), listener,
                vo::ClassGetMethod(uibuttonbench::ButtonBenchListener_o::vo_Class(), "Clicked", 0))));
            centres.push_back(Vector2_v{60.0f * column + 35.0f, 40.0f * row + 55.0f});
            buttons.push_back(go);
        }
    ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
    ::UI::GetCanvasManager().WillRenderCanvases();

    GameObject_o* host = NewGameObject(vo::StringNew("EventSystem"));
    EventSystem_o* eventSystem = GameObject_AddComponentOf<EventSystem_o>(host);
    auto* module = GameObject_AddComponentOf<StandaloneInputModule_o>(host);
    if (eventSystem == nullptr || module == nullptr)
    {
        state.SkipWithError("no event system");
        return;
    }
    eventSystem->UpdateModules();

    int next = 0;
    auto tap = [&] {
        const Vector2_v at = centres[static_cast<size_t>(next)];
        next = (next + 1) % 100;
        SetUIButtonTouch(at, kTouchBegan);
        BaseInputModule_Process(module);
        SetUIButtonTouch(at, kTouchEnded);
        BaseInputModule_Process(module);
        g_UIButtonPlatform.SetTouches(nullptr, 0);
    };
    const int64_t before = uibuttonbench::g_UIButtonClicks;
    tap();
    if (uibuttonbench::g_UIButtonClicks != before + 1)
    {
        state.SkipWithError("the tap did not click the button");
        return;
    }

    auto* data = vo::New<PointerEventData_o>(eventSystem);
    vo::GCHandleNew(data, vo::kGCHandleKindStrong);
    auto* hits = RaycastResultList::New();
    vo::GCHandleNew(hits, vo::kGCHandleKindStrong);
    int baselineNext = 0;
    auto directTap = [&] {
        const Vector2_v at = centres[static_cast<size_t>(baselineNext)];
        baselineNext = (baselineNext + 1) % 100;
        data->set_position(at);
        hits->Clear();
        eventSystem->RaycastAll(data, hits);
        GameObject_o* target = hits->Count() > 0 ? hits->At(0).get_gameObject() : nullptr;
        hits->Clear();
        data->set_pointerPress(target);
        ExecuteEvents_Execute<IPointerEnterHandler_o>(target, data, ExecuteEvents_o::pointerEnterHandler());
        ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(target, data, ExecuteEvents_o::pointerDownHandler());
        ExecuteEvents_Execute<IPointerUpHandler_o>(target, data, ExecuteEvents_o::pointerUpHandler());
        ExecuteEvents_Execute<IPointerClickHandler_o>(target, data, ExecuteEvents_o::pointerClickHandler());
        ExecuteEvents_Execute<IPointerExitHandler_o>(target, data, ExecuteEvents_o::pointerExitHandler());
        data->set_pointerPress(nullptr);
    };

    constexpr int64_t kTaps = 100;
    uint64_t bytes = 0;
    uint64_t baselineBytes = 0;
    int64_t baselineTaps = 0;
    int64_t engineTaps = 0;
    int64_t engineClicks = 0;
    int64_t baselineClicks = 0;
    BenchmarkRatio::Run(
        state, kTaps,
        [&] {
            const int64_t clicks = uibuttonbench::g_UIButtonClicks;
            const vo::GCAllocationCounters start = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kTaps; ++i)
                tap();
            bytes += vo::GetGCAllocationCounters().bytes - start.bytes;
            engineTaps += kTaps;
            engineClicks = uibuttonbench::g_UIButtonClicks - clicks;
        },
        [&] {
            const int64_t clicks = uibuttonbench::g_UIButtonClicks;
            const vo::GCAllocationCounters start = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kTaps; ++i)
                directTap();
            baselineBytes += vo::GetGCAllocationCounters().bytes - start.bytes;
            baselineTaps += kTaps;
            baselineClicks = uibuttonbench::g_UIButtonClicks - clicks;
        });
    state.counters["managed_bytes_per_tap"] = engineTaps > 0 ? double(bytes) / double(engineTaps) : 0.0;
    state.counters["baseline_managed_bytes_per_tap"] =
        baselineTaps > 0 ? double(baselineBytes) / double(baselineTaps) : 0.0;
    if (engineClicks != kTaps || baselineClicks != kTaps)
        state.SkipWithError("a side missed a click");
    DorodEngine::Object_o::DestroyImmediate(host);
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
}
BENCHMARK(BM_UIButtonTapOneOf100);
} // namespace
BENCHMARK_MAIN();
