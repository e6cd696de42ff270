// Distance between two convex children of shapes (GJK on a simplex of up to
// three support-point pairs, with a cache for the next call), the overlap
// test built on it, and the time of impact of two moving children.
#pragma once

#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Shape.h"

struct rb2DistanceProxy
{
    rb2DistanceProxy() : m_vertices(nullptr), m_count(0), m_radius(0.0f) { m_buffer[0].SetZero(); m_buffer[1].SetZero(); }
    // A copy of a chain child's proxy points at its own buffer.
    rb2DistanceProxy(const rb2DistanceProxy& other) { *this = other; }
    rb2DistanceProxy& operator=(const rb2DistanceProxy& other)
    {
        m_buffer[0] = other.m_buffer[0];
        m_buffer[1] = other.m_buffer[1];
        m_vertices = other.m_vertices == other.m_buffer ? m_buffer : other.m_vertices;
        m_count = other.m_count;
        m_radius = other.m_radius;
        return *this;
    }

    // The child of a shape; a type outside the five kinds leaves the proxy
    // unchanged.
    void Set(const rb2Shape* shape, int32_t index);
    // The vertex with the largest dot product (the first on ties).
    int32_t GetSupport(const rb2Vec2& d) const;
    const rb2Vec2& GetVertex(int32_t index) const { return m_vertices[index]; }

    rb2Vec2 m_buffer[2];
    const rb2Vec2* m_vertices;
    int32_t m_count;
    float m_radius;
};

struct rb2SimplexCache
{
    float metric;
    uint16_t count;
    uint8_t indexA[3];
    uint8_t indexB[3];
};

struct rb2DistanceInput
{
    rb2DistanceProxy proxyA;
    rb2DistanceProxy proxyB;
    rb2Transform transformA;
    rb2Transform transformB;
    bool useRadii;
};

struct rb2DistanceOutput
{
    rb2Vec2 pointA;
    rb2Vec2 pointB;
    float distance;
    int32_t iterations;
};

// cache->count 0 starts afresh.
void rb2Distance(rb2DistanceOutput* output, rb2SimplexCache* cache, const rb2DistanceInput* input);

// Whether two children overlap (distance with radii below 10 epsilon).
bool rb2TestOverlap(const rb2Shape* shapeA, int32_t indexA, const rb2Shape* shapeB, int32_t indexB,
                    const rb2Transform& xfA, const rb2Transform& xfB);

struct rb2TOIInput
{
    rb2DistanceProxy proxyA;
    rb2DistanceProxy proxyB;
    rb2Sweep sweepA;
    rb2Sweep sweepB;
    float tMax;
};

struct rb2TOIOutput
{
    enum State
    {
        e_unknown = 0,
        e_failed = 1,
        e_overlapped = 2,
        e_touching = 3,
        e_separated = 4
    };

    State state;
    float t;
};

void rb2TimeOfImpact(rb2TOIOutput* output, const rb2TOIInput* input);
