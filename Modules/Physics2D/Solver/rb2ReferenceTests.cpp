// The solver against the independent double-precision reference of
// Tools/physics2d_reference.py (its tables are in rb2ReferenceTables.inc).
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"

namespace
{
// One input point set with the expected results for its polygon. At most eight points fit, and
// only the first count are read.
struct Rb2ReferenceHull
{
    int32_t count;
    float points[8][2];
    // Compared with the polygon's vertex count after Set, which may be lower than the number of
    // points given.
    int32_t hullCount;
    float area, centroidX, centroidY, inertia;
};

struct Rb2ReferenceDistance
{
    int32_t polygonA, polygonB;
    // Position x and y, then the angle.
    float placementA[3], placementB[3];
    float distance;
};

struct Rb2ReferenceRay
{
    int32_t kind;
    // The layout depends on kind: 0 is a circle with centre and radius, 1 takes its shape from the
    // polygon index instead, and any other value is a capsule with two end points and a radius.
    float shape[5];
    int32_t polygon;
    float p1[2], p2[2];
    bool hit;
    float fraction, nx, ny;
};

#include "Modules/Physics2D/Solver/rb2ReferenceTables.inc"

// Builds a fresh shape from a row of the hull table. The index is not checked, so it must lie
// within the table.
rb2PolygonShape Rb2ReferencePolygon(int32_t index)
{
    const Rb2ReferenceHull& h = kRb2ReferenceHulls[index];
    rb2Vec2 points[8];
    for (int32_t i = 0; i < h.count; ++i)
        points[i].Set(h.points[i][0], h.points[i][1]);
    rb2PolygonShape polygon;
    polygon.Set(points, h.count);
    return polygon;
}

// Within 1e-5 relative (absolute near zero).
void Rb2ReferenceExpectNear(double actual, double expected, double scale, const char* what)
{
    // scale is the floor for the relative tolerance. With a scale of 1, an expected 50 allows
    // 5e-4, while an expected 0.2 allows 1e-5 rather than 2e-6.
    EXPECT_NEAR(actual, expected, 1e-5 * std::fmax(std::fabs(expected), scale)) << what;
}
}

TEST(Rb2Reference, PolygonHullsAndMassData)
{
    int32_t index = 0;
    for (const Rb2ReferenceHull& h : kRb2ReferenceHulls)
    {
        SCOPED_TRACE(index);
        // The index moves on here, after the trace has taken the current value.
        rb2PolygonShape polygon = Rb2ReferencePolygon(index++);
        EXPECT_EQ(polygon.m_count, h.hullCount);
        rb2MassData md;
        polygon.ComputeMass(&md, 1.0f);
        Rb2ReferenceExpectNear(md.area, h.area, 1.0, "area");
        // The density passed in is 1, so mass and area must agree.
        Rb2ReferenceExpectNear(md.mass, h.area, 1.0, "mass");
        Rb2ReferenceExpectNear(md.center.x, h.centroidX, 1.0, "centre x");
        Rb2ReferenceExpectNear(md.center.y, h.centroidY, 1.0, "centre y");
        Rb2ReferenceExpectNear(md.I, h.inertia, 1.0, "inertia");
        Rb2ReferenceExpectNear(polygon.m_centroid.x, h.centroidX, 1.0, "centroid x");
        Rb2ReferenceExpectNear(polygon.m_centroid.y, h.centroidY, 1.0, "centroid y");
    }
}

TEST(Rb2Reference, ClosestDistancesByBruteForce)
{
    int32_t index = 0;
    for (const Rb2ReferenceDistance& d : kRb2ReferenceDistances)
    {
        SCOPED_TRACE(index++);
        rb2PolygonShape a = Rb2ReferencePolygon(d.polygonA);
        rb2PolygonShape b = Rb2ReferencePolygon(d.polygonB);
        rb2DistanceInput input;
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(&b, 0);
        input.transformA.Set(rb2Vec2(d.placementA[0], d.placementA[1]), d.placementA[2]);
        input.transformB.Set(rb2Vec2(d.placementB[0], d.placementB[1]), d.placementB[2]);
        // Distances are wanted between the bare polygons, without their radii.
        input.useRadii = false;
        // Zeroed for each pair, so that no earlier query can influence this one.
        rb2SimplexCache cache = {};
        rb2DistanceOutput output;
        rb2Distance(&output, &cache, &input);
        // 1e-5 relative; 1e-4 near touching.
        double tolerance = d.distance < 0.01f ? 1e-4 : 1e-5 * std::fmax(1.0, d.distance);
        // The relative part has a floor of 1: a distance of 20 allows 2e-4, a distance of 0.5
        // allows 1e-5.
        EXPECT_NEAR(output.distance, d.distance, tolerance);
    }
}

