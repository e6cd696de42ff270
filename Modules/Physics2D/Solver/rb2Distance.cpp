/*
 * Computes the closest points of two convex vertex sets with GJK, working on the differences wB -
 * wA and looking for the one nearest the origin. A proxy exposes a shape child as a vertex list
 * plus a radius, and a simplex of one to three vertex pairs is refined until it contains the
 * origin or cannot get closer. The simplex is seeded from the caller's cache and written back at
 * the end, so a later query on a similar pose starts near the answer. Radii are ignored during the
 * search and applied to the finished result.
 */
#include "Modules/Physics2D/Solver/rb2Distance.h"

namespace
{
const int32_t kRb2DistanceMaxIterations = 20;

// One support pair: wA and wB are world points on each shape, w is wB - wA, and a is the weight of
// this vertex in the closest point. The indices identify the pair for the cache and for detecting
// repeats.
struct Rb2SimplexVertex
{
    rb2Vec2 wA, wB, w;
    float a;
    int32_t indexA, indexB;
};

struct Rb2Simplex
{
    Rb2SimplexVertex v1, v2, v3;
    int32_t count;

    // Treats v1, v2 and v3 as an array, so they must stay adjacent and in this order. Live
    // vertices occupy the first count slots, which is why the solve methods move survivors down.
    Rb2SimplexVertex* Vertices() { return &v1; }

    // The size of the simplex: edge length for two vertices, twice the signed area for three, and
    // 0 for a single point.
    float GetMetric() const
    {
        switch (count)
        {
            case 2: return rb2Distance(v1.w, v2.w);
            case 3: return rb2Cross(v2.w - v1.w, v3.w - v1.w);
            default: return 0.0f;
        }
    }

    // Rebuilds the simplex from cached vertex indices under the current transforms. It always
    // leaves at least one vertex, falling back to vertex 0 of both proxies when the cache is empty
    // or rejected.
    void ReadCache(const rb2SimplexCache* cache, const rb2DistanceProxy* proxyA, const rb2Transform& xfA,
                   const rb2DistanceProxy* proxyB, const rb2Transform& xfB)
    {
        count = 0;
        int32_t cached = cache->count <= 3 ? cache->count : 0;
        Rb2SimplexVertex* vertices = Vertices();
        for (int32_t i = 0; i < cached; ++i)
        {
            // The cache may come from other shapes; a single index past the current vertex count
            // discards all of it.
            if (cache->indexA[i] >= proxyA->m_count || cache->indexB[i] >= proxyB->m_count)
            {
                count = 0;
                break;
            }
            Rb2SimplexVertex* v = vertices + i;
            v->indexA = cache->indexA[i];
            v->indexB = cache->indexB[i];
            v->wA = rb2Mul(xfA, proxyA->GetVertex(v->indexA));
            v->wB = rb2Mul(xfB, proxyB->GetVertex(v->indexB));
            v->w = v->wB - v->wA;
            // The weight is not known yet. Solve2 or Solve3 sets it, and a lone vertex is read
            // without its weight.
            v->a = 0.0f;
            count = i + 1;
        }

        // A cache whose shape changed much is dropped.
        if (count > 1)
        {
            float metric1 = cache->metric;
            float metric2 = GetMetric();
            // With a cached metric of 2, a new one from 1 to 4 is accepted. The epsilon test also
            // rejects collapsed simplexes and triangles whose winding has turned negative.
            if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < rb2_epsilon)
                count = 0;
        }

        if (count == 0)
        {
            Rb2SimplexVertex* v = vertices + 0;
            v->indexA = 0;
            v->indexB = 0;
            v->wA = rb2Mul(xfA, proxyA->GetVertex(0));
            v->wB = rb2Mul(xfB, proxyB->GetVertex(0));
            v->w = v->wB - v->wA;
            v->a = 1.0f;
            count = 1;
        }
    }

