// Our polygon tessellator: the region of any set of closed contours (several,
// overlapping, self-crossing, with holes) under the non-zero or the odd
// winding rule, cut into counter-clockwise triangles, which can then be
// merged into convex polygons of a bounded vertex count.
//
// It sweeps the plane upward in horizontal slabs whose lines pass through
// every contour vertex and every crossing of two edges, so that no two edges
// cross inside a slab. Inside a slab the edges are ordered from left to
// right; each stretch inside the region between them is a trapezoid between
// two boundary edges. The trapezoids of neighbouring slabs between the same
// two edges are one trapezoid, cut only where one of its sides changes, so
// that the output grows with the number of vertices and crossings. Each is
// triangulated as a ladder between the points on its bottom and top lines
// that are corners of some trapezoid cut there, so that neighbouring
// trapezoids share their vertices. Points closer than the merge tolerance on
// a line are one vertex.
//
// No engine dependency: failures are reported by the result alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tess
{
enum class TessResult
{
    kOk,
    kNonFiniteInput, // a coordinate is infinite, NaN or beyond kMaxCoordinate
    kTooComplex,     // the work would exceed the tessellator's limits
};

enum class WindingRule
{
    kNonZero, // inside where the winding number is not 0
    kOdd,     // inside where the winding number is odd
};

class Tessellator
{
public:
    // The rule that decides what is inside; non-zero unless set.
    void SetWindingRule(WindingRule rule) { m_Rule = rule; }

    // count points of 2 floats each (x, y); the edge from the last point back
    // to the first closes the contour. Contours of fewer than 2 points add
    // no edge.
    void AddContour(const float* xy, size_t count);
    // Points closer than this (in x on a line, or lines closer than this in
    // y) are merged; 0 merges only equal values.
    void SetMergeTolerance(double tolerance) { m_Tolerance = tolerance < 0.0 ? 0.0 : tolerance; }

    // Cuts the region into triangles. On failure there are no triangles and
    // no vertices.
    TessResult Tessellate();
    // After Tessellate: merges neighbouring triangles (those sharing an edge)
    // into convex counter-clockwise polygons of at most maxVertices corners
    // (clamped to 3 .. kMaxPolygonVertices). Triangles without area are left
    // out. Each polygon takes maxVertices slots of GetPolygons, unused slots
    // -1. Answers the polygon count.
    size_t MergeConvexPolygons(int32_t maxVertices);
    const std::vector<int32_t>& GetPolygons() const { return m_OutPolygons; }
    size_t GetPolygonSize() const { return m_PolygonSize; }
    size_t GetPolygonCount() const { return m_PolygonSize == 0 ? 0 : m_OutPolygons.size() / m_PolygonSize; }

    // x, y of each output vertex.
    const std::vector<float>& GetVertices() const { return m_OutVertices; }
    // Three vertex indices per triangle, counter-clockwise with y up.
    const std::vector<uint32_t>& GetElements() const { return m_OutElements; }
    size_t GetVertexCount() const { return m_OutVertices.size() / 2; }
    size_t GetTriangleCount() const { return m_OutElements.size() / 3; }

    // Limits that keep hostile input bounded in time and memory.
    static constexpr size_t kMaxEdges = size_t(1) << 20;
    static constexpr size_t kMaxCrossings = size_t(1) << 20;
    static constexpr size_t kMaxWork = size_t(1) << 27;
    static constexpr double kMaxCoordinate = 1e15;
    static constexpr int32_t kMaxPolygonVertices = 64;

private:
    struct Edge
    {
        double lx, ly; // lower end
        double hx, hy; // upper end
        int32_t winding; // the change of the winding number crossing it left to right
    };
    struct LinePoint
    {
        double x;
        int64_t vertex; // output vertex, -1 until used
    };

    // A stretch of a slab inside the region, between two boundary edges.
    struct Interval
    {
        uint32_t left, right;
    };
    // The same stretch over one or more slabs, from the line bottomLine up.
    struct Trapezoid
    {
        uint32_t left, right;
        size_t bottomLine;
    };

    double XAt(const Edge& e, double y) const;
    void BuildLine(double y, const std::vector<uint32_t>& below, const std::vector<uint32_t>& above,
                   size_t& horizontal, std::vector<LinePoint>& line) const;
    uint32_t VertexOf(LinePoint& p, double y);
    void SlabIntervals(const std::vector<uint32_t>& active, double y0, double y1, std::vector<Interval>& out) const;
    static size_t RepresentativeOf(const std::vector<LinePoint>& line, double x);
    void EmitTrapezoid(const Trapezoid& trapezoid, double y0, double y1, std::vector<LinePoint>& bottom,
                       std::vector<LinePoint>& top);
    bool FindCrossings(std::vector<double>& ys, size_t& work) const;
    void Fail();
    bool Inside(int32_t winding) const { return m_Rule == WindingRule::kOdd ? (winding & 1) != 0 : winding != 0; }

    std::vector<Edge> m_Edges;
    std::vector<double> m_Horizontal; // y, x pairs of the ends of horizontal edges
    bool m_NonFinite = false;
    double m_Tolerance = 0.0;
    WindingRule m_Rule = WindingRule::kNonZero;
    std::unordered_map<uint64_t, uint32_t> m_Positions; // float position bits to output vertex
    std::vector<float> m_OutVertices;
    std::vector<uint32_t> m_OutElements;
    std::vector<int32_t> m_OutPolygons;
    size_t m_PolygonSize = 0;
};
} // namespace tess