TEST(Rb2Reference, RayHitsByDirectGeometry)
{
    rb2Transform identity;
    identity.SetIdentity();
    int32_t index = 0;
    int32_t hits = 0;
    for (const Rb2ReferenceRay& r : kRb2ReferenceRays)
    {
        SCOPED_TRACE(testing::Message() << "ray " << index++ << " kind " << r.kind);
        rb2RayCastInput input;
        input.p1.Set(r.p1[0], r.p1[1]);
        input.p2.Set(r.p2[0], r.p2[1]);
        input.maxFraction = 1.0f;
        rb2RayCastOutput output;
        bool hit = false;
        if (r.kind == 0)
        {
            rb2CircleShape circle;
            circle.m_p.Set(r.shape[0], r.shape[1]);
            circle.m_radius = r.shape[2];
            hit = circle.RayCast(&output, input, identity, 0);
        }
        else if (r.kind == 1)
        {
            rb2PolygonShape polygon = Rb2ReferencePolygon(r.polygon);
            hit = polygon.RayCast(&output, input, identity, 0);
        }
        else
        {
            rb2CapsuleShape capsule;
            capsule.m_vertex1.Set(r.shape[0], r.shape[1]);
            capsule.m_vertex2.Set(r.shape[2], r.shape[3]);
            capsule.m_radius = r.shape[4];
            hit = capsule.RayCast(&output, input, identity, 0);
        }
        // Stops the whole test on a mismatch, since the output fields mean nothing when one side
        // reports a miss.
        ASSERT_EQ(hit, r.hit);
        if (!hit)
            continue;
        ++hits;
        Rb2ReferenceExpectNear(output.fraction, r.fraction, 1.0, "fraction");
        EXPECT_NEAR(output.normal.x, r.nx, 1e-4);
        EXPECT_NEAR(output.normal.y, r.ny, 1e-4);
    }
    // Guards against a table of misses, with which the loop would pass without comparing a
    // fraction or normal.
    EXPECT_GT(hits, 50);
}

namespace
{
// Distance in double precision from p to the boundary of a placed polygon.
double Rb2ReferenceBoundaryDistance(const rb2PolygonShape& polygon, const rb2Transform& xf, rb2Vec2 p)
{
    // Takes the nearest point on each edge and keeps the smallest distance. The result is
    // unsigned, so a point inside the polygon also gets its distance to the outline.
    double best = 1e30;
    for (int32_t i = 0; i < polygon.m_count; ++i)
    {
        rb2Vec2 a = rb2Mul(xf, polygon.m_vertices[i]);
        rb2Vec2 b = rb2Mul(xf, polygon.m_vertices[(i + 1) % polygon.m_count]);
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        double dd = dx * dx + dy * dy;
        // Position of the projection along the edge, 0 at a and 1 at b. An edge of zero length
        // falls back to its start, and the clamp below keeps the nearest point on the segment.
        double t = dd > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / dd : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::fmin(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}
}

TEST(Rb2Reference, ManifoldPointsLieOnBothSurfaces)
{
    int32_t checked = 0;
    for (int32_t k = 0; k < 200; ++k)
    {
        rb2PolygonShape a = Rb2ReferencePolygon(k);
        // Seven shares no factor with 200, so B also runs through the 200 polygons once, in
        // another order: k = 0 pairs with 3, k = 29 with 6. A polygon never meets itself, as 6k +
        // 3 is odd and so no multiple of 200.
        rb2PolygonShape b = Rb2ReferencePolygon((k * 7 + 3) % 200);
        rb2Transform xfA, xfB;
        xfA.Set(rb2Vec2(0, 0), 0.37f * k);
        rb2Vec2 direction(std::cos(0.61f * k), std::sin(0.61f * k));
        // Slide B in along a direction until the two just overlap.
        for (float s = 6.0f; s > 0.0f; s -= 0.01f)
        {
            // Steps of 0.01 keep the overlap small at the first contact for pairs that start
            // apart.
            xfB.Set(s * direction, -0.23f * k);
            rb2Manifold manifold;
            rb2CollidePolygons(&manifold, &a, xfA, &b, xfB);
            if (manifold.pointCount == 0)
                continue;
            rb2WorldManifold world;
            world.Initialize(&manifold, xfA, a.m_radius, xfB, b.m_radius);
            for (int32_t i = 0; i < manifold.pointCount; ++i)
            {
                // Midway between the surfaces; the reference face's side planes
                // admit points up to the total radius beyond its ends.
                double half = 0.5 * std::fabs(world.separations[i]);
                // half is the way from the midpoint to either surface, and the slop leaves room
                // for rounding. Both polygons have to satisfy the same bound.
                double bound = a.m_radius + b.m_radius + half + rb2_linearSlop;
                EXPECT_LE(Rb2ReferenceBoundaryDistance(a, xfA, world.points[i]), bound) << k;
                EXPECT_LE(Rb2ReferenceBoundaryDistance(b, xfB, world.points[i]), bound) << k;
            }
            ++checked;
            // The first touching placement is enough; going on would test ever deeper overlaps.
            break;
        }
    }
    // A pair that never touches is skipped silently, so this makes sure that more than 150 of the
    // 200 were really examined.
    EXPECT_GT(checked, 150);
}
