// The orientation functions: worked by hand from the rotation angles.
#include "Classes/UI/OrientationSupport.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_OrientationFailures;
// Returns normally, so the function under test carries on to its fallback and its result can be
// checked too.
void RecordOrientationFailure(const char*, const char*, int, const char* description)
{
    g_OrientationFailures.push_back(description);
}

// OrientationAfterTransform reads only a and b; c and d complete the rotation matrix.
DorodAffineTransform RotationByDegrees(double degrees)
{
    DorodAffineTransform t;
    t.a = std::cos(degrees * M_PI / 180.0);
    t.b = std::sin(degrees * M_PI / 180.0);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

TEST(OrientationSupport, InterfaceAndScreenOrientationsKeepOneToFourAndTakePortraitAbove)
{
    // 4 and 5 sit on either side of the cutoff, and 0 shows that low values are not replaced.
    for (auto [given, kept] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 4}, std::pair{5, 1}, std::pair{99, 1}})
    {
        EXPECT_EQ(ScreenOrientationFromInterface(given), kept) << given;
        EXPECT_EQ(InterfaceOrientationFromScreen(given), kept) << given;
    }
}

// Each row: an orientation, a turn in degrees and where it ends.
TEST(OrientationSupport, ATurnMovesTheOrientationByItsQuarters)
{
    // The fractional rows check the rounding: 0.4 becomes 0 and keeps 3, 89.6 becomes 90, and
    // -90.4 becomes -90. Both signs of 180 appear because atan2 can return either for a half turn,
    // depending on the sign of a tiny b.
    const struct
    {
        int orientation;
        double degrees;
        int reached;
    } rows[] = {
        {1, 90, 3},  {2, 90, 4},  {3, 90, 2},   {4, 90, 1},   {1, -90, 4}, {2, -90, 3},
        {3, -90, 1}, {4, -90, 2}, {1, 180, 2},  {3, 180, 4},  {4, 180, 3}, {2, -180, 1},
        {2, 0, 2},   {3, 0.4, 3}, {1, 89.6, 3}, {1, -90.4, 4},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OrientationAfterTransform(row.orientation, RotationByDegrees(row.degrees)), row.reached)
            << row.orientation << " by " << row.degrees;
}

// The transform between two orientations turns the first into the second,
// for every pair.
TEST(OrientationSupport, TheTransformBetweenTwoOrientationsReachesTheSecond)
{
    const DorodAffineTransform quarter = RotationForOrientation(3);
    // The cosine of M_PI_2 is not exactly zero in floating point, hence the tolerance; the
    // identity below involves no trigonometry and is compared exactly.
    EXPECT_NEAR(quarter.a, 0.0, 1e-12);
    EXPECT_NEAR(quarter.b, 1.0, 1e-12);
    const DorodAffineTransform identity = RotationForOrientation(5);
    EXPECT_EQ(identity.a, 1.0);
    EXPECT_EQ(identity.b, 0.0);
    for (int from = 1; from <= 4; ++from)
    {
        // Equal pairs are included, so the zero turn is covered along with quarter and half turns.
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, OrientationTransform(from, to)), to) << from << " to " << to;
    }
}

TEST(OrientationSupport, AnUnknownOrientationOrAnOddAngleKeepsTheOrientation)
{
    testing::internal::CaptureStdout();
    // The angles are ones the tables handle, so it is the orientation check that prints and
    // returns the input.
    EXPECT_EQ(OrientationAfterTransform(0, RotationByDegrees(90)), 0);
    EXPECT_EQ(OrientationAfterTransform(7, RotationByDegrees(180)), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\nrotation unhandled: 180\n");

    g_OrientationFailures.clear();
    const HeadlessAssertionHandler previous = SetHeadlessAssertionHandler(&RecordOrientationFailure);
    EXPECT_EQ(OrientationAfterTransform(1, RotationByDegrees(45)), 1);
    // Restored before the assertions, because a failing ASSERT_EQ leaves the test at once and
    // would keep the recorder installed for later tests.
    SetHeadlessAssertionHandler(previous);
    // Must be fatal: the next line reads element 0, which exists only if a failure was recorded.
    ASSERT_EQ(g_OrientationFailures.size(), 1u);
    EXPECT_EQ(g_OrientationFailures[0], "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
}
} // namespace
