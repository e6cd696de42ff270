#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

AnimatorControllerPlayable::AnimatorControllerPlayable() : AnimationPlayable(kPlayableDataAnimation)
{
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    ReleaseMemory();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animatorControllerPlayable;
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller)
        return;
    // A second controller replaces the first one's records.
    ReleaseGraph();
    ReleaseMemory();
    m_Controller = controller;
    AllocateMemory();
    BuildGraph();
    MarkNeedsRebinding(this);
    const bool jobSafe = controller != nullptr && controller->IsMultiThreaded();
    if (jobSafe != m_JobSafe)
    {
        m_JobSafe = jobSafe;
        if (PlayableGraph* graph = GetGraph())
            graph->RecheckJobSafety();
    }
}

void AnimatorControllerPlayable::AllocateMemory()
{
    m_ClipObjects.clear();
    m_ClipConstants.clear();
    m_AnimationSet = animus::AnimationSetClips();
    if (!m_Controller)
        return;
    const animus::ControllerConstant* constant = m_Controller->GetControllerConstant(true);
    if (!constant)
    {
        const core::string message = Format(
            "The Animator Controller (%s) you have used is not valid. Animations will not play", m_Controller->GetName());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, 0);
        return;
    }
    animus::memory::Allocator& allocator = GetAllocator();
    m_Memory.constant = constant;
    m_Memory.input = animus::CreateControllerInput(*constant, allocator);
    m_Memory.memory = animus::CreateControllerMemory(*constant, allocator);
    m_Memory.workspace = animus::CreateControllerWorkspace(*constant, allocator);
    m_Memory.snapshotSize = 0;
    if (!m_Memory.input || !m_Memory.memory || !m_Memory.workspace)
    {
        ReleaseMemory();
        return;
    }
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
    {
        AnimationClip* clip = reference;
        m_ClipObjects.push_back(clip);
        m_ClipConstants.push_back(clip ? clip->GetMuscleClip() : nullptr);
    }
    m_AnimationSet.clips = m_ClipConstants.data();
    m_AnimationSet.objects = m_ClipObjects.data();
    m_AnimationSet.count = uint32_t(m_ClipObjects.size());
}

void AnimatorControllerPlayable::ReleaseMemory()
{
    animus::memory::Allocator& allocator = GetAllocator();
    animus::DestroyControllerInput(m_Memory.input, allocator);
    if (m_Memory.snapshotSize != 0)
    {
        if (m_Memory.memory)
            allocator.Deallocate(m_Memory.memory);
    }
    else
        animus::DestroyControllerMemory(m_Memory.memory, allocator);
    animus::DestroyControllerWorkspace(m_Memory.workspace, allocator);
    m_Memory.constant = nullptr;
    m_Memory.input = nullptr;
    m_Memory.memory = nullptr;
    m_Memory.workspace = nullptr;
    m_Memory.snapshotSize = 0;
}

void AnimatorControllerPlayable::ReleaseGraph()
{
    if (m_LayerMixer)
    {
        if (PlayableGraph* graph = GetGraph())
            graph->DestroySubgraph(m_LayerMixer->GetHandle());
        m_LayerMixer = nullptr;
    }
    m_StateMachineMixers.clear();
}

namespace
{
template <typename T>
T* NewControllerBranchPlayable(PlayableGraph& graph)
{
    T* playable = new T();
    graph.AddPlayable(playable);
    return playable;
}
} // namespace

