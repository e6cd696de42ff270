// The controller playable over a small controller in a graph: the branch it
// builds per layer, the layer weights it sets (layer 0 always full, a
// synced layer's timing weight), a trigger consumed by one layer still set
// for the next and reset after the frame, the first-evaluation steps, the
// parameter answers, layer checks and state requests with their warnings,
// a controller without a constant, clip information, the weighted clip
// pass, clip reassignment and curve-driven parameters.
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using namespace animus;

// Machine 0: states A (100, clip 0, and clip 1 in motion set 1) and B (101,
// clip 1), A to B on trigger 5 at once; its motion set 1 belongs to synced
// layer 2. Machine 1: states C
// (200) and D (201, no motion), C to D on the same trigger. Layers 0 and 1
// own machines 0 and 1 (default weights 0 and 0.6), layer 2 (weight 0.5)
// is synced to machine 0. Parameters: trigger 5, float 6.
class AnimatorControllerPlayableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        InitializeDirector();
        for (uint32_t c = 0; c < 2; ++c)
            clips[c] = NewClip(float(c + 1));

        for (uint32_t s = 0; s < 4; ++s)
        {
            leaves[s].m_ClipID = s < 2 ? s : 0;
            leaves[s].m_Duration = 1.0f;
            leafArray[s][0] = &leaves[s];
            trees[s].m_NodeArray.count = 1;
            trees[s].m_NodeArray.data = leafArray[s];
            treeArray[s][0] = &trees[s];
            states[s].m_BlendTreeConstantArray.count = 1;
            states[s].m_BlendTreeConstantArray.data = treeArray[s];
            states[s].m_BlendTreeConstantIndexArray.count = s < 2 ? 2 : 1;
            states[s].m_BlendTreeConstantIndexArray.data = s == 3 ? noTree : treeIndex;
            if (s == 0)
            {
                // A plays clip 1 in the synced layer's motion set.
                stateATrees[0] = &trees[0];
                stateATrees[1] = &trees[1];
                states[0].m_BlendTreeConstantArray.count = 2;
                states[0].m_BlendTreeConstantArray.data = stateATrees;
                states[0].m_BlendTreeConstantIndexArray.data = stateATreeIndex;
            }
            states[s].m_FullPathID = s < 2 ? 100 + s : 198 + s;
            states[s].m_NameID = 300 + s;
            stateArray[s] = &states[s];
        }
        for (uint32_t m = 0; m < 2; ++m)
        {
            transitions[m].m_DestinationState = 1;
            transitions[m].m_TransitionDuration = 0.0f;
            transitions[m].m_ConditionConstantArray.count = 1;
            transitions[m].m_ConditionConstantArray.data = conditionArray;
            transitionArray[m][0] = &transitions[m];
            states[m * 2].m_TransitionConstantArray.count = 1;
            states[m * 2].m_TransitionConstantArray.data = transitionArray[m];
            machines[m].m_StateConstantArray.count = 2;
            machines[m].m_StateConstantArray.data = &stateArray[m * 2];
            machineArray[m] = &machines[m];
        }
        machines[0].m_MotionSetCount = 2;
        machines[1].m_MotionSetCount = 1;
        trigger.m_ConditionMode = 1;
        trigger.m_EventID = 5;
        conditionArray[0] = &trigger;

        layers[0].m_StateMachineIndex = 0;
        layers[1].m_StateMachineIndex = 1;
        layers[1].m_DefaultWeight = 0.6f;
        layers[2].m_StateMachineIndex = 0;
        layers[2].m_StateMachineMotionSetIndex = 1;
        layers[2].m_DefaultWeight = 0.5f;
        layers[2].m_SyncedLayerAffectsTiming = true;
        for (uint32_t l = 0; l < 3; ++l)
            layerArray[l] = &layers[l];
        constant.m_LayerArray.count = 3;
        constant.m_LayerArray.data = layerArray;
        constant.m_StateMachineArray.count = 2;
        constant.m_StateMachineArray.data = machineArray;

        parameters = CreateValueArrayConstant(kTriggerType, 2, allocator);
        parameters->m_ValueArray[0].m_ID = 5;
        parameters->m_ValueArray[1].m_ID = 6;
        parameters->m_ValueArray[1].m_Type = kFloatType;
        parameters->m_ValueArray[1].m_Index = 0;
        defaults = CreateValueArray(parameters, allocator);
        defaults->m_FloatValues[0] = 0.25f;
        constant.m_Values = parameters;
        constant.m_DefaultValues = defaults;

        controller = NewObject<AnimatorController>();
        controller->SetName("Runner");
        controller->SetControllerConstant(&constant, 0);
        for (AnimationClip* clip : clips)
            controller->GetAnimationClipsForEdit().push_back(PPtr<AnimationClip>(clip));

        graph = PlayableGraph::Create().Get();
        playable = new AnimatorControllerPlayable();
        graph->AddPlayable(playable);
    }
    void TearDown() override
    {
        PlayableGraph::Destroy(graph->GetHandle());
        controller->SetControllerConstant(nullptr, 0);
        for (Object* object : made)
            DestroySingleObject(object);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(parameters, allocator);
        CleanupDirector();
    }

    template <class T>
    T* NewObject()
    {
        auto* object =
            static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        made.insert(made.begin(), object);
        return object;
    }
    AnimationClip* NewClip(float stop)
    {
        auto* clip = NewObject<AnimationClip>();
        ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip->GetBlobAllocator());
        muscle->m_Clip = CreateClip(clip->GetBlobAllocator());
        muscle->m_StopTime = stop;
        clip->SetMuscleClip(muscle, sizeof(ClipMuscleConstant));
        clip->AwakeAfterLoad(0);
        return clip;
    }
    const statemachine::StateMachineMemory& MachineMemory(uint32_t s) const
    {
        return *playable->GetMemory().memory->m_StateMachineMemory.Get()[s].Get();
    }
    ValueArray& Values() const { return *playable->GetMemory().memory->m_Values.Get(); }
    void Prepare(double dt)
    {
        PlayableFrameInfo frame;
        frame.deltaTime = dt;
        PlayableVisitInfo visit;
        visit.frameInfo = &frame;
        visit.node = playable;
        playable->PrepareFrame(visit);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    AnimationClip* clips[2] = {};
    BlendTreeNodeConstant leaves[4];
    OffsetPtr<BlendTreeNodeConstant> leafArray[4][1];
    BlendTreeConstant trees[4];
    OffsetPtr<BlendTreeConstant> treeArray[4][1];
    int32_t treeIndex[2] = {0, -1};
    int32_t noTree[1] = {-1};
    OffsetPtr<BlendTreeConstant> stateATrees[2];
    int32_t stateATreeIndex[2] = {0, 1};
    TransitionConstant transitions[2];
    OffsetPtr<TransitionConstant> transitionArray[2][1];
    ConditionConstant trigger;
    OffsetPtr<ConditionConstant> conditionArray[1];
    StateConstant states[4];
    OffsetPtr<StateConstant> stateArray[4];
    StateMachineConstant machines[2];
    OffsetPtr<StateMachineConstant> machineArray[2];
    LayerConstant layers[3];
    OffsetPtr<LayerConstant> layerArray[3];
    ControllerConstant constant;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* defaults = nullptr;
    AnimatorController* controller = nullptr;
    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    std::vector<Object*> made;
};

