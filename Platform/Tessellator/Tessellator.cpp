#include "Platform/Tessellator/Tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tess
{
void Tessellator::AddContour(const float* xy, size_t count)
{
    if (xy == nullptr || count < 2)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t j = i + 1 == count ? 0 : i + 1;
        const double ax = xy[i * 2], ay = xy[i * 2 + 1];
        const double bx = xy[j * 2], by = xy[j * 2 + 1];
        if (!(std::fabs(ax) <= kMaxCoordinate) || !(std::fabs(ay) <= kMaxCoordinate))
        {
            m_NonFinite = true;
            return;
        }
        if (ay == by)
        {
            if (ax != bx)
            {
                m_Horizontal.push_back(ay);
                m_Horizontal.push_back(ax);
                m_Horizontal.push_back(by);
                m_Horizontal.push_back(bx);
            }
            continue;
        }
        // Going up, the region lies on the edge's left: crossing it from
        // left to right leaves it.
        if (ay < by)
            m_Edges.push_back(Edge{ax, ay, bx, by, -1});
        else
            m_Edges.push_back(Edge{bx, by, ax, ay, +1});
    }
}

void Tessellator::Fail()
{
    m_Positions.clear();
    m_OutVertices.clear();
    m_OutElements.clear();
    m_OutPolygons.clear();
    m_PolygonSize = 0;
}

double Tessellator::XAt(const Edge& e, double y) const
{
    if (y <= e.ly)
        return e.lx;
    if (y >= e.hy)
        return e.hx;
    return e.lx + (y - e.ly) * (e.hx - e.lx) / (e.hy - e.ly);
}

bool Tessellator::FindCrossings(std::vector<double>& ys, size_t& work) const
{
    if (m_Edges.size() < 2)
        return true;
    // Broad phase: a grid of about one cell per edge over the edges' bounds;
    // a pair is tested in the first cell their boxes share.
    double minX = m_Edges[0].lx, maxX = minX, minY = m_Edges[0].ly, maxY = m_Edges[0].hy;
    for (const Edge& e : m_Edges)
    {
        minX = std::min({minX, e.lx, e.hx});
        maxX = std::max({maxX, e.lx, e.hx});
        minY = std::min(minY, e.ly);
        maxY = std::max(maxY, e.hy);
    }
    // Cells about square: columns and rows follow the bounds' aspect.
    const double count = double(m_Edges.size()), width = maxX - minX, height = maxY - minY;
    const double aspect = width > 0.0 && height > 0.0 ? width / height : 1.0;
    const size_t columns = size_t(std::clamp(std::sqrt(count * aspect), 1.0, 4096.0));
    const size_t rows = size_t(std::clamp(count / double(columns), 1.0, 4096.0));
    const double cellW = width / double(columns), cellH = height / double(rows);
    const auto cellOf = [](double v, double origin, double size, size_t cells) {
        if (!(size > 0.0))
            return size_t(0);
        return size_t(std::min(double(cells - 1), std::max(0.0, (v - origin) / size)));
    };
    struct CellBox
    {
        size_t x0, y0, x1, y1;
    };
    std::vector<CellBox> boxes(m_Edges.size());
    std::vector<uint32_t> cellCount(columns * rows + 1, 0);
    for (size_t i = 0; i < m_Edges.size(); ++i)
    {
        const Edge& e = m_Edges[i];
        CellBox& b = boxes[i];
        b.x0 = cellOf(std::min(e.lx, e.hx), minX, cellW, columns);
        b.x1 = cellOf(std::max(e.lx, e.hx), minX, cellW, columns);
        b.y0 = cellOf(e.ly, minY, cellH, rows);
        b.y1 = cellOf(e.hy, minY, cellH, rows);
        work += (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1);
        if (work > kMaxWork)
            return false;
        for (size_t y = b.y0; y <= b.y1; ++y)
            for (size_t x = b.x0; x <= b.x1; ++x)
                ++cellCount[y * columns + x + 1];
    }
    for (size_t c = 1; c < cellCount.size(); ++c)
        cellCount[c] += cellCount[c - 1];
    std::vector<uint32_t> cells(cellCount.back());
    std::vector<uint32_t> fill(cellCount.begin(), cellCount.end() - 1);
    for (size_t i = 0; i < m_Edges.size(); ++i)
        for (size_t y = boxes[i].y0; y <= boxes[i].y1; ++y)
            for (size_t x = boxes[i].x0; x <= boxes[i].x1; ++x)
                cells[fill[y * columns + x]++] = uint32_t(i);

    size_t crossings = 0;
    for (size_t c = 0; c + 1 < cellCount.size(); ++c)
    {
        const size_t cx = c % columns, cy = c / columns;
        for (uint32_t i = cellCount[c]; i < cellCount[c + 1]; ++i)
            for (uint32_t j = i + 1; j < cellCount[c + 1]; ++j)
            {
                if (++work > kMaxWork)
                    return false;
                const CellBox &ba = boxes[cells[i]], &bb = boxes[cells[j]];
                if (std::max(ba.x0, bb.x0) != cx || std::max(ba.y0, bb.y0) != cy)
                    continue;
                const Edge& a = m_Edges[cells[i]];
                const Edge& b = m_Edges[cells[j]];
                const double ya = std::max(a.ly, b.ly), yb = std::min(a.hy, b.hy);
                if (!(ya < yb))
                    continue;
                const double da = XAt(a, ya) - XAt(b, ya), db = XAt(a, yb) - XAt(b, yb);
                if (!((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)))
                    continue;
                const double y = ya + (yb - ya) * (da / (da - db));
                if (y > ya && y < yb)
                {
                    if (++crossings > kMaxCrossings)
                        return false;
                    ys.push_back(y);
                }
            }
    }
    return true;
}

