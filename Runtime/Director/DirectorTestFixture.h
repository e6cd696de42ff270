// A director of the test's own for each test, and small playables and
// outputs that record what the graph does to them.
#pragma once

#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

#include <gtest/gtest.h>

#include <vector>

class DirectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetDirectorScheduler(), nullptr);
        InitializeDirector();
        scheduler = GetDirectorScheduler();
    }
    void TearDown() override { CleanupDirector(); }

    // A new graph (stopped) and its pointer.
    PlayableGraph* NewGraph()
    {
        PlayableGraphHandle h = PlayableGraph::Create();
        return h.Get();
    }

    DirectorScheduler* scheduler = nullptr;
};

// Records every prepare visit: the effective weight it saw and its time.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(int32_t kind = kPlayableDataScript, bool jobSafe = true) :
        Playable(kind), m_JobSafe(jobSafe)
    {
    }
    bool CanRunInJob() const override { return m_JobSafe && Playable::CanRunInJob(); }
    void PrepareFrame(const PlayableVisitInfo& visit) override
    {
        ++prepares;
        lastEffectiveWeight = visit.frameInfo->effectiveWeight;
    }
    void ProcessFrame(void*, void*, const PlayableFrameInfo&) override { ++processes; }
    void OnPlayStateChanged(int32_t state) override { playStates.push_back(state); }
    void OnPlayerPauseChanged(bool paused) override { pauses.push_back(paused); }

    int prepares = 0;
    int processes = 0;
    float lastEffectiveWeight = -1.0f;
    std::vector<int32_t> playStates;
    std::vector<bool> pauses;

private:
    bool m_JobSafe;
};

// An output that records the evaluation kinds it was evaluated with.
class RecordingOutput : public ScriptPlayableOutput
{
public:
    using ScriptPlayableOutput::ScriptPlayableOutput;
    void OnEvaluate(const PlayableFrameInfo& info) override
    {
        kinds.push_back(info.evaluationKind);
        deltas.push_back(info.deltaTime);
    }
    std::vector<int32_t> kinds;
    std::vector<double> deltas;
};
