/*
 * Converts between screen points and a rectangle's world and local space, and mirrors or
 * transposes rectangle layouts. The conversions form a chain: the local point is made from the
 * world point, which needs the ray from ScreenPointToRay, and a miss travels back up as false.
 * Both flips work through the children before they change the rectangle itself.
 */
#include "Managed/UI/UIModule/RectTransformUtility.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Plane.h"
#include "Managed/DorodEngine/Quaternion.h"

namespace DorodEngine
{
namespace
{
// The child as a RectTransform, or null.
RectTransform_o* RectChild(RectTransform_o* rect, int32_t index)
{
    // A child whose transform is of another kind gives null, and the flips then skip it together
    // with everything below it.
    return vo::As<RectTransform_o>(rect->GetChild(index));
}
} // namespace

bool RectTransformUtility_o::RectangleContainsScreenPoint(RectTransform_o* rect, Vector2_v screenPoint, Camera_o* cam)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, const Vector2_v*, vo::Vo2ZozObject*);
    // The native answers with a 32-bit integer, converted here to a bool.
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                "DorodEngine.RectTransform,DorodEngine.Vector2&,DorodEngine.Camera)")(rect, &screenPoint, cam));
}

Vector2_v RectTransformUtility_o::PixelAdjustPoint(Vector2_v point, Transform_o* elementTransform, Canvas_o* canvas)
{
    typedef void (*Native)(const Vector2_v*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Vector2_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint("
                                 "DorodEngine.Vector2&,DorodEngine.Transform,DorodEngine.Canvas,DorodEngine.Vector2&)"),
        static_cast<const Vector2_v*>(&point), static_cast<vo::Vo2ZozObject*>(elementTransform),
        static_cast<vo::Vo2ZozObject*>(canvas));
}

Rect_v RectTransformUtility_o::PixelAdjustRect(RectTransform_o* rectTransform, Canvas_o* canvas)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect("
                                 "DorodEngine.RectTransform,DorodEngine.Canvas,DorodEngine.Rect&)"),
        static_cast<vo::Vo2ZozObject*>(rectTransform), static_cast<vo::Vo2ZozObject*>(canvas));
}

Ray_v RectTransformUtility_o::ScreenPointToRay(Camera_o* cam, Vector2_v screenPos)
{
    if (DorodEngine::Object_o::op_Inequality(cam, nullptr))
        return cam->ScreenPointToRay(MakeVector3(screenPos.x, screenPos.y, 0.0f));
    // Screen x and y serve as world x and y. The point (3, 4) gives a ray from (3, 4, -100), which
    // meets a plane at z 0 after a distance of 100.
    return MakeRay(MakeVector3(screenPos.x, screenPos.y, -100.0f), MakeVector3(0.0f, 0.0f, 1.0f));
}

bool RectTransformUtility_o::ScreenPointToWorldPointInRectangle(RectTransform_o* rect, Vector2_v screenPoint,
                                                                Camera_o* cam, Vector3_v* worldPoint)
{
    *worldPoint = Vector3_v::zero();
    const Ray_v ray = ScreenPointToRay(cam, screenPoint);
    RectTransform_o* checkedRect = vo::NullCheck(rect);
    // The plane has no bounds and the rectangle's size is not consulted, so a true result does not
    // mean that the point lies inside the rectangle.
    const Plane_v plane =
        MakePlane(checkedRect->rotation() * MakeVector3(0.0f, 0.0f, -1.0f), checkedRect->position());
    float distance = 0.0f;
    Plane_v probe = plane;
    // On a miss worldPoint keeps the zero written at the start.
    if (!probe.Raycast(ray, &distance))
        return false;
    Ray_v hit = ray;
    *worldPoint = hit.GetPoint(distance);
    return true;
}

bool RectTransformUtility_o::ScreenPointToLocalPointInRectangle(RectTransform_o* rect, Vector2_v screenPoint,
                                                                Camera_o* cam, Vector2_v* localPoint)
{
    *localPoint = Vector2_v::zero();
    Vector3_v world = Vector3_v::zero();
    // A true result also means that rect passed the null check inside this call, so it can be used
    // directly below.
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, &world))
        return false;
    // The hit lies on the rectangle's own plane, so local z is zero up to rounding and can be
    // dropped.
    const Vector3_v local = rect->InverseTransformPoint(world);
    *localPoint = MakeVector2(local.x, local.y);
    return true;
}

Vector2_v RectTransformUtility_o::WorldToScreenPoint(Camera_o* cam, Vector3_v worldPoint)
{
    // The counterpart of the ray without a camera: x and y pass through and z is lost, so (7, 8,
    // 9) gives (7, 8).
    if (DorodEngine::Object_o::op_Equality(cam, nullptr))
        return MakeVector2(worldPoint.x, worldPoint.y);
    const Vector3_v screen = cam->WorldToScreenPoint(worldPoint);
    return MakeVector2(screen.x, screen.y);
}

void RectTransformUtility_o::FlipLayoutOnAxis(RectTransform_o* rect, int32_t axis, bool keepPositioning,
                                              bool recursive)
{
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return;
    // Recursing before the first write matters for a bad axis: the failure then comes while every
    // rectangle is still unchanged.
    if (recursive)
    {
        const int32_t count = rect->childCount();
        // Children get false for keepPositioning whatever the caller passed, because they have to
        // move to their mirrored place inside the parent even when the parent stays put.
        for (int32_t i = 0; i < count; ++i)
            if (RectTransform_o* child = RectChild(rect, i))
                FlipLayoutOnAxis(child, axis, false, true);
    }
    Vector2_v pivot = rect->get_pivot();
    // Mirrors within 0..1: a pivot of 0.25 becomes 0.75.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2_v position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2_v anchorMin = rect->get_anchorMin();
    Vector2_v anchorMax = rect->get_anchorMax();
    // Saved because anchorMin is overwritten before the new maximum is worked out. Exchanging the
    // two keeps them in order: 0 and 0.5 become 0.5 and 1.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility_o::FlipLayoutAxes(RectTransform_o* rect, bool keepPositioning, bool recursive)
{
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return;
    if (recursive)
    {
        const int32_t count = rect->childCount();
        for (int32_t i = 0; i < count; ++i)
            if (RectTransform_o* child = RectChild(rect, i))
                FlipLayoutAxes(child, false, true);
    }
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    // The size is swapped even when positioning is kept: 100 by 20 becomes 20 by 100.
    // FlipLayoutOnAxis leaves the size alone, since a mirror image is as large as its original.
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}

Vector2_v RectTransformUtility_o::GetTransposed(Vector2_v input)
{
    return MakeVector2(input.y, input.x);
}
} // namespace DorodEngine
