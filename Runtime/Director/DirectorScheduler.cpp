/*
 * Runs playable graphs from the player loop. The time steps record a frame or fixed clock sample,
 * and a stage step then applies queued graph commands, evaluates the graphs listed for that stage
 * and calls the stage's callbacks with their outputs. Changes to graphs travel as commands on an
 * atomic stack, and the stage lists are rebuilt only when a handled command asks for it. Script
 * handles refer to pooled nodes whose version changes on release, which makes old handles
 * detectable. InitializeDirector sets up the pools before installing the steps, and
 * CleanupDirector removes the steps before destroying graphs and pools.
 */
#include "Runtime/Director/DirectorScheduler.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableCallbacks.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/PendingSubsystemBindings.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace
{
// Null outside the span between InitializeDirector and CleanupDirector, which is why the loop
// steps and callbacks below test it.
DirectorScheduler* s_Scheduler = nullptr;
// One stack of released nodes per kind. A null entry means no pooling: acquiring then allocates
// and releasing then frees.
AtomicStack* s_HandleStacks[kHandleNodeKindCount] = {};

// One queued command. Data slot 0 of link holds the node's own address, so whoever pops the link
// can find and free the whole node.
struct GraphCommandNode
{
    AtomicNode link;
    PlayableGraph* graph;
    int32_t command;
};

// Every handle node ever made, until it is freed: a handle that a script
// hands back is a plain value and may name any address, so the managed
// queries look its node up here before reading it.
std::mutex s_HandleNodeRegistryMutex;
// A function-local static exists from its first use, whatever the order of static initializers.
// Callers hold s_HandleNodeRegistryMutex while they touch the set.
std::unordered_set<const void*>& HandleNodeRegistry()
{
    static std::unordered_set<const void*> registry;
    return registry;
}

// Compares the address only and does not read the memory behind it, so an arbitrary value can be
// asked about.
bool IsRegisteredHandleNode(const void* node)
{
    std::lock_guard<std::mutex> lock(s_HandleNodeRegistryMutex);
    return HandleNodeRegistry().count(node) != 0;
}

// The node leaves the registry before its memory is freed; the other way round, a lookup could
// still approve a freed address.
void FreeHandleNode(VersionedHandleNode* node)
{
    {
        std::lock_guard<std::mutex> lock(s_HandleNodeRegistryMutex);
        HandleNodeRegistry().erase(node);
    }
    MemoryFree(node, kMemDirector);
}

// The node starts without a target, so it fails the validity check until AcquireHandleNode gives
// it one.
VersionedHandleNode* NewHandleNode(HandleNodeKind kind, uint32_t version)
{
    void* memory = MemoryAllocateAligned(sizeof(VersionedHandleNode), kMemDirector, 16, __FILE__, __LINE__);
    VersionedHandleNode* node = new (memory) VersionedHandleNode();
    node->link.SetData(0, node);
    node->version = version;
    node->kind = static_cast<uint32_t>(kind);
    node->target = nullptr;
    std::lock_guard<std::mutex> lock(s_HandleNodeRegistryMutex);
    HandleNodeRegistry().insert(node);
    return node;
}

// Frees the nodes resting on the stack. Nodes still held by an owner are not on it and stay
// registered.
void DrainHandleStack(AtomicStack* stack)
{
    while (AtomicNode* n = stack->Pop())
        FreeHandleNode(static_cast<VersionedHandleNode*>(n->GetData(0)));
}

// Whole and fractional parts of a non-negative sample count into a position
// and its carried fraction.
void AddSamples(uint64_t& position, double& fraction, double samples)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // counts.
    if (!(samples > 0.0))
        return;
    const double whole = std::floor(samples);
    position += whole >= 1.8e19 ? 0 : static_cast<uint64_t>(whole);
    fraction += samples - whole;
    // Carries a full sample out of the fraction. From position 100 and fraction 0.7, adding 800.5
    // gives 900 and 1.2, which becomes 901 and 0.2. The sum stays below 2, so one carry is enough.
    if (fraction > 1.0)
    {
        position += 1;
        fraction -= std::floor(fraction);
    }
}

// Subtracting the unsigned values directly would wrap when b is larger; 5 and 8 give -3 here.
double SignedDifference(uint64_t a, uint64_t b)
{
    return a >= b ? static_cast<double>(a - b) : -static_cast<double>(b - a);
}

