// The node of a playable graph: weighted input ports, output ports, a local
// clock and a play state. Animation playables and the controller playable
// derive from it. Main thread, except that the prepare pass of a job-safe
// graph runs on a worker (one whole graph per worker).
#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Mono/ScriptingGCHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class IAnimatedPropertyEvaluator;
class PlayableGraph;

enum PlayableDataKind : int32_t
{
    kPlayableDataAnimation = 0,
    kPlayableDataAudio = 1,
    // Compatible with every output.
    kPlayableDataScript = 3,
};

enum PlayableWrapMode : int32_t
{
    kPlayableWrapHold = 0,
    kPlayableWrapLoop = 1,
    kPlayableWrapNone = 2,
};

enum PlayableFlags : uint32_t
{
    kPlayableDestroyed = 1u << 0,
    kPlayableTimeWasSet = 1u << 1,
    kPlayablePropagateSetTime = 1u << 2,
    kPlayableGraphStartDelivered = 1u << 3,
    kPlayableGraphStopDelivered = 1u << 4,
    kPlayableDone = 1u << 5,
    kPlayableClockMoved = 1u << 6,
    kPlayableConnectionsChanged = 1u << 7,
    kPlayableWrapped = 1u << 8,
    kPlayableHeld = 1u << 9,
};

class Playable : public DirectorListElement
{
public:
    explicit Playable(int32_t dataKind = kPlayableDataScript);
    // A script playable bound to behaviour (held strongly; its class's
    // callbacks resolved now), or, with only a class, to a new object of that
    // class made without running a constructor.
    Playable(int32_t dataKind, ScriptingObjectPtr behaviour, ScriptingClassPtr behaviourClass);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // True while no managed behaviour is bound.
    virtual bool CanRunInJob() const { return m_CallbackSetIndex == 0; }
    // A negative count raises the argument exception "Playable Input Count
    // cannot be a negative number." and changes nothing. Ports dropped by a
    // shrink are disconnected from their neighbours first.
    virtual void SetInputCount(int32_t count);
    virtual void SetOutputCount(int32_t count);
    // Stored only for w >= 0 and an existing port.
    virtual void SetInputWeight(int32_t port, float weight);
    // -1.0 for a port that does not exist.
    virtual float GetInputWeight(int32_t port) const;
    // Animates the behaviour's fields and calls its prepare callback; nothing
    // without either.
    virtual void PrepareFrame(const PlayableVisitInfo& visit)
    {
        if (m_PropertyEvaluator != nullptr || m_Behaviour.HasTarget())
            PrepareBoundFrame(visit);
    }
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void ForwardToInputs(void* a, void* b);
    virtual void ProcessFrame(void* a, void* b, const PlayableFrameInfo& info);
    // The managed class the node stands for: the core class Playable (null
    // before the scripting runtime filled its class table).
    virtual ScriptingClassPtr GetScriptClass() const;
    bool IsOfType(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }
    virtual void OnPlayerPauseChanged(bool paused) { (void)paused; }
    virtual void OnPlayStateChanged(int32_t state) { (void)state; }
    virtual void Destroy();
    // Advances the clock by delta in the wrap mode (see the source file);
    // defined below, so that the prepare pass may inline it.
    virtual void AdvanceTime(double delta);
    virtual bool ConnectInput(Playable* source, int32_t port);
    virtual bool ConnectOutput(Playable* destination, int32_t port);
    virtual void DisconnectInput(int32_t port);
    virtual void DisconnectOutput(int32_t port);

    // Creates the handle node on first use.
    PlayableHandle GetHandle();
    // The node, or null before GetHandle was ever called.
    VersionedHandleNode* GetHandleNode() const { return m_HandleNode; }

