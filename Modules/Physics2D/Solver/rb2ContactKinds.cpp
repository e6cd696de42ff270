#include "Modules/Physics2D/Solver/rb2ContactKinds.h"

namespace
{
// A capsule, or a segment with the given radius, as a two-vertex polygon.
void Rb2SegmentPolygon(rb2PolygonShape* polygon, const rb2Vec2& a, const rb2Vec2& b, float radius)
{
    // SetAsSegment comes first and the radius is stored after it, so the caller's radius is the
    // one that remains.
    polygon->SetAsSegment(a, b);
    polygon->m_radius = radius;
}

void Rb2CapsulePolygon(rb2PolygonShape* polygon, const rb2Shape* shape)
{
    // The capsule's own radius becomes the polygon's, so its roundness is carried by the radius
    // around two vertices and not by extra vertices.
    const rb2CapsuleShape* capsule = static_cast<const rb2CapsuleShape*>(shape);
    Rb2SegmentPolygon(polygon, capsule->m_vertex1, capsule->m_vertex2, capsule->m_radius);
}

void Rb2ChainSegmentPolygon(rb2PolygonShape* polygon, const rb2Shape* shape, int32_t index)
{
    rb2EdgeShape edge;
    // Only the two end vertices of the child edge reach the polygon, and the radius comes from the
    // chain shape. Anything else GetChildEdge fills in plays no part on this path.
    static_cast<const rb2ChainShape*>(shape)->GetChildEdge(&edge, index);
    Rb2SegmentPolygon(polygon, edge.m_vertex1, edge.m_vertex2, shape->m_radius);
}

bool Rb2BothThin(const rb2Shape* a, const rb2Shape* b)
{
    // A radius equal to rb2_polygonRadius still counts as thin. One thicker shape is enough to
    // fail the test for the pair.
    return a->m_radius <= rb2_polygonRadius && b->m_radius <= rb2_polygonRadius;
}
}

void rb2CircleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2CollideCircles(manifold, static_cast<const rb2CircleShape*>(m_fixtureA->GetShape()), xfA,
                      static_cast<const rb2CircleShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2EdgeAndCircleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2CollideEdgeAndCircle(manifold, static_cast<const rb2EdgeShape*>(m_fixtureA->GetShape()), xfA,
                            static_cast<const rb2CircleShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2EdgeAndPolygonContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2CollideEdgeAndPolygon(manifold, static_cast<const rb2EdgeShape*>(m_fixtureA->GetShape()), xfA,
                             static_cast<const rb2PolygonShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2EdgeAndCapsuleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    const rb2EdgeShape* edge = static_cast<const rb2EdgeShape*>(m_fixtureA->GetShape());
    rb2PolygonShape polygonA, polygonB;
    // The edge keeps its own radius here, and there is no thin case: this pair goes to the thick
    // routine whatever the radii are.
    Rb2SegmentPolygon(&polygonA, edge->m_vertex1, edge->m_vertex2, edge->m_radius);
    Rb2CapsulePolygon(&polygonB, m_fixtureB->GetShape());
    rb2CollideThickPolygons(manifold, &polygonA, xfA, &polygonB, xfB);
}

void rb2PolygonAndCircleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2CollidePolygonAndCircle(manifold, static_cast<const rb2PolygonShape*>(m_fixtureA->GetShape()), xfA,
                               static_cast<const rb2CircleShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2PolygonContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    const rb2PolygonShape* polygonA = static_cast<const rb2PolygonShape*>(m_fixtureA->GetShape());
    const rb2PolygonShape* polygonB = static_cast<const rb2PolygonShape*>(m_fixtureB->GetShape());
    // The choice reads the radii held by the contact and not those in the shapes, so m_radiusA and
    // m_radiusB must be current before Evaluate runs.
    if (m_radiusA <= rb2_polygonRadius && m_radiusB <= rb2_polygonRadius)
        rb2CollidePolygons(manifold, polygonA, xfA, polygonB, xfB);
    else
        rb2CollideThickPolygons(manifold, polygonA, xfA, polygonB, xfB);
}

void rb2PolygonAndCapsuleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2PolygonShape polygonB;
    Rb2CapsulePolygon(&polygonB, m_fixtureB->GetShape());
    rb2CollideThickPolygons(manifold, static_cast<const rb2PolygonShape*>(m_fixtureA->GetShape()), xfA, &polygonB, xfB);
}

void rb2ChainAndCircleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2EdgeShape edge;
    // The chain's child index selects the segment. With m_indexA at 3, only child edge 3 is
    // tested; the chain's other segments need contacts of their own.
    static_cast<const rb2ChainShape*>(m_fixtureA->GetShape())->GetChildEdge(&edge, m_indexA);
    rb2CollideEdgeAndCircle(manifold, &edge, xfA, static_cast<const rb2CircleShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2ChainAndPolygonContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    const rb2Shape* chain = m_fixtureA->GetShape();
    const rb2PolygonShape* polygonB = static_cast<const rb2PolygonShape*>(m_fixtureB->GetShape());
    // A thin pair is given to the edge routine with the complete child edge. A thick pair falls
    // through to a polygon made from the segment's two end vertices alone.
    if (Rb2BothThin(chain, polygonB))
    {
        rb2EdgeShape edge;
        static_cast<const rb2ChainShape*>(chain)->GetChildEdge(&edge, m_indexA);
        rb2CollideEdgeAndPolygon(manifold, &edge, xfA, polygonB, xfB);
        return;
    }
    rb2PolygonShape polygonA;
    Rb2ChainSegmentPolygon(&polygonA, chain, m_indexA);
    rb2CollideThickPolygons(manifold, &polygonA, xfA, polygonB, xfB);
}

void rb2ChainAndCapsuleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2PolygonShape polygonA, polygonB;
    Rb2ChainSegmentPolygon(&polygonA, m_fixtureA->GetShape(), m_indexA);
    Rb2CapsulePolygon(&polygonB, m_fixtureB->GetShape());
    rb2CollideThickPolygons(manifold, &polygonA, xfA, &polygonB, xfB);
}

void rb2CapsuleAndCircleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2PolygonShape polygonA;
    // The capsule stands in as polygon A, which keeps it on the A side of the manifold, matching
    // fixture A of the contact.
    Rb2CapsulePolygon(&polygonA, m_fixtureA->GetShape());
    rb2CollidePolygonAndCircle(manifold, &polygonA, xfA, static_cast<const rb2CircleShape*>(m_fixtureB->GetShape()), xfB);
}

void rb2CapsuleContact::Evaluate(rb2Manifold* manifold, const rb2Transform& xfA, const rb2Transform& xfB)
{
    rb2PolygonShape polygonA, polygonB;
    Rb2CapsulePolygon(&polygonA, m_fixtureA->GetShape());
    Rb2CapsulePolygon(&polygonB, m_fixtureB->GetShape());
    rb2CollideThickPolygons(manifold, &polygonA, xfA, &polygonB, xfB);
}
