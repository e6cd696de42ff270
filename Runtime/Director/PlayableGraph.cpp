/*
 * Runs the life of a playable graph: its playables and outputs, its play state and its evaluation.
 * Changes of state mostly take two steps, a flag set at once and a command queued on the
 * scheduler, which HandleCommand carries out by moving the graph between lists and evaluating its
 * outputs. Destruction is deferred in the same way: playables are disconnected and marked first,
 * then deleted by DestroyPendingPlayables after an evaluation or when the graph is freed. The
 * frame counter moves on around evaluations so that each one carries its own frame id.
 */
#include "Runtime/Director/PlayableGraph.h"

#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

PlayableGraph::PlayableGraph() = default;

PlayableGraph::~PlayableGraph()
{
    if (m_Resolver.HasTarget())
        m_Resolver.Release();
}

// A new graph starts on the stopped list. Without a scheduler it belongs to no list and works only
// through direct calls.
PlayableGraphHandle PlayableGraph::Create()
{
    PlayableGraph* graph = new PlayableGraph();
    if (DirectorScheduler* scheduler = GetDirectorScheduler())
        scheduler->GetStoppedGraphs().push_back(graph);
    return graph->GetHandle();
}

// The handle node is taken on first use and then kept, so repeated calls return handles to the
// same node.
PlayableGraphHandle PlayableGraph::GetHandle()
{
    if (m_HandleNode == nullptr)
        m_HandleNode = AcquireHandleNode(kGraphHandleNodes, this);
    PlayableGraphHandle handle;
    handle.node = m_HandleNode;
    handle.version = m_HandleNode->version;
    return handle;
}

// A stale handle resolves to null, so destroying a graph twice does nothing the second time.
void PlayableGraph::Destroy(PlayableGraphHandle handle)
{
    PlayableGraph* graph = handle.Get();
    if (graph == nullptr)
        return;
    // The resolver is released now rather than with the command, so the strong reference does not
    // outlive this call.
    graph->SetResolver(nullptr);
    // Every handle goes invalid now; the node returns to its stack when the
    // destroy command frees the graph.
    ++graph->m_HandleNode->version;
    graph->m_HandleNode->target = nullptr;
    if (DirectorScheduler* scheduler = GetDirectorScheduler())
        scheduler->QueueCommand(graph, kGraphCommandDestroy);
    else
    {
        bool rebuild = false;
        // With no scheduler to queue on, the command runs right here and deletes the graph, which
        // must not be used afterwards.
        graph->HandleCommand(kGraphCommandDestroy, rebuild);
    }
}

void PlayableGraph::SetResolver(ScriptingObjectPtr resolver)
{
    if (m_Resolver.HasTarget())
        m_Resolver.Release();
    if (resolver != nullptr)
        m_Resolver.AcquireStrong(resolver);
}

ScriptingObjectPtr PlayableGraph::GetResolver() const
{
    return m_Resolver.HasTarget() ? m_Resolver.Resolve() : nullptr;
}

bool PlayableGraph::AllPlayablesCanRunInJob() const
{
    for (Playable* p = m_Playables.front(); p != nullptr; p = m_Playables.next(p))
        if (!p->CanRunInJob())
            return false;
    return true;
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    // This check can only take job safety away. Gaining it back goes through the recheck command.
    if (IsJobSafe() && !AllPlayablesCanRunInJob())
        ClearFlagBits(kGraphJobSafe);
    // A manually updated graph gets the playing flag but no command, so it does not enter the
    // playing list and its outputs get no start evaluation.
    if (m_TimeUpdateMode != kDirectorUpdateManual)
        if (DirectorScheduler* scheduler = GetDirectorScheduler())
            scheduler->QueueCommand(this, kGraphCommandPlay);
    SetFlagBits(kGraphPlaying);
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    if (DirectorScheduler* scheduler = GetDirectorScheduler())
        scheduler->QueueCommand(this, kGraphCommandStop);
    ClearFlagBits(kGraphPlaying);
}

