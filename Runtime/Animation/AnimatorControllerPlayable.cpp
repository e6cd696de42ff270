/*
 * Plays a controller asset inside a playable graph: it owns the controller's runtime memory and
 * builds a branch of mixers and clip playables that its state machines drive.
 * SetAnimatorController allocates the memory and then the branch. Each frame PrepareFrame calls
 * UpdateGraph, which evaluates the machines, clears consumed triggers and sets the layer weights;
 * evaluation then runs through the base class, with curves able to drive parameters. Layers that
 * share a machine are told apart by motion set, and m_StateMachineMixers maps (machine, motion
 * set) to a mixer. The memory is either a set of separate records or, after a snapshot, one
 * compact block, and m_Memory.snapshotSize tells which.
 */
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

AnimatorControllerPlayable::AnimatorControllerPlayable() : AnimationPlayable(kPlayableDataAnimation)
{
    // The sender keeps a raw pointer back to this object. Its handle is filled in later, by
    // SetAnimatorController, when the playable is in a graph.
    m_MessageSender.playable = this;
    m_MessageSender.sender = this;
}

// When Destroy ran first, the release calls here run a second time on null pointers and a zero
// snapshot size, so they have to accept that state.
AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    m_Behaviours.clear();
    ReleaseCurveBindings();
    ReleaseMemory();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animatorControllerPlayable;
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again does nothing, so the running states and parameter values
    // are kept.
    if (controller == m_Controller)
        return;
    // A second controller replaces the first one's records.
    ReleaseGraph();
    // The old branch and behaviours go before the memory, since both work with records in it.
    ReleaseStateMachineBehaviours();
    ReleaseMemory();
    m_Controller = controller;
    if (GetGraph())
        m_MessageSender.handle = GetHandle();
    // The order matters: BuildGraph returns early without memory, and the machines enter their
    // first states inside it.
    AllocateMemory();
    BuildGraph();
    CreateStateMachineBehaviours();
    MarkNeedsRebinding(this);
    const bool jobSafe = controller != nullptr && controller->IsMultiThreaded();
    // The graph is asked to recheck its job safety only when the answer changed. No controller
    // counts as not job safe.
    if (jobSafe != m_JobSafe)
    {
        m_JobSafe = jobSafe;
        if (PlayableGraph* graph = GetGraph())
            graph->RecheckJobSafety();
    }
}

// Creates the input, memory and workspace records from the controller's constant and lists its
// clips. Without a controller, without a valid constant or after a failed allocation, m_Memory
// stays empty and nothing plays.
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
    // Zero marks the memory as separately allocated records, which decides how ReleaseMemory frees
    // it.
    m_Memory.snapshotSize = 0;
    // All three or none: code further on tests one of them and then uses the others.
    if (!m_Memory.input || !m_Memory.memory || !m_Memory.workspace)
    {
        ReleaseMemory();
        return;
    }
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
    {
        AnimationClip* clip = reference;
        // A missing clip is kept as null in both lists, because the blend trees' m_ClipID is an
        // index into them and skipping one would shift all later clips.
        m_ClipObjects.push_back(clip);
        m_ClipConstants.push_back(clip ? clip->GetMuscleClip() : nullptr);
    }
    // These point into the two vectors, so they are taken after the last push_back and become
    // stale when either vector changes. ReassignClips sets them again for that reason.
    m_AnimationSet.clips = m_ClipConstants.data();
    m_AnimationSet.objects = m_ClipObjects.data();
    m_AnimationSet.count = uint32_t(m_ClipObjects.size());
}

