// A controller playable's state machine behaviours over scripts of a test
// assembly: copies of the templates named "(Clone)" with hide flags 61, a
// shared template used as it is by two playables and left alive, a second
// creation changing nothing; messages to a state's run in order, each method
// with its own argument count (the playable's handle only for four), a
// disabled behaviour and a state without a run passed over, a run past the
// index array cut at its end, an unknown message warned of, the state
// machine messages, and a behaviour that resets the animator stopping the
// rest of the run.
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AnimationModule/BehaviourClasses.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/AnimationModule/StateMachineBehaviour.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BehaviourTests
{
// The classes below are declared under this name and RegisterBehaviourTestClasses registers by it,
// so both must use the same constant.
constexpr const char* kBehaviourAssembly = "StateMachineBehaviourTests.dll";

// One entry for each message received, in order. Tests compare the whole list, so a missing, extra
// or misplaced call fails alike.
std::vector<std::string> g_BehaviourCalls;
// The playable that a Resetter strips of its controller and that FourArgs compares its argument
// with. While it is null, Resetter only logs and FourArgs writes "other".
AnimatorControllerPlayable* g_ResettingPlayable = nullptr;
// The controller whose behaviours an AwakeResetter copy drops.
AnimatorController* g_AwakeController = nullptr;

// Run as a class hook, it gives the class the attribute that makes its template shared and not
// copied. The array is static so that it outlives this call.
void MarkShared(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = DorodEngine::SharedBetweenAnimatorsAttribute_o::vo_Class();
    vo::SetClassAttributes(klass, s_Attributes, 1);
}

// Its OnStateEnter takes the playable as a fourth argument, which makes it a different method from
// the three-argument one of the base class. The tag tells in the log which template a copy came
// from.
VO_MANAGED_CLASS(FourArgs, DorodEngine::StateMachineBehaviour_o, kBehaviourAssembly, "BehaviourTests", vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    METHOD(Public, void, OnStateEnter,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v info, int32_t layer,
            DorodEngine::AnimatorControllerPlayable_v playable)));

// Has the three-argument form and, alone among the classes without the shared mark, a state
// machine message.
VO_MANAGED_CLASS(ThreeArgs, DorodEngine::StateMachineBehaviour_o, kBehaviourAssembly, "BehaviourTests",
                 vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    METHOD(Public, void, OnStateEnter,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v info, int32_t layer)),
    METHOD(Public, void, OnStateMachineEnter, (DorodEngine::Animator_o * animator, int32_t hash)));

VO_MANAGED_CLASS(SharedOne, DorodEngine::StateMachineBehaviour_o, kBehaviourAssembly, "BehaviourTests",
                 vo::kClassPublic,
    HOOK(MarkShared),
    METHOD(Public, void, OnStateEnter,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v info, int32_t layer)));

// Resets the animator's controller from inside its messages.
VO_MANAGED_CLASS(Resetter, DorodEngine::StateMachineBehaviour_o, kBehaviourAssembly, "BehaviourTests", vo::kClassPublic,
    HOOK(MarkShared),
    METHOD(Public, void, OnStateEnter,
           (DorodEngine::Animator_o * animator, DorodEngine::AnimatorStateInfo_v info, int32_t layer)),
    METHOD(Public, void, OnStateMachineEnter, (DorodEngine::Animator_o * animator, int32_t hash)));

void FourArgs_o::OnStateEnter(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v info, int32_t layer,
                              DorodEngine::AnimatorControllerPlayable_v playable)
{
    // The node inside the managed handle must be that of the engine playable. With tag 1, state
    // 100 and layer 0 the entry reads "four 1 100 0 playable".
    const DorodEngine::PlayableHandle_v handle = playable.GetHandle();
    const bool ours = g_ResettingPlayable != nullptr && handle.m_Handle == g_ResettingPlayable->GetHandle().node;
    g_BehaviourCalls.push_back("four " + std::to_string(tag) + " " + std::to_string(info.m_FullPath) + " " +
                      std::to_string(layer) + (ours ? " playable" : " other"));
}

