/*
 * Implements the circle, capsule, edge and chain shapes: point tests, ray casts, bounds, mass and
 * cloning. The capsule helpers carry most of the work, since an edge is treated as a segment with
 * a radius and a chain as a row of such edges. Ray casts take a world-space ray and give a
 * world-space normal; output is written only on a hit. Edges and chains start with
 * rb2_polygonRadius as a skin, and several methods subtract it from larger radii. A chain owns its
 * vertex array, while the other three shapes hold plain values.
 */
#include "Modules/Physics2D/Solver/rb2Shape.h"

#include <cstring>
#include <new>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2Memory.h"

namespace
{
// The circle ray test shared by circles and the capsule's end circles.
bool Rb2ShapeCircleRay(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Vec2& center, float radius)
{
    rb2Vec2 s = input.p1 - center;
    // Negative when the ray starts inside the circle, which makes the root below negative and so
    // reports a miss.
    float b = rb2Dot(s, s) - radius * radius;
    rb2Vec2 r = input.p2 - input.p1;
    float c = rb2Dot(s, r);
    float rr = rb2Dot(r, r);
    if (rr < rb2_epsilon)
        return false;
    float sigma = c * c - rr * b;
    if (sigma < 0.0f)
        return false;
    // Nearer root of the quadratic, still multiplied by rr so that the range test needs no
    // division. For a unit circle at the origin and a ray from (-3, 0) to (1, 0), c is -12, rr 16
    // and sigma 16, so a is 8 and the fraction 0.5: the hit is at (-1, 0).
    float a = -(c + std::sqrt(sigma));
    if (0.0f <= a && a <= input.maxFraction * rr)
    {
        a /= rr;
        output->fraction = a;
        output->normal = s + a * r;
        output->normal.Normalize();
        return true;
    }
    return false;
}

// The one-sided segment test: only rays coming from the side of n = (e.y, -e.x).
bool Rb2ShapeOneSidedSegment(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Vec2& s1, const rb2Vec2& s2)
{
    const float tolerance = 100.0f * rb2_epsilon;
    rb2Vec2 e = s2 - s1;
    rb2Vec2 n(e.y, -e.x);
    rb2Vec2 r = input.p2 - input.p1;
    // Equals -dot(r, n), so it is positive only when the ray travels against the normal; parallel
    // and departing rays stop at the next test.
    float denominator = -rb2Cross(r, e);
    // Written as a negated comparison, here and below, so that a NaN is rejected too.
    if (!(denominator > tolerance))
        return false;
    rb2Vec2 b = input.p1 - s1;
    // Height of p1 above the segment's line, scaled by the segment's length just as the
    // denominator is; their quotient is therefore the ray fraction.
    float a = rb2Dot(b, n);
    if (!(a >= 0.0f && a <= input.maxFraction * denominator))
        return false;
    // Position of the hit along the segment, from 0 at s1 to 1 at s2, times the denominator. The
    // small tolerance accepts rays that pass just beyond an end, so they do not slip between a
    // side and its neighbouring end circle.
    float mu = r.y * b.x - r.x * b.y;
    if (!(mu >= -tolerance * denominator && mu <= denominator * (1.0f + tolerance)))
        return false;
    output->fraction = a / denominator;
    output->normal = n;
    output->normal.Normalize();
    return true;
}

// Copy-constructs the shape in block-allocator memory and returns null if that allocation fails.
// It suits only shapes without owned memory: copying a chain this way would leave two destructors
// freeing one vertex array, so the chain has its own Clone.
template <class T>
rb2Shape* Rb2ShapeCloneInto(rb2BlockAllocator* allocator, const T& source)
{
    void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(T)));
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(source);
}

// Radius used to grow the bounds of edges and chains: a radius up to the skin is kept whole, and a
// larger one has the skin taken off. With a skin of 0.01, a radius of 0.06 gives 0.05.
float Rb2ShapeSkinnedBoundsRadius(float radius)
{
    return radius <= rb2_polygonRadius ? radius : radius - rb2_polygonRadius;
}
}

