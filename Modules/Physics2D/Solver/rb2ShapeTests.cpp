/*
 * Checks circles, edges, polygons, chains and capsules against numbers worked out by hand: mass,
 * bounds, point tests, ray casts, hull building and cloning. The tests build shapes on the stack,
 * set their public fields and call the queries under an identity, moved or turned transform. The
 * helpers in the unnamed namespace supply the common transform and rays and two checks on
 * polygons. No state is shared between tests, so each can run alone. Several expected values rest
 * on a contact skin of 0.01, so a change to rb2_polygonRadius means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"

namespace
{
// With this transform world and local coordinates coincide, so expected values can be read
// straight from a shape's own vertices.
rb2Transform Rb2ShapeTestIdentity()
{
    rb2Transform xf;
    xf.SetIdentity();
    return xf;
}

// Fractions are measured along p1 to p2, and the default maxFraction of 1 ends the ray exactly at
// p2.
rb2RayCastInput Rb2ShapeTestRay(float x1, float y1, float x2, float y2, float maxFraction = 1.0f)
{
    rb2RayCastInput input;
    input.p1.Set(x1, y1);
    input.p2.Set(x2, y2);
    input.maxFraction = maxFraction;
    return input;
}

// Searches by value, so a test need not know at which vertex the hull starts. Slots from m_count
// on are not looked at.
bool Rb2ShapeTestHasVertex(const rb2PolygonShape& polygon, rb2Vec2 v)
{
    for (int32_t i = 0; i < polygon.m_count; ++i)
        if (polygon.m_vertices[i] == v)
            return true;
    return false;
}

// The fallback box runs counter-clockwise from its lower left corner, unlike a computed hull,
// which starts at the rightmost, lowest point. Normal i belongs to the side from vertex i to the
// next, so normal 0 faces down and normal 3 faces left.
void Rb2ShapeTestExpectFallbackBox(const rb2PolygonShape& polygon)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_EQ(polygon.m_count, 4);
    EXPECT_EQ(polygon.m_vertices[0], rb2Vec2(-1.0f, -1.0f));
    EXPECT_EQ(polygon.m_vertices[2], rb2Vec2(1.0f, 1.0f));
    EXPECT_EQ(polygon.m_normals[0], rb2Vec2(0.0f, -1.0f));
    EXPECT_EQ(polygon.m_normals[3], rb2Vec2(-1.0f, 0.0f));
    EXPECT_EQ(polygon.m_centroid, rb2Vec2(0.0f, 0.0f));
}
}

TEST(Rb2Shape, CapsuleMassOfRadiusHalfAndLengthTwo)
{
    // The inertia follows m_rect (L^2 + r^2) / 12 + m_circ (L^2 / 4 + r^2 / 2):
    // 2 (4 + 0.25) / 12 + 0.7853982 (1 + 0.125) = 1.5919063.
    rb2CapsuleShape capsule;
    capsule.m_radius = 0.5f;
    capsule.m_vertex1.Set(-1.0f, 0.0f);
    capsule.m_vertex2.Set(1.0f, 0.0f);
    rb2MassData md;
    capsule.ComputeMass(&md, 1.0f);
    // The rectangle between the end points is 2 long and 1 wide, area 2, and the two half discs of
    // radius 0.5 add 0.7853982. At density 1 mass and area are the same number.
    EXPECT_FLOAT_EQ(md.mass, 2.7853982f);
    EXPECT_FLOAT_EQ(md.area, 2.7853982f);
    EXPECT_FLOAT_EQ(md.I, 1.5919063f);
    EXPECT_EQ(md.center, rb2Vec2(0.0f, 0.0f));
}

TEST(Rb2Shape, CircleAndBoxMass)
{
    rb2CircleShape circle;
    circle.m_radius = 2.0f;
    circle.m_p.Set(1.0f, 0.0f);
    rb2MassData md;
    circle.ComputeMass(&md, 0.5f);
    EXPECT_FLOAT_EQ(md.area, 4.0f * 3.1415927f);
    EXPECT_FLOAT_EQ(md.mass, 2.0f * 3.1415927f);
    // Inertia is taken about the body origin, not the circle's centre: r^2 / 2 = 2 for the disc
    // itself plus 1 for the squared distance of m_p from the origin.
    EXPECT_FLOAT_EQ(md.I, md.mass * (2.0f + 1.0f));

    // Box (0,0)-(2,1) at density 2: area 2, mass 4, centre (1, 0.5),
    // I = 4 (4 + 1) / 12 + 4 * 1.25.
    const rb2Vec2 points[] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    rb2PolygonShape box;
    box.Set(points, 4);
    box.ComputeMass(&md, 2.0f);
    EXPECT_FLOAT_EQ(md.area, 2.0f);
    EXPECT_FLOAT_EQ(md.mass, 4.0f);
    EXPECT_NEAR(md.center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(md.center.y, 0.5f, 1e-6f);
    EXPECT_NEAR(md.I, 4.0f * 5.0f / 12.0f + 5.0f, 1e-5f);
    // Set has already stored the centroid in the shape, and it has to agree with the centre that
    // ComputeMass reports.
    EXPECT_NEAR(box.m_centroid.x, 1.0f, 1e-6f);
    EXPECT_NEAR(box.m_centroid.y, 0.5f, 1e-6f);
}

TEST(Rb2Shape, PolygonHullOrderWeldingAndEightPoints)
{
    // Counter-clockwise from the rightmost, lowest point; interior and
    // collinear points are left out.
    const rb2Vec2 square[] = {{0, 1}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {1, 0}, {0.5f, 0}};
    rb2PolygonShape polygon;
    polygon.Set(square, 6);
    ASSERT_EQ(polygon.m_count, 4);
    EXPECT_EQ(polygon.m_vertices[0], rb2Vec2(1, 0));
    EXPECT_EQ(polygon.m_vertices[1], rb2Vec2(1, 1));
    EXPECT_EQ(polygon.m_vertices[2], rb2Vec2(0, 1));
    EXPECT_EQ(polygon.m_vertices[3], rb2Vec2(0, 0));
    // Side 0 runs up from (1, 0) to (1, 1), so its outward normal points right.
    EXPECT_EQ(polygon.m_normals[0], rb2Vec2(1, 0));
    EXPECT_EQ(polygon.m_normals[1], rb2Vec2(0, 1));

    // A point 0.002 from (0, 0) is welded into it; 0.003 away it stays and
    // replaces (0, 0) on the hull.
    struct Case { float distance; bool kept; };
    const Case cases[] = {{0.002f, false}, {0.003f, true}};
    for (const Case& c : cases)
    {
        // Scaling by 1 / sqrt(2) puts (-a, -a) at exactly c.distance from the origin, to within
        // rounding.
        float a = c.distance * 0.70710678f;
        const rb2Vec2 points[] = {{0, 0}, {1, 0}, {0, 1}, {-a, -a}};
        polygon.Set(points, 4);
        // Both cases end with three vertices: either the last point is welded away, or it stays
        // and (0, 0) falls inside the new triangle. The count alone can't tell them apart, hence
        // the two vertex searches.
        EXPECT_EQ(polygon.m_count, 3) << c.distance;
        EXPECT_EQ(Rb2ShapeTestHasVertex(polygon, rb2Vec2(-a, -a)), c.kept) << c.distance;
        EXPECT_EQ(Rb2ShapeTestHasVertex(polygon, rb2Vec2(0, 0)), !c.kept) << c.distance;
    }

    // Nine points of a circle: the ninth is never looked at.
    rb2Vec2 nine[9];
    // Steps of 40 degrees spread nine points evenly round the circle. All of them are corners of
    // the full hull, so only the limit of eight can leave one out.
    for (int i = 0; i < 9; ++i)
        nine[i].Set(std::cos(0.6981317f * i), std::sin(0.6981317f * i));
    polygon.Set(nine, 9);
    EXPECT_EQ(polygon.m_count, 8);
    EXPECT_FALSE(Rb2ShapeTestHasVertex(polygon, nine[8]));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Rb2ShapeTestHasVertex(polygon, nine[i])) << i;
}

TEST(Rb2Shape, PolygonBadInputGivesTheFallbackBox)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const rb2Vec2 two[] = {{0, 0}, {1, 0}};
    // The first three points lie within welding distance of each other and count as one, which
    // leaves two usable points with (5, 5).
    const rb2Vec2 welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}, {5, 5}};
    const rb2Vec2 collinear[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    // Only (1, 0) has two finite coordinates, so one usable point is left.
    const rb2Vec2 nonFinite[] = {{nan, 0}, {1, 0}, {inf, 1}, {0, -inf}};
    const rb2Vec2 allNan[] = {{nan, nan}, {nan, nan}, {nan, nan}};
    struct Case { const rb2Vec2* points; int32_t count; const char* name; };
    // The null case carries a positive count on purpose: the pointer has to be checked, not just
    // the count. The negative count comes with valid points for the opposite reason.
    const Case cases[] = {{two, 2, "two points"}, {welded, 4, "welded to two"}, {collinear, 4, "collinear"},
                          {nonFinite, 4, "non-finite"}, {allNan, 3, "all NaN"}, {nullptr, 5, "null"},
                          {two, -3, "negative count"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rb2PolygonShape polygon;
        polygon.Set(c.points, c.count);
        Rb2ShapeTestExpectFallbackBox(polygon);
        rb2MassData md;
        polygon.ComputeMass(&md, 1.0f);
        // The fallback is a full solid with sides of 2, so a body given bad points still gets an
        // area of 4 and a mass.
        EXPECT_FLOAT_EQ(md.area, 4.0f);
    }
}

TEST(Rb2Shape, BoundsRadiusAndBoxes)
{
    const rb2Vec2 points[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    rb2PolygonShape box;
    box.Set(points, 4);
    // A thin polygon reports its whole radius, here the skin of 0.01, while a thick one reports
    // only the part above the skin: 0.21 gives 0.2.
    EXPECT_FLOAT_EQ(box.GetBoundsRadius(), 0.01f);
    box.m_radius = 0.01f + 0.2f;
    EXPECT_FLOAT_EQ(box.GetBoundsRadius(), 0.2f);

    rb2Transform xf;
    xf.Set(rb2Vec2(10, 0), 0.0f);
    rb2AABB aabb;
    box.ComputeAABB(&aabb, xf, 0, true);
    // The left side is at 10 - 1 = 9, and the edge radius of 0.2 moves the bound out to 8.8.
    // Without the radius, below, it stays at 9.
    EXPECT_FLOAT_EQ(aabb.lowerBound.x, 8.8f);
    EXPECT_FLOAT_EQ(aabb.upperBound.y, 1.2f);
    box.ComputeAABB(&aabb, xf, 0, false);
    EXPECT_FLOAT_EQ(aabb.lowerBound.x, 9.0f);

    rb2EdgeShape edge;
    edge.m_vertex1.Set(0, 0);
    edge.m_vertex2.Set(2, 1);
    edge.m_radius = 0.21f;
    edge.ComputeAABB(&aabb, Rb2ShapeTestIdentity(), 0, true);
    // Edges follow the same rule as polygons: 0.21 less the skin widens the box by 0.2 on each
    // side.
    EXPECT_FLOAT_EQ(aabb.lowerBound.x, -0.2f);
    EXPECT_FLOAT_EQ(aabb.upperBound.y, 1.2f);
    edge.ComputeAABB(&aabb, Rb2ShapeTestIdentity(), 0, false);
    EXPECT_EQ(aabb.lowerBound, rb2Vec2(0, 0));

    rb2CapsuleShape capsule;
    capsule.m_radius = 0.5f;
    capsule.m_vertex1.Set(-1, 0);
    capsule.m_vertex2.Set(1, 0);
    EXPECT_FLOAT_EQ(capsule.GetBoundsRadius(), 0.5f);
    // For a capsule the radius is part of the body itself, so the box includes it even when
    // includeRadius is false: -1 - 0.5 = -1.5.
    capsule.ComputeAABB(&aabb, Rb2ShapeTestIdentity(), 0, false);
    EXPECT_EQ(aabb.lowerBound, rb2Vec2(-1.5f, -0.5f));
    EXPECT_EQ(aabb.upperBound, rb2Vec2(1.5f, 0.5f));
}

TEST(Rb2Shape, PointTests)
{
    const rb2Vec2 points[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    rb2PolygonShape box;
    box.Set(points, 4);
    rb2Transform xf = Rb2ShapeTestIdentity();
    EXPECT_TRUE(box.TestPoint(xf, rb2Vec2(0.99f, -0.99f)));
    EXPECT_FALSE(box.TestPoint(xf, rb2Vec2(1.01f, 0.0f)));

    // Thick: the first separating edge (x = 1 from (1,-1) to (1,1)) decides.
    box.m_radius = 0.01f + 0.5f;
    EXPECT_TRUE(box.TestPoint(xf, rb2Vec2(1.3f, 1.3f)));    // 0.424 from the corner
    EXPECT_FALSE(box.TestPoint(xf, rb2Vec2(1.3f, 1.45f)));  // 0.541 from it
    // Beside a face the distance to the face counts: 0.45 is within the edge radius of 0.5. The
    // centre, next, has no separating edge and is inside whatever the radius.
    EXPECT_TRUE(box.TestPoint(xf, rb2Vec2(1.45f, 0.0f)));
    EXPECT_TRUE(box.TestPoint(xf, rb2Vec2(0.0f, 0.0f)));

    rb2CapsuleShape capsule;
    capsule.m_radius = 0.5f;
    capsule.m_vertex1.Set(-1, 0);
    capsule.m_vertex2.Set(1, 0);
    rb2Transform turned;
    turned.Set(rb2Vec2(0, 0), 1.5707964f);  // the capsule stands upright
    // The turned axis runs from (0, -1) to (0, 1), so (0, 1.4) is 0.4 from its upper end and (1.4,
    // 0) is 1.4 from the axis. If the rotation were ignored, both answers would be reversed.
    EXPECT_TRUE(capsule.TestPoint(turned, rb2Vec2(0.0f, 1.4f)));
    EXPECT_FALSE(capsule.TestPoint(turned, rb2Vec2(1.4f, 0.0f)));

    rb2CircleShape circle;
    circle.m_radius = 1.0f;
    circle.m_p.Set(2, 0);
    // The offset (0.5, 0.5) from m_p is 0.707 long, inside the radius of 1; the second point is
    // 1.1 away.
    EXPECT_TRUE(circle.TestPoint(xf, rb2Vec2(2.5f, 0.5f)));
    EXPECT_FALSE(circle.TestPoint(xf, rb2Vec2(3.1f, 0.0f)));

    rb2EdgeShape edge;
    edge.m_vertex1.Set(0, 0);
    edge.m_vertex2.Set(1, 0);
    EXPECT_TRUE(edge.TestPoint(xf, rb2Vec2(0.5f, 0.005f)));  // within the skin
    EXPECT_FALSE(edge.TestPoint(xf, rb2Vec2(0.5f, 0.02f)));
}

TEST(Rb2Shape, RayCastsByDirectGeometry)
{
    rb2Transform xf = Rb2ShapeTestIdentity();
    rb2CircleShape circle;
    circle.m_radius = 1.0f;
    circle.m_p.Set(2, 0);
    rb2CapsuleShape capsule;
    capsule.m_radius = 0.5f;
    capsule.m_vertex1.Set(-1, 0);
    capsule.m_vertex2.Set(1, 0);
    const rb2Vec2 boxPoints[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    rb2PolygonShape box;
    box.Set(boxPoints, 4);
    // The copy differs from the thin box in its radius alone, and 0.51 leaves an edge radius of
    // 0.5 above the skin.
    rb2PolygonShape thickBox = box;
    thickBox.m_radius = 0.51f;
    rb2EdgeShape edge;
    edge.m_vertex1.Set(-1, 0);
    edge.m_vertex2.Set(1, 0);
    rb2EdgeShape thickEdge = edge;
    thickEdge.m_radius = 0.51f;

    struct Case
    {
        const char* name;
        const rb2Shape* shape;
        rb2RayCastInput input;
        bool hit;
        float fraction, nx, ny;
    };
    // Fractions are distance to the surface over ray length. The capsule axis ray starts at x =
    // -3, meets the cap at -1.5 and gives 1.5 / 6 = 0.25. At x = 1.3 the end cap is met at y =
    // 0.4, so (2 - 0.4) / 4 = 0.4 with normal (0.3, 0.4) / 0.5. The thin box is hit at its bare
    // side, 2 / 6, without the skin; the thick box half a unit earlier. Rays starting inside a
    // solid miss, and an edge answers from both sides with its normal towards the ray's start.
    const Case cases[] = {
        {"circle front", &circle, Rb2ShapeTestRay(0, 0, 4, 0), true, 0.25f, -1, 0},
        {"circle short", &circle, Rb2ShapeTestRay(0, 0, 4, 0, 0.2f), false, 0, 0, 0},
        {"circle zero length", &circle, Rb2ShapeTestRay(0, 0, 0, 0), false, 0, 0, 0},
        {"capsule axis", &capsule, Rb2ShapeTestRay(-3, 0, 3, 0), true, 0.25f, -1, 0},
        {"capsule axis far end", &capsule, Rb2ShapeTestRay(3, 0, -3, 0), true, 0.25f, 1, 0},
        {"capsule side above", &capsule, Rb2ShapeTestRay(0, 2, 0, -2), true, 0.375f, 0, 1},
        {"capsule side below", &capsule, Rb2ShapeTestRay(0.5f, -2, 0.5f, 2), true, 0.375f, 0, -1},
        {"capsule end cap from above", &capsule, Rb2ShapeTestRay(1.3f, 2, 1.3f, -2), true, 0.4f, 0.6f, 0.8f},
        {"capsule from inside", &capsule, Rb2ShapeTestRay(0, 0.2f, 0, 3), false, 0, 0, 0},
        {"capsule miss", &capsule, Rb2ShapeTestRay(-3, 1, 3, 1), false, 0, 0, 0},
        {"thin box", &box, Rb2ShapeTestRay(-3, 0, 3, 0), true, 2.0f / 6.0f, -1, 0},
        {"thin box parallel outside", &box, Rb2ShapeTestRay(-3, 2, 3, 2), false, 0, 0, 0},
        {"thin box from inside", &box, Rb2ShapeTestRay(0, 0, 3, 0), false, 0, 0, 0},
        {"thick box", &thickBox, Rb2ShapeTestRay(-3, 0, 3, 0), true, 0.25f, -1, 0},
        {"thin edge from above", &edge, Rb2ShapeTestRay(0, 1, 0, -1), true, 0.5f, 0, 1},
        {"thin edge from below", &edge, Rb2ShapeTestRay(0, -1, 0, 1), true, 0.5f, 0, -1},
        {"thin edge beside", &edge, Rb2ShapeTestRay(2, 1, 2, -1), false, 0, 0, 0},
        {"thin edge zero length", &edge, Rb2ShapeTestRay(0, 1, 0, 1), false, 0, 0, 0},
        {"thick edge", &thickEdge, Rb2ShapeTestRay(0, 2, 0, -2), true, 0.375f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rb2RayCastOutput output;
        bool hit = c.shape->RayCast(&output, c.input, xf, 0);
        // Stops the whole test at the first wrong answer, since output holds nothing to compare
        // unless the cast reported a hit.
        ASSERT_EQ(hit, c.hit);
        if (!hit)
            continue;
        EXPECT_NEAR(output.fraction, c.fraction, 1e-6f);
        EXPECT_NEAR(output.normal.x, c.nx, 1e-6f);
        EXPECT_NEAR(output.normal.y, c.ny, 1e-6f);
    }

    // A moved and turned polygon answers in world coordinates.
    rb2Transform moved;
    // An eighth of a turn points a corner at the ray, sqrt(2) to the left of the centre at x = 5.
    moved.Set(rb2Vec2(5, 5), 0.78539816f);
    rb2RayCastOutput output;
    ASSERT_TRUE(box.RayCast(&output, Rb2ShapeTestRay(0, 5, 10, 5), moved, 0));
    EXPECT_NEAR(output.fraction, (5.0f - 1.4142135f) / 10.0f, 1e-6f);
    // The ray meets the corner where two sides join. Their normals share this x and differ only in
    // the sign of y, so y is left unchecked.
    EXPECT_NEAR(output.normal.x, -0.70710678f, 1e-6f);
}

TEST(Rb2Shape, ChainEdgesRaysAndBadInput)
{
    const rb2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    rb2ChainShape chain;
    chain.CreateChain(points, 4);
    EXPECT_EQ(chain.GetChildCount(), 3);

    rb2EdgeShape edge;
    chain.GetChildEdge(&edge, 0);
    EXPECT_EQ(edge.m_vertex1, rb2Vec2(0, 0));
    EXPECT_EQ(edge.m_vertex2, rb2Vec2(1, 0));
    // The first segment has nothing before it and the last nothing after it, because CreateChain
    // cleared the neighbour vertices. Inner ghosts come from the adjoining points of the chain.
    EXPECT_FALSE(edge.m_hasVertex0);
    EXPECT_TRUE(edge.m_hasVertex3);
    EXPECT_EQ(edge.m_vertex3, rb2Vec2(2, 1));
    chain.GetChildEdge(&edge, 2);
    EXPECT_TRUE(edge.m_hasVertex0);
    EXPECT_EQ(edge.m_vertex0, rb2Vec2(1, 0));
    EXPECT_FALSE(edge.m_hasVertex3);
    chain.GetChildEdge(&edge, 7);  // outside: an edge of no length
    EXPECT_EQ(edge.m_vertex1, edge.m_vertex2);

    rb2Transform xf = Rb2ShapeTestIdentity();
    rb2RayCastOutput output;
    // Segment 2 lies at y = 1 for x from 2 to 3, so the ray falls 2 of its 4 units. Segment 0 ends
    // at x = 1 and is missed, and index 9 names no segment.
    ASSERT_TRUE(chain.RayCast(&output, Rb2ShapeTestRay(2.5f, 3, 2.5f, -1), xf, 2));
    EXPECT_NEAR(output.fraction, 0.5f, 1e-6f);
    EXPECT_FALSE(chain.RayCast(&output, Rb2ShapeTestRay(2.5f, 3, 2.5f, -1), xf, 0));
    EXPECT_FALSE(chain.RayCast(&output, Rb2ShapeTestRay(2.5f, 3, 2.5f, -1), xf, 9));
    EXPECT_TRUE(chain.TestPoint(xf, rb2Vec2(1.5f, 0.5f)));  // exactly on a thin segment
    rb2MassData md;
    chain.ComputeMass(&md, 1.0f);
    // A thin chain has no area, so even at density 1 it adds no mass.
    EXPECT_EQ(md.mass, 0.0f);
    EXPECT_EQ(md.area, 0.0f);

    // Clones own their own vertex array.
    rb2BlockAllocator allocator;
    rb2ChainShape* clone = static_cast<rb2ChainShape*>(chain.Clone(&allocator));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->m_vertices, chain.m_vertices);
    EXPECT_EQ(clone->m_count, 4);
    EXPECT_EQ(clone->m_vertices[3], rb2Vec2(3, 1));
    // The clone lives in allocator memory, so plain delete is not an option: the destructor is
    // called by hand first, as the chain has a vertex array of its own, and then the block goes
    // back with the size of the concrete class.
    clone->~rb2ChainShape();
    allocator.Free(clone, sizeof(rb2ChainShape));

    // A chain of one point has no segments and answers nothing.
    rb2ChainShape single;
    single.CreateChain(points, 1);
    EXPECT_EQ(single.GetChildCount(), 0);
    EXPECT_FALSE(single.RayCast(&output, Rb2ShapeTestRay(0, 1, 0, -1), xf, 0));
    EXPECT_FALSE(single.TestPoint(xf, rb2Vec2(0, 0)));
    rb2AABB aabb;
    single.ComputeAABB(&aabb, xf, 0, true);
    // Even with no segment to enclose, the box has to be filled with valid bounds, as the caller
    // gets no failure value to test.
    EXPECT_TRUE(aabb.IsValid());
    rb2ChainShape empty;
    empty.CreateChain(nullptr, 0);
    EXPECT_EQ(empty.GetChildCount(), 0);
}

TEST(Rb2Shape, ClonesCopyEveryField)
{
    rb2BlockAllocator allocator;
    const rb2Vec2 points[] = {{0, 0}, {2, 0}, {1, 2}};
    rb2PolygonShape polygon;
    polygon.Set(points, 3);
    // A radius other than the default shows that the value is really carried over, and as it is
    // above the skin the copy also has to count as thick.
    polygon.m_radius = 0.3f;
    rb2PolygonShape* copy = static_cast<rb2PolygonShape*>(polygon.Clone(&allocator));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), rb2Shape::e_polygon);
    EXPECT_EQ(copy->m_count, 3);
    EXPECT_EQ(copy->m_radius, 0.3f);
    EXPECT_EQ(copy->m_vertices[2], polygon.m_vertices[2]);
    EXPECT_EQ(copy->m_centroid, polygon.m_centroid);
    EXPECT_TRUE(rb2IsThickShape(copy));
    // No destructor call is needed here, unlike for the chain clone: a polygon keeps its vertices
    // and normals inside itself.
    allocator.Free(copy, sizeof(rb2PolygonShape));

    rb2CapsuleShape capsule;
    EXPECT_EQ(capsule.m_radius, rb2_polygonRadius);
    EXPECT_FALSE(rb2IsThickShape(&capsule));
    rb2EdgeShape edge;
    // The default radius equals the skin, and thick means strictly above it.
    EXPECT_FALSE(rb2IsThickShape(&edge));
}

// Set can't produce this shape, since two points give it the fallback box; a polygon with two
// vertices has to come from SetAsSegment. Its two normals are opposite, one for each side of the
// segment, and the centroid is the midpoint.
TEST(Rb2Shape, SegmentPolygon)
{
    rb2PolygonShape segment;
    segment.SetAsSegment(rb2Vec2(0, 0), rb2Vec2(2, 0));
    EXPECT_EQ(segment.m_count, 2);
    EXPECT_EQ(segment.m_centroid, rb2Vec2(1, 0));
    EXPECT_EQ(segment.m_normals[0], rb2Vec2(0, -1));
    EXPECT_EQ(segment.m_normals[1], rb2Vec2(0, 1));
}
