/*
 * Collides two convex polygons by separating axes and clipping. The shared preparation step
 * measures the separation both ways, picks the reference polygon and finds the opposing edge of
 * the other one. The caller then supplies the side offsets for clipping, and the surviving points
 * are written to the manifold. The two entry points differ in those offsets: one widens the face
 * by the combined radius, while the other clips at the exact corners and falls back to a
 * corner-to-corner contact. All working state is in a setup struct on the caller's stack.
 */
#include "Modules/Physics2D/Solver/rb2Collision.h"

namespace
{
// Reference-face tolerance: 0.1 of the linear slop.
const float kRb2CollidePolygonTolerance = 0.1f * rb2_linearSlop;

// Keeps loops within the fixed-size vertex arrays. There is no lower bound here; the preparation
// step turns away counts below 2.
int32_t Rb2CollidePolygonCount(const rb2PolygonShape* polygon)
{
    return polygon->m_count < rb2_maxPolygonVertices ? polygon->m_count : rb2_maxPolygonVertices;
}

// The largest separation of poly2 along the normals of poly1, first index on ties.
float Rb2CollidePolygonMaxSeparation(int32_t* edgeIndex, const rb2PolygonShape* poly1, const rb2Transform& xf1,
                                     const rb2PolygonShape* poly2, const rb2Transform& xf2)
{
    int32_t count1 = Rb2CollidePolygonCount(poly1);
    int32_t count2 = Rb2CollidePolygonCount(poly2);
    // Maps poly1 straight into poly2's frame, so the inner loop can read poly2's vertices
    // untransformed.
    rb2Transform xf = rb2MulT(xf2, xf1);

    int32_t bestIndex = 0;
    float maxSeparation = -rb2_maxFloat;
    for (int32_t i = 0; i < count1; ++i)
    {
        rb2Vec2 n = rb2Mul(xf.q, poly1->m_normals[i]);
        rb2Vec2 v1 = rb2Mul(xf, poly1->m_vertices[i]);
        // The deepest vertex of poly2 along this normal gives the face's separation; the outer
        // loop keeps the largest. For two boxes of half-width 1 with centres 1.9 apart in x, the
        // +x face gives 0.9 - 1 = -0.1 and the -x face -3.9, so +x wins.
        float si = rb2_maxFloat;
        for (int32_t j = 0; j < count2; ++j)
        {
            float sij = rb2Dot(n, poly2->m_vertices[j] - v1);
            if (sij < si)
                si = sij;
        }
        if (si > maxSeparation)
        {
            maxSeparation = si;
            bestIndex = i;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// The incident edge of poly2 against reference edge edge1 of poly1: the edge
// whose normal is most anti-parallel (the later one on ties).
void Rb2CollidePolygonIncidentEdge(rb2ClipVertex c[2], const rb2PolygonShape* poly1, const rb2Transform& xf1, int32_t edge1,
                                   const rb2PolygonShape* poly2, const rb2Transform& xf2)
{
    int32_t count2 = Rb2CollidePolygonCount(poly2);
    // The reference normal goes through world space into poly2's frame, where it is compared with
    // the stored normals directly.
    rb2Vec2 normal1 = rb2MulT(xf2.q, rb2Mul(xf1.q, poly1->m_normals[edge1]));

    int32_t index = 0;
    float minDot = rb2_maxFloat;
    for (int32_t i = 0; i < count2; ++i)
    {
        float dot = rb2Dot(normal1, poly2->m_normals[i]);
        if (dot <= minDot)
        {
            minDot = dot;
            index = i;
        }
    }
    int32_t i1 = index;
    int32_t i2 = i1 + 1 < count2 ? i1 + 1 : 0;

    // The endpoints are in world space, as are the tangent and offsets used for clipping. Ids are
    // written reference polygon first, whichever shape that is.
    c[0].v = rb2Mul(xf2, poly2->m_vertices[i1]);
    c[0].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[0].id.cf.indexB = static_cast<uint8_t>(i1);
    c[0].id.cf.typeA = rb2ContactFeature::e_face;
    c[0].id.cf.typeB = rb2ContactFeature::e_vertex;
    c[1].v = rb2Mul(xf2, poly2->m_vertices[i2]);
    c[1].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[1].id.cf.indexB = static_cast<uint8_t>(i2);
    c[1].id.cf.typeA = rb2ContactFeature::e_face;
    c[1].id.cf.typeB = rb2ContactFeature::e_vertex;
}

void Rb2CollidePolygonSwapFeature(rb2ContactID* id)
{
    rb2ContactFeature cf = id->cf;
    id->cf.indexA = cf.indexB;
    id->cf.indexB = cf.indexA;
    id->cf.typeA = cf.typeB;
    id->cf.typeB = cf.typeA;
}

// What both polygon routines share up to the clipping.
struct Rb2CollidePolygonSetup
{
    // poly1 owns the reference face and poly2 the incident edge. xf1 and xf2 follow the same
    // order, not A and B.
    const rb2PolygonShape* poly1;
    const rb2PolygonShape* poly2;
    rb2Transform xf1, xf2;
    int32_t edge1;
    // True when B is the reference polygon; ids and the manifold type depend on it.
    bool flip;
    rb2ClipVertex incidentEdge[2];
    // In poly1's frame, ready for the manifold. The tangent, normal, v11 and v12 below are in
    // world space.
    rb2Vec2 localNormal, planePoint;
    rb2Vec2 tangent, normal;
    rb2Vec2 v11, v12;
    int32_t iv1, iv2;
    float frontOffset;
    float totalRadius;
};

// False when the polygons are apart or not usable.
bool Rb2CollidePolygonPrepare(Rb2CollidePolygonSetup* s, const rb2PolygonShape* polyA, const rb2Transform& xfA,
                              const rb2PolygonShape* polyB, const rb2Transform& xfB)
{
    if (Rb2CollidePolygonCount(polyA) < 2 || Rb2CollidePolygonCount(polyB) < 2)
        return false;
    s->totalRadius = polyA->m_radius + polyB->m_radius;

    int32_t edgeA = 0;
    float separationA = Rb2CollidePolygonMaxSeparation(&edgeA, polyA, xfA, polyB, xfB);
    // A gap along one of A's faces settles the matter, so the second search is skipped. The
    // negated comparison also rejects NaN.
    if (!(separationA <= s->totalRadius))
        return false;
    int32_t edgeB = 0;
    float separationB = Rb2CollidePolygonMaxSeparation(&edgeB, polyB, xfB, polyA, xfA);
    if (!(separationB <= s->totalRadius))
        return false;

    // B must be better by more than the tolerance. Nearly equal separations, as with two aligned
    // boxes, therefore stay with A, and the contact type and ids do not flip between steps.
    if (separationB > separationA + kRb2CollidePolygonTolerance)
    {
        s->poly1 = polyB;
        s->poly2 = polyA;
        s->xf1 = xfB;
        s->xf2 = xfA;
        s->edge1 = edgeB;
        s->flip = true;
    }
    else
    {
        s->poly1 = polyA;
        s->poly2 = polyB;
        s->xf1 = xfA;
        s->xf2 = xfB;
        s->edge1 = edgeA;
        s->flip = false;
    }

    Rb2CollidePolygonIncidentEdge(s->incidentEdge, s->poly1, s->xf1, s->edge1, s->poly2, s->xf2);

    int32_t count1 = Rb2CollidePolygonCount(s->poly1);
    s->iv1 = s->edge1;
    // The last edge runs back to vertex 0.
    s->iv2 = s->edge1 + 1 < count1 ? s->edge1 + 1 : 0;
    rb2Vec2 v11 = s->poly1->m_vertices[s->iv1];
    rb2Vec2 v12 = s->poly1->m_vertices[s->iv2];

    rb2Vec2 localTangent = v12 - v11;
    localTangent.Normalize();
    // A quarter turn of the tangent gives the outward normal when vertices run counter-clockwise:
    // (0,1) becomes (1,0).
    s->localNormal = rb2Cross(localTangent, 1.0f);
    s->planePoint = 0.5f * (v11 + v12);
    s->tangent = rb2Mul(s->xf1.q, localTangent);
    s->normal = rb2Cross(s->tangent, 1.0f);
    s->v11 = rb2Mul(s->xf1, v11);
    s->v12 = rb2Mul(s->xf1, v12);
    // Subtracting this from dot(normal, p) gives the signed distance of p from the reference face.
    s->frontOffset = rb2Dot(s->normal, s->v11);
    return true;
}

// Clips the incident edge to the reference face's sides; false when fewer
// than two points are left.
bool Rb2CollidePolygonClip(rb2ClipVertex clipPoints2[2], const Rb2CollidePolygonSetup& s, float sideOffset1, float sideOffset2)
{
    rb2ClipVertex clipPoints1[2];
    // The negated tangent bounds the v11 end and the tangent the v12 end. The second cut takes the
    // output of the first, which is why it needs both points.
    int32_t np = rb2ClipSegmentToLine(clipPoints1, s.incidentEdge, -s.tangent, sideOffset1, s.iv1);
    if (np < 2)
        return false;
    np = rb2ClipSegmentToLine(clipPoints2, clipPoints1, s.tangent, sideOffset2, s.iv2);
    return np >= 2;
}

void Rb2CollidePolygonWritePoints(rb2Manifold* manifold, const Rb2CollidePolygonSetup& s, const rb2ClipVertex clipPoints2[2])
{
    manifold->localNormal = s.localNormal;
    manifold->localPoint = s.planePoint;
    int32_t pointCount = 0;
    for (int32_t i = 0; i < rb2_maxManifoldPoints; ++i)
    {
        float separation = rb2Dot(s.normal, clipPoints2[i].v) - s.frontOffset;
        // Points further from the face than the combined radius are dropped, so the count may end
        // at 0 even after successful clipping.
        if (separation <= s.totalRadius)
        {
            rb2ManifoldPoint* cp = manifold->points + pointCount;
            // The point goes into the incident polygon's frame, while the normal and plane point
            // stay in the reference polygon's.
            cp->localPoint = rb2MulT(s.xf2, clipPoints2[i].v);
            cp->normalImpulse = 0.0f;
            cp->tangentImpulse = 0.0f;
            cp->id = clipPoints2[i].id;
            // Puts the id back in A, B order, because it was built reference first.
            if (s.flip)
                Rb2CollidePolygonSwapFeature(&cp->id);
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}
}

void rb2CollidePolygons(rb2Manifold* manifold, const rb2PolygonShape* polyA, const rb2Transform& xfA, const rb2PolygonShape* polyB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    Rb2CollidePolygonSetup s;
    if (!Rb2CollidePolygonPrepare(&s, polyA, xfA, polyB, xfB))
        return;
    // Both side planes are moved outwards by the combined radius. A face from y = -1 to y = 1 with
    // a combined radius of 0.02 gives 1.02 for both offsets, so points with y from -1.02 to 1.02
    // are kept.
    float sideOffset1 = -rb2Dot(s.tangent, s.v11) + s.totalRadius;
    float sideOffset2 = rb2Dot(s.tangent, s.v12) + s.totalRadius;
    rb2ClipVertex clipPoints2[2];
    if (!Rb2CollidePolygonClip(clipPoints2, s, sideOffset1, sideOffset2))
        return;
    manifold->type = s.flip ? rb2Manifold::e_faceB : rb2Manifold::e_faceA;
    Rb2CollidePolygonWritePoints(manifold, s, clipPoints2);
}

void rb2CollideThickPolygons(rb2Manifold* manifold, const rb2PolygonShape* polyA, const rb2Transform& xfA, const rb2PolygonShape* polyB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    Rb2CollidePolygonSetup s;
    if (!Rb2CollidePolygonPrepare(&s, polyA, xfA, polyB, xfB))
        return;

    // No widening here: beyond the ends of the face the contact is treated as between rounded
    // corners, by the fallback below.
    float sideOffset1 = -rb2Dot(s.tangent, s.v11);
    float sideOffset2 = rb2Dot(s.tangent, s.v12);
    rb2ClipVertex clipPoints2[2];
    if (Rb2CollidePolygonClip(clipPoints2, s, sideOffset1, sideOffset2))
    {
        manifold->type = s.flip ? rb2Manifold::e_faceB : rb2Manifold::e_faceA;
        Rb2CollidePolygonWritePoints(manifold, s, clipPoints2);
        if (manifold->pointCount > 0)
            return;
    }

    // The faces gave nothing: the nearest corners decide.
    rb2Vec2 i0 = s.incidentEdge[0].v;
    rb2Vec2 i1 = s.incidentEdge[1].v;
    // Squared distances from each reference corner to the nearer incident endpoint. Ties go to v12
    // and to i1.
    float d1 = rb2Min(rb2DistanceSquared(i0, s.v11), rb2DistanceSquared(i1, s.v11));
    float d2 = rb2Min(rb2DistanceSquared(i0, s.v12), rb2DistanceSquared(i1, s.v12));
    rb2Vec2 referenceCorner = d1 < d2 ? s.v11 : s.v12;
    float nearest = rb2Min(d1, d2);
    manifold->pointCount = 0;
    // Corners rounded by their radii touch only if their distance is within the sum of the radii.
    if (!(nearest <= s.totalRadius * s.totalRadius))
        return;
    rb2Vec2 incidentCorner = rb2DistanceSquared(i0, referenceCorner) < rb2DistanceSquared(i1, referenceCorner) ? i0 : i1;

    rb2Vec2 referenceLocal = rb2MulT(s.xf1, referenceCorner);
    rb2Vec2 incidentLocal = rb2MulT(s.xf2, incidentCorner);
    manifold->type = rb2Manifold::e_circles;
    manifold->localNormal.SetZero();
    // A circles manifold expects localPoint in A's frame and the contact point in B's. With flip
    // set the reference corner belongs to B, so the two change places.
    manifold->localPoint = s.flip ? incidentLocal : referenceLocal;
    manifold->points[0].localPoint = s.flip ? referenceLocal : incidentLocal;
    manifold->points[0].normalImpulse = 0.0f;
    manifold->points[0].tangentImpulse = 0.0f;
    manifold->points[0].id.key = 0;
    manifold->pointCount = 1;
}
