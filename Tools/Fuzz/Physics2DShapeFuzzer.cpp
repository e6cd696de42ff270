// Fuzzes the 2D solver's shape construction and pair routines: the input's
// float bits (NaN, infinities and duplicates included) become point lists for
// a polygon hull and a chain, a circle, an edge and a capsule, and two
// placements; every collide, distance, time-of-impact, ray-cast and point
// routine then runs over them. Nothing may crash, read outside a shape or
// loop without bound.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"

#include <cstring>
#include <vector>

namespace
{
// Cursor over the input that gives zeros once the bytes run out, so any length, even zero, fills
// every shape below. It does not own data, which must outlive it.
struct Physics2DFuzzReader
{
    const uint8_t* data;
    size_t size;
    size_t offset;

    // Copies raw bits, so any float pattern can come out. With fewer than four bytes left it
    // returns 0 and leaves offset alone: with 3 left, a later Byte() still takes one of them.
    float Float()
    {
        float f = 0.0f;
        if (offset + sizeof(float) <= size)
        {
            memcpy(&f, data + offset, sizeof(float));
            offset += sizeof(float);
        }
        return f;
    }
    uint8_t Byte() { return offset < size ? data[offset++] : 0; }
    // x is read in its own statement because the evaluation order of constructor arguments is
    // unspecified; this keeps x first in the input.
    rb2Vec2 Vec() { float x = Float(); return rb2Vec2(x, Float()); }
};

// Child 0 of the polygon is paired with child childB of b. The results are dropped, so only a
// crash, a sanitizer report or a hang counts as a finding.
void Physics2DFuzzPair(const rb2PolygonShape& a, const rb2Transform& xfA, const rb2Shape* b, int32_t childB, const rb2Transform& xfB)
{
    rb2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(b, childB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;
    rb2SimplexCache cache = {};
    rb2DistanceOutput output;
    rb2Distance(&output, &cache, &input);
    // The same query again, now with the cache as the first call left it instead of zeroed.
    rb2Distance(&output, &cache, &input);
    rb2TestOverlap(&a, 0, b, childB, xfA, xfB);

    rb2TOIInput toi;
    toi.proxyA = input.proxyA;
    toi.proxyB = input.proxyB;
    // The two sweeps swap end points, so the shapes travel towards each other's place while
    // turning in opposite directions.
    toi.sweepA = {{0, 0}, xfA.p, xfB.p, 0.0f, 1.0f, 0.0f};
    toi.sweepB = {{0, 0}, xfB.p, xfA.p, 0.5f, -0.5f, 0.0f};
    toi.tMax = 1.0f;
    rb2TOIOutput impact;
    rb2TimeOfImpact(&impact, &toi);
}
}

// The order of the reads is the input format: moving one changes what existing corpus entries
// mean. Three bytes and six floats come first, so polygon points start at byte 27, and with 4 of
// them the chain starts at 59.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    Physics2DFuzzReader in{data, size, 0};

    // Gives 0 to 11 points, so empty and degenerate hulls are tried too.
    int32_t polygonCount = in.Byte() % 12;
    int32_t chainCount = in.Byte() % 40;
    // Ranges from 0.01 to 1.01, never zero.
    float skin = 0.01f + in.Byte() / 255.0f;
    rb2Transform xfA, xfB;
    xfA.Set(in.Vec(), in.Float());
    xfB.Set(in.Vec(), in.Float());

    std::vector<rb2Vec2> points(static_cast<size_t>(polygonCount));
    for (auto& p : points)
        p = in.Vec();
    rb2PolygonShape polygon;
    polygon.Set(points.data(), polygonCount);
    polygon.m_radius = skin;
    // Same points as polygon, but without the skin radius.
    rb2PolygonShape thin;
    thin.Set(points.data(), polygonCount);

    std::vector<rb2Vec2> chainPoints(static_cast<size_t>(chainCount));
    for (auto& p : chainPoints)
        p = in.Vec();
    rb2ChainShape chain;
    chain.CreateChain(chainPoints.data(), chainCount);
    chain.m_radius = skin;

