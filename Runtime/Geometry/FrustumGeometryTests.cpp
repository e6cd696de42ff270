#include "Runtime/Geometry/FrustumGeometry.h"

#include "Runtime/Geometry/Intersection.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace
{
Matrix4x4f FrustumTestFromGlm(const glm::dmat4& m)
{
    Matrix4x4f out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.Get(r, c) = float(m[c][r]);
    return out;
}

// The camera of the tests: 60 degrees, aspect 1.5, clip planes 0.5 and 40,
// at (1, 2, 3) looking at (4, 0, -5), in double.
glm::dmat4 FrustumTestViewProjection()
{
    const glm::dmat4 projection = glm::perspective(glm::radians(60.0), 1.5, 0.5, 40.0);
    const glm::dmat4 view = glm::lookAt(glm::dvec3(1, 2, 3), glm::dvec3(4, 0, -5), glm::dvec3(0, 1, 0));
    return projection * view;
}
} // namespace

TEST(GeometryFrustumTests, FrustumPointsOfAPerspectiveCameraMatchGlm)
{
    const glm::dmat4 clipToWorld = glm::inverse(FrustumTestViewProjection());
    Vector3f corners[8];
    GetFrustumPoints(FrustumTestFromGlm(clipToWorld), corners);
    const double ndc[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const glm::dvec4 p = clipToWorld * glm::dvec4(ndc[i][0], ndc[i][1], ndc[i][2], 1.0);
        const glm::dvec3 expected = glm::dvec3(p) / p.w;
        const double tolerance = 1e-5 * (1.0 + glm::length(expected));
        EXPECT_NEAR(corners[i].x, expected.x, tolerance) << i;
        EXPECT_NEAR(corners[i].y, expected.y, tolerance) << i;
        EXPECT_NEAR(corners[i].z, expected.z, tolerance) << i;
    }
    // Near corners lie 0.5 from the eye along the view axis, far ones 40.
    const glm::dvec3 eye(1, 2, 3);
    const glm::dvec3 forward = glm::normalize(glm::dvec3(3, -2, -8));
    for (int i = 0; i < 8; ++i)
    {
        const glm::dvec3 c(corners[i].x, corners[i].y, corners[i].z);
        EXPECT_NEAR(glm::dot(c - eye, forward), i < 4 ? 0.5 : 40.0, 1e-3) << i;
    }

    // Row 3 = (0, 0, 1, 1): w is 0 on the near corners, 2 on the far ones.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(3, 2) = 1.0f;
    m.Get(3, 3) = 1.0f;
    GetFrustumPoints(m, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f::zero) << i;
    EXPECT_EQ(corners[6], Vector3f(0.5f, 0.5f, 0.5f));
}

TEST(GeometryFrustumTests, ProjectionPlanesHoldTheFrustum)
{
    const glm::dmat4 viewProjection = FrustumTestViewProjection();
    Plane planes[6];
    ExtractProjectionPlanes(FrustumTestFromGlm(viewProjection), planes);
    Vector3f corners[8];
    GetFrustumPoints(FrustumTestFromGlm(glm::inverse(viewProjection)), corners);
    // Left, right, bottom, top, near, far: each corner lies on the three
    // planes of its signs and in front of the others.
    const int onPlane[8][3] = {{0, 2, 4}, {1, 2, 4}, {1, 3, 4}, {0, 3, 4}, {0, 2, 5}, {1, 2, 5}, {1, 3, 5}, {0, 3, 5}};
    for (int i = 0; i < 8; ++i)
        for (int p = 0; p < 6; ++p)
        {
            const float d = planes[p].GetDistanceToPoint(corners[i]);
            const bool on = p == onPlane[i][0] || p == onPlane[i][1] || p == onPlane[i][2];
            if (on)
            {
                EXPECT_NEAR(d, 0.0f, 2e-3f) << i << " " << p;
            }
            else
            {
                EXPECT_GT(d, 0.0f) << i << " " << p;
            }
        }
    for (const Plane& p : planes)
        EXPECT_NEAR(Magnitude(p.normal), 1.0f, 1e-5f);
}

