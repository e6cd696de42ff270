// Outline tracing: the hand table of small images (areas and signs of the
// traced paths), and properties on random images against brute force: the
// winding of every opaque pixel centre, the distance of outline points from
// the opaque pixels, the orientation of outer outlines and holes, and the
// area of hole-free blobs by Pick's theorem on their corners. Triangulation:
// the covered area against Clipper's non-zero union of the outlines, the
// winding at every triangle's centroid, shared and merged vertices.
#include "Runtime/Graphics/OutlineTracer.h"

#include "Platform/Tessellator/Testing/ClipperUnionArea.h"
#include "Runtime/Graphics/Testing/OutlineSimplifyReference.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An RGBA32 image from rows of '#' (alpha 255) and '.' (alpha 0), the first
// string being row 0.
std::vector<uint8_t> TracerTestImage(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
        {
            pixels.insert(pixels.end(), {10, 20, 30, uint8_t(c == '#' ? 255 : 0)});
        }
    return pixels;
}

double TracerSignedArea(const std::vector<OutlineCorner>& path)
{
    double area = 0.0;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const OutlineCorner& a = path[i];
        const OutlineCorner& b = path[(i + 1) % path.size()];
        area += 0.5 * (double(a.x) * b.y - double(a.y) * b.x);
    }
    return area;
}

// The winding number of the point around a polygon.
int TracerWinding(const std::vector<OutlineVertex>& polygon, double px, double py)
{
    int winding = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const OutlineVertex& a = polygon[i];
        const OutlineVertex& b = polygon[(i + 1) % polygon.size()];
        const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py)
        {
            if (b.y > py && cross > 0)
                ++winding;
        }
        else if (b.y <= py && cross < 0)
            --winding;
    }
    return winding;
}

struct TracedPath
{
    int32_t sign;
    float area;
    double signedArea;
};

std::vector<TracedPath> TracePaths(const std::vector<uint8_t>& pixels, int32_t w, int32_t h, int32_t dilation)
{
    OutlineTracer tracer;
    EXPECT_TRUE(tracer.BuildGrids(pixels.data(), w, h, 0, dilation));
    std::vector<TracedPath> out;
    std::vector<OutlineCorner> path;
    int32_t sign = 0;
    float area = 0.0f;
    while (tracer.TraceNextPath(path, sign, area))
        out.push_back(TracedPath{sign, area, TracerSignedArea(path)});
    return out;
}

TEST(OutlineTracerTest, HandTableOfSmallImages)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int32_t dilation;
        std::vector<std::pair<int32_t, float>> paths; // sign, area
    };
    const Case cases[] = {
        {"transparent", {"...", "...", "..."}, 0, {}},
        {"single pixel", {"...", ".#.", "..."}, 0, {}},
        {"2 x 2 block", {"....", ".##.", ".##.", "...."}, 0, {{'+', 4.0f}}},
        {"plus by dilation", {"...", ".#.", "..."}, 1, {{'+', 7.0f}}},
        {"ring around 4 x 4", {"######", "#....#", "#....#", "#....#", "#....#", "######"}, 0,
         {{'+', 36.0f}, {'-', 4.0f}}},
        {"ring around 3 x 3", {"#####", "#...#", "#...#", "#...#", "#####"}, 0, {{'+', 25.0f}}},
    };
    for (const Case& c : cases)
    {
        const int32_t w = int32_t(c.rows[0].size()), h = int32_t(c.rows.size());
        const std::vector<TracedPath> paths = TracePaths(TracerTestImage(c.rows), w, h, c.dilation);
        ASSERT_EQ(paths.size(), c.paths.size()) << c.name;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            EXPECT_EQ(paths[i].sign, c.paths[i].first) << c.name;
            EXPECT_EQ(paths[i].area, c.paths[i].second) << c.name;
            // Outer paths counter-clockwise, holes clockwise.
            EXPECT_EQ(paths[i].signedArea > 0, paths[i].sign == '+') << c.name;
            EXPECT_FLOAT_EQ(float(std::fabs(paths[i].signedArea)), paths[i].area) << c.name;
        }
    }
}

