#include "Platform/Tessellator/Tessellator.h"
#include "Platform/Tessellator/Testing/ClipperUnionArea.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <random>
#include <vector>

namespace
{
using TessContour = std::vector<std::pair<float, float>>;
using TessContours = std::vector<TessContour>;

constexpr double kTessClipperScale = 1 << 20;

// Brute-force winding number of the contours around (x / scale, y / scale).
// A triangle's centroid is passed as the sum of its corners with scale 3:
// unrounded, a centroid on an edge that a spike runs back over sees both
// edges of the spike or neither.
int32_t TessWindingAt(const TessContours& contours, double x, double y, double scale = 1.0)
{
    int32_t winding = 0;
    for (const TessContour& c : contours)
        for (size_t i = 0; i < c.size(); ++i)
        {
            const auto& a = c[i];
            const auto& b = c[(i + 1) % c.size()];
            const double ax = a.first * scale, ay = a.second * scale, by = b.second * scale;
            const double cross = (b.first - a.first) * (y - ay) - (x - ax) * (b.second - a.second);
            if (ay <= y && by > y && cross > 0)
                ++winding;
            else if (ay > y && by <= y && cross < 0)
                --winding;
        }
    return winding;
}

// Area of Clipper's non-zero union (the contours have whole coordinates;
// scaled so that Clipper's whole-number crossings lose little).
double TessClipperArea(const TessContours& contours)
{
    return ClipperNonZeroUnionArea(contours, [](const auto& p) { return p; }, kTessClipperScale);
}

// Area of CGAL's constrained triangulation of every contour edge, counting
// the faces whose centroid has a non-zero winding number.
double TessCgalArea(const TessContours& contours)
{
    using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
    using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>,
                                                     CGAL::Constrained_triangulation_face_base_2<Kernel>>;
    using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
    Cdt cdt;
    for (const TessContour& c : contours)
        for (size_t i = 0; i < c.size(); ++i)
        {
            const auto& a = c[i];
            const auto& b = c[(i + 1) % c.size()];
            if (a != b)
                cdt.insert_constraint(Kernel::Point_2(a.first, a.second), Kernel::Point_2(b.first, b.second));
        }
    double area = 0.0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
    {
        const auto &p0 = f->vertex(0)->point(), &p1 = f->vertex(1)->point(), &p2 = f->vertex(2)->point();
        const double cx = CGAL::to_double((p0.x() + p1.x() + p2.x()) / 3),
                     cy = CGAL::to_double((p0.y() + p1.y() + p2.y()) / 3);
        if (TessWindingAt(contours, cx, cy) != 0)
            area += std::fabs(CGAL::to_double(CGAL::area(p0, p1, p2)));
    }
    return area;
}

struct TessOutcome
{
    tess::TessResult result;
    double area = 0.0;
    size_t triangles = 0;
    size_t vertices = 0;
    size_t clockwise = 0;          // triangles with negative area
    size_t outside = 0;            // triangles whose centroid has winding 0
    size_t duplicatePositions = 0; // output vertices at the same position
    size_t openEdges = 0;          // a triangle edge with no triangle beside it, yet inside on both sides
};

void TessAddContours(tess::Tessellator& t, const TessContours& contours)
{
    for (const TessContour& c : contours)
    {
        std::vector<float> xy;
        for (const auto& p : c)
        {
            xy.push_back(p.first);
            xy.push_back(p.second);
        }
        t.AddContour(xy.data(), c.size());
    }
}

TessOutcome TessRun(const TessContours& contours)
{
    tess::Tessellator t;
    TessAddContours(t, contours);
    TessOutcome out;
    out.result = t.Tessellate();
    const std::vector<float>& v = t.GetVertices();
    const std::vector<uint32_t>& e = t.GetElements();
    out.triangles = t.GetTriangleCount();
    out.vertices = t.GetVertexCount();
    for (size_t i = 0; i < e.size(); i += 3)
    {
        const double ax = v[e[i] * 2], ay = v[e[i] * 2 + 1];
        const double bx = v[e[i + 1] * 2], by = v[e[i + 1] * 2 + 1];
        const double cx = v[e[i + 2] * 2], cy = v[e[i + 2] * 2 + 1];
        const double a = 0.5 * ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
        out.area += a;
        if (a < 0.0)
            ++out.clockwise;
        if (a > 1e-6 && TessWindingAt(contours, ax + bx + cx, ay + by + cy, 3.0) == 0)
            ++out.outside;
    }
    for (size_t i = 0; i < out.vertices; ++i)
        for (size_t j = i + 1; j < out.vertices; ++j)
            if (v[i * 2] == v[j * 2] && v[i * 2 + 1] == v[j * 2 + 1])
                ++out.duplicatePositions;
    // Neighbouring pieces share their vertices: an edge that no triangle
    // shares the other way round lies on the region's boundary, so just
    // beside it one side is outside. A vertex of one piece in the middle of
    // another's edge (a crack) leaves the edge inside on both. The probe is
    // off the middle, where contours of whole coordinates tend to touch.
    std::set<std::pair<uint32_t, uint32_t>> directed;
    for (size_t i = 0; i < e.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            directed.emplace(e[i + k], e[i + (k + 1) % 3]);
    for (const auto& [a, b] : directed)
    {
        if (directed.count({b, a}) != 0)
            continue;
        const double ax = v[a * 2], ay = v[a * 2 + 1], bx = v[b * 2], by = v[b * 2 + 1];
        const double length = std::hypot(bx - ax, by - ay);
        if (length < 1e-3)
            continue;
        const double step = 1e-4 / length;
        const double t = 0.41421356;
        const double mx = ax + (bx - ax) * t, my = ay + (by - ay) * t;
        const double nx = -(by - ay) * step, ny = (bx - ax) * step;
        if (TessWindingAt(contours, mx + nx, my + ny) != 0 && TessWindingAt(contours, mx - nx, my - ny) != 0)
            ++out.openEdges;
    }
    return out;
}

void TessExpectMatchesOracles(const TessContours& contours, const char* name)
{
    const TessOutcome out = TessRun(contours);
    ASSERT_EQ(out.result, tess::TessResult::kOk) << name;
    const double clipper = TessClipperArea(contours);
    EXPECT_NEAR(out.area, clipper, 1e-3 * (1.0 + clipper)) << name;
    EXPECT_NEAR(out.area, TessCgalArea(contours), 1e-3 * (1.0 + clipper)) << name;
    EXPECT_EQ(out.clockwise, 0u) << name;
    EXPECT_EQ(out.outside, 0u) << name;
    EXPECT_EQ(out.duplicatePositions, 0u) << name;
    EXPECT_EQ(out.openEdges, 0u) << name;
}
} // namespace

TEST(TessellatorTest, HandShapesCoverTheNonZeroRegion)
{
    struct Case
    {
        const char* name;
        TessContours contours;
        double area; // worked out by hand
    };
    const Case cases[] = {
        {"square", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 16},
        {"clockwise square", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}}, 16},
        {"ring: hole of the opposite orientation", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}}, 32},
        {"same-orientation squares overlapping", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}}, 28},
        {"opposite-orientation overlap cancels", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}}, 24},
        {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 8},
        {"pentagram fills its centre", {{{0, 10}, {6, -8}, {-10, 3}, {10, 3}, {-6, -8}}}, 0},
        {"squares sharing a corner", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}, 8},
        {"squares sharing an edge", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}}, 8},
        {"contour of two points", {{{0, 0}, {3, 3}}}, 0},
        {"spike through a triangle", {{{2, 2}, {5, 2}, {8, 8}, {5, 2}}, {{5, 12}, {8, 4}, {5, 1}}}, 16.5},
    };
    for (const Case& c : cases)
    {
        TessExpectMatchesOracles(c.contours, c.name);
        // Crossings round to float vertices.
        if (c.area > 0)
        {
            EXPECT_NEAR(TessRun(c.contours).area, c.area, 1e-6) << c.name;
        }
    }
    // A shared corner comes out as one vertex; squares sharing a whole edge
    // are one rectangle, the edge inside it.
    EXPECT_EQ(TessRun(cases[7].contours).vertices, 7u);
    EXPECT_EQ(TessRun(cases[8].contours).vertices, 4u);
}

