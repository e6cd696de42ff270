// The playable director over a managed playable asset of a test assembly:
// its defaults, the graph its asset builds (the root playable's time, wrap
// mode and duration, the "root" output of a graph without outputs), the
// end of a wrap-mode-None playback, disabling and deactivation, the scene
// bindings, and its stored forms of versions 1, 2 and 3 laid out by hand.
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/PlayableDirector.h"

#include "Managed/DorodEngine/PlayableAsset.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace DorodEngine;

namespace
{
// Whether the asset answers no playable, and the reference object of an
// animation output it adds over its playable (none: no output).
bool s_AssetMakesNothing = false;
// These file statics are how a test steers the asset: the director calls it through its managed
// class, so nothing can be passed along. A test sets them before the play that builds the graph,
// and SetUp resets all three.
InstanceID s_AnimationOutputReference = kInstanceIDNone;
// The reference objects of the audio outputs it adds.
std::vector<InstanceID> s_AudioOutputReferences;

// An asset of 2.5 s whose playable is one node of the graph it is given.
struct DirectorTestAsset_o : PlayableAsset_o
{
    // Adds no fields of its own; what it answers depends on the statics above at the moment of the
    // call, so one asset can succeed in one play and fail in the next.
    VO_CLASS();
};
// Does in native code what a managed CreatePlayable would do: turns the graph value it receives
// back into a native handle, adds one node and returns that node's handle as a managed value.
Playable_v DirectorTestAsset_CreatePlayable(DirectorTestAsset_o*, PlayableGraph_v graphValue, GameObject_o*)
{
    Playable_v made;
    // The null handle is the answer unless a node is made below, so an unresolved graph and
    // s_AssetMakesNothing look the same to the director.
    made.m_Handle.m_Handle = nullptr;
    made.m_Handle.m_Version = 0;
    PlayableGraphHandle graph;
    // Pointer and version travel together; Get resolves the pair, and its result is checked for
    // null before the graph is touched.
    graph.node = static_cast<VersionedHandleNode*>(graphValue.m_Handle);
    graph.version = graphValue.m_Version;
    PlayableGraph* g = graph.Get();
    if (g != nullptr && !s_AssetMakesNothing)
    {
        Playable* p = new Playable();
        g->AddPlayable(p);
        const PlayableHandle h = p->GetHandle();
        made.m_Handle.m_Handle = h.node;
        made.m_Handle.m_Version = static_cast<int32_t>(h.version);
        if (s_AnimationOutputReference != kInstanceIDNone)
        {
            // Once the asset adds any output, the director no longer adds its own "root" output,
            // so tests that use this branch count exactly the outputs made here.
            auto* output = new AnimationPlayableOutput(g, 0);
            g->AddOutput(output);
            output->SetReferenceObject(s_AnimationOutputReference);
            // The source is given explicitly here; the audio outputs below get a reference object
            // only, which is enough for a test that looks at their targets and never at their
            // source.
            output->SetSourcePlayable(p);
        }
        for (InstanceID reference : s_AudioOutputReferences)
        {
            auto* output = new AudioPlayableOutput(g, 0);
            g->AddOutput(output);
            output->SetReferenceObject(reference);
        }
    }
    return made;
}
double DirectorTestAsset_get_duration(DirectorTestAsset_o*)
{
    // The tests count on this number: it must come back as the root's duration, and the times they
    // set by hand, 1.25 and 2.0, stay below it so that playback does not end early.
    return 2.5;
}
// Both entries carry the virtual flag because the director knows the asset only as a playable
// asset, and get_duration also carries the special-name flag of a property getter.
#define DIRECTOR_TEST_ASSET_METHODS(METHOD)                                                        \
    METHOD(CreatePlayable, DirectorTestAsset_CreatePlayable, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(get_duration, DirectorTestAsset_get_duration,                                             \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DirectorTestAsset_o, vo::NoStatics, "Tests.dll", "", "DirectorTestAsset", PlayableAsset_o,
                vo::kClassPublic, VO_NO_FIELDS, DIRECTOR_TEST_ASSET_METHODS, nullptr)

class PlayableDirectorTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        vo::RegisterClass(DirectorTestAsset_o::vo_Class());
        // Starts the scheduler only when none exists and remembers that it did, so that TearDown
        // ends only a scheduler this test started.
        if (GetDirectorScheduler() == nullptr)
        {
            InitializeDirector();
            m_StartedDirector = true;
        }
        s_AssetMakesNothing = false;
        s_AnimationOutputReference = kInstanceIDNone;
        s_AudioOutputReferences.clear();
    }
    void TearDown() override
    {
        // The base teardown goes first, so that whatever it destroys still finds the scheduler;
        // CleanupDirector must not come before it.
        EngineScriptingTest::TearDown();
        if (m_StartedDirector)
            CleanupDirector();
    }
    Object* NewAsset()
    {
        // The managed object is created first and its native side is read from the wrapper's
        // cached pointer. The result is null when creation fails; otherwise its id joins the owned
        // ones.
        ScriptingObjectPtr managed =
            CreateScriptableObjectFromType(ScriptingClassGetSystemType(DirectorTestAsset_o::vo_Class()));
        Object* native = managed != nullptr ? static_cast<Object*>(GetCachedPtrFromScriptingWrapper(managed)) : nullptr;
        if (native != nullptr)
            m_Owned.push_back(native->GetInstanceID());
        return native;
    }
    // An inactive game object whose director plays asset once activated.
    PlayableDirector& NewDirector(Object* asset, GameObject** owner = nullptr)
    {
        // The object starts inactive so that the asset is in place before Activate, which is what
        // starts playback. With an asset the graph therefore exists on return; with null there is
        // none, and a test can add bindings before it sets an asset and calls Play itself.
        GameObject& go = *Own(&CreateGameObjectWithHideFlags("director", false, 0, nullptr));
        auto* director = AddComponent<PlayableDirector>(go);
        director->SetPlayableAsset(asset);
        if (owner != nullptr)
            *owner = &go;
        go.Activate();
        return *director;
    }
    // Goes through the handle each time, so it gives null once the graph is gone instead of a
    // stale pointer.
    static Playable* Root(const PlayableDirector& d) { return d.GetRootPlayableHandle().Get(); }