// The fewest graphs one job invocation of a stage takes.
constexpr int32_t kGraphsPerRun = 4;

// Lives on the stack of EvaluateStage, which waits for the jobs before it returns. The jobs only
// read it.
struct DirectorStageJobData
{
    const DirectorStageEntry* entries;
    JobRange ranges[kMaxJobRanges];
};

// One invocation evaluates a contiguous run of graphs, each whole.
void DirectorStageJob(void* userData, uint32_t index)
{
    const DirectorStageJobData& data = *static_cast<const DirectorStageJobData*>(userData);
    const JobRange& range = data.ranges[index];
    // What the next graphs' evaluations read is fetched in steps ahead of
    // them, each step a graph later than the one it takes from: the graph
    // five ahead, then its first output, its source's handle node, the source
    // and its port record.
    const int32_t end = range.start + range.count;
    for (int32_t i = range.start; i < end; ++i)
    {
        if (i + 5 < end)
            __builtin_prefetch(data.entries[i + 5].graph);
        // At i = 10 this takes step 0 of graph 14, step 1 of 13, step 2 of 12 and step 3 of 11. A
        // graph in mid-run has thus had its four steps, in order, by the time its turn comes.
        for (int step = 0; step < 4; ++step)
            if (i + 4 - step < end)
                data.entries[i + 4 - step].graph->Prefetch(step);
        DirectorScheduler::EvaluateEntry(data.entries[i], true);
    }
}

void StepSampleTime()
{
    if (s_Scheduler != nullptr)
        s_Scheduler->SampleTime();
}
void StepSampleFixedTime()
{
    if (s_Scheduler != nullptr)
        s_Scheduler->SampleFixedTime();
}
// The stage is a template argument because the loop slots hold plain functions without parameters,
// so each stage needs a function of its own.
template <int Stage>
void StepStage()
{
    if (s_Scheduler != nullptr)
        s_Scheduler->RunStage(Stage);
}
void StepDeferredEvaluate()
{
    if (s_Scheduler != nullptr)
        s_Scheduler->DeferredEvaluate();
}

void OnDirectorPlayerPause(bool paused)
{
    if (s_Scheduler != nullptr)
        s_Scheduler->OnPlayerPauseChanged(paused);
}

void ClearDirectorCallbackSets()
{
    GetPlayableCallbackCache().Clear();
}

// Forgets the latched rate and buffer length, so the next frame sample takes them from the new
// configuration.
void OnDirectorAudioConfigurationChanged()
{
    if (s_Scheduler != nullptr)
        s_Scheduler->ResetAudioClocks();
}


// Handles of every kind share the query: a node is a node of its graph while
// its version matches and it has a target. Only playable nodes answer a type.
ScriptingObjectPtr DirectorPlayableType(void* node, uint32_t version)
{
    // The validity test has to come first: it consults the registry before the node's kind is
    // read.
    if (!DirectorIsHandleNodeValid(node, version) ||
        static_cast<const VersionedHandleNode*>(node)->kind != kPlayableHandleNodes)
        return nullptr;
    const Playable* playable = static_cast<const Playable*>(static_cast<VersionedHandleNode*>(node)->target);
    ScriptingClassPtr klass = playable->GetScriptClass();
    return klass != nullptr ? ScriptingClassGetSystemType(klass) : nullptr;
}

// Fills the player loop's slots, or clears the same set when install is false, so the two
// directions cannot drift apart.
void InstallDirectorSteps(bool install)
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots.playablesFrameBegin = install ? &StepSampleTime : nullptr;
    slots.playablesFixedBegin = install ? &StepSampleFixedTime : nullptr;
    slots.playablesGroup0 = install ? &StepStage<0> : nullptr;
    slots.playablesGroup1 = install ? &StepStage<1> : nullptr;
    slots.playablesGroup2 = install ? &StepStage<2> : nullptr;
    slots.playablesGroup3 = install ? &StepStage<3> : nullptr;
    slots.playablesGroup4 = install ? &StepStage<4> : nullptr;
    slots.playablesPendingChanges = install ? &StepDeferredEvaluate : nullptr;
    slots.playablesGroup5 = install ? &StepStage<5> : nullptr;
    slots.playablesGroup6 = install ? &StepStage<6> : nullptr;
}

void DirectorRuntimeInitialize(void*)
{
    InitializeDirector();
}
void DirectorRuntimeCleanup(void*)
{
    CleanupDirector();
}
} // namespace