void PlayableGraph::SetTimeUpdateMode(int32_t mode)
{
    // The stop command takes the graph off the playing list, while the playing flag keeps its
    // value.
    if (mode == kDirectorUpdateManual)
        if (DirectorScheduler* scheduler = GetDirectorScheduler())
            scheduler->QueueCommand(this, kGraphCommandStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdateStage(int32_t stage)
{
    if (stage < 0 || stage >= kDirectorStageCount)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Invalid director update stage %d", static_cast<int>(stage));
        LogStringToConsole(text, 0, "", 0, kLogModeError, 0, 0, nullptr);
        return;
    }
    // The stage of a playing graph is fixed: a valid stage given then is ignored without a
    // message.
    if (!IsPlaying())
        m_UpdateStage = stage;
}

void PlayableGraph::RecheckJobSafety()
{
    // A stopped graph needs no command, since Play makes its own check.
    if (IsPlaying())
        if (DirectorScheduler* scheduler = GetDirectorScheduler())
            scheduler->QueueCommand(this, kGraphCommandRecheckJobSafety);
}

void PlayableGraph::DemoteFromJobs()
{
    // The atomic operation returns the flags from before the change. When several threads demote
    // the same graph, only the one that still saw the job-safe bit queues the command.
    const uint8_t before = __atomic_fetch_and(&m_Flags, static_cast<uint8_t>(~kGraphJobSafe), __ATOMIC_RELAXED);
    if ((before & kGraphPlaying) != 0 && (before & kGraphJobSafe) != 0)
        if (DirectorScheduler* scheduler = GetDirectorScheduler())
            scheduler->QueueCommand(this, kGraphCommandDemote);
}

void PlayableGraph::AddPlayable(Playable* playable)
{
    if (playable == nullptr)
        return;
    m_Playables.push_back(playable);
    ++m_PlayableCount;
    SetTopologyChanged();
    playable->m_Graph = this;
}

// The playable leaves the topology at once, but its memory and its place in the graph's list stay
// until DestroyPendingPlayables. Code that is walking the list can therefore call this.
void PlayableGraph::DestroyPlayable(PlayableHandle handle)
{
    Playable* playable = handle.Get();
    if (playable == nullptr)
        return;
    playable->DisconnectAllInputs();
    playable->DisconnectFromAllDestinations();
    playable->m_Flags |= kPlayableDestroyed;
    m_PendingDestruction.push_back(handle);
    SetTopologyChanged();
}

void PlayableGraph::DestroySubgraph(PlayableHandle handle)
{
    Playable* root = handle.Get();
    // A playable already marked is waiting for deletion, and queueing it again is avoided.
    if (root == nullptr || root->IsDestroyed())
        return;
    root->DisconnectFromAllDestinations();
    // Depth first, a playable's inputs before the playable itself; the
    // walk keeps its own stack so deep chains cannot overflow the thread's.
    struct Frame
    {
        Playable* node;
        int32_t next;
    };
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next < top.node->GetInputCount())
        {
            // The position advances before any push, because growing the stack can move its
            // storage and leave top dangling.
            Playable* input = top.node->GetInput(top.next++);
            if (IsRealPlayable(input) && !input->IsDestroyed())
            {
                // An input already on the stack means a cycle; pushing it again would never end.
                // With A and B feeding each other, B skips A and is destroyed first.
                bool onStack = false;
                for (const Frame& f : stack)
                    onStack = onStack || f.node == input;
                if (!onStack)
                    stack.push_back(Frame{input, 0});
            }
            continue;
        }
        // Taken before the pop, which ends the life of the frame that top refers to. A chain where
        // C feeds A and A feeds the root is destroyed in the order C, A, root.
        Playable* done = top.node;
        stack.pop_back();
        if (!done->IsDestroyed())
            DestroyPlayable(done->GetHandle());
    }
}