    bool m_StartedDirector = false;
};
} // namespace

TEST_F(PlayableDirectorTest, ANewDirectorWithoutAnAssetMakesNoGraphAndLogsNothing)
{
    LogCapture log;
    PlayableDirector& d = NewDirector(nullptr);
    EXPECT_EQ(d.GetPlayableAsset().GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(d.GetInitialState(), 1);
    EXPECT_EQ(d.GetWrapMode(), 2);
    EXPECT_EQ(d.GetDirectorUpdateMode(), 1);
    EXPECT_EQ(d.GetInitialTime(), 0.0);
    EXPECT_TRUE(d.IsAddedToManager());
    EXPECT_FALSE(d.GetGraphHandle().IsValid());
    d.Play();
    EXPECT_FALSE(d.GetGraphHandle().IsValid());
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PlayableDirectorTest, PlayingBuildsTheAssetsGraphWithARootOutput)
{
    Object* asset = NewAsset();
    ASSERT_NE(asset, nullptr);
    PlayableDirector& d = NewDirector(asset);
    // No Play call is needed here: activating the game object inside NewDirector has already built
    // and started the graph.
    PlayableGraph* graph = d.GetGraphHandle().Get();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_EQ(graph->GetResolver(), GetOrCreateScriptingWrapper(&d));
    Playable* root = Root(d);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetDuration(), 2.5);
    EXPECT_EQ(root->GetTime(), 0.0);
    // 2 is kWrapNone, the default of a director that nobody configured, handed on to the root.
    EXPECT_EQ(root->GetWrapMode(), 2);
    // No output of the asset's own: one script output "root" over the root.
    ASSERT_EQ(graph->GetOutputCount(), 1);
    PlayableOutput* output = graph->GetOutputs().front();
    EXPECT_EQ(output->GetDataKind(), 3);
    EXPECT_EQ(output->GetNameHash(), ComputeCRC32("root", 4));
    EXPECT_EQ(output->GetReferenceObject(), asset->GetInstanceID());
    EXPECT_EQ(output->GetRawSource(), root);
    EXPECT_EQ(output->GetSourcePort(), -1);

    // An asset that answers no playable: the error, and no graph.
    s_AssetMakesNothing = true;
    // Capturing begins only after the first director has played, so the single error counted below
    // belongs to the second one.
    LogCapture log;
    PlayableDirector& failed = NewDirector(asset);
    EXPECT_FALSE(failed.GetGraphHandle().IsValid());
    EXPECT_EQ(log.Count(LogType_Error, "PlayableAsset returned a null Playable on Instantiate"), 1u);
}

