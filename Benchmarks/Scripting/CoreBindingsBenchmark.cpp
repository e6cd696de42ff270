// The scene-graph bindings as game scripts call them every frame, each beside
// the native call it forwards to: a transform's position read and written
// through its wrapper members, and GetComponent<T> through the fast path
// against the engine's own lookup plus the wrapper it answers.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int64_t kOperations = 1000;

// The engine and a mono manager with the core module open, once; then a
// child game object (so that world placement goes through a parent).
GameObject& Setup()
{
    StartBenchmarkScripting();
    GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
    GameObject& child = CreateGameObject("Ship", "Transform", nullptr);
    child.QueryTransform()->SetParent(parent.QueryTransform());
    parent.QueryTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    return child;
}

void TearDown(GameObject& child)
{
    GameObject* parent = child.QueryTransform()->GetParent()->GetGameObjectPtr();
    DestroyObjectHighLevel(parent);
}

// transform.position through the wrapper against Transform::GetPosition.
void BM_TransformPositionGet(benchmark::State& state)
{
    GameObject& go = Setup();
    Transform* transform = go.QueryTransform();
    auto* wrapper = static_cast<DorodEngine::Transform_o*>(GetOrCreateScriptingWrapper(transform));
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(wrapper->position());
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(transform->GetPosition());
        });
    TearDown(go);
}
BENCHMARK(BM_TransformPositionGet);

// transform.position = v through the wrapper against Transform::SetPosition.
void BM_TransformPositionSet(benchmark::State& state)
{
    GameObject& go = Setup();
    Transform* transform = go.QueryTransform();
    auto* wrapper = static_cast<DorodEngine::Transform_o*>(GetOrCreateScriptingWrapper(transform));
    float x = 0.0f;
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
            {
                x += 0.5f;
                wrapper->set_position(DorodEngine::Vector3_v{x, 1.0f, 2.0f});
            }
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
            {
                x += 0.5f;
                transform->SetPosition(Vector3f(x, 1.0f, 2.0f));
            }
        });
    benchmark::DoNotOptimize(x);
    TearDown(go);
}
BENCHMARK(BM_TransformPositionSet);

// GetComponent<T>() of a component after the transform, through the fast
// path, against the engine's lookup by type and the wrapper it answers.
void BM_GetComponentOfType(benchmark::State& state)
{
    GameObject& go = Setup();
    AddComponentWithoutChecks(go, TypeOf<Camera>());
    auto* wrapper = static_cast<DorodEngine::GameObject_o*>(GetOrCreateScriptingWrapper(&go));
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(DorodEngine::GameObject_GetComponentOf<DorodEngine::Behaviour_o>(wrapper));
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(go.QueryComponentByType(TypeOf<Behaviour>())));
        });
    TearDown(go);
}
BENCHMARK(BM_GetComponentOfType);
} // namespace

BENCHMARK_MAIN();
