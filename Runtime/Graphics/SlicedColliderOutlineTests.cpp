// Sliced and tiled collider outlines: the hand-worked points of a sliced
// sprite, and for sliced, continuous and adaptive tiling the region the
// outline covers against Clipper's (per cell: the outline clipped to the
// cell, mapped into each tile, clipped to cut tiles, all united); box mode;
// the region classification and the distance sort.
#include "Runtime/Graphics/SlicedColliderOutline.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

namespace
{
constexpr double kColliderClipperScale = 1 << 20;

// Rounds to the nearest step on both sides of zero, so a coordinate and its negative stay mirror
// images: 0.5 gives 524288 and -0.5 gives -524288.
ClipperLib::Path ColliderClipperPath(const std::vector<Vector2f>& points)
{
    ClipperLib::Path path;
    for (const Vector2f& p : points)
        path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * kColliderClipperScale)),
                                            ClipperLib::cInt(std::llround(p.y * kColliderClipperScale))));
    return path;
}

// The corners run counterclockwise from the lower-left one when x0 < x1 and y0 < y1, which gives
// the rectangle a positive area.
ClipperLib::Path ColliderClipperRect(double x0, double y0, double x1, double y1)
{
    return ColliderClipperPath({Vector2f(float(x0), float(y0)), Vector2f(float(x1), float(y0)),
                                Vector2f(float(x1), float(y1)), Vector2f(float(x0), float(y1))});
}

// ClipperLib::Area is signed and Clipper winds holes against outer paths, so the plain sum already
// subtracts the holes.
double ColliderArea(const ClipperLib::Paths& paths)
{
    double area = 0.0;
    for (const ClipperLib::Path& p : paths)
        area += ClipperLib::Area(p);
    return area / (kColliderClipperScale * kColliderClipperScale);
}

