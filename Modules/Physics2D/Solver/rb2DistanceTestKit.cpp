/*
 * Computes a reference distance between two convex vertex sets by exhaustive search. Both proxies'
 * vertices are first carried into world space, then a separating-axis test run in both directions
 * settles overlap as 0. Otherwise the least point-to-edge distance wins, taken with each shape in
 * turn supplying the points. Proxy radii play no part, so the result is for the cores alone.
 */
#include "Modules/Physics2D/Solver/rb2DistanceTestKit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace
{
struct Rb2DistanceKitPoint { double x, y; };

// A proxy's vertices in world space (a polygon has the most).
struct Rb2DistanceKitVertices
{
    Rb2DistanceKitPoint points[rb2_maxPolygonVertices];
    size_t count = 0;
};

Rb2DistanceKitVertices Rb2DistanceKitWorldVertices(const rb2DistanceProxy& proxy, const rb2Transform& xf)
{
    Rb2DistanceKitVertices out;
    const double c = xf.q.c, s = xf.q.s;
    for (int32_t i = 0; i < proxy.m_count; ++i)
    {
        const rb2Vec2& v = proxy.m_vertices[i];
        out.points[out.count++] = {c * v.x - s * v.y + xf.p.x, s * v.x + c * v.y + xf.p.y};
    }
    return out;
}

// Projects p on the line through a and b and clamps to the segment. With a (0, 0), b (2, 0) and p
// (5, 4), t is 2.5, clamped to 1, and the distance is 5. Coinciding ends give t = 0, the distance
// to a.
double Rb2DistanceKitPointSegment(Rb2DistanceKitPoint p, Rb2DistanceKitPoint a, Rb2DistanceKitPoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double dd = dx * dx + dy * dy;
    double t = dd > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Whether some edge normal of a (counter-clockwise; a segment has both its
// normals) separates b from it.
bool Rb2DistanceKitSeparates(const Rb2DistanceKitVertices& a, const Rb2DistanceKitVertices& b)
{
    if (a.count < 2)
        return false;  // a point has no axis of its own
    for (size_t i = 0; i < a.count; ++i)
    {
        Rb2DistanceKitPoint p = a.points[i], q = a.points[(i + 1) % a.count];
        // Points outward for counter-clockwise order: an edge along +x gives a normal along -y.
        // With two points the index wraps, so the second pass yields the opposite normal.
        double nx = q.y - p.y, ny = -(q.x - p.x);
        bool all = true;
        for (size_t j = 0; j < b.count; ++j)
            all = all && (nx * (b.points[j].x - p.x) + ny * (b.points[j].y - p.y)) > 0.0;
        if (all)
            return true;
    }
    return false;
}
}

double rb2TestKit::BruteForceDistance(const rb2DistanceProxy& pa, const rb2Transform& xa, const rb2DistanceProxy& pb, const rb2Transform& xb)
{
    Rb2DistanceKitVertices a = Rb2DistanceKitWorldVertices(pa, xa);
    Rb2DistanceKitVertices b = Rb2DistanceKitWorldVertices(pb, xb);
    bool separated = Rb2DistanceKitSeparates(a, b) || Rb2DistanceKitSeparates(b, a) || (a.count < 3 && b.count < 3);
    if (!separated)
        return 0.0;
    double best = std::numeric_limits<double>::max();
    auto edges = [&best](const Rb2DistanceKitVertices& from, const Rb2DistanceKitVertices& poly) {
        const Rb2DistanceKitPoint* v = poly.points;
        const size_t n = poly.count;
        for (size_t k = 0; k < from.count; ++k)
        {
            const Rb2DistanceKitPoint& p = from.points[k];
            if (n == 1)
                best = std::min(best, std::hypot(p.x - v[0].x, p.y - v[0].y));
            // Two points give one edge; three or more also get the closing edge from the last
            // vertex to the first.
            for (size_t i = 0; i + 1 < n || (n > 2 && i < n); ++i)
                best = std::min(best, Rb2DistanceKitPointSegment(p, v[i], v[(i + 1) % n]));
        }
    };
    // Both orders are needed, since the closest vertex may belong to either shape.
    edges(a, b);
    edges(b, a);
    return best;
}
