/*
 * Drives graphs through the fixture's scheduler and checks handles, command order, evaluation and
 * teardown by what outputs and playables record. Play, Stop and Destroy complete in
 * ProcessCommands, so the tests call it before looking at scheduler lists or recorded kinds, while
 * Evaluate acts at once. A destroyed playable likewise needs DestroyPendingPlayables before its
 * handle has to be invalid. Graphs take ownership of what is added to them, so the objects made
 * with new are not deleted here.
 */
#include "Runtime/Director/DirectorTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <map>
#include <string>
#include <random>

using PlayableGraphTests = DirectorFixture;

namespace
{
int32_t ConnectionsInUse()
{
    // The pool counts per size class, so a record that moves to another class as its ports grow
    // still counts once in the sum.
    int32_t n = 0;
    for (int c = 0; c < kPlayableConnectionsSizeClasses; ++c)
        n += GetPlayableConnectionsPool().inUse[c].load();
    return n;
}
} // namespace

// Random create, destroy, clean-up and connect sequences against a plain
// model: each node first appears at version 11 (pre-filled) or 10 (fresh)
// and is one version higher at every reuse; every handle taken before its
// playable died stays invalid; each live playable holds one record.
TEST_F(PlayableGraphTests, HandlesAndRecordsFollowANaiveModelUnderRandomOperations)
{
    PlayableGraph* graph = NewGraph();
    // A fixed seed replays the same sequence on each run, so a failing step can be reached again.
    std::mt19937 random(1234);
    std::map<VersionedHandleNode*, uint32_t> lastVersion;
    std::vector<PlayableHandle> live, dead;
    // Only the difference from this baseline is checked, so records already in use before the test
    // do not matter.
    const int32_t recordsBefore = ConnectionsInUse();
    for (int step = 0; step < 3000; ++step)
    {
        // Out of ten draws, 0 to 3 create, 4 and 5 destroy, 6 sweeps and 7 to 9 connect. An empty
        // live list forces a create, which keeps the modulo by live.size() below from dividing by
        // zero.
        const int op = static_cast<int>(random() % 10);
        if (op < 4 || live.empty())
        {
            Playable* p = new Playable();
            graph->AddPlayable(p);
            PlayableHandle h = p->GetHandle();
            auto seen = lastVersion.find(h.node);
            if (seen == lastVersion.end())
                ASSERT_TRUE(h.version == 10 || h.version == 11) << h.version;
            else
                ASSERT_EQ(h.version, seen->second + 1);
            // Stored at acquisition. The release adds one, so a node last seen at 11 has to come
            // back at 12.
            lastVersion[h.node] = h.version;
            live.push_back(h);
        }
        else if (op < 6)
        {
            const size_t i = random() % live.size();
            graph->DestroyPlayable(live[i]);
            // The handle is copied to dead before the erase, which shifts the later elements down
            // over index i.
            dead.push_back(live[i]);
            live.erase(live.begin() + static_cast<long>(i));
        }
        else if (op < 7)
            graph->DestroyPendingPlayables();
        else if (live.size() >= 2)
        {
            // Both draws may pick the same playable, so self-connections are among the attempts.
            Playable* a = live[random() % live.size()].Get();
            Playable* b = live[random() % live.size()].Get();
            // Refused cycles log; the log is not under test here.
            LogCapture quiet;
            // The output port is added first because Connect is given its index: with one port
            // before, the count becomes 2 and port 1 is used.
            b->SetOutputCount(b->GetOutputCount() + 1);
            Playable::Connect(b, a, b->GetOutputCount() - 1, -1);
        }
        if (step % 100 == 0)
        {
            for (const PlayableHandle& h : live)
                ASSERT_TRUE(h.IsValid());
            // Between DestroyPlayable and the next sweep a handle may still resolve, but then only
            // to a playable marked destroyed. Hence either outcome passes here, while after the
            // final sweep below only an invalid handle does.
            for (const PlayableHandle& h : dead)
                ASSERT_TRUE(!h.IsValid() || h.Get()->IsDestroyed());
        }
    }
    graph->DestroyPendingPlayables();
    for (const PlayableHandle& h : dead)
        EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(graph->GetPlayableCount(), static_cast<int32_t>(live.size()));
    // Unlike the node versions, records are compared as a total: one for each live playable,
    // whether or not it was ever connected.
    EXPECT_EQ(ConnectionsInUse() - recordsBefore, static_cast<int32_t>(live.size()));
    // The graph goes down with its live playables still in it, so freeing it has to invalidate
    // their handles and return their records too.
    PlayableGraph::Destroy(graph->GetHandle());
    scheduler->ProcessCommands();
    for (const PlayableHandle& h : live)
        EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(ConnectionsInUse(), recordsBefore);
}

