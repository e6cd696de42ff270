// A Physics2DRaycaster over 100 and 1,000 circle colliders stacked on one
// ray (each with a renderer of its own sorting order), beside the direct
// way: ours is EventSystem.RaycastAll (every registered raycaster's hits,
// sorted by the event system's comparer: for 2D hits of one raycaster the
// sorting layer value and order, higher first, then distance, then the
// append index); the baseline
// calls Physics2D.GetRayIntersectionAll with the same ray, distance and
// mask, builds a record of the same keys per hit (the collider's object,
// its renderer, the distance from the camera) and std::sorts them. Both
// make one new hit array per cast. Goal: ratio at most 1.3.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/SortingLayer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/UIModule.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr float kRaycastBenchX = 320.0f;
constexpr float kRaycastBenchY = 240.0f;

bool StartRaycastBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kPhysics2DModuleAssembly, DorodEngine::UI::kUIAssembly}, [] {
        DorodEngine::UI::RegisterUIClasses();
        static ScreenManagerIPhone s_Screen(640, 480);
        SetScreenManager(&s_Screen);
        PhysicsManager2D::CreateModule();
        Object* settings = Object::Produce(TypeOf<Physics2DSettings>(), TypeOf<Physics2DSettings>(),
                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        settings->Reset();
        SetGameManager(kPhysics2DSettingsManager, static_cast<GameManager*>(settings));
        PhysicsManager2D::Get()->ResetWorldIfEmpty();
    });
}

// One hit's sort keys, as the event system compares 2D hits of one
// raycaster.
struct RaycastBenchKey
{
    int32_t layerValue;
    int32_t order;
    float distance;
    int32_t index;
};

bool RaycastBenchBefore(const RaycastBenchKey& a, const RaycastBenchKey& b)
{
    if (a.layerValue != b.layerValue)
        return a.layerValue > b.layerValue;
    if (a.order != b.order)
        return a.order > b.order;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.index < b.index;
}

struct RaycastBenchRecord
{
    RaycastBenchKey key;
    GameObject_o* gameObject;
};

// The direct way: the query, a record per hit, the sort.
__attribute__((noinline)) size_t RaycastBenchBaseline(Camera_o* camera, std::vector<RaycastBenchRecord>& records)
{
    const Ray_v ray = camera->ScreenPointToRay(Vector3_v{kRaycastBenchX, kRaycastBenchY, 0.0f});
    const float distance = std::fabs((camera->farClipPlane() - camera->nearClipPlane()) / ray.m_Direction.z);
    RaycastHit2DArray* hits = Physics2D_o::GetRayIntersectionAll(ray, distance, camera->cullingMask());
    const Vector3_v from = camera->get_transform()->position();
    records.clear();
    const uintptr_t count = hits != nullptr ? vo::ArrayLength(hits) : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        const RaycastHit2D_v& hit = hits->Data()[i];
        GameObject_o* go = hit.m_Collider->get_gameObject();
        Renderer_o* renderer = GameObject_GetComponentOf<Renderer_o>(go);
        const bool hasRenderer = Object_o::op_Inequality(renderer, nullptr);
        const Vector3_v point{hit.m_Point.x, hit.m_Point.y, 0.0f};
        records.push_back({{hasRenderer ? SortingLayer_v::GetLayerValueFromID(renderer->get_sortingLayerID()) : 0,
                            hasRenderer ? renderer->get_sortingOrder() : 0, Vector3_v::Distance(from, point),
                            static_cast<int32_t>(i)},
                           go});
    }
    std::sort(records.begin(), records.end(),
              [](const RaycastBenchRecord& a, const RaycastBenchRecord& b) { return RaycastBenchBefore(a.key, b.key); });
    return records.size();
}

void BM_UIPhysics2DRaycast(benchmark::State& state)
{
    if (!StartRaycastBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const int colliders = static_cast<int>(state.range(0));
    GameObject_o* cameraObject = NewGameObject(vo::StringNew("Camera"));
    cameraObject->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -10.0f});
    Camera_o* camera = GameObject_AddComponentOf<Camera_o>(cameraObject);
    auto* raycaster = GameObject_AddComponentOf<Physics2DRaycaster_o>(cameraObject);
    // Listed once whether or not enabling it listed it already.
    RaycasterManager_o::AddRaycaster(raycaster);
    GameObject_o* systemObject = NewGameObject(vo::StringNew("EventSystem"));
    auto* eventSystem = GameObject_AddComponentOf<EventSystem_o>(systemObject);
    std::vector<GameObject_o*> made;
    for (int i = 0; i < colliders; ++i)
    {
        GameObject_o* go = NewGameObject(vo::StringNew("Circle"));
        go->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 0.01f * static_cast<float>(i)});
        auto* native = static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(go));
        AddComponents(native, "CircleCollider2D", nullptr);
        if (native->QueryComponent<CircleCollider2D>() == nullptr)
        {
            state.SkipWithError("no circle collider was added");
            return;
        }
        Renderer_o* renderer = GameObject_AddComponentOf<LineRenderer_o>(go);
        renderer->set_sortingOrder((i * 7) % 13);
        made.push_back(go);
    }

    auto* pointer = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    pointer->set_position(Vector2_v{kRaycastBenchX, kRaycastBenchY});
    const uint32_t keepPointer = vo::GCHandleNew(pointer, vo::kGCHandleKindStrong);
    RaycastResultList* results = RaycastResultList::New();
    const uint32_t keepResults = vo::GCHandleNew(results, vo::kGCHandleKindStrong);
    std::vector<RaycastBenchRecord> records;

    // Both sides find every collider, in the same order.
    eventSystem->RaycastAll(pointer, results);
    bool same = results->Count() == colliders && RaycastBenchBaseline(camera, records) == size_t(colliders);
    for (int32_t i = 0; same && i < results->Count(); ++i)
        same = results->At(i).get_gameObject() == records[size_t(i)].gameObject;
    if (!same)
    {
        state.SkipWithError("the two sides found different hits");
        return;
    }

    constexpr int64_t kCasts = 20;
    BenchmarkRatio::Run(
        state, kCasts,
        [&] {
            for (int64_t i = 0; i < kCasts; ++i)
            {
                eventSystem->RaycastAll(pointer, results);
                benchmark::DoNotOptimize(results->At(0));
            }
        },
        [&] {
            for (int64_t i = 0; i < kCasts; ++i)
                benchmark::DoNotOptimize(RaycastBenchBaseline(camera, records));
        });

    vo::GCHandleFree(keepResults);
    vo::GCHandleFree(keepPointer);
    for (GameObject_o* go : made)
        Object_o::DestroyImmediate(go);
    Object_o::DestroyImmediate(systemObject);
    Object_o::DestroyImmediate(cameraObject);
}
BENCHMARK(BM_UIPhysics2DRaycast)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace
BENCHMARK_MAIN();
