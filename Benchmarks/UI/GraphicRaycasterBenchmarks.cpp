// GraphicRaycaster.Raycast over 100 and 1,000 graphics of one overlay
// canvas (every graphic a 40 x 40 square; the pointer inside about a fifth
// of them) beside a flat point-in-quad loop over the same screen corners in
// float arrays and std::sort of the hits by depth, highest first (goal:
// within 3x). The engine side also asks each graphic's filters and checks
// its raycast target and cull flags, which the baseline does not.
//
// A rect mask's clipping pass over 500 raw images: with none of them moved
// beside a loop reading the same 500 moved flags of their renderers (goal:
// within 2x), and with every one moved beside 500 rectangle intersections
// and cull sets of the same native renderers (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Transform/RectTransform.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace raycasterbench
{
// The class definition below and the RegisterAssemblyClasses call in StartScripting both use this
// name, and they have to agree for BenchGraphic to be registered with its assembly.
constexpr const char* kAssembly = "GraphicRaycasterBenchmarks.dll";

VO_MANAGED_CLASS(BenchGraphic, DorodEngine::UI::Graphic_o, kAssembly, "UIBenchmarks", vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(raycasterbench::BenchGraphic_o);
void BenchGraphic_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}
} // namespace raycasterbench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using raycasterbench::BenchGraphic_o;

// Brings the engine and scripting runtime up once per process and remembers the outcome. Both
// benchmarks call it first, and the benchmark library may enter each of them many times, so later
// calls only return the stored result.
bool StartScripting()
{
    static bool s_Started = false;
    static bool s_Ok = false;
    if (s_Started)
        return s_Ok;
    // Set before the work rather than after it, so a failed start is not tried again: every later
    // call then returns s_Ok, still false, and the class setup never runs twice.
    s_Started = true;
    StartEngineClassesForTests();
    FillManagerClassTable();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return false;
    RegisterManagedAssemblies();
    auto* manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The names go into the manager before AwakeAfterLoad runs on it, and the manager is installed
    // as the game manager in between.
    for (const char* name : {"DorodEngine.dll", DorodEngine::kCoreModuleAssembly,
                             DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly})
        manager->m_AssemblyNames.push_back(core::string(name));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    DorodEngine::UI::RegisterUIClasses();
    vo::RegisterAssemblyClasses(raycasterbench::kAssembly);
    CanvasUpdateRegistry_o::get_instance();
    // Static because SetScreenManager receives its address and the screen has to outlive this
    // function. The size matters to the raycast benchmark, whose pointer at (320, 240) is the
    // centre of 640 x 480.
    static ScreenManagerIPhone s_Screen(640, 480);
    SetScreenManager(&s_Screen);
    s_Ok = true;
    return true;
}

// One baseline hit: the position of the graphic in the flat arrays and the depth the hits are
// sorted by.
struct Hit
{
    int index;
    int depth;
};