// Kept by the linker (see CMakeLists.txt): the director starts with the
// runtime.
extern RegisterRuntimeInitializeAndCleanup g_DirectorSchedulerRegistration;
RegisterRuntimeInitializeAndCleanup g_DirectorSchedulerRegistration(&DirectorRuntimeInitialize,
                                                                    &DirectorRuntimeCleanup, 0);

// Takes a released node of the kind if there is one. The node keeps the version its last release
// gave it, so handles from its earlier use no longer match.
VersionedHandleNode* AcquireHandleNode(HandleNodeKind kind, void* target)
{
    VersionedHandleNode* node = nullptr;
    if (AtomicStack* stack = s_HandleStacks[kind])
        if (AtomicNode* n = stack->Pop())
            node = static_cast<VersionedHandleNode*>(n->GetData(0));
    if (node == nullptr)
        node = NewHandleNode(kind, 10);
    node->target = target;
    return node;
}

// Ends the life of the handles that carry the node's current version. A null node is ignored.
void ReleaseHandleNode(HandleNodeKind kind, VersionedHandleNode* node)
{
    if (node == nullptr)
        return;
    node->target = nullptr;
    // A handle made at version 10 fails once the node reads 11. This has to happen before the
    // push, since another thread may take the node as soon as it is on the stack.
    ++node->version;
    if (AtomicStack* stack = s_HandleStacks[kind])
        stack->Push(&node->link);
    else
        FreeHandleNode(node);
}

// The zeros serve as "not started" marks: RunAudioClockSampler refills rate, buffer length and
// positions from the next clock it sees. The time scale and the game deltas are left alone.
void DirectorTimeSample::ResetAudioClock()
{
    dspDeltaTime = 0.0f;
    dspPosition = 0;
    dspPositionFraction = 0.0;
    smoothedDrift = 0.0;
    gameSamplePosition = 0;
    gameSampleFraction = 0.0;
    sampleRate = 0;
    bufferLength = 0;
    lastDeviceClock = 0;
}

DirectorScheduler::DirectorScheduler() : m_Commands(CreateAtomicStack())
{
    m_DeferredList.reserve(10);
}

// Commands still queued are freed without being carried out.
DirectorScheduler::~DirectorScheduler()
{
    if (m_Commands != nullptr)
    {
        while (AtomicNode* n = m_Commands->Pop())
            MemoryFree(n->GetData(0), kMemTempJobAlloc);
        DestroyAtomicStack(m_Commands);
    }
}

void DirectorScheduler::ResetAudioClocks()
{
    m_FrameSample.ResetAudioClock();
    m_FixedSample.ResetAudioClock();
}

// Gathers the inputs and leaves the arithmetic to SampleTimeWith. Without a time manager the scale
// is 1 and the deltas are 0.
void DirectorScheduler::SampleTime()
{
    float scale = 1.0f, delta = 0.0f, real = 0.0f;
    if (TimeManager* time = GetTimeManager())
    {
        scale = time->GetTimeScale();
        delta = time->GetDeltaTime();
        real = time->GetUnscaledDeltaTime();
    }
    DirectorAudioClock clock{};
    IAudio* audio = GetAudioModule();
    bool haveClock = false;
    if (audio != nullptr)
    {
        clock.deviceClock = audio->GetDSPClock();
        clock.sampleRate = audio->GetOutputSampleRate();
        clock.bufferLength = audio->GetDSPBufferLength();
        haveClock = true;
    }
    // A null clock tells the sampler that there is no audio module, and it resets the audio side.
    SampleTimeWith(scale, delta, real, haveClock ? &clock : nullptr);
}

void DirectorScheduler::SampleFixedTime()
{
    float scale = 1.0f, fixed = 0.0f, real = 0.0f;
    if (TimeManager* time = GetTimeManager())
    {
        scale = time->GetTimeScale();
        fixed = time->GetFixedDeltaTime();
        real = time->GetUnscaledDeltaTime();
    }
    SampleFixedTimeWith(scale, fixed, real);
}

