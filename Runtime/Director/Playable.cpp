/*
 * Builds the nodes of a directed graph whose links are stored twice, as an input port on the
 * destination and as an output port on the source. Connect and DisconnectInputWithNeighbour keep
 * both ends in step, while DisconnectInput, DisconnectOutput and ConnectOutput edit one end alone.
 * Managed callbacks run through CallBoundBehaviour, which finds the method in the shared callback
 * cache by the node's set index. Flags in m_Flags make graph start and graph stop alternate.
 * Destroy delivers the last callbacks and lets the behaviour go; the destructor frees the
 * connections and the handle node.
 */
#include "Runtime/Director/Playable.h"

#include "Runtime/Director/IAnimatedPropertyEvaluator.h"
#include "Runtime/Director/PlayableCallbacks.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace
{
void LogPlayableError(const char* message)
{
    LogStringToConsole(message, 0, "", 0, kLogModeError, 0, 0, nullptr);
}

// The format must hold exactly one %d, which receives the port. snprintf cuts a text that would
// not fit into the 160 bytes, terminator included.
void LogPlayablePortError(const char* format, int32_t port)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, static_cast<int>(port));
    LogPlayableError(text);
}

bool PortInRange(int32_t port, size_t count)
{
    // The cast turns a negative port into a huge number, so one comparison covers both ends: -1
    // becomes 4294967295 and fails. Callers that give -1 a meaning have to handle it before this
    // test.
    return static_cast<uint32_t>(port) < count;
}

// Shared by all nodes. While it is null, evaluators are freed with plain delete.
AnimatedPropertyEvaluatorDestroyer s_EvaluatorDestroyer = nullptr;
} // namespace

void SetAnimatedPropertyEvaluatorDestroyer(AnimatedPropertyEvaluatorDestroyer destroyer)
{
    s_EvaluatorDestroyer = destroyer;
}

// Takes the address of the owner's pointer so that it can be nulled. That makes a repeated call
// harmless, which matters because both Destroy and the destructor call it.
void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator)
{
    if (evaluator == nullptr || *evaluator == nullptr)
        return;
    if (s_EvaluatorDestroyer != nullptr)
        s_EvaluatorDestroyer(evaluator);
    else
        delete *evaluator;
    *evaluator = nullptr;
}

// A new node has no inputs and one unconnected output. The DBL_MAX duration means a clock in the
// default wrap mode is not clamped until SetDuration gives a real end.
Playable::Playable(int32_t dataKind) :
    m_Connections(AcquirePlayableConnections(0)),
    m_Duration(DBL_MAX),
    m_DataKind(dataKind)
{
    m_Connections->outputs.push_back(PlayablePort{0.0f, nullptr});
}

Playable::Playable(int32_t dataKind, ScriptingObjectPtr behaviour, ScriptingClassPtr behaviourClass) : Playable(dataKind)
{
    if (behaviour == nullptr && behaviourClass != nullptr)
        behaviour = ScriptingObjectNew(behaviourClass);
    // Without an object the node stays a plain one: its callback set index remains 0 and
    // CanRunInJob keeps answering true.
    if (behaviour == nullptr)
        return;
    m_Behaviour.AcquireStrong(behaviour);
    m_CallbackSetIndex = GetPlayableCallbackCache().Resolve(ScriptingObjectGetClass(behaviour));
}

ScriptingObjectPtr Playable::GetBehaviour() const
{
    return m_Behaviour.HasTarget() ? m_Behaviour.Resolve() : nullptr;
}

void Playable::SetPropertyEvaluator(IAnimatedPropertyEvaluator* evaluator)
{
    // Setting the evaluator already held must do nothing, since the next step would destroy it and
    // then store the dangling pointer.
    if (evaluator == m_PropertyEvaluator)
        return;
    DestroyAnimatedPropertyEvaluator(&m_PropertyEvaluator);
    m_PropertyEvaluator = evaluator;
}