void ThreeArgs_o::OnStateEnter(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v info, int32_t layer)
{
    g_BehaviourCalls.push_back("three " + std::to_string(tag) + " " + std::to_string(info.m_FullPath) + " " +
                      std::to_string(layer));
}

void ThreeArgs_o::OnStateMachineEnter(DorodEngine::Animator_o*, int32_t hash)
{
    g_BehaviourCalls.push_back("machine " + std::to_string(tag) + " " + std::to_string(hash));
}

void SharedOne_o::OnStateEnter(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v, int32_t)
{
    g_BehaviourCalls.push_back("shared");
}

void Resetter_o::OnStateEnter(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v, int32_t)
{
    // Logged before the reset, which drops this playable's behaviours while the method is still
    // running.
    g_BehaviourCalls.push_back("reset");
    if (g_ResettingPlayable != nullptr)
        g_ResettingPlayable->SetAnimatorController(nullptr);
}

// Its copy's Awake resets the animator: the controller's templates go.
VO_MANAGED_CLASS(AwakeResetter, DorodEngine::StateMachineBehaviour_o, kBehaviourAssembly, "BehaviourTests",
                 vo::kClassPublic,
    METHOD(Private, void, Awake, ()));

// Runs for the template as well as for its copy. g_AwakeController is therefore set only after the
// template exists, so that the copy's Awake is the one that empties the list.
void AwakeResetter_o::Awake()
{
    g_BehaviourCalls.push_back("awake");
    if (g_AwakeController != nullptr)
        g_AwakeController->GetStateMachineBehavioursForEdit().clear();
}

void Resetter_o::OnStateMachineEnter(DorodEngine::Animator_o*, int32_t hash)
{
    g_BehaviourCalls.push_back("reset in " + std::to_string(hash));
    if (g_ResettingPlayable != nullptr)
        g_ResettingPlayable->SetAnimatorController(nullptr);
}

// Handed to the engine's start-up, which calls it to get the test assembly.
ScriptingAssemblyPtr RegisterBehaviourTestClasses()
{
    return vo::RegisterAssemblyClasses(kBehaviourAssembly);
}
} // namespace BehaviourTests

VO_DEFINE_TYPE(BehaviourTests::FourArgs_o);
VO_DEFINE_TYPE(BehaviourTests::ThreeArgs_o);
VO_DEFINE_TYPE(BehaviourTests::SharedOne_o);
VO_DEFINE_TYPE(BehaviourTests::Resetter_o);
VO_DEFINE_TYPE(BehaviourTests::AwakeResetter_o);

