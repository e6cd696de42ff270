// The vector and quaternion value types against values worked out by hand
// and against glm evaluated the same way (this file builds without fused
// multiply-adds, as the managed code does).
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace DorodEngine;

namespace
{
using events_test::Utf8;
using events_test::RaisedClass;

// What the fake engine conversions saw and answer.
Vector3_v g_EulerRadToAnswer;
// Holds the argument of the latest FakeFromEulerRad call, so a test reads it straight after the
// call it checks.
Vector3_v g_EulerRadReceived;
Vector3_v g_LookUpwardsReceived;

// Ignores the quaternion it is given: the test sets g_EulerRadToAnswer first, then looks only at
// what the managed side does with that answer.
void FakeToEulerRad(void*, void* result)
{
    *static_cast<Vector3_v*>(result) = g_EulerRadToAnswer;
}

// Arguments and result both cross by address, the result last. The identity written back is a
// placeholder; the tests read the recorded argument instead.
void FakeFromEulerRad(void* euler, void* result)
{
    g_EulerRadReceived = *static_cast<Vector3_v*>(euler);
    *static_cast<Quaternion_v*>(result) = MakeQuaternion(0, 0, 0, 1);
}

// Records only the upwards vector. Forward is ignored, so a test may pass a zero direction.
void FakeLookRotation(void*, void* upwards, void* result)
{
    g_LookUpwardsReceived = *static_cast<Vector3_v*>(upwards);
    *static_cast<Quaternion_v*>(result) = MakeQuaternion(0, 0, 0, 1);
}

class VectorMathTest : public ::testing::Test
{
protected:
    // Runs before each test, so the runtime set-up and the registrations below are repeated many
    // times within one process.
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
        // The name is the key the managed side looks up, and the cast to void* discards the
        // function's type, so the compiler cannot notice a fake whose parameters do not fit the
        // call.
        vo::RegisterInternalCall("DorodEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                                 reinterpret_cast<void*>(&FakeToEulerRad));
        vo::RegisterInternalCall("DorodEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                                 reinterpret_cast<void*>(&FakeFromEulerRad));
        vo::RegisterInternalCall("DorodEngine.Quaternion::INTERNAL_CALL_LookRotation",
                                 reinterpret_cast<void*>(&FakeLookRotation));
    }
};

// Comparing patterns instead of values makes the tests stricter than ==: a last-bit rounding
// difference fails, +0 differs from -0, and a NaN matches an identical NaN.
uint32_t Bits(float f)
{
    uint32_t b;
    // Copying the bytes is the defined way to read the pattern; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

// The inverse of Bits, for values that no literal can express, such as a NaN with a chosen
// payload.
float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof(f));
    return f;
}



// T also picks the class of the box, which is what the type check in Equals looks at.
template <class T> vo::Vo2ZozObject* Boxed(T value)
{
    return vo::Box(T::vo_Class(), &value);
}

::testing::AssertionResult SameBits(Vector3_v expected, Vector3_v actual)
{
    if (Bits(expected.x) == Bits(actual.x) && Bits(expected.y) == Bits(actual.y) && Bits(expected.z) == Bits(actual.z))
        return ::testing::AssertionSuccess();
    // The stream prints six significant digits by default, so a last-bit mismatch can show two
    // vectors that look the same.
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

Vector3_v V3(const glm::vec3& g)
{
    return MakeVector3(g.x, g.y, g.z);
}

glm::vec3 G(Vector3_v v)
{
    return glm::vec3(v.x, v.y, v.z);
}

// Deterministic operands over a wide range of magnitudes and signs.
struct Operands
{
    // The fixed seed repeats the same engine sequence for each new Operands, so a failing
    // iteration can be run again.
    std::mt19937 engine{20261217};
    float Next()
    {
        std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
        std::uniform_int_distribution<int> exponent(-6, 6);
        // Scaling by a power of two keeps the mantissa bits as drawn. With exponents from -6 to 6
        // the magnitude stays at or below 64, far from overflow even when squared and summed.
        return std::ldexp(mantissa(engine), exponent(engine));
    }
    Vector3_v NextVector() { return MakeVector3(Next(), Next(), Next()); }
    Quaternion_v NextQuaternion() { return MakeQuaternion(Next(), Next(), Next(), Next()); }
};

// Random operands exercise the rounding of each operation. Bit equality with glm holds only while
// both sides perform the same operations in the same order, so even an algebraically equal rewrite
// of the managed code can fail here.
TEST_F(VectorMathTest, Vector3ArithmeticMatchesGlmBitForBit)
{
    Operands ops;
    for (int i = 0; i < 2000; ++i)
    {
        Vector3_v a = ops.NextVector();
        Vector3_v b = ops.NextVector();
        float t = ops.Next();
        glm::vec3 ga = G(a), gb = G(b);

        ASSERT_EQ(Bits(glm::dot(ga, gb)), Bits(Vector3_v::Dot(a, b)));
        // Both take the square root of the sum of squares, and the root is correctly rounded under
        // IEEE arithmetic, so equal sums give equal lengths.
        ASSERT_EQ(Bits(glm::length(ga)), Bits(Vector3_v::Magnitude(a)));
        ASSERT_EQ(Bits(glm::distance(ga, gb)), Bits(Vector3_v::Distance(a, b)));
        ASSERT_TRUE(SameBits(V3(ga + gb), Vector3_v::op_Addition(a, b)));
        ASSERT_TRUE(SameBits(V3(ga - gb), Vector3_v::op_Subtraction(a, b)));
        ASSERT_TRUE(SameBits(V3(ga * gb), Vector3_v::Scale(a, b)));
        // Goes through the overload with the scalar first; since float multiplication commutes,
        // the vector-first glm form rounds the same.
        ASSERT_TRUE(SameBits(V3(ga * t), Vector3_v::op_Multiply(t, a)));
        ASSERT_TRUE(SameBits(V3(ga / t), Vector3_v::op_Division(a, t)));
        // t ranges far outside 0..1, so many iterations land on one of the two ends: t = -3 gives
        // 0 and t = 5 gives 1.
        float clamped = std::fmin(std::fmax(t, 0.0f), 1.0f);
        // (glm's mix weighs both ends, so the written form is the oracle here.)
        ASSERT_TRUE(SameBits(V3(ga + (gb - ga) * clamped), Vector3_v::Lerp(a, b, t)));
        ASSERT_TRUE(SameBits(V3(glm::min(ga, gb)), Vector3_v::Min(a, b)));
        ASSERT_TRUE(SameBits(V3(glm::max(ga, gb)), Vector3_v::Max(a, b)));
        // Division by the length, not multiplication by its inverse root.
        ASSERT_TRUE(SameBits(V3(ga / glm::length(ga)), Vector3_v::Normalize(a)));
        // The angle through acos in double: within an ulp of glm's float acos.
        float expected = glm::degrees(std::acos(glm::clamp(glm::dot(ga / glm::length(ga), gb / glm::length(gb)),
                                                           -1.0f, 1.0f)));
        // The one tolerance in this loop, in degrees: the two sides take the arc cosine in
        // different precisions, so their bits need not agree.
        ASSERT_NEAR(expected, Vector3_v::Angle(a, b), 1e-3f);
    }
}

// Covers the thresholds and end points that random operands would practically never hit, with
// inputs chosen so that the expected floats can be written down exactly.
TEST_F(VectorMathTest, Vector3ProjectionsAndStepsWorkedOutByHand)
{
    // Project: n * Dot(v, n) / Dot(n, n), multiplied before dividing.
    EXPECT_TRUE(SameBits(MakeVector3(0, 3, 0), Vector3_v::Project(MakeVector3(2, 3, 4), MakeVector3(0, 5, 0))));
    // The part along the normal is (0, 3, 0); taking it away leaves (2, 0, 4). The normal has
    // length 5, so this also shows that it need not be of unit length.
    EXPECT_TRUE(SameBits(MakeVector3(2, 0, 4), Vector3_v::ProjectOnPlane(MakeVector3(2, 3, 4), MakeVector3(0, 5, 0))));
    // A normal whose squared length is below the smallest normal float
    // projects to zero; one just above it does not.
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), Vector3_v::Project(MakeVector3(1, 1, 1), MakeVector3(0, 0, 0))));
    // 1e-20 squared is 1e-40, representable only as a subnormal and below the limit of about
    // 1.18e-38.
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), Vector3_v::Project(MakeVector3(1, 1, 1), MakeVector3(1e-20f, 0, 0))));
    // 1e-18 squared is about 1e-36, above the limit, so the x component of (1, 1, 1) comes back as
    // exactly 1.
    EXPECT_TRUE(SameBits(MakeVector3(1, 0, 0), Vector3_v::Project(MakeVector3(1, 1, 1), MakeVector3(1e-18f, 0, 0))));

    // Normalise strictly above 1e-5.
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), Vector3_v::Normalize(MakeVector3(1e-5f, 0, 0))));
    EXPECT_TRUE(SameBits(MakeVector3(1, 0, 0), Vector3_v::Normalize(MakeVector3(2e-5f, 0, 0))));
    Vector3_v inPlace = MakeVector3(0, 0, -4);
    // The member overload changes the vector itself, unlike the static one above, which returns a
    // new value.
    inPlace.Normalize();
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, -1), inPlace));
    // The assignment yields inPlace itself, so normalized() reads the new (3, 4, 0): length 5,
    // giving 3/5 and 4/5.
    EXPECT_TRUE(SameBits(MakeVector3(0.6f, 0.8f, 0), (&(inPlace = MakeVector3(3, 4, 0)))->normalized()));

    // Angle: the clamp keeps acos defined; a zero vector gives 90.
    EXPECT_FLOAT_EQ(90.0f, Vector3_v::Angle(MakeVector3(0, 0, 0), MakeVector3(1, 0, 0)));
    // Axis-aligned vectors normalise without rounding, so the dot product is exactly 1 and the
    // angle exactly 0; the opposite pair below gives -1 and 180.
    EXPECT_EQ(0.0f, Vector3_v::Angle(MakeVector3(0, 3, 0), MakeVector3(0, 5, 0)));
    EXPECT_EQ(180.0f, Vector3_v::Angle(MakeVector3(0, 3, 0), MakeVector3(0, -2, 0)));
    // Normalised in single precision, (1, 1, 1) and (2, 2, 2) are not quite
    // parallel: the dot product rounds below 1.
    EXPECT_GT(Vector3_v::Angle(MakeVector3(1, 1, 1), MakeVector3(2, 2, 2)), 0.0f);
    EXPECT_FLOAT_EQ(90.0f, Vector3_v::Angle(MakeVector3(0, 1, 0), MakeVector3(0, 0, 7)));

    // ClampMagnitude.
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), Vector3_v::ClampMagnitude(MakeVector3(3, 4, 0), 0)));
    // The length is 5 and the limit 2, so the components become 3/5 * 2 and 4/5 * 2.
    EXPECT_TRUE(SameBits(MakeVector3(1.2f, 1.6f, 0), Vector3_v::ClampMagnitude(MakeVector3(3, 4, 0), 2)));
    // A length equal to the limit counts as within it, and the vector comes back untouched.
    EXPECT_TRUE(SameBits(MakeVector3(3, 4, 0), Vector3_v::ClampMagnitude(MakeVector3(3, 4, 0), 5)));

    // MoveTowards: the target exactly when within reach; away with a
    // negative step; the target when already there.
    Vector3_v from = MakeVector3(0.1f, 0.2f, 0.3f);
    // These decimals have no exact float form, so a target rebuilt by adding a step to the start
    // could miss it by a bit. Matching it exactly calls for returning the target itself.
    Vector3_v to = MakeVector3(0.7f, -0.9f, 1.3f);
    EXPECT_TRUE(SameBits(to, Vector3_v::MoveTowards(from, to, 100)));
    // The direction to the target is +z, so a step of -1 ends at z = -1.
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, -1), Vector3_v::MoveTowards(MakeVector3(0, 0, 0), MakeVector3(0, 0, 5), -1)));
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 2), Vector3_v::MoveTowards(MakeVector3(0, 0, 0), MakeVector3(0, 0, 5), 2)));
    // With no distance left there is no direction: dividing by the zero length would give NaN, so
    // this case must return the target before any division, even for a negative step.
    EXPECT_TRUE(SameBits(to, Vector3_v::MoveTowards(to, to, -1)));

    // Lerp clamps t: beyond the ends it is the value at 0 or 1, which is a,
    // and b only up to the last bit (a + (b - a) * 1 may round off b).
    EXPECT_TRUE(SameBits(to, Vector3_v::Lerp(MakeVector3(0, 0, 0), to, 2)));
    EXPECT_TRUE(SameBits(Vector3_v::Lerp(from, to, 1), Vector3_v::Lerp(from, to, 2)));
    // At t = 0 the added term is zero, so the start survives bit for bit.
    EXPECT_TRUE(SameBits(from, Vector3_v::Lerp(from, to, -1)));
    // The y step is -0.9 - 0.2, rounded, and adding 0.2 rounds again, which lands one float below
    // -0.9f. This is why the end point is compared with Lerp at 1 and not with the target.
    EXPECT_EQ(Bits(-0.90000003576278687f), Bits(Vector3_v::Lerp(from, to, 1).y));
    EXPECT_NE(Bits(to.y), Bits(Vector3_v::Lerp(from, to, 1).y));
}

