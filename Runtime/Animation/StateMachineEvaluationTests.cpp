// A two-state machine over the graph a controller builds for one layer
// (a state-machine mixer over the current and next state mixers and a pose,
// each state mixer one clip playable and a pose), frame by frame against
// times worked out by hand: the exit time firing, the transition's progress
// blending the mixers, its completion rotating them; a trigger consumed for
// the later layers; a state request that completes in its own frame.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/StateMachine.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Director/DirectorScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace animus;
using namespace animus::statemachine;

struct ValidSender final : BehaviourSender
{
    bool IsValid() const override { return true; }
    bool HasStateMachineBehaviours() const override { return false; }
    bool IsMultiThreaded() const override { return false; }
    bool SendStateMachineMessage(uint32_t, int32_t, uint32_t) override { return false; }
};

// States A (clip 0, 1 s) and B (clip 1, 2 s). A goes to B at exit time 0.75
// over a quarter of A; B goes back to A at once on trigger 5.
class StateMachineEvaluationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        InitializeDirector();
        for (uint32_t c = 0; c < 2; ++c)
        {
            clips[c] = NewClip(float(c + 1));
            constants[c] = clips[c]->GetMuscleClip();
        }
        animationSet.clips = constants;
        animationSet.objects = clips;
        animationSet.count = 2;

        for (uint32_t s = 0; s < 2; ++s)
        {
            leaves[s].m_ClipID = s;
            leaves[s].m_Duration = 1.0f;
            leafArray[s][0] = &leaves[s];
            trees[s].m_NodeArray.count = 1;
            trees[s].m_NodeArray.data = leafArray[s];
            treeArray[s][0] = &trees[s];
            states[s].m_BlendTreeConstantArray.count = 1;
            states[s].m_BlendTreeConstantArray.data = treeArray[s];
            states[s].m_BlendTreeConstantIndexArray.count = 1;
            states[s].m_BlendTreeConstantIndexArray.data = &treeIndex;
            states[s].m_FullPathID = 100 + s;
            states[s].m_Loop = true;
            transitionArray[s][0] = &transitions[s];
            states[s].m_TransitionConstantArray.count = 1;
            states[s].m_TransitionConstantArray.data = transitionArray[s];
            stateArray[s] = &states[s];
        }
        transitions[0].m_DestinationState = 1;
        transitions[0].m_HasExitTime = true;
        transitions[0].m_ExitTime = 0.75f;
        transitions[0].m_TransitionDuration = 0.25f;
        transitions[1].m_DestinationState = 0;
        trigger.m_ConditionMode = 1;
        trigger.m_EventID = 5;
        conditionArray[0] = &trigger;
        transitions[1].m_ConditionConstantArray.count = 1;
        transitions[1].m_ConditionConstantArray.data = conditionArray;
        machine.m_StateConstantArray.count = 2;
        machine.m_StateConstantArray.data = stateArray;
        machine.m_MotionSetCount = 1;

        // Trigger 5, float 6 (a speed), float 7 (a time), bool 8 (a mirror).
        parameters = CreateValueArrayConstant(kTriggerType, 4, allocator);
        const uint32_t types[] = {kTriggerType, kFloatType, kFloatType, kBoolType};
        const uint32_t slots[] = {0, 0, 1, 1};
        for (uint32_t i = 0; i < 4; ++i)
        {
            parameters->m_ValueArray[i].m_ID = 5 + i;
            parameters->m_ValueArray[i].m_Type = types[i];
            parameters->m_ValueArray[i].m_Index = slots[i];
        }
        values = CreateValueArray(parameters, allocator);
        memory = CreateStateMachineMemory(machine, allocator);
        output = CreateStateMachineOutput(allocator);
        workspace = CreateStateMachineWorkspace(machine, 1, allocator);
        workspace->m_ValuesConstant = parameters;
        workspace->m_TriggerResetMask = &triggerMask;
        workspace->m_TriggerResetCount = 1;

        for (AnimationMixerPlayable* state : {&stateMixers[0], &stateMixers[1]})
            ASSERT_TRUE(Playable::Connect(state, &machineMixer, 0, -1));
        ASSERT_TRUE(Playable::Connect(&machinePose, &machineMixer, 0, -1));
        for (uint32_t s = 0; s < 2; ++s)
        {
            ASSERT_TRUE(Playable::Connect(&clipPlayables[s], &stateMixers[s], 0, -1));
            ASSERT_TRUE(Playable::Connect(&statePoses[s], &stateMixers[s], 0, -1));
        }
        mixers[0] = &machineMixer;
        output->m_StateMachineMixers = mixers;

        input.m_AnimationSet = &animationSet;
        input.m_Values = values;
        input.m_MotionSetWeights = &motionSetWeight;
        input.m_GotoStateInfo = &request;
        input.m_BehaviourSender = &sender;
        InitializeStateMachinePlayables(machine, input, *output, *memory, *workspace);
        input.m_FirstEval = 2;
    }
    void TearDown() override
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineOutput(output, allocator);
        DestroyStateMachineMemory(memory, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
        CleanupDirector();
    }

    AnimationClip* NewClip(float stop)
    {
        auto* clip = static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ClipMuscleConstant* constant = CreateClipMuscleConstant(clip->GetBlobAllocator());
        constant->m_Clip = CreateClip(clip->GetBlobAllocator());
        constant->m_StopTime = stop;
        constant->m_LoopTime = true;
        clip->SetMuscleClip(constant, sizeof(ClipMuscleConstant));
        clip->AwakeAfterLoad(0);
        return clip;
    }

    void Frame(float dt)
    {
        input.m_DeltaTime = dt;
        EvaluateStateMachine(machine, input, *output, *memory, *workspace);
    }
    // The clip playable playing clip c, whichever state mixer holds it.
    AnimationClipPlayable* Playing(AnimationClip* clip)
    {
        for (AnimationClipPlayable& playable : clipPlayables)
            if (playable.GetClip() == clip)
                return &playable;
        return nullptr;
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    AnimationClip* clips[2] = {};
    const ClipMuscleConstant* constants[2] = {};
    AnimationSetClips animationSet;
    BlendTreeNodeConstant leaves[2];
    OffsetPtr<BlendTreeNodeConstant> leafArray[2][1];
    BlendTreeConstant trees[2];
    OffsetPtr<BlendTreeConstant> treeArray[2][1];
    int32_t treeIndex = 0;
    TransitionConstant transitions[2];
    OffsetPtr<TransitionConstant> transitionArray[2][1];
    ConditionConstant trigger;
    OffsetPtr<ConditionConstant> conditionArray[1];
    StateConstant states[2];
    OffsetPtr<StateConstant> stateArray[2];
    StateMachineConstant machine;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    uint8_t triggerMask = 0;
    float motionSetWeight = 1.0f;
    GotoStateInfo request;
    ValidSender sender;
    StateMachineInput input;

    AnimationStateMachineMixerPlayable machineMixer;
    AnimationMixerPlayable stateMixers[2];
    AnimationPosePlayable machinePose;
    AnimationPosePlayable statePoses[2];
    AnimationClipPlayable clipPlayables[2];
    AnimationStateMachineMixerPlayable* mixers[1] = {};
};