TEST_F(PlayableDirectorTest, WrapNoneEndsInTheNextLateUpdate)
{
    PlayableDirector& d = NewDirector(NewAsset());
    // Set after activation, so the running root began at 0.0 and is not moved by this. The 0.5 can
    // show up only through the reset at the end of playback, which is what the later checks rely
    // on.
    d.SetInitialTime(0.5);
    Playable* root = Root(d);
    ASSERT_NE(root, nullptr);
    // Four steps of 1.0 come to 4.0, well past the duration of 2.5. The loop leaves at the step
    // that raises the done flag, and its bound keeps a root that never finishes from hanging the
    // test.
    for (int i = 0; i < 4 && !root->HasFlag(kPlayableDone); ++i)
        root->AdvanceTime(1.0);
    ASSERT_TRUE(root->HasFlag(kPlayableDone));
    // Advancing the root only marks it as done; the director notices in its late update, called
    // directly here instead of running a frame.
    d.LateUpdate();
    EXPECT_FALSE(d.GetGraphHandle().IsValid());
    // With the graph gone GetTime falls back to the stored time, which must now be the initial
    // time and not the time at which the root finished.
    EXPECT_EQ(d.GetTime(), 0.5);
    EXPECT_EQ(d.GetPlayState(), 1);
    // Still in the late-update list, and playing again builds a new graph.
    EXPECT_TRUE(d.IsAddedToManager());
    d.Play();
    ASSERT_NE(Root(d), nullptr);
    EXPECT_EQ(Root(d)->GetTime(), 0.5);
}

TEST_F(PlayableDirectorTest, DisablingKeepsTheGraphAndDeactivatingRebuildsItAtTheSavedTime)
{
    GameObject* go = nullptr;
    PlayableDirector& d = NewDirector(NewAsset(), &go);
    // A copy of the handle, kept to tell later whether the director still holds the same graph or
    // has built another one.
    const PlayableGraphHandle first = d.GetGraphHandle();
    Root(d)->SetTime(1.25);
    d.SetEnabled(false);
    ASSERT_TRUE(first.IsValid());
    EXPECT_FALSE(first.Get()->IsPlaying());
    // The time survives the stop, so enabling the director again resumes playback and does not
    // restart it.
    EXPECT_EQ(d.GetTime(), 1.25);
    d.SetEnabled(true);
    EXPECT_TRUE(d.GetGraphHandle() == first);
    EXPECT_TRUE(first.Get()->IsPlaying());

    // A second time, different from the 1.25 above, so that the value read after the rebuild can
    // only come from the state saved at deactivation.
    Root(d)->SetTime(2.0);
    go->Deactivate(0);
    EXPECT_FALSE(d.GetGraphHandle().IsValid());
    EXPECT_EQ(d.GetTime(), 2.0);
    go->Activate();
    ASSERT_TRUE(d.GetGraphHandle().IsValid());
    // Deactivation destroyed the first graph, so activation had to build a new one; the new root
    // must start at the saved 2.0, not at the initial time of 0.0.
    EXPECT_FALSE(d.GetGraphHandle() == first);
    EXPECT_EQ(Root(d)->GetTime(), 2.0);
}