TEST(TessellatorTest, ContoursMeetingAtOneCornerMatchTheExactArea)
{
    // Three contours whose edges meet at (0, 10) from many sides, one edge
    // twice in one direction and once in each direction by two contours.
    // Clipper's non-zero union of these comes out 5.93 short. The exact area,
    // 1948257 / 56287, is worked out in rational numbers slab by slab.
    const TessContours contours = {{{6, 2}, {11, 7}, {0, 10}, {0, 4}},
                                   {{6, 2}, {0, 4}, {12, 10}, {0, 10}},
                                   {{0, 10}, {9, 9}, {6, 2}, {0, 10}, {9, 9}, {3, 3}}};
    const double exact = 1948257.0 / 56287.0;
    TessExpectMatchesOracles(contours, "contours meeting at one corner");
    EXPECT_NEAR(TessRun(contours).area, exact, 1e-4);
    EXPECT_NEAR(TessClipperArea(contours), exact, 1e-4);
    EXPECT_NEAR(TessCgalArea(contours), exact, 1e-6);
}

TEST(TessellatorTest, RandomContourSetsMatchClipperAndCgal)
{
    std::mt19937 rng(20261218);
    for (int iteration = 0; iteration < 300; ++iteration)
    {
        // Points from a small pool so that contours share vertices and edges.
        // x is drawn before y in its own statement: the order in which a
        // call's arguments are evaluated differs between compilers.
        std::uniform_int_distribution<int> coord(0, 12), count(3, 8), contours(1, 4);
        const auto randomPoint = [&] {
            const float x = float(coord(rng));
            const float y = float(coord(rng));
            return std::make_pair(x, y);
        };
        std::vector<std::pair<float, float>> pool;
        for (int i = 0; i < 10; ++i)
            pool.push_back(randomPoint());
        std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
        TessContours set(size_t(contours(rng)));
        for (TessContour& c : set)
        {
            const int n = count(rng);
            for (int i = 0; i < n; ++i)
                c.push_back(iteration % 2 == 0 ? pool[pick(rng)] : randomPoint());
        }
        TessExpectMatchesOracles(set, ("random set " + std::to_string(iteration)).c_str());
        if (HasFailure())
            return;
    }
}