TEST_F(AnimatorControllerPlayableTest, BuildsABranchPerLayerAndRunsItsMachinesEachFrame)
{
    playable->SetAnimatorController(controller);
    ASSERT_TRUE(playable->IsValid());
    EXPECT_TRUE(playable->IsJobSafe());
    AnimationLayerMixerPlayable* layerMixer = playable->GetLayerMixer();
    ASSERT_NE(layerMixer, nullptr);
    EXPECT_EQ(playable->GetInput(0), layerMixer);
    ASSERT_EQ(layerMixer->GetInputCount(), 3);
    AnimationStateMachineMixerPlayable* machineMixer = playable->GetStateMachineMixer(0, 0);
    ASSERT_NE(machineMixer, nullptr);
    EXPECT_EQ(layerMixer->GetInput(0), machineMixer);
    EXPECT_EQ(playable->GetStateMachineMixer(0, 1), layerMixer->GetInput(2));
    ASSERT_EQ(machineMixer->GetInputCount(), 3);
    EXPECT_EQ(machineMixer->GetPoseInputIndex(), 2);
    // One clip input (the largest tree) and the pose; A's clip bound, full.
    auto* current = dynamic_cast<AnimationMixerPlayable*>(machineMixer->GetInput(0));
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->GetInputCount(), 2);
    auto* clipInput = dynamic_cast<AnimationClipPlayable*>(current->GetInput(0));
    ASSERT_NE(clipInput, nullptr);
    EXPECT_EQ(clipInput->GetClip(), clips[0]);
    EXPECT_EQ(current->GetInputWeight(0), 1.0f);
    EXPECT_FALSE(machineMixer->HaveInputsChanged());

    // Layer 0 full though its weight is 0; layer 1 its weight; the synced
    // layer 2 its weight times its motion set's.
    EXPECT_EQ(layerMixer->GetInputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(layerMixer->GetInputWeight(1), 0.6f);
    EXPECT_FLOAT_EQ(layerMixer->GetInputWeight(2), 0.5f);
    // A's length: the synced layer takes 0.5 of the timing, (1 - 0.5) x 1 s
    // + 0.5 x 2 s; without its timing flag, clip 0's second alone.
    EXPECT_FLOAT_EQ(MachineMemory(0).m_CurrentStateDuration, 1.5f);
    layers[2].m_SyncedLayerAffectsTiming = false;
    playable->UpdateGraph(0.1f);
    EXPECT_FLOAT_EQ(MachineMemory(0).m_CurrentStateDuration, 1.0f);

    // A frame without time leaves the first evaluation at 0.
    Prepare(0.0);
    EXPECT_EQ(playable->GetMemory().memory->m_FirstEval, 0);
    Prepare(0.1);
    EXPECT_EQ(playable->GetMemory().memory->m_FirstEval, 1);
    playable->AdvanceFirstEval();
    EXPECT_EQ(playable->GetMemory().memory->m_FirstEval, 2);

    // The trigger: machine 0 consumes it, machine 1 still sees it; reset
    // after the frame.
    AnimationPlayableTargetRequest target;
    target.bodyTarget = 3;
    AnimationPlayableEvaluationInput input;
    input.targetRequest = &target;
    AnimationPlayableEvaluationOutput output;
    playable->EvaluateRootMotion(AnimationPlayableEvaluationContext(), input, output);
    EXPECT_EQ(target.bodyTarget, 3);
    EXPECT_EQ(playable->SetTrigger(5), kParameterDone);
    playable->UpdateGraph(0.1f);
    EXPECT_EQ(MachineMemory(0).m_CurrentStateIndex, 1u);
    EXPECT_EQ(MachineMemory(1).m_CurrentStateIndex, 1u);
    EXPECT_FALSE(Values().m_BoolValues[0]);
    // The first machine's transition completed in this frame: the target
    // request ends.
    playable->EvaluateRootMotion(AnimationPlayableEvaluationContext(), input, output);
    EXPECT_EQ(target.bodyTarget, -1);
}

