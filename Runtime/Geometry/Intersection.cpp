/*
 * Decides overlap, culling and ray hits for simple shapes by plain arithmetic on the arguments,
 * with no state kept between calls. The box functions work axis by axis, and the sphere tests
 * reduce to a squared distance from a point to a box. Plane culling rests on a single signed reach
 * per plane. PrepareOptimizedPlanes must run before the four-plane tests, and the padded count it
 * returns is what they expect. The ray and segment functions solve for a parameter t and reject
 * near-zero divisors before dividing.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bits 0, 1 and 2 of the index choose the high side of x, y and z, so corner 5 (binary 101) is
// (hi.x, lo.y, hi.z). Callers that index the corners depend on this numbering.
void CalculateAABBCornerPoints(const AABB& box, Vector3f corners[8])
{
    const Vector3f lo = box.m_Center - box.m_Extent;
    const Vector3f hi = box.m_Center + box.m_Extent;
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i])
            return false;
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // The comparison is negated rather than written as >=, so a NaN in either box counts as a
    // miss.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectionAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& overlap)
{
    if (!a.Intersects(b))
        return false;
    // Each limit is computed from limits of its own kind, so overlap may be the same object as a
    // or b: m_Min is not read again after it is overwritten.
    overlap.m_Min = Max(a.m_Min, b.m_Min);
    overlap.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // An axis on which p lies between the faces adds nothing. For a box from 0 to 2 and p =
        // (5, -1, 1) the deltas are 3, 1 and 0, and the sum is 10.
        float delta = 0.0f;
        if (p[i] < lo[i])
            delta = lo[i] - p[i];
        else if (p[i] > hi[i])
            delta = p[i] - hi[i];
        sum += delta * delta;
    }
    return sum;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Comparing squares avoids a square root. Because the comparison is strict, a sphere of radius
    // 0 misses even when its centre lies inside the box.
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix, uint32_t transformType,
                                    const Sphere& sphere)
{
    const float radiusSqr = sphere.radius * sphere.radius;
    if (transformType & kNonUniformScaleTransform)
    {
        // v runs from the moved box's centre to the sphere's centre, so the translation is already
        // out of the way and the tests below need only the matrix axes.
        const Vector3f v = sphere.center - matrix.MultiplyPoint3(localBox.m_Center);
        if (Dot(v, v) < radiusSqr)
            return true;

        Vector3f axes[3] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
        float lengths[3];
        for (int i = 0; i < 3; ++i)
        {
            lengths[i] = Magnitude(axes[i]);
            // An axis of length zero stays a zero vector, since dividing it by its length would
            // produce NaN.
            if (lengths[i] > 0.0f)
                axes[i] /= lengths[i];
        }
        // With unit axes these dot products are cosines, so skew measures how far the moved box is
        // from having right angles, whatever its scale.
        const float skew = std::max(std::max(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2]))),
                                    std::fabs(Dot(axes[2], axes[0])));
        if (skew <= 1e-4f)
        {
            // On perpendicular axes the gaps are independent components, so their squares add up
            // to the squared distance. With x stretched by 2, a unit box reaches x = 2; a sphere
            // at x = 2.5 leaves a gap of 0.5, and 0.25 is below 0.36 (radius 0.6) but not below
            // 0.16 (radius 0.4).
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i)
            {
                const float gap = std::max(0.0f, std::fabs(Dot(v, axes[i])) - std::fabs(localBox.m_Extent[i] * lengths[i]));
                sum += gap * gap;
            }
            return sum < radiusSqr;
        }

        // Skewed axes: separate along the box's face normals, the rows of the
        // inverse of the axis matrix.
        Matrix4x4f axisMatrix;
        axisMatrix.SetBasis(matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ());
        Matrix4x4f inverse;
        InvertMatrix4x4_General3D(axisMatrix, inverse);
        const Vector3f columns[3] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
        // Gaps along slanted normals are not independent and must not be summed. The largest one
        // is a lower bound on the distance, so a miss is certain, while a sphere just off an edge
        // or corner can still count as a hit.
        float largestGap = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            // Row i of the inverse is perpendicular to the other two columns, which makes it the
            // normal of face pair i. For the same reason only column i contributes to the half
            // extent along it.
            Vector3f normal(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
            const float length = Magnitude(normal);
            // A row too short to normalise becomes the zero normal, whose gap is 0, so it never
            // separates the two shapes.
            normal = length > 1e-5f ? normal / length : Vector3f::zero;
            const float halfExtent = std::fabs(localBox.m_Extent[i] * Dot(columns[i], normal));
            largestGap = std::max(largestGap, std::fabs(Dot(v, normal)) - halfExtent);
        }
        return largestGap < sphere.radius;
    }

    // Rotation and uniform scale: take the sphere into the box's space.
    const float k = (transformType & kUniformScaleTransform) ? 1.0f / Magnitude(matrix.GetAxisX()) : 1.0f;
    const Vector3f offset = sphere.center - matrix.GetPosition();
    // Each dot product with an axis of length s gives the local coordinate times s squared, hence
    // the factor k * k with k = 1 / s, while the radius shrinks by k alone. With scale 2 and no
    // rotation, an offset of 6 gives 12, and 12 * 0.25 is 3.
    const Vector3f local(Dot(matrix.GetAxisX(), offset), Dot(matrix.GetAxisY(), offset), Dot(matrix.GetAxisZ(), offset));
    return IntersectAABBSphere(localBox, Sphere(local * (k * k), sphere.radius * k));
}

// The farthest corner along a world axis takes, for each column, the sign that makes its term
// positive, which is what the absolute values do. A matrix row (0, -2, 0) with extents (1, 3, 1)
// gives 6. Without fabs, rotated or mirrored boxes would shrink or turn negative.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    const Vector3f center = matrix.MultiplyPoint3(box.m_Center);
    Vector3f extent(0, 0, 0);
    for (int row = 0; row < 3; ++row)
    {
        float sum = 0;
        for (int column = 0; column < 3; ++column)
            sum += std::fabs(matrix.Get(row, column)) * box.m_Extent[column];
        extent[row] = sum;
    }
    return AABB(center, extent);
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    CalculateAABBCornerPoints(box, corners);
    // Growing the bounds corner by corner works only if a default MinMaxAABB starts out empty, so
    // that the first corner sets both limits.
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    return bounds.ToAABB();
}

MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& matrix)
{
    MinMaxAABB bounds;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                              (i & 4) ? box.m_Max.z : box.m_Min.z);
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    }
    return bounds;
}

namespace
{
// The signed distance of the box's corner furthest in front of the plane, in
// one fixed order so that every plane test agrees to the bit.
inline float GeometryBoxPlaneReach(const AABB& box, float nx, float ny, float nz, float d)
{
    // The callers look only at the sign, so the normal need not have unit length. For the plane
    // (1, 0, 0, -1) and a box from x = -1 to 0.999, the centre gives -1.0005, the extent adds
    // 0.9995, and the reach of -0.001 culls the box.
    float reach = nx * box.m_Center.x + ny * box.m_Center.y + nz * box.m_Center.z + d;
    reach += std::fabs(nx) * box.m_Extent.x;
    reach += std::fabs(ny) * box.m_Extent.y;
    reach += std::fabs(nz) * box.m_Extent.z;
    return reach;
}
} // namespace

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    // One plane with the whole box behind it is enough to cull. A box that is outside the volume
    // but straddles every plane it is tested against is kept, so true means "not ruled out" rather
    // than "overlaps".
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        if (GeometryBoxPlaneReach(box, p.normal.x, p.normal.y, p.normal.z, p.distance) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The loop stops once no set bits remain, so the highest set bit decides how far planes is
    // read. Mask 4 steps over planes 0 and 1 and tests planes[2] alone.
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) == 0)
            continue;
        const Plane& p = planes[i];
        if (GeometryBoxPlaneReach(box, p.normal.x, p.normal.y, p.normal.z, p.distance) < 0.0f)
            return false;
    }
    return true;
}

int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlaneBlock* out)
{
    if (count <= 0)
        return 0;
    const int blocks = GetOptimizedPlaneBlockCount(count);
    for (int b = 0; b < blocks; ++b)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // The index is clamped to the last plane. With count 5, the second block asks for
            // planes 4 to 7 and gets plane 4 in all four lanes.
            const Plane& p = planes[std::min(b * 4 + lane, count - 1)];
            out[b].nx[lane] = p.normal.x;
            out[b].ny[lane] = p.normal.y;
            out[b].nz[lane] = p.normal.z;
            out[b].d[lane] = p.distance;
        }
    }
    return blocks * 4;
}

#if defined(__SSE2__)
bool IntersectAABBOptimizedPlanes(const AABB& box, const OptimizedPlaneBlock* planes, int paddedCount)
{
    // The same operations in the same order as the one-plane test, four
    // planes a step, so that both agree to the bit.
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 zero = _mm_setzero_ps();
    // The division drops a remainder, so paddedCount has to be the value PrepareOptimizedPlanes
    // returned. Passing a raw count of 5 would test the first block only and ignore the fifth
    // plane.
    for (int b = 0; b < paddedCount / 4; ++b)
    {
        const OptimizedPlaneBlock& block = planes[b];
        // _mm_load_ps requires 16-byte aligned addresses, which the alignment of
        // OptimizedPlaneBlock provides.
        const __m128 nx = _mm_load_ps(block.nx), ny = _mm_load_ps(block.ny), nz = _mm_load_ps(block.nz);
        __m128 reach = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz)),
                                  _mm_load_ps(block.d));
        // The mask clears the sign bit, which is fabs for four floats at once. The three terms are
        // added one by one because float addition is not associative, and summing them first could
        // round differently from GeometryBoxPlaneReach.
        reach = _mm_add_ps(reach, _mm_mul_ps(_mm_and_ps(nx, absMask), ex));
        reach = _mm_add_ps(reach, _mm_mul_ps(_mm_and_ps(ny, absMask), ey));
        reach = _mm_add_ps(reach, _mm_mul_ps(_mm_and_ps(nz, absMask), ez));
        if (_mm_movemask_ps(_mm_cmplt_ps(reach, zero)) != 0)
            return false;
    }
    return true;
}

bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const OptimizedPlaneBlock* planes, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.center.x), cy = _mm_set1_ps(sphere.center.y), cz = _mm_set1_ps(sphere.center.z);
    // The radius is compared directly with n·c + d, so the normals must have unit length for the
    // limit to be a real distance.
    const __m128 limit = _mm_set1_ps(-sphere.radius);
    for (int b = 0; b < paddedCount / 4; ++b)
    {
        const OptimizedPlaneBlock& block = planes[b];
        const __m128 distance =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(block.nx), cx), _mm_mul_ps(_mm_load_ps(block.ny), cy)),
                                  _mm_mul_ps(_mm_load_ps(block.nz), cz)),
                       _mm_load_ps(block.d));
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, limit)) != 0)
            return false;
    }
    return true;
}
#else
bool IntersectAABBOptimizedPlanes(const AABB& box, const OptimizedPlaneBlock* planes, int paddedCount)
{
    for (int b = 0; b < paddedCount / 4; ++b)
    {
        const OptimizedPlaneBlock& block = planes[b];
        // All four lanes are evaluated before the exit, as in the SSE2 version; the result is the
        // same as stopping at the first plane behind.
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
            behind |= GeometryBoxPlaneReach(box, block.nx[lane], block.ny[lane], block.nz[lane], block.d[lane]) < 0.0f;
        if (behind)
            return false;
    }
    return true;
}

bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const OptimizedPlaneBlock* planes, int paddedCount)
{
    const Vector3f& c = sphere.center;
    for (int b = 0; b < paddedCount / 4; ++b)
    {
        const OptimizedPlaneBlock& block = planes[b];
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
            behind |= block.nx[lane] * c.x + block.ny[lane] * c.y + block.nz[lane] * c.z + block.d[lane] < -sphere.radius;
        if (behind)
            return false;
    }
    return true;
}

#endif

float CalculateSmallestPlaneViolation(const Vector3f& p, const Plane* planes, int count)
{
    float smallest = 0.0f;
    // A flag is needed because smallest starts at 0 and no negative distance exceeds that. With
    // distances -3 and -0.5, the first is taken through the flag, the second because it is larger,
    // and 0.5 is returned.
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(p);
        if (distance < 0.0f && (!found || distance > smallest))
        {
            smallest = distance;
            found = true;
        }
    }
    return found ? -smallest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denominator = Dot(plane.normal, ray.direction);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    // t counts multiples of ray.direction, so it is a distance only when the direction has unit
    // length. From (0, 2, 0) along (0, -1, 0) to the plane y = 0 it is (-2 - 0) / -1 = 2.
    const float hit = (-Dot(plane.normal, ray.origin) - plane.distance) / denominator;
    if (t != nullptr)
        *t = hit;
    return hit > 0.0f;
}

bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float* t)
{
    // This exit comes before IntersectRayPlane runs, so t is left unwritten when the ray goes
    // through the back.
    if (Dot(plane.normal, ray.direction) > 0.0f)
        return false;
    return IntersectRayPlane(ray, plane, t);
}

float IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, int* index)
{
    float nearest = -1.0f;
    int nearestIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        float t;
        // t is read only after a hit, when it has been written. The index check lets the first hit
        // replace the -1 marker, and the strict < keeps the earlier plane on a tie.
        if (IntersectRayPlaneFrontFacing(ray, planes[i], &t) && (nearestIndex < 0 || t < nearest))
        {
            nearest = t;
            nearestIndex = i;
        }
    }
    if (index != nullptr)
        *index = nearestIndex;
    return nearest;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point)
{
    const Vector3f ab = b - a;
    // m is not divided by the segment's length, so the threshold below concerns the change in
    // plane distance from a to b, not an angle.
    const float m = Dot(plane.normal, ab);
    if (std::fabs(m) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / m;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    if (point != nullptr)
        *point = a + ab * t;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0, const Vector2f& q1,
                            Vector2f* point)
{
    const Vector2f d = p1 - p0;
    const Vector2f e = q1 - q0;
    const float g = d.x * e.y - d.y * e.x;
    if (std::fabs(g) <= 1e-6f)
        return false;
    const Vector2f w = q0 - p0;
    // Taking the cross product of p0 + d t = q0 + e s with e removes s and leaves t. For (3, 0) to
    // (3, 2) against the line y = 1 through (0, 1) and (1, 1), g is -2, the numerator is -1, and t
    // = 0.5 gives the point (3, 1).
    const float t = (w.x * e.y - w.y * e.x) / g;
    if (!(t >= -1e-5f && t <= 1.00001f))
        return false;
    if (point != nullptr)
        *point = p0 + d * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    // This is the Möller-Trumbore method. The sign of det depends on which side the ray comes
    // from, and dividing by the signed value makes u, v and t come out the same for either
    // winding.
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f w = ray.origin - a;
    const float u = Dot(w, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(w, e1);
    const float v = Dot(ray.direction, q) / det;
    // The u + v bound is the third edge, opposite a. With u already at least 0 it also keeps v at
    // or below 1, so v needs no upper test of its own.
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    if (t != nullptr)
        *t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return IntersectRayTriangle(ray, a, b, c, nullptr);
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram on the two edges; collinear or
    // repeated points give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
