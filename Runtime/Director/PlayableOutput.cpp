/*
 * Evaluates outputs by walking the playables that feed them, first to prepare and later to
 * process. PlayableOutput::Evaluate runs the output's own hook, then goes depth first from the
 * source through its inputs, advancing time and preparing. ScriptPlayableOutput registers a stage
 * callback that walks the inputs again to process the frame. The source is held as a versioned
 * handle and looked up at each use, so a playable freed in between reads as none. Topology changes
 * found by the prepare walk raise m_NeedsNotify, which NotifyIfNeeded delivers later.
 */
#include "Runtime/Director/PlayableOutput.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

PlayableOutput::PlayableOutput(PlayableGraph* graph, uint32_t nameHash) :
    m_Graph(graph), m_Source(NullPlayableHandle()), m_NameHash(nameHash)
{
}

PlayableOutput::~PlayableOutput()
{
    if (m_UserData.HasTarget())
        m_UserData.Release();
    // The node is null if no handle was ever asked for or CommonCleanup ran first. A second
    // release would bump the version again and push the node onto the free stack twice.
    if (m_HandleNode != nullptr)
    {
        ReleaseHandleNode(kOutputHandleNodes, m_HandleNode);
        m_HandleNode = nullptr;
    }
}

// Script playables fit any output, others only one of their own kind. A refused playable leaves
// the current source in place; null is accepted and clears it without asking for a notification.
bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable != nullptr && playable->GetDataKind() != kPlayableDataScript &&
        playable->GetDataKind() != GetDataKind())
        return false;
    if (playable != nullptr)
    {
        m_NeedsNotify = true;
        m_Source = playable->GetHandle();
    }
    else
        m_Source = NullPlayableHandle();
    return true;
}

PlayableOutputHandle PlayableOutput::GetHandle()
{
    // The node is taken on first demand and kept, so repeated calls return equal handles. Its
    // version is read back because a reused node no longer has the initial 10.
    if (m_HandleNode == nullptr)
        m_HandleNode = AcquireHandleNode(kOutputHandleNodes, this);
    PlayableOutputHandle handle;
    handle.node = m_HandleNode;
    handle.version = m_HandleNode->version;
    return handle;
}

Playable* PlayableOutput::GetUsableSource() const
{
    Playable* source = m_Source.Get();
    // A playable marked destroyed keeps a valid handle until it is swept, so the handle check
    // alone would still return it.
    return source != nullptr && !source->IsDestroyed() ? source : nullptr;
}

Playable* PlayableOutput::GetRawSource() const
{
    return m_Source.Get();
}

void PlayableOutput::DropUnusableSource()
{
    // Covers both a source already freed and one only marked destroyed; GetRawSource would still
    // return the latter.
    if (GetUsableSource() == nullptr)
        SetSourcePlayable(nullptr);
}

void PlayableOutput::PrefetchSource(int step) const
{
    const VersionedHandleNode* node = m_Source.node;
    if (node == nullptr)
        return;
    // Step 1 returns before reading node->target, since that read would wait for the very line
    // being fetched. Each later step reads only what the step before brought in.
    if (step == 1)
    {
        __builtin_prefetch(node);
        return;
    }
    const Playable* source = static_cast<const Playable*>(node->target);
    if (source == nullptr)
        return;
    if (step == 2)
        __builtin_prefetch(source);
    else
        __builtin_prefetch(&source->GetConnections());
}

void PlayableOutput::NotifyIfNeeded()
{
    if (!m_NeedsNotify)
        return;
    NotifyTopologyChanged();
    // Cleared after the call, so a source set inside NotifyTopologyChanged does not cause another
    // notification.
    m_NeedsNotify = false;
}

void PlayableOutput::CommonCleanup()
{
    // Runs first, while the output still has its handle node and user data.
    BeforeDestroy();
    if (m_HandleNode != nullptr)
    {
        ReleaseHandleNode(kOutputHandleNodes, m_HandleNode);
        m_HandleNode = nullptr;
    }
    if (m_UserData.HasTarget())
        m_UserData.Release();
}

void PlayableOutput::SetUserData(ScriptingObjectPtr object)
{
    // The old object is released before the new one is acquired, so the output holds at most one
    // strong reference.
    if (m_UserData.HasTarget())
        m_UserData.Release();
    if (object != nullptr)
        m_UserData.AcquireStrong(object);
}

