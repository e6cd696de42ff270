/*
 * Runs the narrow phase on small shapes and compares the manifolds with values worked out by hand.
 * A typical test builds shapes with the helpers, calls one collide function, checks the
 * shape-local result, then passes it to rb2WorldManifold::Initialize with the same transforms and
 * radii to check world normals, points and separations. Several expected numbers include the
 * polygon radius of 0.01 held in the global rb2_polygonRadius, so they hold only while that
 * setting has its initial value. Each test owns its shapes and manifolds, so the order of the
 * tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/rb2Collision.h"

namespace
{
rb2Transform Rb2CollisionTestAt(float x, float y, float angle = 0.0f)
{
    rb2Transform xf;
    xf.Set(rb2Vec2(x, y), angle);
    return xf;
}

// Set may number the vertices differently from this array: the features expected below put vertex
// 3 at (-hx, -hy) and vertex 0 at (hx, -hy). The radius is written last, so the requested value is
// the one that stays.
rb2PolygonShape Rb2CollisionTestBox(float hx, float hy, float radius)
{
    const rb2Vec2 points[] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    rb2PolygonShape box;
    box.Set(points, 4);
    box.m_radius = radius;
    return box;
}

// Gives the two-vertex polygon that stands for a capsule: the segment is its core and the radius
// its thickness all round.
rb2PolygonShape Rb2CollisionTestSegment(rb2Vec2 a, rb2Vec2 b, float radius)
{
    rb2PolygonShape segment;
    segment.SetAsSegment(a, b);
    segment.m_radius = radius;
    return segment;
}

rb2ContactFeature Rb2CollisionTestFeature(uint8_t indexA, uint8_t indexB, uint8_t typeA, uint8_t typeB)
{
    rb2ContactFeature cf;
    cf.indexA = indexA;
    cf.indexB = indexB;
    cf.typeA = typeA;
    cf.typeB = typeB;
    return cf;
}

// Compares byte by byte instead of by key, so a failure names the byte that differs and does not
// depend on byte order.
void Rb2CollisionTestExpectFeature(const rb2ContactID& id, const rb2ContactFeature& cf)
{
    EXPECT_EQ(id.cf.indexA, cf.indexA);
    EXPECT_EQ(id.cf.indexB, cf.indexB);
    EXPECT_EQ(id.cf.typeA, cf.typeA);
    EXPECT_EQ(id.cf.typeB, cf.typeB);
}
}

TEST(Rb2Collision, CirclesTouchingExactlyMakeOnePoint)
{
    rb2CircleShape a, b;
    a.m_radius = 1.0f;
    b.m_radius = 1.0f;
    rb2Manifold manifold;
    // The centres are 2 apart and the radii add up to 2, so exact touching must still count as
    // contact. At 2.001 below, the point must be gone.
    rb2CollideCircles(&manifold, &a, Rb2CollisionTestAt(0, 0), &b, Rb2CollisionTestAt(2, 0));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, rb2Manifold::e_circles);
    EXPECT_EQ(manifold.points[0].id.key, 0u);
    rb2WorldManifold world;
    world.Initialize(&manifold, Rb2CollisionTestAt(0, 0), 1.0f, Rb2CollisionTestAt(2, 0), 1.0f);
    EXPECT_EQ(world.normal, rb2Vec2(1, 0));
    // The contact point lies midway between the two surfaces, which meet here at x = 1, and the
    // separation is 2 - 1 - 1 = 0.
    EXPECT_EQ(world.points[0], rb2Vec2(1, 0));
    EXPECT_EQ(world.separations[0], 0.0f);
    rb2CollideCircles(&manifold, &a, Rb2CollisionTestAt(0, 0), &b, Rb2CollisionTestAt(2.001f, 0));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(Rb2Collision, BoxOnBoxGivesTheClippedIncidentEdge)
{
    rb2PolygonShape box = Rb2CollisionTestBox(1, 1, rb2_polygonRadius);
    rb2Transform xfA = Rb2CollisionTestAt(0, 0), xfB = Rb2CollisionTestAt(0, 1.9f);
    rb2Manifold manifold;
    rb2CollidePolygons(&manifold, &box, xfA, &box, xfB);
    ASSERT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.type, rb2Manifold::e_faceA);
    EXPECT_NEAR(manifold.localNormal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(manifold.localNormal.y, 1.0f, 1e-6f);
    // Reference: A's top edge (1); incident: B's bottom edge from vertex 3 to 0.
    Rb2CollisionTestExpectFeature(manifold.points[0].id, Rb2CollisionTestFeature(1, 3, rb2ContactFeature::e_face, rb2ContactFeature::e_vertex));
    Rb2CollisionTestExpectFeature(manifold.points[1].id, Rb2CollisionTestFeature(1, 0, rb2ContactFeature::e_face, rb2ContactFeature::e_vertex));
    // With face A as the reference, the points are stored in B's coordinates: these are the ends
    // of B's bottom edge, not positions on A.
    EXPECT_EQ(manifold.points[0].localPoint, rb2Vec2(-1, -1));
    EXPECT_EQ(manifold.points[1].localPoint, rb2Vec2(1, -1));

    rb2WorldManifold world;
    world.Initialize(&manifold, xfA, box.m_radius, xfB, box.m_radius);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    for (int i = 0; i < 2; ++i)
    {
        // B's bottom is at 0.9 and A's top at 1, which gives -0.1; the two radii of 0.01 make it
        // -0.12. The point is halfway between the rounded surfaces at 1.01 and 0.89, hence 0.95.
        EXPECT_NEAR(world.separations[i], -0.12f, 1e-5f);
        EXPECT_NEAR(world.points[i].y, 0.95f, 1e-5f);
    }

    // A clip crossing a side: B shifted half off the edge keeps the side
    // vertex of the reference face as the feature.
    rb2CollidePolygons(&manifold, &box, xfA, &box, Rb2CollisionTestAt(1.5f, 1.9f));
    ASSERT_EQ(manifold.pointCount, 2);
    // B now spans x from 0.5 to 2.5, so its bottom edge is cut at A's side x = 1. The loop accepts
    // the cut point in either slot.
    bool sawClip = false;
    for (int i = 0; i < 2; ++i)
        sawClip = sawClip || manifold.points[i].id.cf.typeA == rb2ContactFeature::e_vertex;
    EXPECT_TRUE(sawClip);

    // Apart.
    rb2CollidePolygons(&manifold, &box, xfA, &box, Rb2CollisionTestAt(0, 2.1f));
    // The gap of 0.1 is larger than the two radii together, 0.02, so no point may remain.
    EXPECT_EQ(manifold.pointCount, 0);
}

// Collides each pair in both orders and expects opposite world normals, since the normal points
// from the first shape to the second.
TEST(Rb2Collision, SwappingTheShapesMirrorsTheNormal)
{
    rb2PolygonShape box = Rb2CollisionTestBox(1, 0.5f, rb2_polygonRadius);
    rb2PolygonShape thick = Rb2CollisionTestBox(0.7f, 0.7f, 0.25f);
    rb2PolygonShape capsule = Rb2CollisionTestSegment(rb2Vec2(-1, 0), rb2Vec2(1, 0), 0.4f);
    struct Pair { const rb2PolygonShape* a; const rb2PolygonShape* b; bool thick; };
    const Pair pairs[] = {{&box, &box, false}, {&thick, &box, true}, {&capsule, &thick, true}, {&capsule, &capsule, true}};
    int checked = 0;
    for (const Pair& p : pairs)
    {
        for (int k = 0; k < 40; ++k)
        {
            // The pose depends only on k, so a failure can be repeated from the printed number.
            // The two shapes turn in opposite directions, which brings different faces and corners
            // together.
            rb2Transform xfA = Rb2CollisionTestAt(0.1f * k - 2.0f, 0.05f * k, 0.13f * k);
            rb2Transform xfB = Rb2CollisionTestAt(0.03f * k - 1.0f, 0.8f - 0.02f * k, -0.07f * k);
            rb2Manifold m1, m2;
            if (p.thick)
            {
                rb2CollideThickPolygons(&m1, p.a, xfA, p.b, xfB);
                rb2CollideThickPolygons(&m2, p.b, xfB, p.a, xfA);
            }
            else
            {
                rb2CollidePolygons(&m1, p.a, xfA, p.b, xfB);
                rb2CollidePolygons(&m2, p.b, xfB, p.a, xfA);
            }
            // A manifold without points has no meaningful normal, so a pose counts only when both
            // orders report contact.
            if (m1.pointCount == 0 || m2.pointCount == 0)
                continue;
            rb2WorldManifold w1, w2;
            // Transforms and radii have to be given in the order used for the collision: the local
            // data of m2 belongs to p.b first.
            w1.Initialize(&m1, xfA, p.a->m_radius, xfB, p.b->m_radius);
            w2.Initialize(&m2, xfB, p.b->m_radius, xfA, p.a->m_radius);
            EXPECT_NEAR(w1.normal.x, -w2.normal.x, 1e-4f) << k;
            EXPECT_NEAR(w1.normal.y, -w2.normal.y, 1e-4f) << k;
            ++checked;
        }
    }
    // Keeps the test from passing with nearly every pose skipped: of the 160 poses, more than 40
    // must have been compared.
    EXPECT_GT(checked, 40);
}

TEST(Rb2Collision, CircleAgainstPolygonFaceVertexAndInside)
{
    rb2PolygonShape box = Rb2CollisionTestBox(1, 1, rb2_polygonRadius);
    rb2CircleShape circle;
    circle.m_radius = 0.5f;
    // nx, ny and px, py are the expected localNormal and localPoint in the box's coordinates; they
    // are not read when points is 0.
    struct Case { const char* name; float x, y; int points; float nx, ny, px, py; };
    // Contact reaches 0.5 + 0.01 = 0.51 from the box. At (1.3, 1.3) the corner is 0.424 away and
    // touches; at (1.4, 1.4) it is 0.566 away and does not, although each axis alone is only 0.4
    // off. For the centre inside, the top face wins with -0.1 against -0.8 for the right face.
    // Face cases expect the middle of the face as localPoint.
    const Case cases[] = {
        {"face", 1.3f, 0.0f, 1, 1, 0, 1, 0},
        {"vertex", 1.3f, 1.3f, 1, 0.70710678f, 0.70710678f, 1, 1},
        {"inside", 0.2f, 0.9f, 1, 0, 1, 0, 1},
        {"apart", 1.6f, 0.0f, 0, 0, 0, 0, 0},
        {"past the corner", 1.4f, 1.4f, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rb2Manifold manifold;
        rb2CollidePolygonAndCircle(&manifold, &box, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(c.x, c.y));
        ASSERT_EQ(manifold.pointCount, c.points);
        if (c.points == 0)
            continue;
        // The corner case is also stored as a face manifold, with the direction from the corner to
        // the circle as its normal.
        EXPECT_EQ(manifold.type, rb2Manifold::e_faceA);
        EXPECT_NEAR(manifold.localNormal.x, c.nx, 1e-6f);
        EXPECT_NEAR(manifold.localNormal.y, c.ny, 1e-6f);
        EXPECT_NEAR(manifold.localPoint.x, c.px, 1e-6f);
        EXPECT_NEAR(manifold.localPoint.y, c.py, 1e-6f);
    }
}

TEST(Rb2Collision, EdgeAndCircleRegionsWithGhostVertices)
{
    rb2EdgeShape edge;
    edge.m_vertex1.Set(0, 0);
    edge.m_vertex2.Set(1, 0);
    rb2CircleShape circle;
    circle.m_radius = 0.5f;
    rb2Manifold manifold;

    // Region A without a neighbour: a vertex point.
    rb2CollideEdgeAndCircle(&manifold, &edge, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(-0.2f, 0.3f));
    // The centre projects before vertex 1 and is about 0.36 from it, inside the radius of 0.5.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, rb2Manifold::e_circles);
    Rb2CollisionTestExpectFeature(manifold.points[0].id, Rb2CollisionTestFeature(0, 0, rb2ContactFeature::e_vertex, rb2ContactFeature::e_vertex));
    // With the previous edge continuing to the left, that edge owns it.
    edge.m_vertex0.Set(-1, 0);
    edge.m_hasVertex0 = true;
    rb2CollideEdgeAndCircle(&manifold, &edge, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(-0.2f, 0.3f));
    // The same circle projects inside the neighbour from (-1, 0) to (0, 0). Reporting it here as
    // well would give two contacts at one joint.
    EXPECT_EQ(manifold.pointCount, 0);
    // Region B, then the next edge owning it.
    rb2CollideEdgeAndCircle(&manifold, &edge, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(1.2f, 0.3f));
    ASSERT_EQ(manifold.pointCount, 1);
    // At x = 1.2 the centre is past vertex 2, and index 1 names that end. The ghost vertex set at
    // the other end has no effect here.
    EXPECT_EQ(manifold.points[0].id.cf.indexA, 1);
    edge.m_vertex3.Set(2, 0);
    edge.m_hasVertex3 = true;
    rb2CollideEdgeAndCircle(&manifold, &edge, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(1.2f, 0.3f));
    EXPECT_EQ(manifold.pointCount, 0);
    // Region AB from below: the face normal faces the circle.
    rb2CollideEdgeAndCircle(&manifold, &edge, Rb2CollisionTestAt(0, 0), &circle, Rb2CollisionTestAt(0.5f, -0.3f));
    // Both ghost vertices are still set; they only take away points beyond the ends, not one whose
    // centre projects inside the edge. The normal (0, -1) shows that the edge collides from either
    // side.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, rb2Manifold::e_faceA);
    EXPECT_EQ(manifold.localNormal, rb2Vec2(0, -1));
    EXPECT_EQ(manifold.points[0].id.cf.typeA, rb2ContactFeature::e_face);
}

// The box spans x from -0.4 to 0.6 and so lies over the joint at x = 0. Both child edges must
// report contact with a vertical normal, from above and from below; a sideways one would make a
// box catch while sliding along a flat chain.
TEST(Rb2Collision, SmoothEdgeAndPolygonAcrossAChainJoint)
{
    const rb2Vec2 points[] = {{-2, 0}, {0, 0}, {2, 0}};
    rb2ChainShape chain;
    chain.CreateChain(points, 3);
    rb2PolygonShape box = Rb2CollisionTestBox(0.5f, 0.5f, rb2_polygonRadius);
    for (float y : {0.48f, -0.48f})
    {
        for (int child = 0; child < 2; ++child)
        {
            SCOPED_TRACE(testing::Message() << "y " << y << " child " << child);
            rb2EdgeShape edge;
            chain.GetChildEdge(&edge, child);
            rb2Transform xfA = Rb2CollisionTestAt(0, 0), xfB = Rb2CollisionTestAt(0.1f, y);
            rb2Manifold manifold;
            rb2CollideEdgeAndPolygon(&manifold, &edge, xfA, &box, xfB);
            ASSERT_GE(manifold.pointCount, 1);
            rb2WorldManifold world;
            world.Initialize(&manifold, xfA, edge.m_radius, xfB, box.m_radius);
            // Never the sideways normal of the hidden joint.
            EXPECT_NEAR(world.normal.x, 0.0f, 1e-5f);
            EXPECT_NEAR(world.normal.y, y > 0 ? 1.0f : -1.0f, 1e-5f);
            // The box reaches 0.5 - 0.48 = 0.02 past the line, and the two radii of 0.01 bring the
            // separation to -0.04.
            for (int i = 0; i < manifold.pointCount; ++i)
                EXPECT_NEAR(world.separations[i], -0.04f, 1e-4f);
        }
    }
    // The polygon's own face as the reference: a box tilted onto the edge.
    rb2EdgeShape edge;
    chain.GetChildEdge(&edge, 1);
    rb2Manifold manifold;
    // The bottom of the box is at y = 2.5 while the edge lies at y = 0, so no point is expected.
    rb2CollideEdgeAndPolygon(&manifold, &edge, Rb2CollisionTestAt(0, 0), &box, Rb2CollisionTestAt(1, 3));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(Rb2Collision, ThickPolygonsCornersAndCapsules)
{
    // Boxes with an edge radius touching only at their corners: one point
    // between the nearest corners.
    rb2PolygonShape thick = Rb2CollisionTestBox(1, 1, 0.31f);
    rb2Manifold manifold;
    rb2CollideThickPolygons(&manifold, &thick, Rb2CollisionTestAt(0, 0), &thick, Rb2CollisionTestAt(2.3f, 2.3f));
    // The nearest corners are (1, 1) and (1.3, 1.3), 0.424 apart, which is less than the radii
    // together.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, rb2Manifold::e_circles);
    // As with circles, localPoint is A's corner in A's coordinates, while the point's own
    // localPoint is B's corner in B's.
    EXPECT_EQ(manifold.localPoint, rb2Vec2(1, 1));
    EXPECT_NEAR(manifold.points[0].localPoint.x, -1.0f, 1e-6f);
    EXPECT_NEAR(manifold.points[0].localPoint.y, -1.0f, 1e-6f);
    rb2CollideThickPolygons(&manifold, &thick, Rb2CollisionTestAt(0, 0), &thick, Rb2CollisionTestAt(2.5f, 2.5f));
    EXPECT_EQ(manifold.pointCount, 0);  // 0.707 between corners, radii 0.62

    // Parallel capsules side by side: two face points over the overlap.
    rb2PolygonShape capsule = Rb2CollisionTestSegment(rb2Vec2(-1, 0), rb2Vec2(1, 0), 0.5f);
    // The cores run from -1 to 1 and from -0.5 to 1.5, so they overlap from -0.5 to 1. They are
    // 0.9 apart against radii of 1.0 together, hence -0.1.
    rb2Transform xfA = Rb2CollisionTestAt(0, 0), xfB = Rb2CollisionTestAt(0.5f, 0.9f);
    rb2CollideThickPolygons(&manifold, &capsule, xfA, &capsule, xfB);
    ASSERT_EQ(manifold.pointCount, 2);
    rb2WorldManifold world;
    world.Initialize(&manifold, xfA, 0.5f, xfB, 0.5f);
    EXPECT_NEAR(std::fabs(world.normal.y), 1.0f, 1e-6f);
    EXPECT_NEAR(world.separations[0], -0.1f, 1e-5f);
    EXPECT_NEAR(world.separations[1], -0.1f, 1e-5f);
    // The order of the two points is left open, so the smaller and the larger x are checked.
    float xs[2] = {world.points[0].x, world.points[1].x};
    EXPECT_NEAR(std::fmin(xs[0], xs[1]), -0.5f, 1e-5f);
    EXPECT_NEAR(std::fmax(xs[0], xs[1]), 1.0f, 1e-5f);

    // End to end: one point between the ends.
    xfB = Rb2CollisionTestAt(2.9f, 0);
    rb2CollideThickPolygons(&manifold, &capsule, xfA, &capsule, xfB);
    // A's core ends at x = 1 and B's starts at 1.9. The gap of 0.9 less 1.0 gives -0.1, and the
    // middle is 1.45.
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, rb2Manifold::e_circles);
    world.Initialize(&manifold, xfA, 0.5f, xfB, 0.5f);
    EXPECT_NEAR(world.normal.x, 1.0f, 1e-6f);
    EXPECT_NEAR(world.separations[0], -0.1f, 1e-5f);
    EXPECT_NEAR(world.points[0].x, 1.45f, 1e-5f);
}

// A small preference for A keeps the reference from flipping between nearly equal faces. A flip
// would change the feature keys, and rb2Contact::Update carries impulses over only between equal
// keys.
TEST(Rb2Collision, ReferenceStaysWithAUnlessBIsClearlyBetter)
{
    rb2PolygonShape box = Rb2CollisionTestBox(1, 1, rb2_polygonRadius);
    rb2Manifold manifold;
    // Equal separations: A is the reference.
    rb2CollidePolygons(&manifold, &box, Rb2CollisionTestAt(0, 0), &box, Rb2CollisionTestAt(0, 1.95f));
    EXPECT_EQ(manifold.type, rb2Manifold::e_faceA);
    // B turned slightly: its face separates more, but by less than 0.0005.
    rb2CollidePolygons(&manifold, &box, Rb2CollisionTestAt(0, 0), &box, Rb2CollisionTestAt(0, 1.95f, 0.0002f));
    EXPECT_EQ(manifold.type, rb2Manifold::e_faceA);
    // A turned enough that B's face is clearly the better reference.
    rb2CollidePolygons(&manifold, &box, Rb2CollisionTestAt(0, 0, 0.05f), &box, Rb2CollisionTestAt(0, 1.99f));
    // Along B's normal the centres are 1.99 apart, along A's only 1.99 * cos(0.05), about 1.9875.
    // B's face therefore separates about 0.0025 more, beyond the 0.0005 margin.
    EXPECT_EQ(manifold.type, rb2Manifold::e_faceB);
}

TEST(Rb2Collision, ClipSegmentToLine)
{
    rb2ClipVertex in[2], out[2];
    in[0].v.Set(-1, 0);
    // The key overlays all four feature bytes, so it has to be cleared before indexB is set; the
    // other order would wipe the 4.
    in[0].id.key = 0;
    in[0].id.cf.indexB = 4;
    in[1].v.Set(1, 0);
    in[1].id.key = 0;
    // An offset of 2 keeps both points and -2 drops both. Neither case creates a crossing point.
    EXPECT_EQ(rb2ClipSegmentToLine(out, in, rb2Vec2(1, 0), 2.0f, 7), 2);
    EXPECT_EQ(rb2ClipSegmentToLine(out, in, rb2Vec2(1, 0), -2.0f, 7), 0);
    // The distances to the line are -1.5 and 0.5, so the crossing lies 1.5 / 2 = 0.75 of the way
    // along: -1 + 0.75 * 2 = 0.5.
    ASSERT_EQ(rb2ClipSegmentToLine(out, in, rb2Vec2(1, 0), 0.5f, 7), 2);
    EXPECT_EQ(out[0].v, rb2Vec2(-1, 0));
    EXPECT_EQ(out[1].v, rb2Vec2(0.5f, 0));
    // The new point takes 7 from the clipping vertex and 4 from the first input point; the second
    // input's indexB is 0, so the test tells the two apart.
    Rb2CollisionTestExpectFeature(out[1].id, Rb2CollisionTestFeature(7, 4, rb2ContactFeature::e_vertex, rb2ContactFeature::e_face));
}
