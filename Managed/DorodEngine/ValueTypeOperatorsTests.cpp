// The C++ operators and members of the value types against the functions
// they forward to, bit for bit, over random inputs mixed with NaN, the
// infinities, -0 and denormals.
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Rect.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace DorodEngine;

namespace
{
// GoogleTest builds a new fixture object for each test, so the generator restarts from its seed
// and one test's draws do not depend on which other tests ran.
class ValueTypeOperators : public testing::Test
{
protected:
    void SetUp() override
    {
        // This runs before each test, so both calls are repeated when the tests share a process.
        // The runtime comes up before the classes are registered with it.
        vo::Initialize();
        RegisterCoreModuleClasses();
    }

    // One float in eight is special; the rest spread over many magnitudes.
    float F()
    {
        // The finite extremes are there for the squared lengths: 1e-30 squares to 1e-60, which
        // underflows to zero in a float, and 3e38 squares to infinity.
        static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         -0.0f,
                                         0.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         1e-30f,
                                         3e38f};
        if (m_Random() % 8 == 0)
            return kSpecial[m_Random() % 8];
        std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
        // The exponent runs from -20 to 19, so magnitudes stay below 2^19 = 524288. A mantissa of
        // 0.5 with a draw of 23 gives 0.5 * 2^3 = 4.
        return std::ldexp(mantissa(m_Random), static_cast<int>(m_Random() % 40) - 20);
    }
    // C++ leaves the evaluation order of function arguments open, so which draw lands in which
    // component can differ between compilers. The checks hold for whatever values arrive.
    Vector2_v V2() { return MakeVector2(F(), F()); }
    Vector3_v V3() { return MakeVector3(F(), F(), F()); }
    Vector4_v V4() { return MakeVector4(F(), F(), F(), F()); }
    Quaternion_v Q() { return MakeQuaternion(F(), F(), F(), F()); }
    Color_v C() { return MakeColor(F(), F(), F(), F()); }
    Rect_v R() { return MakeRect(F(), F(), F(), F()); }
    Matrix4x4_v M()
    {
        Matrix4x4_v m;
        // Filling through one pointer relies on the sixteen floats lying contiguously from m00 on.
        float* f = &m.m00;
        for (int i = 0; i < 16; ++i)
            f[i] = F();
        return m;
    }

    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 m_Random{20261217};
};

// Stricter than == in one way and looser in another: +0 and -0 differ here, while two NaNs with
// the same bits match. T must have no padding, since memcmp would compare those bytes too.
template <class T> bool OperatorSameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr int kOperatorTestRounds = 2000;

// The message reads a variable named round from the calling scope, so the macro works only inside
// loops that declare one.
#define EXPECT_SAME_BITS(a, b) EXPECT_TRUE(OperatorSameBits(a, b)) << #a << " against " << #b << " in round " << round

TEST_F(ValueTypeOperators, VectorsAgreeWithTheirFunctions)
{
    for (int round = 0; round < kOperatorTestRounds; ++round)
    {
        Vector3_v a = V3(), b = V3();
        float d = F(), t = F();
        EXPECT_SAME_BITS(a + b, Vector3_v::op_Addition(a, b));
        EXPECT_SAME_BITS(a - b, Vector3_v::op_Subtraction(a, b));
        EXPECT_SAME_BITS(-a, Vector3_v::op_UnaryNegation(a));
        EXPECT_SAME_BITS(a * d, Vector3_v::op_Multiply(a, d));
        EXPECT_SAME_BITS(d * a, Vector3_v::op_Multiply(d, a));
        EXPECT_SAME_BITS(a / d, Vector3_v::op_Division(a, d));
        // The compound assignment works on a copy, because a is still needed unchanged by the
        // checks below.
        Vector3_v sum = a;
        sum += b;
        EXPECT_SAME_BITS(sum, Vector3_v::op_Addition(a, b));
        // Equality yields a bool, so a plain comparison is enough. NaN operands are useful here:
        // they make op_Equality false and op_Inequality true.
        EXPECT_EQ(a == b, Vector3_v::op_Equality(a, b));
        EXPECT_EQ(a != b, Vector3_v::op_Inequality(a, b));
        EXPECT_SAME_BITS(Vector3::Dot(a, b), Vector3_v::Dot(a, b));
        EXPECT_SAME_BITS(a.magnitude(), a.magnitude());
        EXPECT_SAME_BITS(a.sqrMagnitude(), a.sqrMagnitude());
        EXPECT_SAME_BITS(a.normalized(), a.normalized());
        EXPECT_SAME_BITS(Vector3::Lerp(a, b, t), Vector3_v::Lerp(a, b, t));
        EXPECT_SAME_BITS(Vector3::MoveTowards(a, b, d), Vector3_v::MoveTowards(a, b, d));
        EXPECT_SAME_BITS(Vector3::Project(a, b), Vector3_v::Project(a, b));
        EXPECT_SAME_BITS(Vector3::ClampMagnitude(a, d), Vector3_v::ClampMagnitude(a, d));
        EXPECT_SAME_BITS(Vector3::Max(a, b), Vector3_v::Max(a, b));
        EXPECT_SAME_BITS(Vector3::Distance(a, b), Vector3_v::Distance(a, b));

        Vector2_v p = V2(), q = V2();
        EXPECT_SAME_BITS(p + q, Vector2_v::op_Addition(p, q));
        EXPECT_SAME_BITS(p - q, Vector2_v::op_Subtraction(p, q));
        EXPECT_SAME_BITS(-p, Vector2_v::op_UnaryNegation(p));
        EXPECT_SAME_BITS(p * d, Vector2_v::op_Multiply(p, d));
        // Vector2 has a managed multiply only with the vector first, so the scalar-first operator
        // is held to that same function.
        EXPECT_SAME_BITS(d * p, Vector2_v::op_Multiply(p, d));
        EXPECT_SAME_BITS(p / d, Vector2_v::op_Division(p, d));
        EXPECT_EQ(p == q, Vector2_v::op_Equality(p, q));

        Vector4_v u = V4(), w = V4();
        EXPECT_SAME_BITS(u - w, Vector4_v::op_Subtraction(u, w));
        EXPECT_SAME_BITS(u * d, Vector4_v::op_Multiply(u, d));
        EXPECT_SAME_BITS(d * u, Vector4_v::op_Multiply(d, u));
        EXPECT_SAME_BITS(u / d, Vector4_v::op_Division(u, d));
        EXPECT_EQ(u == w, Vector4_v::op_Equality(u, w));
        // The expected value is the negated equality, so != has to be the exact complement of ==,
        // NaN operands included.
        EXPECT_EQ(u != w, !Vector4_v::op_Equality(u, w));
    }
}

