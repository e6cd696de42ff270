// Outlines traced from the alpha of an RGBA32 image: closed polygons along
// the pixel corners around the pixels whose alpha exceeds a threshold (outer
// outlines and, optionally, holes), fitted to straight runs and pushed
// outward so that they enclose the opaque pixels. Coordinates are image
// units: (0, 0) is the outer corner of the first pixel, x grows along a row
// and y from one row to the next.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>
#include <utility>
#include <vector>

// A bit per pixel corner of an image: (width + 1) x (height + 1) corners.
// Reads outside the grid give unset; writes outside it are ignored.
class CornerGrid
{
public:
    CornerGrid();

    // The corners of every pixel whose alpha is above alphaThreshold, after
    // growing the opaque pixels by dilation (city-block distance). False
    // when the memory cannot be had.
    bool Build(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold, int32_t dilation);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool Test(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, bool value);
    void Toggle(int32_t x, int32_t y);
    // The first set corner at or after bit index from in bit order (row 0
    // first, then by x); false when there is none.
    bool FindFirstSet(size_t from, int32_t& x, int32_t& y) const;

private:
    int32_t m_Width;
    int32_t m_Height;
    DynamicBitset m_Bits;
};

struct OutlineVertex
{
    float x, y;
    float normalX, normalY;
    int32_t turn;
    float accumulatedCost;
    float collapseCost;
    float slideDistance;
};

struct OutlineCorner
{
    int32_t x, y;
};

class TracedOutline
{
public:
    std::vector<OutlineVertex> vertices;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t sign = '+';
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<OutlineVertex> fittedVertices;
    std::vector<int32_t> reevaluate;

    // Keeps the direction changes that matter (corner detection, then
    // refinement of each span to its straight runs), computes the vertex
    // normals and moves every vertex by offset along its normal. Paths of
    // fewer than 3 points are left as they are.
    void FitCorners(float offset);
    // Bounds of the vertices clamped to [0, width] x [0, height].
    void ComputeBounds();
    void SetImageSize(int32_t width, int32_t height);

    // Starts again from the fitted vertices and collapses the cheapest
    // vertex (cutting a notch off or sliding its neighbours outward) until
    // the fraction reduction (clamped to [0, 1]) of them is gone, never
    // below 5 and never by a collapse whose new edges cross the outline;
    // then clips an outer outline to its bounds.
    void Simplify(float reduction);

    void ComputeVertexNormal(int32_t i);
    void ComputeTurn(int32_t i);
    void ComputeCutCost(int32_t i);
    void ComputeSlideCost(int32_t i);
    int32_t FindCheapestVertex() const;
    bool CollapseCheapestVertex();
    bool SegmentCrossesEdges(float ax, float ay, float bx, float by) const;
    void ClipToBounds();

private:
    void RefineSpan(int32_t a, int32_t b, std::vector<int32_t>& kept) const;
    void ComputeVertexNormals();
    const OutlineVertex& At(int32_t i) const;
    OutlineVertex& At(int32_t i);
    void SlidPositions(int32_t i, float& px, float& py, float& nx, float& ny) const;
    void ClipAgainstSide(int32_t side, float value);
};

// Removes the vertices that lie within 0.0001 of the segment between their
// neighbours (the ring's two ends included).
void RemoveCollinearVertices(std::vector<OutlineVertex>& vertices);

class OutlineTracer
{
public:
    // pixels: width x height RGBA32 texels, rows one after another. A pixel
    // is opaque when its alpha is greater than alphaThreshold. reduction is
    // the fraction of fitted vertices to remove; negative chooses it from
    // the outlines (ComputeAutoDetail) and also drops holes smaller than a
    // quarter of the image. The outlines come out fitted, offset,
    // simplified and snapped to whole numbers. Sizes outside
    // 1 .. kMaxOutlineImageSize give no outline and an error.
    void Trace(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold, bool holeDetection,
               int32_t dilation, float reduction, float offset);

    // The next outline left in the working grid: its corners, its sign
    // ('+' outer, '-' hole) and its absolute area; outer paths come out
    // counter-clockwise (positive area with y up) and holes clockwise.
    // Paths of area below 4 are consumed and skipped. False when none is
    // left.
    bool TraceNextPath(std::vector<OutlineCorner>& path, int32_t& sign, float& area);

    // The union of the outlines' bounds; false without an outline.
    bool GetBounds(Rectf& rect) const;

    // The automatic reduction for the outlines' signed area total (holes
    // negative), clamped to [0, 1]; 0 when the outlines weigh nothing.
    float ComputeAutoDetail(double total) const;
    // A copy of outline index without its collinear vertices; an empty
    // outline for an index out of range.
    TracedOutline GetOutline(size_t index) const;

    // All outlines (without their collinear vertices) cut into triangles of
    // the non-zero winding region: holes stay empty, overlaps are covered
    // once. Vertices closer than 0.00001 in both coordinates are one output
    // vertex; triangles are counter-clockwise with y up. snapToWhole rounds
    // every output vertex to whole numbers. Without an outline the outputs
    // are left as they are; on failure (more than 65,536 vertices, or the
    // tessellator gives up) both are empty and an error is logged.
    void Triangulate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool snapToWhole) const;

    const std::vector<TracedOutline>& GetOutlines() const { return m_Outlines; }
    // Replaces the outlines (for callers that bring their own).
    void SetOutlines(std::vector<TracedOutline> outlines) { m_Outlines = std::move(outlines); }

    // Builds both grids for TraceNextPath alone (Trace does it itself).
    bool BuildGrids(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold, int32_t dilation);

private:
    bool NextBoundaryCorner(const OutlineCorner& previous, const OutlineCorner& current, OutlineCorner& next) const;
    void XorPathInterior(const std::vector<OutlineCorner>& path);

    std::vector<TracedOutline> m_Outlines;
    CornerGrid m_Reference;
    CornerGrid m_Working;
    size_t m_SearchFrom = 0;
};

// The most vertices a triangulation may have: its indices are 16-bit.
constexpr size_t kMaxTriangulatedVertices = 65536;

// The largest image side the tracer takes (the largest texture side).
constexpr int32_t kMaxOutlineImageSize = 16384;
