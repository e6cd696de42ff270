// DorodEngine.RectTransform: the transform of a UI element: its rect and the
// anchors, position, size and pivot it is computed from.
#pragma once

#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
// RectTransform/ReapplyDrivenPropertiesHandler (the rect transform to
// re-drive).
struct RectTransform_ReapplyDrivenPropertiesHandler_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};

// RectEdge and RectAxis.
enum : int32_t
{
    kRectEdgeLeft = 0,
    kRectEdgeRight = 1,
    kRectEdgeTop = 2,
    kRectEdgeBottom = 3,
    kRectAxisHorizontal = 0,
    kRectAxisVertical = 1,
};

#define DORODENGINE_RECTTRANSFORM_FIELDS(FIELD, STATIC) \
    STATIC(RectTransform_ReapplyDrivenPropertiesHandler_o*, onReapplyDrivenProperties, vo::kFieldPrivate)
struct RectTransform_o : Transform_o
{
    VO_CLASS();
};
struct RectTransform_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_RECTTRANSFORM_FIELDS)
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

// The operations built on the bound properties.
void RectTransform_set_anchoredPositionWithDepth(RectTransform_o* self, Vector3_v value);
void RectTransform_set_offsetFromMinAnchor(RectTransform_o* self, Vector2_v value);
void RectTransform_set_offsetFromMaxAnchor(RectTransform_o* self, Vector2_v value);
// Corners 0..3 (bottom-left, top-left, top-right, bottom-right) of rect; an
// array null or shorter than 4 logs an error and is left alone.
void RectTransform_GetLocalCornerPoints(RectTransform_o* self, vo::Array<Vector3_v>* corners);
void RectTransform_GetWorldCornerPoints(RectTransform_o* self, vo::Array<Vector3_v>* corners);
void RectTransform_PlaceAgainstParentEdge(RectTransform_o* self, int32_t edge, float inset, float size);
void RectTransform_SetSizeKeepingAnchors(RectTransform_o* self, int32_t axis, float size);
// The parent's rect size when the parent is exactly a RectTransform and
// alive, else zero.
Vector2_v RectTransform_ParentRectSize(RectTransform_o* self);

// The static handler, changed by compare-and-swap so that adds and removes
// from several threads lose nothing.
void RectTransform_add_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value);
void RectTransform_remove_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value);
RectTransform_ReapplyDrivenPropertiesHandler_o* RectTransform_GetReapplyDrivenPropertiesHandler();
// Called by the engine by name: the handler with driven, when there is one.
void RectTransform_SendReapplyDrivenProperties(RectTransform_o* driven);
void RectTransform_ReapplyDrivenPropertiesHandler_Invoke(RectTransform_ReapplyDrivenPropertiesHandler_o* self,
                                                         RectTransform_o* driven);
} // namespace DorodEngine
