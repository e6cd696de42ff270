// The narrow phase: contact manifolds between two shapes, kept in the shapes'
// own coordinates, and their world form.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Shape.h"

struct rb2ContactFeature
{
    enum Type : uint8_t
    {
        e_vertex = 0,
        e_face = 1
    };

    uint8_t indexA;
    uint8_t indexB;
    uint8_t typeA;
    uint8_t typeB;
};

// The four feature bytes, also read as one 32-bit key.
union rb2ContactID
{
    rb2ContactFeature cf;
    uint32_t key;
};

struct rb2ManifoldPoint
{
    rb2Vec2 localPoint;
    float normalImpulse;
    float tangentImpulse;
    rb2ContactID id;
};

struct rb2Manifold
{
    enum Type
    {
        e_circles = 0,
        e_faceA = 1,
        e_faceB = 2
    };

    rb2ManifoldPoint points[rb2_maxManifoldPoints];
    rb2Vec2 localNormal;
    rb2Vec2 localPoint;
    Type type;
    int32_t pointCount;
};

struct rb2WorldManifold
{
    void Initialize(const rb2Manifold* manifold, const rb2Transform& xfA, float radiusA, const rb2Transform& xfB, float radiusB);

    rb2Vec2 normal;
    rb2Vec2 points[rb2_maxManifoldPoints];
    float separations[rb2_maxManifoldPoints];
};

struct rb2ClipVertex
{
    rb2Vec2 v;
    rb2ContactID id;
};

// Keeps the points on the inner side of the line dot(normal, v) = offset and
// adds the crossing point when the two lie on opposite sides.
int32_t rb2ClipSegmentToLine(rb2ClipVertex vOut[2], const rb2ClipVertex vIn[2], const rb2Vec2& normal, float offset, int32_t vertexIndexA);

void rb2CollideCircles(rb2Manifold* manifold, const rb2CircleShape* circleA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB);
void rb2CollidePolygonAndCircle(rb2Manifold* manifold, const rb2PolygonShape* polygonA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB);
void rb2CollideEdgeAndCircle(rb2Manifold* manifold, const rb2EdgeShape* edgeA, const rb2Transform& xfA, const rb2CircleShape* circleB, const rb2Transform& xfB);
void rb2CollideEdgeAndPolygon(rb2Manifold* manifold, const rb2EdgeShape* edgeA, const rb2Transform& xfA, const rb2PolygonShape* polygonB, const rb2Transform& xfB);
void rb2CollidePolygons(rb2Manifold* manifold, const rb2PolygonShape* polygonA, const rb2Transform& xfA, const rb2PolygonShape* polygonB, const rb2Transform& xfB);
// Polygons with an edge radius, and capsules, skinned edges and chain
// segments as two-vertex polygons: the nearest corners decide when the faces
// give no point.
void rb2CollideThickPolygons(rb2Manifold* manifold, const rb2PolygonShape* polygonA, const rb2Transform& xfA, const rb2PolygonShape* polygonB, const rb2Transform& xfB);
