/*
 * Turns the alpha channel of an image into simplified polygon outlines and, on request, into a
 * triangle mesh. Trace marks the corners of all opaque pixels in two equal grids, then walks one
 * closed boundary after another in the working grid, inverting the interior of each so that holes
 * and islands inside it come up next; the reference grid stays as built and tells solid from hole.
 * Each path is fitted to straight runs, pushed outward, reduced by collapsing its cheapest
 * vertices and finally rounded to whole coordinates. Fitting, bounds and simplification must run
 * in that order, as each uses what the one before left behind. GetOutline, GetBounds and
 * Triangulate read the outlines stored by the last Trace.
 */
#include "Runtime/Graphics/OutlineTracer.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Platform/Tessellator/Tessellator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
// The neighbour offsets of the boundary walk, in the order it tests them.
const int32_t kOutlineNeighbourX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Read together with the x table: entry 0 is (-1, 0), and the entries go once around the corner,
// so opposite directions are four apart.
const int32_t kOutlineNeighbourY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The direction code of a vector between grid points: the index k + 1
// (mod 8) of the neighbour offset it points to, -1 for no move.
int32_t OutlineDirectionCode(float dx, float dy)
{
    // Indexed by the signs alone: dx picks a group of three and dy the place within it. For (1, 1)
    // the index is 7 - 1 = 6 and the code 6, one past neighbour 5, which is (1, 1).
    static const int32_t kTable[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int32_t ix = dx > 0.0f ? 7 : (dx < 0.0f ? 1 : 4);
    const int32_t iy = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
    return kTable[ix - iy];
}

// City-block distance of every pixel to the nearest set one, two passes.
void ComputeManhattanDistance(const std::vector<uint8_t>& mask, int32_t width, int32_t height,
                              std::vector<int32_t>& distance)
{
    // One more than the largest real distance would do; this is larger still, so it stands for not
    // reached yet. Without a single set pixel the whole result keeps this value.
    const int32_t far = width + height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (mask[i])
            {
                distance[i] = 0;
                continue;
            }
            int32_t d = far;
            if (y > 0)
                d = std::min(d, distance[i - size_t(width)] + 1);
            if (x > 0)
                d = std::min(d, distance[i - 1] + 1);
            distance[i] = d;
        }
    // The first pass only sees set pixels above and to the left, so this one runs backwards and
    // brings in those below and to the right. For the row 0 0 1 0 the first pass leaves 5 5 0 1
    // and this one 2 1 0 1.
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = width - 1; x >= 0; --x)
        {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            int32_t d = distance[i];
            if (y + 1 < height)
                d = std::min(d, distance[i + size_t(width)] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[i + 1] + 1);
            distance[i] = d;
        }
}
// Whether a and b are within ulps units in the last place of each other.
bool OutlineWithinUlps(float a, float b, int32_t ulps)
{
    if (a == b)
        return true;
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    // Map the sign-magnitude floats onto one ordered integer line.
    const int64_t la = ia < 0 ? int64_t(INT32_MIN) - ia : ia;
    // Negative floats count downwards from zero: -0.0 has the bits INT32_MIN and maps to 0, the
    // same place as 0.0. The 64-bit values keep the difference of two far ends from overflowing.
    const int64_t lb = ib < 0 ? int64_t(INT32_MIN) - ib : ib;
    return (la > lb ? la - lb : lb - la) <= ulps;
}

float OutlineCross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// The vertex normal is the normalised sum of the unit normals of its two edges. With the path
// direction TraceNextPath sets up, it points away from the solid side, out of a shape and into a
// hole.
void OutlineNormalOf(const OutlineVertex& prev, OutlineVertex& cur, const OutlineVertex& next)
{
    // Turns the edge direction (dx, dy) into (dy, -dx). An edge with almost no length gives a zero
    // normal, so the other edge decides alone.
    auto edgeNormal = [](const OutlineVertex& from, const OutlineVertex& to, float& nx, float& ny) {
        const float x = -(from.y - to.y), y = from.x - to.x;
        const float length = std::sqrt(x * x + y * y);
        if (length <= 0.00001f)
        {
            nx = ny = 0.0f;
            return;
        }
        nx = x / length;
        ny = y / length;
    };
    float ix, iy, ox, oy;
    edgeNormal(prev, cur, ix, iy);
    edgeNormal(cur, next, ox, oy);
    const float x = ix + ox, y = iy + oy;
    const float length = std::sqrt(x * x + y * y);
    // Where the path doubles back the two edge normals cancel out; the vertex then gets a zero
    // normal and is not moved by offsets or slides.
    cur.normalX = length <= 0.00001f ? 0.0f : x / length;
    cur.normalY = length <= 0.00001f ? 0.0f : y / length;
}

void OutlineTurnOf(const OutlineVertex& prev, OutlineVertex& cur, const OutlineVertex& next)
{
    // The cross product of prev to next with prev to cur, whose sign tells on which side of the
    // chord cur lies. A corner that sticks out of the solid gives -1: (0, 0), (4, 0), (4, 4)
    // yields c = -16. A notch gives 1.
    const float c = (prev.y - next.y) * (cur.x - prev.x) + (next.x - prev.x) * (cur.y - prev.y);
    bool positive;
    if (c > 0.0f)
        positive = true;
    else if (c < 0.0f)
        positive = false;
    else
        positive = prev.y == next.y ? next.x < prev.x : prev.y < next.y;
    // Exactly collinear points still get a turn, chosen by the direction of the chord, so each
    // vertex falls under one of the two kinds of collapse.
    cur.turn = positive ? 1 : -1;
}

void OutlineCutCostOf(const OutlineVertex& prev, OutlineVertex& cur, const OutlineVertex& next)
{
    // Twice the area of the triangle that cutting cur off adds to the solid; the slide cost is
    // doubled in the same way, so the two can be compared. For (0, 0), (0, 4), (4, 4) it is 16. A
    // negative result, or one that is not a number, becomes -1, the mark for a vertex that must
    // not be collapsed.
    const float h = (next.x - prev.x) * (cur.y - prev.y) - (prev.y - next.y) * (prev.x - cur.x);
    cur.collapseCost = h >= 0.0f ? h : -1.0f;
    cur.slideDistance = 0.0f;
}

