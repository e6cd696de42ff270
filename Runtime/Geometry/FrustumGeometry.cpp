/*
 * Turns matrices and corner arrays into frustum points, planes, bounding spheres and clipped
 * polygons. Nothing is kept between calls. The corner numbering set by kFrustumCornerNDC ties the
 * functions together: slicing, the choice of sphere points and the face table of the light hull
 * index corners by it. There are two clippers: ClipPolygonByPlane works on 3D points and feeds
 * CalculateLightHullPoints, while ClipHomogeneousStage works on clip-space vertices before their
 * division by w and feeds CalculateClippedPolygonsNDCBounds. FrustumEnclosingSphere is the
 * fallback when four points give no circumsphere.
 */
#include "Runtime/Geometry/FrustumGeometry.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <algorithm>
#include <cmath>

namespace
{
// Row order is the corner numbering. Reordering rows breaks the i + 4 pairing of near and far
// corners, the picks 0, 3, 5 and 7 for the sphere, and kFaces.
constexpr float kFrustumCornerNDC[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// The sphere around count points: the centre of their bounds, the radius to
// the furthest of them.
Sphere FrustumEnclosingSphere(const Vector3f* points, int count)
{
    MinMaxAABB bounds;
    for (int i = 0; i < count; ++i)
        bounds.Encapsulate(points[i]);
    const Vector3f center = bounds.GetCenter();
    // Squared distances are compared, so only one root is taken at the end.
    float radiusSqr = 0.0f;
    for (int i = 0; i < count; ++i)
        radiusSqr = std::max(radiusSqr, SqrMagnitude(points[i] - center));
    return Sphere(center, std::sqrt(radiusSqr));
}

// The determinant of the 4x4 matrix whose rows are r[0..3].
double FrustumDeterminant4(const double r[4][4])
{
    // The 3x3 minor of the given columns and rows. The result expands along row 0 with alternating
    // signs, each minor leaving out the column of its factor.
    auto det3 = [&](int c0, int c1, int c2, int row0, int row1, int row2) {
        return r[row0][c0] * (r[row1][c1] * r[row2][c2] - r[row1][c2] * r[row2][c1]) -
               r[row0][c1] * (r[row1][c0] * r[row2][c2] - r[row1][c2] * r[row2][c0]) +
               r[row0][c2] * (r[row1][c0] * r[row2][c1] - r[row1][c1] * r[row2][c0]);
    };
    return r[0][0] * det3(1, 2, 3, 1, 2, 3) - r[0][1] * det3(0, 2, 3, 1, 2, 3) + r[0][2] * det3(0, 1, 3, 1, 2, 3) -
           r[0][3] * det3(0, 1, 2, 1, 2, 3);
}
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f p = clipToWorld.MultiplyVector4(
            Vector4f(kFrustumCornerNDC[i][0], kFrustumCornerNDC[i][1], kFrustumCornerNDC[i][2], 1.0f));
        // For the inverse of a perspective matrix, this w is the reciprocal of the point's clip w:
        // a corner at depth 0.5 gives 2, one at depth 40 gives 0.025.
        if (std::fabs(p.w) > 1e-7f)
            corners[i] = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
        else
            corners[i] = Vector3f::zero;
    }
}

void CalculateFrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8])
{
    // Both new corners start from corners[i], so writing straight to out would spoil the second
    // one when out is corners.
    Vector3f result[8];
    for (int i = 0; i < 4; ++i)
    {
        // The edge keeps its full length, so fractions are relative to it: 0.25 along (0, 10, 20)
        // moves a corner by (0, 2.5, 5). Fractions are not clamped.
        const Vector3f edge = corners[i + 4] - corners[i];
        result[i] = corners[i] + edge * nearFraction;
        result[i + 4] = corners[i] + edge * farFraction;
    }
    std::copy(result, result + 8, out);
}