TEST(OutlineTracerTest, HolesByTheRules)
{
    const std::vector<uint8_t> ring =
        TracerTestImage({"######", "#....#", "#....#", "#....#", "#....#", "######"});
    struct Case
    {
        bool holeDetection;
        float reduction;
        std::vector<int32_t> signs;
    };
    // Automatic reduction keeps holes of at least a quarter of the image
    // (36 / 4 = 9): the hole of area 4 goes.
    const Case cases[] = {{true, 0.0f, {'+', '-'}}, {false, 0.0f, {'+'}}, {true, -1.0f, {'+'}}};
    for (const Case& c : cases)
    {
        OutlineTracer tracer;
        tracer.Trace(ring.data(), 6, 6, 0, c.holeDetection, 0, c.reduction, 1.0f);
        ASSERT_EQ(tracer.GetOutlines().size(), c.signs.size());
        for (size_t i = 0; i < c.signs.size(); ++i)
            EXPECT_EQ(tracer.GetOutlines()[i].sign, c.signs[i]);
    }
}

TEST(OutlineTracerTest, BoundsAndEmptyImages)
{
    const std::vector<uint8_t> empty = TracerTestImage({"....", "....", "...."});
    OutlineTracer tracer;
    tracer.Trace(empty.data(), 4, 3, 0, true, 0, 0.0f, 1.0f);
    Rectf rect;
    EXPECT_FALSE(tracer.GetBounds(rect));
    // The outward offset pushes vertices past the image; the bounds stay in.
    const std::vector<uint8_t> full = TracerTestImage({"####", "####", "####"});
    tracer.Trace(full.data(), 4, 3, 0, true, 0, 0.0f, 1.0f);
    ASSERT_EQ(tracer.GetOutlines().size(), 1u);
    ASSERT_TRUE(tracer.GetBounds(rect));
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 4.0f);
    EXPECT_EQ(rect.height, 3.0f);
    // Fitted and offset, the outline leaves the image; simplified, an outer
    // outline is clipped to its bounds.
    bool outside = false;
    for (const OutlineVertex& v : tracer.GetOutlines()[0].fittedVertices)
        outside = outside || v.x < 0 || v.y < 0 || v.x > 4 || v.y > 3;
    EXPECT_TRUE(outside);
    for (const OutlineVertex& v : tracer.GetOutlines()[0].vertices)
        EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x <= 4 && v.y <= 3);
    // Sizes that are no image give no outline and the error.
    LogCapture log;
    tracer.Trace(full.data(), 0, 3, 0, true, 0, 0.0f, 1.0f);
    EXPECT_TRUE(tracer.GetOutlines().empty());
    tracer.Trace(full.data(), 4, kMaxOutlineImageSize + 1, 0, true, 0, 0.0f, 1.0f);
    EXPECT_TRUE(tracer.GetOutlines().empty());
    EXPECT_EQ(log.Count(LogType_Error, "Cannot trace the outline of an image of that size"), 2u);
}