// Needs 5 vertices in the ring; the caller checks.
void OutlineSlideCostOf(const OutlineVertex& pp, const OutlineVertex& prev, OutlineVertex& v, const OutlineVertex& next,
                        const OutlineVertex& nn)
{
    // Each early return below leaves this refusal in place. A vertex that sticks out cannot be cut
    // without losing part of the shape, so its neighbours are slid along their normals until the
    // line between them passes through it.
    v.collapseCost = -1.0f;
    v.slideDistance = 0.0f;
    const OutlineVertex& cur = v;
    const float npx = prev.normalX, npy = prev.normalY, nnx = next.normalX, nny = next.normalY;
    // The cosine between the neighbours' normals. At a right angle or more, or when they are
    // parallel, no slide is tried.
    const float u = npx * nnx + npy * nny;
    if (u < 0.0f || OutlineWithinUlps(u, 0.0f, 10) || OutlineWithinUlps(u, -0.0f, 10) || OutlineWithinUlps(u, 1.0f, 10))
        return;
    const float Dx = next.x - prev.x, Dy = next.y - prev.y;
    const float Rx = cur.x - prev.x, Ry = cur.y - prev.y;
    const float dx = nnx - npx, dy = nny - npy;
    // The moved chord passes through cur when E * s * s - F * s + G = 0, where s is the slide
    // distance along both normals.
    const float E = OutlineCross(nnx, nny, npx, npy);
    const float F = OutlineCross(dx, dy, Rx, Ry) - OutlineCross(Dx, Dy, npx, npy);
    const float G = -OutlineCross(Dx, Dy, Rx, Ry);
    float s;
    // With nearly parallel normals the square term vanishes and the equation is linear; if F
    // vanishes too there is no usable distance.
    if (std::fabs(E) < 0.00001f)
    {
        if (std::fabs(F) <= 0.00001f)
            return;
        s = G / F;
    }
    else
    {
        // Example: prev (-3, 0), cur (0, -2), next (3, 0) with normals (-0.6, -0.8) and (0.6,
        // -0.8) give E = -0.96, F = 2.4, G = 12 and a root of 7.2. The solutions are -5 and 2.5,
        // and sliding by 2.5 puts both neighbours at y = -2, level with cur.
        const float disc = F * F - 4.0f * E * G;
        if (disc < 0.0f)
            return;
        const float root = std::sqrt(disc);
        const float r1 = (F + root) / (2.0f * E), r2 = (F - root) / (2.0f * E);
        // Of two forward slides the shorter one adds less area; otherwise the larger value is the
        // only one that can be forward.
        s = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that a distance that is not a number is refused along with negative
    // ones.
    if (!(s >= 0.0f))
        return;
    const float Px = prev.x + s * npx, Py = prev.y + s * npy;
    const float Nx = next.x + s * nnx, Ny = next.y + s * nny;
    const float T1 = (next.y - cur.y) * (Nx - cur.x) - (cur.x - next.x) * (cur.y - Ny);
    const float T2 = (cur.x - Px) * (prev.y - Py) - (Px - prev.x) * (Py - cur.y);
    const float T3 = (Px - pp.x) * (prev.y - pp.y) - (pp.x - prev.x) * (pp.y - Py);
    const float T4 = (next.y - Ny) * (nn.x - Nx) - (Nx - next.x) * (Ny - nn.y);
    // Twice the area gained: the triangles between the old and new edges on both sides of cur, and
    // those towards the vertices beyond the neighbours.
    v.collapseCost = T1 + T2 + T3 + T4;
    v.slideDistance = s;
}

// Whether the segment a -> b crosses the edge e0 -> e1; edges that share an
// end with the segment do not count.
bool OutlineSegmentCrossesEdge(const OutlineVertex& e0, const OutlineVertex& e1, float ax, float ay, float bx, float by)
{
    if ((e0.x == ax && e0.y == ay) || (e1.x == bx && e1.y == by) || (e0.x == bx && e0.y == by) ||
        (e1.x == ax && e1.y == ay))
        return false;
    // Zero for parallel segments, which count as not crossing even when they overlap.
    const float den = (e1.y - e0.y) * (bx - ax) - (e1.x - e0.x) * (by - ay);
    if (std::fabs(den) < 0.00001f)
        return false;
    // t is the position of the meeting point along a to b, and w the one along the edge. Both ends
    // are included, so touching counts as crossing.
    const double t = double((e1.x - e0.x) * (ay - e0.y) - (e1.y - e0.y) * (ax - e0.x)) / double(den);
    const double w = double((ay - e0.y) * (bx - ax) - (ax - e0.x) * (by - ay)) / double(den);
    return t >= 0.0 && t <= 1.0 && w >= 0.0 && w <= 1.0;
}

// The collapse loop of TracedOutline::Simplify on a ring of linked vertices:
// the same collapses in the same order as the rule's direct reading (a
// linear scan for the cheapest vertex, a removal from the vertex list and a
// crossing test against every edge per collapse), but the cheapest vertex
// comes from a heap, a removal unlinks one vertex and the crossing test
// looks only at the edges filed in the grid cells the segment passes.
class OutlineRingSimplifier
{
public:
    // Works on the caller's vector by reference: it must outlive this object and keep its size.
    // Vertices are addressed by their first index throughout, even after others are gone.
    explicit OutlineRingSimplifier(std::vector<OutlineVertex>& vertices) :
        m_V(vertices), m_Count(int32_t(vertices.size()))
    {
        const int32_t n = m_Count;
        m_Prev.resize(size_t(n));
        m_Next.resize(size_t(n));
        m_Stamp.assign(size_t(n), 0);
        m_EdgeStamp.assign(size_t(n), 0);
        m_Alive.assign(size_t(n), 1);
        for (int32_t i = 0; i < n; ++i)
        {
            m_Prev[size_t(i)] = (i + n - 1) % n;
            m_Next[size_t(i)] = (i + 1) % n;
        }
        // Has to come last, because filing an edge reads the links and the edge stamps.
        BuildGrid();
    }

    void Run(int32_t target)
    {
        std::vector<int32_t> reevaluate(static_cast<size_t>(m_Count));
        for (int32_t i = 0; i < m_Count; ++i)
            reevaluate[size_t(i)] = i;
        for (;;)
        {
            // The count before this round's collapse, tested after it. A round that starts at the
            // target therefore still collapses one vertex: with 8 vertices and a target of 5 the
            // ring can end with 4.
            const int32_t m = m_Count;
            // Normals and turns of the whole list come first, since the slide costs in the next
            // loop read the normals of the neighbours.
            for (int32_t i : reevaluate)
                if (m_Count >= 3)
                {
                    OutlineNormalOf(m_V[P(i)], m_V[size_t(i)], m_V[N(i)]);
                    OutlineTurnOf(m_V[P(i)], m_V[size_t(i)], m_V[N(i)]);
                }
            for (int32_t i : reevaluate)
            {
                OutlineVertex& v = m_V[size_t(i)];
                if (v.turn == 1)
                {
                    if (m_Count >= 3)
                        OutlineCutCostOf(m_V[P(i)], v, m_V[N(i)]);
                }
                else
                {
                    v.collapseCost = -1.0f;
                    v.slideDistance = 0.0f;
                    if (m_Count >= 5)
                        OutlineSlideCostOf(m_V[P(P(i))], m_V[P(i)], v, m_V[N(i)], m_V[N(N(i))]);
                }
                // Queued even when the vertex cannot collapse, because this also cancels its older
                // heap entries.
                Queue(i);
            }
            // Emptied here and refilled by the collapse with the vertices it affected; the others
            // keep the cost they were queued with.
            reevaluate.clear();
            const bool collapsed = CollapseCheapest(reevaluate);
            if (m <= target || !collapsed)
                break;
        }
    }

    // The ring back in list order (the surviving vertices keep their order).
    void Extract(std::vector<OutlineVertex>& out) const
    {
        out.clear();
        out.reserve(size_t(m_Count));
        for (size_t i = 0; i < m_V.size(); ++i)
            if (m_Alive[i])
                out.push_back(m_V[i]);
    }

private:
    // Heap entries are never searched for or changed in place. One counts only while its stamp
    // equals the vertex's current stamp, and Cheapest throws the others away when they reach the
    // top.
    struct Candidate
    {
        float cost;
        int32_t index;
        uint32_t stamp;
    };
    // The heap's top is the least cost, the earliest vertex on ties: the
    // first one the list scan would have kept.
    struct Later
    {
        bool operator()(const Candidate& a, const Candidate& b) const
        {
            return a.cost != b.cost ? a.cost > b.cost : a.index > b.index;
        }
    };
    // The same scheme for the grid: an entry is good while its stamp equals the edge's current
    // one, so moving an edge needs no search through the cells it was in.
    struct Filed
    {
        int32_t edge; // the edge from this vertex to the next
        uint32_t stamp;
    };

    size_t P(int32_t i) const { return size_t(m_Prev[size_t(i)]); }
    size_t N(int32_t i) const { return size_t(m_Next[size_t(i)]); }

    void Queue(int32_t i)
    {
        const OutlineVertex& v = m_V[size_t(i)];
        // Raised before the early return below, so a vertex that has become uncollapsible loses
        // its old place in the heap.
        const uint32_t stamp = ++m_Stamp[size_t(i)];
        const float cost = v.collapseCost + v.accumulatedCost;
        // A cost that is not a number has no place in the order; such a
        // vertex is not collapsed.
        if (v.collapseCost < 0.0f || std::isnan(cost))
            return;
        m_Heap.push_back(Candidate{cost, i, stamp});
        std::push_heap(m_Heap.begin(), m_Heap.end(), Later());
    }

    // Leaves the chosen entry in the heap. The caller either unlinks or refuses the vertex, and
    // both raise its stamp, so the next call drops it.
    int32_t Cheapest()
    {
        while (!m_Heap.empty())
        {
            const Candidate top = m_Heap.front();
            if (m_Alive[size_t(top.index)] && m_Stamp[size_t(top.index)] == top.stamp)
                return top.index;
            std::pop_heap(m_Heap.begin(), m_Heap.end(), Later());
            m_Heap.pop_back();
        }
        return -1;
    }

    // Takes the vertex out of the running until a collapse nearby has it evaluated and queued
    // again.
    void Refuse(int32_t d)
    {
        m_V[size_t(d)].collapseCost = -1.0f;
        ++m_Stamp[size_t(d)];
    }

    bool CollapseCheapest(std::vector<int32_t>& reevaluate)
    {
        // A slide needs the vertex, two neighbours and the two beyond them to be five different
        // vertices.
        if (m_Count < 5)
            return false;
        for (;;)
        {
            const int32_t d = Cheapest();
            if (d < 0)
                return false;
            OutlineVertex& vd = m_V[size_t(d)];
            // The neighbours inherit this cost alone, without what the vertex had gathered itself;
            // the heap order uses the sum of both.
            const float cost = vd.collapseCost;
            const int32_t prev = int32_t(P(d)), next = int32_t(N(d));
            const int32_t pp = int32_t(P(prev)), nn = int32_t(N(next));
            if (vd.turn == -1)
            {
                const float s = vd.slideDistance;
                const float Px = m_V[size_t(prev)].x + s * m_V[size_t(prev)].normalX;
                const float Py = m_V[size_t(prev)].y + s * m_V[size_t(prev)].normalY;
                const float Nx = m_V[size_t(next)].x + s * m_V[size_t(next)].normalX;
                const float Ny = m_V[size_t(next)].y + s * m_V[size_t(next)].normalY;
                const OutlineVertex &a = m_V[size_t(pp)], &b = m_V[size_t(nn)];
                // The three edges the slide would create are tested against the ring as it stands,
                // before a coordinate changes, so a refusal has nothing to undo.
                if (Crosses(a.x, a.y, Px, Py) || Crosses(Px, Py, Nx, Ny) || Crosses(Nx, Ny, b.x, b.y))
                {
                    Refuse(d);
                    continue;
                }
                m_V[size_t(prev)].x = Px;
                m_V[size_t(prev)].y = Py;
                m_V[size_t(next)].x = Nx;
                m_V[size_t(next)].y = Ny;
                m_V[size_t(prev)].accumulatedCost += cost;
                m_V[size_t(next)].accumulatedCost += cost;
                reevaluate.insert(reevaluate.end(), {pp, prev, next, nn});
                // Must come before the edges are filed, because File reads the link to find an
                // edge's other end: only now does prev lead to next.
                Unlink(d);
                // Both neighbours moved, so the edges into prev, between the two and out of next
                // all get new entries. A cut moves nothing and files just the one new edge.
                File(pp);
                File(prev);
                File(next);
            }
            else
            {
                const OutlineVertex &a = m_V[size_t(prev)], &b = m_V[size_t(next)];
                if (Crosses(a.x, a.y, b.x, b.y))
                {
                    Refuse(d);
                    continue;
                }
                m_V[size_t(prev)].accumulatedCost += cost;
                m_V[size_t(next)].accumulatedCost += cost;
                reevaluate.insert(reevaluate.end(), {prev, next});
                Unlink(d);
                File(prev);
            }
            return true;
        }
    }

    void Unlink(int32_t d)
    {
        const int32_t prev = m_Prev[size_t(d)], next = m_Next[size_t(d)];
        m_Next[size_t(prev)] = next;
        m_Prev[size_t(next)] = prev;
        m_Alive[size_t(d)] = 0;
        // The raised stamps make the heap entries of d and the grid entries of its edge stale
        // without looking for them.
        ++m_Stamp[size_t(d)];
        ++m_EdgeStamp[size_t(d)];
        --m_Count;
    }

    // The grid covers the fitted outline; points beyond it (slid outward)
    // fall into its border cells, which keeps every look-up conservative.
    void BuildGrid()
    {
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        for (const OutlineVertex& v : m_V)
        {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        // The longer side sets the size of the square cells, so the grid covers the outline in
        // both directions.
        const double extent = std::max(double(maxX) - minX, double(maxY) - minY);
        // About as many cells as vertices, which keeps the lists short: 10000 vertices give 100 x
        // 100 cells. The upper limit bounds the memory.
        m_Columns = m_Rows = int32_t(std::clamp(std::sqrt(double(m_V.size())), 1.0, 1024.0));
        m_OriginX = minX;
        m_OriginY = minY;
        // The lower limit keeps CellOf from dividing by zero when all points coincide.
        m_Cell = std::max(extent / double(m_Columns), 1e-3);
        // Added when edges are filed and when they are looked up, so that rounding does not hide
        // an edge lying right at a cell border.
        m_Margin = 1e-3 * (1.0 + extent);
        m_Cells.assign(size_t(m_Columns) * size_t(m_Rows), {});
        for (int32_t i = 0; i < m_Count; ++i)
            File(i);
    }

    int32_t CellOf(double v, double origin, int32_t cells) const
    {
        // Clamped while still a double; a point far outside could otherwise overflow the integer.
        const double c = std::floor((v - origin) / m_Cell);
        return int32_t(std::clamp(c, 0.0, double(cells - 1)));
    }

    // Calls f(cell) for every cell within the margin of the segment: row by
    // row, the x range the segment takes within the row's band.
    template<class F>
    bool ForCells(double ax, double ay, double bx, double by, F f) const
    {
        // A true answer from f ends the walk at once and is passed on; Crosses stops that way at
        // the first hit, while File answers false to reach each cell.
        const double lowY = std::min(ay, by) - m_Margin, highY = std::max(ay, by) + m_Margin;
        const int32_t r0 = CellOf(lowY, m_OriginY, m_Rows), r1 = CellOf(highY, m_OriginY, m_Rows);
        for (int32_t r = r0; r <= r1; ++r)
        {
            // The first and last rows reach out without limit, since points beyond the grid are
            // counted into them.
            double y0 = r == 0 ? -DBL_MAX : m_OriginY + r * m_Cell - m_Margin;
            double y1 = r == m_Rows - 1 ? DBL_MAX : m_OriginY + (r + 1) * m_Cell + m_Margin;
            y0 = std::max(y0, std::min(ay, by));
            y1 = std::min(y1, std::max(ay, by));
            double x0, x1;
            // A level segment has no slope to interpolate, and a row reached only through the
            // margin has an empty band. Both take the whole x range, which may visit too many
            // cells but not too few.
            if (!(y0 <= y1) || ay == by)
            {
                x0 = std::min(ax, bx);
                x1 = std::max(ax, bx);
            }
            else
            {
                // The x values where the segment enters and leaves the band. With cells of size 1,
                // a segment from (0, 0) to (4, 2) covers x 0 to 2 in row 0 and 2 to 4 in row 1,
                // margins aside.
                const double xa = ax + (bx - ax) * ((y0 - ay) / (by - ay));
                const double xb = ax + (bx - ax) * ((y1 - ay) / (by - ay));
                x0 = std::min(xa, xb);
                x1 = std::max(xa, xb);
            }
            const int32_t c0 = CellOf(x0 - m_Margin, m_OriginX, m_Columns);
            const int32_t c1 = CellOf(x1 + m_Margin, m_OriginX, m_Columns);
            for (int32_t c = c0; c <= c1; ++c)
                if (f(size_t(r) * size_t(m_Columns) + size_t(c)))
                    return true;
        }
        return false;
    }

    void File(int32_t edge)
    {
        // The new stamp outdates all earlier entries of this edge; Crosses removes them when it
        // comes across them.
        const uint32_t stamp = ++m_EdgeStamp[size_t(edge)];
        const OutlineVertex &a = m_V[size_t(edge)], &b = m_V[N(edge)];
        ForCells(a.x, a.y, b.x, b.y, [&](size_t cell) {
            m_Cells[cell].push_back(Filed{edge, stamp});
            return false;
        });
    }

    bool Crosses(float ax, float ay, float bx, float by)
    {
        return ForCells(ax, ay, bx, by, [&](size_t cell) {
            std::vector<Filed>& list = m_Cells[cell];
            for (size_t k = 0; k < list.size();)
            {
                // Taken as a copy, because the slot may be overwritten just below.
                const Filed f = list[k];
                if (m_EdgeStamp[size_t(f.edge)] != f.stamp)
                {
                    // An edge that changed or went: drop the stale entry.
                    list[k] = list.back();
                    // The last entry has filled the gap, so k stays where it is and that entry is
                    // checked next. The order within a cell does not matter, as any one crossing
                    // settles the answer.
                    list.pop_back();
                    continue;
                }
                if (OutlineSegmentCrossesEdge(m_V[size_t(f.edge)], m_V[N(f.edge)], ax, ay, bx, by))
                    return true;
                ++k;
            }
            return false;
        });
    }

    std::vector<OutlineVertex>& m_V;
    // Vertices still in the ring; m_V itself never shrinks.
    int32_t m_Count;
    std::vector<int32_t> m_Prev, m_Next;
    std::vector<uint32_t> m_Stamp, m_EdgeStamp;
    std::vector<uint8_t> m_Alive;
    std::vector<Candidate> m_Heap;
    std::vector<std::vector<Filed>> m_Cells;
    int32_t m_Columns = 1, m_Rows = 1;
    double m_OriginX = 0.0, m_OriginY = 0.0, m_Cell = 1.0, m_Margin = 0.0;
};
} // namespace

CornerGrid::CornerGrid() : m_Width(0), m_Height(0), m_Bits(kMemDefault)
{
}

bool CornerGrid::Build(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold,
                       int32_t dilation)
{
    // Emptied first, so each failure leaves a grid in which Test finds nothing. BuildGrids passes
    // null pixels for just this effect.
    m_Width = 0;
    m_Height = 0;
    m_Bits.resize(0);
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const size_t pixelCount = size_t(width) * size_t(height);
    std::vector<uint8_t> mask(pixelCount);
    // Alpha is the last of the four bytes of a pixel and must exceed the threshold: with 0 an
    // alpha of 1 is enough, with 255 no pixel counts.
    for (size_t i = 0; i < pixelCount; ++i)
        mask[i] = pixels[4 * i + 3] > alphaThreshold ? 1 : 0;
    if (dilation != 0)
    {
        std::vector<int32_t> distance(pixelCount);
        ComputeManhattanDistance(mask, width, height, distance);
        // Distances are counted in steps along x and y, so a dilation of 1 turns a single pixel
        // into a plus of five. A negative value changes nothing.
        for (size_t i = 0; i < pixelCount; ++i)
            if (distance[i] <= dilation)
                mask[i] = 1;
    }
    // Corners are stored, not pixels, hence one more in each direction: an image of 3 x 2 has 4 x
    // 3 corners.
    if (!m_Bits.resize(size_t(width + 1) * size_t(height + 1)))
        return false;
    m_Width = width + 1;
    m_Height = height + 1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (mask[size_t(y) * size_t(width) + size_t(x)])
            {
                // A set pixel marks all four of its corners, and pixels that touch share them, so
                // a lone pixel already has a boundary to walk.
                Set(x, y, true);
                Set(x + 1, y + 1, true);
                Set(x, y + 1, true);
                Set(x + 1, y, true);
            }
    return true;
}

bool CornerGrid::Test(int32_t x, int32_t y) const
{
    // Outside counts as unset; the boundary walk relies on this when it probes past the edge of
    // the grid.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return m_Bits.test(size_t(y) * size_t(m_Width) + size_t(x));
}

void CornerGrid::Set(int32_t x, int32_t y, bool value)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Bits.set(size_t(y) * size_t(m_Width) + size_t(x), value);
}