void CalculatePyramidPoints(const Matrix4x4f& matrix, float distance, float divisor, Vector3f points[5])
{
    // Half the side of the square base. With distance 4 and divisor 2, h is 2 and the base is 4
    // wide. The divisor must not be zero.
    const float h = distance / divisor;
    points[0] = matrix.GetPosition();
    points[1] = matrix.MultiplyPoint3(Vector3f(-h, -h, distance));
    points[2] = matrix.MultiplyPoint3(Vector3f(h, -h, distance));
    points[3] = matrix.MultiplyPoint3(Vector3f(h, h, distance));
    points[4] = matrix.MultiplyPoint3(Vector3f(-h, h, distance));
}

Sphere CalculateFrustumSliceBoundingSphere(const Vector3f corners[8])
{
    // In a frustum with volume, 0, 3 and 7 lie in the left plane and 5 in the right one, so the
    // four are not coplanar and can fix a circumsphere.
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};

    // The far diagonal is tried as a diameter first: no sphere holding both its ends can be
    // smaller. On a rectangular far face corners 4 and 6 lie on this sphere too.
    Vector3f center = (p[2] + p[3]) * 0.5f;
    float radiusSqr = SqrMagnitude(p[2] - center);
    if (SqrMagnitude(p[0] - center) <= radiusSqr && SqrMagnitude(p[1] - center) <= radiusSqr)
        return Sphere(center, std::sqrt(radiusSqr));

    center = (p[0] + p[1]) * 0.5f;
    radiusSqr = SqrMagnitude(p[0] - center);
    if (SqrMagnitude(p[2] - center) <= radiusSqr && SqrMagnitude(p[3] - center) <= radiusSqr)
        return Sphere(center, std::sqrt(radiusSqr));

    Sphere sphere;
    if (CalculateSphereFrom4Points(p, sphere))
        return sphere;
    // On failure the sphere from CalculateSphereFrom4Points covers just the four picked points, so
    // it is dropped and one is built from all eight corners.
    return FrustumEnclosingSphere(corners, 8);
}

bool CalculateSphereFrom4Points(const Vector3f points[4], Sphere& sphere)
{
    // Doubles, because the determinants subtract large products of coordinates and their squares,
    // which would cancel badly in float.
    double x[4], y[4], z[4], q[4];
    double scale = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        x[i] = points[i].x;
        y[i] = points[i].y;
        z[i] = points[i].z;
        q[i] = x[i] * x[i] + y[i] * y[i] + z[i] * z[i];
        // A squared length, which is why the flatness test multiplies it by its own root to get a
        // cube.
        scale = std::max(scale, double(SqrMagnitude(points[i] - points[0])));
    }
    // Each argument is a column with one entry per point, so row i of the matrix belongs to
    // points[i].
    auto det = [&](const double* c0, const double* c1, const double* c2, const double* c3) {
        const double rows[4][4] = {{c0[0], c1[0], c2[0], c3[0]},
                                   {c0[1], c1[1], c2[1], c3[1]},
                                   {c0[2], c1[2], c2[2], c3[2]},
                                   {c0[3], c1[3], c2[3], c3[3]}};
        return FrustumDeterminant4(rows);
    };
    const double one[4] = {1, 1, 1, 1};
    const double a = det(x, y, z, one);
    // a is six times the tetrahedron's volume: compared with the cube of its
    // longest edge from point 0, a flat tetrahedron has no usable circumsphere.
    if (!(std::fabs(a) > 1e-9 * scale * std::sqrt(scale)))
    {
        // The negated comparison also brings NaN input here, as well as four coincident points,
        // where both sides are 0. The sphere is filled in before returning false.
        sphere = FrustumEnclosingSphere(points, 4);
        return false;
    }
    // Cramer's rule on q = 2*cx*x + 2*cy*y + 2*cz*z + k, one equation per point, where k is the
    // squared radius minus the centre's squared length. Replacing one column by q gives each
    // unknown, and k comes out as -c / a. For (1,1,1), (1,-1,-1), (-1,1,-1), (-1,-1,1) every q is
    // 3, so the centre is 0, c / a is -3 and the squared radius is 3.
    const double dx = det(q, y, z, one);
    const double dy = det(x, q, z, one);
    const double dz = det(x, y, q, one);
    const double c = det(q, x, y, z);
    const double cx = dx * 0.5 / a, cy = dy * 0.5 / a, cz = dz * 0.5 / a;
    const double radiusSqr = cx * cx + cy * cy + cz * cz - c / a;
    // Rounding can push a tiny squared radius below zero, hence the clamp before the root.
    sphere = Sphere(Vector3f(float(cx), float(cy), float(cz)), float(std::sqrt(std::max(radiusSqr, 0.0))));
    return true;
}