// Relies on the free stack handing back the node pushed last: each round frees one playable node
// and takes one, so the same node returns ten times.
TEST_F(PlayableGraphTests, AReusedNodeMovesItsVersionOnePerReuse)
{
    PlayableGraph* graph = NewGraph();
    Playable* first = new Playable();
    graph->AddPlayable(first);
    const PlayableHandle original = first->GetHandle();
    // The loop moves h on to each new playable while original keeps the first version, which must
    // not become valid again.
    PlayableHandle h = original;
    for (int i = 0; i < 10; ++i)
    {
        graph->DestroyPlayable(h);
        graph->DestroyPendingPlayables();
        Playable* p = new Playable();
        graph->AddPlayable(p);
        h = p->GetHandle();
        ASSERT_EQ(h.node, original.node);
    }
    EXPECT_EQ(h.version, original.version + 10);
    EXPECT_FALSE(original.IsValid());
    // A destroyed graph's handle is invalid at once; its node is reused two
    // versions on, once the destroy command freed the graph.
    const PlayableGraphHandle gh = graph->GetHandle();
    PlayableGraph::Destroy(gh);
    // IsValid compares versions only, so Destroy itself must have moved the node's version. The
    // release when the graph is freed moves it again, which gives the 2 expected below.
    EXPECT_FALSE(gh.IsValid());
    scheduler->ProcessCommands();
    const PlayableGraphHandle next = PlayableGraph::Create();
    EXPECT_EQ(next.node, gh.node);
    EXPECT_EQ(next.version, gh.version + 2);
}