namespace
{

// One layer over one machine of two states without motion: 100, and 101
// behind the entry selector 500, to which trigger 5 leads; templates
// FourArgs (tag 1), ThreeArgs (tag 2), SharedOne, Resetter.
class StateMachineBehaviourTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        // The start-up opens the animation module too, as the player does.
        StartEngineScripting(BehaviourTests::kBehaviourAssembly, &BehaviourTests::RegisterBehaviourTestClasses);
    }
    // Links the controller's constant by hand out of the fixture's members, from the conditions up
    // to the layer, then makes the controller, its four templates and an empty graph. The constant
    // is passed on only when all its links are set.
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        InitializeDirector();
        BehaviourTests::g_BehaviourCalls.clear();
        BehaviourTests::g_ResettingPlayable = nullptr;
        BehaviourTests::g_AwakeController = nullptr;
        // These path IDs are the state keys that SetRun stores and that the messages are sent
        // with.
        states[0].m_FullPathID = 100;
        states[1].m_FullPathID = 101;
        stateArray[0] = &states[0];
        stateArray[1] = &states[1];
        trigger.m_ConditionMode = 1;
        // The same 5 as the ID of the parameter below and the argument of SetTrigger in the tests;
        // the three must agree for the transition to be taken.
        trigger.m_EventID = 5;
        conditionArray[0] = &trigger;
        // A destination at or above this base means a selector and not a state; the base itself is
        // selector 0, the one with path ID 500.
        toSelector.m_DestinationState = animus::kSelectorStateBase;
        toSelector.m_ConditionConstantArray.count = 1;
        toSelector.m_ConditionConstantArray.data = conditionArray;
        transitionArray[0] = &toSelector;
        states[0].m_TransitionConstantArray.count = 1;
        states[0].m_TransitionConstantArray.data = transitionArray;
        // An index into stateArray: 1 is the state with path ID 101.
        selectorTransition.m_Destination = 1;
        selectorTransitionArray[0] = &selectorTransition;
        selector.m_FullPathID = 500;
        selector.m_IsEntry = true;
        selector.m_TransitionConstantArray.count = 1;
        selector.m_TransitionConstantArray.data = selectorTransitionArray;
        selectorArray[0] = &selector;
        machine.m_StateConstantArray.count = 2;
        machine.m_StateConstantArray.data = stateArray;
        machine.m_SelectorStateConstantArray.count = 1;
        machine.m_SelectorStateConstantArray.data = selectorArray;
        machineArray[0] = &machine;
        layerArray[0] = &layer;
        constant.m_LayerArray.count = 1;
        constant.m_LayerArray.data = layerArray;
        constant.m_StateMachineArray.count = 1;
        constant.m_StateMachineArray.data = machineArray;
        parameters = animus::CreateValueArrayConstant(animus::kTriggerType, 1, allocator);
        parameters->m_ValueArray[0].m_ID = 5;
        // The values are laid out from the parameter description, so that has to be made, with its
        // ID, beforehand.
        defaults = animus::CreateValueArray(parameters, allocator);
        constant.m_Values = parameters;
        constant.m_DefaultValues = defaults;

        controller = Own(static_cast<AnimatorController*>(Object::Produce(
            TypeOf<AnimatorController>(), TypeOf<AnimatorController>(), kInstanceIDNone, kMemBaseObject,
            kCreateObjectDefault)));
        controller->SetControllerConstant(&constant, 0);
        controller->SetMultiThreaded(false);
        // The order fixes the template indices the runs use: 0 is FourArgs, 1 ThreeArgs, 2
        // SharedOne and 3 Resetter. The last two have no tag field, so their 0 is not stored.
        AddTemplate(BehaviourTests::FourArgs_o::vo_Class(), "Four", 1);
        AddTemplate(BehaviourTests::ThreeArgs_o::vo_Class(), "Three", 2);
        AddTemplate(BehaviourTests::SharedOne_o::vo_Class(), "Shared", 0);
        AddTemplate(BehaviourTests::Resetter_o::vo_Class(), "Resetter", 0);
        graph = PlayableGraph::Create().Get();
    }
    // Takes things down from user to used: the graph with its playables, the controller's hold on
    // the constant, the values and then their description, the owned objects, and last the
    // director. Freeing the values earlier would leave the controller with pointers to freed
    // memory.
    void TearDown() override
    {
        PlayableGraph::Destroy(graph->GetHandle());
        controller->SetControllerConstant(nullptr, 0);
        animus::DestroyValueArray(defaults, allocator);
        animus::DestroyValueArrayConstant(parameters, allocator);
        EngineScriptingTest::TearDown();
        CleanupDirector();
    }

    // Makes a managed behaviour, takes the engine object behind it and appends that to the
    // controller's templates. A failed ASSERT here leaves this helper only, not the test that
    // called it.
    void AddTemplate(vo::ClassInfo* klass, const char* name, int32_t tag)
    {
        auto* managed = static_cast<DorodEngine::ScriptableObject_o*>(
            DorodEngine::ScriptableObject_o::CreateInstance(vo::ClassGetSystemType(klass)));
        ASSERT_NE(managed, nullptr);
        auto* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(managed));
        ASSERT_NE(behaviour, nullptr);
        behaviour->SetName(name);
        // The new object is known only by its base type, so the class is compared before the cast
        // to the type that has the tag.
        if (klass == BehaviourTests::FourArgs_o::vo_Class())
            static_cast<BehaviourTests::FourArgs_o*>(static_cast<vo::Vo2ZozObject*>(managed))->tag = tag;
        if (klass == BehaviourTests::ThreeArgs_o::vo_Class())
            static_cast<BehaviourTests::ThreeArgs_o*>(static_cast<vo::Vo2ZozObject*>(managed))->tag = tag;
        controller->GetStateMachineBehavioursForEdit().push_back(PPtr<MonoBehaviour>(behaviour));
        Own(behaviour);
    }
    // Behaviour indices of (state, layer).
    void SetRun(uint32_t state, int32_t layerIndex, std::vector<uint32_t> indices, uint32_t extra = 0)
    {
        // Appends one run to the index array and files it under its state and layer. Tests set
        // their runs before they make a playable.
        StateMachineBehaviourVectorDescription& description = controller->GetBehaviourVectorDescriptionForEdit();
        StateKey key;
        key.m_StateID = state;
        key.m_LayerIndex = layerIndex;
        StateRange range;
        // The run starts where the array ends now. In the run test, {0, 1, 2} starts at 0, {0, 1}
        // at 3 and {1, 2} at 5.
        range.m_StartIndex = uint32_t(description.m_StateMachineBehaviourIndices.size());
        // extra makes the stored count larger than the entries added. With start 5, two entries
        // and extra 5 the count is 7, but the array holds 7 entries in all, so only positions 5
        // and 6 exist. Such a run must be the last one set, or later entries would fill the gap.
        range.m_Count = uint32_t(indices.size()) + extra;
        for (uint32_t i : indices)
            description.m_StateMachineBehaviourIndices.push_back(i);
        description.m_StateMachineBehaviourRanges.push_back({key, range});
        // Sorted after each insertion, so the runs may be set in any order of state and layer.
        description.SortRanges();
    }
    // The playable joins the graph before it gets the controller. Setting the controller is also
    // what creates the behaviours, so their Awake runs inside this call. No test deletes the
    // playable; it is left to the graph.
    AnimatorControllerPlayable* NewPlayable()
    {
        auto* playable = new AnimatorControllerPlayable();
        graph->AddPlayable(playable);
        playable->SetAnimatorController(controller);
        return playable;
    }
    // The playable keeps instance IDs and not pointers, so the object is looked up again each
    // time. Null means that it is gone or is no MonoBehaviour; the index itself is not checked.
    MonoBehaviour* Instance(const AnimatorControllerPlayable& playable, size_t i)
    {
        Object* object = FindObjectInRegistry(playable.GetStateMachineBehaviours()[i]);
        return object != nullptr && object->Is<MonoBehaviour>() ? static_cast<MonoBehaviour*>(object) : nullptr;
    }
    // Only the full path hash is set, which together with the layer selects the run.
    static AnimatorStateInfo State(uint32_t fullPath)
    {
        AnimatorStateInfo info;
        info.fullPathHash = fullPath;
        return info;
    }

    // Declared before the data made with it, and used again in TearDown to free the parameters and
    // defaults.
    animus::memory::AnimusAllocator allocator{kMemAnimation};
    // The constants live in the fixture and point at one another, so they have to stay in place
    // until TearDown detaches the controller.
    animus::StateConstant states[2];
    OffsetPtr<animus::StateConstant> stateArray[2];
    animus::ConditionConstant trigger;
    OffsetPtr<animus::ConditionConstant> conditionArray[1];
    animus::TransitionConstant toSelector;
    OffsetPtr<animus::TransitionConstant> transitionArray[1];
    animus::SelectorTransitionConstant selectorTransition;
    OffsetPtr<animus::SelectorTransitionConstant> selectorTransitionArray[1];
    animus::SelectorStateConstant selector;
    OffsetPtr<animus::SelectorStateConstant> selectorArray[1];
    animus::StateMachineConstant machine;
    OffsetPtr<animus::StateMachineConstant> machineArray[1];
    animus::LayerConstant layer;
    OffsetPtr<animus::LayerConstant> layerArray[1];
    animus::ControllerConstant constant;
    animus::ValueArrayConstant* parameters = nullptr;
    animus::ValueArray* defaults = nullptr;
    AnimatorController* controller = nullptr;
    PlayableGraph* graph = nullptr;
};

