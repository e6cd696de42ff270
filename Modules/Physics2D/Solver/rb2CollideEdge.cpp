/*
 * Collides an edge, optionally with neighbours on either side, against a convex polygon and writes
 * up to two contact points. The polygon is moved into the edge's frame, and its centroid decides
 * which side of the edge is active and which normals the neighbours allow. Separating axes of the
 * edge and the polygon then compete for the reference face. The other shape's segment is clipped
 * to the sides of that face, and the points within the combined radius go into the manifold. An
 * early return leaves pointCount at zero.
 */
#include "Modules/Physics2D/Solver/rb2Collision.h"

namespace
{
// A candidate separating axis. For e_edgeB the index is a polygon face; for e_edgeA it is 0 for
// the front side and 1 for the back.
struct Rb2CollideEdgeAxis
{
    enum Type { e_unknown, e_edgeA, e_edgeB };
    Type type;
    int32_t index;
    float separation;
};

// The face that the other shape is clipped against, held in the edge's frame whichever shape owns
// it. The side normals point outwards past v1 and v2, and i1 and i2 become the vertex indices in
// the ids of clipped points.
struct Rb2CollideEdgeReferenceFace
{
    int32_t i1, i2;
    rb2Vec2 v1, v2;
    rb2Vec2 normal;
    rb2Vec2 sideNormal1;
    float sideOffset1;
    rb2Vec2 sideNormal2;
    float sideOffset2;
};

// A polygon axis must beat the edge axis by this margin, which keeps the reference face from
// switching back and forth when the two are nearly equal. With an edge separation of -0.01 the
// threshold is -0.0098 + 0.001 = -0.0088, so -0.009 stays with the edge and -0.008 goes to the
// polygon.
const float kRb2CollideEdgeRelativeTolerance = 0.98f;
const float kRb2CollideEdgeAbsoluteTolerance = 0.001f;
}

