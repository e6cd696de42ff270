/*
 * Drives the director with hand-picked frame times and checks the time samples, the stage lists
 * and the visits that reach playables and outputs. The graph tests play small graphs and then step
 * a stage directly, call a player-loop slot or invoke the pause callback. Changes that Play or a
 * demotion makes to the stage lists are checked after ProcessCommands. The fixture gives each test
 * its own director, so a test that destroys it has to create another before it ends.
 */
#include "Runtime/Director/DirectorTestFixture.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <atomic>
#include <thread>

using DirectorSchedulerTests = DirectorFixture;

TEST_F(DirectorSchedulerTests, TheAudioClockFollowsTheDeviceAsWorkedByHand)
{
    // 48 kHz, 1024-sample buffers, frames of 1/64 s (750 samples).
    struct Frame
    {
        uint64_t device;
        uint64_t gamePosition;
        uint64_t dspPosition;
        double dspFraction;
        // From the second row on, the expected drift is the mean of the previous drift and the
        // device clock minus the previous whole DSP position: (0 + 1500 - 1000) / 2 = 250, then
        // (250 + 2900 - 1750) / 2 = 700, then (700 + 9000 - 2505) / 2 = 3597.5.
        double drift;
        // Samples the DSP position moves in this frame. In the last row the correction is 3597.5 x
        // 1/64 x 0.5 = 28.10546875 on top of the 750.
        double dspDeltaSamples;
    };
    // The rows are consecutive frames of one scheduler: each builds on the state the row before
    // left, so they can't be reordered or run alone.
    const Frame frames[] = {
        // First sampling: the DSP position starts at the device clock.
        {1000, 750, 1000, 0.0, 0.0, 0.0},
        // Drift 250 is below half a buffer: no correction.
        {1500, 1500, 1750, 0.0, 250.0, 750.0},
        // Drift 700 corrects by 700 x 1/64 x 0.5.
        {2900, 2250, 2505, 0.46875, 700.0, 755.46875},
        // A jump of more than two buffers resynchronises the game position;
        // the fraction carries over 1.
        {9000, 9000, 3283, 0.57421875, 3597.5, 778.10546875},
    };
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.device);
        DirectorAudioClock clock{f.device, 48000, 1024};
        // The game delta of 0.02 s would make 960 samples, so the expected 750 also shows that the
        // clocks advance by the real delta. 1/64 is exact in binary, which keeps the fractions
        // exact.
        scheduler->SampleTimeWith(1.0f, 0.02f, 1.0f / 64.0f, &clock);
        const DirectorTimeSample& s = scheduler->GetFrameSample();
        EXPECT_EQ(s.gameSamplePosition, f.gamePosition);
        EXPECT_EQ(s.dspPosition, f.dspPosition);
        EXPECT_DOUBLE_EQ(s.dspPositionFraction, f.dspFraction);
        EXPECT_DOUBLE_EQ(s.smoothedDrift, f.drift);
        EXPECT_FLOAT_EQ(s.dspDeltaTime, static_cast<float>(f.dspDeltaSamples / 48000.0));
        EXPECT_EQ(s.lastDeviceClock, f.device);
    }
}

TEST_F(DirectorSchedulerTests, NoModuleOrARateOfZeroLeavesEveryClockAtZero)
{
    const DirectorAudioClock zeroRate{5000, 0, 1024};
    const DirectorAudioClock* cases[] = {nullptr, &zeroRate};
    for (const DirectorAudioClock* clock : cases)
    {
        // The second case must start from cleared clocks, not from what the first one left.
        scheduler->ResetAudioClocks();
        // Sampling three times catches a position that starts to move, or takes up the device
        // clock of 5000, only after the first call.
        for (int i = 0; i < 3; ++i)
            scheduler->SampleTimeWith(1.0f, 0.02f, 0.02f, clock);
        const DirectorTimeSample& s = scheduler->GetFrameSample();
        EXPECT_EQ(s.dspDeltaTime, 0.0f);
        EXPECT_EQ(s.dspPosition, 0u);
        EXPECT_EQ(s.gameSamplePosition, 0u);
        EXPECT_EQ(s.sampleRate, 0u);
        // The plain game delta doesn't depend on the audio clock and is still recorded.
        EXPECT_EQ(s.deltaTime, 0.02f);
    }
}