    rb2CircleShape circle;
    circle.m_p = in.Vec();
    circle.m_radius = in.Byte() / 64.0f;
    rb2EdgeShape edge;
    edge.m_vertex0 = in.Vec();
    edge.m_vertex1 = in.Vec();
    edge.m_vertex2 = in.Vec();
    edge.m_vertex3 = in.Vec();
    edge.m_hasVertex0 = in.Byte() & 1;
    edge.m_hasVertex3 = in.Byte() & 1;
    rb2CapsuleShape capsule;
    capsule.m_vertex1 = in.Vec();
    capsule.m_vertex2 = in.Vec();
    capsule.m_radius = in.Byte() / 64.0f;
    // The capsule's segment as a polygon, so the polygon routines can take it too.
    rb2PolygonShape capsulePolygon;
    capsulePolygon.SetAsSegment(capsule.m_vertex1, capsule.m_vertex2);
    capsulePolygon.m_radius = capsule.m_radius;

    // Reused by every collide call, so each starts with the previous pair's contents.
    rb2Manifold m;
    rb2CollideCircles(&m, &circle, xfA, &circle, xfB);
    rb2CollidePolygonAndCircle(&m, &thin, xfA, &circle, xfB);
    rb2CollidePolygonAndCircle(&m, &capsulePolygon, xfA, &circle, xfB);
    rb2CollideEdgeAndCircle(&m, &edge, xfA, &circle, xfB);
    rb2CollideEdgeAndPolygon(&m, &edge, xfA, &thin, xfB);
    rb2CollidePolygons(&m, &thin, xfA, &thin, xfB);
    rb2CollideThickPolygons(&m, &polygon, xfA, &capsulePolygon, xfB);
    rb2CollideThickPolygons(&m, &capsulePolygon, xfA, &polygon, xfB);
    rb2WorldManifold world;
    world.Initialize(&m, xfA, polygon.m_radius, xfB, capsulePolygon.m_radius);

    for (int32_t i = 0; i < chain.GetChildCount(); ++i)
    {
        rb2EdgeShape child;
        chain.GetChildEdge(&child, i);
        rb2CollideEdgeAndCircle(&m, &child, xfA, &circle, xfB);
        rb2CollideEdgeAndPolygon(&m, &child, xfA, &thin, xfB);
        // The placements are swapped to match the calls above: thin at xfB, the chain at xfA.
        Physics2DFuzzPair(thin, xfB, &chain, i, xfA);
    }
    Physics2DFuzzPair(polygon, xfA, &circle, 0, xfB);
    Physics2DFuzzPair(thin, xfA, &edge, 0, xfB);
    Physics2DFuzzPair(polygon, xfA, &capsule, 0, xfB);
    Physics2DFuzzPair(thin, xfA, &thin, 0, xfB);

    // On exhausted input this is a zero-length ray at the origin with maxFraction 0.
    rb2RayCastInput ray;
    ray.p1 = in.Vec();
    ray.p2 = in.Vec();
    ray.maxFraction = in.Float();
    rb2RayCastOutput hit;
    rb2AABB box;
    rb2MassData mass;
    const rb2Shape* shapes[] = {&polygon, &thin, &chain, &circle, &edge, &capsule, &capsulePolygon};
    for (const rb2Shape* shape : shapes)
    {
        int32_t children = shape->GetChildCount();
        // A shape with one child is asked for 0 and 1; one with none still gets index 0.
        for (int32_t i = 0; i <= children; ++i)  // one past the end on purpose
        {
            shape->RayCast(&hit, ray, xfA, i);
            shape->ComputeAABB(&box, xfA, i, true);
        }
        shape->TestPoint(xfA, ray.p1);
        shape->ComputeMass(&mass, 1.0f);
        shape->GetBoundsRadius();
    }
    return 0;
}