void AnimatorControllerPlayable::BuildGraph()
{
    ReleaseGraph();
    const animus::ControllerConstant* constant = m_Memory.constant;
    PlayableGraph* graph = GetGraph();
    if (!constant || !m_Memory.memory || !graph)
        return;
    m_LayerMixer = NewControllerBranchPlayable<AnimationLayerMixerPlayable>(*graph);
    QuietConnect(m_LayerMixer, this, 0, GetInputCount() == 0 ? -1 : 0);

    const uint32_t machineCount = constant->m_StateMachineArray.count;
    m_StateMachineMixers.assign(machineCount, {});
    for (uint32_t s = 0; s < machineCount; ++s)
        m_StateMachineMixers[s].assign(constant->m_StateMachineArray[s].Get()->m_MotionSetCount, nullptr);

    animus::ControllerMemory& memory = *m_Memory.memory;
    for (uint32_t l = 0; l < constant->m_LayerArray.count; ++l)
    {
        const animus::LayerConstant& layer = *constant->m_LayerArray[l].Get();
        const uint32_t s = layer.m_StateMachineIndex;
        animus::statemachine::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory.Get()[s].Get();
        machineMemory.m_InInterruptedTransition = false;
        auto* machineMixer = NewControllerBranchPlayable<AnimationStateMachineMixerPlayable>(*graph);
        QuietConnect(machineMixer, m_LayerMixer, 0, -1);
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : memory.m_LayerWeights.Get()[l]);
        AnimationMixerPlayable* stateMixers[2] = {NewControllerBranchPlayable<AnimationMixerPlayable>(*graph),
                                                  NewControllerBranchPlayable<AnimationMixerPlayable>(*graph)};
        QuietConnect(stateMixers[0], machineMixer, 0, -1);
        QuietConnect(stateMixers[1], machineMixer, 0, -1);
        QuietConnect(NewControllerBranchPlayable<AnimationPosePlayable>(*graph), machineMixer, 0, -1);
        machineMixer->SetInputWeight(0, 1.0f);
        machineMixer->SetInputWeight(1, 0.0f);
        machineMixer->SetInputWeight(2, 0.0f);
        const uint32_t clipCapacity = m_Memory.workspace->m_StateMachineWorkspace[s]->m_MaxLeafCount;
        for (AnimationMixerPlayable* stateMixer : stateMixers)
        {
            for (uint32_t n = 0; n < clipCapacity; ++n)
            {
                QuietConnect(NewControllerBranchPlayable<AnimationClipPlayable>(*graph), stateMixer, 0, -1);
                stateMixer->SetInputWeight(int32_t(n), 0.0f);
            }
            QuietConnect(NewControllerBranchPlayable<AnimationPosePlayable>(*graph), stateMixer, 0, -1);
            stateMixer->SetInputWeight(int32_t(clipCapacity), 0.0f);
        }
        const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        if (motionSet < m_StateMachineMixers[s].size())
            m_StateMachineMixers[s][motionSet] = machineMixer;
    }

    // Each machine enters its current state.
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    for (uint32_t s = 0; s < machineCount; ++s)
    {
        if (workspace.m_TriggerResetMask)
            std::memset(workspace.m_TriggerResetMask, 0, workspace.m_TriggerResetCount);
        animus::statemachine::StateMachineInput input;
        FillStateMachineInput(s, 0.0f, 1.0f, input);
        animus::statemachine::InitializeStateMachinePlayables(
            *constant->m_StateMachineArray[s].Get(), input, *workspace.m_StateMachineOutput[s],
            *memory.m_StateMachineMemory.Get()[s].Get(), *workspace.m_StateMachineWorkspace[s]);
    }
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::FillStateMachineInput(uint32_t s, float deltaTime, float speed,
                                                       animus::statemachine::StateMachineInput& input)
{
    const animus::ControllerConstant& constant = *m_Memory.constant;
    animus::ControllerMemory& memory = *m_Memory.memory;
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    float* timing = workspace.m_MotionSetScratch;
    for (uint32_t m = 0; m < workspace.m_MotionSetScratchCount; ++m)
        timing[m] = 0.0f;
    int32_t owner = -1;
    for (uint32_t l = 0; l < constant.m_LayerArray.count; ++l)
    {
        const animus::LayerConstant& layer = *constant.m_LayerArray[l].Get();
        if (layer.m_StateMachineIndex != s)
            continue;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        if (m == 0 && owner < 0)
            owner = int32_t(l);
        if (m < workspace.m_MotionSetScratchCount)
            timing[m] = m == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights.Get()[l] : 0.0f);
    }
    input.m_DeltaTime = deltaTime;
    input.m_Speed = speed;
    input.m_AnimationSet = &m_AnimationSet;
    input.m_Values = memory.m_Values.Get();
    input.m_MotionSetWeights = timing;
    input.m_GotoStateInfo = owner >= 0 ? &m_Memory.input->m_GotoStateInfo[owner] : nullptr;
    input.m_LayerIndex = owner;
    input.m_FirstEval = memory.m_FirstEval;
    input.m_BehaviourSender = this;

    animus::statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutput[s];
    output.m_StateMachineMixers = m_StateMachineMixers[s].empty() ? nullptr : m_StateMachineMixers[s].data();
    animus::statemachine::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[s];
    machineWorkspace.m_ValuesConstant = constant.m_Values.Get();
    machineWorkspace.m_TriggerResetMask = workspace.m_TriggerResetMask;
    machineWorkspace.m_TriggerResetCount = workspace.m_TriggerResetCount;
}