TEST_F(PlayableDirectorTest, ABindingPerKeyReplacedInPlace)
{
    PlayableDirector& d = NewDirector(nullptr);
    GameObject& key = *Own(&CreateGameObject("key", nullptr));
    GameObject& a = *Own(&CreateGameObject("a", nullptr));
    GameObject& b = *Own(&CreateGameObject("b", nullptr));
    d.SetGenericBinding(&key, &a);
    d.SetGenericBinding(&key, &b);
    ASSERT_EQ(d.GetSceneBindings().size(), 1u);
    EXPECT_EQ(d.GetGenericBinding(&key), &b);
    // A null key must neither add an entry nor touch the existing one, and looking it up finds
    // nothing.
    d.SetGenericBinding(nullptr, &a);
    EXPECT_EQ(d.GetSceneBindings().size(), 1u);
    EXPECT_EQ(d.GetGenericBinding(nullptr), nullptr);
    // Binding null does not remove the entry. GetGenericBinding answers null both for a missing
    // binding and for an empty one, so the stored value itself is checked as well.
    d.SetGenericBinding(&key, nullptr);
    EXPECT_EQ(d.GetGenericBinding(&key), nullptr);
    EXPECT_EQ(d.GetSceneBindings()[0].value.GetInstanceID(), kInstanceIDNone);
}

TEST_F(PlayableDirectorTest, AnAnimationOutputDrivesTheBoundAnimatorWhoseMotionChangeEndsTheGraph)
{
    GameObject& key = *Own(&CreateGameObject("track", nullptr));
    GameObject& target = *Own(&CreateGameObject("target", "Transform", "Animator", nullptr));
    Animator* animator = target.QueryComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The output's reference object is the key under which the director searches its scene
    // bindings, so the same object must be used in SetGenericBinding below.
    s_AnimationOutputReference = key.GetInstanceID();
    GameObject* owner = nullptr;
    // Created without an asset so that activation builds no graph: outputs are bound when the
    // graph is built, and the binding has to exist by then.
    PlayableDirector& d = NewDirector(nullptr, &owner);
    // Bound through the game object: its Animator is the target.
    d.SetGenericBinding(&key, &target);
    d.SetPlayableAsset(NewAsset());
    d.Play();
    PlayableGraph* graph = d.GetGraphHandle().Get();
    ASSERT_NE(graph, nullptr);
    // Exactly the asset's own output and no added "root" one; the cast on the next line depends on
    // this.
    ASSERT_EQ(graph->GetOutputCount(), 1);
    auto* output = static_cast<AnimationPlayableOutput*>(graph->GetOutputs().front());
    EXPECT_EQ(output->GetTarget(), animator);
    EXPECT_EQ(d.GetAnimatorLinks().Count(), 1);

    // The message goes to the animator, not to the director. The director hears of it through its
    // link with that animator, the one counted above, and drops the whole graph.
    SendMessageToComponent(*animator, kOnDidModifyMotion, nullptr);
    EXPECT_FALSE(d.GetGraphHandle().IsValid());
}

TEST_F(PlayableDirectorTest, AnAudioOutputTakesItsBoundAudioSourceOnly)
{
    GameObject& sourceKey = *Own(&CreateGameObject("source track", nullptr));
    GameObject& otherKey = *Own(&CreateGameObject("other track", nullptr));
    GameObject& speaker = *Own(&CreateGameObject("speaker", "Transform", "AudioSource", nullptr));
    // Found through its class id, since the test handles the audio source only as an Object and
    // needs no more than its instance id.
    Object* source = speaker.QueryComponentByType(FindTypeByClassID(82));
    ASSERT_NE(source, nullptr);
    // The asset adds its outputs in this order, so outputs[0] below belongs to sourceKey and
    // outputs[1] to otherKey.
    s_AudioOutputReferences = {sourceKey.GetInstanceID(), otherKey.GetInstanceID()};
    PlayableDirector& d = NewDirector(nullptr);
    d.SetGenericBinding(&sourceKey, source);
    // A game object is no audio source, even one that has one.
    d.SetGenericBinding(&otherKey, &speaker);
    d.SetPlayableAsset(NewAsset());
    d.Play();
    PlayableGraph* graph = d.GetGraphHandle().Get();
    ASSERT_NE(graph, nullptr);
    std::vector<AudioPlayableOutput*> outputs;
    // The cast holds because this asset was told to add audio outputs only; the animation
    // reference is still none from SetUp.
    graph->GetOutputs().ForEach([&](PlayableOutput* o) { outputs.push_back(static_cast<AudioPlayableOutput*>(o)); });
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0]->GetTarget(), source->GetInstanceID());
    EXPECT_TRUE(outputs[0]->NeedsRebind());
    // Unlike an animation output, which accepts a game object and takes its Animator, an audio
    // output is left without a target when the bound object is not itself an audio source.
    EXPECT_EQ(outputs[1]->GetTarget(), kInstanceIDNone);
}

