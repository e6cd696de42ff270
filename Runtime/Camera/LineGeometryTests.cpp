// The strip a polyline becomes, against values worked out by hand: the
// pairs of a plain segment, miters (kept, cut to their limit, falling back
// on a hairpin), the vertex counts with corners, caps and loops, the
// texture modes, what the strips of corners, caps and loops mean
// geometrically (offset lines, fan and cap radii, u along the length), and a
// guarded buffer around random lines that shows each build writes exactly
// its count.
#include "Runtime/Camera/LineGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct LineTestVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};
static_assert(sizeof(LineTestVertex) == kLineVertexStridePlain, "the plain layout");

struct LineGeometryTestCase
{
    std::vector<Vector3f> points;
    bool loop = false;
    int32_t corners = 0;
    int32_t caps = 0;
    int32_t alignment = 1;
    int32_t textureMode = 0;
    float width = 1.0f;
};

// Builds with identity matrices (alignment space is world space) into a
// buffer with guard bytes after the reserved range; fails the test when the
// guard is touched.
std::vector<LineTestVertex> BuildLineForTest(const LineGeometryTestCase& c, bool lighting = false)
{
    LineParameters parameters(kMemTempAlloc);
    parameters.numCornerVertices = c.corners;
    parameters.numCapVertices = c.caps;
    parameters.alignment = c.alignment;
    parameters.textureMode = c.textureMode;
    parameters.widthMultiplier = c.width;
    parameters.generateLightingData = lighting ? 1 : 0;
    const uint64_t count = CalculateLineVertexCount(c.points.size(), c.loop, c.corners, c.caps);
    const size_t stride = lighting ? kLineVertexStrideLighting : kLineVertexStridePlain;
    constexpr size_t kGuard = 256;
    std::vector<uint8_t> buffer(size_t(count) * stride + kGuard, 0xCD);
    const Matrix4x4f identity = Matrix4x4f::identity;
    EXPECT_TRUE(BuildLineStrip(buffer.data(), parameters, identity, identity, c.points.data(),
                                  int32_t(c.points.size()) + (c.loop ? 1 : 0), c.loop));
    for (size_t i = size_t(count) * stride; i < buffer.size(); ++i)
        if (buffer[i] != 0xCD)
        {
            ADD_FAILURE() << "write past the reserved range at byte " << i;
            break;
        }
    std::vector<LineTestVertex> out;
    if (lighting)
        return out;
    out.resize(size_t(count));
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(LineTestVertex));
    return out;
}

void ExpectLineVertex(const LineTestVertex& vertex, float x, float y, float u, float v)
{
    EXPECT_NEAR(vertex.x, x, 1e-5f);
    EXPECT_NEAR(vertex.y, y, 1e-5f);
    EXPECT_NEAR(vertex.u, u, 1e-5f);
    EXPECT_NEAR(vertex.v, v, 1e-5f);
}

TEST(LineGeometry, TwoPointsGiveOnePairAtEachEnd)
{
    LineGeometryTestCase c;
    c.points = {Vector3f(0, 0, 0), Vector3f(4, 0, 0)};
    const std::vector<LineTestVertex> v = BuildLineForTest(c);
    ASSERT_EQ(v.size(), 4u);
    // The step direction is (-4, 0), so n = (0, 1): P - h·n first, with v 1.
    ExpectLineVertex(v[0], 0, -0.5f, 0, 1);
    ExpectLineVertex(v[1], 0, 0.5f, 0, 0);
    ExpectLineVertex(v[2], 4, -0.5f, 1, 1);
    ExpectLineVertex(v[3], 4, 0.5f, 1, 0);
    EXPECT_EQ(v[0].color[0], 255);
    EXPECT_EQ(v[0].color[3], 255);
}

TEST(LineGeometry, CollinearPointsKeepTheWidth)
{
    LineGeometryTestCase c;
    c.points = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(4, 0, 0)};
    const std::vector<LineTestVertex> v = BuildLineForTest(c);
    ASSERT_EQ(v.size(), 6u);
    ExpectLineVertex(v[2], 2, -0.5f, 0.5f, 1);
    ExpectLineVertex(v[3], 2, 0.5f, 0.5f, 0);
}