// The vector (3, 4) has length 5, so most expected values here are small exact floats and can be
// compared with plain equality.
TEST_F(VectorMathTest, Vector2ArithmeticAndEdges)
{
    Vector2_v a = MakeVector2(3, 4);
    EXPECT_EQ(5.0f, a.magnitude());
    EXPECT_EQ(25.0f, a.sqrMagnitude());
    EXPECT_EQ(11.0f, Vector2_v::Dot(a, MakeVector2(1, 2)));
    EXPECT_EQ(5.0f, Vector2_v::Distance(a, MakeVector2(0, 0)));
    Vector2_v scaled = Vector2_v::Scale(a, MakeVector2(-1, 0.5f));
    EXPECT_EQ(-3.0f, scaled.x);
    EXPECT_EQ(2.0f, scaled.y);
    Vector2_v half = Vector2_v::Lerp(MakeVector2(0, 0), a, 0.5f);
    EXPECT_EQ(1.5f, half.x);
    EXPECT_EQ(2.0f, half.y);
    // t = 7 is clamped to 1, giving x = 3 where an unclamped blend would give 21.
    Vector2_v far = Vector2_v::Lerp(MakeVector2(0, 0), a, 7);
    EXPECT_EQ(3.0f, far.x);
    Vector2_v step = Vector2_v::MoveTowards(MakeVector2(0, 0), a, 1);
    // Written as divide, then multiply, in the order the result must be rounded.
    EXPECT_EQ(Bits(3.0f / 5.0f * 1.0f), Bits(step.x));
    EXPECT_EQ(Bits(4.0f / 5.0f * 1.0f), Bits(step.y));
    // A step equal to the remaining distance already reaches the target; the bound is inclusive.
    Vector2_v reached = Vector2_v::MoveTowards(MakeVector2(0, 0), a, 5);
    EXPECT_EQ(3.0f, reached.x);
    EXPECT_EQ(4.0f, reached.y);
    Vector2_v neg = Vector2_v::op_UnaryNegation(a);
    EXPECT_EQ(-3.0f, neg.x);
    EXPECT_EQ(-4.0f, neg.y);

    // The conversions.
    Vector2_v flat = Vector2_v::op_Implicit(MakeVector3(1, 2, 3));
    // The op_Implicit overloads are told apart by argument type: a Vector3 loses z here, and the
    // Vector2 passed below gains z = 0.
    EXPECT_EQ(1.0f, flat.x);
    EXPECT_EQ(2.0f, flat.y);
    EXPECT_TRUE(SameBits(MakeVector3(1, 2, 0), Vector2_v::op_Implicit(flat)));
    Vector4_v four = Vector4_v::op_Implicit(flat);
    EXPECT_EQ(0.0f, four.z);
    EXPECT_EQ(0.0f, four.w);
    EXPECT_EQ(0.0f, Vector4_v::op_Implicit(MakeVector3(1, 2, 3)).w);
    // Had the conversion divided by w = 4, the result would be (0.25, 0.5, 0.75).
    EXPECT_TRUE(SameBits(MakeVector3(1, 2, 3), Vector4_v::op_Implicit(MakeVector4(1, 2, 3, 4))));
}

