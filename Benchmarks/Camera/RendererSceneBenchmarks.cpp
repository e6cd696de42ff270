// The renderer scene and the renderer update table against plain loops in
// the same program. Goals: adding 10,000 renderers, removing them (half at
// once with the swap, half while locked and applied with the frame's pending
// step) within 2x of push_back and swap-erase of the same pointers in a
// std::vector; RendererUpdateManager::UpdateAll over 10,000 renderers whose
// transforms changed within 1.5x of a flat loop doing the same matrix and
// bounds maths over an array.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Drives the renderer scene and the update table with 10,000 minimal renderers.
// BM_RendererSceneAddRemoveApply works on bare renderers: each round adds them all and takes them
// all out again, so the scene and the vector end as they began. BM_RendererUpdateAll puts each
// renderer on a game object and registers UpdateBenchRenderers for their type, and UpdateAll then
// updates them through that callback. Both get their renderers from MakeBenchRenderer, after
// StartEngineClassesForTests has run.
constexpr int kBenchRendererCount = 10000;

// The type passed up, kRendererUnknown, is also the one BM_RendererUpdateAll registers its
// callback under and so the one UpdateBenchRenderers compares with; change one and the others must
// follow.
class BenchRenderer : public Renderer
{
public:
    BenchRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}
};