void rb2CollideEdgeAndPolygon(rb2Manifold* manifold, const rb2EdgeShape* edgeA, const rb2Transform& xfA, const rb2PolygonShape* polygonB, const rb2Transform& xfB)
{
    manifold->pointCount = 0;
    int32_t count = polygonB->m_count < rb2_maxPolygonVertices ? polygonB->m_count : rb2_maxPolygonVertices;
    if (count < 2)
        return;

    // Everything in the edge's coordinates.
    rb2Transform xf = rb2MulT(xfA, xfB);
    rb2Vec2 vertices[rb2_maxPolygonVertices];
    rb2Vec2 normals[rb2_maxPolygonVertices];
    for (int32_t i = 0; i < count; ++i)
    {
        vertices[i] = rb2Mul(xf, polygonB->m_vertices[i]);
        // Normals are directions, so they take the rotation without the translation.
        normals[i] = rb2Mul(xf.q, polygonB->m_normals[i]);
    }
    rb2Vec2 centroidB = rb2Mul(xf, polygonB->m_centroid);
    float radius = edgeA->m_radius + polygonB->m_radius;

    rb2Vec2 v0 = edgeA->m_vertex0;
    rb2Vec2 v1 = edgeA->m_vertex1;
    rb2Vec2 v2 = edgeA->m_vertex2;
    rb2Vec2 v3 = edgeA->m_vertex3;
    bool hasVertex0 = edgeA->m_hasVertex0;
    bool hasVertex3 = edgeA->m_hasVertex3;

    rb2Vec2 edge1 = v2 - v1;
    edge1.Normalize();
    // The front is to the right of the direction v1 to v2: an edge along (1,0) has normal (0,-1).
    // offset1 is the centroid's signed distance on that side.
    rb2Vec2 normal1(edge1.y, -edge1.x);
    float offset1 = rb2Dot(normal1, centroidB - v1);
    rb2Vec2 normal0(0.0f, 0.0f), normal2(0.0f, 0.0f);
    float offset0 = 0.0f, offset2 = 0.0f;
    bool convex1 = false, convex2 = false;
    if (hasVertex0)
    {
        rb2Vec2 edge0 = v1 - v0;
        edge0.Normalize();
        normal0.Set(edge0.y, -edge0.x);
        // A left turn at v1 makes the corner convex as seen from the front. A straight
        // continuation counts as convex here but not at v2, where the test is strict.
        convex1 = rb2Cross(edge0, edge1) >= 0.0f;
        offset0 = rb2Dot(normal0, centroidB - v0);
    }
    if (hasVertex3)
    {
        rb2Vec2 edge2 = v3 - v2;
        edge2.Normalize();
        normal2.Set(edge2.y, -edge2.x);
        convex2 = rb2Cross(edge1, edge2) > 0.0f;
        offset2 = rb2Dot(normal2, centroidB - v2);
    }

    // The front side and the admissible normals.
    bool front = true;
    rb2Vec2 normal = normal1, lowerLimit = normal1, upperLimit = normal1;
    // Stores the chosen side, flips the normal for the back and picks the limits that belong to
    // that side. Each branch below calls it exactly once, so the initial values above never
    // survive.
    auto choose = [&](bool isFront, rb2Vec2 frontLower, rb2Vec2 frontUpper, rb2Vec2 backLower, rb2Vec2 backUpper) {
        front = isFront;
        normal = front ? normal1 : -normal1;
        lowerLimit = front ? frontLower : backLower;
        upperLimit = front ? frontUpper : backUpper;
    };
    if (hasVertex0 && hasVertex3)
    {
        // A convex neighbour widens the front region, so being in front of it is enough (or). A
        // concave one narrows it, so its offset must agree as well (and). On the front, the limit
        // at a convex corner is the neighbour's normal, while at a concave corner it is the edge's
        // own normal.
        if (convex1 && convex2)
            choose(offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f, normal0, normal2, -normal1, -normal1);
        else if (convex1)
            choose(offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f), normal0, normal1, -normal2, -normal1);
        else if (convex2)
            choose(offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f), normal1, normal2, -normal1, -normal0);
        else
            choose(offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f, normal1, normal1, -normal2, -normal0);
    }
    else if (hasVertex0)
    {
        // With no neighbour at v2, the limit at that end is the opposite of the chosen normal. The
        // cone test below then compares dot(n, normal) + 1, which is not negative for unit
        // vectors, so that end restricts nothing.
        if (convex1)
            choose(offset0 >= 0.0f || offset1 >= 0.0f, normal0, -normal1, normal1, -normal1);
        else
            choose(offset0 >= 0.0f && offset1 >= 0.0f, normal1, -normal1, normal1, -normal0);
    }
    else if (hasVertex3)
    {
        if (convex2)
            choose(offset1 >= 0.0f || offset2 >= 0.0f, -normal1, normal2, -normal1, normal1);
        else
            choose(offset1 >= 0.0f && offset2 >= 0.0f, -normal1, normal1, -normal2, normal1);
    }
    else
    {
        // A lone edge has both limits opposite to its normal, so no polygon normal is filtered
        // out.
        choose(offset1 >= 0.0f, -normal1, -normal1, normal1, normal1);
    }

    // The edge's axis.
    Rb2CollideEdgeAxis edgeAxis;
    edgeAxis.type = Rb2CollideEdgeAxis::e_edgeA;
    edgeAxis.index = front ? 0 : 1;
    edgeAxis.separation = rb2_maxFloat;
    for (int32_t i = 0; i < count; ++i)
    {
        // The vertex lying deepest along the normal sets the separation; a negative value means
        // penetration.
        float s = rb2Dot(normal, vertices[i] - v1);
        if (s < edgeAxis.separation)
            edgeAxis.separation = s;
    }
    if (!(edgeAxis.separation <= radius))
        return;

    // The polygon's axes within the admissible cone.
    Rb2CollideEdgeAxis polygonAxis;
    polygonAxis.type = Rb2CollideEdgeAxis::e_unknown;
    polygonAxis.index = -1;
    polygonAxis.separation = -rb2_maxFloat;
    // Tells which limit applies to a polygon axis: one leaning towards perp is checked against
    // upperLimit, otherwise against lowerLimit.
    rb2Vec2 perp(-normal.y, normal.x);
    for (int32_t i = 0; i < count; ++i)
    {
        // The negated normal points from the edge towards the polygon, in the same sense as
        // normal, so the two can be compared. The endpoint lying deeper gives the separation s.
        rb2Vec2 n = -normals[i];
        float s1 = rb2Dot(n, vertices[i] - v1);
        float s2 = rb2Dot(n, vertices[i] - v2);
        float s = rb2Min(s1, s2);
        // This comes before the cone test because a real gap proves the shapes apart even along a
        // normal that the neighbours would not allow for a contact.
        if (s > radius)
        {
            polygonAxis.type = Rb2CollideEdgeAxis::e_edgeB;
            polygonAxis.index = i;
            polygonAxis.separation = s;
            break;
        }
        if (rb2Dot(n, perp) >= 0.0f)
        {
            // Skips normals outside the cone, which would otherwise make a polygon sliding over a
            // chain catch on inner vertices. When the limit equals normal, an axis tilted by 30
            // degrees gives 0.866 - 1 = -0.134, which is compared with -rb2_angularSlop.
            if (rb2Dot(n - upperLimit, normal) < -rb2_angularSlop)
                continue;
        }
        else
        {
            if (rb2Dot(n - lowerLimit, normal) < -rb2_angularSlop)
                continue;
        }
        if (s > polygonAxis.separation)
        {
            polygonAxis.type = Rb2CollideEdgeAxis::e_edgeB;
            polygonAxis.index = i;
            polygonAxis.separation = s;
        }
    }
    // The type stays e_unknown when the cone rejected all polygon axes; the edge axis then serves
    // alone.
    if (polygonAxis.type != Rb2CollideEdgeAxis::e_unknown && polygonAxis.separation > radius)
        return;

    Rb2CollideEdgeAxis primaryAxis = edgeAxis;
    if (polygonAxis.type != Rb2CollideEdgeAxis::e_unknown &&
        polygonAxis.separation > kRb2CollideEdgeRelativeTolerance * edgeAxis.separation + kRb2CollideEdgeAbsoluteTolerance)
        primaryAxis = polygonAxis;

    rb2ClipVertex ie[2];
    Rb2CollideEdgeReferenceFace rf;
    if (primaryAxis.type == Rb2CollideEdgeAxis::e_edgeA)
    {
        manifold->type = rb2Manifold::e_faceA;
        // The incident face is the polygon face whose normal is most opposed to the edge normal,
        // the first on ties.
        int32_t bestIndex = 0;
        float bestValue = rb2Dot(normal, normals[0]);
        for (int32_t i = 1; i < count; ++i)
        {
            float value = rb2Dot(normal, normals[i]);
            if (value < bestValue)
            {
                bestValue = value;
                bestIndex = i;
            }
        }
        int32_t i1 = bestIndex;
        int32_t i2 = i1 + 1 < count ? i1 + 1 : 0;
        ie[0].v = vertices[i1];
        ie[0].id.cf.indexA = 0;
        ie[0].id.cf.indexB = static_cast<uint8_t>(i1);
        ie[0].id.cf.typeA = rb2ContactFeature::e_face;
        ie[0].id.cf.typeB = rb2ContactFeature::e_vertex;
        ie[1].v = vertices[i2];
        ie[1].id.cf.indexA = 0;
        ie[1].id.cf.indexB = static_cast<uint8_t>(i2);
        ie[1].id.cf.typeA = rb2ContactFeature::e_face;
        ie[1].id.cf.typeB = rb2ContactFeature::e_vertex;
        if (front)
        {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = v1;
            rf.v2 = v2;
            rf.normal = normal1;
        }
        else
        {
            // Endpoints are swapped together with the normal, so that the side normals computed
            // from it still point away from the segment.
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = v2;
            rf.v2 = v1;
            rf.normal = -normal1;
        }
    }
    else
    {
        // The roles turn round: the polygon face is the reference and the edge itself is the
        // segment to be clipped.
        manifold->type = rb2Manifold::e_faceB;
        ie[0].v = v1;
        ie[0].id.cf.indexA = 0;
        ie[0].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        ie[0].id.cf.typeA = rb2ContactFeature::e_vertex;
        ie[0].id.cf.typeB = rb2ContactFeature::e_face;
        ie[1].v = v2;
        ie[1].id.cf.indexA = 0;
        ie[1].id.cf.indexB = static_cast<uint8_t>(primaryAxis.index);
        ie[1].id.cf.typeA = rb2ContactFeature::e_vertex;
        ie[1].id.cf.typeB = rb2ContactFeature::e_face;
        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < count ? rf.i1 + 1 : 0;
        rf.v1 = vertices[rf.i1];
        rf.v2 = vertices[rf.i2];
        rf.normal = normals[rf.i1];
    }

    // A quarter turn of the face normal. For normal (0,-1) it gives (-1,0), which points outwards
    // past v1 on an edge running along +x.
    rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = rb2Dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = rb2Dot(rf.sideNormal2, rf.v2);

    rb2ClipVertex clipPoints1[2];
    rb2ClipVertex clipPoints2[2];
    if (rb2ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1) < rb2_maxManifoldPoints)
        return;
    if (rb2ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < rb2_maxManifoldPoints)
        return;

    if (primaryAxis.type == Rb2CollideEdgeAxis::e_edgeA)
    {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    }
    else
    {
        // rf is in the edge's frame, but a face B manifold is stored in the polygon's own frame,
        // so the untransformed vertex and normal are used.
        manifold->localNormal = polygonB->m_normals[rf.i1];
        manifold->localPoint = polygonB->m_vertices[rf.i1];
    }

    int32_t pointCount = 0;
    for (int32_t i = 0; i < rb2_maxManifoldPoints; ++i)
    {
        // Side clipping does not limit distance from the face, so a clipped point may still hang
        // too far off. Kept points are packed from index 0.
        float separation = rb2Dot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= radius)
        {
            rb2ManifoldPoint* cp = manifold->points + pointCount;
            cp->normalImpulse = 0.0f;
            cp->tangentImpulse = 0.0f;
            if (primaryAxis.type == Rb2CollideEdgeAxis::e_edgeA)
            {
                // Clipped points are in the edge's frame. Face A manifolds store points in B's
                // frame, hence the inverse transform; face B manifolds store them in A's frame, so
                // they are copied as they are.
                cp->localPoint = rb2MulT(xf, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
            }
            else
            {
                cp->localPoint = clipPoints2[i].v;
                cp->id.cf.typeA = clipPoints2[i].id.cf.typeB;
                cp->id.cf.typeB = clipPoints2[i].id.cf.typeA;
                cp->id.cf.indexA = clipPoints2[i].id.cf.indexB;
                cp->id.cf.indexB = clipPoints2[i].id.cf.indexA;
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}