TEST_F(VectorMathTest, IndexersRaiseOutsideTheirComponentsAndLeaveTheValue)
{
    Vector2_v v2 = MakeVector2(1, 2);
    Vector3_v v3 = MakeVector3(1, 2, 3);
    Vector4_v v4 = MakeVector4(1, 2, 3, 4);
    // Valid writes to the last index of each type come first, so the values checked at the end
    // include a change made through the indexer.
    v3.set_Item(2, 9);
    EXPECT_EQ(9.0f, v3.get_Item(2));
    v4.set_Item(3, 8);
    EXPECT_EQ(8.0f, v4.get_Item(3));
    v2.set_Item(1, 7);
    EXPECT_EQ(7.0f, v2.get_Item(1));

    const std::string kRaised = "System.IndexOutOfRangeException";
    // The first index past the end for a two-component vector; the cases below add -1 and the same
    // edge for the longer types.
    EXPECT_EQ(kRaised, RaisedClass([&] { v2.get_Item(2); }));
    EXPECT_EQ(kRaised, RaisedClass([&] { v2.set_Item(-1, 0); }));
    EXPECT_EQ(kRaised, RaisedClass([&] { v3.get_Item(3); }));
    EXPECT_EQ(kRaised, RaisedClass([&] { v3.set_Item(3, 0); }));
    EXPECT_EQ(kRaised, RaisedClass([&] { v4.get_Item(4); }));
    EXPECT_EQ(kRaised, RaisedClass([&] { v4.set_Item(-1, 0); }));
    // The refused writes all carried 0, which no component holds, so a write that slipped through
    // to any of the components checked here would show.
    EXPECT_TRUE(SameBits(MakeVector3(1, 2, 9), v3));
    EXPECT_EQ(1.0f, v2.x);
    EXPECT_EQ(7.0f, v2.y);
    EXPECT_EQ(1.0f, v4.x);
}