TEST_F(DirectorSchedulerTests, EachTimeModeGetsItsDelta)
{
    DirectorTimeSample s;
    s.deltaTime = 0.5f;
    s.realDeltaTime = 0.25f;
    s.dspDeltaTime = 0.125f;
    // Indexed by the mode number: DSP, game and real delta, then 0 for mode 3. The inputs differ
    // and are powers of two, so they convert from float to double exactly and can be compared with
    // EXPECT_EQ.
    const double expected[] = {0.125, 0.5, 0.25, 0.0};
    for (int32_t mode = 0; mode < 4; ++mode)
        EXPECT_EQ(DirectorScheduler::DeltaForMode(s, mode), expected[mode]) << mode;

    // Through a stage: a game-time graph advances by the frame delta.
    PlayableGraph* graph = NewGraph();
    graph->SetTimeUpdateMode(kDirectorUpdateGameTime);
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    Playable* p = new Playable();
    graph->AddPlayable(p);
    out->SetSourcePlayable(p);
    graph->Play();
    // With no clock the DSP delta is 0 and the real delta is 0.25, so an output that sees 0.5 can
    // only have received the game delta.
    scheduler->SampleTimeWith(1.0f, 0.5f, 0.25f, nullptr);
    // The graph sets no update stage, and stage 2 is where it runs.
    scheduler->StepStage(2);
    EXPECT_EQ(out->deltas.back(), 0.5);
    EXPECT_EQ(p->GetTime(), 0.5);
}

TEST_F(DirectorSchedulerTests, StagesFollowTheWorldAndStageFiveStillCleansUp)
{
    ASSERT_NE(GetPlayerLoopCallbacks().playablesGroup2, nullptr);
    const bool wasPlaying = IsWorldPlaying();
    PlayableGraph* graph = NewGraph();
    graph->SetTimeUpdateMode(kDirectorUpdateGameTime);
    graph->SetUpdateStage(5);
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    Playable* p = new Playable();
    graph->AddPlayable(p);
    out->SetSourcePlayable(p);
    graph->Play();
    scheduler->ProcessCommands();
    // Drops the evaluations recorded so far, so that what follows counts only those made by the
    // two slot calls.
    out->kinds.clear();

    SetIsWorldPlaying(false);
    const PlayableHandle h = p->GetHandle();
    graph->DestroyPlayable(h);
    // The stage is run through its player-loop slot because StepStage skips the world gate that is
    // tested here. With the world stopped the output isn't evaluated, yet the pending playable is
    // destroyed.
    GetPlayerLoopCallbacks().playablesGroup5();
    EXPECT_TRUE(out->kinds.empty());
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(graph->GetPlayableCount(), 0);

    SetIsWorldPlaying(true);
    GetPlayerLoopCallbacks().playablesGroup5();
    // One evaluation, although the source playable is gone: an output without a source is still
    // evaluated.
    EXPECT_EQ(out->kinds, (std::vector<int32_t>{0}));
    // The flag outlives the fixture's director, so it is put back for the tests that follow.
    SetIsWorldPlaying(wasPlaying);
}

TEST_F(DirectorSchedulerTests, APlayableThatNeedsTheMainThreadDemotesItsGraphFromAJob)
{
    PlayableGraph* graph = NewGraph();
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    RecordingPlayable* root = new RecordingPlayable();
    graph->AddPlayable(root);
    out->SetSourcePlayable(root);
    graph->Play();
    scheduler->ProcessCommands();
    ASSERT_EQ(scheduler->GetJobList(2).size(), 1u);
    // Added after play: the graph still runs as a job until it meets it.
    // A main-thread playable between the root (a mixer) and a clip: in a
    // job, neither it nor the clip below it is visited.
    RecordingPlayable* managed = new RecordingPlayable(kPlayableDataScript, false);
    RecordingPlayable* clip = new RecordingPlayable();
    graph->AddPlayable(managed);
    graph->AddPlayable(clip);
    ASSERT_TRUE(Playable::Connect(managed, root, 0, -1));
    ASSERT_TRUE(Playable::Connect(clip, managed, 0, -1));
    scheduler->StepStage(2);
    EXPECT_EQ(root->prepares, 1);
    EXPECT_EQ(managed->prepares, 0);
    EXPECT_EQ(clip->prepares, 0);
    // Meeting the playable that refuses jobs clears the graph's job-safe state during the stage
    // itself; the lists are looked at only after the commands are processed.
    EXPECT_FALSE(graph->IsJobSafe());
    scheduler->ProcessCommands();
    EXPECT_TRUE(scheduler->GetJobList(2).empty());
    ASSERT_EQ(scheduler->GetMainThreadList(2).size(), 1u);
    // All deltas are zero, so the second step is about visits only. On the main thread the walk
    // passes through the managed playable and reaches the clip below it.
    scheduler->SampleTimeWith(1.0f, 0.0f, 0.0f, nullptr);
    scheduler->StepStage(2);
    EXPECT_EQ(managed->prepares, 1);
    EXPECT_EQ(clip->prepares, 1);
}