// True for an edge, chain or polygon whose radius exceeds the skin. Circles and capsules answer
// false whatever their radius.
bool rb2IsThickShape(const rb2Shape* shape)
{
    switch (shape->m_type)
    {
        case rb2Shape::e_edge:
        case rb2Shape::e_chain:
        case rb2Shape::e_polygon:
            return shape->m_radius > rb2_polygonRadius;
        default:
            return false;
    }
}

rb2Vec2 rb2ClosestPointOnSegment(const rb2Vec2& a, const rb2Vec2& b, const rb2Vec2& p)
{
    rb2Vec2 d = b - a;
    float dd = rb2Dot(d, d);
    // Ends that practically coincide would mean dividing by almost zero, so the first end is the
    // answer.
    if (dd < 1.4210855e-14f)
        return a;
    // Clamping keeps the result on the segment: for (0, 0) to (4, 0) and p = (6, 3), t is 1.5
    // before the clamp and 1 after, giving (4, 0).
    float t = rb2Clamp(rb2Dot(p - a, d) / dd, 0.0f, 1.0f);
    return a + t * d;
}

// Points exactly on the boundary count as inside, and coinciding ends make this a circle test.
bool rb2CapsuleContains(const rb2Vec2& w1, const rb2Vec2& w2, float radius, const rb2Vec2& p)
{
    rb2Vec2 closest = rb2ClosestPointOnSegment(w1, w2, p);
    return rb2DistanceSquared(p, closest) <= radius * radius;
}

// Casts against one straight side, then the end circles, and returns the first hit found. A ray
// that starts inside the capsule misses.
bool rb2CapsuleRayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Vec2& w1, const rb2Vec2& w2, float radius)
{
    const rb2Vec2& p1 = input.p1;
    if (rb2CapsuleContains(w1, w2, radius, p1))
        return false;

    rb2Vec2 d = w2 - w1;
    // The cross product is the distance from p1 to the axis line times the axis length, so
    // comparing squares avoids a root. Coinciding centres give zero on both sides and go straight
    // to the circle tests.
    float side = rb2Cross(d, w1 - p1);
    if (side * side > rb2Dot(d, d) * radius * radius)
    {
        // p1 is off the capsule's band: the side facing it is tried first.
        rb2Vec2 n(d.y, -d.x);
        n.Normalize();
        bool facing = rb2Dot(n, p1 - w1) >= 0.0f;
        if (!facing)
            n = -n;
        rb2Vec2 offset = radius * n;
        // The ends swap when p1 is on the other side, because the one-sided test derives its
        // normal from their order and would otherwise reject the ray.
        rb2Vec2 s1 = facing ? w1 + offset : w2 + offset;
        rb2Vec2 s2 = facing ? w2 + offset : w1 + offset;
        if (Rb2ShapeOneSidedSegment(output, input, s1, s2))
            return true;
    }

    if (rb2DistanceSquared(input.p2, p1) < rb2_epsilon)
        return false;
    // The circle nearer to the start goes first; the far one is tried only if that misses.
    bool firstNearer = rb2DistanceSquared(w1, p1) <= rb2DistanceSquared(w2, p1);
    const rb2Vec2& nearCentre = firstNearer ? w1 : w2;
    const rb2Vec2& farCentre = firstNearer ? w2 : w1;
    if (Rb2ShapeCircleRay(output, input, nearCentre, radius))
        return true;
    return Rb2ShapeCircleRay(output, input, farCentre, radius);
}

void rb2CapsuleAABB(rb2AABB* aabb, const rb2Vec2& w1, const rb2Vec2& w2, float radius)
{
    rb2Vec2 r(radius, radius);
    aabb->lowerBound = rb2Min(w1, w2) - r;
    aabb->upperBound = rb2Max(w1, w2) + r;
}

// Circle.

rb2CircleShape::rb2CircleShape()
{
    m_type = e_circle;
    m_radius = 0.0f;
    m_p.SetZero();
}

rb2Shape* rb2CircleShape::Clone(rb2BlockAllocator* allocator) const
{
    return Rb2ShapeCloneInto(allocator, *this);
}

bool rb2CircleShape::TestPoint(const rb2Transform& xf, const rb2Vec2& p) const
{
    rb2Vec2 center = rb2Mul(xf, m_p);
    rb2Vec2 d = p - center;
    return rb2Dot(d, d) <= m_radius * m_radius;
}

