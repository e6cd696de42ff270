// The animator translator against fakes of the animator's natives, installed
// under their real internal-call names: one layer applied or mixed, layer 0
// always weighted 1, a transition mixing the next state's clips, weights of
// 0 skipped, layers added at run time, a clip without its animation, and
// two animation names of one hash.
#include "Managed/DorodEngine/AnimationModule/AnimationClip.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimator.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonComponentTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// What the fake animator answers, layer by layer.
struct FakeClip
{
    int32_t clip;
    float weight;
};
struct FakeState
{
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    bool loop = true;
    std::vector<FakeClip> clips;
};
struct FakeLayer
{
    float weight = 1.0f;
    FakeState current, next;
};
std::vector<FakeLayer> g_FakeLayers;
std::map<int32_t, float> g_FakeClipLengths;
int g_FakeLayerWeightCalls = 0;

AnimatorStateInfo_v FakeStateInfo(const FakeState& s)
{
    AnimatorStateInfo_v info{};
    info.m_FullPath = s.fullPathHash;
    info.m_NormalizedTime = s.normalizedTime;
    info.m_Loop = s.loop ? 1 : 0;
    return info;
}
vo::Array<AnimatorClipInfo_v>* FakeClipInfos(const FakeState& s)
{
    auto* infos = vo::Array<AnimatorClipInfo_v>::New(s.clips.size());
    for (size_t i = 0; i < s.clips.size(); ++i)
    {
        infos->Data()[i].m_ClipInstanceID = s.clips[i].clip;
        infos->Data()[i].m_Weight = s.clips[i].weight;
    }
    return infos;
}
const FakeLayer& FakeLayerAt(int32_t i)
{
    static const FakeLayer none;
    return i >= 0 && size_t(i) < g_FakeLayers.size() ? g_FakeLayers[size_t(i)] : none;
}
int32_t FakeLayerCount(vo::Vo2ZozObject*)
{
    return int32_t(g_FakeLayers.size());
}
float FakeLayerWeight(vo::Vo2ZozObject*, int32_t i)
{
    ++g_FakeLayerWeightCalls;
    return FakeLayerAt(i).weight;
}
AnimatorStateInfo_v FakeCurrentState(vo::Vo2ZozObject*, int32_t i)
{
    return FakeStateInfo(FakeLayerAt(i).current);
}
AnimatorStateInfo_v FakeNextState(vo::Vo2ZozObject*, int32_t i)
{
    return FakeStateInfo(FakeLayerAt(i).next);
}
vo::Array<AnimatorClipInfo_v>* FakeCurrentClips(vo::Vo2ZozObject*, int32_t i)
{
    return FakeClipInfos(FakeLayerAt(i).current);
}
vo::Array<AnimatorClipInfo_v>* FakeNextClips(vo::Vo2ZozObject*, int32_t i)
{
    return FakeClipInfos(FakeLayerAt(i).next);
}
float FakeClipLength(vo::Vo2ZozObject* clip)
{
    auto it = g_FakeClipLengths.find(GetInstanceIDFromScriptingWrapper(clip));
    return it != g_FakeClipLengths.end() ? it->second : 0.0f;
}