// Both forms against planes worked out in double from glm's matrices; the
// safe form keeps the far plane of an infinite projection at zero.
TEST(GeometryFrustumTests, ProjectionPlanesAgreeWithDoublePlanes)
{
    const glm::dmat4 m = FrustumTestViewProjection();
    const glm::dmat4 t = glm::transpose(m); // t[i] is row i of m
    const glm::dvec4 expected[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    Plane planes[6];
    Plane safePlanes[6];
    ExtractProjectionPlanes(FrustumTestFromGlm(m), planes);
    const float farDistance = ExtractProjectionPlanesSafeFar(FrustumTestFromGlm(m), safePlanes);
    for (int p = 0; p < 6; ++p)
    {
        const glm::dvec4 e = expected[p] / glm::length(glm::dvec3(expected[p]));
        for (const Plane* got : {&planes[p], &safePlanes[p]})
        {
            EXPECT_NEAR(got->normal.x, e.x, 1e-5) << p;
            EXPECT_NEAR(got->normal.y, e.y, 1e-5) << p;
            EXPECT_NEAR(got->normal.z, e.z, 1e-5) << p;
            EXPECT_NEAR(got->distance, e.w, 1e-3 * std::max(1.0, std::abs(e.w))) << p;
        }
    }
    EXPECT_EQ(farDistance, safePlanes[5].distance);

    // glm's infinite projection: rows 2 and 3 agree on x, y, z, so the far
    // normal is zero; the plain form divides by zero.
    const glm::dmat4 infinite = glm::infinitePerspective(glm::radians(60.0), 1.5, 0.5);
    const float infiniteFar = ExtractProjectionPlanesSafeFar(FrustumTestFromGlm(infinite), safePlanes);
    EXPECT_EQ(safePlanes[5].normal, Vector3f::zero);
    EXPECT_EQ(infiniteFar, safePlanes[5].distance);
    EXPECT_TRUE(std::isfinite(infiniteFar));
    EXPECT_NEAR(safePlanes[4].normal.z, -1.0f, 1e-6f);
}

TEST(GeometryFrustumTests, SlicesAndPyramids)
{
    Vector3f corners[8];
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(float(i), 0, 0);
        corners[i + 4] = Vector3f(float(i), 10, 20);
    }
    Vector3f slice[8];
    CalculateFrustumSliceCorners(corners, 0.25f, 0.5f, slice);
    EXPECT_EQ(slice[2], Vector3f(2, 2.5f, 5));
    EXPECT_EQ(slice[6], Vector3f(2, 5, 10));
    CalculateFrustumSliceCorners(corners, 0.0f, 1.0f, corners); // in place
    EXPECT_EQ(corners[7], Vector3f(3, 10, 20));

    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Vector3f pyramid[5];
    CalculatePyramidPoints(m, 4.0f, 2.0f, pyramid);
    EXPECT_EQ(pyramid[0], Vector3f(1, 2, 3));
    EXPECT_EQ(pyramid[1], Vector3f(-1, 0, 7));
    EXPECT_EQ(pyramid[2], Vector3f(3, 0, 7));
    EXPECT_EQ(pyramid[3], Vector3f(3, 4, 7));
    EXPECT_EQ(pyramid[4], Vector3f(-1, 4, 7));
}