// Builds the canvas, copies each graphic's corners and depth into flat arrays, then times Raycast
// against a loop over those arrays. The layout must not change after the copy, or the two sides
// would test different squares.
void BM_UIGraphicRaycasterRaycast(benchmark::State& state)
{
    if (!StartScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    // In overlay mode world corners are in screen pixels, which lets the baseline compare them
    // with the pointer position directly.
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GraphicRaycaster_o* raycaster = GameObject_AddComponentOf<GraphicRaycaster_o>(canvasObject);
    // The fixed seed gives the same layout in every run, so timings and hit counts can be compared
    // between runs.
    std::mt19937 random(7);
    std::vector<BenchGraphic_o*> graphics;
    for (int i = 0; i < count; ++i)
    {
        GameObject_o* go = NewGameObject(vo::StringNew("Graphic"));
        go->get_transform()->SetParent(canvasObject->get_transform(), false);
        BenchGraphic_o* graphic = GameObject_AddComponentOf<BenchGraphic_o>(go);
        graphic->rectTransform()->set_sizeDelta(Vector2_v{40.0f, 40.0f});
        // Offsets are whole numbers from -45 to 44. A 40-wide square covers the centre when its
        // offset is within -20 to 20, which is 41 of 90 values per axis, and (41/90) squared is
        // about 0.21. The remainder is cast to float before 45 is subtracted, because the
        // generator's result is unsigned and would wrap below zero.
        graphic->rectTransform()->set_anchoredPosition(
            Vector2_v{static_cast<float>(random() % 90) - 45.0f, static_cast<float>(random() % 90) - 45.0f});
        graphics.push_back(graphic);
    }
    ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
    ::UI::GetCanvasManager().WillRenderCanvases();

    // The baseline's data: each graphic's screen corners and depth.
    std::vector<float> xMin, yMin, xMax, yMax;
    std::vector<int> depths;
    // One four-element array is reused for every graphic; its values are copied out before the
    // next call overwrites them.
    auto* corners = vo::Array<Vector3_v>::New(4);
    uint32_t cornersHandle = vo::GCHandleNew(corners, vo::kGCHandleKindStrong);
    for (BenchGraphic_o* graphic : graphics)
    {
        graphic->rectTransform()->GetWorldCornersRow(corners);
        // Corners 0 and 2 are diagonally opposite, so for these unrotated squares they give the
        // minimum and maximum of both axes.
        xMin.push_back(corners->Data()[0].x);
        yMin.push_back(corners->Data()[0].y);
        xMax.push_back(corners->Data()[2].x);
        yMax.push_back(corners->Data()[2].y);
        depths.push_back(graphic->depth());
    }
    auto* pointer = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    pointer->set_position(Vector2_v{320.0f, 240.0f});
    auto* results = RaycastResultList::New();
    uint32_t pointerHandle = vo::GCHandleNew(pointer, vo::kGCHandleKindStrong);
    uint32_t resultsHandle = vo::GCHandleNew(results, vo::kGCHandleKindStrong);
    std::vector<Hit> hits;
    // Room for every graphic to be a hit, so push_back never allocates inside the timed loop.
    hits.reserve(static_cast<size_t>(count));
    size_t engineHits = 0;
    size_t baselineHits = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // Emptied each round so that Count gives the hits of this round alone.
            results->Clear();
            raycaster->Raycast(pointer, results);
            engineHits = static_cast<size_t>(results->Count());
        },
        [&] {
            hits.clear();
            const float x = 320.0f;
            const float y = 240.0f;
            // Edges count as inside: a square offset by exactly 20 starts at x = 320 and is still
            // hit.
            for (int i = 0; i < count; ++i)
                if (x >= xMin[i] && x <= xMax[i] && y >= yMin[i] && y <= yMax[i])
                    hits.push_back(Hit{i, depths[i]});
            std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
            baselineHits = hits.size();
            benchmark::DoNotOptimize(hits.data());
        });
    // Both counts come from the last round. Zero is refused as well, since two empty results would
    // agree without having measured any hit or sorting.
    if (engineHits != baselineHits || engineHits == 0)
        state.SkipWithError("the two sides found different hits");
    state.counters["hits"] = static_cast<double>(engineHits);
    vo::GCHandleFree(cornersHandle);
    vo::GCHandleFree(pointerHandle);
    vo::GCHandleFree(resultsHandle);
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
}
BENCHMARK(BM_UIGraphicRaycasterRaycast)->Arg(100)->Arg(1000);