void AnimatorControllerPlayable::ReleaseMemory()
{
    animus::memory::Allocator& allocator = GetAllocator();
    animus::DestroyControllerInput(m_Memory.input, allocator);
    // A nonzero size means SaveMemorySnapshot or RestoreMemorySnapshot replaced the records with
    // one compact block, which is freed in a single call. Destroying it record by record would
    // free addresses inside the block.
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
    // Destroying the subgraph at the layer mixer takes the whole branch with it, so m_LayerMixer
    // and the mixer table would hold dangling pointers if they were not cleared.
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
// The new playable is handed to the graph at once and is not deleted here; ReleaseGraph removes it
// through the graph.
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
    // Outside a graph there is nothing to build. The memory remains, so parameters can be used all
    // the same.
    if (!constant || !m_Memory.memory || !graph)
        return;
    m_LayerMixer = NewControllerBranchPlayable<AnimationLayerMixerPlayable>(*graph);
    // Index -1 appends an input. A rebuild finds input 0 already there and connects to it again,
    // so the count stays at 1.
    QuietConnect(m_LayerMixer, this, 0, GetInputCount() == 0 ? -1 : 0);

    const uint32_t machineCount = constant->m_StateMachineArray.count;
    // Indexed by machine, then motion set. An entry stays null when no layer uses that pair, so
    // readers have to test it.
    m_StateMachineMixers.assign(machineCount, {});
    for (uint32_t s = 0; s < machineCount; ++s)
        m_StateMachineMixers[s].assign(constant->m_StateMachineArray[s].Get()->m_MotionSetCount, nullptr);

    animus::ControllerMemory& memory = *m_Memory.memory;
    // Builds one branch per layer, so layer l is input l of the layer mixer. Each machine mixer
    // gets three inputs: a state mixer for the current state, one for the next state, and a pose.
    for (uint32_t l = 0; l < constant->m_LayerArray.count; ++l)
    {
        const animus::LayerConstant& layer = *constant->m_LayerArray[l].Get();
        const uint32_t s = layer.m_StateMachineIndex;
        animus::statemachine::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory.Get()[s].Get();
        // The new branch holds no frozen pose, so an interrupted transition can't be carried over
        // from the old one.
        machineMemory.m_InInterruptedTransition = false;
        auto* machineMixer = NewControllerBranchPlayable<AnimationStateMachineMixerPlayable>(*graph);
        QuietConnect(machineMixer, m_LayerMixer, 0, -1);
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : memory.m_LayerWeights.Get()[l]);
        AnimationMixerPlayable* stateMixers[2] = {NewControllerBranchPlayable<AnimationMixerPlayable>(*graph),
                                                  NewControllerBranchPlayable<AnimationMixerPlayable>(*graph)};
        QuietConnect(stateMixers[0], machineMixer, 0, -1);
        QuietConnect(stateMixers[1], machineMixer, 0, -1);
        QuietConnect(NewControllerBranchPlayable<AnimationPosePlayable>(*graph), machineMixer, 0, -1);
        // Starts fully in the current state, with nothing from the next state or the pose.
        machineMixer->SetInputWeight(0, 1.0f);
        machineMixer->SetInputWeight(1, 0.0f);
        machineMixer->SetInputWeight(2, 0.0f);
        // Each state mixer gets as many clip playables as the machine's largest state needs, so
        // changing state can reuse them. With a capacity of 3, inputs 0 to 2 are clips and input 3
        // is the pose; loops over clips therefore stop one short of the input count.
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
        // The layer's masks, given here rather than at binding: setting
        // them marks the mixer for rebinding.
        m_LayerMixer->SetLayerMasks(int32_t(l), layer.m_BodyMask, layer.m_SkeletonMask.Get());
        const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        // Synced layers share a machine and differ in motion set. If layers 0 and 1 both use
        // machine 0 with sets 0 and 1, their mixers are entries [0][0] and [0][1].
        if (motionSet < m_StateMachineMixers[s].size())
            m_StateMachineMixers[s][motionSet] = machineMixer;
    }

    // Each machine enters its current state.
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    // A separate loop after the layers, because a machine needs the mixers of all its motion sets
    // in the table before it enters a state.
    for (uint32_t s = 0; s < machineCount; ++s)
    {
        if (workspace.m_TriggerResetMask)
            std::memset(workspace.m_TriggerResetMask, 0, workspace.m_TriggerResetCount);
        animus::statemachine::StateMachineInput input;
        // No time passes on entering, so the delta is 0 and the speed is a plain 1.
        FillStateMachineInput(s, 0.0f, 1.0f, input);
        animus::statemachine::InitializeStateMachinePlayables(
            *constant->m_StateMachineArray[s].Get(), input, *workspace.m_StateMachineOutput[s],
            *memory.m_StateMachineMemory.Get()[s].Get(), *workspace.m_StateMachineWorkspace[s]);
    }
    // Comes last, since the weights use the auto weights held in the machines' memory.
    UpdateLayerWeights();
}

// Gathers what machine s needs for one evaluation. The weights and trigger mask it hands over are
// buffers in the workspace shared by all machines, so the input must be used before this is called
// for the next one.
void AnimatorControllerPlayable::FillStateMachineInput(uint32_t s, float deltaTime, float speed,
                                                       animus::statemachine::StateMachineInput& input)
{
    const animus::ControllerConstant& constant = *m_Memory.constant;
    animus::ControllerMemory& memory = *m_Memory.memory;
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    float* timing = workspace.m_MotionSetScratch;
    for (uint32_t m = 0; m < workspace.m_MotionSetScratchCount; ++m)
        timing[m] = 0.0f;
    // The owner is the first layer that plays motion set 0 of this machine. State requests are
    // stored under its index.
    int32_t owner = -1;
    for (uint32_t l = 0; l < constant.m_LayerArray.count; ++l)
    {
        const animus::LayerConstant& layer = *constant.m_LayerArray[l].Get();
        if (layer.m_StateMachineIndex != s)
            continue;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        if (m == 0 && owner < 0)
            owner = int32_t(l);
        // Set 0 always drives the timing in full. A synced layer of weight 0.3 counts as 0.3 if it
        // affects timing and as 0 otherwise.
        if (m < workspace.m_MotionSetScratchCount)
            timing[m] = m == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights.Get()[l] : 0.0f);
    }
    input.m_DeltaTime = deltaTime;
    input.m_Speed = speed;
    input.m_AnimationSet = &m_AnimationSet;
    input.m_Values = memory.m_Values.Get();
    input.m_MotionSetWeights = timing;
    // GotoState writes requests by layer and refuses synced layers, so the owner's slot is the one
    // to read. A machine without an owner gets null and layer -1.
    input.m_GotoStateInfo = owner >= 0 ? &m_Memory.input->m_GotoStateInfo[owner] : nullptr;
    input.m_LayerIndex = owner;
    input.m_FirstEval = memory.m_FirstEval;
    // Behaviour messages come back through SendStateMachineMessage, and the scripts they run may
    // destroy this playable.
    input.m_BehaviourSender = this;

    animus::statemachine::StateMachineOutput& output = *workspace.m_StateMachineOutput[s];
    output.m_StateMachineMixers = m_StateMachineMixers[s].empty() ? nullptr : m_StateMachineMixers[s].data();
    animus::statemachine::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[s];
    machineWorkspace.m_ValuesConstant = constant.m_Values.Get();
    // All machines mark consumed triggers in the same mask, and UpdateGraph applies it after the
    // last of them.
    machineWorkspace.m_TriggerResetMask = workspace.m_TriggerResetMask;
    machineWorkspace.m_TriggerResetCount = workspace.m_TriggerResetCount;
}