void DirectorScheduler::SampleTimeWith(float timeScale, float deltaTime, float realDeltaTime,
                                       const DirectorAudioClock* clock)
{
    RefillPlayableConnectionsPool();
    m_FrameSample.timeScale = timeScale;
    m_FrameSample.deltaTime = deltaTime;
    m_FrameSample.realDeltaTime = realDeltaTime;
    RunAudioClockSampler(clock);
    // Counts a frame for graphs in stages 2 and up, the ones that use the frame sample. Stages 0
    // and 1 are counted in SampleFixedTimeWith.
    for (int32_t stage = 2; stage < kDirectorStageCount; ++stage)
    {
        for (DirectorStageEntry& e : m_JobLists[stage])
            e.graph->IncrementFrameCounter();
        for (DirectorStageEntry& e : m_MainThreadLists[stage])
            e.graph->IncrementFrameCounter();
    }
}

void DirectorScheduler::SampleFixedTimeWith(float timeScale, float fixedDelta, float realDeltaTime)
{
    m_FixedSample.timeScale = timeScale;
    m_FixedSample.deltaTime = fixedDelta;
    m_FixedSample.realDeltaTime = realDeltaTime;
    for (int32_t stage = 0; stage < 2; ++stage)
    {
        for (DirectorStageEntry& e : m_JobLists[stage])
            e.graph->IncrementFrameCounter();
        for (DirectorStageEntry& e : m_MainThreadLists[stage])
            e.graph->IncrementFrameCounter();
    }
}

// Keeps two running positions in samples. The game position follows real time and jumps to the
// device clock when it strays too far; the DSP position also follows real time but is steered
// gently towards the device clock, so its delta stays smooth. Rate and buffer length are latched
// on the first usable clock and kept until a reset.
void DirectorScheduler::RunAudioClockSampler(const DirectorAudioClock* clock)
{
    DirectorTimeSample& s = m_FrameSample;
    // A module that answers a rate of 0 has no clock to follow: every delta
    // would divide by it.
    if (clock == nullptr || (s.sampleRate == 0 && clock->sampleRate == 0))
    {
        s.ResetAudioClock();
        return;
    }
    if (s.sampleRate == 0)
        s.sampleRate = clock->sampleRate;
    if (s.bufferLength == 0)
        s.bufferLength = clock->bufferLength;
    const uint64_t c = clock->deviceClock;
    if (s.lastDeviceClock == 0)
        s.lastDeviceClock = c;
    // Real time in samples: 0.01 s at a rate of 48000 is 480.
    double h = static_cast<double>(s.sampleRate) * static_cast<double>(s.realDeltaTime);
    AddSamples(s.gameSamplePosition, s.gameSampleFraction, h);
    // Two buffers are tolerated. With a buffer of 1024, a gap above 2048 samples moves the
    // position straight to the device clock.
    if (std::fabs(SignedDifference(s.gameSamplePosition, c)) > 2.0 * static_cast<double>(s.bufferLength))
    {
        s.gameSamplePosition = c;
        s.gameSampleFraction = 0.0;
    }
    // The first sample adopts the device clock and advances by nothing. While the device clock
    // still reads 0, this repeats and the delta stays 0.
    if (s.dspPosition == 0)
    {
        s.dspPosition = c;
        s.dspPositionFraction = 0.0;
        s.smoothedDrift = 0.0;
        h = 0.0;
    }
    // The drift is averaged only when the device clock has moved, half old and half new; a
    // repeated reading would count the time since the last move as drift.
    if (c != s.lastDeviceClock)
        s.smoothedDrift = 0.5 * s.smoothedDrift + 0.5 * SignedDifference(c, s.dspPosition);
    double correction = 0.0;
    // Drift within half a buffer is ignored. With a buffer of 1024, a drift of 1000 exceeds 512,
    // so over 0.01 s the correction is 1000 x 0.01 x 0.5 = 5 samples, and a step of 480 becomes
    // 485.
    if (std::fabs(s.smoothedDrift) > 0.5 * static_cast<double>(s.bufferLength))
        correction = s.smoothedDrift * static_cast<double>(s.realDeltaTime) * 0.5;
    // A large negative drift could outweigh the step, and the clamp keeps the DSP position from
    // running backwards.
    const double w = std::max(h + correction, 0.0);
    AddSamples(s.dspPosition, s.dspPositionFraction, w);
    s.dspDeltaTime = static_cast<float>(w / static_cast<double>(s.sampleRate));
    s.lastDeviceClock = c;
}