TEST(LineGeometry, MitersOfARightAngleAndOfAHairpin)
{
    struct MiterCase
    {
        const char* name;
        std::vector<Vector3f> points;
        float miterX, miterY;
    };
    const float r = std::sqrt(0.5f);
    const MiterCase cases[] = {
        // A long arriving step: the miter is the corner of the offset lines.
        {"right angle", {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0)}, 1.0f, -1.0f},
        // The arriving step is 0.5 in the plane (ratio 0.25), so the limit
        // is max(1, 0.75) = 1; z keeps the step long enough not to be pulled.
        {"cut to the limit", {Vector3f(0, 0, 0), Vector3f(0.5f, 0, 10), Vector3f(0.5f, 2, 10)}, r, -r},
        // n2 ≈ -n1: the far intersection (x = 8000) is weighted by
        // c = 50·|n1 + n2|² = 3.125e-6, leaving -n1 + (0.025, 0).
        {"hairpin", {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 0.001f, 0)}, 0.025f, -1.0f},
    };
    for (const MiterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineStripJob scratch;
        ASSERT_TRUE(scratch.Allocate(3));
        scratch.alignment = 1;
        float total = 0.0f;
        PrepareLineStrip(scratch, total, Matrix4x4f::identity, c.points.data(), 1.0f);
        EXPECT_NEAR(scratch.miter[0][0], c.miterX, 1e-3f);
        EXPECT_NEAR(scratch.miter[0][1], c.miterY, 1e-3f);
        scratch.Free();
    }
}

// The normals and miters the point pass leaves, worked out by hand (widths
// 1, facing along z).
TEST(LineGeometry, PointPassFallsBackAveragesShortSegmentsAndMitersParallelNeighbours)
{
    struct FrameCase
    {
        const char* name;
        std::vector<Vector3f> points;
        // Expected normals of slots 0..n-1, then the miters.
        std::vector<std::array<float, 2>> normals, miters;
    };
    const FrameCase cases[] = {
        // No direction anywhere: (1, 0, 0), whose normal is (0, -1).
        {"coincident points", {Vector3f(1, 2, 0), Vector3f(1, 2, 0)}, {{0, -1}, {0, -1}}, {}},
        // The last segment is 0.5 long (ratio 0.25): both its normals
        // become their plain average, normalize((0, 1) + (-0.8, 0.6)).
        {"ratio 0.25 averages",
         {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4.3f, 0.4f, 0)},
         {{0, 1}, {-0.4472136f, 0.8944272f}, {-0.4472136f, 0.8944272f}},
         {{0.0f, 0.0f}}},
        // 1.5 long (ratio 0.75, f 0.5): each moves half way back from the
        // average a = (-0.4, 0.8): normalize(-0.2, 0.9) and normalize(-0.6, 0.7).
        {"ratio 0.75 pulls half way",
         {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4.9f, 1.2f, 0)},
         {{0, 1}, {-0.2169305f, 0.9761871f}, {-0.6507914f, 0.7592566f}},
         {{0.0f, 0.0f}}},
        // Equal slopes: -nA.
        {"collinear", {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(4, 0, 0)}, {{0, 1}, {0, 1}, {0, 1}}, {{0, -1}}},
        // Vertical: both slopes clamp to the same bound, -nA again.
        {"vertical", {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 4, 0)}, {{-1, 0}, {-1, 0}, {-1, 0}}, {{1, 0}}},
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineStripJob job;
        ASSERT_TRUE(job.Allocate(c.points.size()));
        job.alignment = 1;
        float total = -1.0f;
        const float4 lanes = PrepareLineStrip(job, total, Matrix4x4f::identity, c.points.data(), 1.0f);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(lanes[lane], total);
        EXPECT_GE(total, 1e-6f);
        for (size_t i = 0; i < c.normals.size(); ++i)
        {
            EXPECT_NEAR(job.normal[i][0], c.normals[i][0], 1e-5f) << "normal " << i;
            EXPECT_NEAR(job.normal[i][1], c.normals[i][1], 1e-5f) << "normal " << i;
        }
        // The averaged cases' miter is checked only for being finite.
        for (size_t i = 0; i < c.miters.size(); ++i)
        {
            EXPECT_TRUE(std::isfinite(job.miter[i][0]) && std::isfinite(job.miter[i][1]));
            if (c.miters[i][0] != 0.0f || c.miters[i][1] != 0.0f)
            {
                EXPECT_NEAR(job.miter[i][0], c.miters[i][0], 1e-5f) << "miter " << i;
                EXPECT_NEAR(job.miter[i][1], c.miters[i][1], 1e-5f) << "miter " << i;
            }
        }
        job.Free();
    }
}

