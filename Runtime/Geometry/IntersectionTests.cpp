/*
 * Checks the geometry functions in two ways: against tables of hand-worked cases placed on and
 * just beside each boundary, and against slower independent calculations on random input. The
 * local helpers build boxes from their limits and cull by testing corners in double. Many expected
 * values are small integers or multiples of 0.5, which floats hold exactly, so those checks can
 * use exact equality; the others allow a tolerance. The generators have fixed seeds and each test
 * builds its own data, so the tests can run in any order.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// For limits that are small multiples of 0.5, the centre and extent are exact, so boxes meant to
// touch really do share a face after the conversion.
AABB BoxFromMinMax(Vector3f lo, Vector3f hi)
{
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Culled exactly when all 8 corners lie strictly behind one plane, in double.
bool BruteForceBoxInsidePlanes(const AABB& box, const Plane* planes, int count)
{
    Vector3f corners[8];
    CalculateAABBCornerPoints(box, corners);
    for (int p = 0; p < count; ++p)
    {
        bool allBehind = true;
        for (const Vector3f& c : corners)
        {
            // The product of two floats fits a double without rounding, so this reference is far
            // more precise than the float code it judges. The corners themselves are still
            // computed in float.
            const double d = double(planes[p].normal.x) * c.x + double(planes[p].normal.y) * c.y +
                             double(planes[p].normal.z) * c.z + double(planes[p].distance);
            // The comparison is strict, so a single corner lying exactly on the plane keeps the
            // box, matching the < 0 test on the reach.
            allBehind &= d < 0.0;
        }
        if (allBehind)
            return false;
    }
    return true;
}
} // namespace

TEST(GeometryBoxTests, CornerOrderIsXFastestThenYThenZ)
{
    Vector3f corners[8];
    // The centre and extent differ on every axis, so swapped axes or a wrong bit order would
    // change at least one expected corner.
    CalculateAABBCornerPoints(AABB(Vector3f(10, 20, 30), Vector3f(1, 2, 3)), corners);
    const Vector3f expected[8] = {{9, 18, 27},  {11, 18, 27}, {9, 22, 27},  {11, 22, 27},
                                  {9, 18, 33},  {11, 18, 33}, {9, 22, 33},  {11, 22, 33}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(GeometryBoxTests, TouchingBoxesAreStrictOrInclusivePerTest)
{
    // The boxes a and touching have centres 1 apart on x and extents of 0.5 each, so the distance
    // equals the sum and only the choice of < or <= decides. They overlap fully on y and z, which
    // leaves x as the deciding axis.
    const AABB a = BoxFromMinMax(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB touching = BoxFromMinMax(Vector3f(1, 0, 0), Vector3f(2, 1, 1));
    const AABB overlapping = BoxFromMinMax(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(2, 2, 2));
    const AABB apart = BoxFromMinMax(Vector3f(1.5f, 0, 0), Vector3f(2, 1, 1));
    struct Case
    {
        const AABB* b;
        bool strict, inclusive;
    } cases[] = {{&touching, false, true}, {&overlapping, true, true}, {&apart, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(a, *c.b), c.strict);
        EXPECT_EQ(IntersectAABBAABBInclusive(a, *c.b), c.inclusive);
        // IntersectionAABB relies on this method for its early exit, so touching must count as
        // intersecting here as well.
        EXPECT_EQ(MinMaxAABB(a).Intersects(MinMaxAABB(*c.b)), c.inclusive);
    }

    MinMaxAABB overlap;
    ASSERT_TRUE(IntersectionAABB(MinMaxAABB(a), MinMaxAABB(overlapping), overlap));
    EXPECT_EQ(overlap.m_Min, Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(overlap.m_Max, Vector3f(1, 1, 1));
    // The odd starting values reveal any write to the output when the boxes do not meet.
    MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectionAABB(MinMaxAABB(a), MinMaxAABB(apart), untouched));
    EXPECT_EQ(untouched.m_Min, Vector3f(7, 7, 7));

    // A point on a face is inside; containment is inclusive on every face.
    EXPECT_TRUE(a.IsInside(Vector3f(1, 0.5f, 0)));
    EXPECT_FALSE(a.IsInside(Vector3f(1.0001f, 0.5f, 0)));
    EXPECT_TRUE(IsContainedInAABB(a, a));
    EXPECT_FALSE(IsContainedInAABB(overlapping, a));
}

TEST(GeometryBoxTests, SquaredDistanceAndTouchingSphere)
{
    const AABB box = BoxFromMinMax(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    EXPECT_EQ(CalculateSqrDistance(Vector3f(1, 1, 1), box), 0.0f);
    // A point on a face is at distance 0, the same as a point inside.
    EXPECT_EQ(CalculateSqrDistance(Vector3f(2, 1, 1), box), 0.0f);
    EXPECT_EQ(CalculateSqrDistance(Vector3f(5, -1, 1), box), 9.0f + 1.0f);
    // The point is 3 below the box on x, 4 above it on y and 2 above it on z, so both branches of
    // the clamp are used.
    EXPECT_EQ(CalculateSqrDistance(Vector3f(-3, 6, 4), box), 9.0f + 16.0f + 4.0f);
    // Distance 3 from the x face: radius 3 touches and misses, a bit more hits.
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(5, 1, 1), 3.0f)));
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(5, 1, 1), 3.001f)));
}

TEST(GeometryBoxTests, TransformedBoxesAgreeWithTheirCorners)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i)
    {
        // Abs keeps the extents from being negative, which the corner and extent formulas need.
        // The order in which constructor arguments are evaluated is unspecified, so the boxes may
        // differ between compilers; each check compares results from the same iteration and needs
        // no particular values.
        const AABB box(Vector3f(u(rng), u(rng), u(rng)), Abs(Vector3f(u(rng), u(rng), u(rng))));
        Matrix4x4f m;
        // The scale factors also run from -3 to 3, so mirrored axes occur and the absolute values
        // in TransformAABB are put to use.
        m.SetTRS(Vector3f(u(rng), u(rng), u(rng)), Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng))),
                 Vector3f(u(rng), u(rng), u(rng)));
        const AABB fast = TransformAABB(box, m);
        const AABB slow = TransformAABBSlow(box, m);
        // The two methods add the same terms in a different order and round differently, so the
        // results are compared within a tolerance.
        EXPECT_TRUE(CompareApproximately(fast.m_Center, slow.m_Center, 1e-4f));
        EXPECT_TRUE(CompareApproximately(fast.m_Extent, slow.m_Extent, 1e-4f));
        const MinMaxAABB mm = TransformMinMaxAABB(MinMaxAABB(box), m);
        EXPECT_TRUE(CompareApproximately(mm.m_Min, slow.GetMin(), 1e-4f));
        EXPECT_TRUE(CompareApproximately(mm.m_Max, slow.GetMax(), 1e-4f));
    }
}

TEST(GeometryBoxTests, TransformedBoxAgainstSphere)
{
    const AABB unit(Vector3f::zero, Vector3f::one);
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        uint32_t type;
        Vector3f center;
        float radius;
        bool hit;
    };
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(2, 1, 1)); // box x in -2..2
    Matrix4x4f turned;
    // A quaternion holds the sine and cosine of half the angle; 0.3926991 radians is 22.5 degrees,
    // hence the 45 degree turn.
    turned.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, std::sin(0.3926991f), std::cos(0.3926991f)), Vector3f(2, 2, 2));
    // 45 degrees about z with scale 2: the corner reaches 10 + 2 sqrt(2).
    Matrix4x4f shear = Matrix4x4f::identity;
    shear.Get(0, 1) = 1.0f; // x += y: the faces normal to x are slanted
    // The corner of the turned box lies at x = 12.828, so the sphere at 12.9 is 0.072 away and
    // hits with radius 0.1, while the one at 12.95 is 0.122 away and misses. The slanted face has
    // the normal (0.707, -0.707, 0) and half extent 0.707: the centre (1.6, 0.5) projects to
    // 0.778, a gap of 0.071, and (2.5, -0.9) projects to 2.404, a gap of 1.697.
    const Case cases[] = {
        {"stretched near face", stretched, kNonUniformScaleTransform, Vector3f(2.5f, 0, 0), 0.6f, true},
        {"stretched beyond face", stretched, kNonUniformScaleTransform, Vector3f(2.5f, 0, 0), 0.4f, false},
        {"centre inside sphere", stretched, kNonUniformScaleTransform, Vector3f(0, 0, 5), 5.5f, true},
        {"turned near corner", turned, kUniformScaleTransform, Vector3f(12.9f, 0, 0), 0.1f, true},
        {"turned beyond corner", turned, kUniformScaleTransform, Vector3f(12.95f, 0, 0), 0.1f, false},
        {"sheared near slanted face", shear, kNonUniformScaleTransform, Vector3f(1.6f, 0.5f, 0), 0.1f, true},
        {"sheared off slanted face", shear, kNonUniformScaleTransform, Vector3f(2.5f, -0.9f, 0), 0.3f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectTransformedAABBSphere(unit, c.matrix, c.type, Sphere(c.center, c.radius)), c.hit) << c.name;
}

TEST(GeometryPlaneTests, BoxPlaneTestMatchesCornersInDouble)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int> grid(-4, 4);
    int culled = 0;
    for (int i = 0; i < 4000; ++i)
    {
        Plane planes[6];
        // The count cycles through 1 to 6, covering full and padded blocks. Since 6 is even,
        // random planes (even i) come with 1, 3 or 5 planes and grid planes (odd i) with 2, 4 or
        // 6.
        const int count = 1 + i % 6;
        for (int p = 0; p < count; ++p)
        {
            if (i % 2 == 0)
            {
                planes[p] = Plane(Normalize(Vector3f(u(rng), u(rng), u(rng))), u(rng) * 3.0f);
            }
            else
            {
                // Axis planes on a grid of exact values, so that boxes touch them.
                Vector3f n = Vector3f::zero;
                // The axis cycles while the sign alternates, giving +x, -y, +z, -x, +y, -z for six
                // planes, so each axis is bounded from both sides.
                n[p % 3] = (p & 1) ? -1.0f : 1.0f;
                planes[p] = Plane(n, float(grid(rng)) * 0.5f);
            }
        }
        AABB box;
        if (i % 2 == 0)
            box = AABB(Vector3f(u(rng), u(rng), u(rng)) * 4.0f, Abs(Vector3f(u(rng), u(rng), u(rng))));
        else
        {
            // The cube's limits and the plane distances are all multiples of 0.5, so a reach of
            // exactly 0 can occur and the strict comparison is tested without rounding noise.
            const Vector3f lo = Vector3f(float(grid(rng)), float(grid(rng)), float(grid(rng))) * 0.5f;
            box = BoxFromMinMax(lo, lo + Vector3f(1, 1, 1));
        }
        const bool expected = BruteForceBoxInsidePlanes(box, planes, count);
        culled += !expected;
        EXPECT_EQ(IntersectAABBPlaneBounds(box, planes, count), expected) << i;

        // Two blocks are enough for the largest count: (6 + 3) / 4 is 2.
        OptimizedPlaneBlock blocks[2];
        const int padded = PrepareOptimizedPlanes(planes, count, blocks);
        EXPECT_EQ(IntersectAABBOptimizedPlanes(box, blocks, padded), expected) << i;
        // The mask has the lowest count bits set, 7 for three planes, so it selects the same
        // planes as the unmasked call.
        EXPECT_EQ(IntersectAABBPlaneBoundsMasked(box, planes, (1u << count) - 1u), expected) << i;
    }
    // A test in which nearly every box were kept, or nearly every box culled, would prove little.
    // These wide bounds make sure both outcomes occur hundreds of times in the 4000 rounds.
    EXPECT_GT(culled, 400);
    EXPECT_LT(culled, 3600);
}

TEST(GeometryPlaneTests, TouchingFromBehindIsKeptAndMasksSkipPlanes)
{
    // The plane x >= 1; the box ends exactly at x = 1.
    const Plane planes[2] = {Plane(1, 0, 0, -1), Plane(0, 1, 0, 100)};
    // The touching box has centre x = 0 and extent 1, so its reach is 0 - 1 + 1 = 0 and it is
    // kept; for the other box it is -0.001. The second plane is y >= -100, which neither box comes
    // near.
    const AABB touching = BoxFromMinMax(Vector3f(-1, 0, 0), Vector3f(1, 1, 1));
    const AABB behind = BoxFromMinMax(Vector3f(-1, 0, 0), Vector3f(0.999f, 1, 1));
    EXPECT_TRUE(IntersectAABBPlaneBounds(touching, planes, 2));
    EXPECT_FALSE(IntersectAABBPlaneBounds(behind, planes, 2));
    EXPECT_TRUE(IntersectAABBPlaneBounds(behind, planes, 0));
    EXPECT_TRUE(IntersectAABBPlaneBounds(behind, planes, -3));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(behind, planes, 0));
    // Mask 2 selects only the second plane, so the box stays although the first plane would cull
    // it; mask 1 does the reverse.
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(behind, planes, 2));
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(behind, planes, 1));

    // Spheres: behind by exactly the radius is kept, by more is culled.
    OptimizedPlaneBlock block;
    // Two planes fill half a block and the second is repeated in lanes 2 and 3, so the padded
    // count is 4.
    ASSERT_EQ(PrepareOptimizedPlanes(planes, 2, &block), 4);
    // The centre is at distance -1 from the first plane, exactly the limit for radius 1; moving it
    // by 0.01 gives -1.01 and culls it.
    EXPECT_TRUE(IntersectSphereOptimizedPlanes(Sphere(Vector3f(0, 0, 0), 1.0f), &block, 4));
    EXPECT_FALSE(IntersectSphereOptimizedPlanes(Sphere(Vector3f(-0.01f, 0, 0), 1.0f), &block, 4));
}

TEST(GeometryPlaneTests, FivePlanesMakeTwoBlocksPaddedWithTheFifth)
{
    Plane planes[5];
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(float(i + 1), float(i + 11), float(i + 21), float(i + 31));
    OptimizedPlaneBlock blocks[2];
    ASSERT_EQ(GetOptimizedPlaneBlockCount(5), 2);
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 5, blocks), 8);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(blocks[0].nx[lane], float(lane + 1));
        EXPECT_EQ(blocks[0].ny[lane], float(lane + 11));
        EXPECT_EQ(blocks[0].nz[lane], float(lane + 21));
        EXPECT_EQ(blocks[0].d[lane], float(lane + 31));
        EXPECT_EQ(blocks[1].nx[lane], 5.0f);
        EXPECT_EQ(blocks[1].ny[lane], 15.0f);
        EXPECT_EQ(blocks[1].nz[lane], 25.0f);
        EXPECT_EQ(blocks[1].d[lane], 35.0f);
    }
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 0, blocks), 0);
    // An exact multiple of four must not gain an extra block.
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 4, blocks), 4);
}

TEST(GeometryPlaneTests, SmallestPlaneViolation)
{
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 0)};
    EXPECT_EQ(CalculateSmallestPlaneViolation(Vector3f(-3, -0.5f, 2), planes, 3), 0.5f);
    // A distance of 0 does not count as behind, so the -3 on x is the only violation left.
    EXPECT_EQ(CalculateSmallestPlaneViolation(Vector3f(-3, 0, 2), planes, 3), 3.0f);
    EXPECT_EQ(CalculateSmallestPlaneViolation(Vector3f(1, 1, 1), planes, 3), 0.0f);
    EXPECT_EQ(CalculateSmallestPlaneViolation(Vector3f(-1, -1, -1), planes, 0), 0.0f);
}

TEST(GeometryRayTests, RayPlaneCases)
{
    const Plane floor(0, 1, 0, 0); // y >= 0
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit, frontHit;
        // The t of a row is compared only when its hit flag is true, so the values in the other
        // rows have no effect. In the last row n·direction is -2e-6, just past the threshold, and
        // t = -2 / -2e-6 is 1e6.
        float t;
    } cases[] = {
        {"down onto the front", Ray(Vector3f(0, 2, 0), Vector3f(0, -1, 0)), true, true, 2.0f},
        {"up through the back", Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), true, false, 2.0f},
        {"away", Ray(Vector3f(0, 2, 0), Vector3f(0, 1, 0)), false, false, -2.0f},
        {"hit at t = 0", Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), false, false, 0.0f},
        {"parallel within 1e-6", Ray(Vector3f(0, 2, 0), Vector3f(1, -1e-6f, 0)), false, false, 0.0f},
        {"just past parallel", Ray(Vector3f(0, 2, 0), Vector3f(1, -2e-6f, 0)), true, true, 1e6f},
    };
    for (const Case& c : cases)
    {
        float t = 12345.0f;
        EXPECT_EQ(IntersectRayPlane(c.ray, floor, &t), c.hit) << c.name;
        if (c.hit)
        {
            // The tolerance is relative, since an absolute one that suits t = 2 would be too tight
            // for t = 1e6.
            EXPECT_NEAR(t, c.t, std::fabs(c.t) * 1e-5f) << c.name;
        }
        EXPECT_EQ(IntersectRayPlaneFrontFacing(c.ray, floor, &t), c.frontHit) << c.name;
    }

    // The nearest front-facing hit: x <= 1 at t = 5 and x <= -2 at t = 2;
    // x >= -1 would be hit at t = 3 but from its back.
    const Plane walls[3] = {Plane(-1, 0, 0, 1), Plane(-1, 0, 0, -2), Plane(1, 0, 0, 1)};
    // The starting index is neither a valid plane nor the no-hit value, so the checks prove that
    // the function writes it.
    int index = 99;
    EXPECT_FLOAT_EQ(IntersectRayPlanesNearest(Ray(Vector3f(-4, 0, 0), Vector3f(1, 0, 0)), walls, 3, &index), 2.0f);
    EXPECT_EQ(index, 1);
    // Going the other way, the ray meets the first two walls from their backs, and the third lies
    // behind the origin at t = -3, so nothing is hit.
    EXPECT_EQ(IntersectRayPlanesNearest(Ray(Vector3f(-4, 0, 0), Vector3f(-1, 0, 0)), walls, 3, &index), -1.0f);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(IntersectRayPlanesNearest(Ray(Vector3f(-4, 0, 0), Vector3f(1, 0, 0)), walls, 0, &index), -1.0f);
    EXPECT_EQ(index, -1);
}

TEST(GeometryRayTests, SegmentPlaneIncludesItsEnds)
{
    const Plane floor(0, 1, 0, 0);
    Vector3f p;
    // The plane distance changes by m = -4 from a to b, so t = -1 / -4 = 0.25 and y = 1 - 4 * 0.25
    // is exactly 0.
    ASSERT_TRUE(IntersectSegmentPlane(Vector3f(1, 1, 0), Vector3f(1, -3, 0), floor, &p));
    EXPECT_EQ(p, Vector3f(1, 0, 0));
    ASSERT_TRUE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(2, 5, 0), floor, &p)); // t = 0
    EXPECT_EQ(p, Vector3f(2, 0, 0));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(2, 5, 0), Vector3f(2, 0, 0), floor, &p)); // t = 1
    // The segment stops at y = 0.5, so the crossing would need t = 5 / 4.5, which is above 1.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 5, 0), Vector3f(2, 0.5f, 0), floor, &p));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(4, 1 + 1e-7f, 0), floor, &p));
}

TEST(GeometryRayTests, SegmentAgainstLine2D)
{
    // The line y = 1 through (0, 1) and (1, 1); segments from (3, y0) to (3, y1).
    const Vector2f q0(0, 1), q1(1, 1);
    struct Case
    {
        const char* name;
        Vector2f p0, p1;
        bool hit;
        Vector2f point;
    } cases[] = {
        {"crossing", Vector2f(3, 0), Vector2f(3, 2), true, Vector2f(3, 1)},
        {"line far from the line points", Vector2f(-50, 0), Vector2f(-50, 4), true, Vector2f(-50, 1)},
        {"touching at the start", Vector2f(3, 1), Vector2f(3, 5), true, Vector2f(3, 1)},
        {"touching at the end", Vector2f(3, -3), Vector2f(3, 1), true, Vector2f(3, 1)},
        {"within -1e-5", Vector2f(3, 1.000005f), Vector2f(3, 2.000005f), true, Vector2f(3, 1)},
        {"beyond -1e-5", Vector2f(3, 1.0001f), Vector2f(3, 2.0001f), false, Vector2f(0, 0)},
        {"within 1.00001", Vector2f(3, -1), Vector2f(3, 0.999995f), true, Vector2f(3, 1)},
        {"beyond 1.00001", Vector2f(3, -1), Vector2f(3, 0.9999f), false, Vector2f(0, 0)},
        {"parallel", Vector2f(0, 0), Vector2f(5, 0), false, Vector2f(0, 0)},
        {"collinear", Vector2f(0, 1), Vector2f(5, 1), false, Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        Vector2f point(-7, -7);
        EXPECT_EQ(IntersectSegmentLine2D(c.p0, c.p1, q0, q1, &point), c.hit) << c.name;
        // The point is compared only for hits, because a miss leaves it unwritten.
        if (c.hit)
        {
            EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.name;
            EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.name;
        }
        EXPECT_EQ(IntersectSegmentWithLine(c.p0, c.p1, q0, q1, &point), c.hit) << c.name;
    }
}

TEST(GeometryRayTests, RayTriangle)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    } cases[] = {
        {"inside from above", Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), true, 2.0f},
        {"inside from below", Ray(Vector3f(0.25f, 0.25f, -3), Vector3f(0, 0, 1)), true, 3.0f},
        {"on the long edge", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"outside", Ray(Vector3f(0.75f, 0.5f, 1), Vector3f(0, 0, -1)), false, 0.0f},
        {"behind the origin", Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0.0f},
        {"in the plane", Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), false, 0.0f},
    };
    for (const Case& k : cases)
    {
        float t = -1.0f;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, &t), k.hit) << k.name;
        // The overload without t must give the same answer, which also runs the null pointer path.
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit) << k.name;
        if (k.hit)
        {
            EXPECT_FLOAT_EQ(t, k.t) << k.name;
        }
    }
    // The legs of 4 and 3 meet at a right angle, so the area is half of 12.
    EXPECT_FLOAT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 0, 3)), 6.0f);
}
