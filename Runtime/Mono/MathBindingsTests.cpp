// The math, random and value-type natives, called from managed code: through
// the core module's wrappers where they exist, else through the internal-call
// table the way a wrapper resolves them.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Gradient.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Rand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace DorodEngine;

namespace
{
using managedtesting::Raised;

// Nothing checks Fn against the real function, so the caller must spell out the native's exact
// signature. EXPECT is used because gtest's ASSERT cannot return from a function with a result; an
// unknown name is reported and null comes back.
template <class Fn> Fn Native(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    EXPECT_NE(fn, nullptr) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

Vector3_v V3(float x, float y, float z)
{
    Vector3_v v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

Quaternion_v Q(float x, float y, float z, float w)
{
    Quaternion_v q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. Callers that may get either sign must line it up first.
void ExpectNear(const Quaternion_v& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-5f);
    EXPECT_NEAR(q.y, y, 1e-5f);
    EXPECT_NEAR(q.z, z, 1e-5f);
    EXPECT_NEAR(q.w, w, 1e-5f);
}

// q applied to v, worked out with the rotation matrix of a unit quaternion.
Vector3_v Rotate(const Quaternion_v& q, const Vector3_v& v)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each line is one row of the matrix times v. The formula holds only for a unit q; another
    // length would scale the vector as well.
    return V3((1 - 2 * (y * y + z * z)) * v.x + 2 * (x * y - w * z) * v.y + 2 * (x * z + w * y) * v.z,
              2 * (x * y + w * z) * v.x + (1 - 2 * (x * x + z * z)) * v.y + 2 * (y * z - w * x) * v.z,
              2 * (x * z - w * y) * v.x + 2 * (y * z + w * x) * v.y + (1 - 2 * (x * x + y * y)) * v.z);
}

// The tests seed and overwrite the engine's one shared generator, so the fixture keeps a copy from
// before each test and puts it back afterwards.
class MathBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterInternalCalls_MathBindings();
        m_SavedRandom = GetGlobalRand();
    }
    void TearDown() override { GetGlobalRand() = m_SavedRandom; }

    template <class T> T* New()
    {
        // Makes the object only. The tests call Constructor themselves, and that call is what
        // gives the object its native value.
        return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
    }

    Rand m_SavedRandom;
};

TEST_F(MathBindingsTest, RandomFollowsTheSeededXorshiftSequence)
{
    Random_o::InitState(0);
    // Seed 0: s0 = 0, s1 = 1, s2 = 1812433254, s3 = 1900727103; the first
    // draw is 0x714ac516, the second 0x714ac336 (worked out by hand).
    const Rand& state = GetGlobalRand();
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);
    // The mask keeps 0x4ac516 of the first draw, which is 4900118, so the value is about 0.58414.
    EXPECT_FLOAT_EQ(Random_o::get_value(), static_cast<float>(0x714ac516u & 0x7FFFFFu) / 8388607.0f);
    EXPECT_FLOAT_EQ(Random_o::get_value(), static_cast<float>(0x714ac336u & 0x7FFFFFu) / 8388607.0f);
    Random_o::InitState(42);
    // 42 * 1812433253 + 1 is 76122196627, which leaves 3107752595 modulo 2^32. Seed 0 follows the
    // same step: 0 gives 1, and 1 gives 1812433254.
    EXPECT_EQ(GetGlobalRand().y, 3107752595u);
    EXPECT_EQ(GetGlobalRand().z, 1225807616u);
    EXPECT_EQ(GetGlobalRand().w, 4076950273u);
}

TEST_F(MathBindingsTest, RandomStateReadsAndPutsBackTheGeneratorsFourWords)
{
    Random_o::InitState(0);
    // Seed 0's words, as the sequence test gives them.
    const Random_State_v seeded = Random_o::get_state();
    EXPECT_EQ(seeded.s0, 0);
    EXPECT_EQ(seeded.s1, 1);
    EXPECT_EQ(seeded.s2, 1812433254);
    EXPECT_EQ(static_cast<uint32_t>(seeded.s3), 1900727103u);
    // Draws in between are undone: the sequence goes on as if they never
    // happened.
    const float first = Random_o::get_value();
    // The state is put back twice: here to start again from the seeded words, and after the loop
    // to undo five more draws.
    Random_o::set_state(seeded);
    for (int i = 0; i < 5; ++i)
        Random_o::Range(0.0f, 1.0f);
    Random_o::set_state(seeded);
    // Exact equality, since the same state must give the same bits. The next check ties the value
    // to the known first draw, so a generator stuck on some other number would not pass.
    EXPECT_EQ(Random_o::get_value(), first);
    EXPECT_FLOAT_EQ(first, static_cast<float>(0x714ac516u & 0x7FFFFFu) / 8388607.0f);
}