// A hole-free blob (one disc) traces a simple lattice polygon whose area is
// Pick's: interior lattice points + boundary points / 2 - 1.
TEST(OutlineTracerTest, DiscAreaByPicksTheorem)
{
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round)
    {
        const int32_t w = 24, h = 20;
        const double cx = 6 + random() % 12, cy = 6 + random() % 8, radius = 1.5 + (random() % 40) / 10.0;
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= radius * radius)
                    pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
        OutlineTracer tracer;
        ASSERT_TRUE(tracer.BuildGrids(pixels.data(), w, h, 0, 0));
        std::vector<OutlineCorner> path;
        int32_t sign = 0;
        float area = 0.0f;
        ASSERT_TRUE(tracer.TraceNextPath(path, sign, area));
        std::vector<OutlineVertex> polygon;
        std::vector<uint8_t> onPath(size_t(w + 1) * size_t(h + 1), 0);
        for (const OutlineCorner& c : path)
        {
            polygon.push_back(OutlineVertex{float(c.x), float(c.y), 0, 0, 0, 0, 0, 0});
            onPath[size_t(c.y) * size_t(w + 1) + size_t(c.x)] = 1;
        }
        size_t boundary = 0, interior = 0;
        for (int32_t y = 0; y <= h; ++y)
            for (int32_t x = 0; x <= w; ++x)
            {
                if (onPath[size_t(y) * size_t(w + 1) + size_t(x)])
                    ++boundary;
                // Lattice points off the path: a tiny nudge keeps the test
                // point off every edge's line.
                else if (TracerWinding(polygon, x + 1e-7, y + 2e-7) != 0)
                    ++interior;
            }
        EXPECT_EQ(boundary, path.size()) << "round " << round << ": a corner visited twice";
        EXPECT_DOUBLE_EQ(double(area), double(interior) + double(boundary) / 2.0 - 1.0) << "round " << round;
        EXPECT_FALSE(tracer.TraceNextPath(path, sign, area));
    }
}

// Random blobs: opaque pixel centres are inside, outline points near the
// opaque pixels, vertices whole, outer areas positive and holes negative.
TEST(OutlineTracerTest, RandomImagesAgainstBruteForce)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 60; ++round)
    {
        const int32_t w = 4 + int32_t(random() % 28), h = 4 + int32_t(random() % 28);
        const int32_t dilation = int32_t(random() % 3);
        // Blobs: a few random discs.
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
        const int discs = 1 + int(random() % 4);
        for (int d = 0; d < discs; ++d)
        {
            const double cx = random() % w, cy = random() % h, radius = 1.5 + (random() % 60) / 10.0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= radius * radius)
                        pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 200;
        }
        // The dilated mask by brute force.
        std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int32_t yy = 0; yy < h; ++yy)
                    for (int32_t xx = 0; xx < w; ++xx)
                        if (pixels[(size_t(yy) * size_t(w) + size_t(xx)) * 4 + 3] > 100 &&
                            std::abs(xx - x) + std::abs(yy - y) <= dilation)
                            mask[size_t(y) * size_t(w) + size_t(x)] = 1;

        const std::vector<TracedPath> paths = TracePaths(pixels, w, h, dilation);
        for (const TracedPath& p : paths)
            EXPECT_EQ(p.signedArea > 0, p.sign == '+');

        OutlineTracer tracer;
        tracer.Trace(pixels.data(), w, h, 100, true, dilation, 0.0f, 1.0f);
        const std::vector<TracedOutline>& outlines = tracer.GetOutlines();
        for (const TracedOutline& o : outlines)
        {
            for (const OutlineVertex& v : o.vertices)
            {
                EXPECT_EQ(v.x, std::floor(v.x));
                EXPECT_EQ(v.y, std::floor(v.y));
            }
            // Fitting and the offset keep near the pixels; the collapses
            // may then slide vertices farther out.
            for (const OutlineVertex& v : o.fittedVertices)
            {
                // The nearest opaque pixel square of the image itself.
                double nearest = 1e30;
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        if (pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 100)
                        {
                            const double dx = std::max({double(x) - v.x, 0.0, v.x - double(x + 1)});
                            const double dy = std::max({double(y) - v.y, 0.0, v.y - double(y + 1)});
                            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
                        }
                // dilation + offset + 1
                EXPECT_LE(nearest, double(dilation) + 2.0 + 1e-6) << "round " << round;
            }
        }
        // Opaque pixels of a blob of area at least 4 lie inside the union,
        // however far the outlines are simplified.
        for (float reduction : {0.0f, -1.0f, 1.0f})
        {
        OutlineTracer simplified;
        simplified.Trace(pixels.data(), w, h, 100, true, dilation, reduction, 1.0f);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                if (!mask[size_t(y) * size_t(w) + size_t(x)])
                    continue;
                int winding = 0;
                for (const TracedOutline& o : simplified.GetOutlines())
                    winding += TracerWinding(o.vertices, x + 0.5, y + 0.5);
                // Single pixels and pairs trace below area 4 and are dropped.
                int neighbours = 0;
                for (int32_t yy = y - 1; yy <= y + 1; ++yy)
                    for (int32_t xx = x - 1; xx <= x + 1; ++xx)
                        if (xx >= 0 && yy >= 0 && xx < w && yy < h && mask[size_t(yy) * size_t(w) + size_t(xx)])
                            ++neighbours;
                if (neighbours >= 4)
                {
                    EXPECT_NE(winding, 0) << "round " << round << " reduction " << reduction << " pixel " << x
                                          << "," << y;
                }
            }
        }
    }
}
} // namespace

