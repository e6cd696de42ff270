// The solver's collision geometry: circle, edge, polygon, chain and capsule.
// Polygon-like shapes (edge, chain, polygon) carry the contact skin: a radius
// of rb2_polygonRadius is thin with sharp corners, a larger radius is thick
// with an edge radius of (radius - rb2_polygonRadius).
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Math.h"

class rb2BlockAllocator;

struct rb2RayCastInput
{
    rb2Vec2 p1, p2;
    float maxFraction;
};

struct rb2RayCastOutput
{
    rb2Vec2 normal;
    float fraction;
};

struct rb2MassData
{
    float mass;
    rb2Vec2 center;
    float I;
    float area;
};

class rb2Shape
{
public:
    enum Type
    {
        e_circle = 0,
        e_edge = 1,
        e_polygon = 2,
        e_chain = 3,
        e_capsule = 4,
        e_typeCount = 5
    };

    virtual ~rb2Shape() {}

    // A copy allocated from the given block allocator.
    virtual rb2Shape* Clone(rb2BlockAllocator* allocator) const = 0;
    virtual int32_t GetChildCount() const = 0;
    virtual bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const = 0;
    virtual bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const = 0;
    virtual void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const = 0;
    virtual void ComputeMass(rb2MassData* massData, float density) const = 0;
    virtual float GetBoundsRadius() const = 0;

    Type GetType() const { return m_type; }

    Type m_type;
    float m_radius;
};

// Whether a shape is a thick polygon-like shape (an edge, chain or polygon
// whose radius is above the contact skin).
bool rb2IsThickShape(const rb2Shape* shape);

// The closest point of segment a->b to p (a when the segment has no length).
rb2Vec2 rb2ClosestPointOnSegment(const rb2Vec2& a, const rb2Vec2& b, const rb2Vec2& p);

// The capsule tests in world coordinates, shared by the thick kinds.
bool rb2CapsuleContains(const rb2Vec2& w1, const rb2Vec2& w2, float radius, const rb2Vec2& p);
bool rb2CapsuleRayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Vec2& w1, const rb2Vec2& w2, float radius);
void rb2CapsuleAABB(rb2AABB* aabb, const rb2Vec2& w1, const rb2Vec2& w2, float radius);

class rb2CircleShape : public rb2Shape
{
public:
    rb2CircleShape();

    rb2Shape* Clone(rb2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const override;
    bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const override;
    void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const override;
    void ComputeMass(rb2MassData* massData, float density) const override;
    float GetBoundsRadius() const override { return m_radius; }

    rb2Vec2 m_p;
};

class rb2EdgeShape : public rb2Shape
{
public:
    rb2EdgeShape();

    rb2Shape* Clone(rb2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const override;
    bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const override;
    void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const override;
    void ComputeMass(rb2MassData* massData, float density) const override;
    float GetBoundsRadius() const override;

    rb2Vec2 m_vertex1, m_vertex2;
    rb2Vec2 m_vertex0, m_vertex3;
    bool m_hasVertex0, m_hasVertex3;
};

class rb2PolygonShape : public rb2Shape
{
public:
    rb2PolygonShape();

    rb2Shape* Clone(rb2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const override;
    bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const override;
    void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const override;
    void ComputeMass(rb2MassData* massData, float density) const override;
    float GetBoundsRadius() const override;

    // The convex hull of the first eight usable points; too few points or a
    // hull without area give the box of half-extents 1.
    void Set(const rb2Vec2* points, int32_t count);
    // A two-vertex polygon from a to b; the caller sets the radius.
    void SetAsSegment(const rb2Vec2& a, const rb2Vec2& b);

    rb2Vec2 m_centroid;
    rb2Vec2 m_vertices[rb2_maxPolygonVertices];
    rb2Vec2 m_normals[rb2_maxPolygonVertices];
    int32_t m_count;

private:
    void SetAsFallbackBox();
};

class rb2ChainShape : public rb2Shape
{
public:
    rb2ChainShape();
    ~rb2ChainShape() override;
    rb2ChainShape(const rb2ChainShape&) = delete;
    rb2ChainShape& operator=(const rb2ChainShape&) = delete;

    // Copies the points into a new array and clears the neighbour vertices.
    void CreateChain(const rb2Vec2* vertices, int32_t count);
    // Segment index as an edge with its ghost neighbours; an index outside
    // the segments gives an edge of no length at the origin.
    void GetChildEdge(rb2EdgeShape* edge, int32_t index) const;

    rb2Shape* Clone(rb2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return m_count > 1 ? m_count - 1 : 0; }
    bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const override;
    bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const override;
    void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const override;
    void ComputeMass(rb2MassData* massData, float density) const override;
    float GetBoundsRadius() const override;

    rb2Vec2* m_vertices;
    int32_t m_count;
    rb2Vec2 m_prevVertex, m_nextVertex;
    bool m_hasPrevVertex, m_hasNextVertex;
};

class rb2CapsuleShape : public rb2Shape
{
public:
    rb2CapsuleShape();

    rb2Shape* Clone(rb2BlockAllocator* allocator) const override;
    int32_t GetChildCount() const override { return 1; }
    bool TestPoint(const rb2Transform& xf, const rb2Vec2& p) const override;
    bool RayCast(rb2RayCastOutput* output, const rb2RayCastInput& input, const rb2Transform& xf, int32_t childIndex) const override;
    void ComputeAABB(rb2AABB* aabb, const rb2Transform& xf, int32_t childIndex, bool includeRadius) const override;
    void ComputeMass(rb2MassData* massData, float density) const override;
    float GetBoundsRadius() const override { return m_radius; }

    rb2Vec2 m_vertex1, m_vertex2;
};