TEST_F(ValueTypeOperators, RotationsColoursRectanglesAndMatricesAgreeWithTheirFunctions)
{
    for (int round = 0; round < kOperatorTestRounds; ++round)
    {
        Quaternion_v q = Q(), r = Q();
        Vector3_v v = V3();
        // The type of the right operand picks the overload: a quaternion composes two rotations, a
        // vector is rotated.
        EXPECT_SAME_BITS(q * r, Quaternion_v::op_Multiply(q, r));
        EXPECT_SAME_BITS(q * v, Quaternion_v::op_Multiply(q, v));
        EXPECT_EQ(q == r, Quaternion_v::op_Equality(q, r));
        EXPECT_EQ(q != r, Quaternion_v::op_Inequality(q, r));

        Color_v c = C(), e = C();
        float d = F();
        EXPECT_SAME_BITS(c * d, Color::op_Multiply(c, d));
        EXPECT_SAME_BITS(d * c, Color::op_Multiply(d, c));
        EXPECT_EQ(c == e, Color::op_Equality(c, e));
        EXPECT_EQ(c != e, !Color::op_Equality(c, e));

        Rect_v a = R(), b = R();
        EXPECT_EQ(a == b, Rect_v::op_Equality(a, b));
        EXPECT_EQ(a != b, Rect_v::op_Inequality(a, b));

        Bounds_v box{V3(), V3()}, other{V3(), V3()};
        EXPECT_EQ(box == other, Bounds_v::op_Equality(box, other));
        EXPECT_EQ(box != other, Bounds_v::op_Inequality(box, other));

        Matrix4x4_v m = M(), n = M();
        EXPECT_SAME_BITS(m * n, Matrix4x4_v::op_Multiply(m, n));
    }
}

TEST_F(ValueTypeOperators, CrossProductAgainstHandWorkedValuesAndGlm)
{
    // Unlike the forwarding checks, these results were worked out independently. The second is
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_TRUE(OperatorSameBits(MakeVector3(0, 0, 1), Vector3::Cross(MakeVector3(1, 0, 0), MakeVector3(0, 1, 0))));
    EXPECT_TRUE(OperatorSameBits(MakeVector3(-3, 6, -3), Vector3::Cross(MakeVector3(1, 2, 3), MakeVector3(4, 5, 6))));
    for (int round = 0; round < kOperatorTestRounds; ++round)
    {
        Vector3_v a = V3(), b = V3();
        glm::vec3 expected = glm::cross(glm::vec3(a.x, a.y, a.z), glm::vec3(b.x, b.y, b.z));
        Vector3_v got = Vector3::Cross(a, b);
        // Matching bits depend on the order of subtraction in Cross. Two equal products subtract
        // to +0, whereas negating the opposite difference would give -0 and fail here.
        EXPECT_SAME_BITS(got, MakeVector3(expected.x, expected.y, expected.z));
    }
}
#undef EXPECT_SAME_BITS
} // namespace
