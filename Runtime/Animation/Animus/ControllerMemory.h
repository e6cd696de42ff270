// The run-time records of one controller played by a controller playable:
// the input (playback speed and one pending state request per layer), the
// memory that carries every state machine's state and the parameter values
// from frame to frame (what a recorder saves and restores), and the
// workspace one evaluation writes (per state machine its output and blend
// tree scratch, the triggers consumed this frame, the motion-set weights).
//
// All sized from the ControllerConstant when a controller is bound and made
// through the playable's allocator; an evaluation allocates nothing. The
// memory's links are OffsetPtr, so its compact copy moves as bytes.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/BlendTree.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"

#include <cstdint>

class AnimationStateMachineMixerPlayable;

namespace animus
{
namespace statemachine
{
// A state request of one layer: the state (by full path, path or name
// hash; 0 for the start time of a transition that just fired), where it
// starts, and the cross-fade into it.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_DenormalizedTimeOffset = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    bool m_FixedDuration = false;
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    // 1 a transition, | 2 an entry selector passed, | 4 an exit selector.
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};

// Behaviour message bits of a state; 128 none.
enum StateMachineMessage : uint32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
    kNoStateMachineMessage = 128,
};

struct StateMachineOutput
{
    uint32_t m_CurrentStateMessage = kNoStateMachineMessage;
    uint32_t m_NextStateMessage = kNoStateMachineMessage;
    uint32_t m_InterruptedStateMessage = kNoStateMachineMessage;
    // One per motion set, set by the controller playable.
    AnimationStateMachineMixerPlayable* const* m_StateMachineMixers = nullptr;
    bool m_IKOnFeet = false;
    bool m_HoldsPreviousPose = false;
    bool m_Interrupted = false;
    bool m_TransitionEnded = false;
};

struct StateMachineWorkspace
{
    // Per motion set.
    BlendTreeInput** m_BlendTreeInputArray = nullptr;
    BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
    uint32_t m_MotionSetCount = 0;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    // One byte per bool or trigger slot, m_TriggerResetCount of them.
    uint8_t* m_TriggerResetMask = nullptr;
    uint32_t m_TriggerResetCount = 0;
    uint32_t m_MaxLeafCount = 0;
};

// All fields at their defaults except the current state (the default
// one), and one auto weight of 0 per motion set; null without memory.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
// Per motion set a blend tree input, an output of leafCount entries and a
// workspace for the machine's largest tree.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);

// The state's tree for the motion set; null for none or an index out of
// range.
inline const BlendTreeConstant* GetBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexArray.count)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeConstantArray.count)
        return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}
// The largest node count of the machine's trees over its states and motion
// sets.
uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& machine);
} // namespace statemachine

struct ControllerInput
{
    float m_Speed = 1.0f;
    // One per layer.
    statemachine::GotoStateInfo* m_GotoStateInfo = nullptr;
    uint32_t m_LayerCount = 0;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    // 0 never evaluated, 1 the first evaluation with time, 2 afterwards.
    int32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};

struct ControllerWorkspace
{
    statemachine::StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutput = nullptr;
    uint8_t* m_TriggerResetMask = nullptr;
    uint32_t m_TriggerResetCount = 0;
    uint32_t m_StateMachineCount = 0;
    // One per motion set of the machine with the most.
    float* m_MotionSetScratch = nullptr;
    uint32_t m_MotionSetScratchCount = 0;
};

// Each null when the memory is not there (what was made is freed); the
// destroys ignore null.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
// Layer weights from the layers' default weights, values from the
// constant's defaults.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
// Per machine an output and a workspace sized for its largest tree; a
// trigger mask with one byte per bool or trigger slot (null for none).
// The memory laid out as one compact block of allocator's (16-byte
// aligned), its links relative so that the block moves as bytes; size is
// its byte count. Null when the allocator cannot give it.
ControllerMemory* CopyControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator, uint64_t& size);
// The byte count CopyControllerMemory takes for memory.
uint64_t GetCompactControllerMemorySize(const ControllerMemory& memory);
// Whether memory has the shape the constant gives (machines, motion sets,
// layers, parameter values).
bool ControllerMemoryMatches(const ControllerMemory& memory, const ControllerConstant& constant,
                             const ValueArray& values);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// Deallocates pointer unless it is null.
void DeallocateIfSet(void* pointer, memory::Allocator& allocator);
// The last step of taking apart a constant built piece by piece: its layer
// and state machine pointer arrays, then the constant (null ignored). A
// constant laid out in one block of a chained allocator goes with the block.
void DestroyControllerConstantArrays(ControllerConstant* constant, memory::Allocator& allocator);

struct AvatarMemory;
// The avatar memory's first-evaluation flag stays set only through frames of
// no time.
void ClearAvatarFirstEval(AvatarMemory& memory, float deltaTime);
} // namespace animus
