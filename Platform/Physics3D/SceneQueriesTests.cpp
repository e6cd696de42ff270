// Scene queries against closed forms: rays on spheres (the quadratic) and on
// boxes and triangle meshes (Moller-Trumbore over their triangles, the face
// through the remap), capsule sweeps against a bisection on the swept
// segment's distance, touch buffers drained through processTouches, and
// filters and overlaps.
#include "Platform/Physics3D/DynamicsWorld3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace Physics3D;

// Reference answers are worked out in double precision, so their rounding stays far below the
// tolerances given to the engine's floats.
struct QueryV
{
    double x, y, z;
};
QueryV operator-(QueryV a, QueryV b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
QueryV operator+(QueryV a, QueryV b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
QueryV operator*(QueryV a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(QueryV a, QueryV b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
QueryV Cross(QueryV a, QueryV b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
QueryV FromVec(const Vec3& v) { return {v.x, v.y, v.z}; }

// Moller-Trumbore; t or -1. Both sides.
double RayTriangle(QueryV o, QueryV d, QueryV a, QueryV b, QueryV c)
{
    // Solves o + t d = a + u e1 + v e2 by Cramer's rule. The determinant vanishes when the ray
    // runs parallel to the triangle's plane or when the triangle has no area.
    const QueryV e1 = b - a, e2 = c - a, p = Cross(d, e2);
    const double det = Dot(e1, p);
    // The absolute value lets both windings through. A degenerate triangle such as {a, a, b} has
    // e1 = 0, hence det = 0, and counts as a miss.
    if (std::fabs(det) < 1e-12)
        return -1;
    const QueryV s = o - a;
    const double u = Dot(s, p) / det;
    const QueryV q = Cross(s, e1);
    const double v = Dot(d, q) / det;
    const double t = Dot(e2, q) / det;
    // u and v are the weights of b and c. Points on an edge count as inside, so a ray through a
    // shared edge meets both neighbours at the same t.
    return u < 0 || v < 0 || u + v > 1 || t < 0 ? -1 : t;
}

// With no touch buffer the answer comes back through hasBlock and block alone.
struct SingleHit final : QueryHitCallback
{
    SingleHit() : QueryHitCallback(nullptr, 0) {}
};

// The base's touches pointer aims into buffer, so buffer must not be resized, and a copy of this
// object would still point at the first one's storage.
struct AllHits final : QueryHitCallback
{
    std::vector<QueryHit> buffer;
    std::vector<QueryHit> all;
    int calls = 0;
    // The base is constructed before buffer exists, so it gets nullptr first and the real pointer
    // in the body.
    explicit AllHits(uint32_t n) : QueryHitCallback(nullptr, n), buffer(n)
    {
        touches = buffer.data();
    }
    // Batches are appended to all because buffer holds at most n hits. Returning true lets the
    // query go on to the next batch.
    bool processTouches(const QueryHit* hits, uint32_t count) override
    {
        ++calls;
        all.insert(all.end(), hits, hits + count);
        return true;
    }
};

// Every shape touches (for RaycastAll-like queries).
struct TouchAll final : QueryFilterCallback
{
    uint32_t preFilter(const FilterData&, const Shape*, const Actor*, uint32_t&) override { return kQueryHitTouch; }
    // A ray that starts inside a shape reports distance 0, and such hits are dropped here.
    uint32_t postFilter(const FilterData&, const QueryHit& hit) override
    {
        return hit.distance > 0.0f ? kQueryHitTouch : kQueryHitNone;
    }
};

// Three independent normal values have no preferred direction, so the scaled vector is spread
// evenly over the sphere.
QueryV RandomUnit(std::mt19937& random)
{
    std::normal_distribution<double> n;
    // Braces evaluate their elements from left to right, which fixes which draw becomes x, y and
    // z.
    QueryV v{n(random), n(random), n(random)};
    return v * (1.0 / std::sqrt(Dot(v, v)));
}

Vec3 ToVec(QueryV v)
{
    return Vec3{float(v.x), float(v.y), float(v.z)};
}

// Fires 2000 random rays at a sphere and a turned box and compares distance, position and normal
// with the exact nearest hit, then checks the edge cases of a start inside, a zero direction and a
// zero reach.
TEST(SceneQueries, RaysMeetSpheresAndBoxesAsTheClosedFormsSay)
{
    DynamicsWorld3D world;
    Actor* ball = world.CreateStatic(Pose{Vec3{0, 0, 0}, Quat{}});
    // A sphere's radius sits in x of the size vector. The 1 here must agree with the 1.0
    // subtracted in the quadratic below.
    world.CreateShape(ball, Geometry{GeometryKind::kSphere, Vec3{1.0f, 0, 0}}, kShapeSceneQuery);
    world.AddActor(ball);
    // A box turned 30 degrees about y at x = 5.
    const float s = std::sin(M_PI / 12), c = std::cos(M_PI / 12);
    // A quaternion holds half the angle: 30 degrees is pi / 6, so its sine and cosine are taken of
    // pi / 12.
    Actor* box = world.CreateStatic(Pose{Vec3{5, 0, 0}, Quat{0, s, 0, c}});
    world.CreateShape(box, Geometry{GeometryKind::kBox, Vec3{0.5f, 1.0f, 1.5f}}, kShapeSceneQuery);
    world.AddActor(box);
    // The box's 12 triangles in world space.
    std::vector<QueryV> corners;
    // The corners are turned with plain trigonometry, which needs the whole angle pi / 6, and so
    // do not lean on the quaternion code under test.
    const double cy = std::cos(M_PI / 6), sy = std::sin(M_PI / 6);
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose the signs of x, y and z. For i = 5 the corner is (0.5, -1,
        // 1.5) before turning.
        const QueryV l{i & 1 ? 0.5 : -0.5, i & 2 ? 1.0 : -1.0, i & 4 ? 1.5 : -1.5};
        corners.push_back(QueryV{5 + cy * l.x + sy * l.z, l.y, -sy * l.x + cy * l.z});
    }
    // Two triangles for each face, by the bit numbering above: the first pair is the side z =
    // -1.5. Their windings are mixed, which RayTriangle allows.
    const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};
    std::mt19937 random(123);
    std::uniform_real_distribution<double> spread(-3, 3);
    int sphereHits = 0, boxHits = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // Even rounds aim near the sphere and odd ones near the box, but the other shape may lie
        // in front, so the expected value looks at both.
        const bool atBox = i % 2 == 1;
        // The target ranges a little beyond the shapes (up to 1.2 in x, 1.5 in y, 1.8 in z), so
        // that misses are tested as well as hits.
        const QueryV target{atBox ? 5 + spread(random) * 0.4 : spread(random) * 0.4, spread(random) * 0.5,
                            spread(random) * 0.6};
        const QueryV dir = RandomUnit(random);
        const QueryV origin = target - dir * 8.0;
        // Expected: the nearest of the sphere's quadratic and the box's triangles.
        double expected = -1;
        {
            // With a unit direction, |origin + t dir| = 1 becomes t^2 + 2bt + cc = 0, and the
            // nearer root is -b - sqrt(disc). From (-8, 0, 0) along x: b = -8, cc = 63, disc = 1,
            // t = 7.
            const double b = Dot(origin, dir), cc = Dot(origin, origin) - 1.0, disc = b * b - cc;
            if (disc >= 0 && -b - std::sqrt(disc) > 0)
                expected = -b - std::sqrt(disc);
        }
        for (const auto& f : faces)
        {
            const double t = RayTriangle(origin, dir, corners[f[0]], corners[f[1]], corners[f[2]]);
            if (t > 0 && (expected < 0 || t < expected))
                expected = t;
        }
        SingleHit hit;
        const bool got = world.Raycast(ToVec(origin), ToVec(dir), 20.0f, hit, kHitPosition | kHitNormal | kHitDistance,
                                       QueryFilterData(), nullptr);
        // Hit and miss must agree before any distance is compared. The round number is printed so
        // that a failing ray can be found again.
        ASSERT_EQ(expected > 0, got && hit.hasBlock) << i;
        if (!got)
            continue;
        (hit.block.shape->GetGeometry().kind == GeometryKind::kBox ? boxHits : sphereHits) += 1;
        // Single-precision transforms at about ten units.
        EXPECT_NEAR(expected, hit.block.distance, 5e-4) << i;
        // Spheres and boxes have no triangles to name, so the face index is all ones.
        EXPECT_EQ(0xFFFFFFFFu, hit.block.faceIndex);
        const QueryV p = FromVec(hit.block.position);
        const QueryV e = origin + dir * expected;
        EXPECT_NEAR(0.0, std::sqrt(Dot(p - e, p - e)), 5e-4);
        // The normal must point back against the ray.
        EXPECT_LT(Dot(FromVec(hit.block.normal), dir), 0.0);
    }
    // Guards against a run in which nearly all rays miss and the comparisons above are skipped.
    EXPECT_GT(sphereHits, 200);
    EXPECT_GT(boxHits, 200);

    // Starting inside the box: a hit at 0 (which the engine's post-filter drops).
    SingleHit inside;
    ASSERT_TRUE(world.Raycast(Vec3{5, 0, 0}, Vec3{0, 0, 1}, 10.0f, inside, kHitDistance, QueryFilterData(), nullptr));
    EXPECT_EQ(0.0f, inside.block.distance);
    // A zero direction or a reach of 0 meets nothing.
    EXPECT_FALSE(world.Raycast(Vec3{-5, 0, 0}, Vec3{0, 0, 0}, 10.0f, inside, 0, QueryFilterData(), nullptr));
    // With a reach of 10 this same ray would meet the ball after 4 units, so it is the zero reach
    // that makes it miss.
    EXPECT_FALSE(world.Raycast(Vec3{-5, 0, 0}, Vec3{1, 0, 0}, 0.0f, inside, 0, QueryFilterData(), nullptr));
}

// Cooks a height grid, reads it back through memory streams and checks that the face of a hit
// leads back to the source triangle through the remap.
TEST(SceneQueries, TriangleMeshHitsNameTheirSourceTriangle)
{
    // A grid of 8 x 8 quads with a degenerate triangle after every fourth,
    // so that the cooked triangles do not keep their source numbers.
    std::vector<Vec3> points;
    // Makes 81 points numbered z * 9 + x. The heights vary from 0 to 0.4, so neighbouring
    // triangles are mostly not in one plane.
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x <= 8; ++x)
            points.push_back(Vec3{float(x) - 4.0f, 0.1f * float((x * 7 + z * 3) % 5), float(z) - 4.0f});
    std::vector<uint32_t> source;
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
        {
            const uint32_t a = uint32_t(z * 9 + x), b = a + 1, c = a + 9, d = a + 10;
            // This winding turns the normals up (+y), which is what the ray from below relies on
            // at the end of the test.
            source.insert(source.end(), {a, c, b, b, c, d});
            // The first degenerate triangle is source number 8, so the next quad starts at 9. Once
            // it is dropped, cooked and source numbers differ.
            if (x % 4 == 3)
                source.insert(source.end(), {a, a, b});
        }
    // The description only points into points and source, so both must stay unchanged until
    // cooking is done.
    TriangleMeshDesc desc;
    desc.points = points.data();
    desc.pointCount = uint32_t(points.size());
    desc.triangles = source.data();
    desc.triangleCount = uint32_t(source.size() / 3);
    struct Sink final : OutputStream
    {
        std::vector<uint8_t> bytes;
        uint32_t write(const void* s, uint32_t n) override
        {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(s), static_cast<const uint8_t*>(s) + n);
            return n;
        }
    } sink;
    ASSERT_TRUE(CookTriangleMesh(CookingParams(), desc, sink));
    // Keeps a reference to the sink's bytes, which must outlive it.
    struct Source final : InputStream
    {
        const std::vector<uint8_t>& bytes;
        size_t at = 0;
        explicit Source(const std::vector<uint8_t>& b) : bytes(b) {}
        uint32_t read(void* d, uint32_t n) override
        {
            // Near the end a read is cut to what is left and reports the shorter count, so it does
            // not run past the buffer.
            const size_t k = std::min<size_t>(n, bytes.size() - at);
            std::memcpy(d, bytes.data() + at, k);
            at += k;
            return uint32_t(k);
        }
    } stream(sink.bytes);
    TriangleMesh* mesh = ReadTriangleMesh(stream);
    ASSERT_NE(nullptr, mesh);
    {
        // The inner block destroys the world before mesh->release(), because the ground's geometry
        // points at the mesh.
        DynamicsWorld3D world;
        Actor* ground = world.CreateStatic(Pose{});
        Geometry geometry{GeometryKind::kTriangleMesh, Vec3{1, 1, 1}};
        geometry.triangleMesh = mesh;
        world.CreateShape(ground, geometry, kShapeSceneQuery);
        world.AddActor(ground);
        std::mt19937 random(9);
        std::uniform_real_distribution<double> spread(-3.9, 3.9);
        for (int i = 0; i < 500; ++i)
        {
            // Starts lie within 2.73 of the centre and drift at most 0.195 sideways for each unit
            // of fall, under 1 over the 5 units down. Every ray thus lands inside the grid's edge
            // at 4, and a miss is an error.
            const QueryV origin{spread(random) * 0.7, 5.0, spread(random) * 0.7};
            QueryV dir = QueryV{spread(random) * 0.05, -1.0, spread(random) * 0.05};
            dir = dir * (1.0 / std::sqrt(Dot(dir, dir)));
            int expectedFace = -1;
            double expected = -1;
            // Searches the source list, degenerate triangles included, so t / 3 is the source
            // number. Those triangles return -1 and cannot win.
            for (size_t t = 0; t + 2 < source.size(); t += 3)
            {
                const double d = RayTriangle(origin, dir, FromVec(points[source[t]]), FromVec(points[source[t + 1]]),
                                             FromVec(points[source[t + 2]]));
                if (d > 0 && (expected < 0 || d < expected))
                {
                    expected = d;
                    expectedFace = int(t / 3);
                }
            }
            ASSERT_GT(expected, 0) << i;
            SingleHit hit;
            ASSERT_TRUE(world.Raycast(ToVec(origin), ToVec(dir), 20.0f, hit, kHitDistance | kHitMeshBothSides,
                                      QueryFilterData(), nullptr))
                << i;
            EXPECT_NEAR(expected, hit.block.distance, 1e-4) << i;
            // Checked with ASSERT because the next line uses the face as an index into the remap.
            ASSERT_LT(hit.block.faceIndex, mesh->getNbTriangles());
            EXPECT_EQ(uint32_t(expectedFace), mesh->getTrianglesRemap()[hit.block.faceIndex]) << i;
        }
        // Front faces only without kHitMeshBothSides: from below nothing.
        SingleHit below;
        EXPECT_FALSE(world.Raycast(Vec3{0.3f, -5, 0.3f}, Vec3{0, 1, 0}, 20.0f, below, kHitDistance, QueryFilterData(),
                                   nullptr));
        EXPECT_TRUE(world.Raycast(Vec3{0.3f, -5, 0.3f}, Vec3{0, 1, 0}, 20.0f, below, kHitDistance | kHitMeshBothSides,
                                  QueryFilterData(), nullptr));
    }
    mesh->release();
}

// Sends one long ray through 300 boxes with a buffer for 128 touches, so the buffer has to be
// emptied while the query runs.
TEST(SceneQueries, TouchBuffersDrainThroughProcessTouches)
{
    DynamicsWorld3D world;
    for (int i = 0; i < 300; ++i)
    {
        Actor* a = world.CreateStatic(Pose{Vec3{float(i) * 2.0f, 0, 0}, Quat{}});
        world.CreateShape(a, Geometry{GeometryKind::kBox, Vec3{0.5f, 0.5f, 0.5f}}, kShapeSceneQuery);
        world.AddActor(a);
    }
    // A shape without the scene-query flag is never met.
    Actor* hidden = world.CreateStatic(Pose{Vec3{-3, 0, 0}, Quat{}});
    // This box stands on the ray's path before all the others. If its missing flag were ignored,
    // the count would be 301 and the first distance 6.5.
    world.CreateShape(hidden, Geometry{GeometryKind::kBox, Vec3{0.5f, 0.5f, 0.5f}}, kShapeSimulation);
    world.AddActor(hidden);
    AllHits hits(128);
    TouchAll touch;
    QueryFilterData filter;
    filter.flags |= kQueryPrefilter | kQueryPostfilter;
    // The reach is the largest finite float, so the query must cope with a ray that is unbounded
    // in practice.
    ASSERT_TRUE(world.Raycast(Vec3{-10, 0, 0}, Vec3{1, 0, 0}, 3.4028235e38f, hits, kHitDistance, filter, &touch));
    EXPECT_EQ(300u, hits.all.size());
    // 300 touches arrive as 128 + 128 + 44; the last, partly filled batch is handed over too.
    EXPECT_EQ(3, hits.calls);
    EXPECT_FALSE(hits.hasBlock);
    // From x = -10 to the first box's near face at -0.5.
    EXPECT_NEAR(9.5f, hits.all[0].distance, 1e-5f);
}

// The queries' tree of static bounds follows every change: static actors
// moved, shapes resized, moved on their actor, added and released, actors
// taken out; touches keep creation order across static and dynamic actors.
TEST(SceneQueries, TheBroadphaseFollowsEveryChangeOfTheScene)
{
    DynamicsWorld3D world;
    const Geometry box{GeometryKind::kBox, Vec3{0.5f, 0.5f, 0.5f}};
    const auto make = [&](bool dynamic, float x) {
        Actor* a = dynamic ? world.CreateDynamic(Pose{Vec3{x, 0, 0}, Quat{}}) : world.CreateStatic(Pose{Vec3{x, 0, 0}, Quat{}});
        Shape* s = world.CreateShape(a, box, kShapeSceneQuery);
        world.AddActor(a);
        return s;
    };
    // Creation order (x = 6, 2, 4) differs from the order along the ray, so the touch lists below
    // can tell the two apart.
    Shape* far = make(false, 6);
    Shape* moving = make(true, 2);
    Shape* near = make(false, 4);
    TouchAll touch;
    QueryFilterData all;
    all.flags |= kQueryPrefilter | kQueryPostfilter;
    // Reads all rather than buffer, since touches reach all through processTouches even when the
    // buffer is not full.
    const auto touches = [&](const Vec3& origin) {
        AllHits hits(4);
        world.Raycast(origin, Vec3{1, 0, 0}, 100.0f, hits, kHitDistance, all, &touch);
        std::vector<const Shape*> met;
        for (const QueryHit& hit : hits.all)
            met.push_back(hit.shape);
        return met;
    };
    // Runs without filters, so the nearest shape blocks. A miss gives exactly -1, which can be
    // compared without a tolerance.
    const auto closest = [&](const Vec3& origin) {
        SingleHit hit;
        return world.Raycast(origin, Vec3{1, 0, 0}, 100.0f, hit, kHitDistance, QueryFilterData{}, nullptr)
                   ? hit.block.distance
                   : -1.0f;
    };
    EXPECT_EQ((std::vector<const Shape*>{far, moving, near}), touches(Vec3{-10, 0, 0}));
    EXPECT_NEAR(11.5f, closest(Vec3{-10, 0, 0}), 1e-5f);

    // A static actor moved off the ray, then a ray along its new place.
    near->GetActor()->SetGlobalPose(Pose{Vec3{4, 3, 0}, Quat{}}, false);
    // The moved box now spans y from 2.5 to 3.5, clear of the ray at y = 0.
    EXPECT_EQ((std::vector<const Shape*>{far, moving}), touches(Vec3{-10, 0, 0}));
    EXPECT_NEAR(13.5f, closest(Vec3{-10, 3, 0}), 1e-5f);
    // Grown, and moved on its actor.
    near->SetGeometry(Geometry{GeometryKind::kBox, Vec3{0.5f, 4.0f, 0.5f}});
    // The grown box spans y from -1 to 7. A ray at 6.5 lies outside its old bounds, so it hits
    // only if the tree took up the new size.
    EXPECT_NEAR(13.5f, closest(Vec3{-10, 6.5f, 0}), 1e-5f);
    near->SetLocalPose(Pose{Vec3{0, 0, 5}, Quat{}});
    // The shape now lies at z from 4.5 to 5.5 although its actor did not move, so the old line is
    // empty.
    EXPECT_EQ(-1.0f, closest(Vec3{-10, 3, 0}));
    EXPECT_NEAR(13.5f, closest(Vec3{-10, 3, 5}), 1e-5f);

    // Added after a query, released, and an actor taken out of the world.
    Shape* added = make(false, 0);
    // The new box is nearest to the ray's start yet listed last, because it was created last.
    EXPECT_EQ((std::vector<const Shape*>{far, moving, added}), touches(Vec3{-10, 0, 0}));
    world.ReleaseShape(added);
    world.RemoveActor(far->GetActor());
    EXPECT_EQ((std::vector<const Shape*>{moving}), touches(Vec3{-10, 0, 0}));
    // Removing the actor did not destroy it: the same one goes back in and is met by the sweep
    // below.
    world.AddActor(far->GetActor());

    // Sweeps and overlaps go through the same tree.
    const Geometry ball{GeometryKind::kSphere, Vec3{0.25f, 0, 0}};
    SingleHit swept;
    ASSERT_TRUE(world.Sweep(ball, Pose{Vec3{6, 10, 0}, Quat{}}, Vec3{0, -1, 0}, 100.0f, swept, kHitDistance,
                            QueryFilterData{}, nullptr));
    EXPECT_EQ(far, swept.block.shape);
    // The ball's centre starts at y = 10 and stops at 0.5 + 0.25 above zero, hence 9.25.
    EXPECT_NEAR(9.25f, swept.block.distance, 1e-3f);
    SingleHit overlap;
    // The ball's centre is outside the box, whose side is at z = 5.5, but its radius reaches back
    // to 5.35.
    EXPECT_TRUE(world.Overlap(ball, Pose{Vec3{4, 3, 5.6f}, Quat{}}, overlap, QueryFilterData{}, nullptr));
    SingleHit none;
    EXPECT_FALSE(world.Overlap(ball, Pose{Vec3{4, 3, 0}, Quat{}}, none, QueryFilterData{}, nullptr));
}

// The first time at which a capsule (p1, p2, r) moving along d meets a
// sphere (c, R): bisection on the segment's distance to c.
double SweptCapsuleHit(QueryV p1, QueryV p2, double r, QueryV d, double reach, QueryV c, double R)
{
    // The distance between the two surfaces at time t, zero or less on contact. Clamping s keeps
    // the nearest point on the segment, and a segment of no length counts as a point.
    const auto gap = [&](double t) {
        const QueryV a = p1 + d * t, b = p2 + d * t, ab = b - a;
        const double len2 = Dot(ab, ab);
        const double s = len2 > 0 ? std::clamp(Dot(c - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QueryV q = a + ab * s;
        return std::sqrt(Dot(c - q, c - q)) - (r + R);
    };
    // The gap shrinks and grows again as the capsule passes, so bisection needs a bracket first.
    // Scanning forward in steps of reach / 4000 (0.003 for 12) finds the earliest one.
    const int steps = 4000;
    for (int i = 1; i <= steps; ++i)
    {
        double hi = reach * i / steps;
        if (gap(hi) <= 0)
        {
            double lo = reach * (i - 1) / steps;
            // hi stays on the touching side and lo on the free side. Sixty halvings shrink the
            // bracket to the limit of a double.
            for (int k = 0; k < 60; ++k)
            {
                const double mid = 0.5 * (lo + hi);
                (gap(mid) <= 0 ? hi : lo) = mid;
            }
            return hi;
        }
    }
    return -1;
}

// Sweeps 300 random capsules past one ball and compares the times of contact with SweptCapsuleHit.
TEST(SceneQueries, CapsuleSweepsMatchABisectionOnTheSweptSegment)
{
    DynamicsWorld3D world;
    Actor* ball = world.CreateStatic(Pose{Vec3{0, 0, 0}, Quat{}});
    world.CreateShape(ball, Geometry{GeometryKind::kSphere, Vec3{0.75f, 0, 0}}, kShapeSceneQuery);
    world.AddActor(ball);
    std::mt19937 random(31);
    std::uniform_real_distribution<double> spread(-1, 1);
    int hitCount = 0;
    for (int i = 0; i < 300; ++i)
    {
        const QueryV axis = RandomUnit(random);
        // Half heights run from 0.2 to 1.2 and radii from 0.1 to 0.5.
        const double halfHeight = 0.2 + 0.5 * (spread(random) + 1);
        const double radius = 0.1 + 0.2 * (spread(random) + 1);
        const QueryV dir = RandomUnit(random);
        // Starts 6 units before a point near the ball. The centre is at least 4.2 away, while
        // capsule and ball together reach at most 2.45, so no sweep begins in contact.
        const QueryV centre = QueryV{spread(random), spread(random), spread(random)} - dir * 6.0;
        const QueryV p1 = centre - axis * halfHeight, p2 = centre + axis * halfHeight;
        const double expected = SweptCapsuleHit(p1, p2, radius, dir, 12.0, QueryV{0, 0, 0}, 0.75);
        // The capsule's pose: x onto the axis.
        const double w = 1.0 + axis.x;
        // The shortest turn from x to axis is the cross product x × axis with w = 1 + x·axis, then
        // normalised. For axis = y this gives (0, 0, 1) and w = 1, a quarter turn about z.
        QueryV v{0, -axis.z, axis.y};
        double qn = std::sqrt(w * w + Dot(v, v));
        const Quat q{0.0f, float(v.y / qn), float(v.z / qn), float(w / qn)};
        QueryHit hit;
        Geometry capsule{GeometryKind::kCapsule, Vec3{float(radius), float(halfHeight), 0}};
        // Calls the shape-against-shape sweep directly, without the world's tree or filters.
        const bool got = DynamicsWorld3D::SweepShape(*ball->GetShapes()[0], capsule, Pose{ToVec(centre), q}, ToVec(dir),
                                                     12.0f, kHitDistance, &hit);
        if (expected < 0)
        {
            EXPECT_FALSE(got) << i;
            continue;
        }
        ++hitCount;
        ASSERT_TRUE(got) << i;
        EXPECT_NEAR(expected, hit.distance, 2e-3) << i;
    }
    EXPECT_GT(hitCount, 100);
}

TEST(SceneQueries, OverlapsAndFiltersPickTheirShapes)
{
    DynamicsWorld3D world;
    std::vector<Actor*> actors;
    for (int i = 0; i < 4; ++i)
    {
        Actor* a = world.CreateStatic(Pose{Vec3{float(i) * 3.0f, 0, 0}, Quat{}});
        Shape* shape = world.CreateShape(a, Geometry{GeometryKind::kBox, Vec3{1, 1, 1}}, kShapeSceneQuery);
        FilterData data;
        // The box's number serves as its layer, which the odd filter reads below.
        data.word0 = uint32_t(i);
        shape->SetQueryFilterData(data);
        world.AddActor(a);
        actors.push_back(a);
    }
    // A box from x = 2 to 7 overlaps the boxes at 3 and 6.
    AllHits hits(8);
    TouchAll touch;
    QueryFilterData filter;
    filter.flags |= kQueryPrefilter;
    // Box 0 ends at x = 1 and box 3 begins at 8, so each stays clear of the query by 1.
    ASSERT_TRUE(world.Overlap(Geometry{GeometryKind::kBox, Vec3{2.5f, 0.5f, 0.5f}}, Pose{Vec3{4.5f, 0, 0}, Quat{}}, hits,
                              filter, &touch));
    ASSERT_EQ(2u, hits.all.size());
    EXPECT_EQ(actors[1], hits.all[0].actor);
    EXPECT_EQ(actors[2], hits.all[1].actor);

    // A pre-filter that blocks only odd layers: the ray passes box 0.
    struct OddLayers final : QueryFilterCallback
    {
        uint32_t preFilter(const FilterData&, const Shape* shape, const Actor*, uint32_t&) override
        {
            return (shape->GetQueryFilterData().word0 & 1) != 0 ? kQueryHitBlock : kQueryHitNone;
        }
        uint32_t postFilter(const FilterData&, const QueryHit&) override { return kQueryHitBlock; }
    } odd;
    SingleHit hit;
    ASSERT_TRUE(world.Raycast(Vec3{-5, 0, 0}, Vec3{1, 0, 0}, 100.0f, hit, kHitDistance, filter, &odd));
    EXPECT_EQ(actors[1], hit.block.actor);
    // Box 1 is centred at 3, so its near face at x = 2 is 7 away from -5.
    EXPECT_NEAR(7.0f, hit.block.distance, 1e-5f);
}
} // namespace

namespace
{
using namespace Physics3D;

// A bob of mass 1 (its inertia negligible) hanging on a hinge about z at
// length L: the small-angle period is 2 pi sqrt(L / g).
double PendulumPeriod(bool d6)
{
    DynamicsWorld3D world;
    // At 0.05 radians the true period exceeds the small-angle one by about angle^2 / 16, some 0.02
    // percent, far inside the test's tolerance.
    const float L = 2.0f, angle = 0.05f;
    Actor* bob = world.CreateDynamic(Pose{Vec3{L * std::sin(angle), -L * std::cos(angle), 0}, Quat{}});
    world.CreateShape(bob, Geometry{GeometryKind::kSphere, Vec3{0.05f, 0, 0}}, kShapeSimulation);
    bob->SetMass(1.0f);
    // Against m L^2 = 4 this inertia is negligible, so the bob swings as a point mass.
    bob->SetMassSpaceInertiaTensor(Vec3{1e-5f, 1e-5f, 1e-5f});
    bob->SetAngularDamping(0.0f);
    bob->SetLinearDamping(0.0f);
    // Keeps the slow bob from being put to sleep near its turning points. The zero damping above
    // likewise leaves the swing undisturbed.
    bob->SetSleepThreshold(0.0f);
    world.AddActor(bob);
    const float h = std::sqrt(0.5f);
    // A turn of -90 degrees about y. Both joint frames carry it, so that their x axis lies along
    // the world's z.
    const Quat xOntoZ{0, -h, 0, h};
    // The pivot in the bob's frame: straight up its string.
    const Vec3 local{-L * std::sin(angle), L * std::cos(angle), 0};
    Joint* joint = d6 ? world.CreateD6Joint(bob, Pose{local, xOntoZ}, nullptr, Pose{Vec3{}, xOntoZ})
                      : world.CreateRevoluteJoint(bob, Pose{local, xOntoZ}, nullptr, Pose{Vec3{}, xOntoZ});
    EXPECT_NE(nullptr, joint);
    const float dt = 1.0f / 600.0f;
    double previous = bob->GetGlobalPose().position.x, firstCrossing = -1;
    int crossings = 0;
    // Runs for up to 16 seconds. With a period near 2.84 s, the ninth crossing comes after about
    // 12.1 s.
    for (int i = 1; i < 600 * 16; ++i)
    {
        world.Step(dt);
        world.FetchResults();
        const double x = bob->GetGlobalPose().position.x;
        // Catches crossings in both directions, two for each period.
        if ((previous > 0) != (x > 0))
        {
            // The crossing time by linear interpolation.
            const double t = (i - 1 + previous / (previous - x)) * dt;
            if (crossings == 0)
                firstCrossing = t;
            ++crossings;
            // Eight half swings lie between the first and the ninth crossing, that is four
            // periods.
            if (crossings == 9)
                return (t - firstCrossing) / 4.0;
        }
        previous = x;
    }
    // Fewer than nine crossings give -1, which fails the comparison in the test.
    return -1;
}

TEST(Joints, APendulumSwingsWithItsSmallAnglePeriod)
{
    // About 2.837 s for a length of 2 under a gravity of 9.81, so the 2 percent margin is about
    // 0.057 s.
    const double expected = 2.0 * M_PI * std::sqrt(2.0 / 9.81);
    EXPECT_NEAR(expected, PendulumPeriod(false), 0.02 * expected);
    EXPECT_NEAR(expected, PendulumPeriod(true), 0.02 * expected);
}
} // namespace