namespace
{
TracedOutline TracerTestOutline(const std::vector<std::pair<float, float>>& points, int32_t w, int32_t h)
{
    TracedOutline o;
    for (const auto& p : points)
        o.vertices.push_back(OutlineVertex{p.first, p.second, 0, 0, 0, 0, 0, 0});
    o.sign = '+';
    o.SetImageSize(w, h);
    o.fittedVertices = o.vertices;
    return o;
}

bool TracerHasVertex(const TracedOutline& o, float x, float y)
{
    for (const OutlineVertex& v : o.vertices)
        if (v.x == x && v.y == y)
            return true;
    return false;
}

double TracerOutlineArea(const std::vector<OutlineVertex>& v)
{
    double area = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
        area += 0.5 * (double(v[i].x) * v[(i + 1) % v.size()].y - double(v[i].y) * v[(i + 1) % v.size()].x);
    return area;
}

TEST(OutlineSimplifyTest, FewVerticesAreClippedOnly)
{
    TracedOutline o = TracerTestOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 3, 4);
    o.Simplify(1.0f);
    ASSERT_EQ(o.vertices.size(), 4u);
    for (const OutlineVertex& v : o.vertices)
        EXPECT_LE(v.x, 3.0f);
    EXPECT_DOUBLE_EQ(TracerOutlineArea(o.vertices), 12.0);
}

TEST(OutlineSimplifyTest, TieRuleNotchGoesFirstAndAStraightRunStays)
{
    // Counter-clockwise: (2, 0) lies on the bottom run (turn -1, parallel
    // normals: not collapsible), (2, 2) on the top run walked leftward
    // (turn +1 by the tie rule, cost 0).
    TracedOutline o = TracerTestOutline({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}}, 4, 2);
    o.Simplify(0.0f);
    EXPECT_EQ(o.vertices.size(), 5u);
    EXPECT_TRUE(TracerHasVertex(o, 2, 0));
    EXPECT_FALSE(TracerHasVertex(o, 2, 2));
    EXPECT_DOUBLE_EQ(TracerOutlineArea(o.vertices), 8.0);
}

TEST(OutlineSimplifyTest, CollinearVerticesRemoved)
{
    struct Case
    {
        std::vector<std::pair<float, float>> points;
        size_t remaining;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},         // inside the list
        {{{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},         // the first vertex
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, 4},         // the last vertex
        {{{0, 0}, {1, 0.00005f}, {2, 0}, {2, 2}, {0, 2}}, 4},  // within 0.0001
        {{{0, 0}, {1, 0.001f}, {2, 0}, {2, 2}, {0, 2}}, 5},    // beyond it
    };
    for (const Case& c : cases)
    {
        TracedOutline o = TracerTestOutline(c.points, 4, 4);
        RemoveCollinearVertices(o.vertices);
        EXPECT_EQ(o.vertices.size(), c.remaining);
    }
}

