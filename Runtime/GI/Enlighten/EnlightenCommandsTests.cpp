// The glue's commands to the kit's worker, queued through its thread and run
// at once: what they set, what they ignore, their order against a flush, and
// the solving threads' task loop with its stop query.
#include "Runtime/GI/Enlighten/EnlightenCommands.h"

#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the light updates and task calls that reach it; a copy of input
// lighting writes the system's second word into every destination float.
class RecordingWorker : public Enlighten::BaseWorker
{
public:
    // The thread must end while this class is whole: it calls the overrides below and appends to
    // the vectors, which are destroyed right after this body.
    ~RecordingWorker() override { StopThread(); }

    // Copies the fields out of info instead of keeping its pointer, because the light behind it
    // need not outlive the call.
    void UpdateLight(const Enlighten::LightUpdateInfo& info) override
    {
        Light light;
        light.id = info.id;
        light.kind = info.kind;
        light.values[0] = info.values[0];
        light.values[1] = info.values[1];
        light.flags[0] = info.flags[0];
        light.flags[1] = info.flags[1];
        // The kind is what makes the downcast valid; for the other kinds range keeps its 0.
        if (info.kind == Enlighten::kLightKindPoint)
            light.range = static_cast<const Enlighten::PointLight*>(info.light)->range;
        lights.push_back(light);
    }
    void CopyInputLightingBuffer(const Enlighten::CopyInputLightingBufferInfo& info) override
    {
        // An unknown system leaves the destination untouched, which the copy test relies on.
        if (FindSystem(info.system) == nullptr)
            return;
        for (int32_t i = 0; i < info.destinationSize; ++i)
            info.destination[i] = float(info.system.b);
    }
    bool RunTask(int32_t threadIndex) override
    {
        // Recorded before the check for remaining work, so the final call that finds nothing is
        // counted too.
        taskThreads.push_back(threadIndex);
        if (tasksLeft == 0)
            return false;
        --tasksLeft;
        return true;
    }

    struct Light
    {
        Geo::GeoGuid id{0, 0};
        int32_t kind = -1;
        int32_t values[2] = {0, 0};
        uint8_t flags[2] = {0, 0};
        float range = 0;
    };
    // Filled on the worker's thread in the queued case and not locked: read them only after a
    // Flush or StopThread.
    std::vector<Light> lights;
    std::vector<int32_t> taskThreads;
    int tasksLeft = 0;
};

// The parameter chooses the mode: true starts the worker's thread so that commands are queued,
// false runs them inside the issuing call. Each TEST_P body must hold for both.
class EnlightenCommands : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The objects are added before the thread starts, so the worker's lists are complete
        // before any command looks into them.
        worker.AddSystem(&system);
        worker.AddSystem(&otherSystem);
        worker.AddProbeSet(&probeSet);
        if (GetParam())
            worker.StartThread();
        // Proves that the fixture really is in the requested mode; otherwise both runs could
        // silently test the same path.
        ASSERT_EQ(worker.ShouldQueueCommands(), GetParam());
    }
    // Waits for the worker in the queued case, where the issuing call may
    // return before the command ran.
    void Settle() { worker.Flush(); }

    RecordingWorker worker;
    // The system and the probe set share the guid (5, 1) on purpose: a command that looked in the
    // wrong list would still find a target, and the test would show it.
    Enlighten::BaseSystem system{Geo::GeoGuid{5, 1}};
    Enlighten::BaseSystem otherSystem{Geo::GeoGuid{2, 9}};
    Enlighten::BaseProbeSet probeSet{Geo::GeoGuid{5, 1}};
};