class SkeletonAnimatorTest : public SkeletonComponentTest
{
protected:
    static void SetUpTestSuite()
    {
        SkeletonComponentTest::SetUpTestSuite();
        // Before anything resolves them; the fakes answer for every animator.
        const ScriptingInternalCallEntry fakes[] = {
            {"DorodEngine.Animator::get_layerCount", reinterpret_cast<const void*>(&FakeLayerCount)},
            {"DorodEngine.Animator::GetLayerWeight", reinterpret_cast<const void*>(&FakeLayerWeight)},
            {"DorodEngine.Animator::GetCurrentAnimatorStateInfo", reinterpret_cast<const void*>(&FakeCurrentState)},
            {"DorodEngine.Animator::GetNextAnimatorStateInfo", reinterpret_cast<const void*>(&FakeNextState)},
            {"DorodEngine.Animator::GetCurrentAnimatorClipInfo", reinterpret_cast<const void*>(&FakeCurrentClips)},
            {"DorodEngine.Animator::GetNextAnimatorClipInfo", reinterpret_cast<const void*>(&FakeNextClips)},
            {"DorodEngine.AnimationClip::get_length", reinterpret_cast<const void*>(&FakeClipLength)},
        };
        ScriptingAddInternalCalls(fakes, sizeof(fakes) / sizeof(fakes[0]));
    }
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        m_Json = SampleFile("enemy.json");
        m_Data = NewDataAsset("enemy", NewText("enemy", m_Json), {SampleAtlasAsset()});
    }
    void TearDown() override
    {
        g_FakeLayers.clear();
        g_FakeClipLengths.clear();
        g_FakeLayerWeightCalls = 0;
        SkeletonComponentTest::TearDown();
    }
    // An engine clip of that name and length; its instance ID.
    int32_t NewClip(const char* name, float length)
    {
        auto* native = Own(static_cast<::AnimationClip*>(Object::Produce(
            TypeOf<::AnimationClip>(), TypeOf<::AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        auto* clip = static_cast<AnimationClip_o*>(GetOrCreateScriptingWrapper(native));
        EXPECT_NE(nullptr, clip);
        clip->set_name(vo::StringNew(name));
        g_FakeClipLengths[native->GetInstanceID()] = length;
        return native->GetInstanceID();
    }
    SkeletonAnimator_o* NewAnimator(SkeletonDataAsset_o* data, std::vector<int32_t> modes)
    {
        GameObject_o* go = MakeObject("enemy");
        Add<MeshFilter_o>(go);
        Add<MeshRenderer_o>(go);
        EXPECT_NE(nullptr, Add<Animator_o>(go));
        auto* a = Add<SkeletonAnimator_o>(go);
        a->skeletonDataAsset = data;
        a->layerMixModes = vo::Array<int32_t>::New(modes.size());
        for (size_t i = 0; i < modes.size(); ++i)
            a->layerMixModes->Data()[i] = modes[i];
        SkeletonRenderer_Reset(a);
        return a;
    }
    // A skeleton of the same data in its setup pose.
    Skeleton_o* Reference() { return Keep(vo::New<Skeleton_o>(m_Data->GetSkeletonData(true))); }
    Animation_o* Named(const char* name) { return m_Data->GetSkeletonData(true)->FindAnimation(vo::StringNew(name)); }
    // Every bone's local pose equal bit for bit.
    static void ExpectSamePose(Skeleton_o* expected, Skeleton_o* actual)
    {
        ASSERT_EQ(expected->bones->Count, actual->bones->Count);
        for (int32_t i = 0; i < expected->bones->Count; ++i)
        {
            Bone_o* e = expected->bones->Data()[i];
            Bone_o* a = actual->bones->Data()[i];
            EXPECT_EQ(e->rotation, a->rotation) << i;
            EXPECT_EQ(e->x, a->x) << i;
            EXPECT_EQ(e->y, a->y) << i;
            EXPECT_EQ(e->scaleX, a->scaleX) << i;
            EXPECT_EQ(e->scaleY, a->scaleY) << i;
        }
    }
    // Whether some bone differs from the setup pose.
    static bool Moved(Skeleton_o* s)
    {
        for (int32_t i = 0; i < s->bones->Count; ++i)
        {
            Bone_o* b = s->bones->Data()[i];
            if (b->rotation != b->data->rotation || b->x != b->data->x || b->y != b->data->y)
                return true;
        }
        return false;
    }

    std::string m_Json;
    SkeletonDataAsset_o* m_Data = nullptr;
};

// One layer, one state of one clip: at normalized time 0.5 of a 1 s clip the
// walk is applied (ApplyFirst) or mixed by 1 (MixAll) from 0.25 s (the time
// since the last update) to 0.5 s. Layer 0 weighs 1 though the animator says
// 0, and its weight is never asked for.
TEST_F(SkeletonAnimatorTest, OneLayerAppliesOrMixesItsClipAtNormalizedTimeTimesLength)
{
    const int32_t walk = NewClip("walk", 1.0f);
    for (int32_t mode : {int32_t(LayerMixMode::ApplyFirst), int32_t(LayerMixMode::MixAll), 7})
    {
        g_FakeLayers.assign(1, FakeLayer{});
        g_FakeLayers[0].weight = 0.0f;
        g_FakeLayers[0].current = FakeState{11, 0.5f, true, {{walk, 1.0f}}};
        SkeletonAnimator_o* a = NewAnimator(m_Data, {mode});
        ASSERT_TRUE(a->isValid);
        Frame(0.25f);
        Skeleton_o* expected = Reference();
        if (mode == int32_t(LayerMixMode::MixAll))
            Named("walk")->Mix(expected, 0.25f, 0.5f, true, nullptr, 1.0f);
        else
            Named("walk")->Apply(expected, 0.25f, 0.5f, true, nullptr);
        EXPECT_TRUE(Moved(expected));
        ExpectSamePose(expected, a->skeleton);
        EXPECT_EQ(0, g_FakeLayerWeightCalls) << mode;
        // The world transform follows the pose.
        Bone_o* root = a->skeleton->bones->Data()[0];
        EXPECT_EQ(root->x, root->worldX) << mode;
    }
}

// A transition in ApplyFirst: the current state's first clip applied, the
// next state's clips mixed by their weights over it; a current clip of
// weight 0 is skipped (its name has no animation, which would raise), and so
// is every clip of a second layer of weight 0.
TEST_F(SkeletonAnimatorTest, ATransitionMixesTheNextClipsAndWeightsOfZeroAreSkipped)
{
    const int32_t walk = NewClip("walk", 2.0f);
    const int32_t attack = NewClip("attack", 1.0f);
    const int32_t missing = NewClip("no such animation", 1.0f);
    g_FakeLayers.assign(2, FakeLayer{});
    g_FakeLayers[0].current = FakeState{11, 0.25f, true, {{missing, 0.0f}, {walk, 1.0f}}};
    g_FakeLayers[0].next = FakeState{12, 0.4f, false, {{attack, 0.5f}}};
    g_FakeLayers[1].weight = 0.0f;
    g_FakeLayers[1].current = FakeState{13, 0.5f, true, {{missing, 1.0f}}};
    SkeletonAnimator_o* a = NewAnimator(m_Data, {int32_t(LayerMixMode::ApplyFirst), int32_t(LayerMixMode::ApplyFirst)});
    LogCapture log;
    Frame(0.25f);
    EXPECT_EQ(0u, log.Count());
    Skeleton_o* expected = Reference();
    Named("walk")->Apply(expected, 0.25f, 0.5f, true, nullptr);
    Named("attack")->Mix(expected, 0.15f, 0.4f, false, nullptr, 0.5f);
    ExpectSamePose(expected, a->skeleton);

    // ApplyFirstAndNext applies the next state's first clip as well.
    SkeletonAnimator_o* b = NewAnimator(m_Data, {int32_t(LayerMixMode::ApplyFirstAndNext), 0});
    Frame(0.25f);
    Skeleton_o* both = Reference();
    Named("walk")->Apply(both, 0.25f, 0.5f, true, nullptr);
    Named("attack")->Apply(both, 0.15f, 0.4f, false, nullptr);
    ExpectSamePose(both, b->skeleton);
}

// The modes follow the animator's layers: a layer added at run time gets
// MixAll and the existing entries keep theirs; a layer removed drops its
// entry. A negative mode leaves its layer out.
TEST_F(SkeletonAnimatorTest, ModesGrowWithTheLayersAndANegativeModeLeavesItsLayerOut)
{
    const int32_t walk = NewClip("walk", 1.0f);
    g_FakeLayers.assign(1, FakeLayer{});
    g_FakeLayers[0].current = FakeState{11, 0.5f, true, {{walk, 1.0f}}};
    SkeletonAnimator_o* a = NewAnimator(m_Data, {int32_t(LayerMixMode::ApplyFirstAndNext), 1, 1});
    Frame(0.25f);
    ASSERT_EQ(1u, a->layerMixModes->maxLength);
    EXPECT_EQ(int32_t(LayerMixMode::ApplyFirstAndNext), a->layerMixModes->Data()[0]);
    g_FakeLayers.resize(3);
    Frame(0.25f);
    ASSERT_EQ(3u, a->layerMixModes->maxLength);
    EXPECT_EQ(int32_t(LayerMixMode::ApplyFirstAndNext), a->layerMixModes->Data()[0]);
    EXPECT_EQ(int32_t(LayerMixMode::MixAll), a->layerMixModes->Data()[1]);
    EXPECT_EQ(int32_t(LayerMixMode::MixAll), a->layerMixModes->Data()[2]);

    SkeletonAnimator_o* off = NewAnimator(m_Data, {-1, 0, 0});
    Frame(0.25f);
    EXPECT_FALSE(Moved(off->skeleton));
}

// A clip named as no animation stops the frame's update with the missing-key
// error: the hooks and the world transform wait for a frame that works.
TEST_F(SkeletonAnimatorTest, AClipWithoutItsAnimationStopsTheFrameWithAKeyNotFoundError)
{
    const int32_t missing = NewClip("no such animation", 1.0f);
    g_FakeLayers.assign(1, FakeLayer{});
    g_FakeLayers[0].current = FakeState{11, 0.5f, true, {{missing, 1.0f}}};
    SkeletonAnimator_o* a = NewAnimator(m_Data, {int32_t(LayerMixMode::MixAll)});
    Bone_o* root = a->skeleton->bones->Data()[0];
    const float worldX = root->worldX;
    root->x += 3.0f;
    LogCapture log;
    Frame(0.25f);
    EXPECT_TRUE(log.Contains(LogType_Exception, "KeyNotFoundException"));
    EXPECT_EQ(worldX, root->worldX);
}

// Two animation names of one xxHash32 ("walk47858" and "walk131820") fail
// Reset with the duplicate-key error; the component stays invalid and inert.
TEST_F(SkeletonAnimatorTest, TwoAnimationNamesOfOneHashFailReset)
{
    ASSERT_EQ(SkeletonNameHash(vo::StringNew("walk47858")), SkeletonNameHash(vo::StringNew("walk131820")));
    // XXH32 of no bytes with seed 0, as the algorithm's reference gives it.
    EXPECT_EQ(int32_t(0x02CC5D05), SkeletonNameHash(vo::StringNew("")));
    std::string json = m_Json;
    json.replace(json.find("\"walk\": {"), 6, "\"walk47858\"");
    json.replace(json.find("\"attack\": {"), 8, "\"walk131820\"");
    SkeletonDataAsset_o* clash = NewDataAsset("clash", NewText("clash", json), {SampleAtlasAsset()});
    ASSERT_NE(nullptr, clash->GetSkeletonData(true));
    ASSERT_EQ(2, clash->GetSkeletonData(true)->animations->Count);

    GameObject_o* go = MakeObject("clash");
    Add<MeshFilter_o>(go);
    Add<MeshRenderer_o>(go);
    Add<Animator_o>(go);
    auto* a = Add<SkeletonAnimator_o>(go);
    a->skeletonDataAsset = clash;
    bool raised = false;
    try
    {
        SkeletonRenderer_Reset(a);
    }
    catch (const vo::ManagedException& e)
    {
        raised = e.GetException()->klass == vo::corlib::ArgumentException();
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(a->isValid);
    Frame(0.25f);
}
} // namespace
} // namespace skeltest