TEST_F(MathBindingsTest, RandomValueReachesBothEndsAndRangeMixesThem)
{
    struct Case
    {
        uint32_t w;
        float value;
    };
    // With s0 = 0 the draw is w ^ (w >> 19): 0xffffe0 gives 23 one bits, 0 none.
    const Case cases[] = {{0xffffe0u, 1.0f}, {0u, 0.0f}};
    for (const Case& c : cases)
    {
        // Starts from a fresh generator and sets its words directly, so the draw is known without
        // going through a seed.
        GetGlobalRand() = Rand();
        GetGlobalRand().y = 1;
        GetGlobalRand().w = c.w;
        EXPECT_EQ(Random_o::get_value(), c.value);
        // get_value has moved the state on, so the same words are set again to give Range the same
        // draw.
        GetGlobalRand() = Rand();
        GetGlobalRand().y = 1;
        GetGlobalRand().w = c.w;
        // t × min + (1 − t) × max: t = 1 gives min, t = 0 gives max.
        EXPECT_EQ(Random_o::Range(2.0f, 5.0f), c.value == 1.0f ? 2.0f : 5.0f);
    }
}

TEST_F(MathBindingsTest, IntegerRangeStaysInsideItsBounds)
{
    Random_o::InitState(7);
    // A copy and not a reference, so it still holds the old state after the call.
    const Rand before = GetGlobalRand();
    EXPECT_EQ(Random_o::Range(5, 5), 5);
    EXPECT_EQ(GetGlobalRand().w, before.w) << "an empty range draws nothing";
    struct Case
    {
        // lo and hi are the smallest and largest results allowed, both included, whereas max
        // itself is not.
        int32_t min, max, lo, hi;
    };
    // The second row has its bounds reversed and counts down from 5 to 3. The last row has the
    // widest span, 4294967295, which does not fit a signed 32-bit integer.
    const Case cases[] = {
        {0, 10, 0, 9},
        {5, 2, 3, 5},
        {-3, 3, -3, 2},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
    };
    for (const Case& c : cases)
    {
        bool sawLo = false;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t r = Random_o::Range(c.min, c.max);
            ASSERT_GE(r, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(r, c.hi) << c.min << ".." << c.max;
            sawLo = sawLo || r == c.lo;
        }
        // Only narrow ranges must actually hit their lowest value; 2000 draws from about four
        // billion values could hardly be expected to. The difference is taken in 64 bits because
        // it would overflow int32_t in the last row.
        if (c.hi - static_cast<int64_t>(c.lo) < 100)
        {
            EXPECT_TRUE(sawLo) << c.min << ".." << c.max;
        }
    }
}