    // Stores indices rather than positions, so the cache remains usable after the bodies have
    // moved.
    void WriteCache(rb2SimplexCache* cache) const
    {
        cache->metric = GetMetric();
        cache->count = static_cast<uint16_t>(count);
        const Rb2SimplexVertex* vertices = &v1;
        for (int32_t i = 0; i < count; ++i)
        {
            cache->indexA[i] = static_cast<uint8_t>(vertices[i].indexA);
            cache->indexB[i] = static_cast<uint8_t>(vertices[i].indexB);
        }
    }

    // Points from the simplex towards the origin, without normalising. For an edge it picks the
    // perpendicular on the origin's side: w1 = (1,-1) and w2 = (1,1) give e12 = (0,2) and sgn = 2,
    // so the result is (-2,0). Three vertices never get here, because the loop stops first.
    rb2Vec2 GetSearchDirection() const
    {
        if (count == 1)
            return -v1.w;
        rb2Vec2 e12 = v2.w - v1.w;
        float sgn = rb2Cross(e12, -v1.w);
        if (sgn > 0.0f)
            return rb2Cross(1.0f, e12);
        return rb2Cross(e12, 1.0f);
    }

    void GetWitnessPoints(rb2Vec2* pA, rb2Vec2* pB) const
    {
        switch (count)
        {
            case 1:
                *pA = v1.wA;
                *pB = v1.wB;
                break;
            case 2:
                *pA = v1.a * v1.wA + v2.a * v2.wA;
                *pB = v1.a * v1.wB + v2.a * v2.wB;
                break;
            // The origin lies inside the triangle, so the weighted points on A and B coincide.
            // Copying pA makes the distance exactly 0 instead of a rounding remainder.
            case 3:
                *pA = v1.a * v1.wA + v2.a * v2.wA + v3.a * v3.wA;
                *pB = *pA;
                break;
            default:
                pA->SetZero();
                pB->SetZero();
                break;
        }
    }

    // Reduces an edge to the part nearest the origin. For w1 = (1,-1) and w2 = (1,3), d12_2 is 4
    // and d12_1 is 12, giving weights 0.75 and 0.25 and the closest point (1,0). If the two points
    // coincide, e12 is zero and the first branch keeps v1, so the division is not reached.
    void Solve2()
    {
        rb2Vec2 w1 = v1.w, w2 = v2.w;
        rb2Vec2 e12 = w2 - w1;
        float d12_2 = -rb2Dot(w1, e12);
        if (d12_2 <= 0.0f)
        {
            v1.a = 1.0f;
            count = 1;
            return;
        }
        float d12_1 = rb2Dot(w2, e12);
        if (d12_1 <= 0.0f)
        {
            v2.a = 1.0f;
            count = 1;
            // A single survivor has to sit in v1, where the other methods look for it.
            v1 = v2;
            return;
        }
        float inv = 1.0f / (d12_1 + d12_2);
        v1.a = d12_1 * inv;
        v2.a = d12_2 * inv;
        count = 2;
    }

    // Finds which part of the triangle is nearest the origin (a corner, an edge or the interior)
    // and keeps just those vertices. The dij values locate the origin along an edge. The d123
    // values are sub-areas multiplied by n123, so their signs do not depend on the winding.
    void Solve3()
    {
        rb2Vec2 w1 = v1.w, w2 = v2.w, w3 = v3.w;
        rb2Vec2 e12 = w2 - w1;
        float d12_1 = rb2Dot(w2, e12);
        float d12_2 = -rb2Dot(w1, e12);
        rb2Vec2 e13 = w3 - w1;
        float d13_1 = rb2Dot(w3, e13);
        float d13_2 = -rb2Dot(w1, e13);
        rb2Vec2 e23 = w3 - w2;
        float d23_1 = rb2Dot(w3, e23);
        float d23_2 = -rb2Dot(w2, e23);
        float n123 = rb2Cross(e12, e13);
        float d123_1 = n123 * rb2Cross(w2, w3);
        float d123_2 = n123 * rb2Cross(w3, w1);
        float d123_3 = n123 * rb2Cross(w1, w2);

        if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        {
            v1.a = 1.0f;
            count = 1;
            return;
        }
        if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        {
            float inv = 1.0f / (d12_1 + d12_2);
            v1.a = d12_1 * inv;
            v2.a = d12_2 * inv;
            count = 2;
            return;
        }
        if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        {
            float inv = 1.0f / (d13_1 + d13_2);
            v1.a = d13_1 * inv;
            v3.a = d13_2 * inv;
            count = 2;
            v2 = v3;
            return;
        }
        if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        {
            v2.a = 1.0f;
            count = 1;
            v1 = v2;
            return;
        }
        if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        {
            v3.a = 1.0f;
            count = 1;
            v1 = v3;
            return;
        }
        if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        {
            float inv = 1.0f / (d23_1 + d23_2);
            v2.a = d23_1 * inv;
            v3.a = d23_2 * inv;
            count = 2;
            v1 = v3;
            return;
        }
        // No corner or edge claimed the origin, so it is inside. The three products add up to n123
        // squared. For (-1,-1), (2,-1), (-1,2) each is 27 and the sum is 81, so each weight is
        // 1/3.
        float inv = 1.0f / (d123_1 + d123_2 + d123_3);
        v1.a = d123_1 * inv;
        v2.a = d123_2 * inv;
        v3.a = d123_3 * inv;
        count = 3;
    }
};
}

