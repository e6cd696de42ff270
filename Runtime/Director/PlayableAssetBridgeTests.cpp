/*
 * Checks the bridge between native code and managed playable assets, using two small managed
 * classes defined here: one is a playable asset, the other a plain script object. The fixture
 * registers both classes, starts the director when none is running and creates script objects by
 * class. The first test follows an asset from its duration to the playable it adds to a graph,
 * then the cases that must give the null handle. The second removes the bridge's managed entry
 * points and expects one logged error for each.
 */
#include "Managed/DorodEngine/PlayableAsset.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableCallbacks.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace DorodEngine;

namespace
{
// The graph the asset's CreatePlayable adds its playable to, and whether it
// answers a forged handle instead.
bool s_AssetForgesItsHandle = false;

// An asset of 2.5 s that makes one playable in the graph it is given.
struct BridgeClipAsset_o : PlayableAsset_o
{
    VO_CLASS();
};
// Turns the managed graph value back into a native handle, adds one playable and returns its
// handle in managed form. For a stale graph it returns a null node with version 0.
Playable_v BridgeClipAsset_CreatePlayable(BridgeClipAsset_o*, PlayableGraph_v graphValue, GameObject_o*)
{
    Playable_v made;
    made.m_Handle.m_Handle = nullptr;
    made.m_Handle.m_Version = 0;
    PlayableGraphHandle graph;
    graph.node = static_cast<VersionedHandleNode*>(graphValue.m_Handle);
    graph.version = graphValue.m_Version;
    if (PlayableGraph* g = graph.Get())
    {
        Playable* p = new Playable();
        g->AddPlayable(p);
        const PlayableHandle h = p->GetHandle();
        // The forged handle points to a local variable but carries a genuine version, so only a
        // check of the node pointer itself can expose it.
        made.m_Handle.m_Handle = s_AssetForgesItsHandle ? static_cast<void*>(&made) : h.node;
        made.m_Handle.m_Version = static_cast<int32_t>(h.version);
    }
    return made;
}
// 2.5 has an exact binary form, so the test can compare with EXPECT_EQ.
double BridgeClipAsset_get_duration(BridgeClipAsset_o*)
{
    return 2.5;
}
#define BRIDGE_CLIP_ASSET_METHODS(METHOD)                                                      \
    METHOD(CreatePlayable, BridgeClipAsset_CreatePlayable, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(get_duration, BridgeClipAsset_get_duration,                                           \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(BridgeClipAsset_o, vo::NoStatics, "Tests.dll", "", "BridgeClipAsset", PlayableAsset_o,
                vo::kClassPublic, VO_NO_FIELDS, BRIDGE_CLIP_ASSET_METHODS, nullptr)

// A script object that is no playable asset.
struct BridgeOtherObject_o : ScriptableObject_o
{
    VO_CLASS();
};
// Derives from ScriptableObject_o directly, so NewScriptObject can create it just like the clip
// while it lacks the playable asset base.
VO_DEFINE_CLASS(BridgeOtherObject_o, vo::NoStatics, "Tests.dll", "", "BridgeOtherObject", ScriptableObject_o,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

class PlayableAssetBridgeTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        vo::RegisterClass(BridgeClipAsset_o::vo_Class());
        vo::RegisterClass(BridgeOtherObject_o::vo_Class());
        // A director that is already running is left alone. The flag records whether this fixture
        // started it, and so whether TearDown has to clean it up.
        if (GetDirectorScheduler() == nullptr)
        {
            InitializeDirector();
            m_StartedDirector = true;
        }
    }
    void TearDown() override
    {
        if (m_StartedDirector)
            CleanupDirector();
        EngineScriptingTest::TearDown();
    }

    // Creates the managed object, then follows its wrapper to the native one and returns that
    // one's ID. kInstanceIDNone means that either half is missing; the tests check for it before
    // relying on the object.
    InstanceID NewScriptObject(ScriptingClassPtr klass)
    {
        ScriptingObjectPtr managed = CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass));
        if (managed == nullptr)
            return kInstanceIDNone;
        Object* native = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(managed));
        if (native == nullptr)
            return kInstanceIDNone;
        m_Owned.push_back(native->GetInstanceID());
        return native->GetInstanceID();
    }

    bool m_StartedDirector = false;
};
} // namespace

