// The animator's parameter calls and queries over the controller playables
// of its bound outputs: the neutral answers without an output or a
// controller playable, codes ORed over two controller playables, the bound
// outputs as outputs come and go, StringToHash and the error messages.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace
{
// A controller of no layers whose parameters are the bools of ids.
struct ParameterController
{
    animus::memory::AnimusAllocator allocator{kMemAnimation};
    animus::ControllerConstant constant;
    animus::ValueArrayConstant* parameters = nullptr;
    animus::ValueArray* defaults = nullptr;
    AnimatorController* controller = nullptr;

    // Each id's place in the vector becomes its index, so {10, 11} gives id 10 index 0 and id 11
    // index 1, all of bool type. Build and Release go in pairs: a second Build without a Release
    // between would overwrite the pointers to the arrays and the controller.
    void Build(const std::vector<uint32_t>& ids)
    {
        parameters = animus::CreateValueArrayConstant(animus::kBoolType, uint32_t(ids.size()), allocator);
        for (size_t i = 0; i < ids.size(); ++i)
        {
            parameters->m_ValueArray[i].m_ID = ids[i];
            parameters->m_ValueArray[i].m_Index = uint32_t(i);
        }
        // Created from the parameter description, so the description has to exist first.
        defaults = animus::CreateValueArray(parameters, allocator);
        // The constant only points at the two arrays, which therefore have to outlive the
        // controller's use of it.
        constant.m_Values = parameters;
        constant.m_DefaultValues = defaults;
        controller = static_cast<AnimatorController*>(Object::Produce(
            TypeOf<AnimatorController>(), TypeOf<AnimatorController>(), 0, kMemBaseObject, kCreateObjectDefault));
        controller->SetControllerConstant(&constant, 0);
    }
    void Release()
    {
        // The controller lets go of the constant and is destroyed before the arrays behind it are
        // freed. The defaults go before the description they were made from, the reverse of Build.
        controller->SetControllerConstant(nullptr, 0);
        DestroySingleObject(controller);
        animus::DestroyValueArray(defaults, allocator);
        animus::DestroyValueArrayConstant(parameters, allocator);
    }
};

class AnimatorParameterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        InitializeDirector();
        m_Animator = static_cast<Animator*>(
            Object::Produce(TypeOf<Animator>(), TypeOf<Animator>(), 0, kMemBaseObject, kCreateObjectDefault));
        // The two controllers share id 10, while id 11 is known to the first alone. That
        // difference lets one call succeed on one playable and miss on the other.
        m_First.Build({10, 11});
        m_Second.Build({10});
    }
    void TearDown() override
    {
        // The graphs go first, because their outputs target the animator and their playables use
        // the controllers; the director they run under goes last. Each entry has to be a live
        // graph here, so a test that destroys one itself must also take it out of the list.
        for (PlayableGraph* graph : m_Graphs)
            PlayableGraph::Destroy(graph->GetHandle());
        DestroySingleObject(m_Animator);
        m_First.Release();
        m_Second.Release();
        CleanupDirector();
    }
    // A graph whose output plays a controller playable of controller and
    // targets the animator.
    AnimationPlayableOutput* Bind(ParameterController& controller, AnimatorControllerPlayable** made = nullptr)
    {
        PlayableGraph* graph = PlayableGraph::Create().Get();
        // Recorded so that TearDown destroys the graph; a caller that drops the returned output
        // leaks nothing.
        m_Graphs.push_back(graph);
        auto* playable = new AnimatorControllerPlayable();
        graph->AddPlayable(playable);
        playable->SetAnimatorController(controller.controller);
        auto* output = new AnimationPlayableOutput(graph, 0);
        graph->AddOutput(output);
        output->SetSourcePlayable(playable);
        // Setting the target is what enters the output among the animator's bound outputs; no
        // separate AddBoundOutput call is needed. The source is already in place by then.
        output->SetTarget(m_Animator);
        if (made != nullptr)
            *made = playable;
        return output;
    }

    Animator* m_Animator = nullptr;
    ParameterController m_First, m_Second;
    // Kept in the order of creation, so after two Bind calls index 1 is the second one's graph.
    std::vector<PlayableGraph*> m_Graphs;
};