// With the non-zero rule, overlapping paths of the same winding count as one covered area. An
// empty clip list with ctUnion therefore merges the subject paths with each other.
ClipperLib::Paths ColliderClip(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                               ClipperLib::ClipType type)
{
    ClipperLib::Clipper c;
    c.AddPaths(subject, ClipperLib::ptSubject, true);
    c.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// The sprite is 1 x 1 with its pivot in the middle, so it spans -0.5 to 0.5 on both axes and a
// border of 0.25 puts the slice lines at -0.25 and 0.25.
SpriteTilingProperty ColliderTiling(const Vector4f& border, const Vector2f& newSize, int32_t drawMode, bool adaptive)
{
    SpriteTilingProperty t;
    t.border = border;
    t.pivot = Vector2f(0.5f, 0.5f);
    t.oldSize = Vector2f(1, 1);
    t.newSize = newSize;
    t.drawMode = drawMode;
    t.adaptiveTiling = adaptive;
    t.adaptiveTilingThreshold = 0.5f;
    return t;
}

// The expected region, built with Clipper from the grid alone.
ClipperLib::Paths ColliderExpectedRegion(const SpriteTilingProperty& t, const std::vector<Vector2f>& outline)
{
    SliceCell cells[9];
    int32_t count = 0;
    // The lower-left corner of the drawn rectangle about the pivot: a size of 2 gives -1.
    const Vector2f origin(-t.pivot.x * t.newSize.x, -t.pivot.y * t.newSize.y);
    // The grid is taken from ComputeNineSliceCells; the clipping and the tile layout below are
    // worked out separately with Clipper.
    ComputeNineSliceCells(t.border, origin, t.newSize, t.oldSize, cells, count);
    const ClipperLib::Paths source{ColliderClipperPath(outline)};
    ClipperLib::Paths all;
    for (int32_t i = 0; i < count; ++i)
    {
        const SliceCell& cell = cells[i];
        // The cell's part of the sprite, in sprite units about the pivot.
        const double sx = -0.5 + cell.sourceOffset.x, sy = -0.5 + cell.sourceOffset.y;
        // Clipping happens in sprite space, before the mapping, so that each tile repeats only
        // this cell's part of the outline and nothing of the neighbouring cells.
        const ClipperLib::Paths piece = ColliderClip(
            source, {ColliderClipperRect(sx, sy, sx + cell.sourceSize.x, sy + cell.sourceSize.y)},
            ClipperLib::ctIntersection);
        // Tiles by hand: one for slicing, source-sized (the last cut) for
        // continuous tiling, whole ones stretched for adaptive tiling.
        double nx = 1, ny = 1, tw = cell.targetSize.x, th = cell.targetSize.y;
        if (t.drawMode == 2)
        {
            nx = cell.targetSize.x / cell.sourceSize.x;
            ny = cell.targetSize.y / cell.sourceSize.y;
            tw = cell.sourceSize.x;
            th = cell.sourceSize.y;
            if (t.adaptiveTiling)
            {
                // With a threshold of 0.5, 2.6 tiles become 3 and 2.4 become 2. A fraction equal
                // to the threshold is dropped, and the result is at least 1, so the divisions
                // below cannot be by zero.
                const auto whole = [&](double n) {
                    double k = std::floor(n);
                    if (n - k > t.adaptiveTilingThreshold)
                        k += 1;
                    return std::max(k, 1.0);
                };
                nx = whole(nx);
                ny = whole(ny);
                // The whole tiles share the cell evenly: a middle cell 1.3 wide with 3 tiles gets
                // tiles 0.4333 wide instead of the source's 0.5.
                tw = cell.targetSize.x / nx;
                th = cell.targetSize.y / ny;
            }
        }
        // Rounding up gives a fractional count its cut last tile: 2.5 runs c over 0, 1 and 2. The
        // 1e-9 keeps a ratio that is a hair above a whole number from adding an empty tile.
        for (int r = 0; r < std::ceil(ny - 1e-9); ++r)
            for (int c = 0; c < std::ceil(nx - 1e-9); ++c)
            {
                const double tx = cell.targetPosition.x + c * tw, ty = cell.targetPosition.y + r * th;
                // The stretch from source to tile. It is 1 for continuous tiling, where tiles keep
                // the source size.
                const double mx = tw / cell.sourceSize.x, my = th / cell.sourceSize.y;
                ClipperLib::Paths mapped;
                for (const ClipperLib::Path& p : piece)
                {
                    // Each point is taken relative to the cell's corner in the sprite, scaled,
                    // then placed at the tile's corner.
                    std::vector<Vector2f> points;
                    for (const ClipperLib::IntPoint& q : p)
                        points.push_back(Vector2f(float(tx + (q.X / kColliderClipperScale - sx) * mx),
                                                  float(ty + (q.Y / kColliderClipperScale - sy) * my)));
                    mapped.push_back(ColliderClipperPath(points));
                }
                // The width left in the cell limits the last tile: in a cell 1.25 wide with tiles
                // of 0.5, the third starts at 1.0 and keeps 0.25.
                const double w = std::min(tw, cell.targetPosition.x + cell.targetSize.x - tx);
                const double h = std::min(th, cell.targetPosition.y + cell.targetSize.y - ty);
                const ClipperLib::Paths cut =
                    ColliderClip(mapped, {ColliderClipperRect(tx, ty, tx + w, ty + h)}, ClipperLib::ctIntersection);
                all.insert(all.end(), cut.begin(), cut.end());
            }
    }
    // Pieces of neighbouring cells and tiles share edges; uniting them makes every spot count once
    // in the area.
    return ColliderClip(all, {}, ClipperLib::ctUnion);
}

class SlicedColliderTest : public testing::Test
{
protected:
    SlicedColliderTest() { StartEngineClassesForTests(); }

    // The wait must come before the return, because the jobs write into the local output until
    // then.
    static Polygon2D Run(const SpriteTilingProperty& t, const std::vector<Vector2f>& outline)
    {
        Polygon2D input, output;
        input.SetPoints(outline.data(), outline.size());
        JobGroupHandle handle;
        GenerateSlicedColliderPaths(handle, t, 3, input, output, 0.0025f);
        WaitForJobGroup(handle);
        return output;
    }
    // Merges the output paths into one region, so a comparison does not depend on how the outline
    // was divided into paths.
    static ClipperLib::Paths Union(const Polygon2D& polygon)
    {
        ClipperLib::Paths paths;
        for (size_t i = 0; i < polygon.GetPathCount(); ++i)
        {
            const Polygon2D::Path& p = polygon.GetPath(i);
            paths.push_back(ColliderClipperPath(std::vector<Vector2f>(p.begin(), p.end())));
        }
        return ColliderClip(paths, {}, ClipperLib::ctUnion);
    }
};

// A concave outline inside the 1 x 1 sprite with a vertex on the right
// slice line.
const std::vector<Vector2f> kColliderOutline = {
    Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0.25f, 0.0f), Vector2f(0.5f, 0.5f),
    Vector2f(0.0f, 0.3f),   Vector2f(-0.5f, 0.5f), Vector2f(-0.2f, 0.0f)};