void CornerGrid::Toggle(int32_t x, int32_t y)
{
    Set(x, y, !Test(x, y));
}

bool CornerGrid::FindFirstSet(size_t from, int32_t& x, int32_t& y) const
{
    const size_t count = m_Bits.size();
    const uint32_t* words = m_Bits.words();
    for (size_t i = from; i < count;)
    {
        // Shifting drops the bits before i, so the lowest remaining bit is the next candidate.
        const uint32_t word = words[i >> 5] >> (i & 31);
        if (word == 0)
        {
            // Goes to the start of the next word, for example from 5 to 32.
            i = (i | 31) + 1;
            continue;
        }
        const size_t index = i + size_t(__builtin_ctz(word));
        // A hit beyond the last corner would lie in the unused part of the final word.
        if (index >= count)
            return false;
        x = int32_t(index % size_t(m_Width));
        y = int32_t(index / size_t(m_Width));
        return true;
    }
    return false;
}

void TracedOutline::FitCorners(float offset)
{
    const int32_t n = int32_t(vertices.size());
    if (n < 3)
        return;
    // Corner detection: a run goes on while its steps keep within one
    // direction of its first and use fewer than three directions.
    std::vector<int32_t> corners(1, 0);
    int32_t run = -1;
    uint8_t seen = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const OutlineVertex& p = vertices[size_t(i)];
        const OutlineVertex& q = vertices[size_t((i + 1) % n)];
        // Taken from the next vertex back to this one. The reversed direction does no harm, since
        // codes are only compared with each other.
        const int32_t d = OutlineDirectionCode(p.x - q.x, p.y - q.y);
        if (d < 0)
            continue;
        // One bit per direction used in this run. Steps coded 1, 2, 1, 2 stay together as one
        // slanted line; a following 0 is a third direction and ends the run.
        seen |= uint8_t(1u << d);
        if (run < 0)
        {
            run = d;
            continue;
        }
        if ((d == run || d == (run + 7) % 8 || d == (run + 1) % 8) && __builtin_popcount(seen) < 3)
            continue;
        // The corner is where the step that broke the run begins. That step belongs to neither
        // run; the next one sets the new direction.
        corners.push_back(i);
        seen = 0;
        run = -1;
    }
    std::vector<int32_t> kept;
    const size_t cornerCount = corners.size();
    for (size_t j = 0; j < cornerCount; ++j)
        RefineSpan(corners[j], corners[(j + 1) % cornerCount], kept);
    std::vector<OutlineVertex> fitted;
    fitted.reserve(kept.size());
    for (int32_t index : kept)
        fitted.push_back(vertices[size_t(index)]);
    vertices.swap(fitted);
    // All normals are needed before the first vertex moves, because each is worked out from its
    // neighbours' positions.
    ComputeVertexNormals();
    for (OutlineVertex& v : vertices)
    {
        // The normal has length 1, so this is the distance along the diagonal of a corner: with an
        // offset of 1 a square's corner at (4, 0) moves to about (4.71, -0.71).
        v.x += offset * v.normalX;
        v.y += offset * v.normalY;
    }
}

