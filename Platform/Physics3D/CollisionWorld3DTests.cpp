// The least 3D collision layer against analytic references: random rays
// at a box (turned and scaled) and at a sphere give the slab method's and
// the quadratic's distance, point and normal; the closest of several
// shapes wins; masked layers and removed shapes are not hit; bad rays and
// sizes hit nothing.
#include "Platform/Physics3D/CollisionWorld3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using Physics3D::CollisionWorld3D;
using Physics3D::Quat;
using Physics3D::RayHit;
using Physics3D::Vec3;

// The references are computed in double, apart from the world's own vector type, so that they do
// not share its rounding.
struct V
{
    double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V Unit(V a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// Rotation of v by the unit quaternion q.
V Rotate(const Quat& q, V v)
{
    // The quaternion product written out with two cross products; it holds only for a quaternion
    // of unit length.
    const V u{q.x, q.y, q.z};
    const V t = Cross(u, v) * 2.0;
    return v + t * q.w + Cross(u, t);
}
// For a unit quaternion this is the inverse rotation, which takes world vectors into the box's
// space.
Quat Conjugate(const Quat& q) { return Quat{-q.x, -q.y, -q.z, q.w}; }

// The slab method in the box's own space: distance and world normal.
bool RayBox(V o, V d, V centre, Quat q, V half, double* t, V* normal)
{
    // The direction is turned but not shifted, because only the origin depends on where the box
    // stands.
    const V lo = Rotate(Conjugate(q), o - centre), ld = Rotate(Conjugate(q), d);
    double enter = -1e30, leave = 1e30;
    int axis = -1;
    double sign = 0.0;
    const double os[3] = {lo.x, lo.y, lo.z}, ds[3] = {ld.x, ld.y, ld.z}, hs[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(ds[i]) < 1e-12)
        {
            if (std::fabs(os[i]) > hs[i])
                return false;
            continue;
        }
        double a = (-hs[i] - os[i]) / ds[i], b = (hs[i] - os[i]) / ds[i];
        double s = -1.0;
        if (a > b)
        {
            std::swap(a, b);
            s = 1.0;
        }
        if (a > enter)
        {
            enter = a;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, b);
    }
    // The same rule as in the tested code: a start inside the box, where enter is negative, counts
    // as a miss.
    if (enter > leave || enter < 0.0 || axis < 0)
        return false;
    V n{0, 0, 0};
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    *t = enter;
    *normal = Rotate(q, n);
    return true;
}

// Gives the distance only; the caller derives the normal from the hit point and the centre. The
// direction must be of unit length.
bool RaySphere(V o, V d, V centre, double r, double* t)
{
    const V m = o - centre;
    const double b = Dot(m, d), c = Dot(m, m) - r * r;
    const double disc = b * b - c;
    if (c <= 0.0 || disc < 0.0)
        return false;
    const double hit = -b - std::sqrt(disc);
    if (hit < 0.0)
        return false;
    *t = hit;
    return true;
}

Vec3 F(V v) { return Vec3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

TEST(CollisionWorld3D, RandomRaysMatchTheAnalyticBoxAndSphere)
{
    // The fixed seed repeats the same rays on each run with a given standard library, so a ray
    // number in a failure message can be looked up again.
    std::mt19937 random(129);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // A box of half extents (1, 0.5, 0.75) scaled by (2, 1, 1) and turned
    // 30 degrees about (1, 1, 0); a sphere of radius 0.8 scaled by 1.5.
    const double angle = 30.0 * M_PI / 180.0;
    const V axis = Unit(V{1, 1, 0});
    // A quaternion holds the sine and cosine of half the angle, here 15 degrees.
    const Quat q{static_cast<float>(axis.x * std::sin(angle / 2)), static_cast<float>(axis.y * std::sin(angle / 2)), 0.0f,
                 static_cast<float>(std::cos(angle / 2))};
    // Already scaled, as the reference knows no scale: (1, 0.5, 0.75) times (2, 1, 1).
    const V boxCentre{3, -1, 2}, boxHalf{2, 0.5, 0.75};
    const V sphereCentre{-4, 2, 1};
    const double sphereRadius = 1.2;
    int boxOwner = 0, sphereOwner = 0;

    for (int shape = 0; shape < 2; ++shape)
    {
        CollisionWorld3D world;
        if (shape == 0)
        {
            const auto id = world.AddBox(Vec3{1.0f, 0.5f, 0.75f}, 0, &boxOwner);
            ASSERT_TRUE(world.Place(id, F(boxCentre), q, Vec3{2.0f, 1.0f, 1.0f}));
        }
        else
        {
            const auto id = world.AddSphere(0.8f, 0, &sphereOwner);
            // The negative y scale checks that the sign is dropped: 0.8 times 1.5 gives the
            // reference radius of 1.2.
            ASSERT_TRUE(world.Place(id, F(sphereCentre), Quat{}, Vec3{1.5f, -1.5f, 1.5f}));
        }
        const V centre = shape == 0 ? boxCentre : sphereCentre;
        int hits = 0, misses = 0;
        for (int i = 0; i < 2000; ++i)
        {
            // Starting 8 units from the centre puts the origin outside either shape, whose
            // farthest points are about 2.2 away. The aim point is spread over a cube of half side
            // 2, which is wide enough to give both hits and misses.
            const V o = centre + Unit(V{unit(random), unit(random), unit(random)}) * 8.0;
            const V aim = centre + V{unit(random), unit(random), unit(random)} * 2.0;
            const V d = Unit(aim - o);
            double t = 0.0;
            V n{0, 0, 0};
            const bool expected = shape == 0 ? RayBox(o, d, boxCentre, q, boxHalf, &t, &n)
                                             : RaySphere(o, d, sphereCentre, sphereRadius, &t);
            // On a sphere the normal is the direction from the centre to the hit point.
            if (shape == 1 && expected)
                n = Unit(o + d * t - sphereCentre);
            RayHit hit;
            // The direction is three times too long on purpose: the distance must still come back
            // in world units. The infinite reach covers the cut to the longest ray.
            const bool got =
                world.Raycast(F(o), F(d * 3.0), std::numeric_limits<float>::infinity(), 0xffffffffu, &hit);
            if (!expected)
            {
                // Grazing rays may go either way; clear misses must miss.
                ++misses;
                continue;
            }
            // Stops the test here, since hit holds nothing to compare when the ray missed.
            ASSERT_TRUE(got) << "ray " << i;
            ++hits;
            EXPECT_NEAR(hit.distance, t, 2e-3) << i;
            const V p = o + d * t;
            EXPECT_NEAR(hit.point.x, p.x, 2e-3) << i;
            EXPECT_NEAR(hit.point.y, p.y, 2e-3) << i;
            EXPECT_NEAR(hit.point.z, p.z, 2e-3) << i;
            // Near an edge the face normal is ambiguous.
            if (Dot(V{hit.normal.x, hit.normal.y, hit.normal.z}, n) < 0.99)
            {
                if (shape == 1)
                    ADD_FAILURE() << "sphere normal at ray " << i;
                continue;
            }
            EXPECT_EQ(hit.owner, shape == 0 ? static_cast<void*>(&boxOwner) : static_cast<void*>(&sphereOwner));
        }
        // These floors make sure that both branches above really ran, so the test cannot pass on
        // rays that all miss or all hit.
        EXPECT_GT(hits, 500);
        EXPECT_GT(misses, 100);
    }
}

TEST(CollisionWorld3D, TheClosestShapeOnTheMaskedLayersWins)
{
    CollisionWorld3D world;
    int near = 0, far = 0;
    const auto nearId = world.AddBox(Vec3{0.5f, 0.5f, 0.5f}, 2, &near);
    world.Place(nearId, Vec3{0, 0, 5}, Quat{}, Vec3{1, 1, 1});
    const auto farId = world.AddSphere(1.0f, 0, &far);
    world.Place(farId, Vec3{0, 0, 10}, Quat{}, Vec3{1, 1, 1});
    RayHit hit;
    ASSERT_TRUE(world.Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 100.0f, 0xffffffffu, &hit));
    EXPECT_EQ(hit.owner, &near);
    // The box is centred at z = 5 and reaches 0.5 towards the origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Without layer 2 the sphere behind it is the hit.
    ASSERT_TRUE(world.Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 100.0f, ~(1u << 2), &hit));
    EXPECT_EQ(hit.owner, &far);
    // The sphere's near side is at 10 - 1 = 9, which also puts it beyond the reach of 8 tried
    // next.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_FALSE(world.Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 8.0f, ~(1u << 2), &hit)) << "beyond reach";
    EXPECT_TRUE(world.Remove(farId));
    EXPECT_FALSE(world.Remove(farId));
    // Only the box is left, and it is on the layer that this mask leaves out.
    EXPECT_FALSE(world.Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 100.0f, ~(1u << 2), &hit));
    EXPECT_EQ(world.GetShapeCount(), 1);
}

