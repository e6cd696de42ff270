/*
 * Builds convex polygons and answers point, ray, bounds and mass queries on them. Set reduces
 * arbitrary points to a counter-clockwise hull with outward unit normals, and falls back to a 2 by
 * 2 box when no usable hull results. The queries rely on that winding and on m_normals[i]
 * belonging to the edge from vertex i to the next one. A radius above rb2_polygonRadius marks a
 * thick polygon, whose extra edge radius is the part beyond that constant; point and ray tests
 * then treat its edges as capsules.
 */
#include "Modules/Physics2D/Solver/rb2Shape.h"

#include <new>

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"

namespace
{
// Squared weld distance of hull construction: points closer than half the
// linear slop are one point.
const float kRb2PolygonWeldDistanceSquared = 0.00000625f;

// Splits the polygon into triangles around the vertex average r and weights each triangle's
// centroid by its signed area. Expects at least one vertex and counter-clockwise order. For the
// square from (0, 0) to (2, 2), four triangles of area 1 sum to (4, 4), and dividing by 4 gives
// (1, 1). With zero area the sum stays undivided, so the caller has to check areaOut.
rb2Vec2 Rb2PolygonComputeCentroid(const rb2Vec2* vs, int32_t count, float* areaOut)
{
    rb2Vec2 r(0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i)
        r += vs[i];
    r *= 1.0f / static_cast<float>(count);

    rb2Vec2 c(0.0f, 0.0f);
    float area = 0.0f;
    const float inv3 = 1.0f / 3.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        rb2Vec2 p2 = vs[i];
        rb2Vec2 p3 = i + 1 < count ? vs[i + 1] : vs[0];
        float triangleArea = 0.5f * rb2Cross(p2 - r, p3 - r);
        area += triangleArea;
        c += triangleArea * inv3 * (r + p2 + p3);
    }
    *areaOut = area;
    float absArea = rb2Abs(area);
    if (absArea > 0.0f)
        c *= 1.0f / absArea;
    return c;
}
}

rb2PolygonShape::rb2PolygonShape()
{
    m_type = e_polygon;
    m_radius = rb2_polygonRadius;
    // Until a setter runs the polygon is empty: point and ray tests fail, and the bounds shrink to
    // the transform's position.
    m_count = 0;
    m_centroid.SetZero();
    for (int32_t i = 0; i < rb2_maxPolygonVertices; ++i)
    {
        m_vertices[i].SetZero();
        m_normals[i].SetZero();
    }
}

rb2Shape* rb2PolygonShape::Clone(rb2BlockAllocator* allocator) const
{
    void* memory = allocator->Allocate(static_cast<int32_t>(sizeof(rb2PolygonShape)));
    if (memory == nullptr)
        return nullptr;
    // The copy is built inside the allocator's block, so it must not be released with a plain
    // delete.
    return new (memory) rb2PolygonShape(*this);
}

float rb2PolygonShape::GetBoundsRadius() const
{
    // For a thick polygon only the edge radius counts; otherwise the whole radius does.
    return m_radius <= rb2_polygonRadius ? m_radius : m_radius - rb2_polygonRadius;
}

void rb2PolygonShape::SetAsFallbackBox()
{
    m_count = 4;
    m_vertices[0].Set(-1.0f, -1.0f);
    m_vertices[1].Set(1.0f, -1.0f);
    m_vertices[2].Set(1.0f, 1.0f);
    m_vertices[3].Set(-1.0f, 1.0f);
    m_normals[0].Set(0.0f, -1.0f);
    m_normals[1].Set(1.0f, 0.0f);
    m_normals[2].Set(0.0f, 1.0f);
    m_normals[3].Set(-1.0f, 0.0f);
    m_centroid.SetZero();
}