// Modes other than the three clocks get 0, so their graphs are evaluated without advancing.
double DirectorScheduler::DeltaForMode(const DirectorTimeSample& sample, int32_t mode)
{
    switch (mode)
    {
        case kDirectorUpdateDSPClock: return sample.dspDeltaTime;
        case kDirectorUpdateGameTime: return sample.deltaTime;
        case kDirectorUpdateUnscaledGameTime: return sample.realDeltaTime;
        default: return 0.0;
    }
}

void DirectorScheduler::EvaluateEntry(const DirectorStageEntry& entry, bool inJob)
{
    PlayableGraph* graph = entry.graph;
    const int32_t mode = graph->GetTimeUpdateMode();
    // Graphs on the DSP clock get the steered position, the others the game position. Either one
    // is in samples, so the sample rate is passed with it.
    const uint64_t position =
        mode == kDirectorUpdateDSPClock ? entry.sample.dspPosition : entry.sample.gameSamplePosition;
    graph->EvaluateOutputs(kPlayableEvaluateFrame, position, static_cast<int32_t>(entry.sample.sampleRate), inJob,
                           DeltaForMode(entry.sample, mode));
}

// Evaluates the job-safe graphs first, then the main-thread ones, and sends notifications only
// after both.
void DirectorScheduler::EvaluateStage(int32_t stage)
{
    const DirectorTimeSample& sample = stage < 2 ? m_FixedSample : m_FrameSample;
    std::vector<DirectorStageEntry>& jobs = m_JobLists[stage];
    if (!jobs.empty())
    {
        // Each entry gets its own copy of the sample before the jobs start, so the workers have no
        // need to reach into the scheduler.
        for (DirectorStageEntry& e : jobs)
            e.sample = sample;
        // Graphs are handed out in runs (a few per worker) rather than one
        // invocation each: a graph of a few playables costs less than the
        // scheduling of a job of its own.
        DirectorStageJobData data;
        data.entries = jobs.data();
        const int32_t count = static_cast<int32_t>(jobs.size());
        // Four graphs or fewer make a single run, evaluated right here without scheduling a job.
        const int32_t runs = count <= kGraphsPerRun ? 1 : SplitJobRanges(data.ranges, count, kGraphsPerRun);
        if (runs == 1)
        {
            data.ranges[0] = JobRange{0, count, 1};
            DirectorStageJob(&data, 0);
        }
        else
        {
            JobGroupHandle group;
            ScheduleParallelJob(group, &DirectorStageJob, &data, runs, nullptr);
            // Both data and the entries must outlive the jobs, and the steps below rely on
            // finished outputs.
            WaitForJobGroup(group);
        }
    }
    for (DirectorStageEntry& e : m_MainThreadLists[stage])
    {
        e.sample = sample;
        EvaluateEntry(e, false);
    }
    // Notifications are held back to this point so that they run on the calling thread, when no
    // graph of the stage is still being evaluated.
    for (DirectorStageEntry& e : jobs)
        e.graph->GetOutputs().ForEach([](PlayableOutput* o) { o->NotifyIfNeeded(); });
    for (DirectorStageEntry& e : m_MainThreadLists[stage])
        e.graph->GetOutputs().ForEach([](PlayableOutput* o) { o->NotifyIfNeeded(); });
}

void DirectorScheduler::RunStageCallbacks(int32_t stage)
{
    for (StageCallback& c : m_StageCallbacks[stage])
        c.callback(c.outputs.data(), static_cast<int32_t>(c.outputs.size()), stage);
}

// Commands go first so that a graph started or stopped since the last step is listed correctly for
// this one. The callbacks go last because they receive the outputs just evaluated.
void DirectorScheduler::StepStage(int32_t stage)
{
    ProcessCommands();
    EvaluateStage(stage);
    RunStageCallbacks(stage);
}

// The pending playables go first, and the commands waiting at that point are then applied.
void DirectorScheduler::CleanupPlayingGraphs()
{
    m_PlayingGraphs.ForEach([](PlayableGraph* g) { g->DestroyPendingPlayables(); });
    ProcessCommands();
}

void DirectorScheduler::RunStage(int32_t stage)
{
    if (stage < 0 || stage >= kDirectorStageCount)
        return;
    // The last stage depends on rendering and a valid graphics device rather than on the world
    // playing.
    if (stage == 6)
    {
        if (IsFrameRenderingEnabled() && IsGfxDevice() && GetGfxDevice()->IsValidState())
            StepStage(6);
        return;
    }
    if (IsWorldPlaying())
        StepStage(stage);
    // Outside the playing test on purpose of order: the cleanup also runs while the world is not
    // playing, when the evaluation above is skipped.
    if (stage == 5)
        CleanupPlayingGraphs();
}