ScriptingObjectPtr PlayableOutput::GetUserData() const
{
    return m_UserData.HasTarget() ? m_UserData.Resolve() : nullptr;
}

namespace
{
// The visit step of the prepare pass.
bool PrepareVisitStep(Playable* node, PlayableVisitInfo& visit, bool isRoot)
{
    PlayableFrameInfo& info = *visit.frameInfo;
    // Start, stop and destroy evaluations only pass on play states: time stands still and nothing
    // is prepared. Returning true before the frame check lets them reach the inputs whatever frame
    // the node last saw.
    if (info.evaluationKind == kPlayableGraphStarted || info.evaluationKind == kPlayableGraphStopped ||
        info.evaluationKind == kPlayableGraphDestroyed)
    {
        node->NotifyPlayState(visit);
        return true;
    }
    // A playable reachable by several paths is handled on the first one in a frame, with that
    // path's weight and speed. Returning false also skips its inputs, which were walked then.
    if (info.frameId == node->GetLastFrameId())
        return false;
    node->SetLastFrameId(info.frameId);
    if (info.effectivePlayState == kPlayStatePlaying)
    {
        node->AdvanceTime(info.deltaTime * static_cast<double>(info.effectiveSpeed));
        // Taken again after the advance, so that PrepareFrame and the inputs see the root's new
        // time.
        if (isRoot)
            info.rootTime = node->GetTime();
    }
    // Comes before PrepareFrame so that a resumed playable hears of the change before it prepares.
    node->NotifyPlayState(visit);
    if (info.effectivePlayState == kPlayStatePlaying)
        node->PrepareFrame(visit);
    if (node->HasFlag(kPlayableConnectionsChanged))
    {
        visit.topologyChanged = true;
        node->SetFlag(kPlayableConnectionsChanged, false);
    }
    return true;
}
} // namespace

void VisitPlayableForPrepare(Playable* node, PlayableVisitInfo& visit, bool& jobSafe, bool isRoot)
{
    PlayableFrameInfo& info = *visit.frameInfo;
    if (isRoot)
    {
        jobSafe = true;
        info.rootTime = node->GetTime();
        // The source's own state counts only if the evaluation is playing; a paused evaluation
        // stays paused for the whole walk.
        if (info.effectivePlayState == kPlayStatePlaying)
            info.effectivePlayState = node->GetPlayState();
        info.effectiveSpeed = static_cast<float>(node->GetSpeed());
        info.weight = info.effectiveWeight = visit.portWeight;
    }
    // Once false, this stays false for the rest of the walk. In a job the walk returns before
    // touching the node; on the main thread it carries on.
    jobSafe = jobSafe && node->CanRunInJob();
    if (!jobSafe && info.inJob != 0)
        return;
    if (!PrepareVisitStep(node, visit, isRoot))
        return;
    // One info is shared by the whole walk and overwritten for each input, so this node's values
    // are kept in locals. Reading them back from info would multiply the second input by what the
    // first left there.
    const int32_t state = info.effectivePlayState;
    const float weight = info.effectiveWeight;
    const float speed = info.effectiveSpeed;
    const PlayableConnections& ports = node->GetConnections();
    bool topologyChanged = false;
    const size_t inputCount = ports.inputs.size();
    if (inputCount != 0)
        __builtin_prefetch(ports.inputs[0].playable);
    for (size_t i = 0; i < inputCount; ++i)
    {
        Playable* child = ports.inputs[i].playable;
        // The next input's node is fetched while this one is walked (a
        // prefetch of none or the marker is harmless).
        if (i + 1 < inputCount)
            __builtin_prefetch(ports.inputs[i + 1].playable);
        if (!IsRealPlayable(child))
            continue;
        const float w = ports.inputs[i].weight;
        // Built field by field: a whole copy of visit would reload the byte
        // just written by the previous child through a wider read.
        PlayableVisitInfo childVisit;
        childVisit.frameInfo = visit.frameInfo;
        childVisit.node = child;
        childVisit.parent = node;
        childVisit.argument0 = visit.argument0;
        childVisit.argument1 = visit.argument1;
        childVisit.portWeight = w;
        childVisit.topologyChanged = false;
        info.weight = w;
        // With 0.5 on both levels, the first gives 1 * 0.5 = 0.5 and the second 0.5 * 0.5 = 0.25.
        info.effectiveWeight = weight * w;
        info.effectiveSpeed = speed * static_cast<float>(child->GetSpeed());
        info.effectivePlayState =
            state == kPlayStatePlaying && child->GetPlayState() == kPlayStatePlaying ? kPlayStatePlaying
                                                                                     : kPlayStatePaused;
        VisitPlayableForPrepare(child, childVisit, jobSafe, false);
        topologyChanged = topologyChanged || childVisit.topologyChanged;
        // A node in a job that met a playable needing the main thread stops
        // the walk; its graph is demoted after it.
        if (!jobSafe && info.inJob != 0)
            break;
    }
    if (topologyChanged)
        visit.topologyChanged = true;
}