TEST_F(SlicedColliderTest, HandPointsOfASlicedSprite)
{
    const Polygon2D out = Run(ColliderTiling(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(2, 2), 1, false),
                              kColliderOutline);
    // Searches every path, so the test does not rely on the order of the paths or on where each
    // one starts.
    const auto has = [&](float x, float y) {
        for (size_t i = 0; i < out.GetPathCount(); ++i)
            for (const Vector2f& p : out.GetPath(i))
                if (std::fabs(p.x - x) < 1e-5f && std::fabs(p.y - y) < 1e-5f)
                    return true;
        return false;
    };
    // The outline's vertex (0.25, 0) lies on the right slice line. At a width of 2 the right
    // column keeps its 0.25 and starts at 1 - 0.25 = 0.75; the middle of the sprite stays at y =
    // 0.
    EXPECT_TRUE(has(0.75f, 0.0f));
    EXPECT_TRUE(has(-1.0f, -1.0f));
    // Run asks for at least 3 points per path, so shorter leftovers must not appear.
    for (size_t i = 0; i < out.GetPathCount(); ++i)
        EXPECT_GE(out.GetPath(i).size(), 3u);
}

TEST_F(SlicedColliderTest, CoveredRegionMatchesClipper)
{
    struct Case
    {
        const char* name;
        SpriteTilingProperty tiling;
    };
    const Vector4f borders(0.25f, 0.25f, 0.25f, 0.25f), none(0, 0, 0, 0), sides(0.2f, 0, 0.3f, 0);
    // With borders of 0.25 the middle tile count is (size - 0.5) / 0.5: 1.75 gives 2.5, 1.8 gives
    // 2.6 and 1.15 gives 1.3. The 0.3 x 0.4 case has no room for a middle, and its borders shrink
    // by 0.6 and 0.8.
    const Case cases[] = {
        {"sliced 2 x 2", ColliderTiling(borders, Vector2f(2, 2), 1, false)},
        {"sliced smaller than the borders", ColliderTiling(borders, Vector2f(0.3f, 0.4f), 1, false)},
        {"continuous 2.5 middle tiles", ColliderTiling(borders, Vector2f(1.75f, 1.0f), 2, false)},
        {"continuous 2.6 x 1.3", ColliderTiling(borders, Vector2f(1.8f, 1.15f), 2, false)},
        {"adaptive 2.6 -> 3", ColliderTiling(borders, Vector2f(1.8f, 1.0f), 2, true)},
        {"adaptive 2.4 -> 2", ColliderTiling(borders, Vector2f(1.7f, 1.0f), 2, true)},
        {"borderless continuous", ColliderTiling(none, Vector2f(2.5f, 1.5f), 2, false)},
        {"side borders only", ColliderTiling(sides, Vector2f(3.0f, 2.0f), 2, false)},
    };
    for (const Case& c : cases)
    {
        const ClipperLib::Paths expected = ColliderExpectedRegion(c.tiling, kColliderOutline);
        const ClipperLib::Paths got = Union(Run(c.tiling, kColliderOutline));
        // The exclusive-or keeps what only one of the two regions covers, so extra and absent
        // areas both count. The small limit leaves room for rounding and for points merged within
        // the tolerance.
        const double difference = ColliderArea(ColliderClip(expected, got, ClipperLib::ctXor));
        EXPECT_LT(difference, 1e-3) << c.name << ": expected " << ColliderArea(expected) << ", got "
                                    << ColliderArea(got);
        // Two empty regions would also differ by nothing; this makes sure there was something to
        // compare.
        EXPECT_GT(ColliderArea(expected), 0.01) << c.name;
    }
}