void AnimatorControllerPlayable::UpdateGraph(float deltaTime)
{
    SetGraphChanged(false);
    if (!IsValid() || !m_Memory.constant)
        return;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    if (workspace.m_TriggerResetMask)
        std::memset(workspace.m_TriggerResetMask, 0, workspace.m_TriggerResetCount);
    for (uint32_t s = 0; s < constant.m_StateMachineArray.count; ++s)
    {
        animus::ControllerMemory& memory = *m_Memory.memory;
        animus::statemachine::StateMachineInput input;
        FillStateMachineInput(s, deltaTime, m_Memory.input->m_Speed, input);
        animus::statemachine::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory.Get()[s].Get();
        animus::statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutput[s];
        animus::statemachine::EvaluateStateMachine(*constant.m_StateMachineArray[s].Get(), input, output,
                                                   machineMemory, *workspace.m_StateMachineWorkspace[s]);
        if (!IsValid())
            return;
        if (machineMemory.m_InInterruptedTransition || output.m_HoldsPreviousPose)
            SetGraphChanged(true);
        machineMemory.m_ResetPlayableGraph = false;
    }
    // The triggers the transitions consumed, once every layer saw them.
    animus::ValueArray& values = *Values();
    for (const animus::ValueConstant& entry : constant.m_Values.Get()->m_ValueArray)
        if ((entry.m_Type == animus::kBoolType || entry.m_Type == animus::kTriggerType) &&
            entry.m_Index < workspace.m_TriggerResetCount && entry.m_Index < values.m_BoolValues.count &&
            workspace.m_TriggerResetMask[entry.m_Index])
            values.m_BoolValues[entry.m_Index] = false;
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::UpdateLayerWeights()
{
    if (!IsValid() || !m_LayerMixer || !m_Memory.constant)
        return;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    const animus::ControllerMemory& memory = *m_Memory.memory;
    for (uint32_t l = 0; l < constant.m_LayerArray.count && int32_t(l) < m_LayerMixer->GetInputCount(); ++l)
    {
        const animus::LayerConstant& layer = *constant.m_LayerArray[l].Get();
        const animus::statemachine::StateMachineMemory& machine =
            *memory.m_StateMachineMemory.Get()[layer.m_StateMachineIndex].Get();
        const float* autoWeights = machine.m_MotionSetAutoWeightArray.Get();
        const float autoWeight = autoWeights && layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount
                                     ? autoWeights[layer.m_StateMachineMotionSetIndex]
                                     : 0.0f;
        const float raw = l == 0 ? 1.0f : memory.m_LayerWeights.Get()[l];
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : raw * autoWeight);
        m_LayerMixer->SetLayerWeight(int32_t(l), raw);
        m_LayerMixer->SetLayerAdditive(int32_t(l), layer.m_LayerBlendingMode == 1);
    }
}

void AnimatorControllerPlayable::AdvanceFirstEval()
{
    if (IsValid() && m_Memory.memory->m_FirstEval == 1)
        m_Memory.memory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableVisitInfo& visit)
{
    if (!IsValid() || GetInputCount() == 0 || !IsRealPlayable(GetInput(0)))
        return;
    if (m_Memory.memory->m_InPlayback)
        return;
    const float deltaTime = visit.frameInfo ? float(visit.frameInfo->deltaTime) : 0.0f;
    if (deltaTime != 0.0f && m_Memory.memory->m_FirstEval == 0)
        m_Memory.memory->m_FirstEval = 1;
    UpdateGraph(deltaTime);
    // The output's root learns that this branch must be bound again or
    // that its graph changed.
    Playable* root = FindOutputRoot(visit.node ? visit.node : this, kPlayableDataAnimation);
    if (auto* animationRoot = IsRealPlayable(root) ? dynamic_cast<AnimationPlayable*>(root) : nullptr)
    {
        if (GetNeedsRebinding() || !AreBindingsAllocated() || GetSubtreeNeedsRebinding())
            animationRoot->SetSubtreeNeedsRebinding();
        if (HasGraphChanged())
            animationRoot->SetGraphChanged(true);
    }
}

void AnimatorControllerPlayable::Destroy()
{
    ReleaseGraph();
    ReleaseMemory();
    AnimationPlayable::Destroy();
}