TEST_F(MathBindingsTest, QuaternionNatives)
{
    // Sine and cosine of 45 degrees, half of the 90 degrees used below. The axis of length 2 must
    // give the same answer as a unit axis.
    const float h = std::sqrt(0.5f);
    ExpectNear(Quaternion_v::AngleAxis(90.0f, V3(0, 0, 2)), 0, 0, h, h);
    ExpectNear(Quaternion_v::AngleAxis(90.0f, V3(0, 0, 0)), 0, 0, 0, 1);

    const Quaternion_v inverse = Quaternion_v::Inverse(Q(0, 0, 0, 1));
    // Negating zero gives -0.0, which compares equal to 0, so only the sign bit shows that the
    // parts were negated.
    EXPECT_TRUE(std::signbit(inverse.x) && std::signbit(inverse.y) && std::signbit(inverse.z));
    EXPECT_EQ(inverse.w, 1.0f);
    // The conjugate, not divided by the squared length 30.
    ExpectNear(Quaternion_v::Inverse(Q(1, 2, 3, 4)), -1, -2, -3, 4);

    // t is clamped to 0..1.
    const Quaternion_v a = Q(0, 0, 0, 1);
    // This is (0, 0.7071, 0, 0.7071). The clamped calls below must return exactly one of the two
    // ends, up to the tolerance.
    const Quaternion_v b = Quaternion_v::AngleAxis(90.0f, V3(0, 1, 0));
    ExpectNear(Quaternion_v::Slerp(a, b, 2.0f), b.x, b.y, b.z, b.w);
    ExpectNear(Quaternion_v::Slerp(a, b, -1.0f), 0, 0, 0, 1);

    const Quaternion_v turn = Quaternion_v::FromToRotation(V3(1, 0, 0), V3(0, 1, 0));
    // Judges the rotation by what it does to +x, so the sign of the quaternion does not matter.
    const Vector3_v turned = Rotate(turn, V3(1, 0, 0));
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, 1, 1e-5f);

    // Euler angles round trip, and a zero quaternion reads as the identity.
    const Quaternion_v q = Quaternion_v::AngleAxis(30.0f, V3(1, 2, 3));
    const Quaternion_v back = Quaternion_v::Internal_FromEulerRad(Quaternion_v::Internal_ToEulerRad(q));
    // The round trip may come back as -q, which is the same rotation, so the expected parts take
    // the sign that matches.
    const float sign = back.w * q.w < 0 ? -1.0f : 1.0f;
    ExpectNear(back, sign * q.x, sign * q.y, sign * q.z, sign * q.w);
    const Vector3_v zero = Quaternion_v::Internal_ToEulerRad(Q(0, 0, 0, 0));
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
    // Rotation order Z, X, Y: 90 degrees about y alone is (0, pi/2, 0).
    const Vector3_v yaw = Quaternion_v::Internal_ToEulerRad(b);
    EXPECT_NEAR(yaw.y, 1.5707964f, 1e-5f);
}

TEST_F(MathBindingsTest, LookRotation)
{
    // Along +x with +y up: +z is turned onto +x.
    const Vector3_v forward = Rotate(Quaternion_v::LookRotation(V3(2, 0, 0), V3(0, 1, 0)), V3(0, 0, 1));
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    // Forward parallel to up: the shortest turn of +z onto the forward.
    const Vector3_v up = Rotate(Quaternion_v::LookRotation(V3(0, 3, 0), V3(0, 1, 0)), V3(0, 0, 1));
    EXPECT_NEAR(up.y, 1, 1e-5f);
    // Created only now, so the count covers the zero forward alone and not the two calls before
    // it.
    LogCapture log;
    ExpectNear(Quaternion_v::LookRotation(V3(0, 0, 0), V3(0, 1, 0)), 0, 0, 0, 1);
    EXPECT_EQ(log.Count(LogType_Log, "Look rotation viewing vector is zero"), 1u);
}