TEST_F(StateMachineBehaviourTest, TemplatesAreCopiedUnlessSharedAndSharedOnesOutliveTheirPlayables)
{
    AnimatorControllerPlayable* first = NewPlayable();
    AnimatorControllerPlayable* second = NewPlayable();
    ASSERT_TRUE(first->IsValid());
    EXPECT_FALSE(first->IsJobSafe());
    // One instance for each template, in the order of the templates, so the same index serves both
    // lists.
    ASSERT_EQ(first->GetStateMachineBehaviours().size(), 4u);
    const MonoBehaviourVector& templates = controller->GetStateMachineBehaviours();
    MonoBehaviour* copy = Instance(*first, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstanceID(), templates[0].GetInstanceID());
    EXPECT_STREQ(copy->GetName(), "Four(Clone)");
    EXPECT_EQ(copy->GetHideFlags(), 61);
    // Two playables of one controller do not share a copy, so one's fields cannot change the
    // other's.
    EXPECT_NE(Instance(*second, 0), copy);
    // The shared template is every playable's instance.
    EXPECT_EQ(first->GetStateMachineBehaviours()[2], templates[2].GetInstanceID());
    EXPECT_EQ(second->GetStateMachineBehaviours()[2], templates[2].GetInstanceID());

    // Made once.
    const std::vector<InstanceID> before(first->GetStateMachineBehaviours().begin(),
                                         first->GetStateMachineBehaviours().end());
    // Asking again reports success but must keep the instance IDs; new copies would have new ones.
    EXPECT_TRUE(first->CreateStateMachineBehaviours());
    EXPECT_EQ(std::vector<InstanceID>(first->GetStateMachineBehaviours().begin(),
                                      first->GetStateMachineBehaviours().end()),
              before);

    // Released: the copies go, the shared template stays.
    const InstanceID copyID = copy->GetInstanceID();
    // The ID was saved first, because the copy's pointer must not be used once the behaviours are
    // released.
    first->ReleaseStateMachineBehaviours();
    EXPECT_TRUE(first->GetStateMachineBehaviours().empty());
    EXPECT_EQ(FindObjectInRegistry(copyID), nullptr);
    EXPECT_NE(FindObjectInRegistry(templates[2].GetInstanceID()), nullptr);
    // Releasing the first playable's behaviours leaves the second one's copies alive.
    EXPECT_NE(FindObjectInRegistry(second->GetStateMachineBehaviours()[0]), nullptr);
}

