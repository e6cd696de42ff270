// The managed Quaternion and Vector3 members that combine managed arithmetic
// with the engine's rotation natives: Euler angles, look rotations and the
// interpolation edges, against glm's quaternions.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Testing/LogCapture.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace DorodEngine;

namespace
{
// gtest builds a new fixture and runs SetUp before each test, so the three start-up calls are
// repeated within one process.
class QuaternionEngineMathTest : public ::testing::Test
{
protected:
    // The runtime comes first, then the managed classes, then the natives that their rotation
    // methods call.
    void SetUp() override
    {
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterInternalCalls_MathBindings();
    }
};

::testing::AssertionResult SameRotation(const glm::quat& expected, Quaternion_v actual, float tolerance)
{
    // q and -q are the same rotation.
    float sign = expected.w * actual.w + expected.x * actual.x + expected.y * actual.y + expected.z * actual.z < 0
                     ? -1.0f
                     : 1.0f;
    // The error is the sum of the four component differences, so the tolerance bounds their total;
    // a tolerance of 0 demands equal components, apart from the common sign.
    float error = std::fabs(expected.x - sign * actual.x) + std::fabs(expected.y - sign * actual.y) +
                  std::fabs(expected.z - sign * actual.z) + std::fabs(expected.w - sign * actual.w);
    if (error <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ") got (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ", " << actual.w << ")";
}

TEST_F(QuaternionEngineMathTest, EulerTurnsAboutZThenXThenY)
{
    // The rows include a pitch of -90, where yaw and roll turn about the same line, a pitch close
    // to the other pole, and whole turns (360, 720) that must drop out.
    const float angles[][3] = {{30, 45, 60}, {-90, 10, 170}, {0, 0, 90}, {89, -179, 1}, {360, 720, -45}};
    for (const auto& a : angles)
    {
        const float k = glm::radians(1.0f);
        // In a quaternion product the right-hand factor acts first, so this turns about z, then x,
        // then y.
        glm::quat expected = glm::angleAxis(a[1] * k, glm::vec3(0, 1, 0)) *
                             glm::angleAxis(a[0] * k, glm::vec3(1, 0, 0)) *
                             glm::angleAxis(a[2] * k, glm::vec3(0, 0, 1));
        EXPECT_TRUE(SameRotation(expected, Quaternion_v::Euler(a[0], a[1], a[2]), 1e-5f)) << a[0] << " " << a[1];
        // The vector overload must agree with the overload that takes three floats.
        EXPECT_TRUE(SameRotation(expected, Quaternion_v::Euler(MakeVector3(a[0], a[1], a[2])), 1e-5f));
    }
}

TEST_F(QuaternionEngineMathTest, EulerAnglesComeBackFoldedIntoOneTurn)
{
    // The identity has to give exact zeros, hence EXPECT_EQ and not a tolerance.
    Quaternion_v identity = Quaternion_v::identity();
    Vector3_v zero = identity.eulerAngles();
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
    EXPECT_EQ(0.0f, zero.z);

    // A pitch of 30 is well away from the poles at 90 and -90, so the three angles can be
    // recovered one by one.
    Quaternion_v q = Quaternion_v::Euler(30, 45, 60);
    Vector3_v back = q.eulerAngles();
    EXPECT_NEAR(30.0f, back.x, 1e-3f);
    EXPECT_NEAR(45.0f, back.y, 1e-3f);
    EXPECT_NEAR(60.0f, back.z, 1e-3f);

    // Negative angles: a tiny one stays negative, a larger one wraps once.
    Quaternion_v slightly = Quaternion_v::Euler(0, -0.001f, 0);
    // The tolerance of 1e-4 is tight enough to reject the wrapped form, 359.999.
    EXPECT_NEAR(-0.001f, slightly.eulerAngles().y, 1e-4f);
    Quaternion_v less = Quaternion_v::Euler(0, -0.01f, 0);
    // -0.01 + 360 = 359.99, and in the same way -90 below comes back as 270.
    EXPECT_NEAR(359.99f, less.eulerAngles().y, 1e-3f);
    Quaternion_v quarter = Quaternion_v::Euler(0, 0, -90);
    EXPECT_NEAR(270.0f, quarter.eulerAngles().z, 1e-3f);
}

TEST_F(QuaternionEngineMathTest, LookRotationDefaultsUpwardsAndFallsBackOnZero)
{
    // Along +x with +y up: forward (+z) is turned onto +x and up stays up.
    Quaternion_v look = Quaternion_v::LookRotation(MakeVector3(5, 0, 0));
    // The viewing vector has length 5, yet the turned forward axis has length 1: only the
    // direction counts.
    Vector3_v forward = Quaternion_v::op_Multiply(look, Vector3_v::forward());
    Vector3_v up = Quaternion_v::op_Multiply(look, Vector3_v::up());
    EXPECT_NEAR(1.0f, forward.x, 1e-5f);
    EXPECT_NEAR(1.0f, up.y, 1e-5f);
    EXPECT_TRUE(Quaternion_v::op_Equality(look, Quaternion_v::LookRotation(MakeVector3(5, 0, 0), Vector3_v::up())));

    LogCapture log;
    Quaternion_v degenerate = Quaternion_v::LookRotation(MakeVector3(0, 0, 0));
    // glm's constructor takes w first, so this is the identity, and the tolerance of 0 asks for it
    // exactly.
    EXPECT_TRUE(SameRotation(glm::quat(1, 0, 0, 0), degenerate, 0.0f));
    EXPECT_EQ(1u, log.Count(LogType_Log, "Look rotation viewing vector is zero"));
}

TEST_F(QuaternionEngineMathTest, InverseAndInterpolationEdges)
{
    Quaternion_v q = Quaternion_v::AngleAxis(70, MakeVector3(1, 2, 3));
    // The conjugate times q has w equal to q's squared length and zeros elsewhere, which is the
    // identity when q has unit length.
    EXPECT_TRUE(Quaternion_v::op_Equality(Quaternion_v::identity(), Quaternion_v::op_Multiply(Quaternion_v::Inverse(q), q)));
    // The conjugate, not normalised: a quaternion of length 2 stays length 2.
    Quaternion_v inverse = Quaternion_v::Inverse(MakeQuaternion(0, 0, 0, 2));
    // A true inverse of w = 2 would give 0.5.
    EXPECT_EQ(2.0f, inverse.w);

    Quaternion_v a = Quaternion_v::identity();
    // Slerp clamps its parameter to the range 0 to 1: 2 gives the end and -1 the start.
    EXPECT_TRUE(Quaternion_v::op_Equality(q, Quaternion_v::Slerp(a, q, 2.0f)));
    EXPECT_TRUE(Quaternion_v::op_Equality(a, Quaternion_v::Slerp(a, q, -1.0f)));
    glm::quat gq(q.w, q.x, q.y, q.z);
    // A quarter of the way from the identity is a turn of 17.5 degrees about q's axis.
    EXPECT_TRUE(SameRotation(glm::slerp(glm::quat(1, 0, 0, 0), gq, 0.25f), Quaternion_v::Slerp(a, q, 0.25f), 1e-5f));

    Vector3_v from = MakeVector3(1, 0, 0);
    Vector3_v to = MakeVector3(0, 3, 0);
    // The vector form clamps too, and the end keeps its length of 3.
    EXPECT_TRUE(Vector3_v::op_Equality(to, Vector3_v::Slerp(from, to, 7.0f)));
    EXPECT_TRUE(Vector3_v::op_Equality(from, Vector3_v::Slerp(from, to, -7.0f)));
}
} // namespace