// Since SameBits tells -0 from +0, the unused components of each axis must be positive zeros, not
// merely zeros.
TEST_F(VectorMathTest, ConstantsComeFromTheClassConstructor)
{
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), Vector3_v::zero()));
    EXPECT_TRUE(SameBits(MakeVector3(1, 1, 1), Vector3_v::one()));
    EXPECT_TRUE(SameBits(MakeVector3(0, 1, 0), Vector3_v::up()));
    EXPECT_TRUE(SameBits(MakeVector3(0, -1, 0), Vector3_v::down()));
    EXPECT_TRUE(SameBits(MakeVector3(-1, 0, 0), Vector3_v::left()));
    EXPECT_TRUE(SameBits(MakeVector3(1, 0, 0), Vector3_v::right()));
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 1), Vector3_v::forward()));
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, -1), Vector3_v::back()));
    EXPECT_EQ(1.0f, Vector2_v::up().y);
    EXPECT_EQ(0.0f, Vector2_v::up().x);
    EXPECT_EQ(1.0f, Vector2_v::right().x);
    EXPECT_EQ(1.0f, Vector2_v::one().y);
    EXPECT_EQ(0.0f, Vector2_v::zero().x);
    EXPECT_EQ(1.0f, Vector4_v::one().w);
    EXPECT_EQ(0.0f, Vector4_v::zero().w);
    Quaternion_v identity = Quaternion_v::identity();
    EXPECT_EQ(0.0f, identity.x);
    // w is the last component and the only non-zero one in the identity rotation.
    EXPECT_EQ(1.0f, identity.w);
}