TEST(OutlineSimplifyTest, AutomaticReductionAndOutlineCopies)
{
    const std::vector<uint8_t> ring =
        TracerTestImage({"######", "#....#", "#....#", "#....#", "#....#", "######"});
    OutlineTracer tracer;
    tracer.Trace(ring.data(), 6, 6, 0, true, 0, 0.0f, 1.0f);
    ASSERT_EQ(tracer.GetOutlines().size(), 2u);
    // The outer path's area 36 less the hole's 4; weight: the outer
    // outline's fitted vertices less 2, plus 2 for the hole.
    const double weight = double(tracer.GetOutlines()[0].fittedVertices.size()) - 2.0 + 2.0;
    EXPECT_FLOAT_EQ(tracer.ComputeAutoDetail(32.0), float(1.0 - 5.0 / 12288.0 * 32.0 / weight));
    EXPECT_EQ(tracer.ComputeAutoDetail(1e9), 0.0f);
    EXPECT_EQ(tracer.ComputeAutoDetail(-1e9), 1.0f);
    // A copy without collinear vertices; the tracer's own stays.
    const TracedOutline copy = tracer.GetOutline(0);
    std::vector<OutlineVertex> cleaned = tracer.GetOutlines()[0].vertices;
    RemoveCollinearVertices(cleaned);
    EXPECT_EQ(copy.vertices.size(), cleaned.size());
    EXPECT_TRUE(tracer.GetOutline(2).vertices.empty());
}
// Area of Clipper's non-zero union of the outlines (whole coordinates).
double TracerClipperUnionArea(const std::vector<TracedOutline>& outlines)
{
    std::vector<std::vector<OutlineVertex>> contours;
    for (const TracedOutline& o : outlines)
        contours.emplace_back(o.vertices.begin(), o.vertices.end());
    return ClipperNonZeroUnionArea(contours, [](const OutlineVertex& v) { return std::make_pair(double(v.x), double(v.y)); });
}

