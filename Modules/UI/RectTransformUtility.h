// What the managed RectTransformUtility asks of rect transforms: whether a
// screen point falls inside one, and element points and rectangles snapped
// to the pixel grid of a pixel-perfect screen-space canvas. Main thread.
#pragma once

#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// The rectangle's corners in world space; with a camera, whether the ray
// through the screen point hits either of its two triangles; without one,
// whether the point lies inside the quad in the x-y plane or exactly on an
// edge. False without a rect transform.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);

// The point of element snapped to canvas' pixel grid; unchanged when the
// canvas is missing, in world space, of scale factor 0 or not pixel perfect,
// or no element is given.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);

// The rectangle of rect with its four edge midpoints snapped as above: the
// rectangle itself when snapping does not apply, zeros without a rect
// transform.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);

} // namespace UI