TEST_F(VectorMathTest, OperatorsAreApproximateAndEqualsIsExact)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Squared distances 9.8e-11 and 9.99999944e-11: the bound is strict.
    EXPECT_TRUE(Vector2_v::op_Equality(MakeVector2(0, 0), MakeVector2(7e-6f, 7e-6f)));
    // 1e-5f squared in single precision is the bound itself, so this is the nearest practical case
    // that a <= would get wrong.
    EXPECT_FALSE(Vector2_v::op_Equality(MakeVector2(0, 0), MakeVector2(1e-5f, 0)));
    EXPECT_TRUE(Vector2_v::op_Inequality(MakeVector2(0, 0), MakeVector2(1e-5f, 0)));
    EXPECT_TRUE(Vector3_v::op_Equality(MakeVector3(0, 0, 0), MakeVector3(0, 7e-6f, 7e-6f)));
    EXPECT_FALSE(Vector3_v::op_Equality(MakeVector3(0, 0, 0), MakeVector3(0, 0, 1e-5f)));
    EXPECT_TRUE(Vector4_v::op_Equality(MakeVector4(0, 0, 0, 0), MakeVector4(0, 0, 7e-6f, 7e-6f)));
    // Only w differs, which shows that the fourth component takes part in the distance.
    EXPECT_FALSE(Vector4_v::op_Equality(MakeVector4(0, 0, 0, 0), MakeVector4(0, 0, 0, 1e-5f)));

    // A difference of 1e-7: == but not Equals.
    Vector3_v a = MakeVector3(1, 2, 3);
    // Floats near 3 are about 2.4e-7 apart, so the sum lands four steps above 3. The squared
    // difference, near 9.1e-13, is far below the bound.
    Vector3_v b = MakeVector3(1, 2, 3 + 1e-6f);
    EXPECT_TRUE(Vector3_v::op_Equality(a, b));
    EXPECT_FALSE(a.Equals(Boxed(b)));
    Vector2_v a2 = MakeVector2(1, 2);
    EXPECT_TRUE(Vector2_v::op_Equality(a2, MakeVector2(1, 2 + 1e-6f)));
    EXPECT_FALSE(a2.Equals(Boxed(MakeVector2(1, 2 + 1e-6f))));

    // NaN: never == to itself, but Equals itself.
    Vector2_v n2 = MakeVector2(nan, 0);
    Vector3_v n3 = MakeVector3(0, nan, 0);
    Vector4_v n4 = MakeVector4(0, 0, nan, 0);
    Quaternion_v nq = MakeQuaternion(0, 0, 0, nan);
    EXPECT_FALSE(Vector2_v::op_Equality(n2, n2));
    EXPECT_FALSE(Vector3_v::op_Equality(n3, n3));
    // Inequality has to be the negation of equality: a separate >= test would also be false for
    // NaN, leaving the value neither equal nor unequal.
    EXPECT_TRUE(Vector3_v::op_Inequality(n3, n3));
    EXPECT_FALSE(Vector4_v::op_Equality(n4, n4));
    EXPECT_FALSE(Quaternion_v::op_Equality(nq, nq));
    EXPECT_TRUE(n2.Equals(Boxed(n2)));
    EXPECT_TRUE(n3.Equals(Boxed(n3)));
    EXPECT_TRUE(n4.Equals(Boxed(n4)));
    EXPECT_TRUE(nq.Equals(Boxed(nq)));

    // Equals takes only a boxed value of the same type.
    EXPECT_FALSE(a.Equals(nullptr));
    // The first three components match those of a, so the class of the box alone must decide.
    EXPECT_FALSE(a.Equals(Boxed(MakeVector4(1, 2, 3, 0))));
    EXPECT_FALSE(a2.Equals(Boxed(MakeVector3(1, 2, 0))));
    // Both hold the same four floats, NaN included; comparing components without the class check
    // would call them equal.
    EXPECT_FALSE(nq.Equals(Boxed(MakeVector4(0, 0, 0, nan))));
    float one = 1.0f;
    EXPECT_FALSE(n4.Equals(vo::Box(vo::corlib::Single(), &one)));
}