TEST_F(AnimatorControllerPlayableTest, ParametersLayersAndRequestsAnswerByTheirRules)
{
    LogCapture log;
    // Not valid yet: 8, the fallback weights without a message.
    float f = -1.0f;
    EXPECT_EQ(playable->GetFloat(6, f), kParameterInvalidPlayable);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(playable->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(log.Count(), 0u);

    playable->SetAnimatorController(controller);
    struct Case
    {
        const char* name;
        int32_t result;
    };
    bool b = false;
    int32_t i = 0;
    const Case cases[] = {
        {"float", playable->SetFloat(6, 2.0f)},
        {"bool on a trigger", playable->SetBool(5, true)},
        {"get bool of a trigger", playable->GetBool(5, b)},
        {"float on a trigger", playable->SetFloat(5, 1.0f)},
        {"int on a float", playable->GetInteger(6, i)},
        {"unknown", playable->SetInteger(9, 1)},
    };
    const int32_t expected[] = {kParameterDone, kParameterDone, kParameterDone, kParameterMismatchedType,
                                kParameterMismatchedType, kParameterNotFound};
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_EQ(cases[c].result, expected[c]) << cases[c].name;
    EXPECT_TRUE(b);
    EXPECT_EQ(playable->GetFloat(6, f), kParameterDone);
    EXPECT_EQ(f, 2.0f);

    EXPECT_FLOAT_EQ(playable->GetLayerWeight(1), 0.6f);
    EXPECT_EQ(playable->GetLayerWeight(0), 0.0f);
    EXPECT_EQ(playable->GetLayerWeight(5), 0.0f);
    EXPECT_EQ(log.Count(LogType_Warning, "Invalid Layer Index '5'"), 1u);

    // State information: the current state; no next state outside a
    // transition.
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.fullPathHash, 100u);
    EXPECT_EQ(info.nameHash, 300u);
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, 1, info));
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, 4, info));

    const statemachine::GotoStateInfo* requests = playable->GetMemory().input->m_GotoStateInfo;
    // Hash 0 on layer -1 is layer 0.
    playable->Play(-1, 0, 0.5f);
    EXPECT_TRUE(MachineMemory(0).m_ActiveGotoState);
    EXPECT_FLOAT_EQ(requests[0].m_NormalizedTime, 0.5f);
    const_cast<statemachine::StateMachineMemory&>(MachineMemory(0)).m_ActiveGotoState = false;
    // -infinity on the current state leaves it playing; on another it
    // starts at 0. Layer -1 finds the owning layer of the state.
    const float fromHere = -std::numeric_limits<float>::infinity();
    playable->Play(-1, 100, fromHere);
    EXPECT_FALSE(MachineMemory(0).m_ActiveGotoState);
    playable->Play(-1, 201, fromHere);
    EXPECT_TRUE(MachineMemory(1).m_ActiveGotoState);
    EXPECT_EQ(requests[1].m_StateID, 201u);
    EXPECT_EQ(requests[1].m_NormalizedTime, 0.0f);
    // The request is applied by the next frame.
    playable->UpdateGraph(0.1f);
    EXPECT_EQ(MachineMemory(1).m_CurrentStateIndex, 1u);

    // Not found anywhere: both warnings; a synced layer refuses.
    log.Clear();
    EXPECT_FALSE(playable->GotoState(-1, 999, false, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count(LogType_Warning, "Animator.GotoState: State could not be found"), 1u);
    EXPECT_EQ(log.Count(LogType_Warning, "Invalid Layer Index '-1'"), 1u);
    EXPECT_FALSE(playable->GotoState(2, 100, false, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count(LogType_Warning, "Calling Animator.GotoState on Synchronize layer"), 1u);
}

TEST_F(AnimatorControllerPlayableTest, AControllerWithoutAConstantLeavesThePlayableNotValid)
{
    LogCapture log;
    controller->SetControllerConstant(nullptr, 0);
    playable->SetAnimatorController(controller);
    EXPECT_FALSE(playable->IsValid());
    EXPECT_EQ(playable->GetLayerMixer(), nullptr);
    EXPECT_EQ(log.Count(LogType_Warning,
                        "The Animator Controller (Runner) you have used is not valid. Animations will not play"),
              1u);
    EXPECT_EQ(playable->GetLayerWeight(0), 1.0f);
    playable->UpdateGraph(0.1f);
    // No controller: not job safe.
    playable->SetAnimatorController(nullptr);
    EXPECT_FALSE(playable->IsJobSafe());
}
TEST_F(AnimatorControllerPlayableTest, SnapshotsRestoreInPlaceAndKeepTheSizeOfANewBlock)
{
    playable->SetAnimatorController(controller);
    ASSERT_EQ(playable->SetFloat(6, 4.0f), kParameterDone);
    // A frame recorded elsewhere.
    uint64_t recordedSize = 0;
    animus::ControllerMemory* recorded =
        CopyControllerMemory(*playable->GetMemory().memory, allocator, recordedSize);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recordedSize, GetCompactControllerMemorySize(*recorded));

    // Restoring over the tree-shaped memory takes a new block, whose size is
    // kept (it was left at 0 before, so the block was later freed as a
    // tree and every frame reallocated).
    ASSERT_EQ(playable->SetFloat(6, 1.0f), kParameterDone);
    EXPECT_TRUE(playable->RestoreMemorySnapshot(*recorded));
    EXPECT_EQ(playable->GetMemory().snapshotSize, recordedSize);
    const animus::ControllerMemory* block = playable->GetMemory().memory;
    float f = 0.0f;
    EXPECT_EQ(playable->GetFloat(6, f), kParameterDone);
    EXPECT_EQ(f, 4.0f);
    EXPECT_TRUE(block->m_InPlayback);
    // While playing back, the frame pass evaluates nothing.
    Prepare(0.1);
    EXPECT_EQ(block->m_FirstEval, 0);

    // The next frame fits: copied in place.
    recorded->m_Values.Get()->m_FloatValues[0] = 7.0f;
    EXPECT_TRUE(playable->RestoreMemorySnapshot(*recorded));
    EXPECT_EQ(playable->GetMemory().memory, block);
    EXPECT_EQ(playable->GetFloat(6, f), kParameterDone);
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(MachineMemory(0).m_MotionSetCount, 2u);

    // A frame of another shape is refused.
    LogCapture log;
    recorded->m_LayerCount = 1;
    EXPECT_FALSE(playable->RestoreMemorySnapshot(*recorded));
    EXPECT_TRUE(log.Contains(LogType_Error, "recorded frame"));
    recorded->m_LayerCount = 3;
    allocator.Deallocate(recorded);

    // Saving a tree-shaped memory makes it one block that still runs.
    AnimatorControllerPlayable* second = new AnimatorControllerPlayable();
    graph->AddPlayable(second);
    second->SetAnimatorController(controller);
    second->SaveMemorySnapshot();
    EXPECT_EQ(second->GetMemory().snapshotSize, recordedSize);
    EXPECT_EQ(second->SetTrigger(5), kParameterDone);
    second->UpdateGraph(0.1f);
    EXPECT_EQ(second->GetMemory().memory->m_StateMachineMemory.Get()[0].Get()->m_CurrentStateIndex, 1u);
}