// Sends two commands that have a target and two that have none, then checks that the other system
// kept its zero guid and clean flag. The second half repeats a guid that is already set.
TEST_P(EnlightenCommands, TheEnvironmentReachesItsTargetOnlyAndOnlyWhenItChanges)
{
    IssueSetSystemEnvironmentGuid(worker, Geo::GeoGuid{5, 1}, kEnlightenEnvironmentGuid);
    IssueSetSystemEnvironmentGuid(worker, Geo::GeoGuid{5, 2}, Geo::GeoGuid{7, 7}); // held by nobody
    IssueSetProbeSetEnvironmentGuid(worker, Geo::GeoGuid{5, 1}, kEnlightenEnvironmentGuid);
    IssueSetProbeSetEnvironmentGuid(worker, Geo::GeoGuid{2, 9}, Geo::GeoGuid{7, 7}); // a system, not a probe set
    Settle();
    EXPECT_TRUE(system.GetEnvironmentGuid() == (Geo::GeoGuid{0, 8}));
    EXPECT_TRUE(system.IsInputLightingDirty());
    EXPECT_TRUE(probeSet.GetEnvironmentGuid() == (Geo::GeoGuid{0, 8}));
    EXPECT_TRUE(otherSystem.GetEnvironmentGuid() == (Geo::GeoGuid{0, 0}));
    EXPECT_FALSE(otherSystem.IsInputLightingDirty());

    // Without this reset the flag from the first command would still be up, and the repeated
    // command could not be judged.
    system.ClearInputLightingDirty();
    IssueSetSystemEnvironmentGuid(worker, Geo::GeoGuid{5, 1}, kEnlightenEnvironmentGuid);
    Settle();
    EXPECT_FALSE(system.IsInputLightingDirty()) << "the same environment again changes nothing";
}

TEST_P(EnlightenCommands, TheAlbedoCommandCarriesTheSystemsBuffers)
{
    RadiosityData data;
    // Made-up addresses, which serve only for comparing pointers and must never be dereferenced.
    data.albedoBuffer = reinterpret_cast<Enlighten::AlbedoBuffer*>(uintptr_t(0x1000));
    data.emissiveBuffer = reinterpret_cast<Enlighten::EmissiveBuffer*>(uintptr_t(0x2000));
    IssueSystemAlbedoData(worker, Geo::GeoGuid{2, 9}, data);
    // Checked before Settle, because the flush would hide a command that had wrongly been queued.
    // In the queued case the state is not yet predictable here.
    if (!GetParam())
    {
        EXPECT_TRUE(otherSystem.IsAlbedoDirty()) << "run by the time the call returns";
    }
    Settle();
    const Enlighten::SystemAlbedoData& albedo = otherSystem.GetAlbedoData();
    EXPECT_EQ(albedo.reserved0, nullptr);
    EXPECT_EQ(albedo.reserved1, nullptr);
    EXPECT_EQ(albedo.albedoBuffer, data.albedoBuffer);
    EXPECT_EQ(albedo.emissiveBuffer, data.emissiveBuffer);
    EXPECT_EQ(albedo.reserved2, nullptr);
    EXPECT_TRUE(albedo.updateAll);
    // The command was addressed to (2, 9), so the system at (5, 1) must have stayed clean.
    EXPECT_FALSE(system.IsAlbedoDirty());
    data.albedoBuffer = nullptr; // the RadiosityData must not free what it never owned
    data.emissiveBuffer = nullptr;
}

// The index is encoded in the id, the values and the range, and its remainder by 3 picks the kind
// and flags, so each record can be checked on its own. Index 4 gives remainder 1: a spotlight with
// values 4 and -4 and flags 0 and 1.
TEST_P(EnlightenCommands, LightsRunInIssueOrderBeforeAFlushReturns)
{
    // Enough commands to fill several of the queue's chunks; each light
    // leaves scope as soon as it was issued.
    const int count = 2000;
    for (int i = 0; i < count; ++i)
    {
        Geo::GeoGuid id{uint64_t(i), 3};
        if (i % 3 == 0)
        {
            Enlighten::PointLight light;
            light.range = float(i);
            IssueLightUpdate(worker, light, id, i, -i, 1, 0);
        }
        else if (i % 3 == 1)
        {
            // The light is a temporary that dies at the end of this statement, so a queued command
            // has to carry its own copy.
            IssueLightUpdate(worker, Enlighten::Spotlight(), id, i, -i, 0, 1);
        }
        else
        {
            IssueLightUpdate(worker, Enlighten::DirectionalLight(), id, i, -i, 1, 1);
        }
    }
    worker.Flush();
    // An assert, since the loop below indexes up to count and would run past the end of a shorter
    // vector.
    ASSERT_EQ(worker.lights.size(), size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const RecordingWorker::Light& light = worker.lights[size_t(i)];
        // Order is checked by the id. It is an assert because one lost or swapped light would make
        // the comparisons after it meaningless.
        ASSERT_EQ(light.id.a, uint64_t(i));
        EXPECT_EQ(light.kind, i % 3 == 0 ? Enlighten::kLightKindPoint
                                         : (i % 3 == 1 ? Enlighten::kLightKindSpot : Enlighten::kLightKindDirectional));
        EXPECT_EQ(light.values[0], i);
        EXPECT_EQ(light.values[1], -i);
        EXPECT_EQ(light.flags[0], i % 3 == 1 ? 0 : 1);
        EXPECT_EQ(light.flags[1], i % 3 == 0 ? 0 : 1);
        if (i % 3 == 0)
        {
            EXPECT_EQ(light.range, float(i));
        }
    }
}