// Advances every state machine by one frame. IsValid is checked first, as a cleared or destroyed
// controller leaves no records to work on.
void AnimatorControllerPlayable::UpdateGraph(float deltaTime)
{
    SetGraphChanged(false);
    if (!IsValid() || !m_Memory.constant)
        return;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    animus::ControllerWorkspace& workspace = *m_Memory.workspace;
    // Cleared once per frame and not per machine, so marks from earlier machines survive until the
    // triggers are reset.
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
        // A behaviour destroyed or reset the animator during a message.
        if (!m_MessageSender.IsPlayableValid())
            return;
        // The flag goes up when a pose is held or a transition was interrupted; PrepareFrame
        // passes it on to the output's root.
        if (machineMemory.m_InInterruptedTransition || output.m_HoldsPreviousPose)
            SetGraphChanged(true);
        machineMemory.m_ResetPlayableGraph = false;
    }
    // The triggers the transitions consumed, once every layer saw them.
    animus::ValueArray& values = *Values();
    // Triggers live in the bool array. Had a machine cleared one directly, later machines waiting
    // for the same trigger would miss it in this frame. The index is checked against both the mask
    // and the values, as the two have their own counts.
    for (const animus::ValueConstant& entry : constant.m_Values.Get()->m_ValueArray)
        if ((entry.m_Type == animus::kBoolType || entry.m_Type == animus::kTriggerType) &&
            entry.m_Index < workspace.m_TriggerResetCount && entry.m_Index < values.m_BoolValues.count &&
            workspace.m_TriggerResetMask[entry.m_Index])
            values.m_BoolValues[entry.m_Index] = false;
    UpdateLayerWeights();
}

// Gives the layer mixer two weights per layer. With a set weight of 0.5 and an auto weight of 0.4,
// the input weight is 0.2 and the layer weight stays 0.5. Layer 0 is held at 1 in both, whatever
// the memory says.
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
        // A machine without an auto weight for this motion set gives 0, which mutes a layer above
        // the first.
        const float autoWeight = autoWeights && layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount
                                     ? autoWeights[layer.m_StateMachineMotionSetIndex]
                                     : 0.0f;
        const float raw = l == 0 ? 1.0f : memory.m_LayerWeights.Get()[l];
        m_LayerMixer->SetInputWeight(int32_t(l), l == 0 ? 1.0f : raw * autoWeight);
        m_LayerMixer->SetLayerWeight(int32_t(l), raw);
        // Blending mode 1 makes the layer additive.
        m_LayerMixer->SetLayerAdditive(int32_t(l), layer.m_LayerBlendingMode == 1);
    }
}

// m_FirstEval moves from 0 to 1 in PrepareFrame and from 1 to 2 here, so the value 1 marks the
// first evaluation. It doesn't move past 2.
void AnimatorControllerPlayable::AdvanceFirstEval()
{
    if (IsValid() && m_Memory.memory->m_FirstEval == 1)
        m_Memory.memory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableVisitInfo& visit)
{
    // Without a connected layer mixer there is nothing to advance.
    if (!IsValid() || GetInputCount() == 0 || !IsRealPlayable(GetInput(0)))
        return;
    // In playback the memory holds a recorded frame, and advancing the machines would overwrite
    // it.
    if (m_Memory.memory->m_InPlayback)
        return;
    const float deltaTime = visit.frameInfo ? float(visit.frameInfo->deltaTime) : 0.0f;
    // A frame without elapsed time doesn't count as the first evaluation.
    if (deltaTime != 0.0f && m_Memory.memory->m_FirstEval == 0)
        m_Memory.memory->m_FirstEval = 1;
    UpdateGraph(deltaTime);
    // The output's root learns that this branch must be bound again or
    // that its graph changed.
    Playable* root = FindOutputRoot(visit.node ? visit.node : this, kPlayableDataAnimation);
    if (auto* animationRoot = IsRealPlayable(root) ? dynamic_cast<AnimationPlayable*>(root) : nullptr)
    {
        // The root does the binding for the whole tree, so needs found in this branch have to be
        // marked there.
        if (GetNeedsRebinding() || !AreBindingsAllocated() || GetSubtreeNeedsRebinding())
            animationRoot->SetSubtreeNeedsRebinding();
        // Only ever raises the root's flag, since another branch may have set it.
        if (HasGraphChanged())
            animationRoot->SetGraphChanged(true);
    }
}

// The base class comes last: ReleaseGraph needs GetGraph to remove the branch, and the other
// releases use this playable's allocator.
void AnimatorControllerPlayable::Destroy()
{
    ReleaseGraph();
    ReleaseStateMachineBehaviours();
    ReleaseCurveBindings();
    ReleaseMemory();
    AnimationPlayable::Destroy();
}

void AnimatorControllerPlayable::CollectAnimationClips(AnimationClipVector& clips)
{
    if (!IsValid())
        return;
    // Clips that don't resolve are left out, so positions in this list do not match the blend
    // trees' clip indices.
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

void AnimatorControllerPlayable::SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                                               const AnimationPlayableEvaluationOutput* record)
{
    (void)record;
    // The incoming record is ignored. Each layer's branch records from its own layer output, as
    // the layers are blended only above them.
    if (IsValid() && GetInputCount() > 0 && m_LayerMixer)
        for (int32_t l = 0; l < m_LayerMixer->GetInputCount(); ++l)
            if (AnimationPlayable* branch = FirstAnimationInput(m_LayerMixer, l))
                branch->SetPoseRecord(context, m_LayerMixer->GetLayerOutput(l));
    // Any change of the graph has been taken into the record by now, so the flag is lowered.
    SetGraphChanged(false);
}

