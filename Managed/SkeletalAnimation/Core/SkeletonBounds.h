// SkeletalAnimation.SkeletonBounds: the world polygons of the bounding boxes
// a posed skeleton's slots show, their axis-aligned box, and hit tests
// against them. Polygons move between polygons and an internal pool and are
// never freed, so after the first frames Update allocates nothing. The
// content describes the skeleton as of the last Update. Main thread.
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Types.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonBounds, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, ExposedList<Polygon_o*>*, polygonPool),
    FIELD(Public, float, minX),
    FIELD(Public, float, minY),
    FIELD(Public, float, maxX),
    FIELD(Public, float, maxY),
    FIELD(Public, ExposedList<BoundingBoxAttachment_o*>*, boundingBoxes),
    FIELD(Public, ExposedList<Polygon_o*>*, polygons),
    PROPERTY(Public, ExposedList<BoundingBoxAttachment_o*>*, BoundingBoxes, get, set),
    PROPERTY(Public, ExposedList<Polygon_o*>*, Polygons, get, set),
    PROPERTY(Public, float, MinX, get, set),
    PROPERTY(Public, float, MinY, get, set),
    PROPERTY(Public, float, MaxX, get, set),
    PROPERTY(Public, float, MaxY, get, set),
    CTOR(Public, ()),
    PROPERTY(Public, float, Width, get),
    PROPERTY(Public, float, Height, get),
    METHOD(Public, void, Update, (Skeleton_o * skeleton, bool updateAabb)),
    METHOD(Public, void, AabbCompute, ()),
    METHOD(Public, bool, AabbContainsPoint, (float x, float y)),
    METHOD(Public, bool, AabbIntersectsSegment, (float x1, float y1, float x2, float y2)),
    METHOD(Public, bool, AabbIntersectsSkeleton, (SkeletonBounds_o * bounds)),
    STATIC_METHOD_AS(Public, bool, PolygonContainsPoint, ContainsPoint, (Polygon_o * polygon, float x, float y)),
    METHOD(Public, BoundingBoxAttachment_o*, ContainsPoint, (float x, float y)),
    STATIC_METHOD_AS(Public, bool, PolygonIntersectsSegment, IntersectsSegment,
                     (Polygon_o * polygon, float x1, float y1, float x2, float y2)),
    METHOD(Public, BoundingBoxAttachment_o*, IntersectsSegment, (float x1, float y1, float x2, float y2)),
    METHOD(Public, Polygon_o*, GetPolygon, (BoundingBoxAttachment_o * attachment)),
    CPP(int32_t PoolCount() const { return polygonPool->Count; }));
} // namespace SkeletalAnimation
