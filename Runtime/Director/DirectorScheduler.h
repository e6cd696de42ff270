// The director scheduler: the one object that runs every playing playable
// graph inside the player loop. It samples time once per frame and once per
// fixed step (the frame sample also runs the audio-clock sampler), keeps per
// update stage (0..6) the graphs evaluated in parallel jobs, the graphs
// evaluated on the main thread and the stage callbacks their outputs asked
// for, and owns the graph command queue.
//
// Created at runtime initialisation and destroyed at runtime clean-up; it
// fills the player loop's ten playable slots and the playable handle queries
// while it lives. Main thread, except the job invocations of a stage.
#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Director/PlayableOutput.h"

#include <cstdint>
#include <vector>

class AtomicStack;
class PlayableGraph;

struct DirectorTimeSample
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float realDeltaTime = 0.0f;
    float dspDeltaTime = 0.0f;
    uint64_t dspPosition = 0;
    double dspPositionFraction = 0.0;
    double smoothedDrift = 0.0;
    uint64_t gameSamplePosition = 0;
    double gameSampleFraction = 0.0;
    uint32_t sampleRate = 0;
    uint32_t bufferLength = 0;
    uint64_t lastDeviceClock = 0;

    // DSP delta time through the last device clock back to 0.
    void ResetAudioClock();
};

struct DirectorStageEntry
{
    DirectorTimeSample sample;
    PlayableGraph* graph = nullptr;
};

enum
{
    kDirectorStageCount = 7
};

// What the audio-clock sampler reads of the audio device; null answers (no
// module, or a rate of 0) count as no clock.
struct DirectorAudioClock
{
    uint64_t deviceClock;
    uint32_t sampleRate;
    uint32_t bufferLength;
};

class DirectorScheduler
{
public:
    DirectorScheduler();
    ~DirectorScheduler();
    DirectorScheduler(const DirectorScheduler&) = delete;
    DirectorScheduler& operator=(const DirectorScheduler&) = delete;

    // The player-loop steps.
    void SampleTime();
    void SampleFixedTime();
    // Stages 0..5 (5 also cleans up), gated by the world-playing flag; stage 6
    // by frame rendering and the device's readiness.
    void RunStage(int32_t stage);
    void DeferredEvaluate();

    // The frame sample from these values (SampleTime reads them from the time
    // manager and the audio module). clock null: no audio module.
    void SampleTimeWith(float timeScale, float deltaTime, float realDeltaTime, const DirectorAudioClock* clock);
    void SampleFixedTimeWith(float timeScale, float fixedDelta, float realDeltaTime);
    // Stage s without the world and device gates.
    void StepStage(int32_t stage);
    void EvaluateStage(int32_t stage);
    void RunStageCallbacks(int32_t stage);
    // Destroys the pending playables of every playing graph.
    void CleanupPlayingGraphs();

    // Queues command for graph. Any thread.
    void QueueCommand(PlayableGraph* graph, int32_t command);
    void ProcessCommands();
    void RebuildStageLists();
    void OnPlayerPauseChanged(bool paused);

    DirectorList<PlayableGraph>& GetPlayingGraphs() { return m_PlayingGraphs; }
    DirectorList<PlayableGraph>& GetStoppedGraphs() { return m_StoppedGraphs; }
    const DirectorTimeSample& GetFrameSample() const { return m_FrameSample; }
    const DirectorTimeSample& GetFixedSample() const { return m_FixedSample; }
    DirectorTimeSample& GetFrameSampleForTests() { return m_FrameSample; }
    const std::vector<DirectorStageEntry>& GetJobList(int32_t stage) const { return m_JobLists[stage]; }
    const std::vector<DirectorStageEntry>& GetMainThreadList(int32_t stage) const { return m_MainThreadLists[stage]; }
    std::vector<PlayableGraphHandle>& GetDeferredList() { return m_DeferredList; }
    void ResetAudioClocks();

    struct StageCallback
    {
        PlayableStageCallback callback;
        std::vector<PlayableOutput*> outputs;
    };
    const std::vector<StageCallback>& GetStageCallbacks(int32_t stage) const { return m_StageCallbacks[stage]; }

    // The delta a graph of this time update mode receives from sample.
    static double DeltaForMode(const DirectorTimeSample& sample, int32_t mode);
    static void EvaluateEntry(const DirectorStageEntry& entry, bool inJob);

private:
    void RunAudioClockSampler(const DirectorAudioClock* clock);

    DirectorTimeSample m_FrameSample;
    DirectorTimeSample m_FixedSample;
    std::vector<DirectorStageEntry> m_JobLists[kDirectorStageCount];
    std::vector<DirectorStageEntry> m_MainThreadLists[kDirectorStageCount];
    std::vector<StageCallback> m_StageCallbacks[kDirectorStageCount];
    DirectorList<PlayableGraph> m_PlayingGraphs;
    DirectorList<PlayableGraph> m_StoppedGraphs;
    std::vector<PlayableGraphHandle> m_DeferredList;
    AtomicStack* m_Commands;
    bool m_ProcessingCommands = false;
};

// The managed handles' validity query: whether node is a handle node of the
// director (any other address, a script's forged handle, is refused without
// being read) whose version is version and whose target is alive.
bool DirectorIsHandleNodeValid(void* node, uint32_t version);

// The scheduler, null outside InitializeDirector .. CleanupDirector.
DirectorScheduler* GetDirectorScheduler();
// Creates the scheduler with the module's stacks and pool (the playable
// stack pre-filled with 128 nodes of version 11), installs the player-loop
// steps, the pause notice, the audio-clock reset and the handle queries.
// Nothing when it exists already.
void InitializeDirector();
// Undoes InitializeDirector in its order: the pool, the command stack (still
// queued commands dropped), the handle-node stacks, then the lists.
void CleanupDirector();