// Values that are Equals must share a hash, or a hash table could fail to find a key it holds. The
// literals also fix the exact formula, so changing a shift fails here even if the two methods
// still agree.
TEST_F(VectorMathTest, HashesAgreeWithEquals)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A quiet NaN with the sign bit set and a payload, so its pattern differs from the library's
    // default NaN.
    const float otherNan = FromBits(0xFFC01234u);
    // The pattern combination, worked out by hand: bits(1) = 0x3F800000,
    // bits(2) << 2 wraps to 0, bits(3) >> 2 = 0x10100000.
    Vector3_v v = MakeVector3(1, 2, 3);
    // 0x3F800000 ^ 0 ^ 0x10100000 = 0x2F900000.
    EXPECT_EQ(static_cast<int32_t>(0x2F900000), v.GetHashCode());
    // bits(-2) = 0xC0000000 shifts arithmetically to 0xF0000000 (>> 2) and
    // 0xE0000000 (>> 1).
    Vector4_v v4 = MakeVector4(0, 0, -2, -2);
    // The result is 0x10000000. Logical shifts would give 0x30000000 and 0x60000000, whose xor is
    // 0x50000000.
    EXPECT_EQ(static_cast<int32_t>(0xF0000000u ^ 0xE0000000u), v4.GetHashCode());
    Vector2_v v2 = MakeVector2(1, 1);
    // The y pattern 0x3F800000 moved left by 2 is 0xFE000000; the top bits fall off.
    EXPECT_EQ(static_cast<int32_t>(0x3F800000u ^ 0xFE000000u), v2.GetHashCode());

    // +0 and -0 are Equals, so they hash alike; so do NaNs of any pattern.
    struct Case
    {
        float a, b;
    };
    const Case cases[] = {{0.0f, -0.0f}, {nan, otherNan}, {-nan, nan}};
    for (const Case& c : cases)
    {
        // Filling each component with the same value sends it through each shift of the formula.
        // Without folding -0 into +0, three negative zeros in a Vector3 would hash to 0x80000000 ^
        // 0 ^ 0xE0000000 = 0x60000000 instead of 0.
        Vector2_v x2 = MakeVector2(c.a, c.a), y2 = MakeVector2(c.b, c.b);
        Vector3_v x3 = MakeVector3(c.a, c.a, c.a), y3 = MakeVector3(c.b, c.b, c.b);
        Vector4_v x4 = MakeVector4(c.a, c.a, c.a, c.a), y4 = MakeVector4(c.b, c.b, c.b, c.b);
        Quaternion_v xq = MakeQuaternion(c.a, c.a, c.a, c.a), yq = MakeQuaternion(c.b, c.b, c.b, c.b);
        EXPECT_TRUE(x2.Equals(Boxed(y2)));
        EXPECT_TRUE(x3.Equals(Boxed(y3)));
        EXPECT_TRUE(x4.Equals(Boxed(y4)));
        EXPECT_TRUE(xq.Equals(Boxed(yq)));
        EXPECT_EQ(x2.GetHashCode(), y2.GetHashCode());
        EXPECT_EQ(x3.GetHashCode(), y3.GetHashCode());
        EXPECT_EQ(x4.GetHashCode(), y4.GetHashCode());
        EXPECT_EQ(xq.GetHashCode(), yq.GetHashCode());
    }
    Vector3_v zero = MakeVector3(0, 0, 0);
    EXPECT_EQ(0, zero.GetHashCode());
}