TEST(TessellatorTest, FailuresGiveNoTriangles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, 1e30f})
    {
        tess::Tessellator t;
        const float square[] = {0, 0, 4, 0, 4, 4, 0, 4};
        t.AddContour(square, 4);
        const float broken[] = {1, 1, bad, 1, 2, 2};
        t.AddContour(broken, 3);
        EXPECT_EQ(t.Tessellate(), tess::TessResult::kNonFiniteInput);
        EXPECT_EQ(t.GetTriangleCount(), 0u);
        EXPECT_EQ(t.GetVertexCount(), 0u);
    }
    tess::Tessellator empty;
    empty.AddContour(nullptr, 5);
    EXPECT_EQ(empty.Tessellate(), tess::TessResult::kOk);
    EXPECT_EQ(empty.GetTriangleCount(), 0u);
}

namespace
{
struct TessPieces
{
    double area = 0.0;
    size_t count = 0;
    size_t largest = 0;     // most corners of one piece
    size_t notConvex = 0;   // a right turn or no area
    size_t outside = 0;     // centroid outside the odd region
};

// Odd rule, merged into pieces of at most maxVertices corners.
TessPieces TessRunOddPieces(const TessContours& contours, int32_t maxVertices)
{
    tess::Tessellator t;
    t.SetWindingRule(tess::WindingRule::kOdd);
    TessAddContours(t, contours);
    TessPieces out;
    if (t.Tessellate() != tess::TessResult::kOk)
        return out;
    out.count = t.MergeConvexPolygons(maxVertices);
    const std::vector<float>& v = t.GetVertices();
    const std::vector<int32_t>& e = t.GetPolygons();
    const size_t size = t.GetPolygonSize();
    for (size_t p = 0; p < out.count; ++p)
    {
        std::vector<std::pair<double, double>> corners;
        for (size_t k = 0; k < size && e[p * size + k] >= 0; ++k)
            corners.emplace_back(v[size_t(e[p * size + k]) * 2], v[size_t(e[p * size + k]) * 2 + 1]);
        out.largest = std::max(out.largest, corners.size());
        double area = 0.0, cx = 0.0, cy = 0.0;
        bool convex = corners.size() >= 3;
        for (size_t k = 0; k < corners.size(); ++k)
        {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % corners.size()];
            const auto& c = corners[(k + 2) % corners.size()];
            area += 0.5 * (a.first * b.second - b.first * a.second);
            if ((b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first) < 0.0)
                convex = false;
            cx += a.first / double(corners.size());
            cy += a.second / double(corners.size());
        }
        if (!convex || !(area > 0.0))
            ++out.notConvex;
        if ((TessWindingAt(contours, cx, cy) & 1) == 0)
            ++out.outside;
        out.area += area;
    }
    return out;
}
} // namespace