// Index 0 means not resolved yet, so the lookup is tried again on later calls as long as it yields
// 0. Without a behaviour the result stays 0.
int16_t Playable::ResolveCallbackSet()
{
    if (m_CallbackSetIndex == 0)
        if (ScriptingObjectPtr behaviour = GetBehaviour())
            m_CallbackSetIndex = GetPlayableCallbackCache().Resolve(ScriptingObjectGetClass(behaviour));
    return m_CallbackSetIndex;
}

void Playable::CallBoundBehaviour(int callback, const PlayableFrameInfo* info, bool withUserData)
{
    ScriptingObjectPtr behaviour = GetBehaviour();
    // Zero and negative indices both mean that there is no callback set to call. Past this test
    // m_CallbackSetIndex is positive and can be used directly for the lookup.
    if (behaviour == nullptr || ResolveCallbackSet() <= 0)
        return;
    ScriptingMethodPtr method = GetPlayableCallbackCache().Get(m_CallbackSetIndex).methods[callback];
    if (method == nullptr)
        return;
    struct
    {
        VersionedHandleNode* node;
        uint32_t version;
    } handle = {nullptr, 0};
    // GetHandle may create the handle node here, on the first callback. It also reads the current
    // version, so the managed side gets a handle that matches the node at this moment.
    const PlayableHandle h = GetHandle();
    handle.node = h.node;
    handle.version = h.version;
    // Declared outside the branch below because its address goes into the argument list and it has
    // to live until Invoke.
    PlayableManagedFrameData data = {};
    ScriptingMethodCall call(behaviour, method);
    call.Arguments().AddStruct(&handle);
    if (info != nullptr)
    {
        data.frameId = info->frameId;
        data.deltaTime = info->deltaTime;
        data.weight = info->weight;
        data.effectiveWeight = info->effectiveWeight;
        data.effectiveSpeed = info->effectiveSpeed;
        // Bit values are 1 for a manual evaluation, 2 for a clock that did not move in the last
        // AdvanceTime, 4 for a loop that wrapped and 8 for a clock held at its end. A manual
        // evaluation of a held node whose clock moved gives 1 + 8 = 9.
        data.flags = (info->evaluationKind == kPlayableEvaluateManual ? 1u : 0u) |
                     (HasFlag(kPlayableClockMoved) ? 0u : 2u) | (HasFlag(kPlayableWrapped) ? 4u : 0u) |
                     (HasFlag(kPlayableHeld) ? 8u : 0u);
        call.Arguments().AddStruct(&data);
        if (withUserData)
            call.Arguments().AddObject(info->userData);
    }
    // A managed exception is logged by the call; evaluation goes on.
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Calls no managed callback and does not touch the ports of neighbours. Callbacks belong to
// Destroy, and links from other nodes have to be cut by the disconnect methods beforehand, or they
// would point to freed memory.
Playable::~Playable()
{
    DestroyAnimatedPropertyEvaluator(&m_PropertyEvaluator);
    if (m_Behaviour.HasTarget())
        m_Behaviour.Release();
    ReleasePlayableConnections(m_Connections);
    m_Connections = nullptr;
    if (m_HandleNode != nullptr)
    {
        ReleaseHandleNode(kPlayableHandleNodes, m_HandleNode);
        m_HandleNode = nullptr;
    }
}

// Handles growing and shrinking for both sides. Going from 4 ports to 2 visits ports 3 and 2, cuts
// their links and then resizes; growing skips the loop and appends empty ports of weight 0.
void Playable::ResizePorts(bool inputs, int32_t count)
{
    std::vector<PlayablePort>& ports = inputs ? m_Connections->inputs : m_Connections->outputs;
    // Ports dropped by a shrink tell their neighbours first, so no playable
    // keeps a link to a port that no longer exists.
    for (int32_t i = static_cast<int32_t>(ports.size()) - 1; i >= count; --i)
    {
        // Fetched anew in each round through m_Connections instead of relying on the reference
        // taken before the loop.
        std::vector<PlayablePort>& current = inputs ? m_Connections->inputs : m_Connections->outputs;
        Playable* other = current[static_cast<size_t>(i)].playable;
        if (!IsRealPlayable(other))
            continue;
        if (inputs)
            DisconnectInputWithNeighbour(this, i);
        else
        {
            PlayablePort& port = current[static_cast<size_t>(i)];
            port.playable = nullptr;
            const int32_t n = other->GetInputCount();
            for (int32_t j = 0; j < n; ++j)
            {
                // The neighbour may hold this node at any of its inputs, so they are searched.
                // Only the first match is cleared, because one output port stands for one link.
                if (other->m_Connections->inputs[static_cast<size_t>(j)].playable == this)
                {
                    other->m_Connections->inputs[static_cast<size_t>(j)] = PlayablePort{1.0f, nullptr};
                    other->MarkConnectionsChanged();
                    break;
                }
            }
        }
    }
    // Keeps capacity strictly above the input count; ConnectInput follows the same rule when it
    // appends. Growing may return another block, so m_Connections is reassigned and the port
    // vector is looked up again afterwards.
    if (inputs)
        while (count >= m_Connections->capacity)
            m_Connections = GrowPlayableConnections(m_Connections);
    std::vector<PlayablePort>& resized = inputs ? m_Connections->inputs : m_Connections->outputs;
    resized.resize(static_cast<size_t>(count), PlayablePort{0.0f, nullptr});
    MarkConnectionsChanged();
}

void Playable::SetInputCount(int32_t count)
{
    if (count < 0)
    {
        RaiseArgumentException("Playable Input Count cannot be a negative number.");
        return;
    }
    ResizePorts(true, count);
}

void Playable::SetOutputCount(int32_t count)
{
    if (count < 0)
    {
        RaiseArgumentException("Playable Output Count cannot be a negative number.");
        return;
    }
    ResizePorts(false, count);
}

void Playable::SetInputWeight(int32_t port, float weight)
{
    // Written as a negated comparison so that NaN is refused too, which weight < 0 would let
    // through. The refusal is silent, and a weight change does not count as a change of topology.
    if (!(weight >= 0.0f) || !PortInRange(port, m_Connections->inputs.size()))
        return;
    m_Connections->inputs[static_cast<size_t>(port)].weight = weight;
}

float Playable::GetInputWeight(int32_t port) const
{
    // No stored weight can be confused with this answer, since SetInputWeight refuses negative
    // values.
    if (!PortInRange(port, m_Connections->inputs.size()))
        return -1.0f;
    return m_Connections->inputs[static_cast<size_t>(port)].weight;
}

void Playable::PrepareBoundFrame(const PlayableVisitInfo& visit)
{
    // The evaluator runs before the callback, so the behaviour's PrepareFrame already sees the
    // fields animated for the current time. An evaluator on a node without a behaviour ends at the
    // index test.
    if (m_PropertyEvaluator != nullptr)
    {
        // The fields are animated only once the behaviour's class is known.
        if (ResolveCallbackSet() == 0)
            return;
        m_PropertyEvaluator->Evaluate(GetBehaviour(), static_cast<float>(m_Time));
    }
    CallBehaviour(kPlayableCallbackPrepareFrame, visit.frameInfo);
}

void Playable::SetTime(double time)
{
    m_Time = time;
    // Makes the next AdvanceTime keep this time for one step and leave the previous time alone.
    // After SetTime(1.5), a step of 0.1 still gives 1.5 and the one after it 1.6, if no duration
    // intervenes.
    m_Flags |= kPlayableTimeWasSet;
    if ((m_Flags & kPlayablePropagateSetTime) == 0)
        return;
    // Each input decides by its own propagate flag whether the time travels further up.
    for (const PlayablePort& port : m_Connections->inputs)
        if (IsRealPlayable(port.playable))
            port.playable->SetTime(time);
}

// The base node does no work of its own and only passes both pointers on; the recursion ends at
// nodes without inputs. A node that is reachable by two paths is called once for each.
void Playable::ForwardToInputs(void* a, void* b)
{
    for (const PlayablePort& port : m_Connections->inputs)
        if (IsRealPlayable(port.playable))
            port.playable->ForwardToInputs(a, b);
}

void Playable::ProcessFrame(void* a, void* b, const PlayableFrameInfo& info)
{
    (void)a;
    (void)b;
    CallBehaviour(kPlayableCallbackProcessFrame, &info, true);
}

ScriptingClassPtr Playable::GetScriptClass() const
{
    return GetCoreScriptingClasses().playable;
}

// The order matters: the graph stop comes before the destroy callback, and both come before the
// behaviour is released, because CallBehaviour does nothing without a target. Connections and the
// handle node itself stay until the destructor.
void Playable::Destroy()
{
    DeliverGraphStop();
    OnDestroy();
    CallBehaviour(kPlayableCallbackOnPlayableDestroy, nullptr);
    DestroyAnimatedPropertyEvaluator(&m_PropertyEvaluator);
    if (m_Behaviour.HasTarget())
    {
        m_Behaviour.Release();
        m_CallbackSetIndex = 0;
        // Managed handles to the node go invalid at once.
        if (m_HandleNode != nullptr)
            ++m_HandleNode->version;
    }
}

double PlayableLoopTime(double t, double duration)
{
    // Near-zero durations are caught first because fmod by zero gives NaN. Otherwise the remainder
    // is the new time: 5.5 in a duration of 2 gives 1.5.
    return std::fabs(duration) <= 1e-6 ? 0.0 : std::fmod(t, duration);
}

// Depth-first walk with its own stack, so a long chain of nodes does not use up the call stack.
// The seen set keeps a source shared by several branches from being expanded more than once.
bool Playable::IsReachableThroughInputs(const Playable* candidate) const
{
    std::vector<const Playable*> pending{this};
    std::unordered_set<const Playable*> seen{this};
    while (!pending.empty())
    {
        const Playable* node = pending.back();
        pending.pop_back();
        if (node == candidate)
            return true;
        for (const PlayablePort& port : node->m_Connections->inputs)
            if (IsRealPlayable(port.playable) && seen.insert(port.playable).second)
                pending.push_back(port.playable);
    }
    return false;
}

// Port -1 appends a new input of weight 1, while an existing port keeps its weight. A null source
// empties the port. The new source's output port is not set here; Connect does that first.
bool Playable::ConnectInput(Playable* source, int32_t port)
{
    if (port != -1 && !PortInRange(port, m_Connections->inputs.size()))
        return false;
    // A port holding the marker is reserved and cannot be given another source.
    if (port != -1 && m_Connections->inputs[static_cast<size_t>(port)].playable == PlayableMarker())
        return false;
    // A source that this node feeds (or the node itself) would close a
    // cycle, and the prepare pass would walk it without end.
    if (IsRealPlayable(source) && source->IsReachableThroughInputs(this))
    {
        LogPlayableError("Cannot connect playables: the connection would form a cycle");
        return false;
    }
    if (port == -1)
    {
        // Grown before the push, so that the count after it is still below capacity.
        if (GetInputCount() + 1 >= m_Connections->capacity)
            m_Connections = GrowPlayableConnections(m_Connections);
        m_Connections->inputs.push_back(PlayablePort{1.0f, source});
    }
    else
    {
        PlayablePort& entry = m_Connections->inputs[static_cast<size_t>(port)];
        Playable* previous = entry.playable;
        // The source this port held stops pointing here.
        if (IsRealPlayable(previous) && previous != source)
        {
            entry.playable = nullptr;
            for (PlayablePort& out : previous->m_Connections->outputs)
                if (out.playable == this)
                {
                    out.playable = nullptr;
                    previous->MarkConnectionsChanged();
                    break;
                }
        }
        m_Connections->inputs[static_cast<size_t>(port)].playable = source;
    }
    MarkConnectionsChanged();
    return true;
}

bool Playable::ConnectOutput(Playable* destination, int32_t port)
{
    // Here -1 means the first output, unlike ConnectInput, where it appends a port.
    if (port == -1)
        port = 0;
    if (!PortInRange(port, m_Connections->outputs.size()))
    {
        LogPlayableError("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayablePort& entry = m_Connections->outputs[static_cast<size_t>(port)];
    // An occupied output is refused instead of replaced, whereas ConnectInput replaces the old
    // source. An output that holds the marker may be overwritten.
    if (entry.playable != nullptr && entry.playable != PlayableMarker())
    {
        LogPlayablePortError(
            "Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first",
            port);
        return false;
    }
    entry.playable = destination;
    MarkConnectionsChanged();
    return true;
}

void Playable::DisconnectInput(int32_t port)
{
    if (!PortInRange(port, m_Connections->inputs.size()))
    {
        LogPlayablePortError("Attempt to disconnect invalid input (%d)", port);
        return;
    }
    // Clears this end only and puts the weight back to 1. The port itself remains, so the indices
    // of the other inputs do not shift.
    m_Connections->inputs[static_cast<size_t>(port)] = PlayablePort{1.0f, nullptr};
    MarkConnectionsChanged();
}

void Playable::DisconnectOutput(int32_t port)
{
    if (!PortInRange(port, m_Connections->outputs.size()))
    {
        LogPlayablePortError("Attempt to disconnect invalid output (%d)", port);
        return;
    }
    m_Connections->outputs[static_cast<size_t>(port)] = PlayablePort{1.0f, nullptr};
    MarkConnectionsChanged();
}

PlayableHandle Playable::GetHandle()
{
    if (m_HandleNode == nullptr)
        m_HandleNode = AcquireHandleNode(kPlayableHandleNodes, this);
    PlayableHandle handle;
    handle.node = m_HandleNode;
    handle.version = m_HandleNode->version;
    return handle;
}

bool Playable::Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort)
{
    if (IsRealPlayable(destination))
    {
        // The output end goes first, as it may refuse an occupied port before the destination has
        // been changed. A null source skips this step and leaves the destination with an empty
        // input.
        if (source != nullptr && !source->ConnectOutput(destination, sourcePort))
            return false;
        if (!destination->ConnectInput(source, destinationPort))
        {
            if (source != nullptr)
            {
                // ConnectOutput has succeeded, so this port now holds destination and must be
                // emptied again, or the source would point to a node that does not list it. The -1
                // is mapped to 0 just as ConnectOutput did.
                const int32_t s = sourcePort == -1 ? 0 : sourcePort;
                if (PortInRange(s, source->m_Connections->outputs.size()))
                    source->m_Connections->outputs[static_cast<size_t>(s)].playable = nullptr;
            }
            return false;
        }
        return true;
    }
    if (destination == PlayableMarker() && source != nullptr)
    {
        const int32_t s = sourcePort == -1 ? 0 : sourcePort;
        if (!PortInRange(s, source->m_Connections->outputs.size()))
            return false;
        source->m_Connections->outputs[static_cast<size_t>(s)].playable = PlayableMarker();
        return true;
    }
    // With no destination, or with the marker and no source, there is nothing to link, and that
    // counts as success.
    return true;
}

void Playable::DisconnectInputWithNeighbour(Playable* node, int32_t port)
{
    if (node == nullptr)
        return;
    if (!PortInRange(port, node->m_Connections->inputs.size()))
    {
        LogPlayablePortError("Attempt to disconnect invalid input (%d)", port);
        return;
    }
    // Read before DisconnectInput, which wipes the pointer needed to find the other end.
    Playable* source = node->m_Connections->inputs[static_cast<size_t>(port)].playable;
    node->DisconnectInput(port);
    // The source's port that points here, whichever it is, is cleared.
    if (IsRealPlayable(source))
    {
        for (PlayablePort& out : source->m_Connections->outputs)
            if (out.playable == node)
            {
                out.playable = nullptr;
                source->MarkConnectionsChanged();
                break;
            }
    }
    node->m_Connections->inputs[static_cast<size_t>(port)].playable = nullptr;
    node->MarkConnectionsChanged();
}

void Playable::DisconnectAllInputs()
{
    // The count can be taken once, because disconnecting empties ports without removing them.
    const int32_t n = GetInputCount();
    for (int32_t i = 0; i < n; ++i)
        if (IsRealPlayable(m_Connections->inputs[static_cast<size_t>(i)].playable))
            DisconnectInputWithNeighbour(this, i);
}

void Playable::DisconnectFromAllDestinations()
{
    const int32_t n = GetOutputCount();
    for (int32_t i = 0; i < n; ++i)
    {
        Playable* destination = m_Connections->outputs[static_cast<size_t>(i)].playable;
        if (!IsRealPlayable(destination))
            continue;
        const int32_t inputs = destination->GetInputCount();
        bool found = false;
        for (int32_t j = 0; j < inputs; ++j)
            if (destination->m_Connections->inputs[static_cast<size_t>(j)].playable == this)
            {
                // This also clears the first of our outputs that points to destination. With
                // outputs 0 and 2 leading to the same node, round 0 clears output 0 and round 2
                // clears output 2.
                DisconnectInputWithNeighbour(destination, j);
                found = true;
                break;
            }
        // The destination does not list this node, so the link exists on our side alone and is
        // dropped here.
        if (!found)
            m_Connections->outputs[static_cast<size_t>(i)].playable = nullptr;
    }
}

Playable* Playable::GetInput(int32_t port) const
{
    if (!PortInRange(port, m_Connections->inputs.size()))
        return nullptr;
    return m_Connections->inputs[static_cast<size_t>(port)].playable;
}

// May return the marker, which Connect stores in outputs; test the result with IsRealPlayable
// before following it.
Playable* Playable::GetOutput(int32_t port) const
{
    if (!PortInRange(port, m_Connections->outputs.size()))
        return nullptr;
    return m_Connections->outputs[static_cast<size_t>(port)].playable;
}

void Playable::MarkConnectionsChanged()
{
    m_Flags |= kPlayableConnectionsChanged;
    // A node outside a graph just records the flag.
    if (m_Graph != nullptr)
        m_Graph->SetTopologyChanged();
}

void Playable::DeliverGraphStart()
{
    if (HasFlag(kPlayableGraphStartDelivered))
        return;
    OnGraphStart();
    CallBehaviour(kPlayableCallbackOnGraphStart, nullptr);
    // Done is cleared as well, so a node that ran to its end before does not still count as done
    // after a restart.
    m_Flags &= ~(kPlayableGraphStartDelivered | kPlayableGraphStopDelivered | kPlayableDone);
    m_Flags |= kPlayableGraphStartDelivered;
}

void Playable::DeliverGraphStop()
{
    // A stop without an earlier start is ignored, which lets Destroy call this unconditionally.
    if (!HasFlag(kPlayableGraphStartDelivered) || HasFlag(kPlayableGraphStopDelivered))
        return;
    OnGraphStop();
    CallBehaviour(kPlayableCallbackOnGraphStop, nullptr);
    m_Flags &= ~(kPlayableGraphStartDelivered | kPlayableGraphStopDelivered);
    m_Flags |= kPlayableGraphStopDelivered;
}

// The order gives a behaviour a graph start before its first play or pause, and a last state
// change before the graph stop. Manual evaluations also ask for the start; DeliverGraphStart
// ignores the repeats.
void Playable::NotifyPlayStateChange(const PlayableFrameInfo& info)
{
    if (info.evaluationKind == kPlayableGraphStarted || info.evaluationKind == kPlayableEvaluateManual)
        DeliverGraphStart();
    const int32_t state = info.effectivePlayState;
    if (state != m_LastNotifiedPlayState)
    {
        // Stored before the callbacks run, so a nested notification of the same state is not told
        // twice. The initial -1 makes the first visit report its state. Any state other than
        // playing is told as a pause.
        m_LastNotifiedPlayState = state;
        OnPlayStateChanged(state);
        CallBehaviour(state == kPlayStatePlaying ? kPlayableCallbackOnBehaviourPlay
                                                 : kPlayableCallbackOnBehaviourPause,
                      &info);
    }
    if (info.evaluationKind == kPlayableGraphStopped)
        DeliverGraphStop();
}
