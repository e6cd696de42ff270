// Allocation-free tests on boxes, spheres, planes, rays, segments and
// triangles. Culling, light and shadow set-up, particles, the canvas and the
// 2D colliders all call them, so their comparisons are fixed: each function
// says whether it is strict or inclusive and which epsilon it uses. Pure
// functions; safe on any thread.
#pragma once

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

// ---- Boxes ------------------------------------------------------------------

// The 8 corners with x varying fastest, then y, then z: (-,-,-), (+,-,-),
// (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+), (+,+,+).
void CalculateAABBCornerPoints(const AABB& box, Vector3f corners[8]);
// Every face of inner within outer (inclusive).
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
// On every axis |c1 - c2| < e1 + e2: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// The same with <=: touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// When a and b intersect (touching counts), overlap = the larger minima and
// the smaller maxima, and true; otherwise false and overlap untouched.
bool IntersectionAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& overlap);
// The squared distance from p to the box; 0 inside.
float CalculateSqrDistance(const Vector3f& p, const AABB& box);
// Squared distance < radius squared (strict): a sphere that touches the box
// does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
// The local box moved by matrix (of the given transform type flags) against
// a world sphere; exact for rotations and uniform scale, a separating-axis
// test on the box's face normals for non-uniform scale.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix, uint32_t transformType,
                                    const Sphere& sphere);

// The box that holds box moved by the affine matrix: the centre transformed,
// extent i = sum over j of |m(i, j)| e(j).
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// The same from the 8 transformed corners.
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix);
// The bounds of the 8 transformed corners of box.
MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& matrix);

// ---- Planes -----------------------------------------------------------------

// False when the box lies wholly behind one of the planes (n·c + d + |n|·e
// < 0, so a box touching a plane from behind is kept); true otherwise, and
// for count <= 0.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
// The six planes of a frustum.
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// The same test, plane i only when bit i of mask is set (mask 0: true).
bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Four planes regrouped for the four-at-a-time tests: the normals' x, y and z
// of the four, then their distances.
struct alignas(16) OptimizedPlaneBlock
{
    float nx[4];
    float ny[4];
    float nz[4];
    float d[4];
};
static_assert(sizeof(OptimizedPlaneBlock) == 64, "four 16-byte vectors a block");

// The number of blocks that count planes take.
constexpr int GetOptimizedPlaneBlockCount(int count) { return count > 0 ? (count + 3) / 4 : 0; }
// Regroups count planes into blocks of four (out holds
// GetOptimizedPlaneBlockCount(count) blocks); a missing fourth plane repeats
// the last plane, so that the padding never changes a result. Returns the
// padded count (count rounded up to a multiple of 4; 0 for count <= 0).
int PrepareOptimizedPlanes(const Plane* planes, int count, OptimizedPlaneBlock* out);
// IntersectAABBPlaneBounds over prepared planes.
bool IntersectAABBOptimizedPlanes(const AABB& box, const OptimizedPlaneBlock* planes, int paddedCount);
// False when for some plane n·c + d < -radius.
bool IntersectSphereOptimizedPlanes(const Sphere& sphere, const OptimizedPlaneBlock* planes, int paddedCount);

// Among the planes that p lies behind, the one closest to zero: the magnitude
// of its signed distance; 0 when p is in front of every plane or count <= 0.
float CalculateSmallestPlaneViolation(const Vector3f& p, const Plane* planes, int count);

// ---- Rays and segments ------------------------------------------------------

// |n·direction| <= 1e-6 misses (parallel); t = (-(n·origin) - d) / (n·direction)
// and a hit needs t > 0 (a hit at t = 0 misses). t is written either way when
// the ray is not parallel.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// As IntersectRayPlane; a ray leaving through the plane's back (n·direction
// > 0) also misses.
bool IntersectRayPlaneFrontFacing(const Ray& ray, const Plane& plane, float* t);
// The smallest t of the front-facing hits and the plane's index; -1 and index
// -1 without a hit or for count <= 0.
float IntersectRayPlanesNearest(const Ray& ray, const Plane* planes, int count, int* index);
// m = n·(b - a); |m| <= 1e-6 misses; t = (-(n·a) - d) / m must lie in 0..1
// (inclusive); point = a + (b - a) t.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point);
// The segment p0-p1 against the infinite line through q0 and q1: the cross
// product of the two directions at most 1e-6 in magnitude misses (parallel);
// otherwise t along the segment from the crossing must lie in -1e-5..1.00001
// (only the segment's range is checked) and point = p0 + (p1 - p0) t.
bool IntersectSegmentLine2D(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0, const Vector2f& q1,
                            Vector2f* point);
// The canvas clipping's name for the same function.
inline constexpr auto& IntersectSegmentWithLine = IntersectSegmentLine2D;

// The ray against triangle a, b, c (either winding): |det| < 1e-6 misses, the
// barycentric coordinates must lie within the triangle (edges included) and
// t >= 0.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Half the length of (b - a) x (c - a).
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