namespace
{
// The fields of a stored director after its behaviour's: the asset, the
// three integers, the double with no padding before it, the bindings and
// the references (id, then the object).
Bytes DirectorFields(int32_t asset, int32_t wrap, double initialTime,
                     std::initializer_list<std::pair<int32_t, int32_t>> bindings,
                     std::initializer_list<std::pair<int32_t, int32_t>> references)
{
    Bytes b;
    // The integers are the initial state, the wrap mode and the update mode. The fixed 0 and 3
    // differ from the defaults of 1, so writing the director back shows whether both were really
    // read.
    b.Reference(asset).I32(0).I32(wrap).I32(3);
    uint64_t bits;
    std::memcpy(&bits, &initialTime, 8);
    // Written as two 32-bit halves, low half first, so that no 8-byte alignment slips in. For 0.75
    // the halves are 0 and 0x3FE80000.
    b.U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
    b.I32(int32_t(bindings.size()));
    for (const auto& [key, value] : bindings)
        b.Reference(key).Reference(value);
    b.Align();
    b.I32(int32_t(references.size()));
    for (const auto& [id, object] : references)
        b.I32(id).Reference(object);
    return b.Align();
}

// The stored shapes of versions 1 and 2, for their type trees.
struct DirectorVersion1
{
    // Answers the director's type, so that a plain struct can stand for a stored director when its
    // type tree is made.
    const TypeRecord* GetType() const { return TypeOf<PlayableDirector>(); }
    PPtr<Object> m_PlayableAsset;
    int32_t m_InitialState = 1, m_ExtrapolationMode = 0, m_DirectorUpdateMode = 1;
    double m_InitialTime = 0.0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree, and from it the reader knows that the old field
        // names need upgrading.
        transfer.SetVersion(1);
        transfer.Transfer(m_PlayableAsset, "m_PlayableAsset");
        transfer.Transfer(m_InitialState, "m_InitialState");
        transfer.Transfer(m_ExtrapolationMode, "m_ExtrapolationMode");
        transfer.Transfer(m_DirectorUpdateMode, "m_DirectorUpdateMode");
        transfer.Transfer(m_InitialTime, "m_InitialTime");
    }
};

// One entry of version 2's per-asset list: an asset and the scene objects it refers to, of which
// the upgrade uses only the first.
struct StoredSceneReferences
{
    static const char* GetTypeString() { return "DirectorSceneReferences"; }
    PPtr<Object> asset;
    std::vector<PPtr<GameObject>> sceneReferences;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(asset, "asset");
        transfer.Transfer(sceneReferences, "sceneReferences");
    }
};

struct DirectorVersion2
{
    const TypeRecord* GetType() const { return TypeOf<PlayableDirector>(); }
    PPtr<Object> m_PlayableAsset;
    // The wrap mode defaults to 1 here but to 2 in the director, so finding 1 after the read
    // proves that it came from the stored data.
    int32_t m_InitialState = 1, m_WrapMode = 1, m_DirectorUpdateMode = 1;
    double m_InitialTime = 0.0;
    std::vector<DirectorGenericBinding> m_SceneBindings;
    // Stored beside the bindings, not in their place, so the upgrade has to merge the two lists.
    std::vector<StoredSceneReferences> m_SceneReferences;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_PlayableAsset, "m_PlayableAsset");
        transfer.Transfer(m_InitialState, "m_InitialState");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_DirectorUpdateMode, "m_DirectorUpdateMode");
        transfer.Transfer(m_InitialTime, "m_InitialTime");
        transfer.Transfer(m_SceneBindings, "m_SceneBindings");
        transfer.Transfer(m_SceneReferences, "m_SceneReferences");
    }
};

// Makes the type tree and the bytes from the same Transfer, so the two always agree, then lets the
// tolerant reader match that tree against the current fields of the target.
template<class Stored>
void ReadOldForm(Stored& stored, PlayableDirector& target)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    ReadObjectTolerantly(target, tree, WriteStreamed(stored));
}
} // namespace

