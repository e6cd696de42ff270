// The animation module's managed values: the playable wrappers' checks and
// null values, the animator's play-by-name forms, the state name test and
// the clip information's clip.
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AnimationModule/AnimationEvent.h"
#include "Managed/DorodEngine/AnimationModule/AnimationPlayables.h"
#include "Managed/DorodEngine/AnimationModule/AnimationValueTypes.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/AnimationModule/StateMachineBehaviour.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// Mirrors the memory layout of PlayableHandle_v so that tests can make and read handles by copying
// bytes. With 8-byte pointers the struct ends in padding, so two handles are compared field by
// field and not with memcmp.
struct RawPlayableHandle
{
    void* node;
    int32_t version;
};

// Builds a handle from any address without asking the engine. The node need not be a real
// playable, since the fakes below look at nothing but whether it is null.
PlayableHandle_v PlayableHandleOf(void* node, int32_t version)
{
    // The copy below moves exactly one RawPlayableHandle, so a difference in size would leave
    // bytes of the handle unset. The assertion covers the size, not the order of the fields.
    static_assert(sizeof(PlayableHandle_v) == sizeof(RawPlayableHandle), "a handle is a node and a version");
    const RawPlayableHandle raw{node, version};
    PlayableHandle_v handle;
    std::memcpy(&handle, &raw, sizeof(handle));
    return handle;
}

bool SameRawHandle(PlayableHandle_v a, PlayableHandle_v b)
{
    RawPlayableHandle x, y;
    std::memcpy(&x, &a, sizeof(x));
    std::memcpy(&y, &b, sizeof(y));
    return x.node == y.node && x.version == y.version;
}

// The type FakePlayableTypeOf reports for whatever handle it is given. A test sets it before it
// wraps a live handle and puts it back to null at its end, because SetUp does not reset it.
vo::Vo2ZozObject* s_PlayableType = nullptr;
// A handle counts as live when its node is not null; the version is ignored. So {&node, 3} gives 1
// and {nullptr, 0} gives 0.
int32_t FakePlayableIsValid(void* handle)
{
    RawPlayableHandle raw;
    std::memcpy(&raw, handle, sizeof(raw));
    return raw.node != nullptr ? 1 : 0;
}
vo::Vo2ZozObject* FakePlayableTypeOf(void*)
{
    return s_PlayableType;
}

struct PlayCall
{
    int32_t hash;
    int32_t layer;
    float time;
};
std::vector<PlayCall> s_PlayCalls;
// Records the arguments and plays nothing. The animator argument is unused, so a managed animator
// with no engine component behind it is enough.
void FakeAnimatorPlay(vo::Vo2ZozObject*, int32_t hash, int32_t layer, float time)
{
    s_PlayCalls.push_back({hash, layer, time});
}

// Counts the clip lookups, which is how a test shows that ID 0 is answered without one.
int s_ClipLookups = 0;
vo::Vo2ZozObject* s_Clip = nullptr;
vo::Vo2ZozObject* FakeClipInstanceToScriptingObject(int32_t)
{
    ++s_ClipLookups;
    return s_Clip;
}

// The natives the values call, with the fakes that stand in for them.
struct FakedNative
{
    const char* name;
    const char* signature;
    void* fake;
};
// The name and the signature are kept apart because registering takes the name alone while
// resolving is given both joined. The fixture's m_Saved follows this table by index.
const FakedNative kFakedNatives[] = {
    {"DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
     "(DorodEngine.Playables.PlayableHandle&)", reinterpret_cast<void*>(&FakePlayableIsValid)},
    {"DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
     "(DorodEngine.Playables.PlayableHandle&)", reinterpret_cast<void*>(&FakePlayableTypeOf)},
    {"DorodEngine.Animator::Play", "(System.Int32,System.Int32,System.Single)",
     reinterpret_cast<void*>(&FakeAnimatorPlay)},
    {"DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", "(System.Int32)",
     reinterpret_cast<void*>(&FakeClipInstanceToScriptingObject)},
};