TEST(LineGeometry, AClosedLineRepeatsItsEndsAroundItsPoints)
{
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 4, 0), Vector3f(0, 4, 0)};
    LineStripJob job;
    ASSERT_TRUE(job.Allocate(points.size() + 3));
    job.alignment = 1;
    job.loop = 1;
    float total = 0.0f;
    PrepareLineStrip(job, total, Matrix4x4f::identity, points.data(), 1.0f);
    // Slots: last point, the four, first, second.
    const size_t order[] = {3, 0, 1, 2, 3, 0, 1};
    for (size_t s = 0; s < 7; ++s)
    {
        EXPECT_EQ(job.points[s][0], points[order[s]].x) << "slot " << s;
        EXPECT_EQ(job.points[s][1], points[order[s]].y) << "slot " << s;
        EXPECT_EQ(job.points[s][3], 1.0f);
    }
    // Lengths count from slot 2 to slot 5: the perimeter once.
    const float lengths[] = {0, 0, 3, 4, 3, 4, 0};
    for (size_t s = 0; s < 7; ++s)
        EXPECT_NEAR(job.dist[s], lengths[s], 1e-6f) << "slot " << s;
    EXPECT_NEAR(total, 14.0f, 1e-5f);
    job.Free();
}

TEST(LineGeometry, ColoursAreClampedToBytesAndLitPairsFaceTheirOffset)
{
    LineParameters parameters(kMemTempAlloc);
    const GradientColorKey colors[2] = {{ColorRGBAf(0.5f, -0.2f, 1.7f, 1), 0.0f}, {ColorRGBAf(0.5f, -0.2f, 1.7f, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{0.5f, 0.0f}, {0.5f, 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    parameters.colorGradient.SetAlphaKeys(alphas, 2);
    parameters.alignment = 1;
    parameters.generateLightingData = 1;
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0)};
    std::vector<uint8_t> buffer(6 * kLineVertexStrideLighting);
    ASSERT_TRUE(BuildLineStrip(buffer.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity, points, 3, false));
    struct LitVertex
    {
        float position[3], normal[3];
        uint8_t color[4];
        float u, v, tangent[4];
    };
    static_assert(sizeof(LitVertex) == kLineVertexStrideLighting, "the lit layout");
    LitVertex v[6];
    std::memcpy(v, buffer.data(), sizeof(v));
    for (const LitVertex& vertex : v)
    {
        EXPECT_EQ(vertex.color[0], 128);
        EXPECT_EQ(vertex.color[1], 0);
        EXPECT_EQ(vertex.color[2], 255);
        EXPECT_EQ(vertex.color[3], 128);
        EXPECT_EQ(vertex.normal[2], 1.0f);
        EXPECT_EQ(vertex.tangent[3], 1.0f);
    }
    // The first pair is offset along n = (0, 1): tangent (n.y, n.x) = (1, 0).
    EXPECT_NEAR(v[0].tangent[0], 1.0f, 1e-6f);
    EXPECT_NEAR(v[0].tangent[1], 0.0f, 1e-6f);
    // The corner pair along its miter m = (1, -1): tangent (m.y, m.x).
    EXPECT_NEAR(v[2].position[0], 2.5f, 1e-5f);
    EXPECT_NEAR(v[2].position[1], -0.5f, 1e-5f);
    EXPECT_NEAR(v[2].tangent[0], -1.0f, 1e-4f);
    EXPECT_NEAR(v[2].tangent[1], 1.0f, 1e-4f);
}

TEST(LineGeometry, VertexCountsOfCornersCapsAndLoops)
{
    struct CountCase
    {
        size_t points;
        bool loop;
        int32_t corners, caps;
        uint64_t expected;
    };
    const CountCase cases[] = {
        {2, false, 0, 0, 4},  {3, false, 4, 0, 14}, {4, true, 4, 0, 42}, {2, false, 0, 2, 20},
        {4, true, 0, 4, 10},  {1, false, 4, 4, 0},  {0, true, 0, 0, 0},  {5, false, -3, -1, 10},
        {3, false, 500, 0, 2 * 3 + 2 * 90 * 1},
    };
    for (const CountCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << " points, loop " << c.loop << ", C " << c.corners << ", K "
                                        << c.caps);
        EXPECT_EQ(CalculateLineVertexCount(c.points, c.loop, c.corners, c.caps), c.expected);
    }
}

TEST(LineGeometry, TextureModes)
{
    LineGeometryTestCase c;
    c.points = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(5, 0, 0)};
    c.textureMode = 1;
    std::vector<LineTestVertex> v = BuildLineForTest(c);
    EXPECT_NEAR(v[2].u, 2.0f, 1e-5f);
    EXPECT_NEAR(v[4].u, 5.0f, 1e-5f);

    c.points.clear();
    for (int i = 0; i < 6; ++i)
        c.points.push_back(Vector3f(float(i * i), 0, 0));
    for (size_t points : {5, 6})
        for (int mode : {2, 3})
        {
            SCOPED_TRACE(testing::Message() << points << " points, mode " << mode);
            c.points.clear();
            for (size_t i = 0; i < points; ++i)
                c.points.push_back(Vector3f(float(i * i), 0, 0));
            c.textureMode = mode;
            v = BuildLineForTest(c);
            for (size_t i = 0; i < points; ++i)
                EXPECT_NEAR(v[2 * i].u, mode == 3 ? float(i) : float(i) / float(points - 1), 1e-5f);
        }
    c.textureMode = 7;
    v = BuildLineForTest(c);
    EXPECT_NEAR(v[2].u, 1.0f / 25.0f, 1e-5f);
}