TEST_F(StateMachineEvaluationTest, AnExitTimeFiresTheTransitionWhichBlendsCompletesAndRotates)
{
    // Initialised: A's clip bound to the current mixer at time 0.
    EXPECT_EQ(clipPlayables[0].GetClip(), clips[0]);
    EXPECT_EQ(stateMixers[0].GetInputWeight(0), 1.0f);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray.Get()[0], 1.0f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 1.0f);

    // Quarter seconds: A at 0.25, 0.5, then 0.75 meets the exit time.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(output->m_CurrentStateMessage, 28u);
    Frame(0.25f);
    ASSERT_TRUE(memory->m_InTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_EQ(memory->m_TransitionIndex, 0);
    EXPECT_EQ(memory->m_TransitionSourceStateIndex, 0);
    EXPECT_FLOAT_EQ(memory->m_TransitionStartTime, 0.75f);
    EXPECT_EQ(output->m_NextStateMessage, 25u);
    // B bound to the next mixer at its start; the blend not yet begun.
    EXPECT_EQ(clipPlayables[1].GetClip(), clips[1]);
    EXPECT_FLOAT_EQ(memory->m_NextStatePreviousTime, 0.0f);
    EXPECT_FLOAT_EQ(memory->m_NextStateDuration, 2.0f);
    EXPECT_FLOAT_EQ(machineMixer.GetInputWeight(1), 0.0f);
    EXPECT_EQ(clipPlayables[1].GetStateProperties().message, 25u);

    // A quarter second is the whole duration (a quarter of A's second):
    // complete, B current at 0.125 of its two seconds.
    Frame(0.25f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_TRUE(output->m_TransitionEnded);
    EXPECT_EQ(output->m_CurrentStateMessage, 26u);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_ExitStateIndex, 0u);
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.125f);
    EXPECT_TRUE(memory->m_CleanAfterTransition);
    EXPECT_FLOAT_EQ(machineMixer.GetInputWeight(1), 1.0f);
    EXPECT_DOUBLE_EQ(clipPlayables[1].GetTime(), 0.25);

    // The next frame rotates the mixers: B's mixer is the current input, A's
    // clip is gone.
    Frame(0.25f);
    EXPECT_FALSE(memory->m_CleanAfterTransition);
    EXPECT_EQ(machineMixer.GetInput(0), &stateMixers[1]);
    EXPECT_EQ(machineMixer.GetInputWeight(0), 1.0f);
    EXPECT_EQ(clipPlayables[0].GetClip(), nullptr);
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.25f);
    EXPECT_DOUBLE_EQ(clipPlayables[1].GetTime(), 0.5);
    EXPECT_FALSE(output->m_TransitionEnded);
}