bool rb2CircleShape::RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t) const
{
    return Rb2ShapeCircleRay(output, input, rb2Mul(xf, m_p), m_radius);
}

void rb2CircleShape::ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t, bool) const
{
    rb2Vec2 p = rb2Mul(xf, m_p);
    aabb->lowerBound.Set(p.x - m_radius, p.y - m_radius);
    aabb->upperBound.Set(p.x + m_radius, p.y + m_radius);
}

void rb2CircleShape::ComputeMass(rb2MassData* massData, float density) const
{
    float area = rb2_pi * m_radius * m_radius;
    massData->area = area;
    massData->mass = density * area;
    massData->center = m_p;
    // Inertia about the shape's origin, not the circle's centre: the second term shifts the axis.
    // With radius 1, density 1 and centre (2, 0), it is pi * (0.5 + 4).
    massData->I = massData->mass * (0.5f * m_radius * m_radius + rb2Dot(m_p, m_p));
}

// Capsule.

rb2CapsuleShape::rb2CapsuleShape()
{
    m_type = e_capsule;
    // Read once at construction, so later changes to the setting do not reach existing shapes.
    m_radius = rb2_polygonRadius;
    m_vertex1.SetZero();
    m_vertex2.SetZero();
}

rb2Shape* rb2CapsuleShape::Clone(rb2BlockAllocator* allocator) const
{
    return Rb2ShapeCloneInto(allocator, *this);
}

bool rb2CapsuleShape::TestPoint(const rb2Transform& xf, const rb2Vec2& p) const
{
    // Moving the one point into shape space saves transforming both vertices.
    return rb2CapsuleContains(m_vertex1, m_vertex2, m_radius, rb2MulT(xf, p));
}

bool rb2CapsuleShape::RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t) const
{
    return rb2CapsuleRayCast(output, input, rb2Mul(xf, m_vertex1), rb2Mul(xf, m_vertex2), m_radius);
}

void rb2CapsuleShape::ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t, bool) const
{
    rb2CapsuleAABB(aabb, rb2Mul(xf, m_vertex1), rb2Mul(xf, m_vertex2), m_radius);
}

void rb2CapsuleShape::ComputeMass(rb2MassData* massData, float density) const
{
    // I = m_rect (L^2 + r^2) / 12 + m_circ (L^2 / 4 + r^2 / 2) + m |c|^2.
    float length = rb2Distance(m_vertex1, m_vertex2);
    // The straight part is a rectangle as long as the distance between the centres, and the two
    // half-disc ends together make one full circle. With length 2 and radius 1 the areas are 4 and
    // pi.
    float rectArea = 2.0f * m_radius * length;
    float circleArea = rb2_pi * m_radius * m_radius;
    float rectMass = density * rectArea;
    float circleMass = density * circleArea;
    massData->mass = density * (rectArea + circleArea);
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    float ll = length * length;
    float rr = m_radius * m_radius;
    massData->I = rectMass * (ll + rr) / 12.0f + circleMass * (ll / 4.0f + rr / 2.0f) +
                  massData->mass * rb2Dot(massData->center, massData->center);
    massData->area = rectArea + circleArea;
}

// Edge.

rb2EdgeShape::rb2EdgeShape()
{
    m_type = e_edge;
    m_radius = rb2_polygonRadius;
    m_vertex0.SetZero();
    m_vertex1.SetZero();
    m_vertex2.SetZero();
    m_vertex3.SetZero();
    m_hasVertex0 = false;
    m_hasVertex3 = false;
}

rb2Shape* rb2EdgeShape::Clone(rb2BlockAllocator* allocator) const
{
    return Rb2ShapeCloneInto(allocator, *this);
}

float rb2EdgeShape::GetBoundsRadius() const
{
    return Rb2ShapeSkinnedBoundsRadius(m_radius);
}

bool rb2EdgeShape::TestPoint(const rb2Transform& xf, const rb2Vec2& p) const
{
    return rb2CapsuleContains(m_vertex1, m_vertex2, m_radius, rb2MulT(xf, p));
}