void Tessellator::BuildLine(double y, const std::vector<uint32_t>& below, const std::vector<uint32_t>& above,
                            size_t& horizontal, std::vector<LinePoint>& line) const
{
    line.clear();
    for (uint32_t e : below)
        line.push_back(LinePoint{XAt(m_Edges[e], y), -1});
    for (uint32_t e : above)
        line.push_back(LinePoint{XAt(m_Edges[e], y), -1});
    while (horizontal < m_Horizontal.size() && m_Horizontal[horizontal] <= y)
    {
        if (m_Horizontal[horizontal] == y)
            line.push_back(LinePoint{m_Horizontal[horizontal + 1], -1});
        horizontal += 2;
    }
    std::sort(line.begin(), line.end(), [](const LinePoint& a, const LinePoint& b) { return a.x < b.x; });
    // Each run of points within the tolerance of its first (or rounding to
    // the same float) is that point.
    size_t kept = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (kept == 0 || (line[i].x - line[kept - 1].x > m_Tolerance && float(line[i].x) != float(line[kept - 1].x)))
            line[kept++] = line[i];
    line.resize(kept);
}

uint32_t Tessellator::VertexOf(LinePoint& p, double y)
{
    if (p.vertex >= 0)
        return uint32_t(p.vertex);
    // Points of neighbouring lines can round to one float position: one
    // vertex for each position.
    const float fx = float(p.x) + 0.0f, fy = float(y) + 0.0f;
    uint32_t bx, by;
    std::memcpy(&bx, &fx, 4);
    std::memcpy(&by, &fy, 4);
    const auto [slot, inserted] = m_Positions.emplace((uint64_t(bx) << 32) | by, uint32_t(m_OutVertices.size() / 2));
    if (inserted)
    {
        m_OutVertices.push_back(fx);
        m_OutVertices.push_back(fy);
    }
    p.vertex = slot->second;
    return uint32_t(p.vertex);
}

void Tessellator::SlabIntervals(const std::vector<uint32_t>& active, double y0, double y1,
                               std::vector<Interval>& out) const
{
    out.clear();
    int32_t winding = 0;
    size_t start = 0;
    // Edges running over each other: on one line (their ends are floats,
    // so these products are exact), or within the merge tolerance of each
    // other on both lines of the slab.
    const auto overlap = [&](const Edge& a, const Edge& b) {
        const double dx = a.hx - a.lx, dy = a.hy - a.ly;
        if (dx * (b.ly - a.ly) - dy * (b.lx - a.lx) == 0.0 && dx * (b.hy - a.ly) - dy * (b.hx - a.lx) == 0.0)
            return true;
        return m_Tolerance > 0.0 && std::fabs(XAt(a, y0) - XAt(b, y0)) <= m_Tolerance &&
               std::fabs(XAt(a, y1) - XAt(b, y1)) <= m_Tolerance;
    };
    for (size_t i = 0; i < active.size(); ++i)
    {
        const bool before = Inside(winding);
        winding += m_Edges[active[i]].winding;
        const bool after = Inside(winding);
        if (!before && after)
            start = i;
        else if (before && !after)
        {
            // A stretch outside that has no width over the whole slab (edges
            // running over each other) parts nothing: the stretches on its two
            // sides are one, or the pieces on the two sides would each cut
            // their common side at their own lines and leave cracks.
            if (!out.empty())
            {
                if (overlap(m_Edges[out.back().right], m_Edges[active[start]]))
                {
                    out.back().right = active[i];
                    continue;
                }
            }
            out.push_back(Interval{active[start], active[i]});
        }
    }
}