TEST_F(StateMachineBehaviourTest, AStateSendsToItsRunInOrderWithEachMethodsOwnArguments)
{
    // Layer and state together name a run: state 100 gets one run on layer 0 and, below, another
    // on layer 1.
    SetRun(100, 0, {0, 1, 2});
    SetRun(200, 0, {0, 1});
    // A run stored past the index array stops at its end.
    SetRun(100, 1, {1, 2}, 5);
    AnimatorControllerPlayable* playable = NewPlayable();
    // Set so that FourArgs can recognise its playable. No run here contains the Resetter, so
    // nothing is reset.
    BehaviourTests::g_ResettingPlayable = playable;
    const StateMachineBehaviourMessageSender& sender = playable->GetMessageSender();

    // Message 1 reaches OnStateEnter. The three entries follow the order of the run, and only the
    // four-argument method reports a playable.
    EXPECT_TRUE(sender.SendStateMessage(State(100), 0, 1));
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls,
              (std::vector<std::string>{"four 1 100 0 playable", "three 2 100 0", "shared"}));
    BehaviourTests::g_BehaviourCalls.clear();
    // Only positions 5 and 6 of the index array are read, templates 1 and 2, although the stored
    // count is 7.
    EXPECT_TRUE(sender.SendStateMessage(State(100), 1, 1));
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"three 2 100 1", "shared"}));

    // A disabled behaviour, a message no behaviour has, a state without a
    // run.
    BehaviourTests::g_BehaviourCalls.clear();
    // Disables this playable's own copy of ThreeArgs. The send still returns true, as the others
    // in the run receive the message.
    Instance(*playable, 1)->SetEnabled(false);
    EXPECT_TRUE(sender.SendStateMessage(State(100), 0, 1));
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"four 1 100 0 playable", "shared"}));
    Instance(*playable, 1)->SetEnabled(true);
    BehaviourTests::g_BehaviourCalls.clear();
    EXPECT_FALSE(sender.SendStateMessage(State(100), 0, 2));
    EXPECT_FALSE(sender.SendStateMessage(State(101), 0, 1));
    EXPECT_TRUE(BehaviourTests::g_BehaviourCalls.empty());

    // The state machine messages reach the behaviours with their method.
    EXPECT_TRUE(sender.SendStateMachineMessage(200, 0, 32));
    // The run of 200 holds FourArgs and ThreeArgs, but just the latter has OnStateMachineEnter, so
    // there is one entry.
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"machine 2 200"}));

    // An unknown message: a warning for each behaviour of the run.
    BehaviourTests::g_BehaviourCalls.clear();
    LogCapture log;
    EXPECT_FALSE(sender.SendStateMessage(State(200), 0, 3));
    // Two warnings because the run of state 200 has two behaviours.
    EXPECT_EQ(log.Count(LogType_Warning, "Unknow Message ID: 3"), 2u);
    EXPECT_TRUE(BehaviourTests::g_BehaviourCalls.empty());
}