void AnimatorControllerPlayable::CollectAnimationClips(AnimationClipVector& clips)
{
    if (!IsValid())
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        if (static_cast<AnimationClip*>(clip) != nullptr)
            clips.push_back(clip);
}

void AnimatorControllerPlayable::CollectControllerPlayables(AnimationPlayableArray& playables)
{
    playables.push_back(this);
}

Object* AnimatorControllerPlayable::GetAnimationAsset()
{
    return m_Controller;
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t machine,
                                                                                    uint32_t motionSet) const
{
    if (machine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[machine].size())
        return nullptr;
    return m_StateMachineMixers[machine][motionSet];
}

bool AnimatorControllerPlayable::SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message)
{
    (void)fullPathID;
    (void)layerIndex;
    (void)message;
    return false;
}

// Parameters.

animus::ValueArray* AnimatorControllerPlayable::Values() const
{
    return m_Memory.memory ? m_Memory.memory->m_Values.Get() : nullptr;
}

const animus::ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id) const
{
    const animus::ValueArrayConstant* parameters = m_Memory.constant ? m_Memory.constant->m_Values.Get() : nullptr;
    const int32_t found = animus::FindValueIndex(parameters, id);
    return found < 0 ? nullptr : &parameters->m_ValueArray[uint32_t(found)];
}

namespace
{
bool IsControllerBoolType(uint32_t type)
{
    return type == animus::kBoolType || type == animus::kTriggerType;
}
} // namespace

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    value = 0.0f;
    if (!IsValid())
        return kParameterInvalidPlayable;
    const animus::ValueConstant* parameter = FindParameter(id);
    if (!parameter)
        return kParameterNotFound;
    if (parameter->m_Type != animus::kFloatType || parameter->m_Index >= Values()->m_FloatValues.count)
        return kParameterMismatchedType;
    value = Values()->m_FloatValues[parameter->m_Index];
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    value = 0;
    if (!IsValid())
        return kParameterInvalidPlayable;
    const animus::ValueConstant* parameter = FindParameter(id);
    if (!parameter)
        return kParameterNotFound;
    if (parameter->m_Type != animus::kInt32Type || parameter->m_Index >= Values()->m_IntValues.count)
        return kParameterMismatchedType;
    value = Values()->m_IntValues[parameter->m_Index];
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    value = false;
    if (!IsValid())
        return kParameterInvalidPlayable;
    const animus::ValueConstant* parameter = FindParameter(id);
    if (!parameter)
        return kParameterNotFound;
    if (!IsControllerBoolType(parameter->m_Type) || parameter->m_Index >= Values()->m_BoolValues.count)
        return kParameterMismatchedType;
    value = Values()->m_BoolValues[parameter->m_Index];
    return kParameterDone;
}

namespace
{
// The common checks of a setter: its answer when it must not write.
int32_t ControllerSetterCheck(bool valid, const animus::ValueConstant* parameter, int32_t entry,
                              const std::vector<int32_t>& curveMap)
{
    if (!valid)
        return kParameterInvalidPlayable;
    if (!parameter)
        return kParameterNotFound;
    if (entry >= 0 && size_t(entry) < curveMap.size() && curveMap[size_t(entry)] != -1)
        return kParameterDrivenByCurve;
    return 0;
}
} // namespace

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    const animus::ValueConstant* parameter = FindParameter(id);
    const int32_t entry = parameter ? int32_t(parameter - m_Memory.constant->m_Values.Get()->m_ValueArray.begin()) : -1;
    if (const int32_t refused = ControllerSetterCheck(IsValid(), parameter, entry, m_ParameterCurveMap))
        return refused;
    if (parameter->m_Type != animus::kFloatType || parameter->m_Index >= Values()->m_FloatValues.count)
        return kParameterMismatchedType;
    Values()->m_FloatValues[parameter->m_Index] = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    const animus::ValueConstant* parameter = FindParameter(id);
    const int32_t entry = parameter ? int32_t(parameter - m_Memory.constant->m_Values.Get()->m_ValueArray.begin()) : -1;
    if (const int32_t refused = ControllerSetterCheck(IsValid(), parameter, entry, m_ParameterCurveMap))
        return refused;
    if (parameter->m_Type != animus::kInt32Type || parameter->m_Index >= Values()->m_IntValues.count)
        return kParameterMismatchedType;
    Values()->m_IntValues[parameter->m_Index] = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    const animus::ValueConstant* parameter = FindParameter(id);
    const int32_t entry = parameter ? int32_t(parameter - m_Memory.constant->m_Values.Get()->m_ValueArray.begin()) : -1;
    if (const int32_t refused = ControllerSetterCheck(IsValid(), parameter, entry, m_ParameterCurveMap))
        return refused;
    if (!IsControllerBoolType(parameter->m_Type) || parameter->m_Index >= Values()->m_BoolValues.count)
        return kParameterMismatchedType;
    Values()->m_BoolValues[parameter->m_Index] = value;
    return kParameterDone;
}