TEST(GeometryFrustumTests, SliceSpheresHoldTheirCorners)
{
    const glm::dmat4 clipToWorld = glm::inverse(FrustumTestViewProjection());
    Vector3f frustum[8];
    GetFrustumPoints(FrustumTestFromGlm(clipToWorld), frustum);
    const float fractions[][2] = {{0.0f, 0.02f}, {0.02f, 0.1f}, {0.1f, 0.4f}, {0.4f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& f : fractions)
    {
        Vector3f slice[8];
        CalculateFrustumSliceCorners(frustum, f[0], f[1], slice);
        const Sphere s = CalculateFrustumSliceBoundingSphere(slice);
        for (const Vector3f& c : slice)
            EXPECT_LE(Magnitude(c - s.center), s.radius * 1.0001f + 1e-4f) << f[0] << ".." << f[1];
    }

    // A regular tetrahedron around the origin: circumradius sqrt(3).
    const Vector3f tetra[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    Sphere sphere;
    ASSERT_TRUE(CalculateSphereFrom4Points(tetra, sphere));
    EXPECT_NEAR(sphere.center.x, 0.0f, 1e-6f);
    EXPECT_NEAR(sphere.center.y, 0.0f, 1e-6f);
    EXPECT_NEAR(sphere.center.z, 0.0f, 1e-6f);
    EXPECT_NEAR(sphere.radius, std::sqrt(3.0f), 1e-6f);

    // Four coplanar points have no circumsphere: the sphere around them.
    const Vector3f flat[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    EXPECT_FALSE(CalculateSphereFrom4Points(flat, sphere));
    EXPECT_EQ(sphere.center, Vector3f(1, 1, 0));
    EXPECT_FLOAT_EQ(sphere.radius, std::sqrt(2.0f));

    // Corners whose two diagonals miss each other's spheres and whose four
    // sphere points are coplanar: finite, and around all eight corners.
    const Vector3f degenerate[8] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0},
                                    {0, 5, 0}, {0, 5, 0}, {1, 5, 0}, {1, 5, 0}};
    const Sphere d = CalculateFrustumSliceBoundingSphere(degenerate);
    EXPECT_EQ(d.center, Vector3f(0.5f, 2.5f, 0));
    EXPECT_FLOAT_EQ(d.radius, std::sqrt(6.5f));
}

TEST(GeometryFrustumTests, ClipPolygonByPlane)
{
    const Vector3f square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    ClipPolygon out, cuts;
    ASSERT_TRUE(ClipPolygonByPlane(square, 4, Plane(-1, 0, 0, 1), out, cuts)); // x <= 1
    ASSERT_EQ(out.count, 4);
    const Vector3f expected[4] = {{1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.points[i], expected[i]) << i;
    ASSERT_EQ(cuts.count, 2);
    EXPECT_EQ(cuts.points[0], Vector3f(1, 0, 0));
    EXPECT_EQ(cuts.points[1], Vector3f(1, 2, 0));

    EXPECT_FALSE(ClipPolygonByPlane(square, 4, Plane(1, 0, 0, -5), out, cuts)); // x >= 5
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(ClipPolygonByPlane(square, 2, Plane(1, 0, 0, 5), out, cuts));
    EXPECT_EQ(out.count, 0);
}

TEST(GeometryFrustumTests, ClippedPolygonBoundsInDeviceCoordinates)
{
    // An orthographic camera over -10..10: world = 10 x device coordinates.
    Matrix4x4f ortho;
    ortho.SetOrtho(-10, 10, -10, 10, -10, 10);
    const Vector3f quad[4] = {{-5, -2, 0}, {5, -2, 0}, {5, 30, 0}, {-5, 30, 0}};
    const int count[1] = {4};
    MinMaxAABB box;
    CalculateClippedPolygonsNDCBounds(quad, count, 1, ortho, box);
    EXPECT_NEAR(box.m_Min.x, -0.5f, 1e-6f);
    EXPECT_NEAR(box.m_Min.y, -0.2f, 1e-6f);
    EXPECT_EQ(box.m_Max.y, 1.0f); // clamped
    EXPECT_NEAR(box.m_Max.x, 0.5f, 1e-6f);

    // A perspective camera: the part of the polygon behind the eye (w < 0)
    // is clipped away instead of flipping into the box.
    Matrix4x4f perspective;
    perspective.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Vector3f floor[4] = {{-1, -1, -10}, {1, -1, -10}, {1, -1, 10}, {-1, -1, 10}};
    MinMaxAABB floorBox;
    CalculateClippedPolygonsNDCBounds(floor, count, 1, perspective, floorBox);
    EXPECT_NEAR(floorBox.m_Min.y, -1.0f, 1e-5f);
    EXPECT_NEAR(floorBox.m_Max.y, -0.1f, 1e-5f); // the far edge at depth 10
    EXPECT_LE(floorBox.m_Max.x, 1.0f);

    // Nothing in front: the box stays as it came.
    const Vector3f behind[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
    MinMaxAABB empty;
    CalculateClippedPolygonsNDCBounds(behind, count, 1, perspective, empty);
    EXPECT_FALSE(empty.IsValid());

    // Input beyond the working buffers gives the whole cube.
    Vector3f many[80];
    for (int i = 0; i < 80; ++i)
        many[i] = Vector3f(0.1f * float(i % 3), 0.1f * float(i % 5), 0);
    const int nine[9] = {3, 3, 3, 3, 3, 3, 3, 3, 3};
    const int tooManyVertices[2] = {40, 40};
    const int negative[1] = {-4};
    struct Case
    {
        const int* counts;
        int polygons;
    } overflows[] = {{nine, 9}, {tooManyVertices, 2}, {negative, 1}};
    for (const Case& c : overflows)
    {
        MinMaxAABB full;
        CalculateClippedPolygonsNDCBounds(many, c.counts, c.polygons, ortho, full);
        EXPECT_EQ(full.m_Min, Vector3f(-1, -1, -1));
        EXPECT_EQ(full.m_Max, Vector3f(1, 1, 1));
    }
    // A polygon at the limit whose clipping adds vertices overflows a stage.
    Vector3f zigzag[64];
    for (int i = 0; i < 64; ++i)
        zigzag[i] = Vector3f(float(i) * 0.01f, 0, (i & 1) ? 10.0f : -10.0f);
    const int sixtyFour[1] = {64};
    MinMaxAABB full;
    CalculateClippedPolygonsNDCBounds(zigzag, sixtyFour, 1, perspective, full);
    EXPECT_EQ(full.m_Min, Vector3f(-1, -1, -1));
    EXPECT_EQ(full.m_Max, Vector3f(1, 1, 1));
}

TEST(GeometryFrustumTests, LightHullOfAFrustumInsideTheScene)
{
    Vector3f corners[8];
    GetFrustumPoints(FrustumTestFromGlm(glm::inverse(FrustumTestViewProjection())), corners);
    MinMaxAABB scene(Vector3f(-100, -100, -100), Vector3f(100, 100, 100));
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(7, 7, 7)); // appended to, not replaced
    CalculateLightHullPoints(corners, Vector3f(0, -1, 0), scene, points);
    // Nothing clipped, no caps: six quads, each point with its ray's exit
    // through the top of the scene.
    ASSERT_EQ(points.size(), 1u + 6u * 4u * 2u);
    EXPECT_EQ(points[0], Vector3f(7, 7, 7));
    for (size_t i = 1; i < points.size(); i += 2)
    {
        EXPECT_FLOAT_EQ(points[i + 1].x, points[i].x);
        EXPECT_FLOAT_EQ(points[i + 1].z, points[i].z);
        EXPECT_FLOAT_EQ(points[i + 1].y, 100.0f);
    }

    // A scene box that cuts the frustum: every point lies in the box.
    MinMaxAABB cut(Vector3f(-100, -100, -100), Vector3f(100, 1.0f, 100));
    points.clear();
    CalculateLightHullPoints(corners, Normalize(Vector3f(1, -1, 0.5f)), cut, points);
    ASSERT_GT(points.size(), 0u);
    for (const Vector3f& p : points)
        EXPECT_LE(p.y, 1.0f + 1e-4f);

    // A scene wholly outside the frustum adds nothing.
    points.clear();
    CalculateLightHullPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(500, 500, 500), Vector3f(600, 600, 600)),
                             points);
    EXPECT_EQ(points.size(), 0u);
}