TEST_F(StateMachineBehaviourTest, ABehaviourResettingTheAnimatorStopsTheRun)
{
    // The Resetter comes first and FourArgs second, so a "four" entry in the log would mean that
    // the run went on after the reset.
    SetRun(100, 0, {3, 0});
    AnimatorControllerPlayable* playable = NewPlayable();
    BehaviourTests::g_ResettingPlayable = playable;
    // True, since the Resetter did receive the message before the run was cut.
    EXPECT_TRUE(playable->GetMessageSender().SendStateMessage(State(100), 0, 1));
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"reset"}));
    EXPECT_FALSE(playable->IsValid());
    EXPECT_TRUE(playable->GetStateMachineBehaviours().empty());
}

TEST_F(StateMachineBehaviourTest, ASelectorsBehaviourResettingTheAnimatorStopsTheFrame)
{
    // The run is filed under the selector's path ID 500, so passing through the selector is enough
    // to send its message.
    SetRun(500, 0, {3});
    AnimatorControllerPlayable* playable = NewPlayable();
    BehaviourTests::g_ResettingPlayable = playable;
    // The trigger must be set before the update: it is the only condition on the way from state
    // 100 to the selector.
    ASSERT_EQ(playable->SetTrigger(5), kParameterDone);
    playable->UpdateGraph(0.1f);
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"reset in 500"}));
    // The controller was taken away in the middle of the update, which has to end without using
    // the dropped memory.
    EXPECT_FALSE(playable->IsValid());

    // Without the reset the selector leads on to 101.
    BehaviourTests::g_ResettingPlayable = nullptr;
    AnimatorControllerPlayable* other = NewPlayable();
    ASSERT_EQ(other->SetTrigger(5), kParameterDone);
    other->UpdateGraph(0.1f);
    // Index 1 is the state with path ID 101, reached through the selector in a single update.
    EXPECT_EQ(other->GetMemory().memory->m_StateMachineMemory.Get()[0].Get()->m_CurrentStateIndex, 1u);
}
} // namespace