// Layers and states.

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int32_t(m_Memory.constant->m_LayerArray.count) : 0;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && layer < GetLayerCount())
        return true;
    const core::string message = Format("Invalid Layer Index '%d'", layer);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, m_Controller ? m_Controller->GetInstanceID() : 0);
    return false;
}

float AnimatorControllerPlayable::GetLayerWeight(int32_t layer) const
{
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory.memory->m_LayerWeights.Get()[layer];
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const animus::LayerConstant& constant = *m_Memory.constant->m_LayerArray[uint32_t(layer)].Get();
    return m_Memory.memory->m_StateMachineMemory.Get()[constant.m_StateMachineIndex].Get()->m_InTransition;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int32_t layer, int32_t kind, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const animus::LayerConstant& layerConstant = *m_Memory.constant->m_LayerArray[uint32_t(layer)].Get();
    const animus::StateMachineConstant& machine =
        *m_Memory.constant->m_StateMachineArray[layerConstant.m_StateMachineIndex].Get();
    const animus::statemachine::StateMachineMemory& memory =
        *m_Memory.memory->m_StateMachineMemory.Get()[layerConstant.m_StateMachineIndex].Get();
    uint32_t index;
    float time, length, modifier;
    switch (kind)
    {
        case 0:
            index = memory.m_CurrentStateIndex;
            time = memory.m_CurrentStatePreviousTime;
            length = memory.m_CurrentStateDuration;
            modifier = memory.m_CurrentStateSpeedModifier;
            break;
        case 1:
            if (!memory.m_InTransition)
                return false;
            index = memory.m_NextStateIndex;
            time = memory.m_NextStatePreviousTime;
            length = memory.m_NextStateDuration;
            modifier = memory.m_NextStateSpeedModifier;
            break;
        case 2:
            index = memory.m_ExitStateIndex;
            time = memory.m_ExitStatePreviousTime;
            length = memory.m_ExitStateDuration;
            modifier = memory.m_ExitStateSpeedModifier;
            break;
        case 3:
            index = memory.m_InterruptedStateIndex;
            time = memory.m_InterruptedStatePreviousTime;
            length = memory.m_InterruptedStateDuration;
            modifier = memory.m_InterruptedStateSpeedModifier;
            break;
        default: return false;
    }
    if (index >= machine.m_StateConstantArray.count || machine.m_StateConstantArray[index].IsNull())
        return false;
    const animus::StateConstant& state = *machine.m_StateConstantArray[index].Get();
    info.nameHash = state.m_NameID;
    info.pathHash = state.m_PathID;
    info.fullPathHash = state.m_FullPathID;
    info.normalizedTime = time;
    info.length = length;
    info.speed = state.m_Speed;
    info.speedMultiplier = modifier;
    info.tagHash = state.m_TagID;
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

bool AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateHash, bool fixedTime, float timeOffset,
                                           float transitionDuration, float transitionTime)
{
    if (!IsValid() || !m_Memory.constant)
        return false;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    if (layer == -1)
    {
        if (stateHash == 0)
            layer = 0;
        else
        {
            for (uint32_t l = 0; l < constant.m_LayerArray.count && layer == -1; ++l)
            {
                const animus::LayerConstant& candidate = *constant.m_LayerArray[l].Get();
                if (candidate.m_StateMachineMotionSetIndex != 0 ||
                    candidate.m_StateMachineIndex >= constant.m_StateMachineArray.count)
                    continue;
                if (animus::statemachine::FindStateIndex(
                        *constant.m_StateMachineArray[candidate.m_StateMachineIndex].Get(), stateHash) !=
                    animus::kNoDestination)
                    layer = int32_t(l);
            }
            if (layer == -1)
                LogString("Animator.GotoState: State could not be found", __FILE__, __LINE__, kLogModeWarning,
                          m_Controller ? m_Controller->GetInstanceID() : 0);
        }
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const animus::LayerConstant& layerConstant = *constant.m_LayerArray[uint32_t(layer)].Get();
    if (int32_t(layerConstant.m_StateMachineIndex) == -1)
        return false;
    if (layerConstant.m_StateMachineIndex >= constant.m_StateMachineArray.count)
    {
        LogString("Animator.GotoState: Cannot find statemachine", __FILE__, __LINE__, kLogModeWarning,
                  m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    if (layerConstant.m_StateMachineMotionSetIndex != 0)
    {
        LogString("Calling Animator.GotoState on Synchronize layer", __FILE__, __LINE__, kLogModeWarning,
                  m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    animus::statemachine::StateMachineMemory& memory =
        *m_Memory.memory->m_StateMachineMemory.Get()[layerConstant.m_StateMachineIndex].Get();
    if (std::isinf(timeOffset) && timeOffset < 0.0f)
    {
        if (!memory.m_InTransition)
        {
            AnimatorStateInfo current;
            if (GetAnimatorStateInfo(layer, 0, current) &&
                (stateHash == current.fullPathHash || stateHash == current.pathHash ||
                 stateHash == current.nameHash))
                return true;
        }
        timeOffset = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    animus::statemachine::GotoStateInfo& request = m_Memory.input->m_GotoStateInfo[layer];
    request.m_StateID = stateHash;
    request.m_NormalizedTime = fixedTime ? 0.0f : timeOffset;
    request.m_DenormalizedTimeOffset = fixedTime ? timeOffset : 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_FixedDuration = fixedTime;
    return true;
}

// Snapshots.

void AnimatorControllerPlayable::SaveMemorySnapshot()
{
    if (!IsValid() || m_Memory.snapshotSize != 0)
        return;
    uint64_t size = 0;
    animus::ControllerMemory* compact = animus::CopyControllerMemory(*m_Memory.memory, GetAllocator(), size);
    if (!compact)
        return;
    animus::DestroyControllerMemory(m_Memory.memory, GetAllocator());
    m_Memory.memory = compact;
    m_Memory.snapshotSize = size;
}

bool AnimatorControllerPlayable::RestoreMemorySnapshot(const animus::ControllerMemory& recorded)
{
    if (!IsValid() || !m_Memory.constant)
        return false;
    if (!animus::ControllerMemoryMatches(recorded, *m_Memory.constant, *Values()))
    {
        LogString("AnimatorControllerPlayable: a recorded frame of another controller's shape was not restored",
                  __FILE__, __LINE__, kLogModeError, m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    const uint64_t size = animus::GetCompactControllerMemorySize(recorded);
    animus::ControllerMemory* restored = nullptr;
    if (m_Memory.snapshotSize != 0 && size <= m_Memory.snapshotSize)
    {
        // Built aside first: the recorded frame may be this very block.
        uint64_t copySize = 0;
        animus::memory::AnimusAllocator scratch(kMemTempAlloc);
        animus::ControllerMemory* copy = animus::CopyControllerMemory(recorded, scratch, copySize);
        if (copy)
        {
            std::memcpy(static_cast<void*>(m_Memory.memory), static_cast<const void*>(copy), size_t(copySize));
            scratch.Deallocate(copy);
            restored = m_Memory.memory;
        }
    }
    if (!restored)
    {
        uint64_t copySize = 0;
        restored = animus::CopyControllerMemory(recorded, GetAllocator(), copySize);
        if (!restored)
            return false;
        if (m_Memory.snapshotSize != 0)
            GetAllocator().Deallocate(m_Memory.memory);
        else
            animus::DestroyControllerMemory(m_Memory.memory, GetAllocator());
        m_Memory.memory = restored;
        // The new block's own size: the next frame is copied within it.
        m_Memory.snapshotSize = copySize;
    }
    m_Memory.memory->m_InPlayback = true;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t s = 0; s < constant.m_StateMachineArray.count; ++s)
    {
        const animus::statemachine::StateMachineMemory& machine = *m_Memory.memory->m_StateMachineMemory.Get()[s].Get();
        const bool feet = m_Memory.workspace->m_StateMachineOutput[s]->m_IKOnFeet;
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
            if (AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(s, m))
                mixer->UpdateTransitionInputs(machine.m_InInterruptedTransition, feet);
    }
    return true;
}