    // Connects source's output port sourcePort to destination's input port
    // destinationPort (see the source file for the marker and none cases).
    // A connection that would close a cycle is refused with an error.
    static bool Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort);
    // Disconnects input port of node and clears the port of its source that
    // points back here.
    static void DisconnectInputWithNeighbour(Playable* node, int32_t port);
    void DisconnectAllInputs();
    void DisconnectFromAllDestinations();

    int32_t GetInputCount() const { return static_cast<int32_t>(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return static_cast<int32_t>(m_Connections->outputs.size()); }
    Playable* GetInput(int32_t port) const;
    Playable* GetOutput(int32_t port) const;
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    double GetPreviousTime() const { return m_PreviousTime; }
    double GetDuration() const { return m_Duration; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed) { m_Speed = speed; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetDataKind() const { return m_DataKind; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool IsDestroyed() const { return HasFlag(kPlayableDestroyed); }
    uint64_t GetLastFrameId() const { return m_LastFrameId; }
    void SetLastFrameId(uint64_t id) { m_LastFrameId = id; }
    int32_t GetLastNotifiedPlayState() const { return m_LastNotifiedPlayState; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    int16_t GetCallbackSetIndex() const { return m_CallbackSetIndex; }
    // The bound behaviour, null when none.
    ScriptingObjectPtr GetBehaviour() const;
    // Takes ownership of evaluator (destroying the one held), which the
    // prepare step runs on the behaviour at the node's time.
    void SetPropertyEvaluator(IAnimatedPropertyEvaluator* evaluator);
    IAnimatedPropertyEvaluator* GetPropertyEvaluator() const { return m_PropertyEvaluator; }

    // The play-state notifications of a visit: the graph start (started or
    // manual evaluations), the play state when it differs from the one last
    // told, and the graph stop (stop evaluations).
    void NotifyPlayState(const PlayableVisitInfo& visit)
    {
        // A per-frame visit in the state last told has nothing to tell.
        const PlayableFrameInfo& info = *visit.frameInfo;
        if (info.evaluationKind == kPlayableEvaluateFrame && info.effectivePlayState == m_LastNotifiedPlayState)
            return;
        NotifyPlayStateChange(info);
    }
    // Once per start: the start hook, then the start flag (stop and done
    // cleared). Once per stop after a start: the stop hook, then the stop flag.
    void DeliverGraphStart();
    void DeliverGraphStop();

protected:
    // Hooks of the graph's lifecycle for the node's class; nothing in the base.
    virtual void OnGraphStart() {}
    virtual void OnGraphStop() {}
    virtual void OnDestroy() {}

public:

private:
    friend class PlayableGraph;
    void MarkConnectionsChanged();
    void NotifyPlayStateChange(const PlayableFrameInfo& info);
    void PrepareBoundFrame(const PlayableVisitInfo& visit);
    // Whether candidate is this node or feeds it through its inputs.
    bool IsReachableThroughInputs(const Playable* candidate) const;
    void ResizePorts(bool inputs, int32_t count);
    // The callback set index, resolved first when it is 0 and a behaviour is
    // bound.
    int16_t ResolveCallbackSet();
    // Calls callback on the behaviour when its set has it, with the node's
    // handle, the frame data of info when given, and userData when given.
    void CallBehaviour(int callback, const PlayableFrameInfo* info, bool withUserData = false)
    {
        if (m_Behaviour.HasTarget())
            CallBoundBehaviour(callback, info, withUserData);
    }
    void CallBoundBehaviour(int callback, const PlayableFrameInfo* info, bool withUserData);

    PlayableConnections* m_Connections;
    IAnimatedPropertyEvaluator* m_PropertyEvaluator = nullptr;
    uint64_t m_LastFrameId = ~0ull;
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration;
    double m_Speed = 1.0;
    int32_t m_PlayState = kPlayStatePlaying;
    int32_t m_LastNotifiedPlayState = -1;
    int32_t m_DataKind;
    VersionedHandleNode* m_HandleNode = nullptr;
    int16_t m_CallbackSetIndex = 0;
    PlayableGraph* m_Graph = nullptr;
    uint32_t m_Flags = kPlayableConnectionsChanged;
    int32_t m_WrapMode = kPlayableWrapNone;
    ScriptingGCHandle m_Behaviour;
};

// The loop mode's wrap of t into the duration (0 for a duration of at most
// 1e-6), out of line: the other modes need no call.
double PlayableLoopTime(double t, double duration);

inline void Playable::AdvanceTime(double delta)
{
    uint32_t flags = m_Flags & ~(kPlayableWrapped | kPlayableHeld);
    const bool wasSet = (flags & kPlayableTimeWasSet) != 0;
    if (!wasSet)
    {
        m_PreviousTime = m_Time;
        switch (m_WrapMode)
        {
            case kPlayableWrapNone:
                m_Time = std::min(m_Time + delta, m_Duration);
                if (std::fabs(m_Time - m_Duration) <= 1e-30)
                    flags |= kPlayableDone;
                break;
            case kPlayableWrapHold:
                m_Time = m_Time + delta;
                if (m_Time > m_Duration)
                    m_Time = m_Duration;
                if (m_Time == m_Duration)
                    flags |= kPlayableHeld;
                break;
            case kPlayableWrapLoop:
            {
                double t = m_Time + delta;
                if (t >= m_Duration)
                {
                    t = PlayableLoopTime(t, m_Duration);
                    if (!(t > m_PreviousTime))
                        flags |= kPlayableWrapped;
                }
                m_Time = t;
                break;
            }
            default: m_Time = m_Time + delta; break;
        }
    }
    flags = (flags & ~(kPlayableClockMoved | kPlayableTimeWasSet)) | (wasSet ? 0u : kPlayableClockMoved);
    m_Flags = flags;
}