// Except for chains, the proxy points straight into the shape, so the shape must outlive it and
// keep its vertices in place. The index matters only for chains.
void rb2DistanceProxy::Set(const rb2Shape* shape, int32_t index)
{
    switch (shape->GetType())
    {
        case rb2Shape::e_circle:
        {
            const rb2CircleShape* circle = static_cast<const rb2CircleShape*>(shape);
            m_vertices = &circle->m_p;
            m_count = 1;
            m_radius = circle->m_radius;
            break;
        }
        case rb2Shape::e_polygon:
        {
            const rb2PolygonShape* polygon = static_cast<const rb2PolygonShape*>(shape);
            m_vertices = polygon->m_vertices;
            m_count = polygon->m_count < rb2_maxPolygonVertices ? polygon->m_count : rb2_maxPolygonVertices;
            m_radius = polygon->m_radius;
            break;
        }
        case rb2Shape::e_chain:
        {
            const rb2ChainShape* chain = static_cast<const rb2ChainShape*>(shape);
            // A child index outside the chain becomes a segment of zero length at the local
            // origin.
            if (chain->m_count <= 0 || index < 0 || index >= chain->m_count)
            {
                m_buffer[0].SetZero();
                m_buffer[1].SetZero();
            }
            else
            {
                m_buffer[0] = chain->m_vertices[index];
                // The last index wraps round to vertex 0: with 4 vertices, child 3 runs from
                // vertex 3 to vertex 0.
                m_buffer[1] = index + 1 < chain->m_count ? chain->m_vertices[index + 1] : chain->m_vertices[0];
            }
            m_vertices = m_buffer;
            m_count = 2;
            m_radius = chain->m_radius;
            break;
        }
        case rb2Shape::e_edge:
        {
            const rb2EdgeShape* edge = static_cast<const rb2EdgeShape*>(shape);
            // Reading two vertices from here requires m_vertex2 to follow m_vertex1 directly in
            // the shape; the capsule case depends on the same layout.
            m_vertices = &edge->m_vertex1;
            m_count = 2;
            m_radius = edge->m_radius;
            break;
        }
        case rb2Shape::e_capsule:
        {
            const rb2CapsuleShape* capsule = static_cast<const rb2CapsuleShape*>(shape);
            m_vertices = &capsule->m_vertex1;
            m_count = 2;
            m_radius = capsule->m_radius;
            break;
        }
        default:
            break;
    }
}