// Stands in for a clip playable or a branch: records the weights the event
// pass gives it, and in the evaluation passes the mask and defaults it was
// handed, writing 0.75 into the first float.
class ControllerInputSpy : public AnimationClipPlayable
{
public:
    void CollectClipEventWindows(dynamic_array<ClipEventWindow>&, float weight) override { weights.push_back(weight); }
    void EvaluateRootMotion(const AnimationPlayableEvaluationContext&, const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override
    {
        rootMask = input.defaultMask && input.defaultMask->m_FloatValues.count ? input.defaultMask->m_FloatValues[0] : 9;
        rootDefault = input.defaultValuesOverride ? input.defaultValuesOverride->m_FloatValues[0] : -1.0f;
        seenValue = output.values->m_FloatValues[0];
        output.values->m_FloatValues[0] = 0.75f;
    }
    void Evaluate(const AnimationPlayableEvaluationContext&, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput&) override
    {
        valueMask = input.defaultMask && input.defaultMask->m_FloatValues.count ? input.defaultMask->m_FloatValues[0] : 9;
    }
    std::vector<float> weights;
    int rootMask = -1, valueMask = -1;
    float rootDefault = 0.0f, seenValue = 0.0f;
};

TEST_F(AnimatorControllerPlayableTest, ClipInformationEventWeightsAndReassignmentFollowTheBranches)
{
    LogCapture log;
    playable->SetAnimatorController(controller);
    dynamic_array<AnimatorClipInfo> infos(kMemTempAlloc);
    // Layer 0 plays A's clip 0 at full weight; the synced layer 2 A's clip
    // 1; the next state of no transition lists nothing and still answers.
    ASSERT_TRUE(playable->GetAnimatorClipInfo(0, true, infos));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].clipInstanceID, clips[0]->GetInstanceID());
    EXPECT_EQ(infos[0].weight, 1.0f);
    infos.clear();
    ASSERT_TRUE(playable->GetAnimatorClipInfo(2, true, infos));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].clipInstanceID, clips[1]->GetInstanceID());
    infos.clear();
    EXPECT_TRUE(playable->GetAnimatorClipInfo(0, false, infos));
    EXPECT_TRUE(infos.empty());
    EXPECT_FALSE(playable->GetAnimatorClipInfo(5, true, infos));
    EXPECT_TRUE(log.Contains(LogType_Warning, "Invalid Layer Index '5'"));

    // The event pass: spies in place of the current clips of layers 0 and 1.
    ControllerInputSpy* spies[2];
    AnimationMixerPlayable* currents[2];
    for (uint32_t m = 0; m < 2; ++m)
    {
        currents[m] = dynamic_cast<AnimationMixerPlayable*>(playable->GetStateMachineMixer(m, 0)->GetInput(0));
        ASSERT_NE(currents[m], nullptr);
        spies[m] = new ControllerInputSpy();
        graph->AddPlayable(spies[m]);
        AnimationPlayable::QuietDisconnect(currents[m], 0);
        AnimationPlayable::QuietConnect(spies[m], currents[m], 0, 0);
        currents[m]->SetInputWeight(0, 1.0f);
    }
    dynamic_array<ClipEventWindow> windows(kMemTempAlloc);
    playable->CollectClipEventWindows(windows, 0.5f);
    ASSERT_EQ(spies[0]->weights.size(), 1u);
    EXPECT_FLOAT_EQ(spies[0]->weights[0], 0.5f);
    ASSERT_EQ(spies[1]->weights.size(), 1u);
    EXPECT_FLOAT_EQ(spies[1]->weights[0], 0.5f * 0.6f);
    // A state of weight 0 reports only in the frame it is entered; a layer
    // of weight 0 not at all.
    animus::statemachine::StateMachineOutput& output = *playable->GetMemory().workspace->m_StateMachineOutput[0];
    playable->GetStateMachineMixer(0, 0)->SetInputWeight(0, 0.0f);
    output.m_CurrentStateMessage = animus::statemachine::kOnStateEnter;
    playable->GetMemory().memory->m_LayerWeights.Get()[1] = 0.0f;
    playable->UpdateGraph(0.0f);
    playable->GetStateMachineMixer(0, 0)->SetInputWeight(0, 0.0f);
    output.m_CurrentStateMessage = animus::statemachine::kOnStateEnter;
    spies[0]->weights.clear();
    spies[1]->weights.clear();
    playable->CollectClipEventWindows(windows, 0.5f);
    ASSERT_EQ(spies[0]->weights.size(), 1u);
    EXPECT_EQ(spies[0]->weights[0], 0.0f);
    EXPECT_TRUE(spies[1]->weights.empty());
    output.m_CurrentStateMessage = animus::statemachine::kNoStateMachineMessage;
    spies[0]->weights.clear();
    playable->CollectClipEventWindows(windows, 0.5f);
    EXPECT_TRUE(spies[0]->weights.empty());

    // An overridden clip list reaches the current clips; a spy is no clip
    // playable and is left alone.
    AnimationPlayable::QuietDisconnect(currents[0], 0);
    auto* clipPlayable = new AnimationClipPlayable();
    graph->AddPlayable(clipPlayable);
    AnimationPlayable::QuietConnect(clipPlayable, currents[0], 0, 0);
    controller->GetAnimationClipsForEdit()[0] = PPtr<AnimationClip>(clips[1]);
    playable->ReassignClips();
    EXPECT_EQ(clipPlayable->GetClip(), clips[1]);
}