// Collects the clips whose events may fire this frame, with their final weights. For a caller
// weight of 1, layer 0.5, state 0.8 and clip 0.5, the clip is reported with 0.2.
void AnimatorControllerPlayable::CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight)
{
    if (!IsValid() || !m_LayerMixer || !m_Memory.constant)
        return;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t l = 0; l < constant.m_LayerArray.count && int32_t(l) < m_LayerMixer->GetInputCount(); ++l)
    {
        const float layerWeight = m_LayerMixer->GetLayerWeight(int32_t(l));
        // This is the layer's set weight, without the auto weight that UpdateLayerWeights puts
        // into the input weight.
        if (layerWeight == 0.0f)
            continue;
        const animus::LayerConstant& layer = *constant.m_LayerArray[l].Get();
        AnimationStateMachineMixerPlayable* machineMixer =
            GetStateMachineMixer(layer.m_StateMachineIndex, layer.m_StateMachineMotionSetIndex);
        if (!machineMixer)
            continue;
        const animus::statemachine::StateMachineOutput& output =
            *m_Memory.workspace->m_StateMachineOutput[layer.m_StateMachineIndex];
        for (int32_t j = 0; j < 2; ++j)
        {
            // Input 0 holds the frozen pose of an interrupted transition.
            if (j == 0 && machineMixer->GetPoseInputIndex() == 0)
                continue;
            auto* stateMixer = dynamic_cast<AnimationMixerPlayable*>(machineMixer->GetInput(j));
            // A state mixer with a single input has just its pose and no clips.
            if (!stateMixer || stateMixer->GetInputCount() <= 1)
                continue;
            const float stateWeight = machineMixer->GetInputWeight(j);
            // Input 0 belongs to the current state and input 1 to the next one, each with its own
            // message bits.
            const uint32_t message = j == 0 ? output.m_CurrentStateMessage : output.m_NextStateMessage;
            const bool enteredOrLeft =
                (message & (animus::statemachine::kOnStateEnter | animus::statemachine::kOnStateExit)) != 0;
            // The last input is the pose.
            for (int32_t k = 0; k + 1 < stateMixer->GetInputCount(); ++k)
            {
                const float inputWeight = stateMixer->GetInputWeight(k);
                const float clipWeight = weight * layerWeight * stateWeight * inputWeight;
                // A state just entered or left can have weight 0 in this frame, and its clips are
                // still collected so that their events aren't lost. A clip with no weight inside
                // its own state is skipped regardless.
                if (inputWeight == 0.0f || (clipWeight == 0.0f && !enteredOrLeft))
                    continue;
                if (AnimationPlayable* clip = FirstAnimationInput(stateMixer, k))
                    clip->CollectClipEventWindows(windows, clipWeight);
            }
        }
    }
}

void AnimatorControllerPlayable::RegisterUser(ObjectUserList& users)
{
    // Linking the lists lets the user hear when the controller asset changes or goes away.
    if (m_Controller)
        ObjectUserList::LinkLists(users, m_Controller->GetUserList());
    AnimationPlayable::RegisterUser(users);
}

// Appends the clips that play in a layer's current or next state and leaves earlier entries of
// infos alone. False means that nothing could be read, and infos is unchanged.
bool AnimatorControllerPlayable::GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& infos)
{
    if (!ValidateLayerIndex(layer))
        return false;
    const animus::LayerConstant& layerConstant = *m_Memory.constant->m_LayerArray[uint32_t(layer)].Get();
    const uint32_t s = layerConstant.m_StateMachineIndex;
    // The current side is a frozen pose during an interrupted transition, so it has no clips to
    // name.
    if (current && m_Memory.memory->m_StateMachineMemory.Get()[s].Get()->m_InInterruptedTransition)
        return false;
    AnimationStateMachineMixerPlayable* machineMixer = GetStateMachineMixer(s, layerConstant.m_StateMachineMotionSetIndex);
    if (!machineMixer)
        return false;
    const float currentWeight = machineMixer->GetInputWeight(0);
    // A transition completed in the last frame leaves its new current state
    // in input 1 until the next frame rotates the inputs.
    const bool first = current && !m_Memory.workspace->m_StateMachineOutput[s]->m_TransitionEnded;
    auto* stateMixer = dynamic_cast<AnimationMixerPlayable*>(machineMixer->GetInput(first ? 0 : 1));
    if (!stateMixer)
        return false;
    // The two state weights add up to 1: with 0.3 on input 0, the current state's clips are scaled
    // by 0.3 and the next state's by 0.7. In the frame a transition ends, both queries read input
    // 1.
    const float stateWeight = first ? currentWeight : 1.0f - currentWeight;
    infos.reserve(infos.size() + size_t(stateMixer->GetInputCount()));
    for (int32_t k = 0; k + 1 < stateMixer->GetInputCount(); ++k)
    {
        auto* clipPlayable = dynamic_cast<AnimationClipPlayable*>(stateMixer->GetInput(k));
        AnimationClip* clip = clipPlayable ? clipPlayable->GetClip() : nullptr;
        const float inputWeight = stateMixer->GetInputWeight(k);
        // Clip playables are created up to the machine's capacity, so those the state doesn't use
        // are passed over here.
        if (clip && inputWeight != 0.0f)
        {
            AnimatorClipInfo info;
            info.clipInstanceID = clip->GetInstanceID();
            info.weight = stateWeight * inputWeight;
            infos.push_back(info);
        }
    }
    return true;
}