TEST(LineGeometry, CapsAndCornersSweepAroundTheirPoints)
{
    LineGeometryTestCase c;
    c.points = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4, 4, 0)};
    c.caps = 1;
    c.corners = 2;
    const std::vector<LineTestVertex> v = BuildLineForTest(c);
    ASSERT_EQ(v.size(), 2 * 3 + 2 * 2 * 1 + 4 + 8u);
    // Start cap: K + 2 = 3 pairs (arc, centre), the arc from P + h·n over
    // P - h·d̂ to P - h·n; then the end pair.
    ExpectLineVertex(v[0], 0, 0.5f, 0, 0);
    ExpectLineVertex(v[1], 0, 0, 0, 0.5f);
    ExpectLineVertex(v[2], -0.5f, 0, 0, 0.5f);
    ExpectLineVertex(v[4], 0, -0.5f, 0, 1);
    // Every vertex of the corner fan lies within the width of the corner.
    for (size_t i = 8; i < 14; ++i)
        EXPECT_LE(std::hypot(v[i].x - 4.0f, v[i].y), 0.5f * std::sqrt(2.0f) + 1.0f + 1e-4f);
}

TEST(LineGeometry, RandomLinesWriteExactlyTheirCountWithFiniteValues)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 200; ++round)
    {
        LineGeometryTestCase c;
        const int n = 2 + pick(random);
        for (int i = 0; i < n; ++i)
        {
            // Repeated and eye-parallel points come up often.
            if (i > 0 && pick(random) < 2)
                c.points.push_back(c.points.back() + Vector3f(0, 0, float(pick(random) % 2)));
            else
                c.points.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
        }
        c.loop = pick(random) < 3;
        c.corners = pick(random) - 2;
        c.caps = pick(random) - 2;
        c.alignment = pick(random) % 3;
        c.textureMode = pick(random) % 5;
        c.width = 0.1f + float(pick(random));
        SCOPED_TRACE(round);
        for (const LineTestVertex& vertex : BuildLineForTest(c))
        {
            ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
            ASSERT_TRUE(std::isfinite(vertex.u) && std::isfinite(vertex.v));
        }
        BuildLineForTest(c, true);
    }
}

// What a strip in the X-Y plane (alignment 1, world points) means, checked on
// the engine's vertices from the line's own points: the body of each segment
// lies between the segment's two offset lines at the half width h, left of
// the direction of travel with v 0 and right with v 1; a mitred point sits on
// the offset lines of both its segments; a corner fan turns the full width
// 2h about one pivot on the inner corner of the offset lines, from across
// the arriving segment to across the leaving one in C even steps; a cap is a
// half circle of radius h about the end point, outside the line, in K + 1
// even steps; u is the length run so far (mode 0 over the whole length, 1
// in units), the point index (3) or its fraction (2), the same for every
// vertex of a point.
struct LineMeaningCase
{
    const char* name;
    std::vector<Vector3f> points;
    bool loop;
    int32_t corners, caps, textureMode;
    float widthMultiplier;
    // The width curve's values at 0 and 1 (one key when they are equal).
    float startWidth, endWidth;
};