TEST_F(StateMachineEvaluationTest, ATriggerIsMarkedNotClearedAndARequestOfNoDurationEndsAtOnce)
{
    // Into B by request, over no time: done in the frame that starts it.
    request.m_StateID = 101;
    memory->m_ActiveGotoState = true;
    Frame(0.1f);
    EXPECT_FALSE(memory->m_ActiveGotoState);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_TRUE(output->m_TransitionEnded);
    EXPECT_EQ(output->m_CurrentStateMessage, 26u);
    EXPECT_EQ(Playing(clips[1])->GetStateProperties().message, 25u);

    // A request for a state the machine lacks stays pending.
    request.m_StateID = 999;
    memory->m_ActiveGotoState = true;
    Frame(0.1f);
    EXPECT_TRUE(memory->m_ActiveGotoState);
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    memory->m_ActiveGotoState = false;

    // The trigger takes B back to A; it is marked for the controller to
    // clear after every layer, and still set for them.
    values->m_BoolValues[0] = true;
    Frame(0.1f);
    EXPECT_EQ(memory->m_CurrentStateIndex, 0u);
    EXPECT_EQ(triggerMask, 1);
    EXPECT_TRUE(values->m_BoolValues[0]);
    EXPECT_EQ(memory->m_TransitionType, 1u);
}

TEST_F(StateMachineEvaluationTest, AStatesSpeedTimeAndMirrorParametersReachItsClips)
{
    states[0].m_SpeedParamID = 6;
    states[0].m_TimeParamID = 7;
    states[0].m_MirrorParamID = 8;
    states[0].m_CycleOffset = 0.2f;
    transitions[0].m_HasExitTime = false;
    // Speed 0: an infinite duration, the time standing still.
    values->m_FloatValues[0] = 0.0f;
    Frame(0.25f);
    EXPECT_TRUE(std::isinf(memory->m_CurrentStateDuration));
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, 0.0f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateSpeedModifier, 0.0f);
    // A negative speed parameter runs it backwards; the state's own
    // negative speed only turns its clips round.
    values->m_FloatValues[0] = -1.0f;
    states[0].m_Speed = -2.0f;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStatePreviousTime, -0.5f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 0.5f);
    EXPECT_FLOAT_EQ(clipPlayables[0].GetClipSpeed(), -2.0f);
    // The time parameter places the clip whatever the state's time: at 0
    // so far, then at 0.6, its previous value kept.
    EXPECT_DOUBLE_EQ(clipPlayables[0].GetTime(), 0.0);
    values->m_FloatValues[1] = 0.6f;
    Frame(0.25f);
    EXPECT_NEAR(clipPlayables[0].GetTime(), 0.6, 1e-6);
    EXPECT_FLOAT_EQ(clipPlayables[0].GetStateProperties().currentParameterTime, 0.6f);
    EXPECT_FLOAT_EQ(clipPlayables[0].GetStateProperties().previousParameterTime, 0.0f);
    EXPECT_FALSE(clipPlayables[0].GetMirror());
    EXPECT_FLOAT_EQ(clipPlayables[0].GetCycleOffset(), 0.2f);
    // Mirrored by its parameter: the leaf's mirror inverted, half a cycle on.
    values->m_BoolValues[1] = true;
    Frame(0.25f);
    EXPECT_TRUE(clipPlayables[0].GetMirror());
    EXPECT_FLOAT_EQ(clipPlayables[0].GetCycleOffset(), 0.7f);
}

TEST_F(StateMachineEvaluationTest, AStateWithoutMotionHoldsThePoseUnlessItWritesDefaults)
{
    transitions[0].m_HasExitTime = false;
    int32_t none = -1;
    states[0].m_BlendTreeConstantIndexArray.data = &none;
    // Writing defaults first: the capture request, once made, stays until
    // the graph is evaluated.
    for (const bool writeDefaults : {true, false})
    {
        states[0].m_WriteDefaultValues = writeDefaults;
        Frame(0.25f);
        EXPECT_EQ(stateMixers[0].GetInputWeight(1), writeDefaults ? 0.0f : 1.0f) << writeDefaults;
        EXPECT_EQ(statePoses[0].IsCaptureRequested(), !writeDefaults) << writeDefaults;
        EXPECT_EQ(output->m_HoldsPreviousPose, !writeDefaults) << writeDefaults;
        // Its clip input has no weight; the base duration counts as 1.
        EXPECT_EQ(stateMixers[0].GetInputWeight(0), 0.0f);
        EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 1.0f);
    }
}
} // namespace