// Splits the span a .. b at the point farthest from its chord until every
// point lies within half a step of it, appending the kept indices (b last).
// Written with an explicit stack of pending span ends: the spans of a long
// spiral nest as deep as the outline is long.
void TracedOutline::RefineSpan(int32_t a, int32_t b, std::vector<int32_t>& kept) const
{
    const int32_t n = int32_t(vertices.size());
    // The top of the stack is the nearest open end, so spans are finished in path order and the
    // kept indices come out in that order as well.
    std::vector<int32_t> pending(1, b);
    while (!pending.empty())
    {
        const int32_t end = pending.back();
        if (end == a || end == (a + 1) % n)
        {
            kept.push_back(end);
            a = end;
            pending.pop_back();
            continue;
        }
        const OutlineVertex& pa = vertices[size_t(a)];
        const OutlineVertex& pb = vertices[size_t(end)];
        const float dy = pa.y - pb.y, dx = pb.x - pa.x;
        int32_t farthest = a;
        float best = 0.0f;
        for (int32_t i = (a + 1) % n;; i = (i + 1) % n)
        {
            const OutlineVertex& q = vertices[size_t(i)];
            // The distance from the chord multiplied by the chord's length, which saves a square
            // root. It is zero at both ends, so the farthest point lies strictly inside and each
            // split makes the span shorter.
            const float v = std::fabs(dy * (q.x - pa.x) + dx * (q.y - pa.y));
            if (v > best)
            {
                best = v;
                farthest = i;
            }
            if (i == end)
                break;
        }
        // Dividing by the longer side of the chord gives the deviation along the other axis, and
        // half a step of that is allowed. On the chord (0, 0) to (4, 2), the point (1, 1) gives 2
        // against a limit of 2 and passes, while (2, 2) gives 4 and forces a split.
        if (best <= std::max(std::fabs(dy), std::fabs(dx)) * 0.5f)
        {
            kept.push_back(end);
            a = end;
            pending.pop_back();
            continue;
        }
        pending.push_back(farthest);
    }
}

