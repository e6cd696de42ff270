// The animator's and clips' internal calls as managed code reaches them:
// the name hash, the neutral answers of an animator without a controller,
// parameter calls that fail without a word, the receiver check, and the clip
// of instance 0.
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using managedtesting::Raised;

// Resolves a call by its registered name and casts it to F. Nothing verifies F, so it must repeat
// the native signature exactly. The check is an EXPECT because gtest's ASSERT macros can't be used
// in a function that returns a value.
template<class F>
F Native(const char* name)
{
    const void* function = ScriptingResolveInternalCall(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<F>(const_cast<void*>(function));
}

class AnimatorBindingsTest : public EngineScriptingTest
{
protected:
    // Runs once before the first test of the suite, so the tests share one scripting runtime.
    static void SetUpTestSuite()
    {
        StartEngineScripting(DorodEngine::kAnimationModuleAssembly, &DorodEngine::RegisterAnimationModuleClasses);
    }
    // A fatal failure here makes gtest skip the test body, which would otherwise run without a
    // manager.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    // An animator on a game object of its own, with no controller.
    Animator& NewAnimator()
    {
        // The trailing nullptr ends the list of component names.
        GameObject& go = *Own(&CreateGameObject("animated", "Transform", "Animator", nullptr));
        return *go.QueryComponent<Animator>();
    }
};
} // namespace

TEST_F(AnimatorBindingsTest, TheNameHashIsTheCrcOfTheNamesBytes)
{
    auto hash = Native<int32_t (*)(ScriptingStringPtr)>("DorodEngine.Animator::StringToHash");
    // A null string hashes to 0 and doesn't raise.
    EXPECT_EQ(hash(nullptr), 0);
    // zlib's crc32 of "abc".
    EXPECT_EQ(hash(reinterpret_cast<ScriptingStringPtr>(vo::StringNew("abc"))), 891568578);
}

TEST_F(AnimatorBindingsTest, AnAnimatorWithoutAControllerAnswersNeutrallyAndParameterFailuresAreSilent)
{
    Animator& animator = NewAnimator();
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(&animator);
    ASSERT_NE(self, nullptr);
    // Capturing starts after the setup, so the count at the end covers just the calls made through
    // the bindings.
    LogCapture log;
    EXPECT_EQ(Native<int32_t (*)(ScriptingObjectPtr)>("DorodEngine.Animator::get_layerCount")(self), 0);
    // The answer is -1, which a script can tell from a layer whose weight is 0.
    EXPECT_EQ(Native<float (*)(ScriptingObjectPtr, int32_t)>("DorodEngine.Animator::GetLayerWeight")(self, 0), -1.0f);
    const AnimatorStateInfo info = Native<AnimatorStateInfo (*)(ScriptingObjectPtr, int32_t)>(
        "DorodEngine.Animator::GetCurrentAnimatorStateInfo")(self, 0);
    const AnimatorStateInfo zeros;
    // Compares raw bytes, so a field that the refused query had written would show, whichever it
    // was.
    EXPECT_EQ(std::memcmp(&info, &zeros, sizeof info), 0);
    ScriptingArrayPtr clips = Native<ScriptingArrayPtr (*)(ScriptingObjectPtr, int32_t)>(
        "DorodEngine.Animator::GetCurrentAnimatorClipInfo")(self, 0);
    // No clips means an empty array, not null, so a script can loop over the result without a
    // check.
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(ScriptingArrayLength(clips), 0u);

    // One unknown name serves all four parameter calls below; the read answers 0.
    auto name = reinterpret_cast<ScriptingStringPtr>(vo::StringNew("Missing"));
    Native<void (*)(ScriptingObjectPtr, ScriptingStringPtr, float)>("DorodEngine.Animator::SetFloatString")(self, name,
                                                                                                           1.0f);
    Native<void (*)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingBool)>("DorodEngine.Animator::SetBoolString")(
        self, name, 1);
    Native<void (*)(ScriptingObjectPtr, ScriptingStringPtr)>("DorodEngine.Animator::SetTriggerString")(self, name);
    EXPECT_EQ(Native<ScriptingBool (*)(ScriptingObjectPtr, ScriptingStringPtr)>("DorodEngine.Animator::GetBoolString")(
                  self, name),
              0);
    // Also proves that the layer, state and clip queries above logged nothing, since they ran
    // under the same capture.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AnimatorBindingsTest, ADestroyedAnimatorRaisesAndClipZeroIsNull)
{
    Animator& animator = NewAnimator();
    // The wrapper has to be made while the animator lives. After the destruction it is a managed
    // object with no engine object behind it, which is a different case from the null receiver
    // tested next.
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(&animator);
    DestroyObjectHighLevel(&animator);
    auto layerCount = Native<int32_t (*)(ScriptingObjectPtr)>("DorodEngine.Animator::get_layerCount");
    EXPECT_EQ(Raised([&] { layerCount(self); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { layerCount(nullptr); }), "System.NullReferenceException: ");
    auto setFloat = Native<void (*)(ScriptingObjectPtr, ScriptingStringPtr, float)>(
        "DorodEngine.Animator::SetFloatString");
    // The name is null too, yet the exception is still the receiver's.
    EXPECT_EQ(Raised([&] { setFloat(self, nullptr, 1.0f); }), "System.NullReferenceException: ");
    // ID 0 is what the clip queries write for a clip that no longer resolves, so turning it back
    // into an object must give null.
    EXPECT_EQ(Native<ScriptingObjectPtr (*)(int32_t)>("DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject")(0),
              nullptr);
}