TEST_F(DirectorSchedulerTests, ThePauseNoticeReachesEveryPlayableOfPlayingGraphs)
{
    PlayableGraph* playing = NewGraph();
    PlayableGraph* stopped = NewGraph();
    RecordingPlayable* a = new RecordingPlayable();
    RecordingPlayable* b = new RecordingPlayable();
    RecordingPlayable* c = new RecordingPlayable();
    playing->AddPlayable(a);
    playing->AddPlayable(b);
    stopped->AddPlayable(c);
    // The output has no source, so neither playable can be reached from it: the notice has to go
    // through the graph's own playables, not through the connections.
    playing->AddOutput(new RecordingOutput(playing, 0));
    playing->Play();
    scheduler->ProcessCommands();
    GlobalCallbacks::Get().playerPause.Invoke(true);
    GlobalCallbacks::Get().playerPause.Invoke(false);
    EXPECT_EQ(a->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(b->pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(c->pauses.empty());
}

namespace
{
// A graph of four playables in a chain under one output.
PlayableGraph* NewChainGraph(int32_t stage)
{
    PlayableGraph* graph = PlayableGraph::Create().Get();
    graph->SetTimeUpdateMode(kDirectorUpdateGameTime);
    graph->SetUpdateStage(stage);
    RecordingOutput* out = new RecordingOutput(graph, 0);
    graph->AddOutput(out);
    // The first playable becomes the output's source, and each later one is connected as an input
    // of the one before it.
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
    return graph;
}
} // namespace

TEST_F(DirectorSchedulerTests, JobSafeGraphsRunOnTheWorkersWhileTheMainThreadQueuesCommands)
{
    // Workers are needed only in this test, which therefore starts the job system itself and takes
    // it down again at its end.
    InitializeJobSystem(4);
    std::vector<PlayableGraph*> graphs;
    for (int i = 0; i < 32; ++i)
    {
        graphs.push_back(NewChainGraph(3));
        graphs.back()->Play();
    }
    scheduler->ProcessCommands();
    ASSERT_EQ(scheduler->GetJobList(3).size(), 32u);
    // A thread queuing demotions while the stage runs: the commands go
    // through the lock-free stack and are handled at the next processing.
    std::thread queuer([&] {
        for (int i = 0; i < 8; ++i)
            graphs[static_cast<size_t>(i)]->DemoteFromJobs();
    });
    for (int frame = 0; frame < 20; ++frame)
    {
        scheduler->SampleTimeWith(1.0f, 0.125f, 0.125f, nullptr);
        scheduler->StepStage(3);
    }
    // After the join all eight demotions are queued, whichever frames they fell between, so one
    // more processing gives a fixed result: 32 - 8 = 24 graphs in jobs and 8 on the main thread.
    queuer.join();
    scheduler->ProcessCommands();
    EXPECT_EQ(scheduler->GetJobList(3).size(), 24u);
    EXPECT_EQ(scheduler->GetMainThreadList(3).size(), 8u);
    for (PlayableGraph* g : graphs)
    {
        const Playable* leaf = g->GetPlayables().front();
        // A graph changing lists must neither miss a frame nor run one twice. 0.125 is exact in
        // binary, so twenty steps add up to exactly 2.5.
        EXPECT_EQ(leaf->GetTime(), 20 * 0.125);
    }
    // The director goes before the workers its stages run on. A new one is then created because
    // TearDown cleans up a director, and the fixture's pointer is refreshed since the old
    // scheduler is gone.
    CleanupDirector();
    ShutdownJobSystem();
    DestroyJobSystem();
    InitializeDirector();
    scheduler = GetDirectorScheduler();
}