struct LineMeaningPoint
{
    double x, y;
};
LineMeaningPoint operator-(const LineMeaningPoint& a, const LineMeaningPoint& b) { return {a.x - b.x, a.y - b.y}; }
double Dot(const LineMeaningPoint& a, const LineMeaningPoint& b) { return a.x * b.x + a.y * b.y; }
double Cross(const LineMeaningPoint& a, const LineMeaningPoint& b) { return a.x * b.y - a.y * b.x; }
double Length(const LineMeaningPoint& a) { return std::hypot(a.x, a.y); }

// A segment with its unit direction and the unit normal to its left.
struct LineMeaningSegment
{
    LineMeaningPoint a, u, left;
    double length;
    LineMeaningSegment(LineMeaningPoint from, LineMeaningPoint to) : a(from)
    {
        const LineMeaningPoint d = to - from;
        length = Length(d);
        u = {d.x / length, d.y / length};
        left = {-u.y, u.x};
    }
    double Across(const LineMeaningPoint& p) const { return Dot(p - a, left); }
    double Along(const LineMeaningPoint& p) const { return Dot(p - a, u); }
};

class LineMeaningChecker
{
public:
    LineMeaningChecker(const LineMeaningCase& c, const std::vector<LineTestVertex>& vertices)
        : m_Case(c), m_Vertices(vertices)
    {
        for (const Vector3f& p : c.points)
            m_Points.push_back({p.x, p.y});
        const size_t n = m_Points.size();
        for (size_t i = 0; i + 1 < n; ++i)
            m_Segments.emplace_back(m_Points[i], m_Points[i + 1]);
        if (c.loop)
            m_Segments.emplace_back(m_Points[n - 1], m_Points[0]);
        double total = 0;
        for (const LineMeaningSegment& segment : m_Segments)
            total += segment.length;
        m_Total = total;
    }

    void Check()
    {
        const size_t n = m_Points.size();
        if (m_Case.loop)
        {
            // The strip starts on the leaving side of the first point (the
            // last pair of its fan) and closes with its whole fan.
            const size_t slots = n + 1;
            for (size_t slot = 0; slot < slots; ++slot)
            {
                const size_t point = slot % n;
                const LineMeaningSegment& in = m_Segments[(point + n - 1) % n];
                const LineMeaningSegment& out = m_Segments[point];
                CheckInterior(point, in, out, slot == 0, m_Case.widthMultiplier * 0.5, LoopU(slot));
            }
        }
        else
        {
            const double h0 = m_Case.startWidth * m_Case.widthMultiplier * 0.5;
            const double h1 = m_Case.endWidth * m_Case.widthMultiplier * 0.5;
            if (m_Case.caps >= 1)
                CheckCap(m_Points[0], m_Segments.front(), false, h0, OpenU(0));
            CheckEndPair(m_Points[0], m_Segments.front(), h0, OpenU(0));
            for (size_t point = 1; point + 1 < n; ++point)
                CheckInterior(point, m_Segments[point - 1], m_Segments[point], false,
                              m_Case.startWidth == m_Case.endWidth ? h0 : -1.0, OpenU(point));
            CheckEndPair(m_Points[n - 1], m_Segments.back(), h1, OpenU(n - 1));
            if (m_Case.caps >= 1)
                CheckCap(m_Points[n - 1], m_Segments.back(), true, h1, OpenU(n - 1));
        }
        EXPECT_EQ(m_Next, m_Vertices.size()) << "vertices the walk did not reach";
    }

private:
    static constexpr double kTolerance = 2e-4;
    // Where the offset lines of two segments meet: the corner is found
    // through the lines' slopes, clamped to +-100000, so an upright segment's
    // offset line is met up to about 1/500 of the width off.
    static constexpr double kCornerTolerance = 5e-3;

    // Length run up to point i along the open line, and the u of mode m.
    double OpenU(size_t point) const
    {
        double run = 0;
        for (size_t i = 0; i < point; ++i)
            run += m_Segments[i].length;
        const double index = double(point), last = double(m_Points.size() - 1);
        switch (m_Case.textureMode)
        {
            case 1: return run;
            case 2: return index / last;
            case 3: return index;
            default: return run / m_Total;
        }
    }
    // A loop's slot k (0 .. n) is its (k + 1)-th strip slot of n + 3; the
    // per-point modes count slots, the distance modes the length run.
    double LoopU(size_t slot) const
    {
        double run = 0;
        for (size_t i = 0; i < slot; ++i)
            run += m_Segments[i].length;
        const double slots = double(m_Points.size() + 2);
        switch (m_Case.textureMode)
        {
            case 1: return run;
            case 2: return double(slot + 1) / slots;
            case 3: return double(slot + 1);
            default: return run / m_Total;
        }
    }