TEST_F(MathBindingsTest, VectorMatrixAndBoundsNatives)
{
    // t = 5 is clamped to 1, so the result is the second vector with its own length of 2.
    const Vector3_v end = Vector3_v::Slerp(V3(1, 0, 0), V3(0, 2, 0), 5.0f);
    EXPECT_NEAR(end.x, 0, 1e-5f);
    EXPECT_NEAR(end.y, 2, 1e-5f);

    // These types repeat the native parameter lists, where every value crosses as an untyped
    // pointer. Plain float arrays can therefore stand in for the managed values.
    typedef void (*TRS)(void*, void*, void*, void*);
    typedef void (*Inverse)(void*, void*);
    float position[3] = {1, 2, 3}, scale[3] = {2, 2, 2}, rotation[4] = {0, 0, 0, 1};
    float m[16] = {}, inv[16] = {};
    Native<TRS>("DorodEngine.Matrix4x4::INTERNAL_CALL_TRS(DorodEngine.Vector3&,DorodEngine.Quaternion&,"
                "DorodEngine.Vector3&,DorodEngine.Matrix4x4&)")(position, rotation, scale, m);
    // Column-major: the scale on the diagonal, the translation in column 3.
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[5], 2.0f);
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[14], 3.0f);
    Native<Inverse>("DorodEngine.Matrix4x4::INTERNAL_CALL_Inverse(DorodEngine.Matrix4x4&,DorodEngine.Matrix4x4&)")(m,
                                                                                                                 inv);
    // Undoing a scale of 2 and a move by (1, 2, 3) gives a scale of 0.5 and a move by (-0.5, -1,
    // -1.5).
    EXPECT_NEAR(inv[0], 0.5f, 1e-6f);
    EXPECT_NEAR(inv[12], -0.5f, 1e-6f);
    EXPECT_NEAR(inv[14], -1.5f, 1e-6f);

    typedef int32_t (*Contains)(void*, void*);
    Contains contains = Native<Contains>(
        "DorodEngine.Bounds::INTERNAL_CALL_Internal_Contains(DorodEngine.Bounds&,DorodEngine.Vector3&)");
    // Centre (1, 1, 1), then extents (1, 2, 3): the box runs from (0, -1, -2) to (2, 3, 4).
    float bounds[6] = {1, 1, 1, 1, 2, 3};
    struct Case
    {
        float point[3];
        int32_t inside;
    };
    // The centre and two opposite corners are inside; a point just past the upper x face or the
    // lower z face is not.
    const Case cases[] = {
        {{1, 1, 1}, 1}, {{2, 3, 4}, 1}, {{0, -1, -2}, 1}, {{2.0001f, 1, 1}, 0}, {{1, 1, -2.0001f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contains(bounds, const_cast<float*>(c.point)), c.inside) << c.point[0] << c.point[1] << c.point[2];
}

TEST_F(MathBindingsTest, AnimationCurveKeysAndTheirFailures)
{
    // A reference to the shared table, so the class set below is the one GetKeys looks up. The old
    // entry is kept so that it can be put back at the end.
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr savedKeyframe = core.keyframe;
    core.keyframe = Keyframe_v::vo_Class();

    vo::Array<Keyframe_v>* keys = vo::Array<Keyframe_v>::New(2);
    // The later key comes first on purpose, so the order read back shows that Init sorted them.
    keys->Data()[0] = Keyframe_v{1.0f, 10.0f, 0.0f, 0.0f};
    keys->Data()[1] = Keyframe_v{0.0f, 0.0f, 0.0f, 0.0f};
    AnimationCurve_o* curve = New<AnimationCurve_o>();
    curve->Constructor(keys);
    ASSERT_NE(curve->m_Ptr, 0);
    EXPECT_EQ(curve->get_length(), 2);
    // Sorted by time; flat tangents make the middle the mean.
    EXPECT_EQ(curve->get_Item(0).m_Time, 0.0f);
    EXPECT_EQ(curve->get_Item(1).m_Value, 10.0f);
    // With both slopes zero the curve weighs the two ends equally at half time: (0 + 10) / 2 = 5.
    EXPECT_NEAR(curve->Evaluate(0.5f), 5.0f, 1e-5f);
    vo::Array<Keyframe_v>* copy = curve->get_keys();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(vo::ArrayLength(copy), 2u);
    EXPECT_EQ(copy->Data()[1].m_Time, 1.0f);

    struct Case
    {
        int32_t index;
        const char* raised;
    };
    // Below the range, equal to the key count, the largest integer, and the last valid index. An
    // empty text means nothing was raised.
    const Case cases[] = {
        {-1, "System.IndexOutOfRangeException: GetKey"},
        {2, "System.IndexOutOfRangeException: GetKey"},
        {INT_MAX, "System.IndexOutOfRangeException: GetKey"},
        {1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { curve->GetKey_Internal(c.index); }), c.raised) << c.index;

    curve->Cleanup();
    EXPECT_EQ(curve->m_Ptr, 0);
    // The field is already null, so the second call must do nothing.
    curve->Cleanup();
    // Without its curve: a negative index is refused first, then "GetRef".
    EXPECT_EQ(Raised([&] { curve->GetKey_Internal(-1); }), "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(Raised([&] { curve->GetKey_Internal(0); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { curve->Evaluate(0.0f); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { curve->get_length(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { curve->get_keys(); }), "System.NullReferenceException: GetRef");
    // The wrapper is a member function and needs an object, so the null case calls the native
    // directly.
    typedef int32_t (*GetLength)(vo::Vo2ZozObject*);
    GetLength getLength = Native<GetLength>("DorodEngine.AnimationCurve::get_length()");
    EXPECT_EQ(Raised([&] { getLength(nullptr); }), "System.NullReferenceException: GetRef");

    // No keys, and keys of the wrong element type.
    curve->Constructor();
    EXPECT_EQ(curve->get_length(), 0);
    EXPECT_EQ(vo::ArrayLength(curve->get_keys()), 0u);
    curve->Cleanup();
    typedef void (*Init)(vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    Init init = Native<Init>("DorodEngine.AnimationCurve::Init(DorodEngine.Keyframe[])");
    // The element type is wrong, and the keys are read before a curve is made, so the call must
    // raise and leave the pointer at 0.
    EXPECT_NE(Raised([&] { init(curve, vo::ArrayNew(vo::corlib::Int32(), 3)); }), "");
    EXPECT_EQ(curve->m_Ptr, 0);

    // The keyframe class missing from the core table.
    curve->Constructor(keys);
    // The curve itself is valid here, so the message can come only from the missing class.
    core.keyframe = nullptr;
    EXPECT_EQ(Raised([&] { curve->get_keys(); }),
              "DorodEngine.DorodException: The managed class DorodEngine.Keyframe is not loaded.");
    core.keyframe = savedKeyframe;
    curve->Cleanup();
}

TEST_F(MathBindingsTest, RectOffsetAndGradientOwnTheirNativeValue)
{
    RectOffset_o* offset = New<RectOffset_o>();
    offset->Constructor();
    EXPECT_EQ(offset->get_left() + offset->get_right() + offset->get_top() +
                  offset->get_bottom(),
              0);
    // Four different values, so a getter or a sum that used the wrong side would show: 1 + 2 = 3
    // and 3 + 4 = 7.
    offset->set_left(1);
    offset->set_right(2);
    offset->set_top(3);
    offset->set_bottom(4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    // Stored paddings are data: their sums wrap like the managed addition.
    offset->set_left(2147483647);
    // The smallest int32_t, written as a subtraction because 2147483648 does not fit an int
    // literal.
    offset->set_top(-2147483647 - 1);
    offset->set_bottom(-1);
    // The right side is still 2, so the sum passes the top and wraps to -2147483647. The vertical
    // sum, -2147483648 - 1, wraps the other way to 2147483647.
    EXPECT_EQ(offset->get_horizontal(), -2147483647);
    EXPECT_EQ(offset->get_vertical(), 2147483647);
    offset->set_left(1);
    offset->set_top(3);
    offset->set_bottom(4);
    const Rect_v removed = offset->Remove(Rect_v{10.0f, 20.0f, 100.0f, 50.0f});
    // The position moves in by left and top, and the size shrinks by both sides: 10 + 1, 20 + 3,
    // 100 - 1 - 2 and 50 - 3 - 4.
    EXPECT_EQ(removed.m_XMin, 11.0f);
    EXPECT_EQ(removed.m_YMin, 23.0f);
    EXPECT_EQ(removed.m_Width, 97.0f);
    EXPECT_EQ(removed.m_Height, 43.0f);

    offset->Cleanup();
    offset->Cleanup();
    const std::string getRef = "System.NullReferenceException: GetRef";
    // Without the native value a getter, a setter, a sum and Remove must all raise the same
    // exception.
    EXPECT_EQ(Raised([&] { offset->get_top(); }), getRef);
    EXPECT_EQ(Raised([&] { offset->set_top(1); }), getRef);
    EXPECT_EQ(Raised([&] { offset->get_vertical(); }), getRef);
    EXPECT_EQ(Raised([&] { offset->Remove(Rect_v{}); }), getRef);
    typedef int32_t (*GetLeft)(vo::Vo2ZozObject*);
    GetLeft getLeft = Native<GetLeft>("DorodEngine.RectOffset::get_left()");
    typedef void (*InitOffset)(vo::Vo2ZozObject*);
    InitOffset initOffset = Native<InitOffset>("DorodEngine.RectOffset::Init()");
    EXPECT_EQ(Raised([&] { getLeft(nullptr); }), getRef);
    // Init tests the object itself, since it has no native value to fetch yet, and must raise the
    // same text as the getters.
    EXPECT_EQ(Raised([&] { initOffset(nullptr); }), getRef);

    Gradient_o* gradient = New<Gradient_o>();
    // Gradient registers only Init and Cleanup, so the pointer field is what shows that the value
    // was made and released.
    gradient->Constructor();
    EXPECT_NE(gradient->m_Ptr, 0);
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, 0);
    gradient->Cleanup();
}
} // namespace