TEST_F(PlayableDirectorTest, TheStoredFormsOfEachVersionRead)
{
    PlayableDirector& d = NewDirector(nullptr);
    GameObject& a = *Own(&CreateGameObject("a", nullptr));
    GameObject& b = *Own(&CreateGameObject("b", nullptr));
    const int32_t ia = a.GetInstanceID(), ib = b.GetInstanceID();

    // Version 3, written as laid out by hand, references sorted by signed id.
    const std::vector<uint8_t> written = WriteObjectStreamed(d);
    // Finds the length of the behaviour's part by subtraction: the whole written director minus a
    // field block with empty lists. Only the size of that block matters here, so its fixed 0 and 3
    // need not equal the director's values.
    const size_t behaviourBytes = written.size() - DirectorFields(0, 2, 0.0, {}, {}).data.size();
    std::vector<uint8_t> stored(written.begin(), written.begin() + std::ptrdiff_t(behaviourBytes));
    // The references are deliberately out of order, 7 before -3, to show that reading sorts them.
    const Bytes fields = DirectorFields(ia, 1, 0.75, {{ia, ib}}, {{7, ia}, {-3, ib}});
    stored.insert(stored.end(), fields.data.begin(), fields.data.end());
    ReadObjectStreamed(d, stored);
    EXPECT_EQ(d.GetPlayableAsset().GetInstanceID(), ia);
    EXPECT_EQ(d.GetWrapMode(), 1);
    EXPECT_EQ(d.GetInitialTime(), 0.75);
    EXPECT_EQ(d.GetGenericBinding(&a), &b);
    ASSERT_EQ(d.GetExposedReferences().m_References.size(), 2u);
    // Signed order puts -3 first; compared as unsigned, it would be 4294967293 and come after 7.
    EXPECT_EQ(d.GetExposedReferences().m_References[0].first.id, -3);
    EXPECT_EQ(d.GetExposedReferences().m_References[1].first.id, 7);
    std::vector<uint8_t> sortedStored(written.begin(), written.begin() + std::ptrdiff_t(behaviourBytes));
    const Bytes sorted = DirectorFields(ia, 1, 0.75, {{ia, ib}}, {{-3, ib}, {7, ia}});
    sortedStored.insert(sortedStored.end(), sorted.data.begin(), sorted.data.end());
    // Writing gives the same bytes except that the references now stand in sorted order, so
    // nothing else was changed or lost on the way in.
    EXPECT_EQ(WriteObjectStreamed(d), sortedStored);

    // Version 1: the wrap mode under its old name.
    PlayableDirector& one = NewDirector(nullptr);
    DirectorVersion1 v1;
    // 0 differs from the director's default of 2, so a reader that ignored the old name would be
    // caught.
    v1.m_ExtrapolationMode = 0;
    ReadOldForm(v1, one);
    EXPECT_EQ(one.GetWrapMode(), 0);

    // Version 2: an asset's first scene reference becomes its binding unless
    // it is bound already; an empty list binds nothing.
    PlayableDirector& two = NewDirector(nullptr);
    DirectorVersion2 v2;
    // The existing binding is b to a. Entry 0 then adds a to b, the first of its two references;
    // entry 1 names b again and must not replace a with b; entry 2 has an empty list and adds
    // nothing. That leaves two bindings.
    v2.m_SceneBindings.push_back({PPtr<Object>(ib), PPtr<Object>(ia)});
    v2.m_SceneReferences.resize(3);
    v2.m_SceneReferences[0].asset = PPtr<Object>(ia);
    v2.m_SceneReferences[0].sceneReferences = {PPtr<GameObject>(ib), PPtr<GameObject>(ia)};
    v2.m_SceneReferences[1].asset = PPtr<Object>(ib);
    v2.m_SceneReferences[1].sceneReferences = {PPtr<GameObject>(ib)};
    v2.m_SceneReferences[2].asset = PPtr<Object>(d.GetInstanceID());
    ReadOldForm(v2, two);
    EXPECT_EQ(two.GetWrapMode(), 1);
    EXPECT_EQ(two.GetGenericBinding(&a), &b);
    EXPECT_EQ(two.GetGenericBinding(&b), &a);
    EXPECT_EQ(two.GetSceneBindings().size(), 2u);
}