    const LineTestVertex* Take()
    {
        if (m_Next >= m_Vertices.size())
        {
            ADD_FAILURE() << "the strip ends early";
            return nullptr;
        }
        return &m_Vertices[m_Next++];
    }
    static LineMeaningPoint At(const LineTestVertex& v) { return {v.x, v.y}; }

    void ExpectU(const LineTestVertex& v, double u) { EXPECT_NEAR(v.u, u, kTolerance) << "vertex " << m_Next - 1; }

    // The pair of an open end: right of the line (v 1), then left (v 0), on
    // the offset lines, across the end point.
    void CheckEndPair(const LineMeaningPoint& p, const LineMeaningSegment& segment, double h, double u)
    {
        SCOPED_TRACE(testing::Message() << "end pair at vertex " << m_Next);
        const LineTestVertex* right = Take();
        const LineTestVertex* left = Take();
        if (right == nullptr || left == nullptr)
            return;
        EXPECT_NEAR(segment.Across(At(*right)), -h, kTolerance);
        EXPECT_NEAR(segment.Across(At(*left)), h, kTolerance);
        EXPECT_NEAR(segment.Along(At(*right)), segment.Along(p), kTolerance);
        EXPECT_NEAR(segment.Along(At(*left)), segment.Along(p), kTolerance);
        EXPECT_EQ(right->v, 1.0f);
        EXPECT_EQ(left->v, 0.0f);
        ExpectU(*right, u);
        ExpectU(*left, u);
    }

    // K + 2 pairs of the centre and a point of the half circle, which runs
    // from the left offset line around the end to the right one.
    void CheckCap(const LineMeaningPoint& p, const LineMeaningSegment& segment, bool end, double h, double u)
    {
        SCOPED_TRACE(testing::Message() << (end ? "end" : "start") << " cap at vertex " << m_Next);
        const int steps = m_Case.caps + 1;
        const double chord = 2.0 * h * std::sin(M_PI / (2.0 * steps));
        LineMeaningPoint previous{0, 0};
        for (int k = 0; k <= steps; ++k)
        {
            const LineTestVertex* first = Take();
            const LineTestVertex* second = Take();
            if (first == nullptr || second == nullptr)
                return;
            const LineTestVertex& centre = end ? *first : *second;
            const LineTestVertex& arc = end ? *second : *first;
            EXPECT_NEAR(centre.x, p.x, kTolerance);
            EXPECT_NEAR(centre.y, p.y, kTolerance);
            EXPECT_EQ(centre.v, 0.5f);
            const LineMeaningPoint a = At(arc);
            EXPECT_NEAR(Length(a - p), h, kTolerance) << "k " << k;
            // Outside the line: behind the start, beyond the end.
            const double outward = (end ? 1.0 : -1.0) * Dot(a - p, segment.u);
            EXPECT_GE(outward, -kTolerance) << "k " << k;
            if (k == 0)
            {
                EXPECT_NEAR(segment.Across(a), h, kTolerance);
            }
            if (k == steps)
            {
                EXPECT_NEAR(segment.Across(a), -h, kTolerance);
            }
            if (k > 0)
            {
                EXPECT_NEAR(Length(a - previous), chord, kTolerance) << "k " << k;
            }
            EXPECT_NEAR(arc.v, double(k) / steps, kTolerance);
            previous = a;
            ExpectU(centre, u);
            ExpectU(arc, u);
        }
    }

