// The animated property evaluator over a managed object: what binds, where
// it writes, and the value written for each kind.
#include "Runtime/Animation/AnimatedPropertyEvaluator.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <gtest/gtest.h>

namespace
{
// Held by value in EvaluatedTarget_o and without an object header of its own, so the path
// "inner.level" has to add the offset of inner to that of level.
struct EvaluatedInner
{
// One list feeds both the struct's members and the class description, which keeps the two in step.
// The leading pad moves level off the start of the struct, so a binding that lost the nested
// offset would show.
#define EVALUATED_INNER_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, pad, vo::kFieldPublic)     \
    FIELD(double, level, vo::kFieldPublic)
    VO_FIELDS(EVALUATED_INNER_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(EvaluatedInner, vo::NoStatics, "Tests.dll", "Tests", "EvaluatedInner", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, EVALUATED_INNER_FIELDS, VO_NO_METHODS, nullptr)

struct EvaluatedTarget_o : vo::Vo2ZozObject
{
// flag and weight are of kinds that bind; count and inner are there to be turned down, and inner
// also to be walked through by a dotted path.
#define EVALUATED_TARGET_FIELDS(FIELD, STATIC)  \
    FIELD(bool, flag, vo::kFieldPublic)         \
    FIELD(float, weight, vo::kFieldPublic)      \
    FIELD(int32_t, count, vo::kFieldPublic)     \
    FIELD(EvaluatedInner, inner, vo::kFieldPublic)
    VO_FIELDS(EVALUATED_TARGET_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(EvaluatedTarget_o, vo::NoStatics, "Tests.dll", "Tests", "EvaluatedTarget", vo::ObjectParent,
                vo::kClassPublic, EVALUATED_TARGET_FIELDS, VO_NO_METHODS, nullptr)

FloatCurve EvaluatedCurve(const char* attribute, std::initializer_list<std::pair<float, float>> keys)
{
    // Only the attribute and the keys are filled in, as Create reads nothing else of a FloatCurve.
    // Each pair is a time and a value.
    FloatCurve curve;
    curve.attribute = attribute;
    for (const auto& key : keys)
        curve.curve.AddKey(AnimationCurve::Keyframe(key.first, key.second));
    return curve;
}

class AnimatedPropertyEvaluatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime is started and both classes are registered before the target is created from
        // its class.
        InitializeScriptingRuntime();
        SetScriptingExceptionsFatal(false);
        vo::RegisterClass(EvaluatedInner::vo_Class());
        vo::RegisterClass(EvaluatedTarget_o::vo_Class());
        target = static_cast<EvaluatedTarget_o*>(ScriptingObjectNew(EvaluatedTarget_o::vo_Class()));
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override { SetScriptingExceptionsFatal(true); }
    // Distance in bytes from the start of the object, header included, which is the same base that
    // BoundAnimatedProperty::offset counts from.
    ptrdiff_t At(const void* field) const
    {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(target);
    }
    EvaluatedTarget_o* target = nullptr;
};

TEST_F(AnimatedPropertyEvaluatorTest, CurvesBindToBooleanSingleAndDoubleFieldsAndWriteTheirValues)
{
    // Six curves go in and three bind: "count" is an integer, "missing" names no field and "inner"
    // is a whole struct. The bound ones keep the order of the input, so weight, inner.level and
    // flag land at indices 0, 1 and 2.
    dynamic_array<FloatCurve> curves(kMemAnimation);
    curves.push_back(EvaluatedCurve("count", {{0.0f, 5.0f}}));
    curves.push_back(EvaluatedCurve("weight", {{0.0f, 0.0f}, {1.0f, 2.0f}}));
    curves.push_back(EvaluatedCurve("missing", {{0.0f, 1.0f}}));
    curves.push_back(EvaluatedCurve("inner.level", {{0.25f, 3.0f}}));
    curves.push_back(EvaluatedCurve("inner", {{0.0f, 1.0f}}));
    curves.push_back(EvaluatedCurve("flag", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
    AnimatedPropertyEvaluator* evaluator = AnimatedPropertyEvaluator::Create(curves.data(), curves.size(), target);
    ASSERT_NE(evaluator, nullptr);
    const auto& bound = evaluator->GetBoundProperties();
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_EQ(bound[0]->kind, 12);
    EXPECT_EQ(bound[0]->offset, At(&target->weight));
    EXPECT_EQ(bound[1]->kind, 13);
    EXPECT_EQ(bound[1]->offset, At(&target->inner.level));
    EXPECT_EQ(bound[2]->kind, 2);
    EXPECT_EQ(bound[2]->offset, At(&target->flag));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(evaluator) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bound[0]) % 16, 0u);

    // Flat tangents: the midpoint of a two-key curve is the mean of its keys;
    // the single key of the level is written at any time.
    target->count = 9;
    // The flag's curve gives 0.5 here, which is far enough from zero to set the boolean. count has
    // no binding and must keep its 9.
    evaluator->Evaluate(target, 0.5f);
    EXPECT_FLOAT_EQ(target->weight, 1.0f);
    EXPECT_EQ(target->inner.level, 3.0);
    EXPECT_TRUE(target->flag);
    EXPECT_EQ(target->count, 9);
    // Ahead of the first keys the two-key curves give their first value, 0, so weight returns to 0
    // and flag is cleared, while level still gets 3 though its key lies at 0.25.
    evaluator->Evaluate(target, -4.0f);
    EXPECT_EQ(target->weight, 0.0f);
    EXPECT_EQ(target->inner.level, 3.0);
    EXPECT_FALSE(target->flag);
    // Set to a value the curve does not give at 0.5, so that a write made despite the null memory
    // would be noticed.
    target->weight = 7.0f;
    evaluator->Evaluate(nullptr, 0.5f);
    EXPECT_EQ(target->weight, 7.0f);
    delete evaluator;
}

TEST_F(AnimatedPropertyEvaluatorTest, ABooleanIsSetOutsideAThousandthOfZero)
{
    // Each pair holds the curve's value and the boolean expected. The distance from zero counts,
    // not the sign: -0.002 sets the flag, while 0.001 and -0.001 lie on the limit itself and leave
    // it false.
    const std::pair<float, bool> cases[] = {{0.5f, true}, {-0.002f, true}, {0.001f, false}, {-0.001f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        dynamic_array<FloatCurve> curves(kMemAnimation);
        // With a single key the value reaches the boolean write exactly as listed, even at time
        // 100, so no interpolation can blur the limit.
        curves.push_back(EvaluatedCurve("flag", {{1.0f, c.first}}));
        AnimatedPropertyEvaluator* evaluator = AnimatedPropertyEvaluator::Create(curves.data(), curves.size(), target);
        // Starts as the opposite of the expected result, so a write that never happened fails the
        // test.
        target->flag = !c.second;
        evaluator->Evaluate(target, 100.0f);
        EXPECT_EQ(target->flag, c.second);
        delete evaluator;
    }
}

TEST_F(AnimatedPropertyEvaluatorTest, TheModuleMakesAndDestroysEvaluators)
{
    // The engine classes are started before the animation module is registered and initialized;
    // GetIAnimation is asked for only after that.
    StartEngineClassesForTests();
    ModuleLifecycleCallbacks callbacks;
    RegisterAnimationModule(callbacks);
    callbacks.initialize.Invoke();
    IAnimation* animation = GetIAnimation();
    ASSERT_NE(animation, nullptr);
    dynamic_array<FloatCurve> curves(kMemAnimation);
    curves.push_back(EvaluatedCurve("weight", {{0.0f, 4.0f}}));
    // A missing curve list gives null even with a valid target, whereas the next call, with curves
    // but no object, gives an evaluator that has nothing bound.
    EXPECT_EQ(animation->CreateAnimatedPropertyEvaluator(nullptr, 0, target), nullptr);
    IAnimatedPropertyEvaluator* none = animation->CreateAnimatedPropertyEvaluator(curves.data(), curves.size(), nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(static_cast<AnimatedPropertyEvaluator*>(none)->GetBoundProperties().empty());
    // Destroying takes the address of the pointer and leaves it null, so the repeated call below
    // gets a null evaluator and has to accept it.
    animation->DestroyAnimatedPropertyEvaluator(&none);
    EXPECT_EQ(none, nullptr);
    animation->DestroyAnimatedPropertyEvaluator(&none);

    // A playable's evaluator goes through the module's destroy operation.
    IAnimatedPropertyEvaluator* evaluator = animation->CreateAnimatedPropertyEvaluator(curves.data(), curves.size(), target);
    evaluator->Evaluate(target, 0.0f);
    EXPECT_EQ(target->weight, 4.0f);
    // Has to come before the cleanup callback, after which GetIAnimation returns null and there is
    // no module left to destroy the evaluator.
    DestroyAnimatedPropertyEvaluator(&evaluator);
    EXPECT_EQ(evaluator, nullptr);
    callbacks.cleanup.Invoke();
    EXPECT_EQ(GetIAnimation(), nullptr);
}
} // namespace

#undef EVALUATED_INNER_FIELDS
#undef EVALUATED_TARGET_FIELDS