// The random quaternions are not of unit length, so this also proves that neither product
// normalises its input.
TEST_F(VectorMathTest, QuaternionProductsMatchGlmBitForBit)
{
    Operands ops;
    for (int i = 0; i < 2000; ++i)
    {
        Quaternion_v a = ops.NextQuaternion();
        Quaternion_v b = ops.NextQuaternion();
        Vector3_v p = ops.NextVector();
        // glm's constructor takes w first, while MakeQuaternion takes it last; swapping them would
        // compare different rotations.
        glm::quat ga(a.w, a.x, a.y, a.z), gb(b.w, b.x, b.y, b.z);

        glm::quat product = ga * gb;
        // Quaternion products do not commute, so the operands must stand in the same order as in
        // the glm product.
        Quaternion_v mine = Quaternion_v::op_Multiply(a, b);
        ASSERT_EQ(Bits(product.x), Bits(mine.x));
        ASSERT_EQ(Bits(product.y), Bits(mine.y));
        ASSERT_EQ(Bits(product.z), Bits(mine.z));
        ASSERT_EQ(Bits(product.w), Bits(mine.w));
        // Turning a point is the rotation matrix (doubling is exact, so the
        // two evaluations round alike) times the point; not normalised.
        ASSERT_TRUE(SameBits(V3(glm::mat3_cast(ga) * G(p)), Quaternion_v::op_Multiply(a, p)));
    }

    // By hand: a quarter turn about y takes x to -z; a quaternion that is not
    // of unit length also scales.
    const float h = std::sqrt(0.5f);
    // Half of 90 degrees is 45, whose sine and cosine are both sqrt(0.5), hence h for y and for w.
    Vector3_v turned = Quaternion_v::op_Multiply(MakeQuaternion(0, h, 0, h), MakeVector3(1, 0, 0));
    // h is rounded, so zero and -1 are reached only approximately.
    EXPECT_NEAR(0.0f, turned.x, 1e-6f);
    EXPECT_NEAR(-1.0f, turned.z, 1e-6f);
    // A unit quaternion along x would turn y into -y, giving -1; the length of 2 changes that to 1
    // - 8 = -7.
    Vector3_v scaled = Quaternion_v::op_Multiply(MakeQuaternion(2, 0, 0, 0), MakeVector3(0, 1, 0));
    EXPECT_EQ(-7.0f, scaled.y); // 1 - (xx + zz) with xx = 2 * 4
}

// Floats near 1e8 are 8 apart, so adding 1 to 1e8 changes nothing. That makes the order of the
// additions visible in the result.
TEST_F(VectorMathTest, FourComponentDotProductsSumLeftToRight)
{
    // ((1e8 + 1) - 1e8) + 1 = 1, where a pairwise sum would give 0.
    Quaternion_v a = MakeQuaternion(1e8f, 1, -1e8f, 1);
    Quaternion_v ones = MakeQuaternion(1, 1, 1, 1);
    EXPECT_EQ(1.0f, Quaternion_v::Dot(a, ones));
    // Worked by hand because glm's four-component dot adds the products in pairs and would give 0
    // for these operands.
    EXPECT_EQ(1.0f, Vector4_v::Dot(MakeVector4(1e8f, 1, -1e8f, 1), MakeVector4(1, 1, 1, 1)));
    // (1 + 1e8) - 1e8 = 0, where summing the last two first would give 1.
    EXPECT_EQ(0.0f, Vector3_v::Dot(MakeVector3(1, 1e8f, -1e8f), MakeVector3(1, 1, 1)));
}

TEST_F(VectorMathTest, QuaternionEqualityThreshold)
{
    Quaternion_v q = MakeQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    // Negating all four components describes the same rotation, yet the dot product is -1, so the
    // operator treats the two as different.
    Quaternion_v negated = MakeQuaternion(-0.5f, -0.5f, -0.5f, -0.5f);
    EXPECT_TRUE(Quaternion_v::op_Equality(q, q));
    EXPECT_FALSE(Quaternion_v::op_Equality(q, negated));
    EXPECT_TRUE(Quaternion_v::op_Inequality(q, negated));
    // Dot exactly 0.999999 in single precision is not equal; the next float
    // up is.
    Quaternion_v identity = MakeQuaternion(0, 0, 0, 1);
    // Against the identity the dot product is just the other quaternion's w, so the threshold can
    // be probed one float at a time.
    EXPECT_FALSE(Quaternion_v::op_Equality(identity, MakeQuaternion(0, 0, 0, 0.999999f)));
    EXPECT_TRUE(Quaternion_v::op_Equality(identity, MakeQuaternion(0, 0, 0, std::nextafter(0.999999f, 2.0f))));
}