TEST(OutlineTriangulateTest, TracedImagesCoverTheirNonZeroRegion)
{
    std::mt19937 random(4321);
    for (int round = 0; round < 40; ++round)
    {
        // Rings and blobs: discs with smaller discs cut out of them.
        const int32_t w = 8 + int32_t(random() % 40), h = 8 + int32_t(random() % 40);
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
        for (int d = 0; d < 1 + int(random() % 4); ++d)
        {
            const double cx = random() % w, cy = random() % h, radius = 3.0 + (random() % 120) / 10.0;
            const double hole = d % 2 == 0 ? radius * 0.5 : 0.0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                {
                    const double r2 = (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy);
                    if (r2 <= radius * radius && r2 > hole * hole)
                        pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
                }
        }
        OutlineTracer tracer;
        tracer.Trace(pixels.data(), w, h, 0, true, int32_t(random() % 2), round % 2 == 0 ? -1.0f : 0.3f, 1.0f);
        dynamic_array<Vector2f> vertices;
        dynamic_array<uint16_t> indices;
        // Unsnapped: the crossings of overlapping outlines keep their place.
        tracer.Triangulate(vertices, indices, false);
        if (tracer.GetOutlines().empty())
            continue;
        ASSERT_EQ(indices.size() % 3, 0u);
        double area = 0.0;
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            const Vector2f &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
            const double t = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
            EXPECT_GE(t, 0.0) << "round " << round;
            area += t;
            if (t <= 1e-6)
                continue;
            int winding = 0;
            for (const TracedOutline& o : tracer.GetOutlines())
                winding += TracerWinding(o.vertices, (a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
            EXPECT_NE(winding, 0) << "round " << round << ": a triangle outside the outlines or in a hole";
        }
        EXPECT_NEAR(area, TracerClipperUnionArea(tracer.GetOutlines()), 1e-3) << "round " << round;
        // Vertices closer than the merge distance are one.
        for (size_t i = 0; i < vertices.size(); ++i)
            for (size_t j = i + 1; j < vertices.size(); ++j)
                EXPECT_FALSE(vertices[i].x == vertices[j].x && vertices[i].y == vertices[j].y) << "round " << round;
    }
}

TEST(OutlineTriangulateTest, SharedVerticesEmptyTracerAndSnapping)
{
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    // No outline: the outputs keep what they hold.
    vertices.push_back(Vector2f(7, 7));
    indices.push_back(3);
    OutlineTracer tracer;
    tracer.Triangulate(vertices, indices, true);
    ASSERT_EQ(vertices.size(), 1u);
    ASSERT_EQ(indices.size(), 1u);
    EXPECT_EQ(indices[0], 3);

    // Two squares meeting at (2, 2), one within the merge distance of it:
    // seven vertices, the corner used by both.
    std::vector<TracedOutline> outlines;
    outlines.push_back(TracerTestOutline({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 8, 8));
    outlines.push_back(TracerTestOutline({{2.000005f, 2.000005f}, {4, 2}, {4, 4}, {2, 4}}, 8, 8));
    tracer.SetOutlines(outlines);
    tracer.Triangulate(vertices, indices, false);
    EXPECT_EQ(vertices.size(), 7u);
    size_t corners = 0;
    for (const Vector2f& v : vertices)
        corners += std::fabs(v.x - 2.0f) <= 0.00001f && std::fabs(v.y - 2.0f) <= 0.00001f ? 1 : 0;
    EXPECT_EQ(corners, 1u);
    EXPECT_EQ(indices.size(), 12u);

    // Snapping rounds the output to whole numbers.
    outlines.clear();
    outlines.push_back(TracerTestOutline({{0.2f, 0.3f}, {3.6f, 0.3f}, {3.6f, 2.7f}}, 8, 8));
    tracer.SetOutlines(outlines);
    tracer.Triangulate(vertices, indices, true);
    ASSERT_EQ(vertices.size(), 3u);
    for (const Vector2f& v : vertices)
    {
        EXPECT_EQ(v.x, std::floor(v.x));
        EXPECT_EQ(v.y, std::floor(v.y));
    }
}

TEST(OutlineTriangulateTest, MoreVerticesThanIndicesReachFail)
{
    // A comb of 70,000 teeth: more vertices than 16-bit indices address.
    std::vector<std::pair<float, float>> comb;
    for (int i = 0; i < 70000; ++i)
        comb.emplace_back(float(i), float(i % 2));
    comb.emplace_back(69999.0f, -10.0f);
    comb.emplace_back(0.0f, -10.0f);
    std::vector<TracedOutline> outlines;
    outlines.push_back(TracerTestOutline(comb, 70000, 20));
    OutlineTracer tracer;
    tracer.SetOutlines(outlines);
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    vertices.push_back(Vector2f(1, 1));
    LogCapture log;
    tracer.Triangulate(vertices, indices, false);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    EXPECT_EQ(log.Count(LogType_Error, "Outline triangulation needs more than 65536 vertices"), 1u);
}
} // namespace

TEST(OutlineSimplifyTest, SameCollapsesAsTheStepByStepRule)
{
    // Mazes (long walls, many refused collapses) and a ragged disc with
    // holes, at the reductions the callers use.
    std::vector<std::pair<std::vector<uint8_t>, int32_t>> images;
    for (int32_t size : {64, 160})
        images.emplace_back(OutlineMazeImage(size, uint32_t(size)), size);
    images.emplace_back(OutlineMazeImage(96, 7, 3), 96);
    {
        const int32_t size = 128;
        std::vector<uint8_t> disc(size_t(size * size * 4), 0);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                const double dx = x + 0.5 - 64, dy = y + 0.5 - 64;
                const double rim = 54 * (1.0 + 0.08 * std::sin(std::atan2(dy, dx) * 17.0));
                const bool opaque = std::hypot(dx, dy) <= rim && std::hypot(dx - 20, dy) > 10 && std::hypot(dx + 18, dy + 12) > 7;
                disc[size_t(y * size + x) * 4 + 3] = opaque ? 255 : 0;
            }
        images.emplace_back(disc, size);
    }
    for (const auto& [pixels, size] : images)
    {
        OutlineTracer tracer;
        tracer.Trace(pixels.data(), size, size, 200, true, 1, 0.0f, 1.0f);
        ASSERT_FALSE(tracer.GetOutlines().empty());
        for (float reduction : {0.0f, 0.25f, 0.75f, 1.0f})
            for (const TracedOutline& traced : tracer.GetOutlines())
            {
                TracedOutline fast = traced, stepwise = traced;
                fast.Simplify(reduction);
                OutlineSimplifyStepwise(stepwise, reduction);
                ASSERT_EQ(fast.vertices.size(), stepwise.vertices.size()) << size << " " << reduction;
                for (size_t i = 0; i < fast.vertices.size(); ++i)
                {
                    const OutlineVertex &a = fast.vertices[i], &b = stepwise.vertices[i];
                    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.normalX == b.normalX && a.normalY == b.normalY &&
                                a.turn == b.turn && a.accumulatedCost == b.accumulatedCost &&
                                a.collapseCost == b.collapseCost && a.slideDistance == b.slideDistance)
                        << size << " " << reduction << " vertex " << i;
                }
            }
    }
}