// Puts the fakes over the natives for the length of one test and restores the saved natives
// afterwards, so that other suites in the same process are not left with fakes.
class AnimationManagedValuesTest : public ::testing::Test
{
protected:
    // The order matters: the classes and the animator's natives are registered first, so that the
    // loop finds the natives to save and the fakes are the last to be registered. StringToHash has
    // no fake, so names are hashed for real.
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
        RegisterAnimationModuleClasses();
        RegisterInternalCalls_Animator();
        for (size_t i = 0; i < sizeof(kFakedNatives) / sizeof(kFakedNatives[0]); ++i)
        {
            // Resolved before the fake goes in; afterwards the lookup could return the fake, and
            // TearDown would restore that.
            m_Saved[i] = vo::ResolveInternalCall((std::string(kFakedNatives[i].name) + kFakedNatives[i].signature).c_str());
            vo::RegisterInternalCall(kFakedNatives[i].name, kFakedNatives[i].fake);
        }
        s_PlayCalls.clear();
        s_ClipLookups = 0;
    }
    void TearDown() override
    {
        // An entry that resolved to null in SetUp has nothing to put back and is skipped.
        for (size_t i = 0; i < sizeof(kFakedNatives) / sizeof(kFakedNatives[0]); ++i)
            if (m_Saved[i] != nullptr)
                vo::RegisterInternalCall(kFakedNatives[i].name, m_Saved[i]);
    }
    void* m_Saved[sizeof(kFakedNatives) / sizeof(kFakedNatives[0])] = {};
    // Gives a class's system type in the object form that FakePlayableTypeOf returns.
    static vo::Vo2ZozObject* TypeObject(vo::ClassInfo* klass)
    {
        return reinterpret_cast<vo::Vo2ZozObject*>(vo::ClassGetSystemType(klass));
    }
};

// Goes through the wrappers while changing the type the fake reports, so the same live handle is
// refused by one wrapper and accepted by another.
TEST_F(AnimationManagedValuesTest, WrappersRefuseALiveHandleOfAnotherTypeAndStoreNothing)
{
    int node = 0;
    const PlayableHandle_v live = PlayableHandleOf(&node, 3);
    const PlayableHandle_v null = PlayableHandle_v::get_Null();
    const std::string cast = "System.InvalidCastException: ";

    // The layer mixer and the offset take a null handle or one of their own.
    s_PlayableType = TypeObject(AnimationMixerPlayable_v::vo_Class());
    AnimationLayerMixerPlayable_v layer{};
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the exception's name, and another text gives npos.
    EXPECT_EQ(votesting::Raised([&] { layer.Constructor(live); }).rfind(cast, 0), 0u);
    EXPECT_TRUE(SameRawHandle(layer.GetHandle(), PlayableHandleOf(nullptr, 0)));
    // The reported type is still the mixer's, yet the null handle is taken: the type matters for a
    // live handle only.
    layer.Constructor(null);
    EXPECT_TRUE(SameRawHandle(layer.GetHandle(), null));
    s_PlayableType = TypeObject(AnimationLayerMixerPlayable_v::vo_Class());
    layer.Constructor(live);
    EXPECT_TRUE(SameRawHandle(layer.GetHandle(), live));

    AnimationOffsetPlayable_v offset{};
    // The reported type is now the layer mixer's, which the offset playable refuses in the same
    // way.
    EXPECT_EQ(votesting::Raised([&] { offset.Constructor(live); }).rfind(cast, 0), 0u);
    EXPECT_TRUE(SameRawHandle(offset.GetHandle(), PlayableHandleOf(nullptr, 0)));

    // The controller playable's handle is set once.
    s_PlayableType = TypeObject(AnimatorControllerPlayable_v::vo_Class());
    AnimatorControllerPlayable_v controller{};
    controller.Constructor(live);
    EXPECT_TRUE(SameRawHandle(controller.GetHandle(), live));
    int other = 0;
    // The type would fit here, so the refusal comes from the live handle already held. The second
    // handle has another node and version, so a wrongful store would show in the next check.
    const std::string again = votesting::Raised([&] { controller.SetHandle(PlayableHandleOf(&other, 1)); });
    EXPECT_EQ(again.rfind("System.InvalidOperationException: ", 0), 0u) << again;
    EXPECT_TRUE(SameRawHandle(controller.GetHandle(), live));
    s_PlayableType = TypeObject(AnimationClipPlayable_v::vo_Class());
    AnimatorControllerPlayable_v wrong{};
    EXPECT_EQ(votesting::Raised([&] { wrong.Constructor(live); }).rfind(cast, 0), 0u);
    // Compared with the null handle and not with a zeroed one, because this constructor stores the
    // null handle before it calls SetHandle, and the refused handle does not replace it.
    EXPECT_TRUE(SameRawHandle(wrong.GetHandle(), null));
    s_PlayableType = nullptr;
}