namespace
{
TEST_F(StateMachineBehaviourTest, AResetDuringACopysAwakeDropsTheInstancesAndTheMemory)
{
    // Replaces the four templates of SetUp with two, so that a finished copy of FourArgs stands
    // before the one whose Awake causes the reset.
    controller->GetStateMachineBehavioursForEdit().clear();
    AddTemplate(BehaviourTests::FourArgs_o::vo_Class(), "Four", 1);
    AddTemplate(BehaviourTests::AwakeResetter_o::vo_Class(), "Waker", 0);
    // The template's own Awake ran when it was made.
    BehaviourTests::g_BehaviourCalls.clear();
    // Set after both templates are made, so the template's own Awake left the list alone.
    BehaviourTests::g_AwakeController = controller;
    LogCapture log;
    // The copies are made in here. The second copy's Awake empties the template list while the
    // playable is still working through it.
    AnimatorControllerPlayable* playable = NewPlayable();
    EXPECT_EQ(BehaviourTests::g_BehaviourCalls, (std::vector<std::string>{"awake"}));
    EXPECT_TRUE(log.Contains(LogType_Error,
                             "An animator Reset was caused during AwakeResetter::Awake. This will lead to undefined "
                             "behaviour"));
    EXPECT_FALSE(playable->IsValid());
    // The finished FourArgs copy is dropped too; no half-made set of behaviours is kept.
    EXPECT_TRUE(playable->GetStateMachineBehaviours().empty());
}
TEST_F(StateMachineBehaviourTest, TheModuleRecordsWhichDescribedClassesAreBehavioursAndWhichAreShared)
{
    // Remembers whether the module was still closed. Only then does the test open it and later
    // close it, so a module opened by the start-up stays as it was.
    const bool started = GetIAnimation() == nullptr;
    ModuleLifecycleCallbacks callbacks;
    RegisterAnimationModule(callbacks);
    if (started)
        callbacks.initialize.Invoke();
    struct Case
    {
        vo::ClassInfo* klass;
        uint8_t flags;
    };
    // Covers a plain behaviour, a behaviour with the shared attribute, and a class outside the
    // behaviour hierarchy, which gets no flags.
    const Case cases[] = {
        {BehaviourTests::FourArgs_o::vo_Class(), AnimusAnimation::kScriptClassStateMachineBehaviour},
        {BehaviourTests::SharedOne_o::vo_Class(),
         AnimusAnimation::kScriptClassStateMachineBehaviour | AnimusAnimation::kScriptClassSharedBetweenAnimators},
        {DorodEngine::ScriptableObject_o::vo_Class(), 0},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(vo::ClassGetFullName(c.klass));
        MonoScriptCache cache;
        cache.klass = c.klass;
        // Plays the part of the engine describing a script class: the module's callback reads the
        // class from the cache entry and records its flags.
        GetScriptCacheCreatedCallbacks().Invoke(&cache);
        EXPECT_EQ(AnimusAnimation::GetScriptClassFlags(c.klass), c.flags);
    }
    // Describing classes looks nothing up loudly.
    EXPECT_EQ(log.Count(), 0u);
    if (started)
    {
        callbacks.cleanup.Invoke();
        // Closing the module forgets the recorded flags, so a class known before reads as 0 again.
        EXPECT_EQ(AnimusAnimation::GetScriptClassFlags(BehaviourTests::FourArgs_o::vo_Class()), 0);
    }
}
} // namespace