bool rb2EdgeShape::RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t) const
{
    if (m_radius > rb2_polygonRadius)
        return rb2CapsuleRayCast(output, input, rb2Mul(xf, m_vertex1), rb2Mul(xf, m_vertex2), m_radius - rb2_polygonRadius);

    // Thin: two-sided, in shape coordinates.
    rb2Vec2 p1 = rb2MulT(xf, input.p1);
    rb2Vec2 p2 = rb2MulT(xf, input.p2);
    rb2Vec2 r = p2 - p1;
    rb2Vec2 e = m_vertex2 - m_vertex1;

    // Both edge ends strictly on one side of the ray's line means no crossing; an end lying
    // exactly on the line still passes.
    float side1 = rb2Cross(r, m_vertex1 - p1);
    float side2 = rb2Cross(r, m_vertex2 - p1);
    if ((side1 > 0.0f && side2 > 0.0f) || (side1 < 0.0f && side2 < 0.0f))
        return false;
    float area1 = rb2Cross(e, p1 - m_vertex1);
    float area2 = rb2Cross(e, p2 - m_vertex1);
    // The ray's ends must lie strictly on opposite sides of the edge, so a ray starting or ending
    // on it misses. This also keeps the divisor below away from zero.
    if (!((area1 > 0.0f && area2 < 0.0f) || (area1 < 0.0f && area2 > 0.0f)))
        return false;
    // Signed areas of 3 and -1 put the crossing at 3 / 4 of the ray.
    float fraction = area1 / (area1 - area2);
    if (!(fraction <= input.maxFraction))
        return false;

    rb2Vec2 normal(e.y, -e.x);
    normal.Normalize();
    // The normal is turned towards the side the ray came from, which is what makes the thin edge
    // two-sided.
    if (rb2Dot(normal, p1 - m_vertex1) < 0.0f)
        normal = -normal;
    output->fraction = fraction;
    output->normal = rb2Mul(xf.q, normal);
    return true;
}

void rb2EdgeShape::ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t, bool includeRadius) const
{
    // Without includeRadius the box encloses the bare segment.
    rb2CapsuleAABB(aabb, rb2Mul(xf, m_vertex1), rb2Mul(xf, m_vertex2), includeRadius ? GetBoundsRadius() : 0.0f);
}

// An edge contributes no mass whatever the density, but still reports its midpoint as the centre.
void rb2EdgeShape::ComputeMass(rb2MassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    massData->I = 0.0f;
    massData->area = 0.0f;
}

// Chain.

rb2ChainShape::rb2ChainShape()
{
    m_type = e_chain;
    m_radius = rb2_polygonRadius;
    m_vertices = nullptr;
    m_count = 0;
    m_prevVertex.SetZero();
    m_nextVertex.SetZero();
    m_hasPrevVertex = false;
    m_hasNextVertex = false;
}

rb2ChainShape::~rb2ChainShape()
{
    rb2Free(m_vertices);
    m_vertices = nullptr;
    m_count = 0;
}

// Replaces the vertices with a private copy. The old array is freed before the copy, so the input
// must not point into this chain's own vertices. Null or empty input, or a failed allocation,
// leaves an empty chain with a count of zero.
void rb2ChainShape::CreateChain(const rb2Vec2* vertices, int32_t count)
{
    rb2Free(m_vertices);
    m_vertices = nullptr;
    m_count = 0;
    if (vertices != nullptr && count > 0)
    {
        m_vertices = static_cast<rb2Vec2*>(rb2Alloc(static_cast<size_t>(count) * sizeof(rb2Vec2)));
        if (m_vertices != nullptr)
        {
            memcpy(m_vertices, vertices, static_cast<size_t>(count) * sizeof(rb2Vec2));
            m_count = count;
        }
    }
    // The neighbour vertices are reset as well, so they have to be set after this call.
    m_prevVertex.SetZero();
    m_nextVertex.SetZero();
    m_hasPrevVertex = false;
    m_hasNextVertex = false;
}