TEST_F(PlayableAssetBridgeTest, AssetsAnswerTheirDurationAndMakeTheirPlayable)
{
    const InstanceID clip = NewScriptObject(BridgeClipAsset_o::vo_Class());
    const InstanceID other = NewScriptObject(BridgeOtherObject_o::vo_Class());
    ASSERT_NE(clip, kInstanceIDNone);
    ASSERT_NE(other, kInstanceIDNone);
    EXPECT_TRUE(IsPlayableAsset(clip));
    EXPECT_FALSE(IsPlayableAsset(other));
    EXPECT_FALSE(IsPlayableAsset(kInstanceIDNone));

    // Preset to a value that no asset here returns, so the test can tell a written duration from
    // an untouched one. The failing call below has to leave it at -1.0.
    double duration = -1.0;
    EXPECT_TRUE(GetPlayableAssetDuration(clip, duration));
    EXPECT_EQ(duration, 2.5);
    duration = -1.0;
    EXPECT_FALSE(GetPlayableAssetDuration(other, duration));
    EXPECT_EQ(duration, -1.0);

    PlayableGraphHandle graphHandle = PlayableGraph::Create();
    PlayableGraph* graph = graphHandle.Get();
    const PlayableHandle made = CreatePlayableFromAsset(clip, graphHandle, nullptr);
    ASSERT_TRUE(made.IsValid());
    // Has to be checked before the forged call, because that call adds another playable to the
    // same graph.
    EXPECT_EQ(graph->GetPlayableCount(), 1);
    EXPECT_EQ(made.Get()->GetGraph(), graph);

    // A handle the asset forged, an asset that is none and a stale graph
    // all give the null handle.
    s_AssetForgesItsHandle = true;
    const PlayableHandle forged = CreatePlayableFromAsset(clip, graphHandle, nullptr);
    // Reset right after the single call that needs it, since the flag is a global that later calls
    // and tests would also see.
    s_AssetForgesItsHandle = false;
    EXPECT_EQ(forged.node, nullptr);
    // The null handle is expected to carry version 10. The asset answers 0 for a stale graph and a
    // real version when forging, so both fields are worth checking.
    EXPECT_EQ(forged.version, 10u);
    EXPECT_EQ(CreatePlayableFromAsset(other, graphHandle, nullptr).node, nullptr);
    // The graph has to stay alive up to here, because the calls above are meant to fail for
    // reasons other than a stale graph.
    PlayableGraph::Destroy(graphHandle);
    GetDirectorScheduler()->ProcessCommands();
    EXPECT_EQ(CreatePlayableFromAsset(clip, graphHandle, nullptr).version, 10u);
}

TEST_F(PlayableAssetBridgeTest, AMissingEntryPointIsLogged)
{
    const InstanceID clip = NewScriptObject(BridgeClipAsset_o::vo_Class());
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The class table is shared, so both entries are saved before they are nulled and put back
    // afterwards.
    ScriptingMethodPtr duration = core.playableAssetInternalGetPlayableAssetDuration;
    ScriptingMethodPtr create = core.playableAssetInternalCreatePlayable;
    core.playableAssetInternalGetPlayableAssetDuration = nullptr;
    core.playableAssetInternalCreatePlayable = nullptr;
    // Created after the clip, so that the counts cover only what is logged from here on.
    LogCapture log;
    double value = 0.0;
    EXPECT_FALSE(GetPlayableAssetDuration(clip, value));
    PlayableGraphHandle graph = PlayableGraph::Create();
    EXPECT_EQ(CreatePlayableFromAsset(clip, graph, nullptr).node, nullptr);
    // Restored before the log is examined. The checks in between are EXPECT, which carries on
    // after a failure; an ASSERT there could leave the test early with the entries still null.
    core.playableAssetInternalGetPlayableAssetDuration = duration;
    core.playableAssetInternalCreatePlayable = create;
    EXPECT_EQ(log.Count(LogType_Error, "Could not find GetPlayableAssetDuration method"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Could not find Create Playable method"), 1u);
    PlayableGraph::Destroy(graph);
    GetDirectorScheduler()->ProcessCommands();
}
