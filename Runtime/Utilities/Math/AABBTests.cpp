/*
 * Checks that a box is closed on its faces, grows to take in a point and reports non-finite
 * values.
 */
#include "Runtime/Utilities/Math/AABB.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AABB, CentreAndExtentBoundTheBoxInclusively)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 2));
    EXPECT_EQ(box.GetMin(), Vector3f(0, 1, 1));
    EXPECT_EQ(box.GetMax(), Vector3f(2, 3, 5));
    EXPECT_TRUE(box.IsInside(Vector3f(2, 3, 5)));
    EXPECT_FALSE(box.IsInside(Vector3f(2.0001f, 3, 5)));
    // Only x lies outside, so the box 0..2 becomes -2..2 there while y and z keep their ranges.
    box.Encapsulate(Vector3f(-2, 2, 3));
    EXPECT_EQ(box.GetMin(), Vector3f(-2, 1, 1));
    EXPECT_EQ(box.GetMax(), Vector3f(2, 3, 5));
    EXPECT_TRUE(box.IsFinite());
    EXPECT_FALSE(AABB(Vector3f(0, INFINITY, 0), Vector3f(1, 1, 1)).IsFinite());
    EXPECT_FALSE(AABB(Vector3f(0, 0, 0), Vector3f(NAN, 1, 1)).IsFinite());
}