TEST_F(AnimatorControllerPlayableTest, ACurveBoundToTheAnimatorDrivesItsParameter)
{
    playable->SetAnimatorController(controller);
    ASSERT_EQ(playable->SetFloat(6, 0.4f), kParameterDone);
    // Bound values: a float of an Animator curve on parameter 6, and one of
    // another class with the trigger's hash, which drives nothing.
    ValueArrayConstant* bound = CreateValueArrayConstant(kFloatType, 2, allocator);
    bound->m_ValueArray[1].m_Index = 1;
    ValueArray* boundDefaults = CreateValueArray(bound, allocator);
    boundDefaults->m_FloatValues[0] = 0.1f;
    GenericBinding bindings[2];
    bindings[0].typeID = TypeOf<Animator>()->classID;
    bindings[0].attribute = 6;
    bindings[1].typeID = TypeOf<Animator>()->classID + 1;
    bindings[1].attribute = 5;
    AnimationPlayableBindingContext context;
    context.valueConstant = bound;
    context.defaultValues = boundDefaults;
    context.genericBindings = bindings;
    playable->Bind(context);
    EXPECT_TRUE(playable->AreBindingsAllocated());
    EXPECT_EQ(playable->GetParameterCurveMap(), (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(playable->SetFloat(6, 2.0f), kParameterDrivenByCurve);
    EXPECT_EQ(playable->SetTrigger(5), kParameterDone);

    // The spy stands in for the branch: the root-motion pass hands it the
    // parameter's value as its default (its value at binding) and the
    // controller's default in the values, masked on; the value pass masked
    // off; the curve's result reaches the parameter.
    auto* spy = new ControllerInputSpy();
    graph->AddPlayable(spy);
    AnimationPlayable::QuietDisconnect(playable, 0);
    AnimationPlayable::QuietConnect(spy, playable, 0, 0);
    ValueArray* values = CreateValueArray(bound, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(bound, allocator);
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;
    playable->EvaluateRootMotion(AnimationPlayableEvaluationContext(), AnimationPlayableEvaluationInput(), output);
    EXPECT_EQ(spy->rootMask, 1);
    EXPECT_FLOAT_EQ(spy->rootDefault, 0.4f);
    EXPECT_FLOAT_EQ(spy->seenValue, 0.25f);
    float f = 0.0f;
    EXPECT_EQ(playable->GetFloat(6, f), kParameterDone);
    EXPECT_EQ(f, 0.75f);
    playable->Evaluate(AnimationPlayableEvaluationContext(), AnimationPlayableEvaluationInput(), output);
    EXPECT_EQ(spy->valueMask, 0);

    // Unbound: scripts write again.
    playable->DeallocateBindings();
    EXPECT_TRUE(playable->GetParameterCurveMap().empty());
    EXPECT_EQ(playable->SetFloat(6, 2.0f), kParameterDone);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(boundDefaults, allocator);
    DestroyValueArrayConstant(bound, allocator);
}
// Root motion through the controller's whole branch: clip 0 (state A, and
// state C of layer 1) moves its root 2 along x a second; each quarter
// second of the machine moves the controller's motion by 0.5, through the
// layer mixer, the state-machine mixers and the state mixers.
TEST_F(AnimatorControllerPlayableTest, TheBranchCarriesTheStatesRootMotion)
{
    ClipMuscleConstant* muscle = clips[0]->GetMuscleClipConstant();
    Clip* curves = muscle->m_Clip.Get();
    auto* frames = static_cast<float*>(clips[0]->GetBlobAllocator().Allocate(2 * sizeof(float), 4));
    frames[0] = 0.0f;
    frames[1] = 2.0f;
    curves->m_DenseClip.m_FrameCount = 2;
    curves->m_DenseClip.m_CurveCount = 1;
    curves->m_DenseClip.m_SampleRate = 1.0f;
    curves->m_DenseClip.m_SampleArray.count = 2;
    curves->m_DenseClip.m_SampleArray.data = frames;
    auto* delta = static_cast<ValueDelta*>(clips[0]->GetBlobAllocator().Allocate(sizeof(ValueDelta), 4));
    *delta = ValueDelta{0.0f, 2.0f};
    muscle->m_ValueArrayDelta.count = 1;
    muscle->m_ValueArrayDelta.data = delta;
    muscle->m_IndexArray[7] = 0;
    muscle->m_KeepOriginalPositionY = false;
    layers[2].m_SyncedLayerAffectsTiming = false;

    playable->SetAnimatorController(controller);
    ClipSet* set = CreateClipSet(2, allocator);
    ASSERT_NE(set, nullptr);
    set->curveMaps[0].clip = clips[0];
    set->curveMaps[1].clip = clips[1];
    ValueArrayConstant* bound = CreateValueArrayConstant(kFloatType, 1, allocator);
    ValueArray* boundDefaults = CreateValueArray(bound, allocator);
    ValueArray* values = CreateValueArray(bound, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(bound, allocator);
    AnimationPlayableBindingContext context;
    context.valueConstant = bound;
    context.defaultValues = boundDefaults;
    context.clipSet = set;
    context.rootMotion = true;
    // As the animator does: every playable of the branch that needs it.
    std::function<void(Playable*)> bindBranch = [&](Playable* node) {
        if (node == nullptr)
            return;
        if (auto* animation = dynamic_cast<AnimationPlayable*>(node))
            if (animation->GetNeedsRebinding() || !animation->AreBindingsAllocated())
            {
                animation->DeallocateBindings();
                animation->Bind(context);
            }
        for (int32_t port = 0; port < node->GetInputCount(); ++port)
            bindBranch(node->GetInput(port));
    };
    AnimationPlayableEvaluationContext evaluation;
    evaluation.valueConstant = bound;
    evaluation.defaultValues = boundDefaults;
    evaluation.rootMotion = true;
    MotionOutput motion;
    AnimationPlayableEvaluationOutput output;
    output.values = values;
    output.mask = mask;
    output.motion = &motion;

    for (int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE(frame);
        playable->UpdateGraph(0.25f);
        bindBranch(playable);
        motion.m_Velocity.x = 9.0f;
        output.hasRootMotion = false;
        playable->EvaluateRootMotion(evaluation, AnimationPlayableEvaluationInput(), output);
        EXPECT_TRUE(output.hasRootMotion);
        EXPECT_NEAR(motion.m_Velocity.x, 0.5f, 1e-5f);
        EXPECT_NEAR(motion.m_MotionX.t.x, 0.5f * float(frame), 1e-5f);
    }
    playable->DeallocateBindings();
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(boundDefaults, allocator);
    DestroyValueArrayConstant(bound, allocator);
    DestroyClipSet(set, allocator);
}
} // namespace