TEST(TessellatorTest, OddRuleConvexPiecesCoverTheEvenOddUnion)
{
    struct Case
    {
        const char* name;
        TessContours contours;
        double area;   // by hand
        size_t pieces; // the fewest convex pieces
    };
    const Case cases[] = {
        {"square: one piece", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 16, 1},
        {"L of six points", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}}, 7, 2},
        {"hole of the same orientation stays empty", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}, 32, 4},
        {"overlap of two paths is empty", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}}, 24, 4},
        {"pentagram leaves its centre empty", {{{0, 10}, {6, -8}, {-10, 3}, {10, 3}, {-6, -8}}}, 0, 5},
    };
    for (const Case& c : cases)
    {
        const TessPieces out = TessRunOddPieces(c.contours, 8);
        const double clipper =
            ClipperUnionArea(c.contours, [](const auto& p) { return p; }, kTessClipperScale, ClipperLib::pftEvenOdd);
        EXPECT_NEAR(out.area, clipper, 1e-3 * (1.0 + clipper)) << c.name;
        if (c.area > 0)
        {
            EXPECT_NEAR(out.area, c.area, 1e-9) << c.name;
        }
        EXPECT_GE(out.count, c.pieces) << c.name;
        EXPECT_LE(out.count, c.pieces * 2) << c.name;
        EXPECT_EQ(out.notConvex, 0u) << c.name;
        EXPECT_EQ(out.outside, 0u) << c.name;
    }
}

TEST(TessellatorTest, MergedPiecesStayConvexAndWithinTheLimit)
{
    // A 20-point circle needs at least 3 pieces of 8 corners.
    TessContour circle;
    for (int k = 0; k < 20; ++k)
        circle.emplace_back(float(10.0 * std::cos(k * 0.3141592653589793)), float(10.0 * std::sin(k * 0.3141592653589793)));
    for (int32_t limit : {3, 4, 8})
    {
        const TessPieces out = TessRunOddPieces({circle}, limit);
        EXPECT_LE(out.largest, size_t(limit));
        EXPECT_EQ(out.notConvex, 0u);
        EXPECT_NEAR(out.area, ClipperUnionArea(TessContours{circle}, [](const auto& p) { return p; }, kTessClipperScale,
                                               ClipperLib::pftEvenOdd),
                    1e-3);
    }
    EXPECT_LT(TessRunOddPieces({circle}, 8).count, TessRunOddPieces({circle}, 3).count);

    std::mt19937 rng(78104);
    std::uniform_int_distribution<int> coord(0, 12), count(3, 9), contours(1, 3);
    for (int iteration = 0; iteration < 200; ++iteration)
    {
        TessContours set(size_t(contours(rng)));
        for (TessContour& c : set)
            for (int i = count(rng); i > 0; --i)
                c.emplace_back(float(coord(rng)), float(coord(rng)));
        const TessPieces out = TessRunOddPieces(set, 8);
        const double clipper =
            ClipperUnionArea(set, [](const auto& p) { return p; }, kTessClipperScale, ClipperLib::pftEvenOdd);
        EXPECT_NEAR(out.area, clipper, 1e-3 * (1.0 + clipper)) << "random set " << iteration;
        EXPECT_LE(out.largest, 8u) << "random set " << iteration;
        EXPECT_EQ(out.notConvex, 0u) << "random set " << iteration;
        EXPECT_EQ(out.outside, 0u) << "random set " << iteration;
        if (HasFailure())
            return;
    }
}

