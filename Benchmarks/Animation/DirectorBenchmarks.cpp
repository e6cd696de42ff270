// The director's stage evaluation and prepare pass beside plain loops that do
// the same per-node work: the frame-id test, the clock advance by delta times
// the effective speed (wrap mode none), and the effective weight, speed and
// play state multiplied down the ports.
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Threads/JobSystem.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace
{
class BenchOutput : public ScriptPlayableOutput
{
public:
    using ScriptPlayableOutput::ScriptPlayableOutput;
};

// The baseline's node: what the prepare pass reads and writes of a playable.
struct FlatNode
{
    uint64_t lastFrame;
    double time;
    double duration;
    double speed;
    float weight;
    int32_t playState;
    float effectiveWeight;
};

// One node of the baseline: the same tests and arithmetic as a visit.
inline void FlatVisit(FlatNode& n, uint64_t frame, double delta, float parentWeight, double parentSpeed,
                      int32_t parentState)
{
    if (n.lastFrame == frame)
        return;
    n.lastFrame = frame;
    const int32_t state = parentState == 1 && n.playState == 1 ? 1 : 0;
    n.effectiveWeight = parentWeight * n.weight;
    if (state == 1)
        n.time = std::min(n.time + delta * parentSpeed * n.speed, n.duration);
}

std::vector<PlayableGraph*> MakeChainGraphs(int count)
{
    std::vector<PlayableGraph*> graphs;
    for (int g = 0; g < count; ++g)
    {
        PlayableGraph* graph = PlayableGraph::Create().Get();
        graph->SetTimeUpdateMode(kDirectorUpdateGameTime);
        graph->SetUpdateStage(3);
        BenchOutput* out = new BenchOutput(graph, 0);
        graph->AddOutput(out);
        Playable* previous = nullptr;
        for (int i = 0; i < 4; ++i)
        {
            Playable* p = new Playable();
            graph->AddPlayable(p);
            if (previous == nullptr)
                out->SetSourcePlayable(p);
            else
                Playable::Connect(p, previous, 0, -1);
            previous = p;
        }
        graph->Play();
        graphs.push_back(graph);
    }
    GetDirectorScheduler()->ProcessCommands();
    return graphs;
}

void DestroyGraphs(const std::vector<PlayableGraph*>& graphs)
{
    for (PlayableGraph* g : graphs)
        PlayableGraph::Destroy(g->GetHandle());
    GetDirectorScheduler()->ProcessCommands();
}

void BM_DirectorStageOfChainGraphs(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlayableGraph*> graphs = MakeChainGraphs(count);
    std::vector<FlatNode> flat(static_cast<size_t>(count) * 4, FlatNode{~0ull, 0.0, DBL_MAX, 1.0, 1.0f, 1, 0.0f});
    DirectorScheduler* scheduler = GetDirectorScheduler();
    uint64_t frame = 0;
    BenchmarkRatio::Run(
        state, count,
        [&] {
            scheduler->SampleTimeWith(1.0f, 0.016f, 0.016f, nullptr);
            scheduler->EvaluateStage(3);
        },
        [&] {
            ++frame;
            for (int g = 0; g < count; ++g)
            {
                FlatNode* chain = &flat[static_cast<size_t>(g) * 4];
                float weight = 1.0f;
                double speed = 1.0;
                int32_t playState = 1;
                for (int i = 0; i < 4; ++i)
                {
                    FlatVisit(chain[i], frame, 0.016, weight, speed, playState);
                    weight = chain[i].effectiveWeight;
                    speed *= chain[i].speed;
                    playState = playState == 1 && chain[i].playState == 1 ? 1 : 0;
                }
            }
            benchmark::DoNotOptimize(flat.data());
        });
    DestroyGraphs(graphs);
}
BENCHMARK(BM_DirectorStageOfChainGraphs)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime();

void BM_DirectorPreparePassOf64Inputs(benchmark::State& state)
{
    PlayableGraph* graph = PlayableGraph::Create().Get();
    BenchOutput* out = new BenchOutput(graph, 0);
    graph->AddOutput(out);
    Playable* root = new Playable();
    graph->AddPlayable(root);
    out->SetSourcePlayable(root);
    for (int i = 0; i < 64; ++i)
    {
        Playable* p = new Playable();
        graph->AddPlayable(p);
        p->SetSpeed(1.0 + i * 0.01);
        Playable::Connect(p, root, 0, -1);
        root->SetInputWeight(i, 1.0f / 64.0f);
    }
    std::vector<FlatNode> flat(65, FlatNode{~0ull, 0.0, DBL_MAX, 1.0, 1.0f / 64.0f, 1, 0.0f});
    for (int i = 0; i < 64; ++i)
        flat[static_cast<size_t>(i) + 1].speed = 1.0 + i * 0.01;
    PlayableFrameInfo info;
    info.deltaTime = 0.016;
    info.evaluationKind = kPlayableEvaluateFrame;
    uint64_t frame = 0;
    BenchmarkRatio::Run(
        state, 65,
        [&] {
            ++info.frameId;
            out->Evaluate(info);
        },
        [&] {
            ++frame;
            FlatVisit(flat[0], frame, 0.016, 1.0f, 1.0, 1);
            for (size_t i = 1; i < flat.size(); ++i)
                FlatVisit(flat[i], frame, 0.016, flat[0].effectiveWeight, flat[0].speed, flat[0].playState);
            benchmark::DoNotOptimize(flat.data());
        });
    PlayableGraph::Destroy(graph->GetHandle());
    GetDirectorScheduler()->ProcessCommands();
}
BENCHMARK(BM_DirectorPreparePassOf64Inputs);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            InitializeJobSystem(4);
            InitializeDirector();
        },
        [] {
            CleanupDirector();
            ShutdownJobSystem();
            DestroyJobSystem();
        });
}