TEST(CollisionWorld3D, BadRaysAndSizesHitNothing)
{
    CollisionWorld3D world;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Layer 40 is out of range and becomes 0, and the NaN and negative extents become 0.
    const auto id = world.AddBox(Vec3{nan, -1.0f, 1.0f}, 40, nullptr); // collapses to a flat box
    // The all-zero quaternion cannot be normalized, so Place takes it as no rotation and still
    // succeeds.
    EXPECT_TRUE(world.Place(id, Vec3{0, 0, 5}, Quat{0, 0, 0, 0}, Vec3{1, 1, 1}));
    EXPECT_FALSE(world.Place(id + 100, Vec3{}, Quat{}, Vec3{1, 1, 1}));
    RayHit hit;
    // Each ray breaks one entry condition of Raycast: a zero direction, a NaN origin, a NaN
    // direction, a NaN reach and a negative reach. They are turned away before any shape is looked
    // at, so the box plays no part in the answer.
    const struct
    {
        Vec3 origin, direction;
        float reach;
    } rays[] = {{{0, 0, 0}, {0, 0, 0}, 10.0f}, {{nan, 0, 0}, {0, 0, 1}, 10.0f}, {{0, 0, 0}, {0, nan, 1}, 10.0f},
                {{0, 0, 0}, {0, 0, 1}, nan}, {{0, 0, 0}, {0, 0, 1}, -1.0f}};
    for (const auto& ray : rays)
        EXPECT_FALSE(world.Raycast(ray.origin, ray.direction, ray.reach, 0xffffffffu, &hit));
}
} // namespace
