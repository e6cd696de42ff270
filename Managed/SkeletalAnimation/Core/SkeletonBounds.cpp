/*
 * Turns the bounding-box attachments of a skeleton's slots into world-space polygons and answers
 * hit tests against them. Update refills two parallel lists, so that boundingBoxes[i] and
 * polygons[i] describe the same slot, and can then call AabbCompute to fold the vertices into one
 * enclosing box. The Aabb tests read only that box, while ContainsPoint and IntersectsSegment walk
 * the polygons and use the matching index to return the attachment. The box tests are thus current
 * only if AabbCompute ran after the last change of the polygons.
 */
#include "Managed/SkeletalAnimation/Core/SkeletonBounds.h"

#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/Polygon.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"

#include <algorithm>

namespace SkeletalAnimation
{
void SkeletonBounds_o::Constructor()
{
    polygonPool = ExposedList<Polygon_o*>::New();
    boundingBoxes = ExposedList<BoundingBoxAttachment_o*>::New();
    polygons = ExposedList<Polygon_o*>::New();
}

float SkeletonBounds_o::get_Width()
{
    return maxX - minX;
}

float SkeletonBounds_o::get_Height()
{
    return maxY - minY;
}

// With updateAabb false, minX to maxY keep their earlier values although the polygons have
// changed, until AabbCompute is called.
void SkeletonBounds_o::Update(Skeleton_o* skeleton, bool updateAabb)
{
    ExposedList<Slot_o*>* slots = vo::NullCheck(skeleton)->slots;
    boundingBoxes->Clear(true);
    // The polygons must reach the pool before their list is cleared, or they could not be reused
    // below.
    for (int32_t i = 0; i < polygons->Count; ++i)
        polygonPool->Add(polygons->Data()[i]);
    polygons->Clear(true);

    vo::ClassInfo* boxClass = BoundingBoxAttachment_o::vo_Class();
    for (int32_t i = 0; i < slots->Count; ++i)
    {
        Slot_o* slot = slots->Data()[i];
        auto* box = static_cast<BoundingBoxAttachment_o*>(vo::IsInst(slot->attachment, boxClass));
        if (box == nullptr)
            continue;
        boundingBoxes->Add(box);
        Polygon_o* polygon;
        if (polygonPool->Count > 0)
        {
            // Taking the last entry makes reuse last in, first out: after a frame with polygons A
            // and B, the first box now gets B. A polygon kept by a caller may therefore belong to
            // another box after the next Update.
            polygon = polygonPool->Data()[polygonPool->Count - 1];
            polygonPool->RemoveAt(polygonPool->Count - 1);
        }
        else
            polygon = vo::New<Polygon_o>();
        polygons->Add(polygon);
        const int32_t count = static_cast<int32_t>(vo::NullCheck(box->vertices)->maxLength);
        // The array only ever grows, so count, not maxLength, tells how much is current. A
        // 12-float array reused for an 8-float box has count 8, and its last four floats are left
        // from earlier use.
        polygon->count = count;
        if (polygon->vertices->maxLength < static_cast<uintptr_t>(count))
            polygon->vertices = vo::Array<float>::New(count);
        box->ComputeWorldVertices(slot->bone, polygon->vertices);
    }
    if (updateAabb)
        AabbCompute();
}

void SkeletonBounds_o::AabbCompute()
{
    // With no vertices these start values stay, leaving minX above maxX, so AabbContainsPoint is
    // false for every point and the width is negative.
    float lowX = 2147483648.0f, lowY = 2147483648.0f, highX = -2147483648.0f, highY = -2147483648.0f;
    for (int32_t i = 0; i < polygons->Count; ++i)
    {
        Polygon_o* polygon = polygons->Data()[i];
        const float* v = polygon->vertices->Data();
        const int32_t n = std::min(polygon->count, static_cast<int32_t>(polygon->vertices->maxLength));
        for (int32_t j = 0; j + 1 < n; j += 2)
        {
            // std::min(lowX, x) would keep lowX when x is NaN and so lose it; the sum carries the
            // NaN on, and the second check keeps it for later vertices.
            const float x = v[j], y = v[j + 1];
            // A NaN coordinate makes the box NaN.
            lowX = (x != x || lowX != lowX) ? x + lowX : std::min(lowX, x);
            lowY = (y != y || lowY != lowY) ? y + lowY : std::min(lowY, y);
            highX = (x != x || highX != highX) ? x + highX : std::max(highX, x);
            highY = (y != y || highY != highY) ? y + highY : std::max(highY, y);
        }
    }
    minX = lowX;
    minY = lowY;
    maxX = highX;
    maxY = highY;
}

// Points on the border count as inside, unlike in the other two box tests, which need a real
// overlap.
bool SkeletonBounds_o::AabbContainsPoint(float x, float y)
{
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

// First rejects segments lying wholly on or beyond one side, then checks whether the segment's
// line crosses any of the four edges strictly between its corners. The rejection has to come
// first, because the later steps treat the line as endless.
bool SkeletonBounds_o::AabbIntersectsSegment(float x1, float y1, float x2, float y2)
{
    if ((x1 <= minX && x2 <= minX) || (y1 <= minY && y2 <= minY) || (x1 >= maxX && x2 >= maxX) ||
        (y1 >= maxY && y2 >= maxY))
        return false;
    // A vertical segment gives an infinite m. From (5,-5) to (5,15) against a box from 0 to 10,
    // both y values are infinite and fail, but dividing by m adds 0, so x is 5 and the minY edge
    // reports the hit.
    const float m = (y2 - y1) / (x2 - x1);
    float y = m * (minX - x1) + y1;
    if (y > minY && y < maxY)
        return true;
    y = m * (maxX - x1) + y1;
    if (y > minY && y < maxY)
        return true;
    float x = (minY - y1) / m + x1;
    if (x > minX && x < maxX)
        return true;
    x = (maxY - y1) / m + x1;
    if (x > minX && x < maxX)
        return true;
    return false;
}

// Boxes that merely share an edge do not intersect: with x ranges 0 to 10 and 10 to 20, the test
// 10 > 10 fails.
bool SkeletonBounds_o::AabbIntersectsSkeleton(SkeletonBounds_o* bounds)
{
    vo::NullCheck(bounds);
    return minX < bounds->maxX && maxX > bounds->minX && minY < bounds->maxY && maxY > bounds->minY;
}

// Even-odd test: each edge crossing to the left of the point flips the result. For the square
// (0,0), (10,0), (10,10), (0,10) and the point (5,5), only the edge at x = 0 counts, so the point
// is inside.
bool SkeletonBounds_o::PolygonContainsPoint(Polygon_o* polygon, float x, float y)
{
    const float* v = vo::NullCheck(polygon)->vertices->Data();
    const int32_t n = std::min(polygon->count, static_cast<int32_t>(polygon->vertices->maxLength)) & ~1;
    bool inside = false;
    int32_t prev = n - 2;
    for (int32_t i = 0; i < n; i += 2)
    {
        const float xi = v[i], yi = v[i + 1];
        const float xp = v[prev], yp = v[prev + 1];
        // One end is compared strictly and the other not, so a vertex exactly at height y is not
        // counted for both edges when the outline passes through it. It also rules out horizontal
        // edges, keeping yp - yi nonzero.
        if ((yi < y && yp >= y) || (yp < y && yi >= y))
            if (xi + (y - yi) / (yp - yi) * (xp - xi) < x)
                inside = !inside;
        prev = i;
    }
    return inside;
}

BoundingBoxAttachment_o* SkeletonBounds_o::ContainsPoint(float x, float y)
{
    for (int32_t i = 0; i < polygons->Count; ++i)
        if (PolygonContainsPoint(polygons->Data()[i], x, y))
            return boundingBoxes->Data()[i];
    return nullptr;
}

// Tests the segment against each edge, so a segment lying wholly inside the polygon without
// reaching an edge gives false.
bool SkeletonBounds_o::PolygonIntersectsSegment(Polygon_o* polygon, float x1, float y1, float x2, float y2)
{
    const float* v = vo::NullCheck(polygon)->vertices->Data();
    const int32_t n = std::min(polygon->count, static_cast<int32_t>(polygon->vertices->maxLength)) & ~1;
    if (n == 0)
        return false;
    const float width12 = x1 - x2, height12 = y1 - y2;
    const float det1 = x1 * y2 - y1 * x2;
    // Starting from the last vertex makes the closing edge the first one tested; this read is why
    // an empty polygon returns earlier.
    float x3 = v[n - 2], y3 = v[n - 1];
    for (int32_t i = 0; i < n; i += 2)
    {
        const float x4 = v[i], y4 = v[i + 1];
        const float det2 = x3 * y4 - y3 * x4;
        const float width34 = x3 - x4, height34 = y3 - y4;
        const float det3 = width12 * height34 - height12 * width34;
        // Determinant form of the crossing of two lines. Segment (-5,5) to (5,5) and edge (0,10)
        // to (0,0) give det1 = -50, det2 = 0, det3 = -100, hence x = 0 and y = 5. Parallel lines
        // make det3 zero, and the infinite or NaN result fails the range checks.
        const float x = (det1 * width34 - width12 * det2) / det3;
        if (((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) && ((x >= x1 && x <= x2) || (x >= x2 && x <= x1)))
        {
            const float y = (det1 * height34 - height12 * det2) / det3;
            if (((y >= y3 && y <= y4) || (y >= y4 && y <= y3)) && ((y >= y1 && y <= y2) || (y >= y2 && y <= y1)))
                return true;
        }
        x3 = x4;
        y3 = y4;
    }
    return false;
}

BoundingBoxAttachment_o* SkeletonBounds_o::IntersectsSegment(float x1, float y1, float x2, float y2)
{
    for (int32_t i = 0; i < polygons->Count; ++i)
        if (PolygonIntersectsSegment(polygons->Data()[i], x1, y1, x2, y2))
            return boundingBoxes->Data()[i];
    return nullptr;
}

// The polygon returned is the live pooled object, so its content holds only until the next Update.
Polygon_o* SkeletonBounds_o::GetPolygon(BoundingBoxAttachment_o* attachment)
{
    const int32_t index = boundingBoxes->IndexOf(attachment);
    return index < 0 ? nullptr : polygons->Data()[index];
}

// The accessors: plain reads and writes of the fields.
ExposedList<BoundingBoxAttachment_o*>* SkeletonBounds_o::get_BoundingBoxes()
{
    return boundingBoxes;
}
// The new list must match polygons entry by entry, since the hit tests index both with the same i.
void SkeletonBounds_o::set_BoundingBoxes(ExposedList<BoundingBoxAttachment_o*>* value)
{
    boundingBoxes = value;
}
ExposedList<Polygon_o*>* SkeletonBounds_o::get_Polygons()
{
    return polygons;
}
void SkeletonBounds_o::set_Polygons(ExposedList<Polygon_o*>* value)
{
    polygons = value;
}
float SkeletonBounds_o::get_MinX()
{
    return minX;
}
void SkeletonBounds_o::set_MinX(float value)
{
    minX = value;
}
float SkeletonBounds_o::get_MinY()
{
    return minY;
}
void SkeletonBounds_o::set_MinY(float value)
{
    minY = value;
}
float SkeletonBounds_o::get_MaxX()
{
    return maxX;
}
void SkeletonBounds_o::set_MaxX(float value)
{
    maxX = value;
}
float SkeletonBounds_o::get_MaxY()
{
    return maxY;
}
void SkeletonBounds_o::set_MaxY(float value)
{
    maxY = value;
}
} // namespace SkeletalAnimation