// Fetches the clips again after a clip changed and gives them to the playables already in the
// branch. States, times and weights stay as they are, and no playable is created.
void AnimatorControllerPlayable::ReassignClips()
{
    if (!IsValid() || !m_Memory.constant)
        return;
    m_ClipObjects.clear();
    m_ClipConstants.clear();
    for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
    {
        AnimationClip* clip = reference;
        m_ClipObjects.push_back(clip);
        m_ClipConstants.push_back(clip ? clip->GetMuscleClip() : nullptr);
    }
    m_AnimationSet.clips = m_ClipConstants.data();
    m_AnimationSet.objects = m_ClipObjects.data();
    m_AnimationSet.count = uint32_t(m_ClipObjects.size());

    const animus::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t s = 0; s < constant.m_StateMachineArray.count; ++s)
    {
        const animus::StateMachineConstant& machine = *constant.m_StateMachineArray[s].Get();
        const animus::statemachine::StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory.Get()[s].Get();
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
        {
            AnimationStateMachineMixerPlayable* machineMixer = GetStateMachineMixer(s, m);
            if (!machineMixer)
                continue;
            // The next state's mixer, then the current one's (not while
            // the frozen pose stands in for it).
            for (int32_t j = 1; j >= 0; --j)
            {
                if (j == 0 && machineMixer->GetPoseInputIndex() == 0)
                    continue;
                const uint32_t index = j == 0 ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
                // An index past the state array names no state, so that side is skipped.
                if (index >= machine.m_StateConstantArray.count)
                    continue;
                const animus::BlendTreeConstant* tree =
                    animus::statemachine::GetBlendTree(*machine.m_StateConstantArray[index].Get(), m);
                auto* stateMixer = dynamic_cast<AnimationMixerPlayable*>(machineMixer->GetInput(j));
                if (!tree || !stateMixer)
                    continue;
                // k counts the tree nodes that have a clip, in node order. For nodes with no clip,
                // clip 4 and clip 2, input 0 gets clip 4 and input 1 gets clip 2.
                int32_t k = 0;
                for (const OffsetPtr<animus::BlendTreeNodeConstant>& node : tree->m_NodeArray)
                {
                    if (node.IsNull() || node.Get()->m_ClipID == animus::kNoClip)
                        continue;
                    const uint32_t id = node.Get()->m_ClipID;
                    // The last input is the pose, so it must not receive a clip. An ID outside the
                    // clip list sets null.
                    if (k + 1 < stateMixer->GetInputCount())
                        if (auto* clipPlayable = dynamic_cast<AnimationClipPlayable*>(stateMixer->GetInput(k)))
                            clipPlayable->SetClip(id < m_AnimationSet.count ? m_ClipObjects[id] : nullptr);
                    // Advances even when the playable was missing or out of range, so later clips
                    // keep their places.
                    ++k;
                }
            }
        }
    }
}

// Parameters driven by curves.

namespace
{
// Triggers share the bool array, so the two types count as one kind when values are copied or
// compared.
uint32_t ControllerValueKind(uint32_t type)
{
    return type == animus::kTriggerType ? uint32_t(animus::kBoolType) : type;
}

// One value of type from from[fromIndex] to to[toIndex]; nothing for an
// index outside its array.
void CopyControllerValue(const animus::ValueArray& from, uint32_t type, uint32_t fromIndex, animus::ValueArray& to,
                         uint32_t toIndex)
{
    // Generic over the element type, so one bounds check serves all six arrays.
    auto copy = [fromIndex, toIndex](const auto& source, auto& destination) {
        if (fromIndex < source.count && toIndex < destination.count)
            destination[toIndex] = source[fromIndex];
    };
    switch (ControllerValueKind(type))
    {
        case animus::kFloatType: copy(from.m_FloatValues, to.m_FloatValues); break;
        case animus::kInt32Type: copy(from.m_IntValues, to.m_IntValues); break;
        case animus::kBoolType: copy(from.m_BoolValues, to.m_BoolValues); break;
        case animus::kPositionType: copy(from.m_PositionValues, to.m_PositionValues); break;
        case animus::kQuaternionType: copy(from.m_QuaternionValues, to.m_QuaternionValues); break;
        case animus::kScaleType: copy(from.m_ScaleValues, to.m_ScaleValues); break;
        default: break;
    }
}

// Covers the same five arrays as CopyControllerMask. For a bool, a trigger or an unknown type it
// does nothing.
void SetControllerMaskEntry(animus::ValueArrayMask& mask, uint32_t type, uint32_t index, uint8_t on)
{
    auto set = [index, on](animus::BlobArray<uint8_t>& entries) {
        if (index < entries.count)
            entries[index] = on;
    };
    switch (type)
    {
        case animus::kFloatType: set(mask.m_FloatValues); break;
        case animus::kInt32Type: set(mask.m_IntValues); break;
        case animus::kPositionType: set(mask.m_PositionValues); break;
        case animus::kQuaternionType: set(mask.m_QuaternionValues); break;
        case animus::kScaleType: set(mask.m_ScaleValues); break;
        default: break;
    }
}

void CopyControllerMask(const animus::ValueArrayMask* from, animus::ValueArrayMask& to)
{
    auto copy = [](const animus::BlobArray<uint8_t>* source, animus::BlobArray<uint8_t>& destination) {
        // Each destination entry is written, with 0 where the source is missing or shorter, so
        // nothing is left over from the previous frame.
        for (uint32_t i = 0; i < destination.count; ++i)
            destination[i] = source && i < source->count ? (*source)[i] : 0;
    };
    copy(from ? &from->m_PositionValues : nullptr, to.m_PositionValues);
    copy(from ? &from->m_QuaternionValues : nullptr, to.m_QuaternionValues);
    copy(from ? &from->m_ScaleValues : nullptr, to.m_ScaleValues);
    copy(from ? &from->m_FloatValues : nullptr, to.m_FloatValues);
    copy(from ? &from->m_IntValues : nullptr, to.m_IntValues);
}
} // namespace