TEST_F(AnimatorParameterTest, WithoutOutputsOrControllersTheCallsAnswerTheirNeutralValues)
{
    // Starts as true so that the false expected below proves a failed read still writes its out
    // value.
    bool value = true;
    EXPECT_FALSE(m_Animator->HasBoundPlayables());
    EXPECT_EQ(m_Animator->SetBoolID(10, true), kAnimatorParameterNoBoundOutput);
    EXPECT_EQ(m_Animator->SetFloatID(10, 1.0f), kAnimatorParameterNoBoundOutput);
    EXPECT_EQ(m_Animator->SetTriggerID(10), kAnimatorParameterNoBoundOutput);
    EXPECT_EQ(m_Animator->GetBoolID(10, value), kAnimatorParameterNoBoundOutput);
    EXPECT_FALSE(value);
    EXPECT_EQ(m_Animator->GetLayerCount(), 0);
    // With no controller playable to ask, the weight is -1, which can't be mistaken for a layer
    // weighted 0.
    EXPECT_EQ(m_Animator->GetLayerWeight(0), -1.0f);
    AnimatorStateInfo info;
    EXPECT_FALSE(m_Animator->GetAnimatorStateInfo(0, 0, info));

    // An output whose source is no controller playable: bound, but nothing
    // to ask.
    PlayableGraph* graph = PlayableGraph::Create().Get();
    m_Graphs.push_back(graph);
    Playable* plain = new AnimationPlayable();
    graph->AddPlayable(plain);
    auto* output = new AnimationPlayableOutput(graph, 0);
    graph->AddOutput(output);
    output->SetSourcePlayable(plain);
    output->SetTarget(m_Animator);
    EXPECT_TRUE(m_Animator->HasBoundPlayables());
    EXPECT_EQ(m_Animator->SetBoolID(10, true), kAnimatorParameterNoControllerPlayable);
    // Reads and writes answer differently here: the write above reports the lacking controller
    // playable, whereas the read gives the same code as with no output at all.
    EXPECT_EQ(m_Animator->GetBoolID(10, value), kAnimatorParameterNoBoundOutput);
    EXPECT_EQ(m_Animator->GetLayerWeight(0), -1.0f);
}

TEST_F(AnimatorParameterTest, CallsReachEveryControllerPlayableAndOrTheirCodes)
{
    AnimatorControllerPlayable* first = nullptr;
    AnimatorControllerPlayable* second = nullptr;
    AnimationPlayableOutput* firstOutput = Bind(m_First, &first);
    Bind(m_Second, &second);
    // One output added twice stays one.
    m_Animator->AddBoundOutput(*firstOutput);
    // These two are assertions because the code below indexes the list and counts on both
    // playables being bound.
    ASSERT_EQ(m_Animator->GetBoundOutputCount(), 2u);
    ASSERT_EQ(m_Animator->GetControllerPlayables().size(), 2u);
    EXPECT_EQ(m_Animator->GetControllerPlayables()[0], first);

    EXPECT_EQ(m_Animator->SetBoolID(10, true), kAnimatorParameterDone);
    bool value = false;
    // Asked of the second playable directly, to show that the animator's write got past the first.
    EXPECT_EQ(second->GetBool(10, value), kAnimatorParameterDone);
    EXPECT_TRUE(value);
    // A parameter only the first controller has.
    EXPECT_EQ(m_Animator->SetBoolID(11, true), kAnimatorParameterDone | kAnimatorParameterMissing);
    // The read returns Done alone. It does not collect the Missing code from the second controller
    // as the write just did.
    EXPECT_EQ(m_Animator->GetBoolID(11, value), kAnimatorParameterDone);
    EXPECT_TRUE(value);
    // Id 10 is a bool in both controllers, so both answer with the same mismatch bit and ORing
    // leaves that one code. Id 12 is in neither, which gives Missing in the same way.
    EXPECT_EQ(m_Animator->SetFloatID(10, 1.0f), kAnimatorParameterTypeMismatch);
    EXPECT_EQ(m_Animator->SetFloatID(12, 1.0f), kAnimatorParameterMissing);

    // The outputs removed, one after the other.
    firstOutput->SetTarget(nullptr);
    ASSERT_EQ(m_Animator->GetControllerPlayables().size(), 1u);
    // Only the second controller is left, and it lacks id 11, so the Done bit of the earlier call
    // is gone.
    EXPECT_EQ(m_Animator->SetBoolID(11, true), kAnimatorParameterMissing);
    // A whole graph going away: its controller playable is not asked again.
    PlayableGraph::Destroy(m_Graphs[1]->GetHandle());
    // The graph is already destroyed, so its entry must leave the list or TearDown would use it
    // again. The bindings are checked after the scheduler has processed its commands.
    m_Graphs.pop_back();
    GetDirectorScheduler()->ProcessCommands();
    EXPECT_FALSE(m_Animator->HasBoundPlayables());
    EXPECT_EQ(m_Animator->SetFloatID(10, 1.0f), kAnimatorParameterNoBoundOutput);
}

