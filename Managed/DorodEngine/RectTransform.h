// DorodEngine.RectTransform: the transform of a UI element: its rect and the
// anchors, position, size and pivot it is computed from.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
// RectTransform/ReapplyDrivenPropertiesHandler (the rect transform to
// re-drive).
struct RectTransform_o;
void RectTransform_ReapplyDrivenPropertiesHandler_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(RectTransform_ReapplyDrivenPropertiesHandler, kCoreModuleAssembly, "", vo::kClassNestedPublic,
                    void(RectTransform_o*), RectTransform_ReapplyDrivenPropertiesHandler_Hook);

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

// RectTransform/Edge and RectTransform/Axis: the managed names of the edge
// and axis numbers above.
VO_MANAGED_ENUM(RectTransform_Edge, int32_t, kCoreModuleAssembly, "", vo::kClassNestedPublic,
    NESTED(RectTransform_o, "Edge"), VALUE(Left, 0), VALUE(Right, 1), VALUE(Top, 2), VALUE(Bottom, 3));
VO_MANAGED_ENUM(RectTransform_Axis, int32_t, kCoreModuleAssembly, "", vo::kClassNestedPublic,
    NESTED(RectTransform_o, "Axis"), VALUE(Horizontal, 0), VALUE(Vertical, 1));

VO_MANAGED_CLASS(RectTransform, Transform_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Private, RectTransform_ReapplyDrivenPropertiesHandler_o*, onReapplyDrivenProperties),
    METHOD(Public | SpecialName, Rect_v, get_rect, ()),
    METHOD(Public | SpecialName, Vector2_v, get_anchorMin, ()),
    METHOD(Public | SpecialName, void, set_anchorMin, (Vector2_v value)),
    METHOD(Public | SpecialName, Vector2_v, get_anchorMax, ()),
    METHOD(Public | SpecialName, void, set_anchorMax, (Vector2_v value)),
    METHOD(Public | SpecialName, Vector2_v, get_anchoredPosition, ()),
    METHOD(Public | SpecialName, void, set_anchoredPosition, (Vector2_v value)),
    METHOD(Public | SpecialName, Vector2_v, get_sizeDelta, ()),
    METHOD(Public | SpecialName, void, set_sizeDelta, (Vector2_v value)),
    METHOD(Public | SpecialName, Vector2_v, get_pivot, ()),
    METHOD(Public | SpecialName, void, set_pivot, (Vector2_v value)),
    // The operations built on the bound properties.
    METHOD(Public | SpecialName, void, set_anchoredPositionWithDepth, (Vector3_v value)),
    METHOD(Public | SpecialName, void, set_offsetFromMinAnchor, (Vector2_v value)),
    METHOD(Public | SpecialName, void, set_offsetFromMaxAnchor, (Vector2_v value)),
    // Corners 0..3 (bottom-left, top-left, top-right, bottom-right) of rect; an
    // array null or shorter than 4 logs an error and is left alone.
    METHOD(Public, void, GetLocalCornerPoints, (vo::Array<Vector3_v>* corners)),
    METHOD(Public, void, GetWorldCornerPoints, (vo::Array<Vector3_v>* corners)),
    METHOD(Public, void, PlaceAgainstParentEdge, (int32_t edge, float inset, float size)),
    METHOD(Public, void, SetSizeKeepingAnchors, (int32_t axis, float size)),
    // The same three operations under their other names (the UI's), each
    // forwarding to the one above.
    METHOD_AS(Public, void, GetWorldCornersRow, GetWorldCorners, (vo::Array<Vector3_v>* fourCornersArray)),
    METHOD_AS(Public, void, SetInsetAndSizeFromParentEdgeRow, SetInsetAndSizeFromParentEdge,
              (RectTransform_Edge_v edge, float inset, float size)),
    METHOD_AS(Public, void, SetSizeWithCurrentAnchorsRow, SetSizeWithCurrentAnchors,
              (RectTransform_Axis_v axis, float size)),
    // The parent's rect size when the parent is exactly a RectTransform and
    // alive, else zero.
    METHOD(Private, Vector2_v, ParentRectSize, ()),
    // The static handler, changed by compare-and-swap so that adds and removes
    // from several threads lose nothing.
    STATIC_METHOD(Public | SpecialName, void, add_onReapplyDrivenProperties,
                  (RectTransform_ReapplyDrivenPropertiesHandler_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onReapplyDrivenProperties,
                  (RectTransform_ReapplyDrivenPropertiesHandler_o* value)),
    // add_onReapplyDrivenProperties under its other name.
    STATIC_METHOD_AS(Public | SpecialName, void, add_reapplyDrivenPropertiesRow, add_reapplyDrivenProperties,
                     (RectTransform_ReapplyDrivenPropertiesHandler_o * value)),
    // Called by the engine by name: the handler with driven, when there is one.
    STATIC_METHOD(Public, void, SendReapplyDrivenProperties, (RectTransform_o* driven)));

RectTransform_ReapplyDrivenPropertiesHandler_o* RectTransform_GetReapplyDrivenPropertiesHandler();
} // namespace DorodEngine