TEST_F(PlayableGraphTests, CommandsEvaluateInQueueOrderAndMoveTheGraph)
{
    PlayableGraph* graph = NewGraph();
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    Playable* p = new Playable();
    graph->AddPlayable(p);
    ASSERT_TRUE(out->SetSourcePlayable(p));
    graph->Play();
    graph->Stop();
    graph->Play();
    scheduler->ProcessCommands();
    // Kind 1 is the evaluation of a play command and 2 that of a stop. The second play is not
    // merged with the first, so three commands give three evaluations.
    EXPECT_EQ(out->kinds, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(scheduler->GetPlayingGraphs().front(), graph);
    EXPECT_TRUE(scheduler->GetStoppedGraphs().empty());
    // Job lists are kept per update stage; 2 is the stage a new graph starts with.
    EXPECT_EQ(scheduler->GetJobList(2).size(), 1u);
    // Each command counted a frame.
    EXPECT_EQ(graph->GetFrameCounter(), 0xDEADBEEFull + 3);

    // Manual mode: switching leaves the lists; play sets the bit only.
    graph->SetTimeUpdateMode(kDirectorUpdateManual);
    scheduler->ProcessCommands();
    EXPECT_TRUE(scheduler->GetPlayingGraphs().empty());
    EXPECT_TRUE(graph->IsPlaying());
    // Stopping first clears the playing bit, so the check after the next Play shows that a play in
    // manual mode sets it.
    graph->Stop();
    scheduler->ProcessCommands();
    // Drops the kinds recorded so far, so that an empty list proves the manual play evaluated
    // nothing.
    out->kinds.clear();
    graph->Play();
    scheduler->ProcessCommands();
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_TRUE(out->kinds.empty());
    EXPECT_TRUE(scheduler->GetPlayingGraphs().empty());
}

namespace
{
// Plays or stops its graph at every evaluation while toggling is on.
class TogglingOutput : public RecordingOutput
{
public:
    using RecordingOutput::RecordingOutput;
    void OnEvaluate(const PlayableFrameInfo& info) override
    {
        RecordingOutput::OnEvaluate(info);
        if (!toggling)
            return;
        // The alternation depends on the playing bit already showing the command under evaluation:
        // during a play it reads true and a stop is queued, during a stop it reads false and a
        // play is queued.
        if (GetGraph()->IsPlaying())
            GetGraph()->Stop();
        else
            GetGraph()->Play();
    }
    bool toggling = true;
};
} // namespace

// Each pass runs one command, whose evaluation queues the next. The limit of ten passes is what
// ends the call; without it this graph would keep ProcessCommands busy forever.
TEST_F(PlayableGraphTests, CommandsQueuedWhileProcessingRunInTheSameCallUpToTenPasses)
{
    PlayableGraph* graph = NewGraph();
    TogglingOutput* out = new TogglingOutput(graph, 0);
    graph->AddOutput(out);
    graph->Play();
    scheduler->ProcessCommands();
    ASSERT_EQ(out->kinds.size(), 10u);
    for (size_t i = 0; i < out->kinds.size(); ++i)
        EXPECT_EQ(out->kinds[i], i % 2 == 0 ? 1 : 2);
    // The eleventh command waited for the next call.
    out->toggling = false;
    // With toggling off, the waiting play is evaluated as kind 1 and queues nothing more, so the
    // graph ends up playing.
    scheduler->ProcessCommands();
    EXPECT_EQ(out->kinds.size(), 11u);
    EXPECT_EQ(out->kinds.back(), 1);
    EXPECT_EQ(scheduler->GetPlayingGraphs().front(), graph);
}

TEST_F(PlayableGraphTests, AGraphWithoutOutputsWarnsAtEveryEvaluationAndRunsNothing)
{
    LogCapture log;
    PlayableGraph* graph = NewGraph();
    RecordingPlayable* p = new RecordingPlayable();
    graph->AddPlayable(p);
    graph->Evaluate(0.1);
    graph->Evaluate(0.1);
    EXPECT_EQ(log.Count(LogType_Warning, "PlayableGraph being evaluated with no outputs. Playables will not be updated"),
              2u);
    // Playables are reached only through an output's source, so without outputs none is prepared
    // and no time passes.
    EXPECT_EQ(p->prepares, 0);
    EXPECT_EQ(p->GetTime(), 0.0);
}

TEST_F(PlayableGraphTests, ThePreparePassMultipliesWeightsSpeedsAndPlayStates)
{
    PlayableGraph* graph = NewGraph();
    RecordingPlayable* root = new RecordingPlayable();
    RecordingPlayable* inner = new RecordingPlayable();
    RecordingPlayable* leaf = new RecordingPlayable();
    for (Playable* p : {static_cast<Playable*>(root), static_cast<Playable*>(inner), static_cast<Playable*>(leaf)})
        graph->AddPlayable(p);
    // The first argument feeds the second: inner becomes input 0 of root, and leaf input 0 of
    // inner.
    ASSERT_TRUE(Playable::Connect(inner, root, 0, -1));
    ASSERT_TRUE(Playable::Connect(leaf, inner, 0, -1));
    root->SetInputWeight(0, 0.5f);
    inner->SetInputWeight(0, 0.5f);
    inner->SetSpeed(2.0);
    leaf->SetSpeed(3.0);
    // Two outputs share the root: it advances once per evaluation.
    RecordingOutput* a = new RecordingOutput(graph, 0);
    RecordingOutput* b = new RecordingOutput(graph, 0);
    graph->AddOutput(a);
    graph->AddOutput(b);
    a->SetSourcePlayable(root);
    b->SetSourcePlayable(root);

    graph->Evaluate(0.25);
    EXPECT_EQ(root->prepares, 1);
    // The source starts at weight 1, so leaf gets 1 * 0.5 * 0.5 = 0.25.
    EXPECT_EQ(leaf->lastEffectiveWeight, 0.25f);
    EXPECT_DOUBLE_EQ(root->GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(inner->GetTime(), 0.5);
    // Speeds multiply down the chain, 1 * 2 * 3 = 6, and 0.25 * 6 = 1.5. An advance for each of
    // the two outputs would have given 3.
    EXPECT_DOUBLE_EQ(leaf->GetTime(), 1.5);

    // A paused root passes the pause down: nothing advances or prepares.
    root->SetPlayState(kPlayStatePaused);
    graph->Evaluate(0.25);
    EXPECT_DOUBLE_EQ(root->GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(leaf->GetTime(), 1.5);
    EXPECT_EQ(leaf->prepares, 1);
    // The paused evaluation still reaches leaf to report the change, although it is not prepared.
    EXPECT_EQ(leaf->playStates, (std::vector<int32_t>{1, 0}));
}

TEST_F(PlayableGraphTests, OutputsAcceptPlayablesOfTheirKind)
{
    PlayableGraph* graph = NewGraph();
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    // These playables live on the stack and belong to no graph, so the output has to let go of its
    // source before they leave scope.
    Playable animation(kPlayableDataAnimation), other(1), script(kPlayableDataScript);
    EXPECT_FALSE(out->SetSourcePlayable(&animation));
    EXPECT_FALSE(out->SetSourcePlayable(&other));
    EXPECT_TRUE(out->SetSourcePlayable(&script));
    EXPECT_EQ(out->GetUsableSource(), &script);
    out->SetSourcePlayable(nullptr);
}

namespace
{
// One entry per callback call; calls[i] and stages[i] describe the same call.
struct StageCallRecord
{
    std::vector<std::vector<PlayableOutput*>> calls;
    std::vector<int32_t> stages;
};
// The callback is a plain function pointer without a context argument, so it finds its record
// here. It must be set before an evaluation can reach RecordStageCall, and is cleared before the
// test's local record dies.
StageCallRecord* s_StageCalls = nullptr;

void RecordStageCall(PlayableOutput* const* outputs, int32_t count, int32_t stage)
{
    s_StageCalls->calls.emplace_back(outputs, outputs + count);
    s_StageCalls->stages.push_back(stage);
}

class StageOutput : public RecordingOutput
{
public:
    using RecordingOutput::RecordingOutput;
    void GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const override
    {
        // Stage 4 is registered before 3 on purpose: the expected order {3, 4} shows that calls
        // follow the stage, not the registration.
        callbacks.push_back({&RecordStageCall, 4});
        callbacks.push_back({&RecordStageCall, 3});
    }
};
} // namespace

TEST_F(PlayableGraphTests, StageCallbacksAreGroupedByFunctionInManualAndStageRuns)
{
    StageCallRecord record;
    s_StageCalls = &record;
    PlayableGraph* g1 = NewGraph();
    PlayableGraph* g2 = NewGraph();
    StageOutput* o1 = new StageOutput(g1, 0);
    StageOutput* o2 = new StageOutput(g1, 0);
    StageOutput* o3 = new StageOutput(g2, 0);
    g1->AddOutput(o1);
    g1->AddOutput(o2);
    g2->AddOutput(o3);
    g1->Evaluate(0.0);
    ASSERT_EQ(record.calls.size(), 2u);
    EXPECT_EQ(record.stages, (std::vector<int32_t>{3, 4}));
    // Both outputs name the same function at the same stage, so they arrive together in one call.
    EXPECT_EQ(record.calls[0], (std::vector<PlayableOutput*>{o1, o2}));

    // Assigning keeps the object's address, so s_StageCalls stays valid while the manual run's
    // calls are dropped.
    record = StageCallRecord();
    g1->Play();
    g2->Play();
    scheduler->ProcessCommands();
    scheduler->RunStageCallbacks(3);
    // The single call also shows that the play evaluations in ProcessCommands ran no stage
    // callbacks. It spans both graphs, with g1's outputs ahead of g2's.
    ASSERT_EQ(record.calls.size(), 1u);
    EXPECT_EQ(record.calls[0], (std::vector<PlayableOutput*>{o1, o2, o3}));
    s_StageCalls = nullptr;
}

TEST_F(PlayableGraphTests, ManagedHandleQueriesReadOnlyTheDirectorsOwnNodes)
{
    PlayableGraph* graph = NewGraph();
    Playable* p = new Playable();
    graph->AddPlayable(p);
    const PlayableHandle h = p->GetHandle();
    EXPECT_TRUE(DirectorIsHandleNodeValid(h.node, h.version));
    EXPECT_FALSE(DirectorIsHandleNodeValid(h.node, h.version + 1));
    // A forged handle naming some other memory.
    uint64_t forged[8] = {0, 0, 0, 0, h.version, 1, 0, 0};
    EXPECT_FALSE(DirectorIsHandleNodeValid(forged, h.version));
    EXPECT_FALSE(DirectorIsHandleNodeValid(nullptr, 10));
    graph->DestroyPlayable(h);
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(DirectorIsHandleNodeValid(h.node, h.version));
}

namespace
{
class LifecyclePlayable : public Playable
{
public:
    // Keeps a reference, so the vector has to outlive the playable; the test declares it before
    // the graph.
    explicit LifecyclePlayable(std::vector<std::string>& events) : m_Events(events) {}

protected:
    void OnGraphStart() override { m_Events.push_back("start"); }
    void OnGraphStop() override { m_Events.push_back("stop"); }
    void OnDestroy() override { m_Events.push_back("destroy"); }
    void OnPlayStateChanged(int32_t state) override { m_Events.push_back(state == 1 ? "play" : "pause"); }

private:
    std::vector<std::string>& m_Events;
};
} // namespace

TEST_F(PlayableGraphTests, StartsStopsAndPlayStatesReachAPlayableOnceEach)
{
    std::vector<std::string> events;
    PlayableGraph* graph = NewGraph();
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    LifecyclePlayable* p = new LifecyclePlayable(events);
    graph->AddPlayable(p);
    out->SetSourcePlayable(p);
    graph->Play();
    scheduler->ProcessCommands();
    // Paused and resumed in the middle of a play.
    graph->Evaluate(0.0);
    p->SetPlayState(kPlayStatePaused);
    graph->Evaluate(0.0);
    // A second evaluation in the same paused state must add no event.
    graph->Evaluate(0.0);
    p->SetPlayState(kPlayStatePlaying);
    graph->Evaluate(0.0);
    // The stop evaluation forces the pause before the stop.
    graph->Stop();
    scheduler->ProcessCommands();
    graph->Play();
    scheduler->ProcessCommands();
    // Destroyed while its graph plays, the playable gets a stop before its destroy, but no pause,
    // unlike the Stop above.
    graph->DestroyPlayable(p->GetHandle());
    graph->DestroyPendingPlayables();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "play", "pause", "play", "pause", "stop", "start", "play",
                                                "stop", "destroy"}));
}
