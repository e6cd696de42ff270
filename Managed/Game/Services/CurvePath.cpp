#include "Managed/Game/Services/CurvePath.h"

#include <cmath>
#include <vector>

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

void CurvePath_o::AssignControlPoints(CurvePointList* list)
{
    vo::NullCheck(list);
    points->Clear();
    for (int32_t i = 0; i < list->Count(); ++i)
        points->Add(list->At(i));
    segmentCount = (points->Count() - 1) / 3;
}

CurvePointList* CurvePath_o::ControlPointList()
{
    return points;
}

void CurvePath_o::FitThroughPoints(CurvePointList* list, float tension)
{
    vo::NullCheck(list);
    points->Clear();
    const int32_t n = list->Count();
    // With fewer than two points the path is left empty, with no segments;
    // sampling also stops at the first segment whose points are missing.
    if (n < 2)
    {
        segmentCount = 0;
        return;
    }
    const float s = tension;
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector3_v p = list->At(i);
        if (i == 0)
        {
            points->Add(p);
            points->Add(p + s * (list->At(1) - p));
        }
        else if (i == n - 1)
        {
            points->Add(p - s * (p - list->At(n - 2)));
            points->Add(p);
        }
        else
        {
            const Vector3_v previous = list->At(i - 1);
            const Vector3_v next = list->At(i + 1);
            const Vector3_v d = Vector3_v::Normalize(next - previous);
            points->Add(p - s * d * Vector3_v::Magnitude(p - previous));
            points->Add(p);
            points->Add(p + s * d * Vector3_v::Magnitude(next - p));
        }
    }
    segmentCount = (points->Count() - 1) / 3;
}

void CurvePath_o::FitSampled(CurvePointList* list, float minSqrDistance, float maxSqrDistance, float tension)
{
    vo::NullCheck(list);
    const int32_t n = list->Count();
    if (n < 2)
        return;
    std::vector<Vector3_v> kept;
    kept.push_back(list->At(0));
    for (int32_t i = 2; i < n; ++i)
    {
        const Vector3_v candidate = list->At(i - 1);
        const Vector3_v sample = list->At(i);
        if (Vector3_v::SqrMagnitude(candidate - sample) > minSqrDistance &&
            Vector3_v::SqrMagnitude(kept.back() - sample) > maxSqrDistance)
            kept.push_back(candidate);
    }
    const Vector3_v last = list->At(n - 1);
    // The kept point before the last is moved to even out the last two spans;
    // with only the first point kept there is none to move.
    if (kept.size() >= 2)
    {
        Vector3_v p1 = kept.back();
        kept.pop_back();
        const Vector3_v p0 = kept.back();
        const Vector3_v d = Vector3_v::Normalize(p0 - last);
        p1 = p1 + d * ((Vector3_v::Magnitude(p1 - p0) - Vector3_v::Magnitude(last - p1)) / 2.0f);
        kept.push_back(p1);
    }
    kept.push_back(last);
    CurvePointList* reversed = CurvePointList::New();
    for (size_t i = kept.size(); i-- > 0;)
        reversed->Add(kept[i]);
    FitThroughPoints(reversed, tension);
}

Vector3_v CurvePath_o::PointAt(int32_t segment, float t)
{
    const int32_t first = 3 * segment;
    // A segment whose points are not in the list (a count left from an
    // earlier fit) is the origin.
    if (first + 3 >= points->Count())
        return Vector3_v{0.0f, 0.0f, 0.0f};
    return Cubic(t, points->At(first), points->At(first + 1), points->At(first + 2), points->At(first + 3));
}

Vector3_v CurvePath_o::Cubic(float t, Vector3_v p0, Vector3_v p1, Vector3_v p2, Vector3_v p3)
{
    // The Bernstein sum component by component, term by term in order; one
    // term a statement, so that no two are fused into one rounding.
    const float u = 1.0f - t;
    const float wa = u * u * u;
    const float wb = 3.0f * u * u * t;
    const float wc = 3.0f * u * t * t;
    const float wd = t * t * t;
    float x = wa * p0.x, y = wa * p0.y, z = wa * p0.z;
    x += wb * p1.x;
    y += wb * p1.y;
    z += wb * p1.z;
    x += wc * p2.x;
    y += wc * p2.y;
    z += wc * p2.z;
    x += wd * p3.x;
    y += wd * p3.y;
    z += wd * p3.z;
    return Vector3_v{x, y, z};
}

CurvePointList* CurvePath_o::SampleUniform()
{
    CurvePointList* samples = CurvePointList::New();
    for (int32_t k = 0; k < segmentCount && 3 * k + 3 < points->Count(); ++k)
    {
        if (k == 0)
            samples->Add(PointAt(0, 0.0f));
        for (int32_t j = 1; j <= 10; ++j)
            samples->Add(PointAt(k, static_cast<float>(j) / 10.0f));
    }
    return samples;
}