// Registers the new object under an instance ID and leaves it to the caller, who destroys it or
// attaches it to a game object.
BenchRenderer* MakeBenchRenderer()
{
    BenchRenderer* renderer =
        static_cast<BenchRenderer*>(ObjectFactoryHelper<BenchRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(renderer);
    return renderer;
}

void BM_RendererSceneAddRemoveApply(benchmark::State& state)
{
    StartEngineClassesForTests();
    std::vector<BenchRenderer*> renderers;
    for (int i = 0; i < kBenchRendererCount; ++i)
        renderers.push_back(MakeBenchRenderer());
    RendererScene& scene = GetRendererScene();
    std::vector<BaseRenderer*> plain;
    plain.reserve(kBenchRendererCount);

    BenchmarkRatio::Run(
        state, kBenchRendererCount,
        [&] {
            for (BenchRenderer* renderer : renderers)
                renderer->SetSceneHandle(scene.AddRenderer(*renderer));
            for (int i = 0; i < kBenchRendererCount / 2; ++i)
            {
                BenchRenderer* renderer = renderers[size_t(i)];
                // The handle is read just before each removal, not saved from the add, because a
                // swap removal moves another renderer into the freed slot.
                scene.RemoveRenderer(renderer->GetSceneHandle());
                renderer->SetSceneHandle(-1);
            }
            scene.SetPreventAddRemoveRenderer(true);
            for (int i = kBenchRendererCount / 2; i < kBenchRendererCount; ++i)
            {
                BenchRenderer* renderer = renderers[size_t(i)];
                scene.RemoveRenderer(renderer->GetSceneHandle());
            }
            scene.SetPreventAddRemoveRenderer(false);
            scene.ApplyPendingAddRemove();
            // Unlike the first half, these handles are cleared only after the pending step, as the
            // removals made under the lock take effect there.
            for (int i = kBenchRendererCount / 2; i < kBenchRendererCount; ++i)
                renderers[size_t(i)]->SetSceneHandle(-1);
            benchmark::DoNotOptimize(scene.GetRendererCount());
        },
        [&] {
            // The same rules over a vector: owners by slot, slots by owner.
            const size_t n = renderers.size();
            // slotOf maps an owner to its slot and ownerOf a slot to its owner. Both must follow
            // each swap, or a later slotOf[i] would erase the wrong element.
            std::vector<int> slotOf(n), ownerOf;
            ownerOf.reserve(n);
            for (size_t i = 0; i < n; ++i)
            {
                plain.push_back(renderers[i]);
                ownerOf.push_back(int(i));
                slotOf[i] = int(plain.size() - 1);
            }
            // Fills the gap with the last element. With four owners, erasing slot 0 moves owner 3
            // there and sets slotOf[3] to 0; erasing slot 1 then moves owner 2 there. The erased
            // owner's slotOf entry goes stale, but nothing reads it again.
            auto swapErase = [&](int slot) {
                const size_t last = plain.size() - 1;
                if (size_t(slot) != last)
                {
                    plain[size_t(slot)] = plain[last];
                    ownerOf[size_t(slot)] = ownerOf[last];
                    // Depends on ownerOf having just been updated: it looks up the owner that
                    // moved in, not the one that left.
                    slotOf[size_t(ownerOf[size_t(slot)])] = slot;
                }
                plain.pop_back();
                ownerOf.pop_back();
            };
            for (size_t i = 0; i < n / 2; ++i)
                swapErase(slotOf[i]);
            std::vector<int> pending;
            for (size_t i = n / 2; i < n; ++i)
                pending.push_back(slotOf[i]);
            // Erasing runs from the highest slot down, so an erase can't move an element whose
            // slot is still waiting in the list. The first half's swaps leave owner 9999 in slot 0
            // and owner 5000 in slot 4999, so the slots are collected in falling order and need
            // this sort. All the elements left are pending, so each erase hits the last one and
            // swaps nothing.
            std::sort(pending.begin(), pending.end());
            for (size_t i = pending.size(); i-- > 0;)
                swapErase(pending[i]);
            benchmark::DoNotOptimize(plain.size());
        });
    for (BenchRenderer* renderer : renderers)
        DestroySingleObject(renderer);
}
BENCHMARK(BM_RendererSceneAddRemoveApply)->Unit(benchmark::kMicrosecond);

// The benchmark kind's update, shaped as the engine's kinds do theirs: the
// game object's renderer by one component query, its transform and unit
// bounds.
void UpdateBenchRenderers(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                          RendererType type)
{
    const AABB localBounds(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    for (uint32_t i = 0; i < count; ++i)
    {
        // A node without a transform, a game object or a renderer is skipped, as is a renderer of
        // another type.
        Transform* transform = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Renderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
        if (renderer != nullptr && renderer->GetRendererType() == type)
            UpdateRendererTransformInfo(*renderer, localBounds, data);
    }
}

void BM_RendererUpdateAll(benchmark::State& state)
{
    StartEngineClassesForTests();
    RendererUpdateManager& updates = GetRendererUpdateManager();
    updates.RegisterDispatchUpdate(kRendererUnknown, &UpdateBenchRenderers, &RendererUpdateManager::CreateJobData,
                                   &RendererUpdateManager::CreateJobDataExtra, &RendererUpdateManager::DestroyJobData);
    std::vector<BenchRenderer*> renderers;
    std::vector<GameObject*> gameObjects;
    for (int i = 0; i < kBenchRendererCount; ++i)
    {
        GameObject& gameObject = CreateGameObject("bench", "Transform", nullptr);
        gameObject.QueryTransform()->SetLocalPosition(Vector3f(float(i), 1, 2));
        BenchRenderer* renderer = MakeBenchRenderer();
        gameObject.AddComponentInternal(renderer);
        renderers.push_back(renderer);
        gameObjects.push_back(&gameObject);
    }
    RendererScene& scene = GetRendererScene();
    updates.UpdateAll(scene);

    std::vector<Vector3f> positions(kBenchRendererCount);
    std::vector<Matrix4x4f> matrices(kBenchRendererCount);
    std::vector<AABB> bounds(kBenchRendererCount);
    std::vector<uint8_t> dirty(kBenchRendererCount);
    for (int i = 0; i < kBenchRendererCount; ++i)
        positions[size_t(i)] = Vector3f(float(i), 1, 2);
    const AABB localBounds(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));

    // What is timed is the update of transforms that changed: the marking
    // (the engine's changed bits, the baseline's dirty flags) comes before
    // each round, untimed.
    auto change = [&] {
        for (BenchRenderer* renderer : renderers)
            renderer->SetTransformDirty();
        for (uint8_t& flag : dirty)
            flag = 1;
    };
    auto engine = [&] {
        updates.AdvanceFrameCounter();
        updates.UpdateAll(scene);
        benchmark::DoNotOptimize(scene.GetBounds());
    };
    auto baseline = [&] {
        for (size_t i = 0; i < dirty.size(); ++i)
        {
            if (dirty[i] == 0)
                continue;
            // Since the flag is cleared here, a second round would skip all the work if change
            // didn't set it again.
            dirty[i] = 0;
            matrices[i].SetTRS(positions[i], Quaternionf::identity, Vector3f(1, 1, 1));
            // Entry 3 sits at (3, 1, 2), so its box of half size 0.5 spans (2.5, 0.5, 1.5) to
            // (3.5, 1.5, 2.5).
            bounds[i] = TransformAABB(localBounds, matrices[i]);
        }
        benchmark::DoNotOptimize(bounds.data());
    };
    BenchmarkRatio::Internal::Alternate(state, kBenchRendererCount, benchmark::Counter::kDefaults, change, engine,
                                        baseline);
    for (GameObject* gameObject : gameObjects)
        gameObject->Deactivate(0);
}
BENCHMARK(BM_RendererUpdateAll)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