// Finds the animation curves that target this controller's parameters and prepares the arrays
// through which they drive them. Runs once until the bindings are released. The base class
// allocates last, after this playable's own arrays exist.
void AnimatorControllerPlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    if (AreBindingsAllocated() || !m_Controller || !IsValid())
        return;
    const animus::ValueArrayConstant* parameters = m_Memory.constant ? m_Memory.constant->m_Values.Get() : nullptr;
    ReleaseCurveBindings();
    if (parameters)
        m_MessageSender.animator = context.animator;
    if (parameters && context.valueConstant)
    {
        // Indexed by parameter, holding the index of the bound value that drives it, or -1 for a
        // parameter that scripts may set.
        m_ParameterCurveMap.assign(parameters->m_ValueArray.count, -1);
        bool mapped = false;
        if (context.genericBindings)
        {
            const int32_t animatorClass = TypeOf<Animator>()->classID;
            for (uint32_t i = 0; i < context.valueConstant->m_ValueArray.count; ++i)
            {
                // genericBindings runs parallel to the bound values, so the same i serves both.
                const GenericBinding& binding = context.genericBindings[i];
                if (binding.typeID != animatorClass)
                    continue;
                // For curves on the Animator type the attribute is the parameter's ID.
                const int32_t found = animus::FindValueIndex(parameters, binding.attribute);
                if (found >= 0)
                {
                    // If two curves name the same parameter, the later binding replaces the
                    // earlier one.
                    m_ParameterCurveMap[size_t(found)] = int32_t(i);
                    mapped = true;
                }
            }
        }
        if (mapped)
        {
            m_BoundValues = context.valueConstant;
            // These arrays have the shape of all bound values, not of the parameters, since they
            // stand in for the context's defaults during evaluation.
            m_CurveDefaultValues = animus::CreateValueArray(context.valueConstant, GetAllocator());
            m_PassMask = animus::CreateValueArrayMask(context.valueConstant, GetAllocator());
            if (m_CurveDefaultValues && context.defaultValues)
                animus::ValueArrayCopy(*context.defaultValues, *m_CurveDefaultValues);
            // Written over the copied defaults, so a driven parameter starts from its present
            // value.
            if (m_CurveDefaultValues)
                CopyParametersToBoundValues(*Values(), *m_CurveDefaultValues);
        }
        else
            m_ParameterCurveMap.clear();
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimatorControllerPlayable::DeallocateBindings()
{
    // Tested before the base call, which gives up the allocated state.
    if (AreBindingsAllocated())
        ReleaseCurveBindings();
    AnimationPlayable::DeallocateBindings();
}

void AnimatorControllerPlayable::ReleaseCurveBindings()
{
    // An empty map also unlocks the setters, which refuse a parameter as long as a curve is mapped
    // to it.
    m_ParameterCurveMap.clear();
    animus::DestroyValueArray(m_CurveDefaultValues, GetAllocator());
    animus::DestroyValueArrayMask(m_PassMask, GetAllocator());
    m_CurveDefaultValues = nullptr;
    m_PassMask = nullptr;
    m_BoundValues = nullptr;
}

bool AnimatorControllerPlayable::HasCurveDrivenParameters() const
{
    // The helpers below use all of these without testing them, so they may be called only when
    // this is true.
    return !m_ParameterCurveMap.empty() && m_BoundValues && m_CurveDefaultValues && m_PassMask && m_Memory.constant;
}

// Copies each driven parameter into the slot its curve is bound to. If the map holds 5 for
// parameter 2, the value goes to the slot that bound value 5 names.
void AnimatorControllerPlayable::CopyParametersToBoundValues(const animus::ValueArray& parameters,
                                                             animus::ValueArray& bound) const
{
    const animus::ValueArrayConstant& constant = *m_Memory.constant->m_Values.Get();
    for (size_t p = 0; p < m_ParameterCurveMap.size(); ++p)
    {
        const int32_t b = m_ParameterCurveMap[p];
        if (b < 0 || uint32_t(b) >= m_BoundValues->m_ValueArray.count)
            continue;
        const animus::ValueConstant& parameter = constant.m_ValueArray[uint32_t(p)];
        const animus::ValueConstant& value = m_BoundValues->m_ValueArray[uint32_t(b)];
        // Types must agree in kind. A curve bound to a parameter of another type is skipped
        // without a message.
        if (ControllerValueKind(parameter.m_Type) == ControllerValueKind(value.m_Type))
            CopyControllerValue(parameters, parameter.m_Type, parameter.m_Index, bound, value.m_Index);
    }
}

// Starts from the caller's mask and overrides just the entries that curves drive. The whole mask
// is rebuilt on each call, so the on and off passes don't affect each other.
void AnimatorControllerPlayable::PreparePassMask(const animus::ValueArrayMask* defaults, bool curvesOn)
{
    CopyControllerMask(defaults, *m_PassMask);
    for (int32_t b : m_ParameterCurveMap)
        if (b >= 0 && uint32_t(b) < m_BoundValues->m_ValueArray.count)
            SetControllerMaskEntry(*m_PassMask, m_BoundValues->m_ValueArray[uint32_t(b)].m_Type,
                                   m_BoundValues->m_ValueArray[uint32_t(b)].m_Index, curvesOn ? 1 : 0);
}

// Evaluates root motion with the driven entries switched on, then reads the curves' results back
// into the parameters. Evaluate switches the same entries off, so the parameters are taken over in
// this pass alone.
void AnimatorControllerPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                                    const AnimationPlayableEvaluationInput& input,
                                                    AnimationPlayableEvaluationOutput& output)
{
    // The input is const and belongs to the caller, so the mask and defaults are replaced in a
    // copy.
    AnimationPlayableEvaluationInput forwarded = input;
    const bool curves = HasCurveDrivenParameters();
    if (curves)
    {
        PreparePassMask(input.defaultMask, true);
        forwarded.defaultMask = m_PassMask;
        forwarded.defaultValuesOverride = m_CurveDefaultValues;
        // Seeds the output with the parameters' defaults, so a curve that writes nothing in this
        // pass leaves the default and not an old value.
        if (output.values && m_Memory.constant->m_DefaultValues.Get())
            CopyParametersToBoundValues(*m_Memory.constant->m_DefaultValues.Get(), *output.values);
    }
    AnimationPlayable::EvaluateRootMotion(context, forwarded, output);
    if (!IsValid())
        return;
    // A transition of the first machine completed in this frame: the
    // animator's target request ends with it.
    if (input.targetRequest && m_Memory.memory->m_StateMachineCount > 0 &&
        m_Memory.memory->m_StateMachineMemory.Get()[0].Get()->m_CleanAfterTransition)
        input.targetRequest->bodyTarget = -1;
    // The state found before the evaluation decides, so the values are read back exactly when the
    // mask was switched on above.
    if (!curves || !output.values)
        return;
    // The curves' values become the parameters'.
    const animus::ValueArrayConstant& constant = *m_Memory.constant->m_Values.Get();
    animus::ValueArray& values = *Values();
    for (size_t p = 0; p < m_ParameterCurveMap.size(); ++p)
    {
        const int32_t b = m_ParameterCurveMap[p];
        if (b < 0 || uint32_t(b) >= m_BoundValues->m_ValueArray.count)
            continue;
        const animus::ValueConstant& parameter = constant.m_ValueArray[uint32_t(p)];
        const animus::ValueConstant& value = m_BoundValues->m_ValueArray[uint32_t(b)];
        // Writes straight into the memory, because the setters would refuse a parameter that a
        // curve drives.
        if (ControllerValueKind(parameter.m_Type) == ControllerValueKind(value.m_Type))
            CopyControllerValue(*output.values, value.m_Type, value.m_Index, values, parameter.m_Index);
    }
}

void AnimatorControllerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                          const AnimationPlayableEvaluationInput& input,
                                          AnimationPlayableEvaluationOutput& output)
{
    AnimationPlayableEvaluationInput forwarded = input;
    if (HasCurveDrivenParameters())
    {
        // Off, because the parameters' values were already taken in the root motion pass.
        PreparePassMask(input.defaultMask, false);
        forwarded.defaultMask = m_PassMask;
        forwarded.defaultValuesOverride = m_CurveDefaultValues;
    }
    AnimationPlayable::Evaluate(context, forwarded, output);
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t machine,
                                                                                    uint32_t motionSet) const
{
    // Both indices can come from the controller's layers, and the table is empty before
    // BuildGraph, so both are checked.
    if (machine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[machine].size())
        return nullptr;
    return m_StateMachineMixers[machine][motionSet];
}

bool AnimatorControllerPlayable::SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message)
{
    return m_MessageSender.SendStateMachineMessage(fullPathID, layerIndex, message);
}

// Parameters.

animus::ValueArray* AnimatorControllerPlayable::Values() const
{
    return m_Memory.memory ? m_Memory.memory->m_Values.Get() : nullptr;
}

const animus::ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id) const
{
    // The result points into the constant, which is shared and read-only. The live value lies in
    // Values(), at the entry's m_Index.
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
    // Set before the checks, so a failed read leaves 0 and not the caller's old value. The other
    // getters do the same.
    value = 0.0f;
    if (!IsValid())
        return kParameterInvalidPlayable;
    const animus::ValueConstant* parameter = FindParameter(id);
    if (!parameter)
        return kParameterNotFound;
    // An index outside the value array is reported as a type mismatch, so no read goes past its
    // end.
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
    // A trigger can be read as a bool: it is true from being set until a transition consumes it or
    // it is reset.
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
    // The order decides which code wins: an invalid playable comes before an unknown parameter,
    // and that before one driven by a curve. The result 0 means the setter may go on, so no
    // refusal code may be 0.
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
    // The entry is the parameter's place in the whole table, as the curve map uses it; m_Index is
    // its place among values of its type. In a table of float, bool, float, the last one has entry
    // 2 and, with indices given in order, m_Index 1.
    const int32_t entry = parameter ? int32_t(parameter - m_Memory.constant->m_Values.Get()->m_ValueArray.begin()) : -1;
    if (const int32_t refused = ControllerSetterCheck(IsValid(), parameter, entry, m_ParameterCurveMap))
        return refused;
    // Tested after the refusals, so a parameter driven by a curve reports that even when the type
    // is wrong too.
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
    // Types are not converted: setting a float parameter as an integer is refused.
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
    // Accepts triggers as well as bools, as both are stored as bools.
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
    // An invalid playable answers without a warning; the warning is for a bad index on a working
    // controller.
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
    // Layer 0 counts as fully weighted even when the controller is invalid, and any other layer
    // that can't be read gives 0.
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

// Fills info for one of four states: 0 current, 1 next, 2 exit, 3 interrupted. On false, info is
// left as the caller passed it.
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
            // Outside a transition there is no next state, and the fields for it may be left from
            // an earlier one.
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
    // The remembered index can name no state at all, so it is checked before the state's constant
    // is read.
    if (index >= machine.m_StateConstantArray.count || machine.m_StateConstantArray[index].IsNull())
        return false;
    const animus::StateConstant& state = *machine.m_StateConstantArray[index].Get();
    info.nameHash = state.m_NameID;
    info.pathHash = state.m_PathID;
    info.fullPathHash = state.m_FullPathID;
    info.normalizedTime = time;
    info.length = length;
    // The speed comes from the asset, while the multiplier and length are the running values from
    // memory.
    info.speed = state.m_Speed;
    info.speedMultiplier = modifier;
    info.tagHash = state.m_TagID;
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

// Records a request to enter a state; the machine acts on it at its next evaluation. With
// fixedTime the offset and duration are in seconds, otherwise they are normalized.
bool AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateHash, bool fixedTime, float timeOffset,
                                           float transitionDuration, float transitionTime)
{
    if (!IsValid() || !m_Memory.constant)
        return false;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    if (layer == -1)
    {
        // With no layer and no state named, the request goes to layer 0.
        if (stateHash == 0)
            layer = 0;
        else
        {
            // Stops at the first layer that has the state, so lower layers win when several do.
            // Synced layers are skipped because they repeat another layer's machine.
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
    // When the search found nothing, layer is still -1 and is refused here.
    if (!ValidateLayerIndex(layer))
        return false;
    const animus::LayerConstant& layerConstant = *constant.m_LayerArray[uint32_t(layer)].Get();
    // A layer without a machine stores -1, and the request is refused without a message. Other bad
    // indices get the warning below.
    if (int32_t(layerConstant.m_StateMachineIndex) == -1)
        return false;
    if (layerConstant.m_StateMachineIndex >= constant.m_StateMachineArray.count)
    {
        LogString("Animator.GotoState: Cannot find statemachine", __FILE__, __LINE__, kLogModeWarning,
                  m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    // A synced layer follows the machine of its source layer, so it has no state of its own to
    // change.
    if (layerConstant.m_StateMachineMotionSetIndex != 0)
    {
        LogString("Calling Animator.GotoState on Synchronize layer", __FILE__, __LINE__, kLogModeWarning,
                  m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    animus::statemachine::StateMachineMemory& memory =
        *m_Memory.memory->m_StateMachineMemory.Get()[layerConstant.m_StateMachineIndex].Get();
    // Negative infinity means that no start time was given. If the state is already playing and no
    // transition runs, nothing is restarted and the call succeeds.
    if (std::isinf(timeOffset) && timeOffset < 0.0f)
    {
        if (!memory.m_InTransition)
        {
            AnimatorStateInfo current;
            // The caller's hash may come from the full path, the path or the bare name, so all
            // three are compared.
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
    // The offset goes into one of two fields and the other is 0. An offset of 0.25 is a quarter of
    // the state in normalized form, or 0.25 seconds with fixedTime.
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
    // A nonzero size means the memory is already one block, so there is nothing to compact.
    if (!IsValid() || m_Memory.snapshotSize != 0)
        return;
    uint64_t size = 0;
    animus::ControllerMemory* compact = animus::CopyControllerMemory(*m_Memory.memory, GetAllocator(), size);
    // The old records are still in place, so a failed copy changes nothing.
    if (!compact)
        return;
    animus::DestroyControllerMemory(m_Memory.memory, GetAllocator());
    m_Memory.memory = compact;
    m_Memory.snapshotSize = size;
}

// Replaces the running memory with a recorded frame and puts the playable into playback. A frame
// that doesn't fit is refused before anything is changed.
bool AnimatorControllerPlayable::RestoreMemorySnapshot(const animus::ControllerMemory& recorded)
{
    if (!IsValid() || !m_Memory.constant)
        return false;
    // The constant's counts are used as indices into the memory, so a frame from another
    // controller would be read out of bounds.
    if (!animus::ControllerMemoryMatches(recorded, *m_Memory.constant, *Values()))
    {
        LogString("AnimatorControllerPlayable: a recorded frame of another controller's shape was not restored",
                  __FILE__, __LINE__, kLogModeError, m_Controller ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    const uint64_t size = animus::GetCompactControllerMemorySize(recorded);
    animus::ControllerMemory* restored = nullptr;
    // The block is reused when the frame fits: a block of 512 bytes takes a frame of 480, while
    // one of 600 needs a new block.
    if (m_Memory.snapshotSize != 0 && size <= m_Memory.snapshotSize)
    {
        // Built aside first: the recorded frame may be this very block.
        uint64_t copySize = 0;
        animus::memory::AnimusAllocator scratch(kMemTempAlloc);
        animus::ControllerMemory* copy = animus::CopyControllerMemory(recorded, scratch, copySize);
        if (copy)
        {
            // The block is copied as raw bytes to another address, which works as long as its
            // inner links are relative offsets and not absolute pointers.
            std::memcpy(static_cast<void*>(m_Memory.memory), static_cast<const void*>(copy), size_t(copySize));
            scratch.Deallocate(copy);
            restored = m_Memory.memory;
        }
    }
    // Reached when the block was too small, when the memory was still separate records, or when
    // the scratch copy failed.
    if (!restored)
    {
        uint64_t copySize = 0;
        // Copied before the old memory is freed, since recorded may lie in it. If this fails the
        // old frame stays.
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
    // Set after the copy, which would otherwise overwrite it with the recorded flag. From here on
    // PrepareFrame leaves the memory alone.
    m_Memory.memory->m_InPlayback = true;
    const animus::ControllerConstant& constant = *m_Memory.constant;
    // PrepareFrame no longer runs the machines, so the mixers are told here whether the restored
    // frame was in an interrupted transition.
    for (uint32_t s = 0; s < constant.m_StateMachineArray.count; ++s)
    {
        const animus::statemachine::StateMachineMemory& machine = *m_Memory.memory->m_StateMachineMemory.Get()[s].Get();
        // The foot IK flag is taken from the workspace, which is not part of the recorded memory.
        const bool feet = m_Memory.workspace->m_StateMachineOutput[s]->m_IKOnFeet;
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
            if (AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(s, m))
                mixer->UpdateTransitionInputs(machine.m_InInterruptedTransition, feet);
    }
    return true;
}
