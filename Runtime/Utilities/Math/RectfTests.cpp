/*
 * Checks a rectangle's derived edges and centre, its half-open containment, resizing from the
 * minimum x edge, and emptiness for a negative width.
 */
#include "Runtime/Utilities/Math/Rectf.h"

#include <gtest/gtest.h>

TEST(Rectf, EdgesAndHalfOpenContainment)
{
    Rectf r(1, 2, 3, 4);
    EXPECT_EQ(r.GetXMax(), 4.0f);
    EXPECT_EQ(r.GetYMax(), 6.0f);
    EXPECT_EQ(r.GetCenter(), Vector2f(2.5f, 4.0f));
    EXPECT_TRUE(r.Contains(Vector2f(1, 2)));
    EXPECT_FALSE(r.Contains(Vector2f(4, 3)));
    r.SetXMin(0);
    EXPECT_EQ(r, Rectf(0, 2, 4, 4));
    EXPECT_TRUE(Rectf(0, 0, -1, 1).IsEmpty());
}
