/*
 * Checks the scalar functions against values worked out by hand, through the same static methods
 * scripts call. Most results are compared exactly, and a tolerance is used just where SmoothDamp's
 * expected value is computed in double. The fixture prepares the runtime before each test, which
 * the class lookup, the arrays and the raised exceptions rely on.
 */
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace DorodEngine;

namespace
{
using events_test::RaisedClass;

class MathfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime is initialised before the core module's classes are registered with it.
        vo::Initialize();
        RegisterCoreModuleClasses();
    }
};


TEST_F(MathfTest, EpsilonIsTheSmallestNormalFloat)
{
    EXPECT_EQ(1.17549435e-38f, Mathf_v::vo_GetStatics()->Epsilon);
    // The static is reflected under its name.
    vo::ClassInfo* k = vo::ClassFromName(vo::ImageGet(kCoreModuleAssembly), "DorodEngine", "Mathf");
    // An assertion, not an expectation, so the test stops before a null class reaches the field
    // lookup.
    ASSERT_NE(nullptr, k);
    ASSERT_NE(nullptr, vo::ClassGetField(k, "Epsilon"));
}

// One row of the table below; what is printed on failure to tell which row it was.
struct Case
{
    const char* what;
    float got;
    float expected;
};

TEST_F(MathfTest, EdgeValuesWorkedOutByHand)
{
    const float nan = std::nanf("");
    const Case cases[] = {
        {"Clamp tests min first", Mathf_v::Clamp(5.0f, 10.0f, 0.0f), 10},
        {"Repeat negative", Mathf_v::Repeat(-1, 3), 2},
        {"Repeat above", Mathf_v::Repeat(7, 3), 1},
        {"PingPong", Mathf_v::PingPong(4, 3), 2},
        {"DeltaAngle down", Mathf_v::DeltaAngle(10, 350), -20},
        {"DeltaAngle up", Mathf_v::DeltaAngle(350, 10), 20},
        {"LerpAngle across 360", Mathf_v::LerpAngle(350, 10, 0.5f), 360},
        {"MoveTowards reaches", Mathf_v::MoveTowards(0, 10, 15), 10},
        {"MoveTowards steps", Mathf_v::MoveTowards(0, -10, 3), -3},
        {"MoveTowardsAngle steps the short way", Mathf_v::MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle reaches", Mathf_v::MoveTowardsAngle(350, 10, 30), 10},
        {"Round half down to even", Mathf_v::Round(0.5f), 0},
        {"Round half up to even", Mathf_v::Round(1.5f), 2},
        {"Round 2.5", Mathf_v::Round(2.5f), 2},
        {"Round 3.5", Mathf_v::Round(3.5f), 4},
        {"Round -2.5", Mathf_v::Round(-2.5f), -2},
        {"Round -2.6", Mathf_v::Round(-2.6f), -3},
        {"Round just below a half", Mathf_v::Round(0.49999997f), 0},
        {"InverseLerp equal ends", Mathf_v::InverseLerp(2, 2, 7), 0},
        {"InverseLerp clamps", Mathf_v::InverseLerp(0, 10, 15), 1},
        {"Lerp clamps t", Mathf_v::Lerp(2, 4, 3), 4},
        {"Lerp", Mathf_v::Lerp(2, 4, 0.25f), 2.5f},
        {"SmoothStep middle", Mathf_v::SmoothStep(0, 10, 0.5f), 5},
        {"SmoothStep clamps", Mathf_v::SmoothStep(0, 10, -1), 0},
        {"Sign of zero", Mathf_v::Sign(0), 1},
        {"Sign of -0", Mathf_v::Sign(-0.0f), 1},
        {"Sign of NaN", Mathf_v::Sign(nan), 1},
        {"Sign negative", Mathf_v::Sign(-3), -1},
        {"Log base", Mathf_v::Log(8, 2), 3},
        {"Min", Mathf_v::Min(2.0f, -1.0f), -1},
        {"Max", Mathf_v::Max(2.0f, -1.0f), 2},
        {"Clamp01 above", Mathf_v::Clamp01(2), 1},
        {"Sqrt", Mathf_v::Sqrt(2), std::sqrt(2.0f)},
        {"Sin in double", Mathf_v::Sin(1), static_cast<float>(std::sin(1.0))},
        {"Atan2", Mathf_v::Atan2(1, -1), static_cast<float>(std::atan2(1.0, -1.0))},
        {"Pow", Mathf_v::Pow(2, 10), 1024},
    };
    // Equality is exact, yet it takes -0 for 0 and never matches NaN, so those results get their
    // own checks after the loop.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.got) << c.what;

    EXPECT_TRUE(std::isnan(Mathf_v::Clamp01(nan)));
    // A zero quotient is +0, also where ln p is negative.
    EXPECT_FALSE(std::signbit(Mathf_v::Log(1, 0.5f)));
    // Truncating -0.5 gives -0, which counts as even and is returned with its sign.
    EXPECT_TRUE(std::signbit(Mathf_v::Round(-0.5f)));
}

TEST_F(MathfTest, IntegerConversionsSaturate)
{
    // A tie between -2 and -1 goes to the even -2.
    EXPECT_EQ(-2, Mathf_v::RoundToInt(-1.5f));
    EXPECT_EQ(2, Mathf_v::RoundToInt(2.5f));
    EXPECT_EQ(0, Mathf_v::CeilToInt(-0.5f));
    EXPECT_EQ(-1, Mathf_v::FloorToInt(-0.5f));
    EXPECT_EQ(INT_MAX, Mathf_v::RoundToInt(3e9f));
    EXPECT_EQ(INT_MIN, Mathf_v::FloorToInt(-3e9f));
    // Infinity survives the ceiling and is then caught by the upper range test.
    EXPECT_EQ(INT_MAX, Mathf_v::CeilToInt(INFINITY));
    EXPECT_EQ(0, Mathf_v::RoundToInt(std::nanf("")));
    EXPECT_EQ(10, Mathf_v::Clamp(5.0f, 10.0f, 0.0f));
    EXPECT_EQ(-3, Mathf_v::Min(-3, 4));
    EXPECT_EQ(4, Mathf_v::Max(-3, 4));
}

TEST_F(MathfTest, ApproximatelyHasARelativeAndAnAbsoluteFloor)
{
    // Near zero the absolute floor decides: Epsilon * 8 is about 9.4e-38, which lies between the
    // two differences tried here.
    EXPECT_TRUE(Mathf_v::Approximately(0, 1e-38f));
    EXPECT_FALSE(Mathf_v::Approximately(0, 1e-37f));
    // Around 1 the allowed relative difference is about 1e-6, so 2e-6 fails and 5e-7 passes.
    EXPECT_FALSE(Mathf_v::Approximately(1, 1.000002f));
    EXPECT_TRUE(Mathf_v::Approximately(1, 1.0000005f));
    // The allowance grows with the operands: at 1e6 it is about 1, and the difference is 0.5.
    EXPECT_TRUE(Mathf_v::Approximately(1e6f, 1e6f + 0.5f));
}

TEST_F(MathfTest, MaxOfArrays)
{
    EXPECT_EQ(0.0f, Mathf_v::Max(vo::Array<float>::New(0)));
    EXPECT_EQ(0, Mathf_v::Max(vo::Array<int32_t>::New(0)));
    vo::Array<float>* values = vo::Array<float>::New(4);
    // The NaN comes after the 3, so the running maximum is already a number when it is met.
    const float data[] = {-5, 3, std::nanf(""), 2};
    for (int i = 0; i < 4; ++i)
        values->Data()[i] = data[i];
    // NaN is never strictly greater, so it is skipped.
    EXPECT_EQ(3.0f, Mathf_v::Max(values));
    vo::Array<int32_t>* ints = vo::Array<int32_t>::New(3);
    // All negative, so a maximum that started from 0 would be noticed.
    ints->Data()[0] = -7;
    ints->Data()[1] = -9;
    ints->Data()[2] = -8;
    EXPECT_EQ(-7, Mathf_v::Max(ints));
    // The cast selects the float array overload; a bare nullptr would fit both array forms.
    EXPECT_EQ("System.NullReferenceException",
              RaisedClass([] { Mathf_v::Max(static_cast<vo::Array<float>*>(nullptr)); }));
}

TEST_F(MathfTest, SmoothDampApproachesAndStopsAtAPassedTarget)
{
    // Worked out in double precision: omega 2, x 0.2,
    // e = 1 / (1 + 0.2 + 0.0192 + 0.00188), temp = -2.
    float velocity = 0;
    // The change is -10, so the position is 10 + e * (-10 - 2), about 0.173, and the velocity is e
    // * (0 + 2 * 2), about 3.28.
    float position = Mathf_v::SmoothDamp(0, 10, &velocity, 1, 1000, 0.1f);
    double e = 1.0 / 1.22108;
    EXPECT_NEAR(10.0 - e * 12.0, position, 1e-5);
    EXPECT_NEAR(4.0 * e, velocity, 1e-5);

    // A step that would pass the target lands on it with no velocity.
    velocity = 100;
    // Here x is 2, e is 1 / 6.8 and temp is 98, so the raw output is about 15.3, well past 1. The
    // infinite speed leaves the change uncapped.
    EXPECT_EQ(1.0f, Mathf_v::SmoothDamp(0, 1, &velocity, 1, INFINITY, 1));
    EXPECT_EQ(0.0f, velocity);

    // The speed limit caps the change: at most maxSpeed * smoothTime.
    velocity = 0;
    // The change of -100 is cut to -5, which moves the working target to 5 and makes temp -1;
    // hence 5 - 6e, about 0.086.
    position = Mathf_v::SmoothDamp(0, 100, &velocity, 1, 5, 0.1f);
    EXPECT_NEAR(5.0 - e * 6.0, position, 1e-5);

    // The velocity pointer is checked before it is read, so null raises the managed exception.
    EXPECT_EQ("System.NullReferenceException", RaisedClass([] { Mathf_v::SmoothDamp(0, 1, nullptr, 1, 1, 1); }));
}
} // namespace
