// DorodEngine.RectTransformUtility: screen points against rectangle
// transforms and layout flipping. RectangleContainsScreenPoint and the two
// pixel adjustments are the canvas module's natives; the ray, plane and
// local-point conversions and the flips are worked out here.
//
// Without a camera a screen point is a ray from z -100 along +z; a rect's
// plane goes through its world position, facing its rotation of -z.
// FlipLayoutOnAxis takes axis 0 or 1: any other raises the vector indexer's
// out-of-range failure at the first pivot read, before anything changed.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/UI/UIModule/Canvas.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(RectTransformUtility, vo::Object_o, kUIModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public, bool, RectangleContainsScreenPoint,
                  (RectTransform_o * rect, Vector2_v screenPoint, Camera_o* cam)),
    STATIC_METHOD(Public, Vector2_v, PixelAdjustPoint,
                  (Vector2_v point, Transform_o* elementTransform, Canvas_o* canvas)),
    STATIC_METHOD(Public, Rect_v, PixelAdjustRect, (RectTransform_o * rectTransform, Canvas_o* canvas)),
    STATIC_METHOD(Public, Ray_v, ScreenPointToRay, (Camera_o * cam, Vector2_v screenPos)),
    STATIC_METHOD(Public, bool, ScreenPointToWorldPointInRectangle,
                  (RectTransform_o * rect, Vector2_v screenPoint, Camera_o* cam, Vector3_v* worldPoint)),
    STATIC_METHOD(Public, bool, ScreenPointToLocalPointInRectangle,
                  (RectTransform_o * rect, Vector2_v screenPoint, Camera_o* cam, Vector2_v* localPoint)),
    STATIC_METHOD(Public, Vector2_v, WorldToScreenPoint, (Camera_o * cam, Vector3_v worldPoint)),
    STATIC_METHOD(Public, void, FlipLayoutOnAxis,
                  (RectTransform_o * rect, int32_t axis, bool keepPositioning, bool recursive)),
    STATIC_METHOD(Public, void, FlipLayoutAxes, (RectTransform_o * rect, bool keepPositioning, bool recursive)),
    STATIC_METHOD(Private, Vector2_v, GetTransposed, (Vector2_v input)));
} // namespace DorodEngine