    // An interior point: its mitred pair, or its fan (only the last pair of
    // it when onlyLast). h < 0: the width there is not known by hand (a
    // curved width), so only what holds for any width is checked.
    void CheckInterior(size_t point, const LineMeaningSegment& in, const LineMeaningSegment& out, bool onlyLast,
                       double h, double u)
    {
        SCOPED_TRACE(testing::Message() << "point " << point << " at vertex " << m_Next);
        const LineMeaningPoint p = m_Points[point];
        const double turn = Cross(in.u, out.u);
        if (m_Case.corners <= 0)
        {
            const LineTestVertex* right = Take();
            const LineTestVertex* left = Take();
            if (right == nullptr || left == nullptr)
                return;
            // Symmetric about the point, each at the same distance from both
            // segments' lines: the corners of the offset lines.
            EXPECT_NEAR((right->x + left->x) * 0.5, p.x, kTolerance);
            EXPECT_NEAR((right->y + left->y) * 0.5, p.y, kTolerance);
            EXPECT_NEAR(in.Across(At(*left)), out.Across(At(*left)), kCornerTolerance);
            EXPECT_GT(in.Across(At(*left)), 0.0);
            if (h >= 0)
            {
                EXPECT_NEAR(in.Across(At(*left)), h, kCornerTolerance);
            }
            EXPECT_EQ(right->v, 1.0f);
            EXPECT_EQ(left->v, 0.0f);
            ExpectU(*right, u);
            ExpectU(*left, u);
            return;
        }
        // The pivot is on the inner side: left for a left turn.
        const bool leftTurn = turn > 0;
        const int pairs = onlyLast ? 1 : m_Case.corners + 1;
        const double angle = std::acos(std::clamp(Dot(in.u, out.u), -1.0, 1.0));
        const double chord = 2.0 * (2.0 * h) * std::sin(angle / (2.0 * m_Case.corners));
        LineMeaningPoint pivot{0, 0}, previous{0, 0};
        for (int k = 0; k < pairs; ++k)
        {
            const LineTestVertex* first = Take();
            const LineTestVertex* second = Take();
            if (first == nullptr || second == nullptr)
                return;
            const LineTestVertex& inner = leftTurn ? *second : *first;
            const LineTestVertex& outer = leftTurn ? *first : *second;
            EXPECT_EQ(first->v, 1.0f);
            EXPECT_EQ(second->v, 0.0f);
            const double side = leftTurn ? 1.0 : -1.0;
            if (k == 0)
            {
                pivot = At(inner);
                EXPECT_NEAR(in.Across(pivot), side * h, kCornerTolerance);
                EXPECT_NEAR(out.Across(pivot), side * h, kCornerTolerance);
            }
            EXPECT_NEAR(inner.x, pivot.x, kTolerance);
            EXPECT_NEAR(inner.y, pivot.y, kTolerance);
            const LineMeaningPoint o = At(outer);
            EXPECT_NEAR(Length(o - pivot), 2.0 * h, kTolerance) << "k " << k;
            const int step = onlyLast ? m_Case.corners : k;
            // Across the arriving segment first, across the leaving one last.
            if (step == 0)
            {
                EXPECT_NEAR(in.Across(o), -side * h, kCornerTolerance);
            }
            if (step == m_Case.corners)
            {
                EXPECT_NEAR(out.Across(o), -side * h, kCornerTolerance);
            }
            if (k > 0)
            {
                EXPECT_NEAR(Length(o - previous), chord, kTolerance) << "k " << k;
            }
            previous = o;
            ExpectU(inner, u);
            ExpectU(outer, u);
        }
    }

    const LineMeaningCase& m_Case;
    const std::vector<LineTestVertex>& m_Vertices;
    std::vector<LineMeaningPoint> m_Points;
    std::vector<LineMeaningSegment> m_Segments;
    double m_Total = 0;
    size_t m_Next = 0;
};