TEST_F(VectorMathTest, EulerAnglesScaleThroughTheEngineAndFoldOnce)
{
    // Degrees to radians by the single-precision constant.
    Quaternion_v::Euler(90, -45, 180);
    // The expected value repeats the same single-precision multiplication, so it rounds as the
    // managed code must; a conversion done in double could differ in the last bit.
    EXPECT_EQ(Bits(90.0f * 0.0174532924f), Bits(g_EulerRadReceived.x));
    EXPECT_EQ(Bits(-45.0f * 0.0174532924f), Bits(g_EulerRadReceived.y));
    EXPECT_EQ(Bits(180.0f * 0.0174532924f), Bits(g_EulerRadReceived.z));
    // The overload taking a vector has to scale in the same way as the one taking three floats.
    Quaternion_v::Euler(MakeVector3(1, 2, 3));
    EXPECT_EQ(Bits(3.0f * 0.0174532924f), Bits(g_EulerRadReceived.z));

    // The folding constants: -0.001 stays, -0.01 wraps to 359.99; the
    // bounds themselves stay; one addition only.
    struct Case
    {
        float in, out;
    };
    // Each input is folded at most once: -400 becomes -40, not 320, and 720 becomes 360, not 0.
    // The upper bound lies just under 360, so 359.995 wraps to about -0.005 while 359.994263
    // stays.
    const Case cases[] = {
        {-0.001f, -0.001f},
        {-0.01f, -0.01f + 360.0f},
        {-0.00572957797f, -0.00572957797f},
        {359.994263f, 359.994263f},
        {359.995f, 359.995f - 360.0f},
        {360.0f, 0.0f},
        {-400.0f, -40.0f},
        {720.0f, 360.0f},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // All three components get the same input; the first and last are then checked against the
        // same answer.
        Vector3_v folded = Quaternion_v::Internal_MakePositive(MakeVector3(c.in, c.in, c.in));
        EXPECT_EQ(Bits(c.out), Bits(folded.x)) << c.in;
        EXPECT_EQ(Bits(c.out), Bits(folded.z)) << c.in;
    }

    // get_eulerAngles: the engine's radians times 57.2957802, then folded.
    g_EulerRadToAnswer = MakeVector3(0, 0, 0);
    Quaternion_v identity = Quaternion_v::identity();
    EXPECT_TRUE(SameBits(MakeVector3(0, 0, 0), identity.eulerAngles()));
    // Chosen so that after scaling x is about -0.01 and wraps, while z is about -0.001 and stays;
    // y is one radian and needs no folding.
    g_EulerRadToAnswer = MakeVector3(-0.01f / 57.2957802f, 1.0f, -0.001f / 57.2957802f);
    Vector3_v angles = identity.eulerAngles();
    // Computed again from the stored radians, because dividing by the constant and multiplying
    // back need not return -0.01 exactly.
    EXPECT_EQ(Bits(g_EulerRadToAnswer.x * 57.2957802f + 360.0f), Bits(angles.x));
    EXPECT_EQ(Bits(57.2957802f), Bits(angles.y));
    EXPECT_EQ(Bits(g_EulerRadToAnswer.z * 57.2957802f), Bits(angles.z));
}

TEST_F(VectorMathTest, LookRotationWithoutUpwardsPassesVectorUp)
{
    // A marker that the expected answer cannot match, so the test fails if the engine call is
    // never made.
    g_LookUpwardsReceived = MakeVector3(9, 9, 9);
    Quaternion_v::LookRotation(MakeVector3(0, 0, 0));
    EXPECT_TRUE(SameBits(MakeVector3(0, 1, 0), g_LookUpwardsReceived));
}

// SetUp registers three quaternion calls and no vector one. Registering a fake for Slerp anywhere
// in this test program could make this test fail.
TEST_F(VectorMathTest, UnregisteredEngineMathRaisesMissingMethod)
{
    // Nothing registers the spherical interpolation in this program.
    EXPECT_EQ("System.MissingMethodException",
              RaisedClass([] { Vector3_v::Slerp(MakeVector3(1, 0, 0), MakeVector3(0, 1, 0), 0.5f); }));
}

TEST_F(VectorMathTest, TextForms)
{
    Vector2_v v2 = MakeVector2(1, -2.5f);
    Vector3_v v3 = MakeVector3(1, 2, 3);
    // 0.375 must print as 0.4, which shows rounding to one decimal; cutting off the digits would
    // give 0.3.
    Vector4_v v4 = MakeVector4(0.375f, 0, -1, 100);
    Quaternion_v q = MakeQuaternion(0, 0, 0, 1);
    EXPECT_EQ("(1.0, -2.5)", Utf8(v2.ToString()));
    EXPECT_EQ("(1.0, 2.0, 3.0)", Utf8(v3.ToString()));
    EXPECT_EQ("(0.4, 0.0, -1.0, 100.0)", Utf8(v4.ToString()));
    EXPECT_EQ("(0.0, 0.0, 0.0, 1.0)", Utf8(q.ToString()));
}
} // namespace
