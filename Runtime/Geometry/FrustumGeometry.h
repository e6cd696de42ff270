// Constructions on frustums: corner points, slices and their bounding
// spheres, polygon clipping, the normalized-device bounds of clipped polygons
// and the hull of what can cast a shadow into a frustum. Pure functions over
// fixed stack buffers; only CalculateLightHullPoints grows its output list.
//
// Frustum corners are numbered by their normalized device coordinates:
// 0 (-1,-1,-1), 1 (+1,-1,-1), 2 (+1,+1,-1), 3 (-1,+1,-1) on the near plane,
// 4 (-1,-1,+1), 5 (+1,-1,+1), 6 (+1,+1,+1), 7 (-1,+1,+1) on the far plane;
// corner i + 4 lies behind corner i.
#pragma once

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

// The eight corners of the frustum of a clip-to-world matrix (the inverse of
// projection times view): each corner's homogeneous image divided by its w;
// a corner whose |w| is at most 1e-7 comes back as the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f corners[8]);

// The slice of a frustum between two fractions of the way from the near to
// the far plane. out may be corners.
void CalculateFrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8]);

// The apex (the matrix translation) and the four base corners, the affine
// images of (-h,-h,distance), (h,-h,distance), (h,h,distance), (-h,h,distance)
// with h = distance / divisor.
void CalculatePyramidPoints(const Matrix4x4f& matrix, float distance, float divisor, Vector3f points[5]);

// A sphere holding a frustum slice: the sphere on the far diagonal (corners 5
// and 7) when it holds corners 0 and 3, else the one on the near diagonal
// (corners 0 and 3) when it holds 5 and 7, else the circumsphere of corners
// 0, 3, 5 and 7. A degenerate slice, whose four points have no circumsphere,
// gets the sphere around its eight corners.
Sphere CalculateFrustumSliceBoundingSphere(const Vector3f corners[8]);

// The circumsphere of four points. Four coplanar (or coincident) points have
// none: then the result is false and sphere is the one around the four
// points (centre of their bounds, radius to the furthest).
bool CalculateSphereFrom4Points(const Vector3f points[4], Sphere& sphere);

// A polygon in a fixed buffer. Points beyond the capacity are not stored and
// set overflow.
struct ClipPolygon
{
    static constexpr int kCapacity = 64;
    Vector3f points[kCapacity];
    int count = 0;
    bool overflow = false;

    void Clear()
    {
        count = 0;
        overflow = false;
    }
    void Add(const Vector3f& p)
    {
        if (count < kCapacity)
            points[count++] = p;
        else
            overflow = true;
    }
};

// Clips the polygon of count points by the plane (a point is outside when
// n·p + d < 0) into out, appending every point where an edge crosses the
// plane to cuts. Fewer than 3 points give an empty polygon. Returns whether
// out has points.
bool ClipPolygonByPlane(const Vector3f* points, int count, const Plane& plane, ClipPolygon& out, ClipPolygon& cuts);

// Grows box by the normalized device coordinates of the polygons (counts
// gives each polygon's point count) transformed by matrix and clipped against
// w >= 0 and z + w >= 0, then clamps it to -1..1. At most
// kClippedPolygonsMaxPolygons polygons and kClippedPolygonsMaxVertices
// vertices at every clipping stage fit the working buffers; larger input makes
// box the whole -1..1 cube.
constexpr int kClippedPolygonsMaxPolygons = 8;
constexpr int kClippedPolygonsMaxVertices = 64;
void CalculateClippedPolygonsNDCBounds(const Vector3f* points, const int* counts, int polygonCount,
                                       const Matrix4x4f& matrix, MinMaxAABB& box);

// Appends to points the corners of the frustum (its 8 corners) clipped to the
// scene bounds, each followed by where the ray from it against direction
// leaves the scene bounds: together they enclose everything in the scene
// bounds that can cast a shadow into the frustum along direction.
void CalculateLightHullPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& sceneBounds,
                              dynamic_array<Vector3f>& points);

// The six planes of a projection (or projection times view) matrix, facing
// inwards, in the order left, right, bottom, top, near, far: row 3 plus or
// minus rows 0, 1 and 2, each divided by the length of its normal.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// The same, except that the far plane is normalized safely (a normal of
// length 0.00001 or less becomes zero and its distance is kept, as when the
// far plane lies at infinity); answers the far plane's distance.
float ExtractProjectionPlanesSafeFar(const Matrix4x4f& matrix, Plane planes[6]);