namespace
{
// A comb of teeth one unit wide along the top of a base one unit high, each
// tooth taller than the one before, so that every tooth top is a line of its
// own that crosses all the teeth still rising. 4 × teeth vertices.
TessContour TessComb(int teeth)
{
    TessContour c = {{0, 0}, {float(teeth * 2 - 1), 0}};
    for (int i = teeth - 1; i >= 0; --i)
    {
        const float top = float(10 + i);
        c.emplace_back(float(i * 2 + 1), top);
        c.emplace_back(float(i * 2), top);
        if (i > 0)
        {
            c.emplace_back(float(i * 2), 1);
            c.emplace_back(float(i * 2 - 1), 1);
        }
    }
    return c;
}

// A band wound turns times round the origin, the outer rim out and the inner
// rim back: a simple polygon of 2 × points vertices whose arms cross every
// line.
TessContour TessSpiral(int points, double turns)
{
    TessContour c;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < points; ++i)
    {
        const double t = turns * 2 * pi * i / (points - 1);
        const double r = 10 + 6 * t;
        c.emplace_back(float(r * std::cos(t)), float(r * std::sin(t)));
    }
    for (int i = points - 1; i >= 0; --i)
    {
        const double t = turns * 2 * pi * i / (points - 1);
        const double r = 6 + 6 * t;
        c.emplace_back(float(r * std::cos(t)), float(r * std::sin(t)));
    }
    return c;
}

// The walls of a perfect maze of cells × cells rooms (a random depth-first
// carve), as pixel outlines with the inside on the left and no vertex where
// a run goes straight on: the walls are connected, so one outer outline and
// one hole (the passages).
TessContours TessMaze(int cells, uint32_t seed)
{
    const int size = cells * 2 + 1;
    std::vector<uint8_t> wall(size_t(size * size), 1);
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    wall[size_t(1 * size + 1)] = 0;
    while (!stack.empty())
    {
        const auto [cx, cy] = stack.back();
        std::vector<std::pair<int, int>> options;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps)
        {
            const int nx = cx + s[0], ny = cy + s[1];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && wall[size_t((ny * 2 + 1) * size + nx * 2 + 1)])
                options.emplace_back(nx, ny);
        }
        if (options.empty())
        {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = options[rng() % options.size()];
        wall[size_t((ny * 2 + 1) * size + nx * 2 + 1)] = 0;
        wall[size_t((cy + ny + 1) * size + cx + nx + 1)] = 0;
        stack.emplace_back(nx, ny);
    }
    const auto set = [&](int x, int y) { return x >= 0 && y >= 0 && x < size && y < size && wall[size_t(y * size + x)]; };
    // Unit boundary edges, counter-clockwise round each wall pixel, keyed by
    // their start corner (no two wall pixels touch at a corner alone, so each
    // corner starts at most one).
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (set(x, y))
            {
                if (!set(x, y - 1))
                    edges[{x, y}] = {x + 1, y};
                if (!set(x + 1, y))
                    edges[{x + 1, y}] = {x + 1, y + 1};
                if (!set(x, y + 1))
                    edges[{x + 1, y + 1}] = {x, y + 1};
                if (!set(x - 1, y))
                    edges[{x, y + 1}] = {x, y};
            }
    TessContours contours;
    while (!edges.empty())
    {
        std::vector<std::pair<int, int>> loop;
        auto at = edges.begin()->first;
        while (edges.count(at))
        {
            loop.push_back(at);
            const auto to = edges[at];
            edges.erase(at);
            at = to;
        }
        TessContour c;
        for (size_t i = 0; i < loop.size(); ++i)
        {
            const auto& a = loop[(i + loop.size() - 1) % loop.size()];
            const auto& b = loop[i];
            const auto& n = loop[(i + 1) % loop.size()];
            if ((b.first - a.first) * (n.second - b.second) != (b.second - a.second) * (n.first - b.first))
                c.emplace_back(float(b.first), float(b.second));
        }
        contours.push_back(c);
    }
    return contours;
}
} // namespace

