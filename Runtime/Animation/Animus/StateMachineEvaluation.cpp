// The state machine's frame over the graph a controller playable built for
// it: per motion set a state-machine mixer whose input 0 holds the current
// state's mixer and input 1 the next state's, each state mixer a run of clip
// playables closed by a pose playable.
#include "Runtime/Animation/Animus/StateMachine.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <cmath>
#include <limits>

namespace animus
{
namespace statemachine
{
namespace
{
// The values double as input ports of the state-machine mixer, as StateMixer hands them straight
// to GetInput, so they must stay 0 and 1.
enum StateSide : int32_t
{
    kCurrentSide = 0,
    kNextSide = 1,
};

struct TransitionResult
{
    bool fired = false;
    // How far the source's normalized time went past the exit time. It carries into both the new
    // state's start time and the transition's first step.
    float overshoot = 0.0f;
};

// One evaluation's records together.
struct MachineFrame
{
    // Held by reference, so that const accessors can hand out writable fields of the memory and
    // output. The frame must not outlive the arguments it was built from.
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;

    uint32_t MotionSetCount() const { return machine.m_MotionSetCount; }
    uint32_t& StateIndex(StateSide side) const
    {
        // This and the next four accessors pick between parallel current and next fields, which
        // lets one routine advance either state.
        return side == kCurrentSide ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
    }
    float& PreviousTime(StateSide side) const
    {
        return side == kCurrentSide ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    }
    float& Duration(StateSide side) const
    {
        return side == kCurrentSide ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    }
    float& SpeedModifier(StateSide side) const
    {
        return side == kCurrentSide ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;
    }
    uint32_t& Message(StateSide side) const
    {
        return side == kCurrentSide ? output.m_CurrentStateMessage : output.m_NextStateMessage;
    }
    const StateConstant* State(uint32_t index) const
    {
        // Null covers both an index out of range and an empty record, so callers need one test.
        return index < machine.m_StateConstantArray.count ? machine.m_StateConstantArray[index].Get() : nullptr;
    }
    AnimationStateMachineMixerPlayable* MachineMixer(uint32_t motionSet) const
    {
        return output.m_StateMachineMixers && motionSet < MotionSetCount() ? output.m_StateMachineMixers[motionSet]
                                                                           : nullptr;
    }
    AnimationMixerPlayable* StateMixer(uint32_t motionSet, StateSide side) const
    {
        AnimationStateMachineMixerPlayable* mixer = MachineMixer(motionSet);
        if (!mixer)
            return nullptr;
        // A missing input, or one of another kind, gives null, and callers then skip this motion
        // set on this side.
        Playable* input = mixer->GetInput(side);
        return IsRealPlayable(input) ? dynamic_cast<AnimationMixerPlayable*>(input) : nullptr;
    }
    float MotionSetWeight(uint32_t motionSet) const
    {
        if (input.m_MotionSetWeights)
            return input.m_MotionSetWeights[motionSet];
        // Without given weights the first motion set counts fully and the others not at all.
        return motionSet == 0 ? 1.0f : 0.0f;
    }
    // A parameter of one of the kinds given, by id (0 never matches).
    const ValueConstant* Parameter(uint32_t id) const
    {
        if (id == 0 || !workspace.m_ValuesConstant || !input.m_Values)
            return nullptr;
        const int32_t found = FindValueIndex(workspace.m_ValuesConstant, id);
        return found < 0 ? nullptr : &workspace.m_ValuesConstant->m_ValueArray[uint32_t(found)];
    }
    bool FloatParameter(uint32_t id, float& value) const
    {
        const ValueConstant* parameter = Parameter(id);
        // On failure value is left as it was, so a caller can keep its own default.
        if (!parameter || parameter->m_Index >= input.m_Values->m_FloatValues.count)
            return false;
        value = input.m_Values->m_FloatValues[parameter->m_Index];
        return true;
    }
    bool BoolParameter(uint32_t id, bool& value) const
    {
        const ValueConstant* parameter = Parameter(id);
        if (!parameter || parameter->m_Index >= input.m_Values->m_BoolValues.count)
            return false;
        value = input.m_Values->m_BoolValues[parameter->m_Index];
        return true;
    }
};

AnimationClipPlayable* StateClipInput(const AnimationMixerPlayable& mixer, int32_t port)
{
    Playable* input = mixer.GetInput(port);
    return IsRealPlayable(input) ? dynamic_cast<AnimationClipPlayable*>(input) : nullptr;
}

float ClipLength(AnimationClip& clip)
{
    const std::pair<float, float> range = clip.GetRange();
    return range.second - range.first;
}

float GetStateSpeed(const MachineFrame& f, const StateConstant& state, StateSide side)
{
    float modifier = 1.0f;
    if (!f.FloatParameter(state.m_SpeedParamID, modifier))
        modifier = 1.0f;
    // Stored as a side effect: EvaluateState copies it into the clips, and it moves along with the
    // state when a transition completes.
    f.SpeedModifier(side) = modifier;
    // The sign of the state's own speed is dropped here and reaches the clips through SetClipSpeed
    // instead, so a state at speed -1.5 with modifier 2 still advances its normalized time at 3
    // times the input speed.
    return f.input.m_Speed * modifier * std::fabs(state.m_Speed);
}

// Places the state's trees into the side's state mixers; the state's
// duration at speed 1.
float EvaluateStateBlendTrees(const MachineFrame& f, const StateConstant& state, StateSide side)
{
    // The parameter replaces the stored flag rather than combining with it; the cycle offset below
    // works the same way.
    bool mirror = state.m_Mirror;
    bool mirrorParameter = false;
    if (state.m_MirrorParamID != 0 && f.BoolParameter(state.m_MirrorParamID, mirrorParameter))
        mirror = mirrorParameter;
    float cycle = state.m_CycleOffset;
    float cycleParameter = 0.0f;
    if (state.m_CycleOffsetParamID != 0 && f.FloatParameter(state.m_CycleOffsetParamID, cycleParameter))
        cycle = cycleParameter;
    // Limited by the workspace's count because the blend tree inputs, outputs and workspaces below
    // are indexed by motion set.
    const uint32_t sets = state.m_BlendTreeConstantIndexArray.count < f.workspace.m_MotionSetCount
                              ? state.m_BlendTreeConstantIndexArray.count
                              : f.workspace.m_MotionSetCount;
    // EvaluateState turns a duration of 0 into 1, so a state without trees still runs through
    // normalized time.
    if (state.m_BlendTreeConstantIndexArray.count == 0)
        return 0.0f;
    cycle = cycle < 0.0f ? 0.0f : (cycle > 1.0f ? 1.0f : cycle);
    // Mirrored playback starts half a cycle later.
    const float mirrorOffset = mirror ? 0.5f : 0.0f;
    float duration = 0.0f;
    static const AnimationSetClips kNoClips;
    const AnimationSetClips& clips = f.input.m_AnimationSet ? *f.input.m_AnimationSet : kNoClips;
    for (uint32_t i = 0; i < sets; ++i)
    {
        AnimationMixerPlayable* mixer = f.StateMixer(i, side);
        // The tree's output names only the clips in use, so last frame's weights must be cleared
        // first. This runs before the tree test, so that a set without a tree ends up with no
        // weight at all.
        if (mixer)
            for (int32_t k = 0; k < mixer->GetInputCount(); ++k)
                mixer->SetInputWeight(k, 0.0f);
        const BlendTreeConstant* tree = GetBlendTree(state, i);
        if (!tree)
            continue;
        BlendTreeInput& treeInput = *f.workspace.m_BlendTreeInputArray[i];
        BlendTreeOutput& treeOutput = *f.workspace.m_BlendTreeOutputArray[i];
        treeInput.m_ValuesConstant = f.workspace.m_ValuesConstant;
        treeInput.m_Values = f.input.m_Values;
        EvaluateBlendTree(*tree, treeInput, treeOutput, *f.workspace.m_BlendTreeWorkspaceArray[i], clips);
        if (mixer)
            for (uint32_t e = 0; e < treeOutput.m_MaxBlendCount; ++e)
            {
                const BlendTreeNodeOutput& entry = treeOutput.m_OutputBlendArray[e];
                // Used entries are packed at the front, and the first one without a clip ends the
                // list.
                if (entry.m_ClipID == kNoClip)
                    break;
                // Clip inputs only: the last input is the pose.
                if (entry.m_LeafIndex < 0 || entry.m_LeafIndex + 1 >= mixer->GetInputCount())
                    continue;
                mixer->SetInputWeight(entry.m_LeafIndex, entry.m_Weight);
                if (AnimationClipPlayable* clip = StateClipInput(*mixer, entry.m_LeafIndex))
                {
                    clip->SetClipSpeed(state.m_Speed * entry.m_TimeScale);
                    // Two mirrors cancel out: a mirrored entry in a mirrored state plays
                    // unmirrored.
                    clip->SetMirror(entry.m_Mirror != mirror);
                    // The offsets add up: a mirrored state with offset 0.2 and an entry offset of
                    // 0.1 gives 0.8.
                    clip->SetCycleOffset(mirrorOffset + cycle + entry.m_CycleOffset);
                    // The info is edited as a copy and set back, which keeps the fields not named
                    // here.
                    AnimatorStateInfo info = clip->GetStateInfo();
                    info.nameHash = state.m_NameID;
                    info.pathHash = state.m_PathID;
                    info.fullPathHash = state.m_FullPathID;
                    info.tagHash = state.m_TagID;
                    info.loop = state.m_Loop ? 1 : 0;
                    clip->SetStateInfo(info);
                }
            }
        // What the later motion sets leave over for this one. With durations 2 and 4 and weights 1
        // and 0.25, the first set keeps a share of 0.75 and the state lasts 0.75 * 2 + 0.25 * 4 =
        // 2.5.
        float share = 1.0f;
        // Runs from the last set down to the one after i; sets without a tree take no share.
        for (uint32_t j = sets; j-- > i + 1;)
            if (GetBlendTree(state, j))
                share -= share * f.MotionSetWeight(j);
        duration += share * treeOutput.m_Duration * f.MotionSetWeight(i);
    }
    return duration;
}

void EvaluateState(const MachineFrame& f, const StateConstant& state, StateSide side, bool replay)
{
    float base = EvaluateStateBlendTrees(f, state, side);
    // The base is a divisor below, so an empty state counts as lasting 1.
    if (base == 0.0f)
        base = 1.0f;
    // Kept for the frames of an interrupted transition, which work out a duration without
    // evaluating any trees.
    if (side == kNextSide)
        f.memory.m_NextStateBaseDuration = base;
    const float speed = GetStateSpeed(f, state, side);
    // A stopped state lasts for ever. The step below divides by the base rather than by this
    // duration and so comes to 0. With base 2, speed 0.5 and a delta time of 0.1 the duration is 4
    // and the step 0.025.
    const float duration = speed == 0.0f ? std::numeric_limits<float>::infinity() : base / std::fabs(speed);
    f.Duration(side) = duration;
    const float delta = speed * f.input.m_DeltaTime / base;
    GotoStateInfo* request = f.input.m_GotoStateInfo;
    float previous = f.PreviousTime(side);
    float time;
    // State id 0 marks the request that EvaluateTransitionList fills in for a transition just
    // fired. The new state starts at the transition's offset plus the overshoot, converted to its
    // own duration: offset 0.25 with 0.1 left over and duration 2 gives 0.3.
    if (request && f.memory.m_ActiveGotoState && request->m_StateID == 0)
    {
        time = request->m_NormalizedTime + request->m_DenormalizedTimeOffset / duration;
        // Placed one step back, so that the clips see a normal frame's interval instead of a jump
        // from the old time.
        previous = time - delta;
        f.memory.m_ActiveGotoState = false;
        // Cleared once used, or a later evaluation could add it again.
        request->m_DenormalizedTimeOffset = 0.0f;
    }
    else if (request && replay)
    {
        // A state request accepted this frame has already put its normalized time into the memory,
        // so only the leftover offset is added.
        time = f.memory.m_NextStatePreviousTime + request->m_DenormalizedTimeOffset / duration;
        previous = time - delta;
        request->m_DenormalizedTimeOffset = 0.0f;
    }
    else
        time = previous + delta;

    const uint32_t sets = state.m_BlendTreeConstantIndexArray.count < f.MotionSetCount()
                              ? state.m_BlendTreeConstantIndexArray.count
                              : f.MotionSetCount();
    for (uint32_t i = 0; i < sets; ++i)
    {
        AnimationMixerPlayable* mixer = f.StateMixer(i, side);
        if (!mixer || mixer->GetInputCount() == 0)
            continue;
        const int32_t poseInput = mixer->GetInputCount() - 1;
        const bool hasTree = GetBlendTree(state, i) != nullptr;
        bool weighted = false;
        if (hasTree)
            for (int32_t j = 0; j < poseInput; ++j)
            {
                const float weight = mixer->GetInputWeight(j);
                // Counted before the clip test, so a weighted input without a clip still keeps the
                // state from holding the previous pose.
                weighted = weighted || weight > 0.0f;
                AnimationClipPlayable* clip = weight != 0.0f ? StateClipInput(*mixer, j) : nullptr;
                if (!clip || !clip->GetClip())
                    continue;
                AnimationClipStateProperties& properties = clip->GetStateProperties();
                // Only an empty message is filled in: 25 on the first evaluation, 28 otherwise.
                // SetStateMessages may still overwrite it later in the frame.
                if (properties.message == kNoStateMachineMessage && weight > 0.0f)
                    properties.message = f.input.m_FirstEval == 1 ? 25u : 28u;
                properties.ikOnFeet = state.m_IKOnFeet;
                // A time parameter moves only the point at which the clip is sampled; the state's
                // own time runs on and is what transitions test.
                float sampleTime = time;
                float parameterTime = 0.0f;
                if (state.m_TimeParamID != 0 && f.FloatParameter(state.m_TimeParamID, parameterTime))
                {
                    sampleTime = parameterTime;
                    // The previous value shifts only when the parameter changes, so the pair holds
                    // its last two distinct values rather than those of the last two frames.
                    if (parameterTime != properties.currentParameterTime)
                    {
                        properties.previousParameterTime = properties.currentParameterTime;
                        properties.currentParameterTime = parameterTime;
                    }
                }
                else
                    properties.previousParameterTime = -1.0f;
                // Normalized time is scaled by the clip's length without wrapping: 1.25 on a clip
                // of length 2 sets time 2.5.
                const float length = ClipLength(*clip->GetClip());
                clip->SetTime(double(sampleTime) * double(length));
                properties.previousTime = previous * length;
                // A pointer, not a copy: the clip's properties refer to the live memory, which
                // must stay in place for as long as they are read.
                properties.memory = &f.memory;
                properties.firstEval = f.input.m_FirstEval;
                properties.writeDefaultValues = state.m_WriteDefaultValues;
                properties.normalizedTime = time;
                properties.duration = duration;
                properties.stateSpeed = state.m_Speed;
                properties.speedModifier = f.SpeedModifier(side);
            }
        // Nothing is played in this set and the state does not write defaults, so the captured
        // pose takes the full weight. With default values written instead, every input stays at 0
        // and the set counts as inactive in the blending.
        const bool holdsPose = (!hasTree || !weighted) && !state.m_WriteDefaultValues;
        mixer->SetInputWeight(poseInput, holdsPose ? 1.0f : 0.0f);
        if (holdsPose)
            if (Playable* input = mixer->GetInput(poseInput))
                if (auto* pose = IsRealPlayable(input) ? dynamic_cast<AnimationPosePlayable*>(input) : nullptr)
                    pose->RequestCapture();
        f.output.m_HoldsPreviousPose = holdsPose;
        if (f.Message(side) == kNoStateMachineMessage)
            f.Message(side) = f.input.m_FirstEval == 1 ? 25u : 28u;
    }
    // Overwrites the time from before this frame, which is why EvaluateStateMachine saves it
    // before calling.
    f.PreviousTime(side) = time;
    f.output.m_IKOnFeet = f.output.m_IKOnFeet || state.m_IKOnFeet;
}

void SetStateMessages(const MachineFrame& f, uint32_t code, StateSide side)
{
    for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
    {
        AnimationStateMachineMixerPlayable* machineMixer = f.MachineMixer(m);
        // With the mixer's pose input at port 0 there are no current clips to tell, so the current
        // side is skipped.
        if (!machineMixer || (side == kCurrentSide && machineMixer->GetPoseInputIndex() == 0))
            continue;
        AnimationMixerPlayable* mixer = f.StateMixer(m, side);
        if (!mixer)
            continue;
        for (int32_t k = 0; k < mixer->GetInputCount(); ++k)
            if (mixer->GetInputWeight(k) > 0.0f)
                if (AnimationClipPlayable* clip = StateClipInput(*mixer, k))
                    clip->GetStateProperties().message = code;
    }
}

uint32_t CountActiveInputs(const MachineFrame& f, uint32_t motionSet, StateSide side)
{
    // The frozen pose stands for the current state and counts as one active input, whatever its
    // mixer holds.
    if (side == kCurrentSide && f.memory.m_InInterruptedTransition)
        return 1;
    AnimationMixerPlayable* mixer = f.StateMixer(motionSet, side);
    if (!mixer)
        return 0;
    uint32_t count = 0;
    // The pose input is counted too, so a state that holds the previous pose is active although no
    // clip plays.
    for (int32_t k = 0; k < mixer->GetInputCount(); ++k)
        if (mixer->GetInputWeight(k) != 0.0f)
            ++count;
    return count;
}

void BindStateClips(const MachineFrame& f, StateSide side)
{
    const AnimationSetClips* clips = f.input.m_AnimationSet;
    for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
    {
        AnimationMixerPlayable* mixer = f.StateMixer(m, side);
        if (!mixer)
            continue;
        const StateConstant* state = f.State(f.StateIndex(side));
        const BlendTreeConstant* tree = state ? GetBlendTree(*state, m) : nullptr;
        if (!tree)
            continue;
        const int32_t clipInputs = mixer->GetInputCount() - 1;
        int32_t k = 0;
        // Ports follow the order of the nodes that have a clip id: nodes with no clip, 4 and 7 put
        // clip 4 on port 0 and clip 7 on port 1.
        for (const OffsetPtr<BlendTreeNodeConstant>& node : tree->m_NodeArray)
        {
            if (node.IsNull() || node.Get()->m_ClipID == kNoClip)
                continue;
            if (k < clipInputs)
                if (AnimationClipPlayable* clip = StateClipInput(*mixer, k))
                {
                    const uint32_t id = node.Get()->m_ClipID;
                    // An id outside the animation set binds no clip, and EvaluateState then skips
                    // that input.
                    clip->SetClip(clips && clips->objects && id < clips->count ? clips->objects[id] : nullptr);
                }
            ++k;
        }
        // The mixer can have more inputs than this state has clips; the rest are emptied so that
        // none keeps a clip of an earlier state.
        for (; k < clipInputs; ++k)
            if (AnimationClipPlayable* clip = StateClipInput(*mixer, k))
                clip->SetClip(nullptr);
    }
}

void WriteAutoWeights(const MachineFrame& f)
{
    float* weights = f.memory.m_MotionSetAutoWeightArray.Get();
    // Whole weights for the current state alone. During a transition EvaluateStateMachine replaces
    // them for sets in which only one side is active.
    for (uint32_t i = 0; i < f.memory.m_MotionSetCount && weights; ++i)
        weights[i] = CountActiveInputs(f, i, kCurrentSide) > 0 ? 1.0f : 0.0f;
}

// Tests a list's transitions in order and fires the first that passes and
// may be taken.
bool EvaluateTransitionList(const MachineFrame& f, const BlobArray<OffsetPtr<TransitionConstant>>& list,
                            uint32_t count, float now, float previous, TransitionResult& result, int32_t source)
{
    // The caller may pass a smaller count to test only the start of the list.
    if (count > list.count)
        count = list.count;
    const ValueArrayConstant* parameters = f.workspace.m_ValuesConstant;
    if (!parameters || !f.input.m_Values)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        if (!transition)
            continue;
        result.fired = EvaluateTransition(*transition, *parameters, *f.input.m_Values, previous, now, result.overshoot);
        if (!result.fired)
            continue;
        // Applies only outside a transition and compares the destination as stored, before
        // selectors are followed. It comes before the triggers are consumed, so a rejected
        // transition leaves them for the next in the list.
        if (!transition->m_CanTransitionToSelf && !f.memory.m_InTransition &&
            transition->m_DestinationState == f.memory.m_CurrentStateIndex)
        {
            result.fired = false;
            continue;
        }
        ConsumeTriggers(transition->m_ConditionConstantArray, *parameters, f.workspace);
        f.memory.m_InTransition = true;
        // Set before the destination is resolved, because each selector passed ORs its bit into
        // it.
        f.memory.m_TransitionType = 1;
        const uint32_t next =
            ResolveDestinationState(f.machine, f.input, f.memory, f.workspace, transition->m_DestinationState);
        // A behaviour of a selector passed removed the controller: its
        // memory is gone.
        if (IsEvaluationAborted(f.input))
        {
            result.fired = false;
            return false;
        }
        // The resolved state waits in a local until the sender is known to be alive, as writing
        // the memory earlier could touch what a behaviour has removed.
        f.memory.m_NextStateIndex = next;
        f.memory.m_TransitionIndex = int32_t(i);
        f.memory.m_TransitionSourceStateIndex = source;
        f.memory.m_TransitionTime = 0.0f;
        f.memory.m_TransitionDuration = transition->m_TransitionDuration;
        f.memory.m_TransitionOffset = transition->m_TransitionOffset;
        f.memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : now;
        // The request record is reused to carry the start time into the next state's first
        // evaluation, which this flag and state id 0 select in EvaluateState.
        f.memory.m_ActiveGotoState = true;
        f.memory.m_FixedTransition = transition->m_HasFixedDuration;
        if (GotoStateInfo* request = f.input.m_GotoStateInfo)
        {
            request->m_StateID = 0;
            request->m_NormalizedTime = f.memory.m_TransitionOffset;
            const float duration = f.memory.m_CurrentStateDuration;
            // The overshoot is a fraction of the source state, so it is turned into time here and
            // divided by the new state's duration later: 0.05 of a state lasting 2 is 0.1. An
            // infinite duration would give infinity or, with no overshoot, NaN, hence 0.
            request->m_DenormalizedTimeOffset = std::isinf(duration) ? 0.0f : result.overshoot * duration;
        }
        f.output.m_NextStateMessage = 25;
        return true;
    }
    return false;
}

const BlobArray<OffsetPtr<TransitionConstant>>* StateTransitions(const MachineFrame& f, uint32_t index)
{
    const StateConstant* state = f.State(index);
    // Null makes the caller skip the pass for a state that is not there.
    return state ? &state->m_TransitionConstantArray : nullptr;
}
} // namespace

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const MachineFrame f{machine, input, output, memory, workspace};
    output.m_Interrupted = false;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    // Without states no motion set contributes, and nothing else in the memory is touched.
    if (machine.m_StateConstantArray.count == 0)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount && autoWeights; ++i)
            autoWeights[i] = 0.0f;
        return;
    }
    // 1, 2: messages reset.
    output.m_TransitionEnded = false;
    output.m_CurrentStateMessage = output.m_NextStateMessage = output.m_InterruptedStateMessage =
        kNoStateMachineMessage;
    // Must run before the states are evaluated, while the weights still point at the clips that
    // got a message last frame.
    SetStateMessages(f, kNoStateMachineMessage, kCurrentSide);
    SetStateMessages(f, kNoStateMachineMessage, kNextSide);
    // 3: the mixers rotated after the last frame's completed transition.
    if (memory.m_CleanAfterTransition)
    {
        // The memory already names the new state as current, so the mixers have to follow before
        // the current side is evaluated, or its trees would go into the old state's mixer.
        for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
            if (AnimationStateMachineMixerPlayable* mixer = f.MachineMixer(m))
                mixer->CompleteTransition();
        memory.m_CleanAfterTransition = false;
        memory.m_InInterruptedTransition = false;
    }
    // 4, 5.
    if (CountActiveInputs(f, 0, kCurrentSide) == 0 ||
        (memory.m_ResetPlayableGraph && !memory.m_InInterruptedTransition))
        BindStateClips(f, kCurrentSide);
    for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
        if (AnimationStateMachineMixerPlayable* mixer = f.MachineMixer(m))
        {
            // The current state alone is the default; the blend at the end overwrites this while a
            // transition runs.
            mixer->SetInputWeight(0, 1.0f);
            mixer->SetInputWeight(1, 0.0f);
        }
    // 6: the current state advanced, or the frozen pose standing for it.
    const float t0 = memory.m_CurrentStatePreviousTime;
    const StateConstant* current = f.State(memory.m_CurrentStateIndex);
    // While the frozen pose stands in, the current state's time does not move, and only its speed
    // and duration are refreshed.
    if (!memory.m_InInterruptedTransition)
    {
        if (current)
            EvaluateState(f, *current, kCurrentSide, false);
    }
    else
    {
        const float speed = current ? GetStateSpeed(f, *current, kCurrentSide) : 1.0f;
        memory.m_CurrentStateDuration = speed == 0.0f ? std::numeric_limits<float>::infinity()
                                                      : memory.m_NextStateBaseDuration / std::fabs(speed);
        output.m_CurrentStateMessage = 28;
    }
    // 7, 8.
    const bool wasInTransition = memory.m_InTransition;
    // Saved before a state request or a fired transition can overwrite the next state's fields.
    if (wasInTransition)
    {
        memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
        memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
        memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
    }
    // Counts input weights, so it has to follow the evaluation of the current state.
    WriteAutoWeights(f);
    // 9: a state request.
    bool gotoStarted = false;
    GotoStateInfo* request = input.m_GotoStateInfo;
    if (memory.m_ActiveGotoState && request)
    {
        const uint32_t state = FindStateIndex(machine, request->m_StateID);
        // An id that no state has leaves the flag set and starts nothing.
        if (state != kNoDestination)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = state;
            // No record belongs to a requested transition, so its timing comes from the fields
            // copied here. The dynamic flag keeps the passes below from interrupting it until it
            // completes.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_NextStatePreviousTime = request->m_NormalizedTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            // The request can start the transition part of the way through.
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_FixedTransition = request->m_FixedDuration;
            output.m_Interrupted = wasInTransition;
            output.m_NextStateMessage = 25;
            gotoStarted = true;
        }
    }
    // 10, 11.
    if (!input.m_BehaviourSender)
        return;
    const TransitionConstant* active = GetActiveTransition(machine, memory);
    // How many lists are tested for each interruption source. Source 0 allows none, 1 and 2 the
    // any-state list and one state's, 3 and 4 the any-state list and both states'.
    static const uint32_t kPassesBySource[] = {0, 2, 2, 3, 3};
    // With no active transition the any-state list and then the current state's are tested.
    uint32_t passes = 2;
    if (active)
        passes = active->m_InterruptionSource >= 0 && active->m_InterruptionSource <= 4
                     ? kPassesBySource[active->m_InterruptionSource]
                     : 0;
    const int32_t sourceKind = memory.m_TransitionSourceStateIndex == -1
                                   ? 0
                                   : (uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex ? 1
                                                                                                                  : 2);
    const int32_t order = active ? InterruptionOrder(active->m_InterruptionSource, sourceKind) : 0;
    const float dt = input.m_DeltaTime * input.m_Speed;
    // 12: the transition passes.
    TransitionResult result;
    bool fired = false;
    if (passes != 0 && !gotoStarted && !memory.m_InDynamicTransition)
        for (uint32_t k = 0; k < passes && !fired && !memory.m_InDynamicTransition; ++k)
        {
            const BlobArray<OffsetPtr<TransitionConstant>>* list = nullptr;
            bool nextList = false;
            int32_t source = -1;
            if (k == 0)
                list = &machine.m_AnyStateTransitionConstantArray;
            else
            {
                bool fromNext = false;
                if (active)
                {
                    const int32_t interruption = active->m_InterruptionSource;
                    // For source 4 pass 1 takes the next state's list and pass 2 the current
                    // state's; for source 3 it is the other way round.
                    fromNext = interruption == 2 || (interruption == 3 && k == 2) || (interruption == 4 && k == 1);
                }
                nextList = fromNext;
                const uint32_t owner = fromNext ? memory.m_NextStateIndex : memory.m_CurrentStateIndex;
                list = StateTransitions(f, owner);
                source = int32_t(owner);
            }
            if (!list)
                continue;
            uint32_t count = list->count;
            // Ordered interruption lets only transitions ahead of the active one through. If that
            // is index 2 of the any-state list, indices 0 and 1 are tested and the later lists are
            // skipped. With order -1 no list is cut.
            if (wasInTransition && active && active->m_OrderedInterruption && order != -1)
            {
                if (int32_t(k) > order)
                    count = 0;
                else if (int32_t(k) == order && sourceKind != 2 && memory.m_TransitionIndex >= 0 &&
                         uint32_t(memory.m_TransitionIndex) < count)
                    count = uint32_t(memory.m_TransitionIndex);
            }
            float now;
            float previous;
            if (nextList)
            {
                // The next state has not advanced yet this frame, so its interval is rebuilt from
                // the time step: at 0.6 with a step of 0.1 and duration 2 it starts at 0.55.
                now = memory.m_NextStatePreviousTime;
                previous = now - dt / memory.m_NextStateDuration;
            }
            else
            {
                // The current state has already advanced, so its interval runs from the time saved
                // before that. Under a frozen pose both ends are equal and no exit time can be
                // met.
                now = memory.m_CurrentStatePreviousTime;
                previous = t0;
            }
            fired = EvaluateTransitionList(f, *list, count, now, previous, result, source);
            // Has to come before any further use of the memory, which may have gone with the
            // controller.
            if (IsEvaluationAborted(input))
                return;
            if (fired)
                output.m_Interrupted = wasInTransition;
        }
    // 13: an interruption freezes the pose of this frame.
    if (output.m_Interrupted)
    {
        output.m_InterruptedStateMessage = 26;
        // The mixers are switched to the pose once. Interrupting an already interrupted transition
        // keeps that arrangement, and only a new capture is requested below.
        if (!memory.m_InInterruptedTransition)
        {
            for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
                if (AnimationStateMachineMixerPlayable* mixer = f.MachineMixer(m))
                    mixer->InterruptTransition(output.m_IKOnFeet);
            memory.m_InInterruptedTransition = true;
        }
        for (uint32_t m = 0; m < f.MotionSetCount(); ++m)
            if (AnimationStateMachineMixerPlayable* mixer = f.MachineMixer(m))
            {
                Playable* pose = mixer->GetPoseInput();
                if (auto* posePlayable = IsRealPlayable(pose) ? dynamic_cast<AnimationPosePlayable*>(pose) : nullptr)
                    posePlayable->RequestCapture();
            }
    }
    // 14: the transition advanced, blended and maybe completed.
    if (!memory.m_InTransition)
        return;
    // The next side may still hold another state's clips, and binding must come before
    // EvaluateState, which passes over inputs without a clip.
    if (fired || gotoStarted || memory.m_ResetPlayableGraph)
        BindStateClips(f, kNextSide);
    const bool fixed = memory.m_FixedTransition || (active && active->m_HasFixedDuration);
    // A transition duration is a fraction of the current state unless it is fixed, when it is
    // time. With a time step of 0.1, a state lasting 2 and a transition duration of 0.25, progress
    // grows by 0.05 / 0.25 = 0.2, or by 0.1 / 0.25 = 0.4 if fixed.
    float step = memory.m_CurrentStateDuration;
    if (fixed || step == 0.0f)
        step = 1.0f;
    // A transition fired this frame starts from its overshoot alone, since the time step was
    // already spent in the source state.
    const float advance = result.fired ? 0.0f : dt / step;
    // The overshoot is a fraction of the source state, so a fixed transition needs it as time; an
    // infinite duration is left out to keep the progress finite.
    const float scale = fixed && std::isfinite(memory.m_CurrentStateDuration) ? memory.m_CurrentStateDuration : 1.0f;
    // A duration of 0 completes the transition in this frame and avoids the division.
    memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f
                                   ? 1.0f
                                   : (advance + result.overshoot * scale) / memory.m_TransitionDuration;
    if (const StateConstant* next = f.State(memory.m_NextStateIndex))
        EvaluateState(f, *next, kNextSide, gotoStarted);
    // Follows EvaluateState because only inputs with weight get a message, and replaces the one it
    // filled in.
    if (fired || gotoStarted)
        SetStateMessages(f, 25, kNextSide);
    const float w = memory.m_TransitionTime < 1.0f ? memory.m_TransitionTime : 1.0f;
    for (uint32_t i = 0; i < f.MotionSetCount(); ++i)
    {
        const bool c = CountActiveInputs(f, i, kCurrentSide) > 0;
        const bool n = CountActiveInputs(f, i, kNextSide) > 0;
        float blend = w;
        // Only one side plays in this set, so the whole set is faded through its auto weight and
        // the mixer stays fully on the playing side. At progress 0.3 with only the current state
        // active, the set weighs 0.7 and the blend is 0.
        if (n && !c)
        {
            if (autoWeights && i < memory.m_MotionSetCount)
                autoWeights[i] = w;
            blend = 1.0f;
        }
        else if (c && !n)
        {
            if (autoWeights && i < memory.m_MotionSetCount)
                autoWeights[i] = 1.0f - w;
            blend = 0.0f;
        }
        if (AnimationStateMachineMixerPlayable* mixer = f.MachineMixer(i))
        {
            mixer->SetInputWeight(0, 1.0f - blend);
            mixer->SetInputWeight(1, blend);
        }
    }
    if (memory.m_TransitionTime >= 1.0f)
    {
        output.m_TransitionEnded = true;
        // The state being left is copied out before the next state's values replace it below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
        output.m_CurrentStateMessage = 26;
        // The old state's clips are still on the current side, as the mixers have not been rotated
        // yet.
        SetStateMessages(f, 26, kCurrentSide);
        memory.m_InTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionOffset = 0.0f;
        // Index, time, duration and modifier move together, so the new current state goes on from
        // where it was as the next one.
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The rotation waits for the next frame, so that the mixers can still output this frame's
        // final blend as it was weighted above.
        memory.m_CleanAfterTransition = true;
    }
}

void InitializeStateMachinePlayables(const StateMachineConstant& machine, const StateMachineInput& input,
                                     StateMachineOutput& output, StateMachineMemory& memory,
                                     StateMachineWorkspace& workspace)
{
    if (machine.m_StateConstantArray.count == 0)
        return;
    const MachineFrame f{machine, input, output, memory, workspace};
    // Clips are bound first because EvaluateState sets times and properties only on inputs that
    // have one.
    BindStateClips(f, kCurrentSide);
    if (const StateConstant* current = f.State(memory.m_CurrentStateIndex))
        EvaluateState(f, *current, kCurrentSide, false);
    // Last, because it counts the weights that the evaluation has just placed.
    WriteAutoWeights(f);
}
} // namespace statemachine
} // namespace animus
