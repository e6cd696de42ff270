// A round of 1,000 pooled entities (an entity with its settings record, a
// relay and a child): spawned from the object pool, killed, finished and
// given back at their late step, beside Instantiate and DestroyImmediate of
// the same prefab 1,000 times (what the pool saves). The collector's bytes
// allocated per pooled cycle are reported beside the ratio.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/ObjectPool.h"

#include <benchmark/benchmark.h>
#include <gc.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Sets the size of the preload, the length of a round on both sides and the counts checked at the
// end, so these stay in step.
constexpr int32_t kEntities = 1000;

void BM_PooledEntityCyclesVsInstantiateDestroy(benchmark::State& state)
{
    if (!StartBenchmarkScripting({SpaceShooter::kGameAssembly}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* prefab = DorodEngine::NewGameObject(vo::StringNew("Bench Enemy"));
    GameEntity_o* prefabEntity = DorodEngine::GameObject_AddComponentOf<GameEntity_o>(prefab);
    // A fresh settings record, set before the pool or the baseline copies the prefab.
    prefabEntity->entityData = vo::New<EntityData_o>();
    DorodEngine::GameObject_AddComponentOf<CollisionRelay_o>(prefab);
    GameObject_o* child = DorodEngine::NewGameObject(vo::StringNew("Bench Enemy Sprite"));
    child->get_transform()->SetParent(prefab->get_transform(), false);
    // Switched off once it is complete and before the first copy is made from it.
    prefab->SetActive(false);
    GameObject_o* managerObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    ObjectPool_o* pool = DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(managerObject);
    // Filled before the measuring starts with as many entities as a round spawns, so the rounds
    // need not make new ones.
    pool->Preload(prefab, kEntities);
    // Both lists have their full size from the start and are written by index, so the rounds do
    // not grow them.
    std::vector<GameEntity_o*> live(kEntities);
    std::vector<GameObject_o*> made(kEntities);
    uint64_t engineBytes = 0;
    int64_t engineCycles = 0;
    BenchmarkRatio::Run(
        state, kEntities,
        [&] {
            // The collector's total only ever grows, even when memory is reclaimed, so the
            // difference is what the round allocated and a collection in between does not disturb
            // it.
            const size_t before = GC_get_total_bytes();
            // All 1,000 are out at the same time before the first is killed, so the pool is
            // drained in full each round.
            for (int32_t i = 0; i < kEntities; ++i)
                live[static_cast<size_t>(i)] =
                    DorodEngine::GameObject_GetComponentOf<GameEntity_o>(pool->Spawn(prefab));
            // Kill, Finish and LateStep run as separate passes in this order, because the entities
            // go back at the late step. The next round's spawns depend on that return.
            for (GameEntity_o* e : live)
                e->Kill();
            for (GameEntity_o* e : live)
                e->Finish();
            for (GameEntity_o* e : live)
                e->LateStep();
            engineBytes += GC_get_total_bytes() - before;
            engineCycles += kEntities;
        },
        [&] {
            // All copies likewise exist together before the first is destroyed, which matches the
            // pooled side's peak.
            for (int32_t i = 0; i < kEntities; ++i)
                made[static_cast<size_t>(i)] = DorodEngine::Object_InstantiateOfAt<GameObject_o>(
                    prefab, DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f}, DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
            for (GameObject_o* go : made)
                DorodEngine::Object_o::DestroyImmediate(go);
        });
    // A total above 1,000 means the pool had to grow, and an idle count below it means some
    // entities never came back. Either way the rounds did not measure plain reuse.
    if (pool->GetTotalCount(prefab) != kEntities || pool->GetIdleCount(prefab) != kEntities)
        state.SkipWithError("the pool did not get its entities back");
    // Skips the division when no pooled round ran. Otherwise 64,000 bytes over 1,000 cycles would
    // be reported as 64.
    if (engineCycles > 0)
        state.counters["gc_bytes_per_cycle"] =
            benchmark::Counter(static_cast<double>(engineBytes) / static_cast<double>(engineCycles));
    // The pool is a component of managerObject, so it has to be emptied before that object is
    // destroyed.
    pool->RemoveAllPools();
    DorodEngine::Object_o::DestroyImmediate(managerObject);
    DorodEngine::Object_o::DestroyImmediate(prefab);
}
BENCHMARK(BM_PooledEntityCyclesVsInstantiateDestroy);
} // namespace

BENCHMARK_MAIN();
