/*
 * Turns a manifold stored in local frames into a world normal, contact points and separations, and
 * provides the segment clipping used by the polygon and edge routines. In the world result the
 * normal points from A to B for all three manifold types, and each point lies midway between the
 * two surfaces.
 */
#include "Modules/Physics2D/Solver/rb2Collision.h"

// With no points it returns at once and leaves the previous contents untouched, so callers must
// check pointCount before reading the result.
void rb2WorldManifold::Initialize(const rb2Manifold* manifold, const rb2Transform& xfA, float radiusA, const rb2Transform& xfB, float radiusB)
{
    if (manifold->pointCount == 0)
        return;
    int32_t count = manifold->pointCount < rb2_maxManifoldPoints ? manifold->pointCount : rb2_maxManifoldPoints;

    switch (manifold->type)
    {
        case rb2Manifold::e_circles:
        {
            // Fallback direction for centres that nearly coincide, where normalising the
            // difference would give no usable normal.
            normal.Set(1.0f, 0.0f);
            rb2Vec2 pointA = rb2Mul(xfA, manifold->localPoint);
            rb2Vec2 pointB = rb2Mul(xfB, manifold->points[0].localPoint);
            if (rb2DistanceSquared(pointA, pointB) > 1.4210855e-14f)
            {
                normal = pointB - pointA;
                normal.Normalize();
            }
            // Surface points of both circles along the normal. Radii of 1 with centres 1.5 apart
            // give cA at 1, cB at 0.5, a midpoint of 0.75 and a separation of -0.5.
            rb2Vec2 cA = pointA + radiusA * normal;
            rb2Vec2 cB = pointB - radiusB * normal;
            points[0] = 0.5f * (cA + cB);
            separations[0] = rb2Dot(cB - cA, normal);
            break;
        }
        case rb2Manifold::e_faceA:
        {
            normal = rb2Mul(xfA.q, manifold->localNormal);
            rb2Vec2 planePoint = rb2Mul(xfA, manifold->localPoint);
            for (int32_t i = 0; i < count; ++i)
            {
                rb2Vec2 clipPoint = rb2Mul(xfB, manifold->points[i].localPoint);
                // Projects the clip point onto A's face and pushes it out by radiusA. The
                // separation thus becomes the plane distance minus both radii: -0.05 with radii of
                // 0.01 gives -0.07.
                rb2Vec2 cA = clipPoint + (radiusA - rb2Dot(clipPoint - planePoint, normal)) * normal;
                rb2Vec2 cB = clipPoint - radiusB * normal;
                points[i] = 0.5f * (cA + cB);
                separations[i] = rb2Dot(cB - cA, normal);
            }
            break;
        }
        case rb2Manifold::e_faceB:
        {
            normal = rb2Mul(xfB.q, manifold->localNormal);
            rb2Vec2 planePoint = rb2Mul(xfB, manifold->localPoint);
            for (int32_t i = 0; i < count; ++i)
            {
                rb2Vec2 clipPoint = rb2Mul(xfA, manifold->points[i].localPoint);
                rb2Vec2 cB = clipPoint + (radiusB - rb2Dot(clipPoint - planePoint, normal)) * normal;
                rb2Vec2 cA = clipPoint - radiusA * normal;
                points[i] = 0.5f * (cA + cB);
                separations[i] = rb2Dot(cA - cB, normal);
            }
            // Must follow the loop, which needs B's outward normal.
            normal = -normal;
            break;
        }
    }
}

// Keeps the part of the segment where dot(normal, v) <= offset and returns the number of points
// written. It never exceeds 2, since an intersection is added just when one endpoint was dropped.
int32_t rb2ClipSegmentToLine(rb2ClipVertex vOut[2], const rb2ClipVertex vIn[2], const rb2Vec2& normal, float offset, int32_t vertexIndexA)
{
    int32_t count = 0;
    float distance0 = rb2Dot(normal, vIn[0].v) - offset;
    float distance1 = rb2Dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0f)
        vOut[count++] = vIn[0];
    if (distance1 <= 0.0f)
        vOut[count++] = vIn[1];
    if (distance0 * distance1 < 0.0f)
    {
        // Fraction of the way from vIn[0] to the line: distances -1 and 3 give -1 / -4 = 0.25.
        // Opposite signs keep the divisor from being zero.
        float interp = distance0 / (distance0 - distance1);
        vOut[count].v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
        vOut[count].id.cf.indexA = static_cast<uint8_t>(vertexIndexA);
        vOut[count].id.cf.indexB = vIn[0].id.cf.indexB;
        vOut[count].id.cf.typeA = rb2ContactFeature::e_vertex;
        vOut[count].id.cf.typeB = rb2ContactFeature::e_face;
        ++count;
    }
    return count;
}
