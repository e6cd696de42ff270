// DorodEngine.RectTransform: the transform of a UI element: its rect and the
// anchors, position, size and pivot it is computed from.
#pragma once

#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
struct RectTransform_o : Transform_o
{
    VO_CLASS();
};

Rect_v RectTransform_get_rect(RectTransform_o* self);
Vector2_v RectTransform_get_anchorMin(RectTransform_o* self);
void RectTransform_set_anchorMin(RectTransform_o* self, Vector2_v value);
Vector2_v RectTransform_get_anchorMax(RectTransform_o* self);
void RectTransform_set_anchorMax(RectTransform_o* self, Vector2_v value);
Vector2_v RectTransform_get_anchoredPosition(RectTransform_o* self);
void RectTransform_set_anchoredPosition(RectTransform_o* self, Vector2_v value);
Vector2_v RectTransform_get_sizeDelta(RectTransform_o* self);
void RectTransform_set_sizeDelta(RectTransform_o* self, Vector2_v value);
Vector2_v RectTransform_get_pivot(RectTransform_o* self);
void RectTransform_set_pivot(RectTransform_o* self, Vector2_v value);
} // namespace DorodEngine