TEST_F(AnimationManagedValuesTest, NullValuesWrapTheNullHandleAndEqualityComparesHandles)
{
    const PlayableHandle_v null = PlayableHandle_v::get_Null();
    EXPECT_TRUE(SameRawHandle(AnimationLayerMixerPlayable_v::get_Null().GetHandle(), null));
    EXPECT_TRUE(SameRawHandle(AnimationOffsetPlayable_v::get_Null().GetHandle(), null));
    EXPECT_TRUE(SameRawHandle(AnimatorControllerPlayable_v::get_Null().GetHandle(), null));

    int node = 0;
    s_PlayableType = TypeObject(AnimationOffsetPlayable_v::vo_Class());
    AnimationOffsetPlayable_v a{}, b{}, c{};
    // a and b are wrapped separately from the same node and version 2, so they are equal; c
    // differs in nothing but its version, 3, and that is enough to make it unequal.
    a.Constructor(PlayableHandleOf(&node, 2));
    b.Constructor(PlayableHandleOf(&node, 2));
    c.Constructor(PlayableHandleOf(&node, 3));
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    // Neither value goes through the constructor, so both hold the same empty handle and compare
    // equal.
    AnimationClipPlayable_v clipA{}, clipB{};
    EXPECT_TRUE(clipA.Equals(clipB));
    s_PlayableType = nullptr;
}

TEST_F(AnimationManagedValuesTest, PlayByNameHashesTheNameAndPassesEveryLayerAndNegativeInfinity)
{
    // The managed constructor is not run; the fake Play never looks at the object.
    auto* animator = static_cast<Animator_o*>(vo::ObjectNew(Animator_o::vo_Class()));
    animator->Play(vo::StringNew("Base"));
    animator->Play(vo::StringNew("Base"), 2, 0.25f);
    animator->Play(nullptr, 0, 0.5f);
    ASSERT_EQ(s_PlayCalls.size(), 3u);
    // The name hash of "Base", made by the real StringToHash. Both sides are unsigned, so the
    // comparison does not depend on the sign of the hash.
    EXPECT_EQ(uint32_t(s_PlayCalls[0].hash), 0x6086515fu);
    EXPECT_EQ(s_PlayCalls[0].layer, -1);
    EXPECT_TRUE(std::isinf(s_PlayCalls[0].time) && s_PlayCalls[0].time < 0.0f);
    EXPECT_EQ(s_PlayCalls[1].layer, 2);
    EXPECT_EQ(s_PlayCalls[1].time, 0.25f);
    // A null name is not refused: it hashes to 0 and the call still reaches the native.
    EXPECT_EQ(s_PlayCalls[2].hash, 0);
}

