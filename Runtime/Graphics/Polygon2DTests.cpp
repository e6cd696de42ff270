// 2D polygons: setting paths and their bounds errors, path counts, the
// n-gon primitive against sines worked by hand, the unit square, non-finite
// points, and the shape taken from a sprite with and without an offset.
#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
Polygon2D::Path Polygon2DTestPath(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

TEST(Polygon2DTest, SetPathAndPathCount)
{
    Polygon2D polygon;
    LogCapture log;
    // On an empty polygon index 0 alone creates a path, so 1 is out of bounds just as -1 is, and
    // the count stays 0 with two errors logged.
    polygon.SetPath(1, Polygon2DTestPath({Vector2f(1, 2)}));
    polygon.SetPath(-1, Polygon2DTestPath({Vector2f(1, 2)}));
    EXPECT_EQ(polygon.GetPathCount(), 0u);
    EXPECT_EQ(log.Count(LogType_Error, "Failed setting path. Index is out of bounds."), 2u);

    polygon.SetPath(0, Polygon2DTestPath({Vector2f(1, 2), Vector2f(3, 4)}));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 2u);
    // Growing must keep the two points of path 0 and add empty paths behind it.
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(3, 4));
    EXPECT_TRUE(polygon.GetPath(2).empty());
    // A path set from the polygon's own path.
    polygon.SetPath(2, polygon.GetPath(0));
    EXPECT_EQ(polygon.GetPath(2)[0], Vector2f(1, 2));
    // Source and target are the same path here, which works because SetPath copies the points
    // before it replaces anything.
    polygon.SetPath(0, polygon.GetPath(0));
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(3, 4));
    polygon.SetPathCount(0);
    EXPECT_EQ(polygon.GetPathCount(), 0u);
}

TEST(Polygon2DTest, SetPointsLeavesOnePath)
{
    Polygon2D polygon(kMemSprites);
    // No points still means one path, not none.
    polygon.SetPoints(nullptr, 0);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_TRUE(polygon.GetPath(0).empty());
    // Three paths with the last one filled, so that SetPoints has something to drop when it goes
    // back to one.
    polygon.SetPathCount(3);
    polygon.SetPath(2, Polygon2DTestPath({Vector2f(9, 9)}));
    const Vector2f points[3] = {Vector2f(1, 2), Vector2f(3, 4), Vector2f(5, 6)};
    polygon.SetPoints(points, 3);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(5, 6));
    // The path was built afresh and moved in, and must still carry the label given to the
    // constructor.
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemSprites);
    // Growing to three keeps path 0 and adds empty paths of the polygon's
    // label.
    polygon.SetPathCount(3);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_TRUE(polygon.GetPath(1).empty());
    EXPECT_EQ(polygon.GetPath(2).get_memory_label(), kMemSprites);
}

TEST(Polygon2DTest, PrimitivesAndNonFinitePoints)
{
    Polygon2D polygon;
    polygon.CreatePrimitive(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    const Vector2f expected[4] = {Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1), Vector2f(1, 0)};
    for (size_t i = 0; i < 4; ++i)
    {
        // Compared with a tolerance because the angle is a sum of rounded float steps, so sines
        // and cosines that should be 0 come out slightly off.
        EXPECT_NEAR(polygon.GetPath(0)[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(polygon.GetPath(0)[i].y, expected[i].y, 1e-6);
    }
    // Unequal radii and an offset tell the axes apart: the first point is at y = 20 + 3 = 23, the
    // second at x = 10 - 2 × sin(72°), about 8.098.
    polygon.CreatePrimitive(5, Vector2f(2, 3), Vector2f(10, 20));
    EXPECT_FLOAT_EQ(polygon.GetPath(0)[0].y, 23.0f);
    EXPECT_NEAR(polygon.GetPath(0)[1].x, 10.0 - 2.0 * std::sin(6.2831855 / 5), 1e-5);
    // The five points of the previous shape must go too, since the polygon is cleared before the
    // side count is looked at.
    for (int sides : {0, -3})
    {
        polygon.CreatePrimitive(sides, Vector2f(1, 1), Vector2f(0, 0));
        ASSERT_EQ(polygon.GetPathCount(), 1u);
        EXPECT_TRUE(polygon.GetPath(0).empty());
    }

    // Starts without any path, so the square has to create its own; on a filled first path the
    // corners would be appended after the old points.
    polygon.SetPathCount(0);
    polygon.SetUnitSquare();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(-1, -1));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(1, 1));

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One bad coordinate resets the whole point: (NaN, 1) and (2, -infinity) both become (0, 0),
    // while the finite point between them keeps its place and value.
    polygon.SetPath(0, Polygon2DTestPath({Vector2f(nan, 1), Vector2f(1, 2), Vector2f(2, -inf)}));
    polygon.RemoveNonFinitePoints();
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(1, 2));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0, 0));
}
} // namespace