const OutlineVertex& TracedOutline::At(int32_t i) const
{
    const int32_t n = int32_t(vertices.size());
    // Also wraps negative indices: with 5 vertices, -1 becomes 4. The outline must not be empty.
    return vertices[size_t(((i % n) + n) % n)];
}

OutlineVertex& TracedOutline::At(int32_t i)
{
    const int32_t n = int32_t(vertices.size());
    return vertices[size_t(((i % n) + n) % n)];
}

void TracedOutline::ComputeVertexNormal(int32_t i)
{
    if (vertices.size() < 3)
        return;
    OutlineNormalOf(At(i - 1), At(i), At(i + 1));
}

void TracedOutline::ComputeVertexNormals()
{
    // Normals depend on positions only: computing them in place is safe.
    for (int32_t i = 0; i < int32_t(vertices.size()); ++i)
        ComputeVertexNormal(i);
}

void TracedOutline::ComputeBounds()
{
    minX = minY = FLT_MAX;
    maxX = maxY = 1.1754944e-38f;
    for (const OutlineVertex& v : vertices)
    {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // Offset vertices can lie outside the image; the box is held to it, and ClipToBounds later
    // cuts the outline to this box.
    auto clamp = [](float value, int32_t limit) {
        if (value < 0.0f)
            return 0.0f;
        return std::min(value, float(limit));
    };
    minX = clamp(minX, imageWidth);
    maxX = clamp(maxX, imageWidth);
    minY = clamp(minY, imageHeight);
    maxY = clamp(maxY, imageHeight);
}

void TracedOutline::SetImageSize(int32_t width, int32_t height)
{
    imageWidth = width;
    imageHeight = height;
    ComputeBounds();
}

bool OutlineTracer::BuildGrids(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold,
                               int32_t dilation)
{
    // A new image has to be searched from its first corner again.
    m_SearchFrom = 0;
    if (width <= 0 || height <= 0 || width > kMaxOutlineImageSize || height > kMaxOutlineImageSize)
    {
        LogString("Cannot trace the outline of an image of that size", __FILE__, __LINE__, kLogModeError);
        // Both grids are emptied so that nothing from the previous image remains to be traced.
        m_Reference.Build(nullptr, 0, 0, 0, 0);
        m_Working.Build(nullptr, 0, 0, 0, 0);
        return false;
    }
    return m_Reference.Build(pixels, width, height, alphaThreshold, dilation) &&
           m_Working.Build(pixels, width, height, alphaThreshold, dilation);
}

bool OutlineTracer::NextBoundaryCorner(const OutlineCorner& previous, const OutlineCorner& current,
                                       OutlineCorner& next) const
{
    // The code is one past the neighbour where previous lies. The search starts there, goes around
    // and reaches previous last, which lets the walk turn back at a dead end.
    const int32_t s = OutlineDirectionCode(float(previous.x - current.x), float(previous.y - current.y));
    if (s < 0)
        return false;
    for (int32_t j = 0; j < 8; ++j)
    {
        const int32_t k = (s + j) % 8;
        const OutlineCorner candidate{current.x + kOutlineNeighbourX[k], current.y + kOutlineNeighbourY[k]};
        if (m_Working.Test(candidate.x, candidate.y))
        {
            next = candidate;
            return true;
        }
    }
    // Reached when no neighbour is set, which ends the walk at a lone corner.
    return false;
}

void OutlineTracer::XorPathInterior(const std::vector<OutlineCorner>& path)
{
    const size_t n = path.size();
    if (n == 0)
        return;
    // Each time the path crosses a row, the corners between the crossing and this column are
    // inverted. Inverting twice cancels out: with the column at 2 and crossings at 4 and 7, the
    // ranges 2 to 3 and 2 to 6 leave 4 to 6 inverted.
    const int32_t r = path[0].x;
    // The path is closed, so the row before the first corner is that of the last one.
    int32_t prevY = path[n - 1].y;
    size_t i = 0;
    while (i < n)
    {
        OutlineCorner p = path[i];
        ++i;
        // Steps along one row count as a single crossing, placed at the rightmost corner when the
        // path came from a smaller y and at the leftmost when it came from a larger one.
        while (i < n && path[i].y == p.y)
        {
            if ((path[i].x > p.x && prevY < p.y) || (path[i].x < p.x && prevY > p.y))
                p = path[i];
            ++i;
        }
        const int32_t lo = std::min(p.x, r), hi = std::max(p.x, r);
        for (int32_t m = lo; m < hi; ++m)
            m_Working.Toggle(m, p.y);
        // A local extremum in y leaves the row unchanged.
        if (i < n && p.y != prevY && path[i].y == prevY)
            for (int32_t m = lo; m < hi; ++m)
                m_Working.Toggle(m, p.y);
        prevY = p.y;
    }
    // The boundary itself is cleared whatever the inversion did, so the next search does not find
    // this path again.
    for (const OutlineCorner& c : path)
        m_Working.Set(c.x, c.y, false);
}

bool OutlineTracer::TraceNextPath(std::vector<OutlineCorner>& path, int32_t& sign, float& area)
{
    // A broken grid would keep the walk from returning to its start: no
    // closed walk is longer than the grid has corners.
    const size_t maxSteps = size_t(m_Working.GetWidth()) * size_t(m_Working.GetHeight());
    for (;;)
    {
        OutlineCorner start;
        if (!m_Working.FindFirstSet(m_SearchFrom, start.x, start.y))
            return false;
        // Corners before the first set one never become set again.
        m_SearchFrom = size_t(start.y) * size_t(m_Working.GetWidth()) + size_t(start.x);
        // Tested in the untouched grid: a corner that is set only by the inversion around it
        // belongs to a hole.
        sign = m_Reference.Test(start.x, start.y) ? '+' : '-';
        // The search goes row by row, so the corner to the left of the start is unset and serves
        // as the place the walk came from.
        OutlineCorner current = start, previous{start.x - 1, start.y};
        double signedArea = 0.0;
        path.clear();
        bool closed = true;
        for (;;)
        {
            path.push_back(current);
            OutlineCorner next;
            if (!NextBoundaryCorner(previous, current, next))
                break;
            // Adds one term of the polygon area per step, the closing step included, so the sum is
            // complete when the walk returns to its start.
            signedArea += (double(current.x) * next.y - double(current.y) * next.x) * 0.5;
            if (next.x == start.x && next.y == start.y)
                break;
            if (path.size() >= maxSteps)
            {
                closed = false;
                break;
            }
            previous = current;
            current = next;
        }
        // Done before the checks below, so that a path thrown away is also cleared and the search
        // can move on.
        XorPathInterior(path);
        if (!closed)
        {
            LogString("Outline tracing dropped an outline whose boundary walk did not close", __FILE__, __LINE__,
                      kLogModeError);
            m_Working.Set(start.x, start.y, false);
            continue;
        }
        // Very small outlines are left out: a single pixel has an area of 1 and goes, a block of 2
        // x 2 pixels has 4 and stays.
        if (std::fabs(signedArea) < 4.0)
            continue;
        // Gives solids a positive and holes a negative area. Normals, turns and costs all depend
        // on this direction to know on which side the solid lies.
        if ((signedArea < 0.0 && sign == '+') || (signedArea > 0.0 && sign == '-'))
            std::reverse(path.begin(), path.end());
        area = float(std::fabs(signedArea));
        return true;
    }
}

void OutlineTracer::Trace(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold,
                          bool holeDetection, int32_t dilation, float reduction, float offset)
{
    // Cleared even if the new image is then refused, so old outlines do not pass for its result.
    m_Outlines.clear();
    if (!BuildGrids(pixels, width, height, alphaThreshold, dilation))
        return;
    double total = 0.0;
    std::vector<OutlineCorner> path;
    int32_t sign = '+';
    float area = 0.0f;
    while (TraceNextPath(path, sign, area))
    {
        // The hole has already been inverted in the grid by now, so islands inside it are still
        // found.
        if (sign == '-' && !holeDetection)
            continue;
        // A negative reduction asks for automatic detail, and then holes under a quarter of the
        // image are left out too: in an image of 100 x 100, those with an area below 2500.
        if (sign == '-' && reduction < 0.0f && double(area) < double(width) * double(height) * 0.25)
            continue;
        TracedOutline outline;
        outline.imageWidth = width;
        outline.imageHeight = height;
        outline.sign = sign;
        outline.area = area;
        outline.vertices.reserve(path.size());
        for (const OutlineCorner& c : path)
            outline.vertices.push_back(OutlineVertex{float(c.x), float(c.y), 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f});
        // The bounds are taken after the offset, and the fitted copy is saved before
        // simplification, as Simplify starts from it each time.
        outline.FitCorners(offset);
        outline.ComputeBounds();
        outline.fittedVertices = outline.vertices;
        total += sign == '+' ? double(area) : -double(area);
        m_Outlines.push_back(std::move(outline));
    }
    // The automatic value depends on the areas and vertex counts of all outlines, so
    // simplification waits until tracing is finished.
    if (reduction < 0.0f)
        reduction = ComputeAutoDetail(total);
    for (TracedOutline& outline : m_Outlines)
        outline.Simplify(reduction);
    for (TracedOutline& outline : m_Outlines)
        for (OutlineVertex& v : outline.vertices)
        {
            // Rounds halves upwards, so 2.5 becomes 3 and -2.5 becomes -2. The bounds of the
            // outlines are not taken again.
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
}

bool OutlineTracer::GetBounds(Rectf& rect) const
{
    // Without outlines rect is left as it was.
    if (m_Outlines.empty())
        return false;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const TracedOutline& o : m_Outlines)
    {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

void TracedOutline::ComputeTurn(int32_t i)
{
    if (vertices.size() < 3)
        return;
    OutlineTurnOf(At(i - 1), At(i), At(i + 1));
}

void TracedOutline::ComputeCutCost(int32_t i)
{
    if (vertices.size() < 3)
        return;
    OutlineCutCostOf(At(i - 1), At(i), At(i + 1));
}

void TracedOutline::ComputeSlideCost(int32_t i)
{
    OutlineVertex& v = At(i);
    v.collapseCost = -1.0f;
    v.slideDistance = 0.0f;
    if (vertices.size() < 5)
        return;
    OutlineSlideCostOf(At(i - 2), At(i - 1), v, At(i + 1), At(i + 2));
}

int32_t TracedOutline::FindCheapestVertex() const
{
    int32_t best = -1;
    float bestCost = 0.0f;
    for (int32_t i = 0; i < int32_t(vertices.size()); ++i)
    {
        const OutlineVertex& v = vertices[size_t(i)];
        if (v.collapseCost < 0.0f)
            continue;
        const float cost = v.collapseCost + v.accumulatedCost;
        // Only a strictly lower cost replaces the best, so the first of equal vertices wins, as in
        // the heap of OutlineRingSimplifier.
        if (best < 0 || cost < bestCost)
        {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

void TracedOutline::SlidPositions(int32_t i, float& px, float& py, float& nx, float& ny) const
{
    const OutlineVertex &prev = At(i - 1), &next = At(i + 1);
    const float s = At(i).slideDistance;
    px = prev.x + s * prev.normalX;
    py = prev.y + s * prev.normalY;
    nx = next.x + s * next.normalX;
    ny = next.y + s * next.normalY;
}

bool TracedOutline::CollapseCheapestVertex()
{
    const int32_t n = int32_t(vertices.size());
    if (n < 5)
        return false;
    auto wrap = [n](int32_t i) { return ((i % n) + n) % n; };
    for (;;)
    {
        const int32_t d = FindCheapestVertex();
        if (d < 0)
            return false;
        OutlineVertex& vd = vertices[size_t(d)];
        const float cost = vd.collapseCost;
        if (vd.turn == -1)
        {
            float Px, Py, Nx, Ny;
            SlidPositions(d, Px, Py, Nx, Ny);
            const OutlineVertex &pp = At(d - 2), &nn = At(d + 2);
            // Tested while the outline still has its old coordinates; a refused vertex is marked
            // and the next cheapest one is tried.
            if (SegmentCrossesEdges(pp.x, pp.y, Px, Py) || SegmentCrossesEdges(Px, Py, Nx, Ny) ||
                SegmentCrossesEdges(Nx, Ny, nn.x, nn.y))
            {
                vd.collapseCost = -1.0f;
                continue;
            }
            OutlineVertex &prev = At(d - 1), &next = At(d + 1);
            prev.x = Px;
            prev.y = Py;
            next.x = Nx;
            next.y = Ny;
            prev.accumulatedCost += cost;
            next.accumulatedCost += cost;
            // These are positions from before the removal below. With at least five vertices none
            // of them is d itself.
            reevaluate.insert(reevaluate.end(), {wrap(d - 2), wrap(d - 1), wrap(d + 1), wrap(d + 2)});
        }
        else
        {
            const OutlineVertex &prevRead = At(d - 1), &nextRead = At(d + 1);
            if (SegmentCrossesEdges(prevRead.x, prevRead.y, nextRead.x, nextRead.y))
            {
                vd.collapseCost = -1.0f;
                continue;
            }
            At(d - 1).accumulatedCost += cost;
            At(d + 1).accumulatedCost += cost;
            reevaluate.insert(reevaluate.end(), {wrap(d - 1), wrap(d + 1)});
        }
        vertices.erase(vertices.begin() + d);
        // Positions after the removed vertex move down by one: with 8 vertices and d = 3, the list
        // 1, 2, 4, 5 becomes 1, 2, 3, 4.
        for (int32_t& index : reevaluate)
            if (index > d)
                --index;
        return true;
    }
}

bool TracedOutline::SegmentCrossesEdges(float ax, float ay, float bx, float by) const
{
    const size_t n = vertices.size();
    for (size_t k = 1; k <= n; ++k)
        if (OutlineSegmentCrossesEdge(vertices[k - 1], vertices[k % n], ax, ay, bx, by))
            return true;
    return false;
}

// side 0: x >= value, 1: x <= value, 2: y >= value, 3: y <= value.
void TracedOutline::ClipAgainstSide(int32_t side, float value)
{
    const size_t n = vertices.size();
    if (n == 0)
        return;
    auto inside = [side, value](const OutlineVertex& v) {
        switch (side)
        {
            case 0: return v.x >= value;
            case 1: return v.x <= value;
            case 2: return v.y >= value;
            default: return v.y <= value;
        }
    };
    auto crossing = [side, value](const OutlineVertex& a, const OutlineVertex& b) {
        // The edge as a line y = c + k * x. For the x sides its ends lie on different sides of
        // value, so k is finite; a vertical edge can only meet the y sides, where its own x is
        // used.
        const double k = (double(b.y) - double(a.y)) / (double(b.x) - double(a.x));
        const double c = double(a.y) - double(a.x) * k;
        // New and copied vertices carry a position only; normals, turns and costs are zero after
        // clipping.
        OutlineVertex p{};
        if (side < 2)
        {
            p.x = value;
            p.y = float(c + k * double(value));
        }
        else
        {
            p.x = std::isfinite(k) ? float((double(value) - c) / k) : a.x;
            p.y = value;
        }
        return p;
    };
    auto plain = [](const OutlineVertex& v) {
        OutlineVertex p{};
        p.x = v.x;
        p.y = v.y;
        return p;
    };
    std::vector<OutlineVertex> out;
    out.reserve(n + 4);
    // Each edge adds its end point if that is inside, plus the point where it crosses the side. A
    // start point inside was already added by the edge before.
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& a = vertices[i];
        const OutlineVertex& b = vertices[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia && ib)
            out.push_back(plain(b));
        else if (ia)
            out.push_back(crossing(a, b));
        else if (ib)
        {
            out.push_back(crossing(b, a));
            out.push_back(plain(b));
        }
    }
    vertices.swap(out);
}

void TracedOutline::ClipToBounds()
{
    // Each side cuts what the one before left. An outline wholly outside one of them ends up
    // empty, and the remaining calls do nothing.
    ClipAgainstSide(0, minX);
    ClipAgainstSide(1, maxX);
    ClipAgainstSide(2, minY);
    ClipAgainstSide(3, maxY);
}

void TracedOutline::Simplify(float reduction)
{
    // Starts from the fitted outline again, so it can be called with one reduction after another
    // without the losses adding up.
    vertices = fittedVertices;
    const int32_t n = int32_t(vertices.size());
    if (n >= 5)
    {
        const float r = reduction < 0.0f ? 0.0f : std::min(reduction, 1.0f);
        // A reduction of 0.5 takes 20 vertices to a target of 10; below 5 the target does not go.
        const int32_t target = std::max(int32_t((1.0f - r) * float(n)), 5);
        // The same collapses as the step-by-step members
        // (CollapseCheapestVertex and its crossing test over the whole
        // outline) in near-linear time, which a large traced outline needs.
        std::vector<OutlineVertex> ring;
        ring.swap(vertices);
        OutlineRingSimplifier simplifier(ring);
        simplifier.Run(target);
        simplifier.Extract(vertices);
    }
    reevaluate.clear();
    // Holes are left unclipped.
    if (sign == '+')
        ClipToBounds();
}

void RemoveCollinearVertices(std::vector<OutlineVertex>& v)
{
    // Whether q lies practically on the segment from s to e. Beyond an end the distance to that
    // end counts, so the tip of a spike is not taken for a point on the line; when s and e
    // coincide the first branch applies and nothing is divided by zero.
    auto near = [](const OutlineVertex& q, const OutlineVertex& s, const OutlineVertex& e) {
        const double ex = double(e.x) - s.x, ey = double(e.y) - s.y;
        const double qx = double(q.x) - s.x, qy = double(q.y) - s.y;
        const double t = ex * qx + ey * qy;
        const double length2 = ex * ex + ey * ey;
        double distance;
        if (t <= 0.0)
            distance = std::sqrt(qx * qx + qy * qy);
        else if (t >= length2)
            distance = std::sqrt((double(q.x) - e.x) * (double(q.x) - e.x) + (double(q.y) - e.y) * (double(q.y) - e.y));
        else
            distance = std::fabs(ex * qy - ey * qx) / std::sqrt(length2);
        return distance <= 0.0001;
    };
    size_t a = 0;
    // After a removal a stays in place, so its new successor is tested against it too and a long
    // straight run shrinks to its ends.
    while (a + 2 < v.size())
    {
        if (near(v[a + 1], v[a], v[a + 2]))
            v.erase(v.begin() + ptrdiff_t(a + 1));
        else
            ++a;
    }
    // The loop does not look across the end of the list, so the first and last vertices are
    // checked here against their neighbours around the ring.
    if (v.size() >= 3 && near(v[0], v.back(), v[1]))
        v.erase(v.begin());
    if (v.size() >= 3 && near(v.back(), v[v.size() - 2], v[0]))
        v.pop_back();
}

float OutlineTracer::ComputeAutoDetail(double total) const
{
    // Roughly the number of triangles: a simple polygon with n vertices makes n - 2, and a hole
    // counts as 2.
    double weight = 0.0;
    for (const TracedOutline& o : m_Outlines)
        weight += o.sign == '-' ? 2.0 : double(o.fittedVertices.size()) - 2.0;
    if (!(weight > 0.0))
        return 0.0f;
    // The more area per triangle, the less is removed. One solid outline of 12 vertices with an
    // area of 12288 has a weight of 10 and gets 1 - 5 / 10 = 0.5.
    const double reduction = 1.0 - (5.0 / 12288.0) * total / weight;
    return float(std::clamp(reduction, 0.0, 1.0));
}

TracedOutline OutlineTracer::GetOutline(size_t index) const
{
    if (index >= m_Outlines.size())
        return TracedOutline();
    // Cleaned up in a copy; the stored outline keeps its collinear vertices.
    TracedOutline copy = m_Outlines[index];
    RemoveCollinearVertices(copy.vertices);
    return copy;
}

namespace
{
// Output vertices closer than this in both coordinates are one vertex.
constexpr float kTriangulateMergeDistance = 0.00001f;

// Finds, for each new point, the first output vertex within the merge
// distance in both coordinates, through a grid of cells the size of that
// distance (a match lies in one of the 3 x 3 cells around the point).
class TriangulationVertexMerger
{
public:
    // The output must be empty at this point, because m_Next grows in step with it and is read by
    // the same index.
    explicit TriangulationVertexMerger(dynamic_array<Vector2f>& out) : m_Out(out) {}

    // The index of the vertex at (x, y); false when a new one would pass
    // the limit.
    bool Index(float x, float y, uint32_t& index)
    {
        const int64_t cx = Cell(x), cy = Cell(y);
        // The lowest matching index wins whichever cell it is found in, as a scan of the output
        // from its start would have it.
        uint32_t best = UINT32_MAX;
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
            {
                const auto found = m_Cells.find(Key(cx + dx, cy + dy));
                if (found == m_Cells.end())
                    continue;
                for (uint32_t i = found->second; i != UINT32_MAX; i = m_Next[i])
                {
                    // The distance is checked even within the right cell, because different cells
                    // can share a key and a neighbouring cell reaches further than the merge
                    // distance.
                    if (i < best && std::fabs(m_Out[i].x - x) <= kTriangulateMergeDistance &&
                        std::fabs(m_Out[i].y - y) <= kTriangulateMergeDistance)
                        best = i;
                }
            }
        if (best != UINT32_MAX)
        {
            index = best;
            return true;
        }
        if (m_Out.size() >= kMaxTriangulatedVertices)
            return false;
        index = uint32_t(m_Out.size());
        m_Out.push_back(Vector2f(x, y));
        // An existing entry is not replaced by emplace, so slot still holds the older head of the
        // chain; the new vertex links to it and then becomes the head itself.
        auto [slot, inserted] = m_Cells.emplace(Key(cx, cy), index);
        m_Next.push_back(inserted ? UINT32_MAX : slot->second);
        slot->second = index;
        return true;
    }

private:
    // Cells are tiny, so their numbers pass 32 bits once a coordinate exceeds about 21474.
    static int64_t Cell(float v) { return int64_t(std::floor(double(v) / double(kTriangulateMergeDistance))); }
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ uint64_t(y); }

    dynamic_array<Vector2f>& m_Out;
    std::unordered_map<uint64_t, uint32_t> m_Cells;
    std::vector<uint32_t> m_Next;
};
} // namespace

void OutlineTracer::Triangulate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices,
                                bool snapToWhole) const
{
    // Without outlines both arrays keep what they held; from here on a failure leaves them empty.
    if (m_Outlines.empty())
        return;
    vertices.clear();
    indices.clear();

    tess::Tessellator tessellator;
    tessellator.SetMergeTolerance(kTriangulateMergeDistance);
    std::vector<float> contour;
    for (const TracedOutline& outline : m_Outlines)
    {
        std::vector<OutlineVertex> copy = outline.vertices;
        RemoveCollinearVertices(copy);
        if (copy.empty())
            continue;
        contour.clear();
        for (const OutlineVertex& v : copy)
        {
            contour.push_back(v.x);
            contour.push_back(v.y);
        }
        // The count is in points, half the number of floats in the contour.
        tessellator.AddContour(contour.data(), copy.size());
    }
    if (tessellator.Tessellate() != tess::TessResult::kOk)
    {
        LogString("Outline triangulation failed: the outlines are too complex or not finite", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }

    const std::vector<float>& points = tessellator.GetVertices();
    const std::vector<uint32_t>& elements = tessellator.GetElements();
    TriangulationVertexMerger merger(vertices);
    indices.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const uint32_t e = elements[i];
        uint32_t index = 0;
        if (!merger.Index(points[size_t(e) * 2], points[size_t(e) * 2 + 1], index))
        {
            LogString(Format("Outline triangulation needs more than %d vertices", int(kMaxTriangulatedVertices)).c_str(),
                      __FILE__, __LINE__, kLogModeError);
            // Emptied so that the caller does not get a mesh with only part of its triangles.
            vertices.clear();
            indices.clear();
            return;
        }
        indices.push_back(uint16_t(index));
    }
    // Done after merging, so vertices that fall together by rounding stay separate and the indices
    // remain valid.
    if (snapToWhole)
        for (Vector2f& v : vertices)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
}