void DirectorScheduler::DeferredEvaluate()
{
    std::vector<PlayableGraphHandle> list;
    list.swap(m_DeferredList);
    // Handles are resolved again here, so one that no longer leads to a graph is passed over, as
    // is a graph whose flag has been cleared. The delta of 0 evaluates without advancing time.
    for (const PlayableGraphHandle& h : list)
        if (PlayableGraph* g = h.Get())
            if ((g->GetFlags() & kGraphDeferredEvaluate) != 0)
                g->Evaluate(0.0);
    list.clear();
    m_DeferredList.swap(list);
    ProcessCommands();
}

void DirectorScheduler::QueueCommand(PlayableGraph* graph, int32_t command)
{
    // A command lives for a frame at most and may be made on a worker (a
    // demotion): the job-temporary label.
    void* memory = MemoryAllocateAligned(sizeof(GraphCommandNode), kMemTempJobAlloc, 16, __FILE__, __LINE__);
    GraphCommandNode* node = new (memory) GraphCommandNode();
    node->link.SetData(0, node);
    node->graph = graph;
    node->command = command;
    // From here on the node belongs to whoever pops it, and may already be freed; it must not be
    // touched after the push.
    m_Commands->Push(&node->link);
}

void DirectorScheduler::ProcessCommands()
{
    // Handling a command may lead back here. The inner call returns at once, and the outer loop
    // picks up what was queued meanwhile.
    if (m_ProcessingCommands)
        return;
    m_ProcessingCommands = true;
    bool rebuild = false;
    std::vector<std::pair<PlayableGraph*, int32_t>> pairs;
    // A handler can queue further commands, which the next pass takes. The limit of ten stops
    // commands that keep producing others from holding up the frame; what remains waits for the
    // next call.
    for (int pass = 0; pass < 10; ++pass)
    {
        pairs.clear();
        while (AtomicNode* n = m_Commands->Pop())
        {
            GraphCommandNode* node = static_cast<GraphCommandNode*>(n->GetData(0));
            pairs.emplace_back(node->graph, node->command);
            MemoryFree(node, kMemTempJobAlloc);
        }
        if (pairs.empty())
            break;
        // The stack returns the newest command first. Queued as A, B, C they are popped as C, B,
        // A, and walking backwards restores the order.
        for (size_t i = pairs.size(); i-- > 0;)
            pairs[i].first->HandleCommand(pairs[i].second, rebuild);
    }
    // One rebuild after the passes covers the whole batch, however many commands asked for it.
    if (rebuild)
        RebuildStageLists();
    m_ProcessingCommands = false;
}

// Derives the stage lists afresh from the playing graphs. They hold plain pointers, so a command
// that takes a graph out of play has to request a rebuild.
void DirectorScheduler::RebuildStageLists()
{
    for (int32_t s = 0; s < kDirectorStageCount; ++s)
    {
        m_JobLists[s].clear();
        m_MainThreadLists[s].clear();
        m_StageCallbacks[s].clear();
    }
    std::vector<PlayableStageCallbackEntry> entries;
    for (PlayableGraph* g = m_PlayingGraphs.front(); g != nullptr; g = m_PlayingGraphs.next(g))
    {
        DirectorStageEntry entry;
        entry.graph = g;
        const int32_t stage = g->GetUpdateStage();
        (g->IsJobSafe() ? m_JobLists : m_MainThreadLists)[stage].push_back(entry);
        g->GetOutputs().ForEach([&](PlayableOutput* o) {
            entries.clear();
            o->GetStageCallbacks(entries);
            for (const PlayableStageCallbackEntry& e : entries)
            {
                // Entries with a stage out of range or without a callback are dropped; the stage
                // is used as an array index just below.
                if (e.stage < 0 || e.stage >= kDirectorStageCount || e.callback == nullptr)
                    continue;
                std::vector<StageCallback>& list = m_StageCallbacks[e.stage];
                StageCallback* found = nullptr;
                // Outputs that share a callback are gathered under one record, so it is called
                // once per stage with all of them. Three outputs with the same callback make one
                // call with a count of 3.
                for (StageCallback& c : list)
                    if (c.callback == e.callback)
                        found = &c;
                if (found == nullptr)
                {
                    list.push_back(StageCallback{e.callback, {}});
                    // Taken after the push, which may move the vector's elements.
                    found = &list.back();
                }
                found->outputs.push_back(o);
            }
        });
    }
}