// Arg 0: no target moved; 1: every target moved (their renderers report it
// until the canvas syncs them, which no round does).
void BM_UIRectMaskClippingPassOver500Targets(benchmark::State& state)
{
    if (!StartScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kTargets = 500;
    // Arg 0 leaves the images where the canvas passes put them; arg 1 shifts them all afterwards.
    const bool moved = state.range(0) != 0;
    GameObject_o* canvasObject = NewGameObject(vo::StringNew("Canvas"));
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
    GameObject_o* maskObject = NewGameObject(vo::StringNew("Mask"));
    maskObject->get_transform()->SetParent(canvasObject->get_transform(), false);
    GameObject_AddComponentOf<RectTransform_o>(maskObject)->set_sizeDelta(Vector2_v{200.0f, 200.0f});
    RectMask2D_o* mask = GameObject_AddComponentOf<RectMask2D_o>(maskObject);
    std::vector<RawImage_o*> images;
    std::vector<::UI::CanvasRenderer*> renderers;
    std::vector<::UI::RectTransform*> rects;
    for (int i = 0; i < kTargets; ++i)
    {
        GameObject_o* go = NewGameObject(vo::StringNew("Image"));
        go->get_transform()->SetParent(maskObject->get_transform(), false);
        RawImage_o* image = GameObject_AddComponentOf<RawImage_o>(go);
        image->rectTransform()->set_sizeDelta(Vector2_v{10.0f, 10.0f});
        // Ten rows of 50 images, 6 units apart and so overlapping: x runs from -150 to 144 and y
        // from 0 to 54. Image 499, for example, is at (144, 54). The outer columns lie beyond the
        // mask's 200-unit width.
        image->rectTransform()->set_anchoredPosition(Vector2_v{float(i % 50) * 6.0f - 150.0f, float(i / 50) * 6.0f});
        images.push_back(image);
        // The native pointers are fetched once here, so the baseline loop pays for no wrapper
        // lookups.
        renderers.push_back(static_cast<::UI::CanvasRenderer*>(GetCachedPtrFromScriptingWrapper(image->canvasRenderer())));
        rects.push_back(static_cast<::UI::RectTransform*>(GetCachedPtrFromScriptingWrapper(image->rectTransform())));
    }
    // These passes come before the optional shift. Run after it, they would sync the renderers and
    // clear the moved state that arg 1 measures.
    for (int pass = 0; pass < 2; ++pass)
    {
        ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
        ::UI::GetCanvasManager().WillRenderCanvases();
    }
    if (moved)
        for (RawImage_o* image : images)
            image->rectTransform()->set_anchoredPosition(image->rectTransform()->get_anchoredPosition() +
                                                         Vector2_v{1.0f, 0.0f});
    // The mask's 200 x 200 area about its own centre, -100 to 100 on both axes.
    const Rectf clip(-100.0f, -100.0f, 200.0f, 200.0f);
    int64_t movedCount = 0;
    // One PerformClipping call covers all the targets, so kTargets is passed as the count where
    // the raycast benchmark passes 1.
    BenchmarkRatio::Run(
        state, kTargets, [&] { mask->PerformClipping(); },
        [&] {
            movedCount = 0;
            for (int i = 0; i < kTargets; ++i)
            {
                // With nothing moved the loop ends here for each target, leaving just the flag
                // reads as the baseline.
                if (!renderers[i]->HasMoved())
                    continue;
                ++movedCount;
                const Rectf& r = rects[i]->GetRect();
                const float xMin = std::max(clip.x, r.x);
                const float xMax = std::min(clip.x + clip.width, r.x + r.width);
                const float yMin = std::max(clip.y, r.y);
                const float yMax = std::min(clip.y + clip.height, r.y + r.height);
                // The comparisons are strict, so a rectangle that merely touches the clip edge is
                // culled: r.x = 100 gives xMin = xMax = 100, while r.x = 95 leaves a strip 5 wide
                // and is kept.
                renderers[i]->SetCull(!(xMax > xMin && yMax > yMin));
            }
        });
    // With arg 1 all 500 renderers must still have reported a move in the last round; one short
    // and the run is marked as failed.
    if ((movedCount == kTargets) != moved)
        state.SkipWithError("the targets' moved flags are not as the case says");
    state.counters["targets"] = mask->targetCount();
    DorodEngine::Object_o::DestroyImmediate(canvasObject);
}
BENCHMARK(BM_UIRectMaskClippingPassOver500Targets)->Arg(0)->Arg(1);
} // namespace
// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