TEST(LineGeometry, StripsLieOnTheOffsetLinesWithFansAndCapsOfTheirRadiiAndUAlongTheLength)
{
    // Segments at least 1.5 widths long: none is pulled short or has its
    // miter cut.
    const LineMeaningCase cases[] = {
        {"straight", {Vector3f(0, 0, 0), Vector3f(4, 0, 0)}, false, 0, 0, 0, 1.0f, 1, 1},
        {"mitred turns", {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 2, 0), Vector3f(5, 4, 0), Vector3f(8, 3, 0)},
         false, 0, 0, 1, 0.8f, 1, 1},
        {"fans both ways", {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 2, 0), Vector3f(5, 4, 0), Vector3f(8, 3, 0)},
         false, 4, 0, 1, 0.8f, 1, 1},
        {"caps of a narrowing line", {Vector3f(0, 0, 0), Vector3f(2, 1, 0), Vector3f(4, 0, 0)}, false, 0, 3, 0, 1.0f, 1,
         0.5f},
        {"fans and caps by point", {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(-1, 4, 0)}, false, 2,
         2, 2, 1.0f, 1, 1},
        {"one cap step, point index", {Vector3f(1, 1, 0), Vector3f(-2, 5, 0), Vector3f(-6, 2, 0)}, false, 1, 1, 3, 1.2f, 1,
         1},
        {"loop", {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 3, 0), Vector3f(0, 3, 0)}, true, 3, 4, 3, 0.5f, 1, 1},
        {"mitred loop by length", {Vector3f(0, 0, 0), Vector3f(4, 1, 0), Vector3f(1, 4, 0)}, true, 0, 0, 1, 0.6f, 1, 1},
        {"loop by fraction", {Vector3f(0, 0, 0), Vector3f(0, -3, 0), Vector3f(4, -3, 0), Vector3f(5, 1, 0)}, true, 5, 0, 2,
         0.7f, 1, 1},
    };
    for (const LineMeaningCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineParameters parameters(kMemTempAlloc);
        parameters.numCornerVertices = c.corners;
        parameters.numCapVertices = c.caps;
        parameters.alignment = 1;
        parameters.textureMode = c.textureMode;
        parameters.widthMultiplier = c.widthMultiplier;
        std::vector<Keyframe> keys = {Keyframe(0, c.startWidth)};
        if (c.endWidth != c.startWidth)
            keys.push_back(Keyframe(1, c.endWidth));
        parameters.widthCurve.Assign(keys.data(), keys.data() + keys.size());
        const uint64_t count = CalculateLineVertexCount(c.points.size(), c.loop, c.corners, c.caps);
        std::vector<LineTestVertex> v(static_cast<size_t>(count));
        ASSERT_TRUE(BuildLineStrip(v.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity,
                                      c.points.data(), int32_t(c.points.size()) + (c.loop ? 1 : 0), c.loop));
        LineMeaningChecker(c, v).Check();
    }
}

// Facing the eye (alignment 0, the eye at the origin): each end widens
// across both the segment and the ray from the eye, h to either side in the
// X-Y plane: along the X-Y part of p × d, normalised.
TEST(LineGeometry, AStripFacingTheEyeWidensAcrossTheSegmentAndTheEyeRay)
{
    const std::vector<Vector3f> points = {Vector3f(-2, -1, 5), Vector3f(2, 1, 7)};
    LineGeometryTestCase c;
    c.points = points;
    c.alignment = 0;
    c.width = 1.0f;
    const std::vector<LineTestVertex> v = BuildLineForTest(c);
    ASSERT_EQ(v.size(), 4u);
    const Vector3f d = points[1] - points[0];
    for (size_t end = 0; end < 2; ++end)
    {
        SCOPED_TRACE(end);
        const Vector3f& p = points[end];
        const Vector3f across = Cross(p, d);
        const double length = std::hypot(double(across.x), double(across.y));
        const LineTestVertex& a = v[2 * end];
        const LineTestVertex& b = v[2 * end + 1];
        EXPECT_NEAR((a.x + b.x) * 0.5, p.x, 1e-4);
        EXPECT_NEAR((a.y + b.y) * 0.5, p.y, 1e-4);
        EXPECT_NEAR(a.z, p.z, 1e-5);
        const double ox = b.x - p.x, oy = b.y - p.y;
        EXPECT_NEAR(std::hypot(ox, oy), 0.5, 1e-4);
        // Parallel to the X-Y part of p × d (either sense).
        EXPECT_NEAR(std::fabs(ox * across.x + oy * across.y) / length, 0.5, 1e-4);
    }
}

TEST(LineGeometry, RobustInverseOfRegularAndSingularMatrices)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.2f, 0.3f, 0.1f, 0.927f), Vector3f(2, 0.5f, 3));
    Matrix4x4f inverse;
    InvertLineMatrix3x3(m, inverse);
    const Vector3f p(0.3f, -1.2f, 2.0f);
    const Vector3f back = inverse.MultiplyVector3(m.MultiplyVector3(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);

    // A flat scale: the pseudo-inverse inverts the two kept axes and drops z.
    Matrix4x4f flat;
    flat.SetScale(Vector3f(2, 4, 0));
    InvertLineMatrix3x3(flat, inverse);
    EXPECT_NEAR(inverse.Get(0, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(inverse.Get(1, 1), 0.25f, 1e-5f);
    EXPECT_NEAR(inverse.Get(2, 2), 0.0f, 1e-5f);

    Matrix4x4f zero;
    zero.SetScale(Vector3f(0, 0, 0));
    InvertLineMatrix3x3(zero, inverse);
    EXPECT_EQ(inverse.Get(0, 0), 0.0f);
    EXPECT_EQ(inverse.Get(3, 3), 1.0f);
}
} // namespace