void PlayableGraph::DestroyPendingPlayables()
{
    // The outputs go first, while the playables they may refer to still exist.
    for (PlayableOutput* o = m_Outputs.front(); o != nullptr; o = m_Outputs.next(o))
        o->DropUnusableSource();
    std::vector<PlayableHandle> pending;
    // Working on a swapped-out list means that a destruction requested while this loop runs goes
    // into the member list for a later call and cannot disturb the iteration.
    pending.swap(m_PendingDestruction);
    for (const PlayableHandle& handle : pending)
    {
        Playable* playable = handle.Get();
        if (playable == nullptr)
            continue;
        playable->Destroy();
        // The playable has to leave the graph's list before it is deleted, or the list would keep
        // a link into freed memory.
        playable->RemoveFromList();
        --m_PlayableCount;
        delete playable;
    }
}

void PlayableGraph::AddOutput(PlayableOutput* output)
{
    if (output != nullptr)
        m_Outputs.push_back(output);
}

int32_t PlayableGraph::GetOutputCount() const
{
    int32_t n = 0;
    for (PlayableOutput* o = m_Outputs.front(); o != nullptr; o = m_Outputs.next(o))
        ++n;
    return n;
}

void PlayableGraph::DestroyAllOutputs()
{
    // The pointers are copied first because removing and deleting an output would break the walk
    // to the next one.
    std::vector<PlayableOutput*> outputs;
    for (PlayableOutput* o = m_Outputs.front(); o != nullptr; o = m_Outputs.next(o))
        outputs.push_back(o);
    for (PlayableOutput* o : outputs)
    {
        o->CommonCleanup();
        o->RemoveFromList();
        delete o;
    }
}

void PlayableGraph::EvaluateOutputs(int32_t kind, uint64_t samplePosition, int32_t sampleRate, bool inJob,
                                    double delta)
{
    PlayableFrameInfo info;
    info.frameId = m_FrameCounter;
    info.deltaTime = delta;
    info.samplePosition = samplePosition;
    info.sampleRate = sampleRate;
    info.evaluationKind = kind;
    info.inJob = inJob ? 1 : 0;
    // Stopping and destroying are reported to the outputs as a paused state; the other kinds keep
    // the default, playing.
    if (kind == kPlayableGraphStopped || kind == kPlayableGraphDestroyed)
        info.effectivePlayState = kPlayStatePaused;
    // Recorded before the check for outputs, so a graph without any still remembers its last
    // delta.
    m_LastDeltaTime = delta;
    if (m_Outputs.empty())
    {
        LogStringToConsole("PlayableGraph being evaluated with no outputs. Playables will not be updated", 0, "", 0,
                           kLogModeWarning, 0, 0, nullptr);
        return;
    }
    for (PlayableOutput* o = m_Outputs.front(); o != nullptr; o = m_Outputs.next(o))
        o->Evaluate(info);
}

// Evaluates immediately on the calling thread, then runs the stage callbacks that the scheduler is
// not involved in here. The order matters: outputs, callbacks stage by stage, and only then the
// deletion of pending playables.
void PlayableGraph::Evaluate(double delta)
{
    // The counter moves before and after: starting from 7, the outputs see frame 8 and the graph
    // is left at 9.
    ++m_FrameCounter;
    EvaluateOutputs(kPlayableEvaluateManual, 0, 0, false, delta);
    std::vector<PlayableStageCallbackEntry> entries;
    struct Pair
    {
        PlayableStageCallback callback;
        PlayableOutput* output;
        bool consumed;
    };
    std::vector<Pair> perStage[kDirectorStageCount];
    for (PlayableOutput* o = m_Outputs.front(); o != nullptr; o = m_Outputs.next(o))
    {
        entries.clear();
        o->GetStageCallbacks(entries);
        for (const PlayableStageCallbackEntry& e : entries)
            if (e.stage >= 0 && e.stage < kDirectorStageCount && e.callback != nullptr)
                perStage[e.stage].push_back(Pair{e.callback, o, false});
    }
    std::vector<PlayableOutput*> gathered;
    for (int32_t stage = 0; stage < kDirectorStageCount; ++stage)
    {
        std::vector<Pair>& pairs = perStage[stage];
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            if (pairs[i].consumed)
                continue;
            // Outputs that share a callback in a stage are passed in one call. If A and B use f
            // and C uses g, in the order A, C, B, the calls are f with A and B, then g with C. The
            // array is reused for the next group, so a callback may read it only during its call.
            gathered.clear();
            for (size_t j = i; j < pairs.size(); ++j)
                if (!pairs[j].consumed && pairs[j].callback == pairs[i].callback)
                {
                    pairs[j].consumed = true;
                    gathered.push_back(pairs[j].output);
                }
            pairs[i].callback(gathered.data(), static_cast<int32_t>(gathered.size()), stage);
        }
    }
    ClearFlagBits(kGraphDeferredEvaluate);
    DestroyPendingPlayables();
    ++m_FrameCounter;
}