rb2Shape* rb2ChainShape::Clone(rb2BlockAllocator* allocator) const
{
    void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(rb2ChainShape)));
    if (memory == nullptr)
        return nullptr;
    rb2ChainShape* clone = new (memory) rb2ChainShape();
    clone->m_radius = m_radius;
    // Has to come before the neighbour fields are copied, since CreateChain clears them. If its
    // allocation fails, the clone is still returned, with no vertices.
    clone->CreateChain(m_vertices, m_count);
    clone->m_prevVertex = m_prevVertex;
    clone->m_nextVertex = m_nextVertex;
    clone->m_hasPrevVertex = m_hasPrevVertex;
    clone->m_hasNextVertex = m_hasNextVertex;
    return clone;
}

float rb2ChainShape::GetBoundsRadius() const
{
    return Rb2ShapeSkinnedBoundsRadius(m_radius);
}

void rb2ChainShape::GetChildEdge(rb2EdgeShape* edge, int32_t index) const
{
    edge->m_type = rb2Shape::e_edge;
    edge->m_radius = m_radius;
    // Edges run from 0 to m_count - 2, so four vertices give edges 0 to 2. An index outside that
    // range yields a zeroed edge without neighbours.
    if (index < 0 || index + 1 >= m_count)
    {
        edge->m_vertex0.SetZero();
        edge->m_vertex1.SetZero();
        edge->m_vertex2.SetZero();
        edge->m_vertex3.SetZero();
        edge->m_hasVertex0 = false;
        edge->m_hasVertex3 = false;
        return;
    }
    edge->m_vertex1 = m_vertices[index];
    edge->m_vertex2 = m_vertices[index + 1];
    // Inner edges take their neighbours from the chain, and the first and last fall back on
    // m_prevVertex and m_nextVertex. With four vertices, edge 1 joins vertices 1 and 2, with 0 and
    // 3 as neighbours.
    if (index > 0)
    {
        edge->m_vertex0 = m_vertices[index - 1];
        edge->m_hasVertex0 = true;
    }
    else
    {
        edge->m_vertex0 = m_prevVertex;
        edge->m_hasVertex0 = m_hasPrevVertex;
    }
    if (index < m_count - 2)
    {
        edge->m_vertex3 = m_vertices[index + 2];
        edge->m_hasVertex3 = true;
    }
    else
    {
        edge->m_vertex3 = m_nextVertex;
        edge->m_hasVertex3 = m_hasNextVertex;
    }
}

bool rb2ChainShape::TestPoint(const rb2Transform& xf, const rb2Vec2& p) const
{
    rb2Vec2 local = rb2MulT(xf, p);
    float edgeRadius = m_radius - rb2_polygonRadius;
    for (int32_t i = 0; i + 1 < m_count; ++i)
    {
        if (rb2CapsuleContains(m_vertices[i], m_vertices[i + 1], edgeRadius, local))
            return true;
    }
    return false;
}

bool rb2ChainShape::RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const
{
    if (childIndex < 0 || childIndex >= m_count)
        return false;
    // The last vertex pairs with vertex 0, so with four vertices child 3 is the segment from 3 to
    // 0.
    int32_t i2 = childIndex + 1 == m_count ? 0 : childIndex + 1;
    // A temporary edge reuses the choice between thick and thin casts; its neighbour vertices can
    // stay unset because RayCast does not read them.
    rb2EdgeShape edge;
    edge.m_radius = m_radius;
    edge.m_vertex1 = m_vertices[childIndex];
    edge.m_vertex2 = m_vertices[i2];
    return edge.RayCast(output, input, xf, 0);
}

void rb2ChainShape::ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const
{
    if (childIndex < 0 || childIndex >= m_count)
    {
        // An invalid child still gets defined bounds, shrunk to the transform's position.
        aabb->lowerBound = xf.p;
        aabb->upperBound = xf.p;
        return;
    }
    int32_t i2 = childIndex + 1 == m_count ? 0 : childIndex + 1;
    rb2CapsuleAABB(aabb, rb2Mul(xf, m_vertices[childIndex]), rb2Mul(xf, m_vertices[i2]),
                   includeRadius ? GetBoundsRadius() : 0.0f);
}

// No mass at any density, and unlike the edge the centre is the shape's origin.
void rb2ChainShape::ComputeMass(rb2MassData* massData, float) const
{
    massData->mass = 0.0f;
    massData->center.SetZero();
    massData->I = 0.0f;
    massData->area = 0.0f;
}