TEST(TessellatorTest, OutputGrowsLinearlyOnCombsSpiralsAndMazes)
{
    struct Case
    {
        std::string name;
        TessContours contours;
        size_t holes; // SIZE_MAX: contours that run over each other
    };
    std::vector<Case> cases;
    {
        // Teeth as rectangles of their own, each sharing its sides with its
        // neighbours' up to the lower top: edges running over each other.
        TessContours teeth;
        for (int i = 0; i < 200; ++i)
            teeth.push_back({{float(i), 0}, {float(i + 1), 0}, {float(i + 1), float(10 + i)}, {float(i), float(10 + i)}});
        cases.push_back({"touching teeth", teeth, SIZE_MAX});
    }
    for (int teeth : {50, 200, 400})
        cases.push_back({"comb of " + std::to_string(teeth) + " teeth", {TessComb(teeth)}, 0});
    for (int points : {100, 400, 1600})
        cases.push_back({"spiral of " + std::to_string(points * 2) + " points", {TessSpiral(points, 6)}, 0});
    for (int cells : {8, 32, 64})
        cases.push_back({"maze of " + std::to_string(cells) + " cells", TessMaze(cells, uint32_t(cells)), 1});
    for (const Case& c : cases)
    {
        size_t n = 0;
        for (const TessContour& contour : c.contours)
            n += contour.size();
        ASSERT_TRUE(c.holes == SIZE_MAX || c.contours.size() == c.holes + 1) << c.name;
        const TessOutcome out = TessRun(c.contours);
        ASSERT_EQ(out.result, tess::TessResult::kOk) << c.name;
        // Every output vertex lies on the boundary (a contour vertex, or a
        // point of a contour edge where a piece is cut), at most two cut
        // points per contour vertex; a conforming triangulation of a region
        // with only boundary vertices has vertices - 2 + 2 per hole
        // triangles.
        EXPECT_LE(out.vertices, 3 * n) << c.name;
        if (c.holes != SIZE_MAX)
            EXPECT_EQ(out.triangles + 2, out.vertices + 2 * c.holes) << c.name;
        else
            EXPECT_LE(out.triangles, 3 * n) << c.name;
        // The polygon collider's path: odd rule, merged into convex pieces.
        const TessPieces pieces = TessRunOddPieces(c.contours, 8);
        EXPECT_NEAR(pieces.area, out.area, 1e-3 * (1.0 + out.area)) << c.name;
        EXPECT_LE(pieces.count, out.triangles) << c.name;
        EXPECT_EQ(pieces.notConvex, 0u) << c.name;
        EXPECT_NEAR(out.area, TessClipperArea(c.contours), 1e-3 * (1.0 + out.area)) << c.name;
        EXPECT_EQ(out.clockwise, 0u) << c.name;
        EXPECT_EQ(out.outside, 0u) << c.name;
        EXPECT_EQ(out.openEdges, 0u) << c.name;
    }
}
