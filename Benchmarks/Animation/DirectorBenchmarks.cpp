// The director's stage evaluation and prepare pass beside plain loops that do
// the same per-node work over a flat array: the job-safe accumulator, the
// frame-id test, the clock advance by delta times the effective speed (wrap
// mode none, with its flags and done test), the play-state notice, the
// connections-changed flag, and the effective weight, speed and play state
// multiplied down the ports.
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
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
class BenchOutput : public ScriptPlayableOutput
{
public:
    using ScriptPlayableOutput::ScriptPlayableOutput;
};

// The baseline's node: what the prepare pass reads and writes of a playable,
// in one flat array.
struct FlatNode
{
    uint64_t lastFrame;
    double time;
    double previousTime;
    double duration;
    double speed;
    // The weight of the port through which the node is reached.
    float weight;
    int32_t playState;
    int32_t lastNotifiedState;
    uint32_t flags;
    int16_t callbackSet;
};

enum : uint32_t
{
    kFlatTimeWasSet = 1u << 1,
    kFlatDone = 1u << 5,
    kFlatClockMoved = 1u << 6,
    kFlatConnectionsChanged = 1u << 7,
    kFlatWrapped = 1u << 8,
    kFlatHeld = 1u << 9,
};

FlatNode MakeFlatNode(float weight, double speed)
{
    return FlatNode{~0ull, 0.0, 0.0, DBL_MAX, speed, weight, 1, -1, kFlatConnectionsChanged, 0};
}

// What a visit's frame info carries down the walk.
struct FlatWalk
{
    uint64_t frame;
    double delta;
    double rootTime;
    float effectiveWeight;
    float effectiveSpeed;
    int32_t effectivePlayState;
    bool jobSafe;
    bool topologyChanged;
};

// One visit of the baseline, the same tests and arithmetic as the prepare
// pass's: the job-safe accumulator, the frame-id test, the clock advanced in
// wrap mode none by delta times the effective speed, the play-state notice
// and the connections-changed flag. False when the node's inputs are skipped.
inline bool FlatVisit(FlatNode& n, FlatWalk& w, bool isRoot)
{
    w.jobSafe = w.jobSafe && n.callbackSet == 0;
    if (n.lastFrame == w.frame)
        return false;
    n.lastFrame = w.frame;
    if (w.effectivePlayState == 1)
    {
        n.flags &= ~(kFlatWrapped | kFlatHeld);
        const bool wasSet = (n.flags & kFlatTimeWasSet) != 0;
        if (!wasSet)
        {
            n.previousTime = n.time;
            n.time = std::min(n.time + w.delta * static_cast<double>(w.effectiveSpeed), n.duration);
            if (std::fabs(n.time - n.duration) <= 1e-30)
                n.flags |= kFlatDone;
        }
        n.flags = (n.flags & ~(kFlatClockMoved | kFlatTimeWasSet)) | (wasSet ? 0u : kFlatClockMoved);
        if (isRoot)
            w.rootTime = n.time;
    }
    if (w.effectivePlayState != n.lastNotifiedState)
        n.lastNotifiedState = w.effectivePlayState;
    if ((n.flags & kFlatConnectionsChanged) != 0)
    {
        w.topologyChanged = true;
        n.flags &= ~kFlatConnectionsChanged;
    }
    return true;
}

// A root and its inputs (each a leaf) as the pass walks them.
inline void FlatWalkRoot(FlatNode* root, FlatNode* inputs, size_t inputCount, FlatWalk& w)
{
    w.jobSafe = true;
    w.rootTime = root->time;
    w.effectivePlayState = w.effectivePlayState == 1 ? root->playState : 0;
    w.effectiveSpeed = static_cast<float>(root->speed);
    w.effectiveWeight = root->weight;
    if (!FlatVisit(*root, w, true))
        return;
    const int32_t state = w.effectivePlayState;
    const float weight = w.effectiveWeight;
    const float speed = w.effectiveSpeed;
    for (size_t i = 0; i < inputCount; ++i)
    {
        FlatNode& c = inputs[i];
        w.effectiveWeight = weight * c.weight;
        w.effectiveSpeed = speed * static_cast<float>(c.speed);
        w.effectivePlayState = state == 1 && c.playState == 1 ? 1 : 0;
        FlatVisit(c, w, false);
    }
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
    std::vector<FlatNode> flat(static_cast<size_t>(count) * 4, MakeFlatNode(1.0f, 1.0));
    std::vector<uint64_t> frames(static_cast<size_t>(count), 0);
    DirectorScheduler* scheduler = GetDirectorScheduler();
    BenchmarkRatio::Run(
        state, count,
        [&] {
            scheduler->SampleTimeWith(1.0f, 0.016f, 0.016f, nullptr);
            scheduler->EvaluateStage(3);
        },
        [&] {
            for (int g = 0; g < count; ++g)
            {
                // Each graph's frame counter and a chain of four nodes, each
                // the only input of the one before.
                const uint64_t frame = ++frames[static_cast<size_t>(g)];
                FlatNode* chain = &flat[static_cast<size_t>(g) * 4];
                FlatWalk w{frame, 0.016, 0.0, 1.0f, 1.0f, 1, true, false};
                FlatWalkRoot(&chain[0], &chain[1], 1, w);
                for (int i = 2; i < 4; ++i)
                {
                    FlatNode& c = chain[i];
                    w.effectiveWeight *= c.weight;
                    w.effectiveSpeed *= static_cast<float>(c.speed);
                    w.effectivePlayState = w.effectivePlayState == 1 && c.playState == 1 ? 1 : 0;
                    FlatVisit(c, w, false);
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
    std::vector<FlatNode> flat(65, MakeFlatNode(1.0f / 64.0f, 1.0));
    flat[0].weight = 1.0f;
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
            FlatWalk w{++frame, 0.016, 0.0, 1.0f, 1.0f, 1, true, false};
            FlatWalkRoot(&flat[0], &flat[1], 64, w);
            benchmark::DoNotOptimize(flat.data());
            benchmark::DoNotOptimize(w);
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