CurvePointList* CurvePath_o::SampleUniformRaw()
{
    CurvePointList* samples = CurvePointList::New();
    for (int32_t i = 0; i < points->Count() - 3; i += 3)
    {
        const Vector3_v p0 = points->At(i);
        const Vector3_v p1 = points->At(i + 1);
        const Vector3_v p2 = points->At(i + 2);
        const Vector3_v p3 = points->At(i + 3);
        if (i == 0)
            samples->Add(Cubic(0.0f, p0, p1, p2, p3));
        for (int32_t j = 1; j <= 10; ++j)
            samples->Add(Cubic(static_cast<float>(j) / 10.0f, p0, p1, p2, p3));
    }
    return samples;
}

namespace
{
// Stops a halving that no longer shortens the chord (huge coordinates) from recursing for ever.
constexpr int32_t kMaxRefineDepth = 24;

// One segment's four control points, read once.
struct CurveSegmentPoints
{
    Vector3_v p0, p1, p2, p3;
    Vector3_v At(float t) const { return CurvePath_o::Cubic(t, p0, p1, p2, p3); }
};

CurveSegmentPoints SegmentPoints(CurvePointList* points, int32_t segment)
{
    const int32_t first = 3 * segment;
    return CurveSegmentPoints{points->At(first), points->At(first + 1), points->At(first + 2), points->At(first + 3)};
}

// |a - b|^2, as Vector3::SqrMagnitude of the difference.
inline float CurveSqrDistance(Vector3_v a, Vector3_v b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Vector3::Normalize of a - origin: zero below a length of 1e-5.
inline Vector3_v CurveDirection(Vector3_v a, Vector3_v origin)
{
    const float x = a.x - origin.x, y = a.y - origin.y, z = a.z - origin.z;
    const float m = std::sqrt(x * x + y * y + z * z);
    if (!(m > 9.99999975e-06f))
        return Vector3_v{0.0f, 0.0f, 0.0f};
    return Vector3_v{x / m, y / m, z / m};
}

// The dot product of the directions from mid to left and to right.
inline float CurveUnitDot(Vector3_v left, Vector3_v right, Vector3_v mid)
{
    const Vector3_v a = CurveDirection(left, mid);
    const Vector3_v b = CurveDirection(right, mid);
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Appends straight to a point list.
struct CurveListSink
{
    CurvePointList* list;
    void push_back(Vector3_v p) { list->Add(p); }
};

// The refinement of [t0, t1], whose end points are left and right: the
// inserted points in parameter order go to out; returns their number. Each
// half reuses its ends from the level above, which are the same values
// PointAt gives there.
template <class Sink>
int32_t CollectRefined(const CurveSegmentPoints& s, float t0, float t1, Vector3_v left, Vector3_v right, Sink& out,
                       int32_t depth)
{
    if (depth >= kMaxRefineDepth)
        return 0;
    if (CurveSqrDistance(left, right) < 0.01f)
        return 0;
    const float tm = (t0 + t1) * 0.5f;
    const Vector3_v mid = s.At(tm);
    const float bend = CurveUnitDot(left, right, mid);
    if (!(bend > -0.99f) && !(std::fabs(tm - 0.5f) < 0.0001f))
        return 0;
    const int32_t a = CollectRefined(s, t0, tm, left, mid, out, depth + 1);
    out.push_back(mid);
    const int32_t b = CollectRefined(s, tm, t1, mid, right, out, depth + 1);
    return a + 1 + b;
}
} // namespace

CurvePointList* CurvePath_o::SampleAdaptive()
{
    CurvePointList* samples = CurvePointList::New();
    CurveListSink sink{samples};
    for (int32_t k = 0; k < segmentCount && 3 * k + 3 < points->Count(); ++k)
    {
        const CurveSegmentPoints s = SegmentPoints(points, k);
        const Vector3_v start = s.At(0.0f);
        const Vector3_v end = s.At(1.0f);
        // From the second segment on, the first point repeats the last one.
        if (k == 0)
            samples->Add(start);
        CollectRefined(s, 0.0f, 1.0f, start, end, sink, 0);
        samples->Add(end);
    }
    return samples;
}

CurvePointList* CurvePath_o::SampleSegment(int32_t segment)
{
    CurvePointList* list = CurvePointList::New();
    list->Add(PointAt(segment, 0.0f));
    list->Add(PointAt(segment, 1.0f));
    Refine(segment, 0.0f, 1.0f, list, 1);
    return list;
}

int32_t CurvePath_o::Refine(int32_t segment, float t0, float t1, CurvePointList* list, int32_t insertAt)
{
    return RefineAt(segment, t0, t1, list, insertAt, 0);
}

int32_t CurvePath_o::RefineAt(int32_t segment, float t0, float t1, CurvePointList* list, int32_t insertAt,
                              int32_t depth)
{
    const CurveSegmentPoints s = SegmentPoints(points, segment);
    std::vector<Vector3_v> inner;
    const int32_t n = CollectRefined(s, t0, t1, s.At(t0), s.At(t1), inner, depth);
    for (int32_t i = 0; i < n; ++i)
        list->Insert(insertAt + i, inner[static_cast<size_t>(i)]);
    return n;
}

int32_t CurvePath_o::get_SegmentCount()
{
    return segmentCount;
}
} // namespace SpaceShooter