size_t Tessellator::RepresentativeOf(const std::vector<LinePoint>& line, double x)
{
    // Every side position is one of the values the line was built from, so
    // it lies at or after the first point of the run it was merged into and
    // before the next run.
    const auto it = std::upper_bound(line.begin(), line.end(), x, [](double v, const LinePoint& p) { return v < p.x; });
    return it == line.begin() ? 0 : size_t(it - line.begin()) - 1;
}

void Tessellator::EmitTrapezoid(const Trapezoid& trapezoid, double y0, double y1, std::vector<LinePoint>& bottom,
                                std::vector<LinePoint>& top)
{
    if (bottom.empty() || top.empty())
        return;
    const Edge& left = m_Edges[trapezoid.left];
    const Edge& right = m_Edges[trapezoid.right];
    // Edges that cross on a line may come out in either order there.
    const double bl = XAt(left, y0), br = XAt(right, y0), tl = XAt(left, y1), tr = XAt(right, y1);
    const size_t b0 = RepresentativeOf(bottom, std::min(bl, br)), b1 = RepresentativeOf(bottom, std::max(bl, br));
    const size_t t0 = RepresentativeOf(top, std::min(tl, tr)), t1 = RepresentativeOf(top, std::max(tl, tr));
    // The ladder between the two lines: always advance along the line whose
    // next point lies further left. Every triangle has two points on one
    // line in left-to-right order and one on the other, so it is
    // counter-clockwise; the trapezoid is convex, so every rung lies inside.
    size_t b = b0, t = t0;
    while (b < b1 || t < t1)
    {
        const bool advanceBottom = t == t1 || (b < b1 && bottom[b + 1].x <= top[t + 1].x);
        if (advanceBottom)
        {
            m_OutElements.push_back(VertexOf(bottom[b], y0));
            m_OutElements.push_back(VertexOf(bottom[b + 1], y0));
            m_OutElements.push_back(VertexOf(top[t], y1));
            ++b;
        }
        else
        {
            m_OutElements.push_back(VertexOf(bottom[b], y0));
            m_OutElements.push_back(VertexOf(top[t + 1], y1));
            m_OutElements.push_back(VertexOf(top[t], y1));
            ++t;
        }
    }
}