TEST(OutlineTriangulateTest, TracedCombAndMazeStayWithinTheIndexRange)
{
    // A comb of 256 teeth, each taller than the one before (every tooth top
    // a line of its own across the teeth still rising), and a 512 x 512
    // maze, traced as a tight sprite mesh is (alpha threshold 0, little
    // reduction): the triangles grow with the outline, so the meshes fit
    // 16-bit indices instead of falling back to the quad.
    std::vector<std::pair<std::vector<uint8_t>, std::pair<int32_t, int32_t>>> images;
    {
        const int32_t w = 1024, h = 600;
        std::vector<uint8_t> comb(size_t(w * h * 4), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (y < 8 || (x % 4 < 2 && y < 300 + x / 4))
                    comb[size_t(y * w + x) * 4 + 3] = 255;
        images.push_back({comb, {w, h}});
    }
    images.push_back({OutlineMazeImage(512, 3, 2), {512, 512}});
    for (const auto& [pixels, size] : images)
    {
        OutlineTracer tracer;
        tracer.Trace(pixels.data(), size.first, size.second, 0, true, 0, 0.1f, 1.0f);
        size_t outlineVertices = 0;
        for (const TracedOutline& o : tracer.GetOutlines())
            outlineVertices += o.vertices.size();
        ASSERT_GT(outlineVertices, 1000u);
        dynamic_array<Vector2f> vertices;
        dynamic_array<uint16_t> indices;
        tracer.Triangulate(vertices, indices, false);
        ASSERT_FALSE(indices.empty()) << size.first;
        EXPECT_LE(vertices.size(), 3 * outlineVertices) << size.first;
        EXPECT_LE(indices.size() / 3, 3 * outlineVertices) << size.first;
        double area = 0.0;
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            const Vector2f &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
            area += 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
        }
        // Clipper scaled so that its whole-number crossings lose little.
        std::vector<std::vector<OutlineVertex>> contours;
        for (const TracedOutline& o : tracer.GetOutlines())
            contours.push_back(o.vertices);
        const double clipper = ClipperNonZeroUnionArea(
            contours, [](const OutlineVertex& v) { return std::make_pair(double(v.x), double(v.y)); }, 1 << 12);
        EXPECT_NEAR(area, clipper, 1e-2) << size.first;
    }
}