// Only the first output is considered. Step 0 loads the output itself, so that later steps can
// read its source through it cheaply.
void PlayableGraph::Prefetch(int step) const
{
    const PlayableOutput* output = m_Outputs.front();
    if (output == nullptr)
        return;
    if (step == 0)
        __builtin_prefetch(output);
    else
        output->PrefetchSource(step);
}

void PlayableGraph::HandleCommand(int32_t command, bool& rebuildLists)
{
    DirectorScheduler* scheduler = GetDirectorScheduler();
    // Gives the evaluation below a frame id different from that of the previous one.
    ++m_FrameCounter;
    switch (command)
    {
        case kGraphCommandPlay:
            // The graph leaves its current list before joining another, and is on neither while
            // the outputs are told about the start.
            RemoveFromList();
            EvaluateOutputs(kPlayableGraphStarted, 0, 0, false, 0.0);
            if (scheduler != nullptr)
                scheduler->GetPlayingGraphs().push_back(this);
            rebuildLists = true;
            break;
        case kGraphCommandStop:
            RemoveFromList();
            EvaluateOutputs(kPlayableGraphStopped, 0, 0, false, 0.0);
            if (scheduler != nullptr)
                scheduler->GetStoppedGraphs().push_back(this);
            rebuildLists = true;
            break;
        case kGraphCommandDestroy:
            RemoveFromList();
            // The outputs hear of the destruction while the playables still exist.
            EvaluateOutputs(kPlayableGraphDestroyed, 0, 0, false, 0.0);
            // This deletes the graph, so nothing after it may touch a member. The rebuild flag
            // belongs to the caller and can still be written.
            FreeGraph();
            rebuildLists = true;
            break;
        case kGraphCommandRecheckJobSafety:
        {
            const bool before = IsJobSafe();
            const bool after = AllPlayablesCanRunInJob();
            if (after)
                SetFlagBits(kGraphJobSafe);
            else
                ClearFlagBits(kGraphJobSafe);
            // A rebuild already requested by an earlier command is kept, even when this check
            // finds no change.
            rebuildLists = rebuildLists || before != after;
            break;
        }
        case kGraphCommandDemote:
            // DemoteFromJobs has cleared the bit already, but a recheck handled in between may
            // have set it again.
            ClearFlagBits(kGraphJobSafe);
            rebuildLists = true;
            break;
        default: break;
    }
}

void PlayableGraph::FreeGraph()
{
    // Walking the list here works because DestroyPlayable only marks and queues; nothing is
    // unlinked until the next step. Playables marked earlier are already queued.
    for (Playable* p = m_Playables.front(); p != nullptr; p = m_Playables.next(p))
        if (!p->IsDestroyed())
            DestroyPlayable(p->GetHandle());
    DestroyPendingPlayables();
    // The outputs must outlive the playables, since DestroyPendingPlayables walks them first to
    // drop their sources.
    DestroyAllOutputs();
    if (m_HandleNode != nullptr)
    {
        // The version was raised in Destroy, so handles to this graph no longer match when the
        // node is used again.
        ReleaseHandleNode(kGraphHandleNodes, m_HandleNode);
        m_HandleNode = nullptr;
    }
    delete this;
}