TessResult Tessellator::Tessellate()
{
    Fail();
    if (m_NonFinite)
        return TessResult::kNonFiniteInput;
    if (m_Edges.size() > kMaxEdges || m_Horizontal.size() / 4 > kMaxEdges)
        return TessResult::kTooComplex;

    std::vector<double> ys;
    ys.reserve(m_Edges.size() * 2 + m_Horizontal.size() / 2);
    for (const Edge& e : m_Edges)
    {
        ys.push_back(e.ly);
        ys.push_back(e.hy);
    }
    for (size_t i = 0; i < m_Horizontal.size(); i += 2)
        ys.push_back(m_Horizontal[i]);
    size_t work = 0;
    if (!FindCrossings(ys, work))
        return TessResult::kTooComplex;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // Horizontal ends by y, for the lines.
    {
        std::vector<std::pair<double, double>> ends;
        ends.reserve(m_Horizontal.size() / 2);
        for (size_t i = 0; i < m_Horizontal.size(); i += 2)
            ends.emplace_back(m_Horizontal[i], m_Horizontal[i + 1]);
        std::sort(ends.begin(), ends.end());
        for (size_t i = 0; i < ends.size(); ++i)
        {
            m_Horizontal[i * 2] = ends[i].first;
            m_Horizontal[i * 2 + 1] = ends[i].second;
        }
    }

    std::vector<uint32_t> order(m_Edges.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return m_Edges[a].ly < m_Edges[b].ly; });

    // Trapezoids of neighbouring slabs between the same two boundary edges
    // are one trapezoid: it is cut only at the lines where its left or its
    // right side changes, so that the pieces (and the points on their cut
    // lines) grow with the number of contour vertices and crossings, not with
    // the number of lines times the edges across them.
    std::vector<uint32_t> previous, current;
    std::vector<std::pair<double, uint32_t>> keyed;
    std::vector<LinePoint> currentLine;
    std::vector<Interval> intervals;
    std::vector<Trapezoid> open, stillOpen;
    std::vector<int64_t> openByLeft(m_Edges.size(), -1); // open trapezoid whose left side is the edge
    std::vector<uint8_t> continued, keep;
    // Per line, the points that are corners of a trapezoid cut there.
    std::vector<std::vector<LinePoint>> cuts(ys.size());
    size_t next = 0, horizontal = 0;
    for (size_t k = 0; k < ys.size(); ++k)
    {
        const double y = ys[k];
        current.clear();
        if (k + 1 < ys.size())
        {
            const double mid = y + (ys[k + 1] - y) * 0.5;
            keyed.clear();
            for (uint32_t e : previous)
                if (m_Edges[e].hy > y)
                    keyed.emplace_back(XAt(m_Edges[e], mid), e);
            for (; next < order.size() && m_Edges[order[next]].ly <= y; ++next)
                keyed.emplace_back(XAt(m_Edges[order[next]], mid), order[next]);
            // Equal middles: the edge leaning further left above comes first;
            // edges that run over each other keep one order from slab to
            // slab (by index), or the stretches between them would change
            // their sides at every line and no trapezoid would go on.
            std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                if (a.first != b.first)
                    return a.first < b.first;
                const double xa = XAt(m_Edges[a.second], ys[k + 1]), xb = XAt(m_Edges[b.second], ys[k + 1]);
                if (xa != xb)
                    return xa < xb;
                return a.second < b.second;
            });
            for (const auto& entry : keyed)
                current.push_back(entry.second);
            work += current.size() + 1;
            if (work > kMaxWork)
            {
                Fail();
                return TessResult::kTooComplex;
            }
        }
        BuildLine(y, previous, current, horizontal, currentLine);
        // Slabs thinner than the merge tolerance are left out.
        if (k + 1 < ys.size() && ys[k + 1] - y > m_Tolerance)
            SlabIntervals(current, y, ys[k + 1], intervals);
        else
            intervals.clear();

        // Which open trapezoids go on, which end here and which start here.
        continued.assign(open.size(), 0);
        stillOpen.clear();
        keep.assign(currentLine.size(), 0);
        const auto keepSides = [&](uint32_t left, uint32_t right) {
            if (currentLine.empty())
                return;
            const double a = XAt(m_Edges[left], y), b = XAt(m_Edges[right], y);
            keep[RepresentativeOf(currentLine, std::min(a, b))] = 1;
            keep[RepresentativeOf(currentLine, std::max(a, b))] = 1;
        };
        for (const Interval& interval : intervals)
        {
            const int64_t o = openByLeft[interval.left];
            if (o >= 0 && open[size_t(o)].right == interval.right)
            {
                continued[size_t(o)] = 1;
                stillOpen.push_back(open[size_t(o)]);
            }
            else
            {
                stillOpen.push_back(Trapezoid{interval.left, interval.right, k});
                keepSides(interval.left, interval.right);
            }
        }
        for (size_t o = 0; o < open.size(); ++o)
            if (!continued[o])
                keepSides(open[o].left, open[o].right);
        for (size_t i = 0; i < currentLine.size(); ++i)
            if (keep[i])
                cuts[k].push_back(currentLine[i]);
        for (size_t o = 0; o < open.size(); ++o)
        {
            openByLeft[open[o].left] = -1;
            if (!continued[o])
                EmitTrapezoid(open[o], ys[open[o].bottomLine], y, cuts[open[o].bottomLine], cuts[k]);
        }
        for (size_t o = 0; o < stillOpen.size(); ++o)
            openByLeft[stillOpen[o].left] = int64_t(o);
        std::swap(open, stillOpen);
        std::swap(previous, current);
    }
    return TessResult::kOk;
}

