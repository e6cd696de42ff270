// The tests of a controller's state machine (animus::statemachine): whether a
// condition holds for the controller's parameter values, and whether a
// transition passes as its source state's normalized time moves from p to t
// (its exit time met, then every condition in order). The state machine's
// evaluation builds on them.
#pragma once

#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/StateConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"

namespace animus
{
namespace statemachine
{
// Modes 1 and 2 test a bool or trigger true and false, 3 and 4 a float or
// int greater and less than the threshold, 6 and 7 an int (as a float)
// equal and not equal; every other mode, an unknown parameter or one of
// another type never holds.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& parameters,
                       const ValueArray& values);

// Whether the exit time e is met from p to t: for e at most 1 within the
// cycle of p or of t (p - P < e <= t - P, P p's whole part, or the same with
// t's whole part T when it differs), above 1 once (p < e <= t). passedBy is
// how far t went past the exit time.
bool IsExitTimeMet(float exitTime, float previous, float current, float& passedBy);

// Never without an exit time and without conditions; otherwise the exit
// time when it gates the transition, then the conditions in order.
// passedBy as IsExitTimeMet, 0 without an exit time.
bool EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& parameters,
                        const ValueArray& values, float previous, float current, float& passedBy);

// What a state machine asks of the controller playable that runs it: whether
// it still exists (a behaviour may have destroyed it during a message),
// whether it has behaviours and runs its machines off the main thread, and
// the state machine messages passing a selector raises.
class BehaviourSender
{
public:
    virtual bool IsValid() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    virtual bool IsMultiThreaded() const = 0;
    // Whether a behaviour took it.
    virtual bool SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) = 0;

protected:
    ~BehaviourSender() = default;
};

// Filled by the controller playable for one machine and one frame.
struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const AnimationSetClips* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    ValueArray* m_Values = nullptr;
    // One per motion set.
    const float* m_MotionSetWeights = nullptr;
    GotoStateInfo* m_GotoStateInfo = nullptr;
    int32_t m_FirstEval = 0;
    BehaviourSender* m_BehaviourSender = nullptr;
    int32_t m_LayerIndex = 0;
};

// A sender that exists and reports its playable gone.
bool IsEvaluationAborted(const StateMachineInput& input);

// The first state whose full path, path or name hash is id; kNoDestination
// for none.
uint32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id);

// The transition that memory names in its source's list (the any-state
// list for source -1); null for none or an index out of range.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory);

// The pass whose list an active transition of interruption source source
// was taken from (sourceKind 0 any state, 1 the current state, 2 the next);
// -1 for none.
int32_t InterruptionOrder(int32_t source, int32_t sourceKind);

// Every condition holds (true for none).
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant& parameters,
                                const ValueArray& values);

// Marks in the workspace's mask the slot of every trigger an If condition
// tests; the triggers themselves stay set for the later layers.
void ConsumeTriggers(const BlobArray<OffsetPtr<ConditionConstant>>& conditions, const ValueArrayConstant& parameters,
                     StateMachineWorkspace& workspace);

// The state a destination comes to: selectors are followed through their
// first holding transition (their messages sent, entry and exit ORed into
// the memory's transition type); no destination, a selector without a
// holding transition, a destination out of range, a chain of selectors that
// comes back on itself (given up after selector count + 1 steps) and a
// sender gone all give state 0.
uint32_t ResolveDestinationState(const StateMachineConstant& machine, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace, uint32_t destination);

// One frame of the machine: a pending state request applied, transitions
// tested (the any-state list, then the current state's, or during a
// transition the lists its interruption source allows) and fired, the
// current and next states advanced, their blend trees placed into the state
// mixers of every motion set (clip inputs bound, weighted and timed), the
// mixers blended by the transition's progress and rotated when it completes
// or is interrupted, the motion-set weights written. Stops where the sender
// reports its playable gone. Allocates nothing.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

// After the graph is built: the current state's clips bound and placed at
// their start, the motion-set weights written.
void InitializeStateMachinePlayables(const StateMachineConstant& machine, const StateMachineInput& input,
                                     StateMachineOutput& output, StateMachineMemory& memory,
                                     StateMachineWorkspace& workspace);
} // namespace statemachine
} // namespace animus