TEST_F(AnimationManagedValuesTest, AStateMatchesANameByAnyOfItsThreeHashesAndClipZeroIsNoClip)
{
    const int32_t base = int32_t(0x6086515fu);
    struct Case
    {
        int word;
        bool matches;
    };
    // word is an index into the nine words of the state: 2 is m_FullPath, 0 is m_Name, 1 is m_Path
    // and 7 is m_Tag. The tag case shows that a matching hash in another word does not count.
    const Case cases[] = {{2, true}, {0, true}, {1, true}, {7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        // 11, 12 and 13 differ from the hash of "Base", so a match can come only from the word
        // replaced below. For word 7 the three name hashes stay 11, 12 and 13, and IsName is
        // false.
        int32_t words[9] = {11, 12, 13, 0, 0, 0, 0, 0, 0};
        words[c.word] = base;
        AnimatorStateInfo_v info;
        std::memcpy(&info, words, sizeof(info));
        EXPECT_EQ(info.IsName(vo::StringNew("Base")), c.matches);
    }

    // The two fields of AnimatorClipInfo_v in their order, so that an ID and a weight can be
    // copied in.
    struct RawClipInfo
    {
        int32_t id;
        float weight;
    };
    AnimatorClipInfo_v none;
    const RawClipInfo zero{0, 0.5f};
    std::memcpy(&none, &zero, sizeof(none));
    EXPECT_EQ(none.get_clip(), nullptr);
    EXPECT_EQ(none.get_weight(), 0.5f);
    // The weight was readable and the clip null without one call to the native.
    EXPECT_EQ(s_ClipLookups, 0);
    s_Clip = vo::ObjectNew(AnimationClip_o::vo_Class());
    AnimatorClipInfo_v some;
    const RawClipInfo five{5, 1.0f};
    std::memcpy(&some, &five, sizeof(some));
    EXPECT_EQ(reinterpret_cast<vo::Vo2ZozObject*>(some.get_clip()), s_Clip);
    EXPECT_EQ(s_ClipLookups, 1);
    s_Clip = nullptr;
}
// Runs on the started script manager with real engine clips, in contrast to the faked natives of
// the fixture above.
class AnimationClipScriptTest : public EngineScriptingTest
{
};

TEST_F(AnimationClipScriptTest, ANewClipIsAnEngineClipWhoseLengthIsItsStopTime)
{
    ASSERT_NE(s_Manager, nullptr);
    auto* managed = static_cast<AnimationClip_o*>(vo::ObjectNew(AnimationClip_o::vo_Class()));
    // The managed constructor makes the engine clip behind the object. The cast after it checks
    // that the cached pointer leads to a clip and not to another engine type.
    managed->Constructor();
    ::AnimationClip* clip = dynamic_cast<::AnimationClip*>(
        GetCachedPtrFromScriptingWrapperOrThrow(reinterpret_cast<ScriptingObjectPtr>(managed)));
    ASSERT_NE(clip, nullptr);
    Own(clip);
    // No curves: one second.
    EXPECT_EQ(managed->get_length(), 1.0f);
    // Keys at 0 and 2.5 seconds make the last key the stop time, so the length becomes 2.5 in
    // place of the 1 second of a clip without curves.
    FloatCurve curve;
    curve.attribute = "m_Alpha";
    curve.curve.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    curve.curve.AddKey(AnimationCurve::Keyframe(2.5f, 1.0f));
    ::AnimationClip* curved = Own(static_cast<::AnimationClip*>(Object::Produce(
        TypeOf<::AnimationClip>(), TypeOf<::AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    curved->GetFloatCurves().push_back(curve);
    // The curve was added behind the clip's back, so the clip is awakened again before its length
    // is read.
    curved->AwakeAfterLoad(0);
    // Goes the other way round from the first half: the engine clip exists first and the managed
    // object is made for it.
    auto* wrapper = reinterpret_cast<AnimationClip_o*>(GetOrCreateScriptingWrapper(curved));
    EXPECT_EQ(wrapper->get_length(), 2.5f);
}

// The engine's table of animation classes finds every class it needs in the
// animation assembly (the animator, clip and state classes among them); the
// two optional rows the assembly does not have stay empty.
TEST_F(AnimationClipScriptTest, TheAnimationClassTableFindsItsClassesInTheAnimationAssembly)
{
    ASSERT_NE(s_Manager, nullptr);
    RebuildScriptingClassTables();
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // Pairs each class the table found by name with the class the C++ type describes. They must be
    // the same pointer, so a second class of the same name would fail too.
    const std::pair<ScriptingClassPtr, vo::ClassInfo*> expected[] = {
        {classes.animationEvent, AnimationEvent_o::vo_Class()},
        {classes.animator, Animator_o::vo_Class()},
        {classes.animatorClipInfo, AnimatorClipInfo_v::vo_Class()},
        {classes.animatorStateInfo, AnimatorStateInfo_v::vo_Class()},
        {classes.animatorTransitionInfo, AnimatorTransitionInfo_v::vo_Class()},
        {classes.humanBone, HumanBone_v::vo_Class()},
        {classes.sharedBetweenAnimatorsAttribute, SharedBetweenAnimatorsAttribute_o::vo_Class()},
        {classes.skeletonBone, SkeletonBone_v::vo_Class()},
        {classes.stateMachineBehaviour, StateMachineBehaviour_o::vo_Class()},
        {classes.animationClipPlayable, AnimationClipPlayable_v::vo_Class()},
        {classes.animationLayerMixerPlayable, AnimationLayerMixerPlayable_v::vo_Class()},
        {classes.animationMixerPlayable, AnimationMixerPlayable_v::vo_Class()},
        {classes.animationOffsetPlayable, AnimationOffsetPlayable_v::vo_Class()},
        {classes.animationPlayableOutput, AnimationPlayableOutput_v::vo_Class()},
        {classes.animatorControllerPlayable, AnimatorControllerPlayable_v::vo_Class()},
    };
    for (const auto& [found, klass] : expected)
    {
        EXPECT_EQ(found, klass) << klass->name;
        EXPECT_STREQ(klass->image->name, kAnimationModuleAssembly) << klass->name;
    }
    EXPECT_EQ(classes.animationState, nullptr);
    EXPECT_EQ(classes.animatorControllerParameter, nullptr);
}
} // namespace