size_t Tessellator::MergeConvexPolygons(int32_t maxVertices)
{
    const size_t limit = size_t(std::clamp(maxVertices, int32_t(3), kMaxPolygonVertices));
    m_OutPolygons.clear();
    m_PolygonSize = limit;
    const auto x = [&](uint32_t v) { return double(m_OutVertices[v * 2]); };
    const auto y = [&](uint32_t v) { return double(m_OutVertices[v * 2 + 1]); };
    // Turn at b going a -> b -> c: positive to the left.
    const auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
        return (x(b) - x(a)) * (y(c) - y(b)) - (y(b) - y(a)) * (x(c) - x(b));
    };
    // b lies on the line from a to c within the rounding of float positions
    // (the sweep puts a corner on an edge wherever it crosses a line): a
    // corner that can go.
    const auto straight = [&](uint32_t a, uint32_t b, uint32_t c) {
        const double ac = std::hypot(x(c) - x(a), y(c) - y(a));
        const double scale = 1.0 + std::max(std::fabs(x(b)), std::fabs(y(b)));
        return std::fabs(turn(a, b, c)) <= 1.5e-7 * scale * ac;
    };
    std::vector<std::vector<uint32_t>> polygons;
    polygons.reserve(m_OutElements.size() / 3);
    for (size_t i = 0; i + 2 < m_OutElements.size(); i += 3)
    {
        const uint32_t a = m_OutElements[i], b = m_OutElements[i + 1], c = m_OutElements[i + 2];
        if (turn(a, b, c) > 0.0)
            polygons.push_back({a, b, c});
    }
    // The polygon on the left of each directed edge.
    const auto key = [](uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; };
    std::unordered_map<uint64_t, uint32_t> owner;
    owner.reserve(polygons.size() * 3);
    for (size_t p = 0; p < polygons.size(); ++p)
        for (size_t k = 0; k < 3; ++k)
            owner[key(polygons[p][k], polygons[p][(k + 1) % 3])] = uint32_t(p);
    std::vector<bool> merged(polygons.size(), false);
    std::vector<uint32_t> joined, sorted;
    // Greedy, in output order: each polygon takes in the neighbours across
    // its edges while the union stays convex and within the limit. Corners
    // left without a turn are dropped (the neighbour keeps them on its side,
    // so that the pieces still cover the region exactly).
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        if (merged[p])
            continue;
        bool grew = true;
        while (grew)
        {
            grew = false;
            std::vector<uint32_t>& poly = polygons[p];
            for (size_t k = 0; k < poly.size() && !grew; ++k)
            {
                const uint32_t a = poly[k], b = poly[(k + 1) % poly.size()];
                const auto found = owner.find(key(b, a));
                if (found == owner.end() || found->second == p || merged[found->second])
                    continue;
                const std::vector<uint32_t>& other = polygons[found->second];
                const size_t n = other.size();
                size_t at = 0; // other's edge b -> a starts at other[at]
                while (at < n && !(other[at] == b && other[(at + 1) % n] == a))
                    ++at;
                if (at == n)
                    continue;
                // poly from b round to a, then other's corners strictly
                // between a and b.
                joined.clear();
                for (size_t i = 0; i < poly.size(); ++i)
                    joined.push_back(poly[(k + 1 + i) % poly.size()]);
                for (size_t i = 2; i < n; ++i)
                    joined.push_back(other[(at + i) % n]);
                // Pieces that touch along more than this edge would repeat a
                // corner.
                sorted.assign(joined.begin(), joined.end());
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                    continue;
                // The two corners where the pieces meet: a (the last of
                // poly's run) and b (the first).
                const size_t m = joined.size();
                const size_t atA = poly.size() - 1;
                const bool dropA = straight(joined[atA - 1], a, joined[(atA + 1) % m]);
                const bool dropB = straight(joined[m - 1], b, joined[1]);
                if ((!dropA && turn(joined[atA - 1], a, joined[(atA + 1) % m]) < 0.0) ||
                    (!dropB && turn(joined[m - 1], b, joined[1]) < 0.0))
                    continue;
                const size_t corners = m - (dropA ? 1 : 0) - (dropB ? 1 : 0);
                if (corners > limit || corners < 3)
                    continue;
                const uint32_t gone = found->second;
                for (size_t i = 0; i < n; ++i)
                    owner[key(other[i], other[(i + 1) % n])] = uint32_t(p);
                owner.erase(key(a, b));
                owner.erase(key(b, a));
                const auto drop = [&](uint32_t v) {
                    const auto it = std::find(joined.begin(), joined.end(), v);
                    const size_t i = size_t(it - joined.begin());
                    const uint32_t before = joined[(i + joined.size() - 1) % joined.size()];
                    const uint32_t after = joined[(i + 1) % joined.size()];
                    owner.erase(key(before, v));
                    owner.erase(key(v, after));
                    owner[key(before, after)] = uint32_t(p);
                    joined.erase(it);
                };
                if (dropA)
                    drop(a);
                if (dropB)
                    drop(b);
                merged[gone] = true;
                polygons[gone].clear();
                poly.swap(joined);
                grew = true;
            }
        }
    }
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        if (merged[p])
            continue;
        for (size_t i = 0; i < limit; ++i)
            m_OutPolygons.push_back(i < polygons[p].size() ? int32_t(polygons[p][i]) : -1);
    }
    return GetPolygonCount();
}
} // namespace tess