TEST_F(SlicedColliderTest, BoxesAndClassification)
{
    const SpriteTilingProperty sliced = ColliderTiling(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(2, 2), 1, false);
    Polygon2D out;
    JobGroupHandle handle;
    GenerateSlicedColliderBox(handle, sliced, Vector2f(-0.5f, -0.5f), Vector2f(0.5f, 0.5f), out, 0.0025f);
    WaitForJobGroup(handle);
    ASSERT_EQ(out.GetPathCount(), 1u); // sliced: always one box
    ASSERT_EQ(out.GetPath(0).size(), 4u);
    // Points 0 and 2 are the lower-left and upper-right corners. The box fills the whole sprite,
    // so it must fill the whole 2 x 2 rectangle.
    EXPECT_EQ(out.GetPath(0)[0], Vector2f(-1, -1));
    EXPECT_EQ(out.GetPath(0)[2], Vector2f(1, 1));

    // Tiled: the boxes cover the tiled box.
    const SpriteTilingProperty tiled = ColliderTiling(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(1.75f, 1.0f), 2,
                                                      false);
    Polygon2D tiles;
    GenerateSlicedColliderBox(handle, tiled, Vector2f(-0.5f, -0.5f), Vector2f(0.5f, 0.5f), tiles, 0.0025f);
    WaitForJobGroup(handle);
    ASSERT_GT(tiles.GetPathCount(), 1u);
    ClipperLib::Paths boxes;
    for (size_t i = 0; i < tiles.GetPathCount(); ++i)
    {
        ASSERT_EQ(tiles.GetPath(i).size(), 4u);
        boxes.push_back(ColliderClipperPath(std::vector<Vector2f>(tiles.GetPath(i).begin(), tiles.GetPath(i).end())));
    }
    // The united area is compared rather than the number of boxes. The input box fills the sprite,
    // so the boxes must cover all of 1.75 x 1.0.
    const double covered = ColliderArea(ColliderClip(boxes, {}, ClipperLib::ctUnion));
    EXPECT_NEAR(covered, 1.75, 1e-3);

    // No bottom border: a box wholly below the sprite has no shape.
    const SpriteTilingProperty topOnly = ColliderTiling(Vector4f(0, 0, 0, 0.25f), Vector2f(2, 2), 1, false);
    Polygon2D below;
    GenerateSlicedColliderBox(handle, topOnly, Vector2f(-0.2f, -2.0f), Vector2f(0.2f, -1.0f), below, 0.0025f);
    WaitForJobGroup(handle);
    EXPECT_EQ(below.GetPathCount(), 0u);

    // Classification: points on a line without a border beyond it fall into
    // the middle.
    const NineSliceLines lines = ComputeNineSliceLines(topOnly);
    // Without left, right and bottom borders, x1 and y1 are both -0.5 and the point lies on them:
    // column 1, row 1, region 1 + 3 = 4. In the next check y2 is 0.25, so 0.3 is in row 2 and the
    // region is 1 + 6 = 7.
    EXPECT_EQ(ClassifyNineSliceRegion(Vector2f(-0.5f, -0.5f), lines), 4);
    EXPECT_EQ(ClassifyNineSliceRegion(Vector2f(0.0f, 0.3f), lines), 7);
    const NineSliceLines full = ComputeNineSliceLines(sliced);
    EXPECT_EQ(ClassifyNineSliceRegion(Vector2f(-0.4f, -0.4f), full), 0);
    // A point exactly on x2 belongs to the right column: column 2, row 1, region 2 + 3 = 5.
    EXPECT_EQ(ClassifyNineSliceRegion(Vector2f(0.25f, 0.0f), full), 5);
    EXPECT_EQ(ClassifyNineSliceRegion(Vector2f(0.4f, 0.4f), full), 8);

    // The squared distances are 9, 1, 4 and 0.25, so the last point must come first and the first
    // one last.
    std::vector<Vector2f> points = {Vector2f(3, 0), Vector2f(1, 0), Vector2f(0, 2), Vector2f(0, 0.5f)};
    SortPointsByDistance(points, Vector2f(0, 0));
    EXPECT_EQ(points[0], Vector2f(0, 0.5f));
    EXPECT_EQ(points[3], Vector2f(3, 0));
}
} // namespace
