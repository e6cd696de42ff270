#include "Runtime/Graphics/OutlineTracer.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The neighbour offsets of the boundary walk, in the order it tests them.
const int32_t kOutlineNeighbourX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int32_t kOutlineNeighbourY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The direction code of a vector between grid points: the index k + 1
// (mod 8) of the neighbour offset it points to, -1 for no move.
int32_t OutlineDirectionCode(float dx, float dy)
{
    static const int32_t kTable[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int32_t ix = dx > 0.0f ? 7 : (dx < 0.0f ? 1 : 4);
    const int32_t iy = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
    return kTable[ix - iy];
}

// City-block distance of every pixel to the nearest set one, two passes.
void ComputeManhattanDistance(const std::vector<uint8_t>& mask, int32_t width, int32_t height,
                              std::vector<int32_t>& distance)
{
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
} // namespace

CornerGrid::CornerGrid() : m_Width(0), m_Height(0), m_Bits(kMemDefault)
{
}

bool CornerGrid::Build(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold,
                       int32_t dilation)
{
    m_Width = 0;
    m_Height = 0;
    m_Bits.resize(0);
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const size_t pixelCount = size_t(width) * size_t(height);
    std::vector<uint8_t> mask(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i)
        mask[i] = pixels[4 * i + 3] > alphaThreshold ? 1 : 0;
    if (dilation != 0)
    {
        std::vector<int32_t> distance(pixelCount);
        ComputeManhattanDistance(mask, width, height, distance);
        for (size_t i = 0; i < pixelCount; ++i)
            if (distance[i] <= dilation)
                mask[i] = 1;
    }
    if (!m_Bits.resize(size_t(width + 1) * size_t(height + 1)))
        return false;
    m_Width = width + 1;
    m_Height = height + 1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (mask[size_t(y) * size_t(width) + size_t(x)])
            {
                Set(x, y, true);
                Set(x + 1, y + 1, true);
                Set(x, y + 1, true);
                Set(x + 1, y, true);
            }
    return true;
}

bool CornerGrid::Test(int32_t x, int32_t y) const
{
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
        const uint32_t word = words[i >> 5] >> (i & 31);
        if (word == 0)
        {
            i = (i | 31) + 1;
            continue;
        }
        const size_t index = i + size_t(__builtin_ctz(word));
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
        const int32_t d = OutlineDirectionCode(p.x - q.x, p.y - q.y);
        if (d < 0)
            continue;
        seen |= uint8_t(1u << d);
        if (run < 0)
        {
            run = d;
            continue;
        }
        if ((d == run || d == (run + 7) % 8 || d == (run + 1) % 8) && __builtin_popcount(seen) < 3)
            continue;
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
    ComputeVertexNormals();
    for (OutlineVertex& v : vertices)
    {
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
            const float v = std::fabs(dy * (q.x - pa.x) + dx * (q.y - pa.y));
            if (v > best)
            {
                best = v;
                farthest = i;
            }
            if (i == end)
                break;
        }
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

void TracedOutline::ComputeVertexNormals()
{
    const size_t n = vertices.size();
    if (n < 3)
        return;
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
    std::vector<float> normals(2 * n);
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& prev = vertices[(i + n - 1) % n];
        const OutlineVertex& cur = vertices[i];
        const OutlineVertex& next = vertices[(i + 1) % n];
        float ix, iy, ox, oy;
        edgeNormal(prev, cur, ix, iy);
        edgeNormal(cur, next, ox, oy);
        const float x = ix + ox, y = iy + oy;
        const float length = std::sqrt(x * x + y * y);
        normals[2 * i] = length <= 0.00001f ? 0.0f : x / length;
        normals[2 * i + 1] = length <= 0.00001f ? 0.0f : y / length;
    }
    for (size_t i = 0; i < n; ++i)
    {
        vertices[i].normalX = normals[2 * i];
        vertices[i].normalY = normals[2 * i + 1];
    }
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
    m_SearchFrom = 0;
    if (width <= 0 || height <= 0 || width > kMaxOutlineImageSize || height > kMaxOutlineImageSize)
    {
        LogString("Cannot trace the outline of an image of that size", __FILE__, __LINE__, kLogModeError);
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
    return false;
}

void OutlineTracer::XorPathInterior(const std::vector<OutlineCorner>& path)
{
    const size_t n = path.size();
    if (n == 0)
        return;
    const int32_t r = path[0].x;
    int32_t prevY = path[n - 1].y;
    size_t i = 0;
    while (i < n)
    {
        OutlineCorner p = path[i];
        ++i;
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
        sign = m_Reference.Test(start.x, start.y) ? '+' : '-';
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
        XorPathInterior(path);
        if (!closed)
        {
            LogString("Outline tracing dropped an outline whose boundary walk did not close", __FILE__, __LINE__,
                      kLogModeError);
            m_Working.Set(start.x, start.y, false);
            continue;
        }
        if (std::fabs(signedArea) < 4.0)
            continue;
        if ((signedArea < 0.0 && sign == '+') || (signedArea > 0.0 && sign == '-'))
            std::reverse(path.begin(), path.end());
        area = float(std::fabs(signedArea));
        return true;
    }
}

void OutlineTracer::Trace(const uint8_t* pixels, int32_t width, int32_t height, uint32_t alphaThreshold,
                          bool holeDetection, int32_t dilation, float reduction, float offset)
{
    m_Outlines.clear();
    if (!BuildGrids(pixels, width, height, alphaThreshold, dilation))
        return;
    std::vector<OutlineCorner> path;
    int32_t sign = '+';
    float area = 0.0f;
    while (TraceNextPath(path, sign, area))
    {
        if (sign == '-' && !holeDetection)
            continue;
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
        outline.FitCorners(offset);
        outline.ComputeBounds();
        outline.fittedVertices = outline.vertices;
        m_Outlines.push_back(std::move(outline));
    }
    for (TracedOutline& outline : m_Outlines)
        for (OutlineVertex& v : outline.vertices)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
}

bool OutlineTracer::GetBounds(Rectf& rect) const
{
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