void PlayableOutput::Evaluate(const PlayableFrameInfo& info)
{
    OnEvaluate(info);
    // Looked up after OnEvaluate, which may have changed the source. An output without one still
    // gets its hook.
    Playable* source = GetUsableSource();
    if (source == nullptr)
        return;
    // The walk overwrites weights, speed and play state, so it works on a copy and the caller's
    // info stays fit for the next output.
    PlayableFrameInfo local = info;
    PlayableVisitInfo visit;
    visit.frameInfo = &local;
    visit.node = source;
    visit.portWeight = 1.0f;
    bool jobSafe = true;
    VisitPlayableForPrepare(source, visit, jobSafe, true);
    // Demotion waits until the walk has unwound. Playables visited before it broke off keep their
    // advanced time and frame id.
    if (!jobSafe && info.inJob != 0 && m_Graph != nullptr)
        m_Graph->DemoteFromJobs();
    if (visit.topologyChanged)
        m_NeedsNotify = true;
}

ScriptingClassPtr PlayableOutput::GetScriptClass() const
{
    return GetCoreScriptingClasses().playableOutput;
}

ScriptingClassPtr ScriptPlayableOutput::GetScriptClass() const
{
    return GetCoreScriptingClasses().scriptPlayableOutput;
}

void ScriptPlayableOutput::GetStageCallbacks(std::vector<PlayableStageCallbackEntry>& callbacks) const
{
    callbacks.push_back(PlayableStageCallbackEntry{&ScriptPlayableOutput::ProcessOutputs, 2});
}

namespace
{
void ProcessVisit(Playable* node, PlayableVisitInfo& visit)
{
    // Tests the node's own state, not an inherited one; the whole subtree is still skipped,
    // because the recursion ends here.
    if (node->GetPlayState() != kPlayStatePlaying)
        return;
    node->ProcessFrame(visit.argument0, visit.argument1, *visit.frameInfo);
    const PlayableConnections& ports = node->GetConnections();
    for (size_t i = 0; i < ports.inputs.size(); ++i)
    {
        Playable* child = ports.inputs[i].playable;
        if (!IsRealPlayable(child))
            continue;
        // Copying the visit hands the callback arguments and the shared frame info down unchanged.
        // There is no frame check here, so a playable reached by two paths is processed twice.
        PlayableVisitInfo childVisit = visit;
        childVisit.node = child;
        childVisit.parent = node;
        childVisit.portWeight = ports.inputs[i].weight;
        ProcessVisit(child, childVisit);
    }
}
} // namespace

void ScriptPlayableOutput::ProcessOutputs(PlayableOutput* const* outputs, int32_t count, int32_t stage)
{
    (void)stage;
    for (int32_t k = 0; k < count; ++k)
    {
        PlayableOutput* output = outputs[k];
        Playable* source = output->GetUsableSource();
        if (source == nullptr)
            continue;
        Playable* start = source;
        Playable* parent = nullptr;
        const int32_t port = output->GetSourcePort();
        // A valid port starts the walk at that input, with the source serving only as its parent.
        // With two inputs, port 1 starts at the second, while 2 or -1 starts at the source itself.
        if (port != -1 && port >= 0 && port < source->GetInputCount())
        {
            start = source->GetInput(port);
            parent = source;
            if (!IsRealPlayable(start))
                continue;
        }
        PlayableFrameInfo info;
        // The id comes from the start playable's last prepare, so processing reports the frame
        // that was prepared.
        info.frameId = start->GetLastFrameId();
        info.deltaTime = output->GetGraph() != nullptr ? output->GetGraph()->GetLastDeltaTime() : 0.0;
        info.userData = output->GetUserData();
        PlayableVisitInfo visit;
        visit.frameInfo = &info;
        visit.node = start;
        visit.parent = parent;
        ProcessVisit(start, visit);
    }
}