// Walks the edges a to b and emits b when it is inside, with the cut before it on an entering edge
// to keep the winding. Clipping the square (0,0), (2,0), (2,2), (0,2) to x <= 1 yields (1,0),
// (1,2), (0,2), (0,0). The input must not lie in out, which is cleared first; cuts is not cleared,
// so a caller can gather the cuts of several polygons.
bool ClipPolygonByPlane(const Vector3f* points, int count, const Plane& plane, ClipPolygon& out, ClipPolygon& cuts)
{
    out.Clear();
    if (count <= 2)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = points[i];
        const Vector3f& b = points[(i + 1) % count];
        // A point exactly on the plane counts as inside, so an edge lying in the plane is kept and
        // makes no cut.
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        if (aInside && bInside)
            out.Add(b);
        else if (aInside != bInside)
        {
            Vector3f cut;
            if (IntersectSegmentPlane(a, b, plane, &cut))
            {
                out.Add(cut);
                cuts.Add(cut);
            }
            if (bInside)
                out.Add(b);
        }
    }
    return out.count > 0;
}

namespace
{
// A polygon's homogeneous vertices, in a stage buffer.
struct ClippedPolygonSpan
{
    // An index into the stage buffer, where polygons are packed back to back.
    int first;
    int count;
};

// Clips every polygon of in against value(v) >= 0 into out; false when out
// would overflow.
template <typename Value>
bool ClipHomogeneousStage(const Vector4f* in, const ClippedPolygonSpan* spans, int polygonCount, Vector4f* out,
                          ClippedPolygonSpan* outSpans, Value value)
{
    // Counts vertices over all polygons together, so the capacity is shared. After a false return
    // the output spans are incomplete and must not be read.
    int written = 0;
    for (int p = 0; p < polygonCount; ++p)
    {
        // A polygon keeps its index even when nothing of it is left; its count is then 0.
        outSpans[p].first = written;
        const Vector4f* v = in + spans[p].first;
        const int n = spans[p].count;
        for (int i = 0; i < n; ++i)
        {
            const Vector4f& a = v[i];
            const Vector4f& b = v[(i + 1) % n];
            const float va = value(a);
            const float vb = value(b);
            if (va >= 0.0f)
            {
                if (written == kClippedPolygonsMaxVertices)
                    return false;
                out[written++] = a;
            }
            // Strictly negative, so a vertex with value 0 is emitted once by the test above and
            // not again as a cut.
            if (va * vb < 0.0f)
            {
                if (written == kClippedPolygonsMaxVertices)
                    return false;
                // The signs differ, so the divisor is not zero. With va = 3 and vb = -1, t is 0.75
                // and the value at the cut is 3 - 4 * 0.75 = 0.
                const float t = va / (va - vb);
                out[written++] = Vector4f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                          a.w + (b.w - a.w) * t);
            }
        }
        outSpans[p].count = written - outSpans[p].first;
    }
    return true;
}
} // namespace