// Replaces vertices, normals, count and centroid but leaves m_radius alone. Input order does not
// matter, since the hull is wrapped anew.
void rb2PolygonShape::Set(const rb2Vec2* points, int32_t count)
{
    if (points == nullptr || count < 3)
    {
        SetAsFallbackBox();
        return;
    }

    // The first eight points; welded and non-finite points are dropped.
    int32_t n = count < rb2_maxPolygonVertices ? count : rb2_maxPolygonVertices;
    rb2Vec2 ps[rb2_maxPolygonVertices];
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        rb2Vec2 v = points[i];
        if (!v.IsValid())
            continue;
        bool unique = true;
        for (int32_t j = 0; j < kept; ++j)
        {
            if (rb2DistanceSquared(v, ps[j]) < kRb2PolygonWeldDistanceSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            ps[kept++] = v;
    }
    n = kept;
    if (n < 3)
    {
        SetAsFallbackBox();
        return;
    }

    // Gift wrapping from the rightmost point (lowest among equal x).
    int32_t i0 = 0;
    // An extreme point is certain to be a hull corner, and taking the lowest on a tie avoids
    // starting in the middle of a vertical edge.
    float x0 = ps[0].x;
    for (int32_t i = 1; i < n; ++i)
    {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }

    int32_t hull[rb2_maxPolygonVertices];
    int32_t m = 0;
    int32_t ih = i0;
    for (;;)
    {
        // Testing before the write also keeps m inside hull, as n never exceeds the array size.
        if (m == n)
        {
            // A wrap that does not close within n points cannot be a hull.
            SetAsFallbackBox();
            return;
        }
        hull[m] = ih;
        int32_t ie = 0;
        for (int32_t j = 1; j < n; ++j)
        {
            // The candidate must differ from the current corner, or r would be zero and every
            // cross product with it.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            rb2Vec2 r = ps[ie] - ps[hull[m]];
            rb2Vec2 v = ps[j] - ps[hull[m]];
            float c = rb2Cross(r, v);
            // A negative cross product puts j to the right of the candidate edge, so j lies
            // further out. Ending with no point on the right makes the order counter-clockwise.
            if (c < 0.0f)
                ie = j;
            // Among collinear points the farthest wins, which drops points inside an edge: (0, 0),
            // (1, 0), (2, 0), (2, 2) yields (2, 0), (2, 2), (0, 0).
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }

    // A hull of fewer than three points has no area: it would give a centroid
    // divided by zero, so it becomes the box like too few points do.
    if (m < 3)
    {
        SetAsFallbackBox();
        return;
    }

    rb2Vec2 vertices[rb2_maxPolygonVertices];
    rb2Vec2 normals[rb2_maxPolygonVertices];
    for (int32_t i = 0; i < m; ++i)
        vertices[i] = ps[hull[i]];
    for (int32_t i = 0; i < m; ++i)
    {
        int32_t i2 = i + 1 < m ? i + 1 : 0;
        rb2Vec2 edge = vertices[i2] - vertices[i];
        // Turning a counter-clockwise edge by -90 degrees points outward: edge (2, 0) gives (0,
        // -2), then (0, -1).
        normals[i] = rb2Vec2(edge.y, -edge.x);
        normals[i].Normalize();
    }
    float area = 0.0f;
    rb2Vec2 centroid = Rb2PolygonComputeCentroid(vertices, m, &area);
    // The negated comparison also catches a NaN area, which a plain test for zero would let
    // through.
    if (!(rb2Abs(area) > 0.0f) || !centroid.IsValid())
    {
        SetAsFallbackBox();
        return;
    }

    m_count = m;
    for (int32_t i = 0; i < m; ++i)
    {
        m_vertices[i] = vertices[i];
        m_normals[i] = normals[i];
    }
    m_centroid = centroid;
}

void rb2PolygonShape::SetAsSegment(const rb2Vec2& a, const rb2Vec2& b)
{
    // Stored as two edges running there and back with opposite normals. From (0, 0) to (2, 0) the
    // normals are (0, -1) and (0, 1), and the centroid is (1, 0).
    m_count = 2;
    m_vertices[0] = a;
    m_vertices[1] = b;
    m_centroid = 0.5f * (a + b);
    m_normals[0].Set(b.y - a.y, -(b.x - a.x));
    m_normals[0].Normalize();
    m_normals[1] = -m_normals[0];
}

bool rb2PolygonShape::TestPoint(const rb2Transform& xf, const rb2Vec2& p) const
{
    rb2Vec2 local = rb2MulT(xf, p);
    int32_t count = m_count < rb2_maxPolygonVertices ? m_count : rb2_maxPolygonVertices;
    if (count <= 0)
        return false;
    if (m_radius <= rb2_polygonRadius)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // A point exactly on an edge gives 0 and counts as inside; the thin radius adds
            // nothing here.
            if (rb2Dot(m_normals[i], local - m_vertices[i]) > 0.0f)
                return false;
        }
        return true;
    }
    // Thick: the first separating edge alone decides.
    for (int32_t i = 0; i < count; ++i)
    {
        if (rb2Dot(m_normals[i], local - m_vertices[i]) > 0.0f)
        {
            int32_t i2 = i + 1 < count ? i + 1 : 0;
            return rb2CapsuleContains(m_vertices[i], m_vertices[i2], m_radius - rb2_polygonRadius, local);
        }
    }
    return true;
}

