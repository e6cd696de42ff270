/*
 * Checks the quaternion conversions and interpolation against glm as an independent reference,
 * using random rotations from fixed seeds so that a failure repeats. Results are mostly compared
 * as rotations, because neither a quaternion's sign nor a set of Euler angles is unique.
 * Hand-picked cases then cover what random input rarely reaches: half turns, gimbal lock, invalid
 * orders, the Slerp threshold and degenerate directions. The Euler tests share one glm composition
 * and one table of middle axes, both indexed by the numeric order.
 */
#include "Runtime/Utilities/Math/Quaternionf.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Internal/GlmOracle.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Testing/MathTestRandom.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using oracle::MaxDifference;
using oracle::RotationDifference;
using oracle::ToGlm;

namespace
{
using mathtesting::RandomRotation;

// The rotation of each order composed by glm from its three axis rotations,
// in the order they are applied to a vector (first applied is rightmost).
glm::quat GlmEuler(const Vector3f& e, int order)
{
    glm::quat qx = glm::angleAxis(e.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(e.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(e.z, glm::vec3(0, 0, 1));
    // The literal numbers pin the values of the RotationOrder enumerators: renumbering the enum
    // makes the order tests fail.
    switch (order)
    {
        case 0: return qz * qy * qx; // x, then y, then z
        case 1: return qy * qz * qx; // x, then z, then y
        case 2: return qx * qz * qy; // y, then z, then x
        case 3: return qz * qx * qy; // y, then x, then z
        case 4: return qy * qx * qz; // z, then x, then y
        default: return qx * qy * qz; // z, then y, then x
    }
}

// The index of the middle rotation of each order (the one in gimbal lock at
// plus or minus a quarter turn).
const int kMiddleAxis[6] = {1, 2, 2, 0, 0, 1};
}

TEST(Quaternionf, HamiltonProductAppliesTheRightOperandFirst)
{
    std::mt19937 rng(61);
    for (int i = 0; i < 50; ++i)
    {
        Quaternionf a = RandomRotation(rng), b = RandomRotation(rng);
        Quaternionf ab = a * b;
        EXPECT_LT(RotationDifference(ab, ToGlm(a) * ToGlm(b)), 1e-6f);
        // Rotating a vector as well ties the product to RotateVectorByQuat, so both must follow
        // the same order and handedness.
        Vector3f v(1.0f, -2.0f, 0.5f);
        glm::vec3 expected = ToGlm(a) * (ToGlm(b) * ToGlm(v));
        Vector3f r = RotateVectorByQuat(ab, v);
        EXPECT_NEAR(r.x, expected.x, 1e-5f);
        EXPECT_NEAR(r.y, expected.y, 1e-5f);
        EXPECT_NEAR(r.z, expected.z, 1e-5f);
    }
    Quaternionf q = AxisAngleToQuaternion(Vector3f::yAxis, 0.7f);
    EXPECT_LT(RotationDifference(q, glm::angleAxis(0.7f, glm::vec3(0, 1, 0))), 1e-7f);
}

TEST(Quaternionf, QuaternionToMatrixMatchesGlmWithoutNormalising)
{
    std::mt19937 rng(67);
    for (int i = 0; i < 100; ++i)
    {
        // Unit and non-unit quaternions: neither side normalises.
        Quaternionf q = RandomRotation(rng) * (i % 2 ? 1.0f : 1.7f);
        Matrix3x3f m3;
        QuaternionToMatrix(q, m3);
        EXPECT_LT(MaxDifference(m3, glm::mat3_cast(ToGlm(q))), 1e-5f);
        Matrix4x4f m4;
        // Fills the matrix with huge floats, so that any of the 16 elements the conversion fails
        // to write shows up in the comparison.
        std::memset(m4.m_Data, 0x7f, sizeof(m4.m_Data));
        QuaternionToMatrix(q, m4);
        EXPECT_LT(MaxDifference(m4, glm::mat4_cast(ToGlm(q))), 1e-5f);
    }
}

TEST(Quaternionf, MatrixToQuaternionRecoversTheRotationOnEveryBranch)
{
    std::mt19937 rng(71);
    for (int i = 0; i < 200; ++i)
    {
        Quaternionf q = RandomRotation(rng);
        Matrix3x3f m3;
        QuaternionToMatrix(q, m3);
        Quaternionf r;
        MatrixToQuaternion(m3, r);
        EXPECT_LT(RotationDifference(r, ToGlm(q)), 2e-6f);
        EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
        Matrix4x4f m4;
        QuaternionToMatrix(q, m4);
        MatrixToQuaternion(m4, r);
        EXPECT_LT(RotationDifference(r, ToGlm(q)), 2e-6f);
    }

    // Trace -1: each largest-diagonal branch gives its half turn exactly.
    struct Case
    {
        Vector3f diagonal;
        Quaternionf expected;
    };
    // For diagonal (1, -1, -1) the root is sqrt(1 + 1 + 1 + 1) = 2, so x is 1 and the products
    // with zero off-diagonals vanish. No step rounds, which is why the check below can be exact.
    const Case cases[] = {
        {Vector3f(1, -1, -1), Quaternionf(1, 0, 0, 0)},
        {Vector3f(-1, 1, -1), Quaternionf(0, 1, 0, 0)},
        {Vector3f(-1, -1, 1), Quaternionf(0, 0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m = Matrix3x3f::zero;
        for (int k = 0; k < 3; ++k)
            m.Get(k, k) = c.diagonal[k];
        Quaternionf r;
        MatrixToQuaternion(m, r);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Quaternionf, EulerToQuaternionComposesEachOrderLikeGlm)
{
    std::mt19937 rng(73);
    // Goes past half a turn both ways, so angles outside the principal range are covered too.
    std::uniform_real_distribution<float> angle(-4.0f, 4.0f);
    for (int order = 0; order < 6; ++order)
    {
        for (int i = 0; i < 50; ++i)
        {
            Vector3f e(angle(rng), angle(rng), angle(rng));
            EXPECT_LT(RotationDifference(EulerToQuaternion(e, order), GlmEuler(e, order)), 2e-6f) << "order " << order;
        }
    }
    float s = std::sin(kPI / 4), c = std::cos(kPI / 4);
    Quaternionf q = EulerToQuaternion(Vector3f(0, kPI / 2, 0), kOrderZXY);
    EXPECT_FLOAT_EQ(q.y, s);
    EXPECT_FLOAT_EQ(q.w, c);
    // Exact zeros hold because the sines of the zero x and z angles are exactly 0.
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    // Omitting the order must give the same result as kOrderZXY, the default argument.
    EXPECT_EQ(EulerToQuaternion(Vector3f(0, kPI / 2, 0)), q);
}

TEST(Quaternionf, InvalidRotationOrdersLogAndReturnZero)
{
    // Just below the range, just above it, and far outside.
    for (int order : {-1, 6, 1000})
    {
        // Constructed anew for each order, so the counts of one belong to this pass alone.
        LogCapture log;
        EXPECT_EQ(EulerToQuaternion(Vector3f(1, 2, 3), order), Quaternionf(0, 0, 0, 0));
        EXPECT_EQ(QuaternionToEuler(Quaternionf::identity, order), Vector3f(0, 0, 0));
        // The text must match the format string in LogInvalidRotationOrder word for word; change
        // both together.
        EXPECT_EQ(log.Count(LogType_Error, "EulerToQuaternion: invalid rotation order " + std::to_string(order) +
                                               " (valid orders are 0 to 5)"),
                  1u);
        EXPECT_EQ(log.Count(LogType_Error, "QuaternionToEuler: invalid rotation order " + std::to_string(order) +
                                               " (valid orders are 0 to 5)"),
                  1u);
    }
}

TEST(Quaternionf, QuaternionToEulerRoundTripsEveryOrder)
{
    std::mt19937 rng(79);
    for (int order = 0; order < 6; ++order)
    {
        for (int i = 0; i < 300; ++i)
        {
            Quaternionf q = RandomRotation(rng);
            Vector3f e = QuaternionToEuler(q, order);
            // Rebuilds the rotation with glm rather than EulerToQuaternion, so a mistake shared by
            // both Euler functions cannot cancel out. The angles themselves are not compared with
            // anything, since several sets describe one rotation.
            EXPECT_LT(RotationDifference(oracle::FromGlm(GlmEuler(e, order)), ToGlm(q)), 5e-4f)
                << "order " << order;
        }
    }
}

TEST(Quaternionf, QuaternionToEulerRoundTripsInGimbalLock)
{
    std::mt19937 rng(83);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    // At, just inside and just outside the lock band around a quarter turn of
    // the middle rotation.
    const float middles[] = {kPI / 2, -kPI / 2, kPI / 2 - 0.0005f, -kPI / 2 + 0.0005f, kPI / 2 - 0.01f};
    for (int order = 0; order < 6; ++order)
    {
        for (float middle : middles)
        {
            for (int i = 0; i < 40; ++i)
            {
                Vector3f e(angle(rng), angle(rng), angle(rng));
                // The lock value is half the sine of this angle, so the 0.499999 limit is reached
                // about 0.002 radians from a quarter turn. An offset of 0.0005 therefore takes the
                // lock formulas, while 0.01 gives about 0.499975 and takes the normal ones.
                e[kMiddleAxis[order]] = middle;
                Quaternionf q = oracle::FromGlm(GlmEuler(e, order));
                Vector3f back = QuaternionToEuler(q, order);
                // Looser than the general round trip: inside the band, dropping one angle is exact
                // only at the quarter turn itself, and the arcsine magnifies rounding near 1.
                EXPECT_LT(RotationDifference(oracle::FromGlm(GlmEuler(back, order)), ToGlm(q)), 2e-3f)
                    << "order " << order << " middle " << middle;
            }
        }
    }
}

TEST(Quaternionf, GimbalLockZeroesOneAngle)
{
    // Order 4 with |yz - xw| >= 0.499999 fixes z at 0; the other orders fix the
    // first or last angle the same way.
    const int kZeroedAxis[6] = {0, 0, 1, 1, 2, 2};
    for (int order = 0; order < 6; ++order)
    {
        Vector3f e(0.3f, -0.8f, 1.1f);
        // For order 4 the input becomes (pi/2, -0.8, 1.1). The y and z turns then share one axis,
        // so the result is about (pi/2, -1.9, 0), with y holding -0.8 - 1.1.
        e[kMiddleAxis[order]] = kPI / 2;
        Vector3f back = QuaternionToEuler(EulerToQuaternion(e, order), order);
        EXPECT_EQ(back[kZeroedAxis[order]], 0.0f) << order;
        // An arcsine near 1 is steep: a single float step below 1 already moves the angle by about
        // 0.00035, hence the wide tolerance.
        EXPECT_NEAR(std::fabs(back[kMiddleAxis[order]]), kPI / 2, 1e-3f) << order;
        // A NaN lock value takes the lock formulas too.
        EXPECT_EQ(QuaternionToEuler(Quaternionf(NAN, 0, 0, 1), order)[kZeroedAxis[order]], 0.0f) << order;
    }
}

TEST(Quaternionf, SlerpMatchesGlmAndSwitchesToNormalisedLerp)
{
    std::mt19937 rng(89);
    int compared = 0;
    for (int i = 0; i < 200; ++i)
    {
        Quaternionf a = RandomRotation(rng), b = RandomRotation(rng);
        // Skips pairs that Slerp would blend linearly, which only approximates glm's result. The
        // absolute value mirrors the sign flip inside Slerp.
        if (std::fabs(Dot(a, b)) >= 0.95f)
            continue;
        // The last two values lie outside 0 to 1 and check that t extrapolates instead of being
        // clamped.
        for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.5f, -0.25f})
            EXPECT_LT(RotationDifference(Slerp(a, b, t), glm::slerp(ToGlm(a), ToGlm(b), t)), 2e-5f) << t;
        ++compared;
    }
    // Guards against the skip above leaving the loop with almost nothing to compare.
    EXPECT_GT(compared, 100);

    // q and -q are one rotation: the result is q for every t.
    Quaternionf q = RandomRotation(rng);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        Quaternionf r = Slerp(q, -q, t);
        EXPECT_LT(RotationDifference(r, ToGlm(q)), 1e-6f);
        // The signed dot product shows that the result stays on q's side and does not come back as
        // -q.
        EXPECT_NEAR(Dot(r, q), 1.0f, 1e-6f);
    }

    // Dot exactly 0.95 takes the normalised linear path.
    Quaternionf q1 = Quaternionf::identity;
    Quaternionf q2(std::sqrt(1.0f - 0.95f * 0.95f), 0.0f, 0.0f, 0.95f);
    // The test means nothing unless the dot product is exactly the threshold, which Slerp's strict
    // comparison sends to the linear path.
    ASSERT_EQ(Dot(q1, q2), 0.95f);
    // At 0.5 both methods agree by symmetry, so the outer values tell them apart: at 0.25 the
    // linear x is about 0.0788 and the spherical one about 0.0793, far beyond the tolerance.
    for (float t : {0.25f, 0.5f, 0.75f})
    {
        Quaternionf lerp = q1 + (q2 - q1) * t;
        Quaternionf expected = lerp / Magnitude(lerp);
        Quaternionf r = Slerp(q1, q2, t);
        EXPECT_NEAR(r.x, expected.x, 1e-7f);
        EXPECT_NEAR(r.w, expected.w, 1e-7f);
    }
}

TEST(Quaternionf, FromToQuaternionAndLookRotation)
{
    std::mt19937 rng(97);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f from(n(rng), n(rng), n(rng)), to(n(rng), n(rng), n(rng));
        // The scales must not matter: the expected rotation is computed from the unscaled
        // directions.
        Quaternionf q = FromToQuaternion(from * 3.0f, to * 0.5f);
        EXPECT_LT(RotationDifference(q, glm::rotation(glm::normalize(ToGlm(from)), glm::normalize(ToGlm(to)))), 1e-4f);

        Vector3f up(n(rng), n(rng), n(rng));
        Quaternionf look;
        ASSERT_TRUE(LookRotationToQuaternion(from, up, look));
        EXPECT_LT(RotationDifference(look, glm::quatLookAtLH(glm::normalize(ToGlm(from)), ToGlm(up))), 1e-4f);
    }

    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity);
    // A length of 0.000001 is not zero but lies under the 0.00001 limit, so it also gives the
    // identity.
    EXPECT_EQ(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)), Quaternionf::identity);
    // Opposite directions leave the axis of the half turn open, so only the place where the z axis
    // lands is checked.
    Quaternionf half = FromToQuaternion(Vector3f(0, 0, 2), Vector3f(0, 0, -1));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(half, Vector3f::zAxis), -Vector3f::zAxis, 1e-6f));

    // Recognisable values show that a failed call, here with view parallel to up, leaves the
    // output alone.
    Quaternionf untouched(1, 2, 3, 4);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 1, 0), untouched));
    EXPECT_EQ(untouched, Quaternionf(1, 2, 3, 4));
}