// A linear scan that needs at least one vertex. The direction is in the proxy's local space and
// need not be of unit length.
int32_t rb2DistanceProxy::GetSupport(const rb2Vec2& d) const
{
    int32_t bestIndex = 0;
    float bestValue = rb2Dot(m_vertices[0], d);
    for (int32_t i = 1; i < m_count; ++i)
    {
        float value = rb2Dot(m_vertices[i], d);
        if (value > bestValue)
        {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

void rb2Distance(rb2DistanceOutput* output, rb2SimplexCache* cache, const rb2DistanceInput* input)
{
    const rb2DistanceProxy* proxyA = &input->proxyA;
    const rb2DistanceProxy* proxyB = &input->proxyB;
    rb2Transform transformA = input->transformA;
    rb2Transform transformB = input->transformB;

    output->pointA.SetZero();
    output->pointB.SetZero();
    output->distance = 0.0f;
    output->iterations = 0;
    // A proxy that was never filled ends the query here, with distance 0, both points at the
    // origin and the cache untouched.
    if (proxyA->m_vertices == nullptr || proxyB->m_vertices == nullptr || proxyA->m_count <= 0 || proxyB->m_count <= 0)
        return;

    Rb2Simplex simplex;
    simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);
    Rb2SimplexVertex* vertices = simplex.Vertices();

    int32_t saveA[3], saveB[3];
    int32_t iter = 0;
    while (iter < kRb2DistanceMaxIterations)
    {
        // The indices are saved before solving, because solving drops and moves vertices while the
        // repeat check below needs the full previous set.
        int32_t saveCount = simplex.count;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            saveA[i] = vertices[i].indexA;
            saveB[i] = vertices[i].indexB;
        }

        if (simplex.count == 2)
            simplex.Solve2();
        else if (simplex.count == 3)
            simplex.Solve3();
        // All three vertices are still needed, so the origin is inside and the shapes' cores
        // overlap.
        if (simplex.count == 3)
            break;

        rb2Vec2 d = simplex.GetSearchDirection();
        // A vanishing direction means the origin is at the single vertex or the edge has almost no
        // length. The negated comparison also leaves the loop on NaN.
        if (!(d.LengthSquared() >= rb2_epsilon * rb2_epsilon))
            break;

        Rb2SimplexVertex* vertex = vertices + simplex.count;
        // To extend wB - wA furthest along d, A needs its extreme point along -d and B along d.
        // Both directions are rotated into local space to match the stored vertices.
        vertex->indexA = proxyA->GetSupport(rb2MulT(transformA.q, -d));
        vertex->wA = rb2Mul(transformA, proxyA->GetVertex(vertex->indexA));
        vertex->indexB = proxyB->GetSupport(rb2MulT(transformB.q, d));
        vertex->wB = rb2Mul(transformB, proxyB->GetVertex(vertex->indexB));
        vertex->w = vertex->wB - vertex->wA;

        ++iter;

        bool duplicate = false;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i])
            {
                duplicate = true;
                break;
            }
        }
        // A pair that was already in the simplex brings no progress, and adding it again could
        // make the loop cycle. Since count is not raised, the extra slot is ignored.
        if (duplicate)
            break;
        ++simplex.count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    output->distance = rb2Distance(output->pointA, output->pointB);
    output->iterations = iter;
    simplex.WriteCache(cache);

    if (input->useRadii)
    {
        float rA = proxyA->m_radius;
        float rB = proxyB->m_radius;
        // With a core distance of 1.0 and radii 0.25 and 0.5 the result is 0.25, and both points
        // move onto the rounded surfaces. The epsilon test keeps the normalisation away from a
        // zero vector.
        if (output->distance > rA + rB && output->distance > rb2_epsilon)
        {
            output->distance -= rA + rB;
            rb2Vec2 normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        }
        else
        {
            // The rounded shapes touch or overlap, so both points become the midpoint of the core
            // points. The cache was written before this and describes the cores alone.
            rb2Vec2 p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}

// Uses a fresh cache with radii included, so touching or overlapping rounded shapes come back with
// a distance of exactly 0. Just the count and metric need setting, as no index is read when the
// count is 0.
bool rb2TestOverlap(const rb2Shape* shapeA, int32_t indexA, const rb2Shape* shapeB, int32_t indexB,
                    const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2DistanceInput input;
    input.proxyA.Set(shapeA, indexA);
    input.proxyB.Set(shapeB, indexB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;
    rb2SimplexCache cache;
    cache.count = 0;
    cache.metric = 0.0f;
    rb2DistanceOutput output;
    rb2Distance(&output, &cache, &input);
    return output.distance < 10.0f * rb2_epsilon;
}
