// BasicBehaviour::TickChain over 200 entities, each with one group of 5
// steps (every step turning an angle at its own rate), beside a flat loop of
// C++ virtual calls doing the same per-step work on the same objects
// (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace SpaceShooter
{
// A step that turns an angle at its rate each tick and is never done.
VO_MANAGED_CLASS(BenchTurnStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, angle),
    FIELD(Public, float, rate),
    METHOD(Public | Virtual, void, Tick, ()));
void BenchTurnStep_o::Tick()
{
    angle += rate * (1.0f / 64.0f);
}
// A second kind, so that the steps' calls stay virtual ones.
VO_MANAGED_CLASS(BenchTurnBackStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, angle),
    FIELD(Public, float, rate),
    METHOD(Public | Virtual, void, Tick, ()));
void BenchTurnBackStep_o::Tick()
{
    angle -= rate * (1.0f / 64.0f);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::BenchTurnStep_o);
VO_DEFINE_TYPE(SpaceShooter::BenchTurnBackStep_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr int kEntities = 200;
constexpr int kStepsPerGroup = 5;

// The baseline's steps: a C++ interface over the same managed objects,
// linked as the group is, with their own done flag.
struct FlatStep
{
    virtual ~FlatStep() = default;
    virtual void Tick() = 0;
    FlatStep* next = nullptr;
    bool done = false;
};
struct FlatTurn final : FlatStep
{
    BenchTurnStep_o* step;
    explicit FlatTurn(BenchTurnStep_o* s) : step(s) {}
    void Tick() override { step->angle += step->rate * (1.0f / 64.0f); }
};
struct FlatTurnBack final : FlatStep
{
    BenchTurnBackStep_o* step;
    explicit FlatTurnBack(BenchTurnBackStep_o* s) : step(s) {}
    void Tick() override { step->angle -= step->rate * (1.0f / 64.0f); }
};

void BM_TickChainVsVirtualCalls(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<GameObject_o*> objects;
    std::vector<BasicBehaviour_o*> heads;
    std::vector<std::unique_ptr<FlatStep>> flatSteps;
    std::vector<FlatStep*> flatHeads;
    for (int e = 0; e < kEntities; ++e)
    {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Stepper"));
        objects.push_back(go);
        BasicBehaviour_o* previous = nullptr;
        FlatStep* flatPrevious = nullptr;
        for (int s = 0; s < kStepsPerGroup; ++s)
        {
            BasicBehaviour_o* step;
            std::unique_ptr<FlatStep> flat;
            const float rate = 90.0f + static_cast<float>((e + s) % 7);
            if ((e + s) % 2 == 0)
            {
                auto* turn = DorodEngine::GameObject_AddComponentOf<BenchTurnStep_o>(go);
                turn->rate = rate;
                step = turn;
                flat = std::make_unique<FlatTurn>(turn);
            }
            else
            {
                auto* back = DorodEngine::GameObject_AddComponentOf<BenchTurnBackStep_o>(go);
                back->rate = rate;
                step = back;
                flat = std::make_unique<FlatTurnBack>(back);
            }
            if (previous == nullptr)
            {
                heads.push_back(step);
                flatHeads.push_back(flat.get());
            }
            else
            {
                previous->nextStep = step;
                flatPrevious->next = flat.get();
            }
            previous = step;
            flatPrevious = flat.get();
            flatSteps.push_back(std::move(flat));
        }
    }
    for (BasicBehaviour_o* head : heads)
        head->RestartChain();
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kEntities) * kStepsPerGroup,
        [&] {
            for (BasicBehaviour_o* head : heads)
                head->TickChain();
        },
        [&] {
            for (FlatStep* head : flatHeads)
                for (FlatStep* step = head; step != nullptr; step = step->next)
                    if (!step->done)
                        step->Tick();
            benchmark::ClobberMemory();
        });
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_TickChainVsVirtualCalls);
} // namespace

BENCHMARK_MAIN();