TEST_F(AnimatorParameterTest, CullingPausesTheSourcesOnlyWhenCullingCompletely)
{
    AnimatorControllerPlayable* playable = nullptr;
    Bind(m_First, &playable);
    // Only mode 2 together with invisibility gives state 0. The last row makes the same playable
    // visible again and expects 1, so the pause also has to be undone.
    const struct
    {
        int32_t mode;
        bool visible;
        int32_t state;
    } cases[] = {{0, false, 1}, {1, false, 1}, {2, false, 0}, {2, true, 1}};
    for (const auto& c : cases)
    {
        m_Animator->SetCullingMode(c.mode);
        m_Animator->SetVisibleFlag(c.visible);
        // Mode and visibility are both set before the push, which carries their combined result to
        // the playable.
        m_Animator->PushCullingToPlayables();
        EXPECT_EQ(playable->GetPlayState(), c.state) << c.mode << c.visible;
    }
}

TEST_F(AnimatorParameterTest, AnimatorDestructionReleasesItsOutputs)
{
    AnimationPlayableOutput* output = Bind(m_First);
    DestroySingleObject(m_Animator);
    EXPECT_EQ(output->GetTarget(), nullptr);
    // TearDown destroys m_Animator, so the fixture needs a live one in place of the one destroyed
    // above.
    m_Animator = static_cast<Animator*>(
        Object::Produce(TypeOf<Animator>(), TypeOf<Animator>(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(AnimatorParameterTest, AnEnabledAnimatorPlaysItsControllerInItsOwnGraph)
{
    GameObject& go = CreateGameObjectWithHideFlags("animated", false, 0, "Transform", "Animator", nullptr);
    Animator* animator = go.QueryComponent<Animator>();
    // The reference is set before activation, so the animator already has its controller when it
    // is enabled and builds its graph.
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>(m_First.controller));
    go.Activate();
    ASSERT_TRUE(animator->IsAddedToManager());
    PlayableGraph* graph = animator->GetGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_EQ(graph->GetUpdateStage(), 3);
    ASSERT_NE(animator->GetOwnOutput(), nullptr);
    EXPECT_EQ(animator->GetOwnOutput()->GetNameHash(), 0x2e09c37cu);
    AnimatorControllerPlayable* own = animator->GetOwnControllerPlayable();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(animator->GetControllerPlayables().size(), 1u);
    EXPECT_EQ(animator->GetControllerPlayables()[0], own);
    // Done without Missing: the animator's own playable is the only one bound, and m_First has id
    // 11.
    EXPECT_EQ(animator->SetBoolID(11, true), kAnimatorParameterDone);
    bool value = false;
    own->GetBool(11, value);
    EXPECT_TRUE(value);

    // Disabled: the graph stops; the controller playable released and the
    // animator enabled again: a new one plays.
    animator->SetEnabled(false);
    EXPECT_FALSE(graph->IsPlaying());
    animator->ReleaseControllerPlayable();
    EXPECT_EQ(animator->GetOwnControllerPlayable(), nullptr);
    // The code is the one for no bound output, although the animator's graph still exists.
    EXPECT_EQ(animator->SetBoolID(11, true), kAnimatorParameterNoBoundOutput);
    animator->SetEnabled(true);
    // The same graph pointer as before the disabling: the graph is restarted, and only the
    // controller playable is new.
    EXPECT_TRUE(graph->IsPlaying());
    ASSERT_NE(animator->GetOwnControllerPlayable(), nullptr);
    EXPECT_EQ(animator->SetBoolID(11, true), kAnimatorParameterDone);
    // This graph did not come from Bind, so TearDown doesn't know it. The object has to go here,
    // before m_First's controller is released.
    DestroyObjectHighLevel(&go);
    GetDirectorScheduler()->ProcessCommands();
}

TEST_F(AnimatorParameterTest, HashesAndMessages)
{
    EXPECT_EQ(ComputeCRC32OfScriptingString(nullptr), 0u);
    EXPECT_EQ(ComputeCRC32("", 0), 0u);
    EXPECT_EQ(ComputeCRC32("Base", 4), 0x6086515fu);
    // Compared with zlib's crc32 from a start value of 0, which ties the hash to the standard
    // CRC-32.
    EXPECT_EQ(ComputeCRC32("Base", 4), uint32_t(crc32(0L, reinterpret_cast<const Bytef*>("Base"), 4)));

    // Codes 16, 4 and 2 have a text when they come alone. 6 is 4 | 2 and yields an empty one, so a
    // combined code is not reported through its single bits.
    const struct
    {
        int32_t code;
        const char* text;
    } cases[] = {{16, "Parameter 'Run' is controlled by a curve."},
                 {4, "Parameter 'Run' does not exist."},
                 {2, "Parameter type 'Run' does not match."},
                 {6, ""},
                 {1, ""},
                 {64, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Animator::ReportParameterError(*m_Animator, c.code, "Run").c_str()), c.text) << c.code;
}
} // namespace

namespace
{
// Culling over the renderers under an animator: mode 0 watches nothing, the
// other modes watch every renderer below, a destroyed one leaves the list.
class AnimatorCullingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};

TEST_F(AnimatorCullingTest, RenderersBelowAreWatchedAndADestroyedOneLeaves)
{
    GameObject& root = CreateGameObjectWithHideFlags("root", false, 0, "Transform", "Animator", nullptr);
    Animator* animator = root.QueryComponent<Animator>();
    GameObject& a = CreateGameObject("a", "Transform", "SpriteRenderer", nullptr);
    GameObject& b = CreateGameObject("b", "Transform", "SpriteRenderer", nullptr);
    a.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>());
    // b hangs under a and not under the root, so the count of two below requires the search to go
    // deeper than direct children.
    b.QueryComponent<Transform>()->SetParent(a.QueryComponent<Transform>());
    root.Activate();

    // Mode 0: visible, nothing watched.
    animator->SetupCulling();
    EXPECT_EQ(animator->GetWatchedRendererCount(), 0u);
    EXPECT_TRUE(animator->IsVisible());

    animator->SetCullingMode(Animator::kCullCompletely);
    // Run again after the mode change, since the call under mode 0 left nothing watched.
    animator->SetupCulling();
    EXPECT_EQ(animator->GetWatchedRendererCount(), 2u);
    // Headless, nothing is in a renderer scene's view: invisible.
    EXPECT_FALSE(animator->IsVisible());
    // A became-visible event makes it visible; became-invisible asks the
    // renderers again.
    GetEventManager().InvokeEvent(*a.QueryComponent<Renderer>(), 0);
    EXPECT_TRUE(animator->IsVisible());
    GetEventManager().InvokeEvent(*a.QueryComponent<Renderer>(), 1);
    EXPECT_FALSE(animator->IsVisible());

    // b is a leaf, so a's renderer stays and the count drops from 2 to 1 without another
    // SetupCulling.
    DestroyObjectHighLevel(&b);
    EXPECT_EQ(animator->GetWatchedRendererCount(), 1u);
    // Deactivation stops watching.
    root.Deactivate(0);
    EXPECT_EQ(animator->GetWatchedRendererCount(), 0u);
    // Puts the flag at a known false, so that only a listener still registered could make the
    // event below turn it true.
    animator->SetVisibleFlag(false);
    GetEventManager().InvokeEvent(*a.QueryComponent<Renderer>(), 0);
    EXPECT_FALSE(animator->IsVisible());
    DestroyObjectHighLevel(&root);
}
} // namespace
