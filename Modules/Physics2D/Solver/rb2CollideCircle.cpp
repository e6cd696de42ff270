/*
 * Builds the contact manifold between a circle (shape B) and another circle, a polygon or a chain
 * edge (shape A). Each routine zeroes pointCount first, so an early return means no contact. It
 * then finds the closest feature of A and stores the reference point and normal in A's frame, with
 * the circle centre in B's frame as the one contact point. Radii are used to decide on touching
 * but are not stored in the manifold.
 */
#include "Modules/Physics2D/Solver/rb2Collision.h"

namespace
{
// Leaves type, localNormal and localPoint to the caller. It resets the id, so a caller that wants
// its own contact feature must write it after this call.
void Rb2CollideCircleSetOnePoint(rb2Manifold* manifold, const rb2Vec2& circleCentre)
{
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleCentre;
    manifold->points[0].normalImpulse = 0.0f;
    manifold->points[0].tangentImpulse = 0.0f;
    manifold->points[0].id.key = 0;
}
}

void rb2CollideCircles(rb2Manifold* manifold, const rb2CircleShape* circleA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    rb2Vec2 pA = rb2Mul(xfA, circleA->m_p);
    rb2Vec2 pB = rb2Mul(xfB, circleB->m_p);
    float distSqr = rb2DistanceSquared(pA, pB);
    float radius = circleA->m_radius + circleB->m_radius;
    // Comparing squares avoids a square root, and the negated form also rejects a NaN distance.
    // Touching counts as contact: radii 0.5 and 0.5 with centres 1 apart give 1 <= 1.
    if (!(distSqr <= radius * radius))
        return;
    manifold->type = rb2Manifold::e_circles;
    manifold->localPoint = circleA->m_p;
    // No normal is stored for this type; rb2WorldManifold::Initialize derives it from the two
    // centres.
    manifold->localNormal.SetZero();
    Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
}

void rb2CollidePolygonAndCircle(rb2Manifold* manifold, const rb2PolygonShape* polygonA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    int32_t vertexCount = polygonA->m_count < rb2_maxPolygonVertices ? polygonA->m_count : rb2_maxPolygonVertices;
    if (vertexCount < 2)
        return;

    rb2Vec2 c = rb2Mul(xfB, circleB->m_p);
    // Working in the polygon's frame means its vertices and normals need no transform.
    rb2Vec2 cLocal = rb2MulT(xfA, c);
    float radius = polygonA->m_radius + circleB->m_radius;
    const rb2Vec2* vertices = polygonA->m_vertices;
    const rb2Vec2* normals = polygonA->m_normals;

    int32_t normalIndex = 0;
    float separation = -rb2_maxFloat;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        // Signed distance of the centre from face i. One face further away than the combined
        // radius proves a gap, so the loop can stop there; otherwise the face with the largest
        // distance wins, the first on ties.
        float s = rb2Dot(normals[i], cLocal - vertices[i]);
        if (!(s <= radius))
            return;
        if (s > separation)
        {
            separation = s;
            normalIndex = i;
        }
    }

    int32_t vertIndex1 = normalIndex;
    int32_t vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    rb2Vec2 v1 = vertices[vertIndex1];
    rb2Vec2 v2 = vertices[vertIndex2];

    // The centre is inside the polygon or practically on its surface, so the direction from a
    // corner is no use as a normal and the face normal is taken.
    if (separation < rb2_epsilon)
    {
        manifold->type = rb2Manifold::e_faceA;
        manifold->localNormal = normals[normalIndex];
        manifold->localPoint = 0.5f * (v1 + v2);
        Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
        return;
    }

    // u1 and u2 tell whether the centre projects beyond v1 or v2. Example: face (1,-1) to (1,1),
    // centre (1.3,1.2), combined radius 0.5. Then u1 = 4.4 and u2 = -0.4, so corner v2 is nearest;
    // its squared distance 0.13 is within 0.25 and the normal points along (0.3,0.2).
    float u1 = rb2Dot(cLocal - v1, v2 - v1);
    float u2 = rb2Dot(cLocal - v2, v1 - v2);
    if (u1 <= 0.0f)
    {
        if (rb2DistanceSquared(cLocal, v1) > radius * radius)
            return;
        manifold->type = rb2Manifold::e_faceA;
        manifold->localNormal = cLocal - v1;
        manifold->localNormal.Normalize();
        manifold->localPoint = v1;
    }
    else if (u2 <= 0.0f)
    {
        if (rb2DistanceSquared(cLocal, v2) > radius * radius)
            return;
        manifold->type = rb2Manifold::e_faceA;
        manifold->localNormal = cLocal - v2;
        manifold->localNormal.Normalize();
        manifold->localPoint = v2;
    }
    else
    {
        rb2Vec2 faceCenter = 0.5f * (v1 + v2);
        if (rb2Dot(cLocal - faceCenter, normals[vertIndex1]) > radius)
            return;
        manifold->type = rb2Manifold::e_faceA;
        manifold->localNormal = normals[vertIndex1];
        manifold->localPoint = faceCenter;
    }
    Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
}