void CalculateClippedPolygonsNDCBounds(const Vector3f* points, const int* counts, int polygonCount,
                                       const Matrix4x4f& matrix, MinMaxAABB& box)
{
    bool fits = polygonCount >= 0 && polygonCount <= kClippedPolygonsMaxPolygons;
    int total = 0;
    for (int p = 0; fits && p < polygonCount; ++p)
    {
        // Comparing with the room left keeps the sum from overflowing: counts of 40 and 40 fail on
        // the second, as only 24 remain. Negative counts fail as well, before any point is read.
        fits = counts[p] >= 0 && counts[p] <= kClippedPolygonsMaxVertices - total;
        total += fits ? counts[p] : 0;
    }

    Vector4f stageA[kClippedPolygonsMaxVertices];
    Vector4f stageB[kClippedPolygonsMaxVertices];
    ClippedPolygonSpan spansA[kClippedPolygonsMaxPolygons];
    ClippedPolygonSpan spansB[kClippedPolygonsMaxPolygons];
    if (fits)
    {
        int first = 0;
        for (int p = 0; p < polygonCount; ++p)
        {
            spansA[p] = {first, counts[p]};
            for (int i = 0; i < counts[p]; ++i)
                stageA[first + i] = matrix.MultiplyVector4(Vector4f(points[first + i], 1.0f));
            first += counts[p];
        }
        // The stages swap buffers, so the final polygons are back in stageA and spansA. The second
        // stage may overwrite stageA because the first has finished reading it.
        fits = ClipHomogeneousStage(stageA, spansA, polygonCount, stageB, spansB, [](const Vector4f& v) { return v.w; }) &&
               ClipHomogeneousStage(stageB, spansB, polygonCount, stageA, spansA,
                                    [](const Vector4f& v) { return v.z + v.w; });
    }
    if (!fits)
    {
        // More than the buffers hold: the whole cube is the safe answer.
        box = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
        return;
    }

    for (int p = 0; p < polygonCount; ++p)
        for (int i = 0; i < spansA[p].count; ++i)
        {
            const Vector4f& v = stageA[spansA[p].first + i];
            box.Encapsulate(Vector3f(v.x / v.w, v.y / v.w, v.z / v.w));
        }
    // x, y and the far side of z are not clipped, only limited here, and so is whatever box held
    // on entry. A box that is still empty stays empty, since this can only raise the minimum and
    // lower the maximum.
    box.m_Min = Max(box.m_Min, Vector3f(-1, -1, -1));
    box.m_Max = Min(box.m_Max, Vector3f(1, 1, 1));
}

void CalculateLightHullPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& points)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // Normals point into the box: the first plane gives y - lo.y, the second hi.y - y, both
    // non-negative inside.
    const Plane boxPlanes[6] = {Plane(0, 1, 0, -lo.y), Plane(0, -1, 0, hi.y), Plane(1, 0, 0, -lo.x),
                                Plane(-1, 0, 0, hi.x), Plane(0, 0, 1, -lo.z), Plane(0, 0, -1, hi.z)};
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                         {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // Six faces and at most one cap for each of the first five planes.
    constexpr int kMaxPolygons = 11;
    ClipPolygon buffers[2][kMaxPolygons];
    ClipPolygon cuts;
    int polygonCount = 6;
    for (int f = 0; f < 6; ++f)
    {
        buffers[0][f].Clear();
        for (int k = 0; k < 4; ++k)
            buffers[0][f].Add(corners[kFaces[f][k]]);
    }

    int current = 0;
    for (int planeIndex = 0; planeIndex < 6; ++planeIndex)
    {
        // Each plane reads one buffer and writes the other, so no polygon is overwritten while it
        // is being clipped.
        ClipPolygon* in = buffers[current];
        ClipPolygon* out = buffers[current ^ 1];
        cuts.Clear();
        int outCount = 0;
        for (int p = 0; p < polygonCount; ++p)
        {
            // A polygon that vanishes does not advance outCount; its slot is reused, and
            // ClipPolygonByPlane clears it first.
            ClipPolygon& target = out[outCount];
            if (!ClipPolygonByPlane(in[p].points, in[p].count, boxPlanes[planeIndex], target, cuts))
                continue;
            // A clipped polygon too large for its buffer keeps all its points
            // unclipped: a larger hull only costs shadow resolution.
            if (target.overflow)
                target = in[p];
            ++outCount;
        }
        // The cap closes the hole the plane cut, so that later planes can cut it too and find
        // corners of the scene box inside the frustum. After the last plane it would only repeat
        // cuts already held by the faces. Its points come face by face, not necessarily in order
        // around the section. One with fewer than 3 points is dropped at the next plane.
        if (planeIndex < 5 && cuts.count > 0 && outCount < kMaxPolygons)
            out[outCount++] = cuts;
        polygonCount = outCount;
        current ^= 1;
    }
    if (polygonCount == 0)
        return;

    size_t total = 0;
    for (int p = 0; p < polygonCount; ++p)
        total += size_t(buffers[current][p].count);
    // Room for each point and its ray exit, on top of what the caller already has in the list.
    points.reserve(points.size() + total * 2);

    const Vector3f ray = -direction;
    for (int p = 0; p < polygonCount; ++p)
    {
        const ClipPolygon& polygon = buffers[current][p];
        for (int i = 0; i < polygon.count; ++i)
        {
            const Vector3f& point = polygon.points[i];
            points.push_back(point);
            // Slab test: enter and leave bound the part of the ray inside the scene box, in
            // multiples of ray. Starting enter at 0 excludes what lies behind the point.
            float enter = 0.0f;
            float leave = 1e30f;
            bool empty = false;
            for (int axis = 2; axis >= 0 && !empty; --axis)
            {
                const float d = ray[axis];
                // A ray parallel to this pair of sides never crosses them, so the point itself
                // decides, and the division by d is avoided.
                if (std::fabs(d) <= 1e-10f)
                {
                    empty = point[axis] < lo[axis] || point[axis] > hi[axis];
                    continue;
                }
                // With ray (0, 1, 0), a point at y = 5 and bounds -100 to 100, t0 is -105 and t1
                // is 95, which puts the exit at y = 100. A negative d gives the two in reverse
                // order, hence the swap.
                float t0 = (lo[axis] - point[axis]) / d;
                float t1 = (hi[axis] - point[axis]) / d;
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                empty = enter > leave;
            }
            // Rounding can leave a cut point slightly outside the box; it then stays in the list
            // without an exit point.
            if (empty)
                continue;
            points.push_back(point + ray * (leave >= 0.0f ? leave : enter));
        }
    }
}

// Clip space keeps -w <= x <= w, and likewise y and z, so each bound is row 3 plus or minus a row,
// non-negative inside. For the identity matrix, axis 0 gives (1, 0, 0, 1) and (-1, 0, 0, 1), that
// is x >= -1 and x <= 1.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    const Vector4f r3 = matrix.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f r = matrix.GetRow(axis);
        Plane plus(r3.x + r.x, r3.y + r.y, r3.z + r.z, r3.w + r.w);
        Plane minus(r3.x - r.x, r3.y - r.y, r3.z - r.z, r3.w - r.w);
        // Scaling by a positive length leaves the inside test unchanged and makes
        // GetDistanceToPoint a true distance.
        plus.Normalize();
        minus.Normalize();
        planes[axis * 2] = plus;
        planes[axis * 2 + 1] = minus;
    }
}

float ExtractProjectionPlanesSafeFar(const Matrix4x4f& matrix, Plane planes[6])
{
    const Vector4f r3 = matrix.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f r = matrix.GetRow(axis);
        Plane plus(r3.x + r.x, r3.y + r.y, r3.z + r.z, r3.w + r.w);
        plus.Normalize();
        planes[axis * 2] = plus;
        Plane minus(r3.x - r.x, r3.y - r.y, r3.z - r.z, r3.w - r.w);
        // Only the far plane, the minus side of axis 2, takes the guarded path.
        if (axis < 2)
            minus.Normalize();
        else
        {
            // A far plane at infinity has no normal: it stays zero.
            const float length = Magnitude(minus.normal);
            // The length is measured before this line replaces the normal, because the distance
            // has to be divided by the original one: normal (0, 0, -2) with distance 80 becomes
            // (0, 0, -1) with 40.
            minus.normal = NormalizeSafe(minus.normal);
            if (length > 0.00001f)
                minus.distance /= length;
        }
        planes[axis * 2 + 1] = minus;
    }
    return planes[5].distance;
}