bool rb2PolygonShape::RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t) const
{
    int32_t count = m_count < rb2_maxPolygonVertices ? m_count : rb2_maxPolygonVertices;
    if (count <= 0)
        return false;

    if (m_radius > rb2_polygonRadius)
    {
        float edgeRadius = m_radius - rb2_polygonRadius;
        bool hit = false;
        rb2RayCastOutput best;
        best.fraction = 0.0f;
        best.normal.SetZero();
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t i2 = i + 1 < count ? i + 1 : 0;
            rb2RayCastOutput candidate;
            // The capsules are cast in world space, so the candidate needs no transform back. The
            // nearest hit wins, and output is untouched on a miss.
            if (rb2CapsuleRayCast(&candidate, input, rb2Mul(xf, m_vertices[i]), rb2Mul(xf, m_vertices[i2]), edgeRadius) &&
                (!hit || candidate.fraction < best.fraction))
            {
                best = candidate;
                hit = true;
            }
        }
        if (hit)
            *output = best;
        return hit;
    }

    rb2Vec2 p1 = rb2MulT(xf.q, input.p1 - xf.p);
    rb2Vec2 p2 = rb2MulT(xf.q, input.p2 - xf.p);
    rb2Vec2 d = p2 - p1;
    // The ray is clipped to the span [lower, upper] that lies behind every edge's plane. Edges it
    // enters raise lower, edges it leaves reduce upper, and an empty span is a miss.
    float lower = 0.0f, upper = input.maxFraction;
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        float numerator = rb2Dot(m_normals[i], m_vertices[i] - p1);
        float denominator = rb2Dot(m_normals[i], d);
        // A ray parallel to the edge can't cross it, so it misses if it starts outside.
        if (denominator == 0.0f)
        {
            if (numerator < 0.0f)
                return false;
        }
        else if (denominator < 0.0f && numerator < lower * denominator)
        {
            // Both sides were compared without dividing, which flips the inequality for a negative
            // denominator. On the fallback box, a ray from (3, 0) to (-1, 0) meets the right edge
            // with -2 / -4, so lower becomes 0.5.
            lower = numerator / denominator;
            index = i;
        }
        else if (denominator > 0.0f && numerator < upper * denominator)
        {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return false;
    }
    // No entering edge was recorded, as when the ray starts inside, and that is reported as no
    // hit.
    if (index < 0)
        return false;
    output->fraction = lower;
    output->normal = rb2Mul(xf.q, m_normals[index]);
    return true;
}

void rb2PolygonShape::ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t, bool includeRadius) const
{
    int32_t count = m_count < rb2_maxPolygonVertices ? m_count : rb2_maxPolygonVertices;
    if (count <= 0)
    {
        aabb->lowerBound = xf.p;
        aabb->upperBound = xf.p;
        return;
    }
    rb2Vec2 lower = rb2Mul(xf, m_vertices[0]);
    rb2Vec2 upper = lower;
    for (int32_t i = 1; i < count; ++i)
    {
        rb2Vec2 v = rb2Mul(xf, m_vertices[i]);
        lower = rb2Min(lower, v);
        upper = rb2Max(upper, v);
    }
    float r = includeRadius ? GetBoundsRadius() : 0.0f;
    aabb->lowerBound = lower - rb2Vec2(r, r);
    aabb->upperBound = upper + rb2Vec2(r, r);
}

// Sums triangles around the vertex average s, which keeps the products small for a polygon far
// from its origin. Only the vertices count; a thick radius adds no mass.
void rb2PolygonShape::ComputeMass(rb2MassData* massData, float density) const
{
    int32_t count = m_count < rb2_maxPolygonVertices ? m_count : rb2_maxPolygonVertices;
    rb2Vec2 s(0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i)
        s += m_vertices[i];
    if (count > 0)
        s *= 1.0f / static_cast<float>(count);

    rb2Vec2 center(0.0f, 0.0f);
    float area = 0.0f;
    float I = 0.0f;
    const float inv3 = 1.0f / 3.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        rb2Vec2 e1 = m_vertices[i] - s;
        rb2Vec2 e2 = i + 1 < count ? m_vertices[i + 1] - s : m_vertices[0] - s;
        float D = rb2Cross(e1, e2);
        float triangleArea = 0.5f * D;
        area += triangleArea;
        center += triangleArea * inv3 * (e1 + e2);
        float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        I += (0.25f * inv3 * D) * (intx2 + inty2);
    }

    area = rb2Abs(area);
    massData->area = area;
    massData->mass = density * area;
    if (!(area > 0.0f))
    {
        // A polygon without area (a segment) has no mass distribution.
        massData->center = s;
        massData->I = 0.0f;
        return;
    }
    center *= 1.0f / area;
    massData->center = center + s;
    // Moves the inertia from s to the body origin by the parallel axis rule: subtract mass times
    // the squared offset from s, add mass times the squared distance from the origin.
    massData->I = density * I + massData->mass * (rb2Dot(massData->center, massData->center) - rb2Dot(center, center));
}