void rb2CollideEdgeAndCircle(rb2Manifold* manifold, const rb2EdgeShape* edgeA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    rb2Vec2 Q = rb2MulT(xfA, rb2Mul(xfB, circleB->m_p));
    rb2Vec2 A = edgeA->m_vertex1, B = edgeA->m_vertex2;
    rb2Vec2 e = B - A;
    // Unnormalised weights of A and B for the projection of Q on the edge. With A (0,0), B (4,0)
    // and Q (1,0.3), u = 12 and v = 4; dividing by den = 16 gives P = (1,0).
    float u = rb2Dot(e, B - Q);
    float v = rb2Dot(e, Q - A);
    float radius = edgeA->m_radius + circleB->m_radius;

    rb2ContactFeature cf;
    // The circle has a single feature, so its half of the id is the same in all regions.
    cf.indexB = 0;
    cf.typeB = rb2ContactFeature::e_vertex;

    if (v <= 0.0f)
    {
        // Region A.
        if (!(rb2DistanceSquared(Q, A) <= radius * radius))
            return;
        // At a shared vertex both edges would otherwise report the same circle. A positive dot
        // means Q projects back onto the previous edge's side of A, so this edge stays silent.
        if (edgeA->m_hasVertex0 && rb2Dot(A - edgeA->m_vertex0, A - Q) > 0.0f)
            return;  // the previous edge owns this side
        cf.indexA = 0;
        cf.typeA = rb2ContactFeature::e_vertex;
        manifold->type = rb2Manifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = A;
        Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
        manifold->points[0].id.cf = cf;
        return;
    }

    if (u <= 0.0f)
    {
        // Region B.
        if (!(rb2DistanceSquared(Q, B) <= radius * radius))
            return;
        if (edgeA->m_hasVertex3 && rb2Dot(edgeA->m_vertex3 - B, Q - B) > 0.0f)
            return;  // the next edge owns this side
        cf.indexA = 1;
        cf.typeA = rb2ContactFeature::e_vertex;
        manifold->type = rb2Manifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = B;
        Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
        manifold->points[0].id.cf = cf;
        return;
    }

    // Region AB.
    float den = rb2Dot(e, e);
    // Guards the division below. An edge with A equal to B has v = 0 and has already been handled
    // as region A.
    if (!(den > 0.0f))
        return;
    rb2Vec2 P = (1.0f / den) * (u * A + v * B);
    if (!(rb2DistanceSquared(Q, P) <= radius * radius))
        return;
    rb2Vec2 n(-e.y, e.x);
    // The edge collides on both sides, so the normal is turned towards the side that holds the
    // circle centre.
    if (rb2Dot(n, Q - A) < 0.0f)
        n = -n;
    n.Normalize();
    cf.indexA = 0;
    cf.typeA = rb2ContactFeature::e_face;
    manifold->type = rb2Manifold::e_faceA;
    manifold->localNormal = n;
    manifold->localPoint = A;
    Rb2CollideCircleSetOnePoint(manifold, circleB->m_p);
    manifold->points[0].id.cf = cf;
}