// No Settle here: the call itself has to wait for the worker, and the values are read straight
// after it.
TEST_P(EnlightenCommands, TheInputLightingCopyIsThereWhenTheCallReturns)
{
    float values[3] = {0, 0, 0};
    CopySystemInputLighting(worker, Geo::GeoGuid{2, 9}, values, 3);
    // The recording worker writes the guid's second word, so system (2, 9) yields 9 in each float.
    EXPECT_EQ(values[0], 9.0f);
    EXPECT_EQ(values[2], 9.0f);
    // Starts at -1, a value no copy would write here, so an untouched buffer can be told from one
    // that was filled.
    float untouched[2] = {-1, -1};
    CopySystemInputLighting(worker, Geo::GeoGuid{4, 4}, untouched, 2);
    EXPECT_EQ(untouched[0], -1.0f) << "no such system";
}

// Bool() yields false and true, so each test runs once in each mode, and the names tell them apart
// in the output.
INSTANTIATE_TEST_SUITE_P(QueuedAndAtOnce, EnlightenCommands, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Queued" : "AtOnce";
                         });

// Uses no Flush, so the 50 lights can only be complete if StopThread drains the queue before it
// ends the thread.
TEST(EnlightenCommandsStop, StoppingRunsWhatIsStillQueued)
{
    RecordingWorker worker;
    worker.StartThread();
    worker.StartThread(); // already running: nothing new
    for (int i = 0; i < 50; ++i)
        IssueLightUpdate(worker, Enlighten::DirectionalLight(), Geo::GeoGuid{uint64_t(i), 0}, i, 0, 0, 0);
    worker.StopThread();
    // With the thread gone the worker is back to running commands at once.
    EXPECT_FALSE(worker.ShouldQueueCommands());
    ASSERT_EQ(worker.lights.size(), 50u);
    EXPECT_EQ(worker.lights.back().values[0], 49);
}

// Says stop once the worker has been asked for stopAfter tasks.
class TaskCountStop : public Enlighten::IStopQuery
{
public:
    TaskCountStop(const RecordingWorker& worker, size_t stopAfter) : m_Worker(worker), m_StopAfter(stopAfter) {}
    // Counts calls to RunTask, not tasks done. With "at least" as the test, a limit of 0 stops
    // before the first call.
    bool ShouldStop() override { return m_Worker.taskThreads.size() >= m_StopAfter; }

private:
    const RecordingWorker& m_Worker;
    size_t m_StopAfter;
};

// Runs the loop on the test's own thread with no worker thread started, so the counters can be
// read directly. It covers the three ways out: no work left, a stop query, and a null worker.
TEST(EnlightenCommandsTasks, TheTaskLoopRunsUntilNoneIsLeftOrItIsToldToStop)
{
    RecordingWorker worker;
    worker.tasksLeft = 4;
    RunEnlightenWorkerTasks(Enlighten::TaskRecord{&worker, nullptr, 3});
    EXPECT_EQ(worker.taskThreads, (std::vector<int32_t>{3, 3, 3, 3, 3})) << "four tasks and the call that found none";

    worker.taskThreads.clear();
    worker.tasksLeft = 10;
    // The query sees 0, 1 and then 2 recorded calls and stops at the third question, so 2 of the
    // 10 tasks are used and 8 remain.
    TaskCountStop stop(worker, 2);
    RunEnlightenWorkerTasks(Enlighten::TaskRecord{&worker, &stop, 1});
    EXPECT_EQ(worker.taskThreads.size(), 2u);
    EXPECT_EQ(worker.tasksLeft, 8);

    worker.taskThreads.clear();
    TaskCountStop already(worker, 0);
    RunEnlightenWorkerTasks(Enlighten::TaskRecord{&worker, &already, 1});
    EXPECT_TRUE(worker.taskThreads.empty()) << "a stop before the first task runs none";
    // Passes if it simply returns, as there is no worker to call.
    RunEnlightenWorkerTasks(Enlighten::TaskRecord{nullptr, nullptr, 0});
}
} // namespace