// Reaches playables in playing graphs only; those in stopped graphs are not told.
void DirectorScheduler::OnPlayerPauseChanged(bool paused)
{
    m_PlayingGraphs.ForEach([paused](PlayableGraph* g) {
        g->GetPlayables().ForEach([paused](Playable* p) { p->OnPlayerPauseChanged(paused); });
    });
}

bool DirectorIsHandleNodeValid(void* node, uint32_t version)
{
    // The registry lookup guards the reads below: a value that is not a live node is rejected
    // without being dereferenced.
    if (node == nullptr || !IsRegisteredHandleNode(node))
        return false;
    const VersionedHandleNode* n = static_cast<const VersionedHandleNode*>(node);
    return n->version == version && n->target != nullptr;
}

DirectorScheduler* GetDirectorScheduler()
{
    return s_Scheduler;
}

// Does nothing on a second call. The connection pool and handle stacks come before the scheduler,
// and the loop steps are installed once it exists.
void InitializeDirector()
{
    if (s_Scheduler != nullptr)
        return;
    CreatePlayableConnectionsPool();
    for (int k = 0; k < kHandleNodeKindCount; ++k)
        s_HandleStacks[k] = CreateAtomicStack();
    // Stocks the playable stack so that the first 128 acquisitions need no allocation.
    for (int i = 0; i < 128; ++i)
        s_HandleStacks[kPlayableHandleNodes]->Push(&NewHandleNode(kPlayableHandleNodes, 11)->link);
    s_Scheduler = new DirectorScheduler();
    InstallDirectorSteps(true);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPause.Register(&OnDirectorPlayerPause);
    callbacks.audioConfigurationChanged.Register(&OnDirectorAudioConfigurationChanged);
    callbacks.beforeObjectCleanup.Register(&ClearDirectorCallbackSets);
    callbacks.afterObjectCleanup.Register(&ClearDirectorCallbackSets);
    callbacks.scriptAssembliesLoaded.Register(&ClearDirectorCallbackSets);
    PlayableHandleQueries queries;
    queries.isNodeValid = &DirectorIsHandleNodeValid;
    queries.getPlayableType = &DirectorPlayableType;
    SetPlayableHandleQueries(&queries);
}

// Cuts the ways in first (script queries, callbacks, loop steps), then destroys the graphs, and
// gives up the pools last. Without a scheduler it does nothing.
void CleanupDirector()
{
    if (s_Scheduler == nullptr)
        return;
    SetPlayableHandleQueries(nullptr);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPause.Unregister(&OnDirectorPlayerPause);
    callbacks.audioConfigurationChanged.Unregister(&OnDirectorAudioConfigurationChanged);
    callbacks.beforeObjectCleanup.Unregister(&ClearDirectorCallbackSets);
    callbacks.afterObjectCleanup.Unregister(&ClearDirectorCallbackSets);
    callbacks.scriptAssembliesLoaded.Unregister(&ClearDirectorCallbackSets);
    InstallDirectorSteps(false);
    // Graphs their users never destroyed go with the director.
    for (DirectorList<PlayableGraph>* list : {&s_Scheduler->GetPlayingGraphs(), &s_Scheduler->GetStoppedGraphs()})
        while (PlayableGraph* g = list->front())
        {
            // The answer is ignored because the stage lists are about to go. The loop ends only
            // because the destroy command takes the graph off the front of its list.
            bool rebuild = false;
            g->HandleCommand(kGraphCommandDestroy, rebuild);
        }
    DirectorScheduler* scheduler = s_Scheduler;
    // Cleared before the delete, so code that asks for the scheduler during its destruction gets
    // null.
    s_Scheduler = nullptr;
    DestroyPlayableConnectionsPool();
    delete scheduler;
    for (int k = 0; k < kHandleNodeKindCount; ++k)
    {
        DrainHandleStack(s_HandleStacks[k]);
        DestroyAtomicStack(s_HandleStacks[k]);
        // A node still held at this point can be released later: ReleaseHandleNode finds no stack
        // and frees it directly.
        s_HandleStacks[k] = nullptr;
    }
}
