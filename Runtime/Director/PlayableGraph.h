// A graph of playables and outputs, created, played, stopped and destroyed
// by its native users and evaluated by the director scheduler at its update
// stage. State changes that move a graph between the scheduler's lists go
// through the scheduler's command queue, so that worker threads may queue
// demotions. Main thread unless stated.
#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

#include <cstdint>
#include <vector>

class Playable;
class PlayableOutput;

enum DirectorTimeUpdateMode : int32_t
{
    kDirectorUpdateDSPClock = 0,
    kDirectorUpdateGameTime = 1,
    kDirectorUpdateUnscaledGameTime = 2,
    kDirectorUpdateManual = 3,
};

enum PlayableGraphFlags : uint8_t
{
    kGraphPlaying = 1u << 0,
    kGraphDeferredEvaluate = 1u << 1,
    kGraphJobSafe = 1u << 2,
    kGraphTopologyChanged = 1u << 3,
};

enum PlayableGraphCommand : int32_t
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
    kGraphCommandRecheckJobSafety = 3,
    kGraphCommandDemote = 4,
};

class PlayableGraph : public DirectorListElement
{
public:
    // Creates a graph at the end of the scheduler's stopped list.
    static PlayableGraphHandle Create();
    // Ignored for an invalid handle; releases the resolver at once, the graph
    // is freed by the destroy command.
    static void Destroy(PlayableGraphHandle handle);

    PlayableGraphHandle GetHandle();

    // The managed object that resolves the graph's exposed references, held
    // strongly; null releases the one held.
    void SetResolver(ScriptingObjectPtr resolver);
    ScriptingObjectPtr GetResolver() const;

    void Play();
    void Stop();
    void SetTimeUpdateMode(int32_t mode);
    int32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Stored only while the graph is stopped; a stage outside 0..6 is refused
    // with an error.
    void SetUpdateStage(int32_t stage);
    int32_t GetUpdateStage() const { return m_UpdateStage; }
    void RecheckJobSafety();
    // Any thread (a worker's prepare pass demotes its graph).
    void DemoteFromJobs();

    // Takes ownership of playable, which must not belong to another graph.
    void AddPlayable(Playable* playable);
    void DestroyPlayable(PlayableHandle handle);
    void DestroySubgraph(PlayableHandle handle);
    void DestroyPendingPlayables();
    // Takes ownership of output (made for this graph), appending it.
    void AddOutput(PlayableOutput* output);
    void DestroyAllOutputs();
    // Manual evaluation by delta.
    void Evaluate(double delta);

    // One evaluation over the outputs.
    void EvaluateOutputs(int32_t kind, uint64_t samplePosition, int32_t sampleRate, bool inJob, double delta);

    // The flags change through atomic operations: a worker may demote its
    // graph while the main thread handles commands.
    uint8_t GetFlags() const { return __atomic_load_n(&m_Flags, __ATOMIC_RELAXED); }
    bool IsPlaying() const { return (GetFlags() & kGraphPlaying) != 0; }
    bool IsJobSafe() const { return (GetFlags() & kGraphJobSafe) != 0; }
    void SetFlagBits(uint8_t bits) { __atomic_fetch_or(&m_Flags, bits, __ATOMIC_RELAXED); }
    void ClearFlagBits(uint8_t bits) { __atomic_fetch_and(&m_Flags, static_cast<uint8_t>(~bits), __ATOMIC_RELAXED); }
    void ClearTopologyChanged() { ClearFlagBits(kGraphTopologyChanged); }
    uint64_t GetFrameCounter() const { return m_FrameCounter; }
    void IncrementFrameCounter() { ++m_FrameCounter; }
    int32_t GetPlayableCount() const { return m_PlayableCount; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    const DirectorList<Playable>& GetPlayables() const { return m_Playables; }
    const DirectorList<PlayableOutput>& GetOutputs() const { return m_Outputs; }
    int32_t GetOutputCount() const;
    bool AllPlayablesCanRunInJob() const;

    // Steps of fetching what an evaluation reads ahead of it, each taking what
    // the one before fetched: 0 the first output, 1 its source's handle node,
    // 2 the source playable, 3 the source's port record. Any thread.
    void Prefetch(int step) const;

    // The command queue's handling of one command (the scheduler calls it).
    void HandleCommand(int32_t command, bool& rebuildLists);

private:
    PlayableGraph();
    ~PlayableGraph();
    void SetTopologyChanged() { SetFlagBits(kGraphTopologyChanged); }
    void FreeGraph();
    friend class Playable;

    VersionedHandleNode* m_HandleNode = nullptr;
    int32_t m_TimeUpdateMode = kDirectorUpdateDSPClock;
    uint64_t m_FrameCounter = 0xDEADBEEFull;
    int32_t m_UpdateStage = 2;
    int32_t m_PlayableCount = 0;
    double m_LastDeltaTime = 0.0;
    DirectorList<Playable> m_Playables;
    std::vector<PlayableHandle> m_PendingDestruction;
    DirectorList<PlayableOutput> m_Outputs;
    std::vector<PlayableHandle> m_SpareHandles;
    uint8_t m_Flags = kGraphJobSafe | kGraphTopologyChanged;
    ScriptingGCHandle m_Resolver;
};
