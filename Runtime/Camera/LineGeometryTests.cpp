// The strip a polyline becomes, against values worked out by hand: the
// pairs of a plain segment, miters (kept, cut to their limit, falling back
// on a hairpin), the vertex counts with corners, caps and loops, the
// texture modes, and a guarded buffer around random lines that shows each
// build writes exactly its count.
#include "Runtime/Camera/LineGeometry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/LineGeometryReferenceData.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(BuildLineGeometry(buffer.data(), parameters, identity, identity, c.points.data(),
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
        LineBuildScratch scratch;
        ASSERT_TRUE(scratch.Allocate(3));
        scratch.alignment = 1;
        ComputeLinePointFrames(scratch, Matrix4x4f::identity, c.points.data(), 1.0f);
        EXPECT_NEAR(scratch.miter[0][0], c.miterX, 1e-3f);
        EXPECT_NEAR(scratch.miter[0][1], c.miterY, 1e-3f);
        scratch.Free();
    }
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
    for (int mode : {2, 3})
    {
        SCOPED_TRACE(mode);
        c.textureMode = mode;
        v = BuildLineForTest(c);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(v[size_t(2 * i)].u, mode == 3 ? float(i) : 0.2f * float(i), 1e-5f);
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

// The table Tools/line_geometry_reference.py works out in double precision:
// corners, caps, loops, repeated points, short steps and camera-facing lines.
TEST(LineGeometry, VerticesMatchTheReference)
{
    for (const LineReferenceCase& r : kLineReferenceCases)
    {
        SCOPED_TRACE(r.name);
        LineParameters parameters(kMemTempAlloc);
        parameters.numCornerVertices = r.corners;
        parameters.numCapVertices = r.caps;
        parameters.alignment = r.alignment;
        parameters.textureMode = r.textureMode;
        parameters.widthMultiplier = r.widthMultiplier;
        std::vector<Keyframe> keys;
        for (int k = 0; k < r.keyCount; ++k)
            keys.push_back(Keyframe(r.keys[k][0], r.keys[k][1]));
        parameters.widthCurve.Assign(keys.data(), keys.data() + keys.size());
        std::vector<Vector3f> points;
        for (int i = 0; i < r.pointCount; ++i)
            points.push_back(Vector3f(r.points[i][0], r.points[i][1], r.points[i][2]));
        const uint64_t count = CalculateLineVertexCount(points.size(), r.loop, r.corners, r.caps);
        ASSERT_EQ(count, uint64_t(r.vertexCount));
        std::vector<LineTestVertex> v(static_cast<size_t>(count));
        ASSERT_TRUE(BuildLineGeometry(v.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity, points.data(),
                                      r.pointCount + (r.loop ? 1 : 0), r.loop));
        for (int i = 0; i < r.vertexCount; ++i)
        {
            const float* e = r.vertices[i];
            EXPECT_NEAR(v[size_t(i)].x, e[0], 1e-4f) << "vertex " << i;
            EXPECT_NEAR(v[size_t(i)].y, e[1], 1e-4f) << "vertex " << i;
            EXPECT_NEAR(v[size_t(i)].z, e[2], 1e-4f) << "vertex " << i;
            EXPECT_NEAR(v[size_t(i)].u, e[3], 1e-4f) << "vertex " << i;
            EXPECT_NEAR(v[size_t(i)].v, e[4], 1e-4f) << "vertex " << i;
        }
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
