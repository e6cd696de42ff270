/*
 * Reads and writes a UI element's rectangle through native calls and builds the layout operations
 * on top of them. Those operations keep no state of their own: they read anchors, size, position
 * and pivot from the engine, compute, and write back through the setters. Both corner methods fill
 * an array the caller supplies, and the world version starts from the local one. Separately, one
 * static delegate holds the listeners that SendReapplyDrivenProperties calls.
 */
#include "Managed/DorodEngine/RectTransform.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
namespace
{
RectTransform_o::vo_Statics* RectTransformStatics()
{
    return RectTransform_o::vo_GetStatics();
}

Vector2_v RectTransformProduct(Vector2_v a, Vector2_v b)
{
    return Vector2_v::Scale(a, b);
}

// corners when it holds at least four, else null after logging message.
Vector3_v* RectTransformCorners(vo::Array<Vector3_v>* corners, const char* message)
{
    // A longer array is accepted, but the callers fill only its first four elements.
    if (corners == nullptr || corners->maxLength < 4)
    {
        Debug_o::LogError(vo::StringNew(message));
        return nullptr;
    }
    // Points into the array's own storage, so writing through it changes the caller's array.
    return corners->Data();
}
} // namespace

Rect_v RectTransform_o::get_rect()
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_get_rect(DorodEngine.Rect&)"), this);
}

// The native side passes the vector by address in both directions: the getter receives it in a
// result slot, and the setter passes the address of its own copy. NAME is also part of the
// signature string and must match the engine's spelling.
#define DORODENGINE_RECT_PROPERTY(NAME)                                                                      \
    Vector2_v RectTransform_o::get_##NAME()                                                                  \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        return InternalCallWithResult<Vector2_v>(                                                            \
            VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_get_" #NAME "(DorodEngine.Vector2&)"), \
            this);                                                                                           \
    }                                                                                                        \
    void RectTransform_o::set_##NAME(Vector2_v value)                                                        \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_set_" #NAME "(DorodEngine.Vector2&)")( \
            this, &value);                                                                                   \
    }
DORODENGINE_RECT_PROPERTY(anchorMin)
DORODENGINE_RECT_PROPERTY(anchorMax)
DORODENGINE_RECT_PROPERTY(anchoredPosition)
DORODENGINE_RECT_PROPERTY(sizeDelta)
DORODENGINE_RECT_PROPERTY(pivot)
#undef DORODENGINE_RECT_PROPERTY

void RectTransform_o::set_anchoredPositionWithDepth(Vector3_v value)
{
    set_anchoredPosition(MakeVector2(value.x, value.y));
    // Read after the anchored position is set, so the x and y written back are the ones that move
    // produced and only z changes. Reading it earlier would put the old x and y back.
    const Vector3_v local = localPosition();
    set_localPosition(MakeVector3(local.x, local.y, value.z));
}

// Moves the minimum corner to value and keeps the maximum corner in place. On one axis with
// position 0, size 100 and pivot 0.5 the minimum is -50. A value of -30 gives offset 20, size 80
// and position 0 + 20 * 0.5 = 10, so the rectangle runs from -30 to 50 and its maximum is still
// 50.
void RectTransform_o::set_offsetFromMinAnchor(Vector2_v value)
{
    const Vector2_v position = get_anchoredPosition();
    const Vector2_v size = get_sizeDelta();
    const Vector2_v pivot = get_pivot();
    const Vector2_v offset = value - (position - RectTransformProduct(size, pivot));
    set_sizeDelta(get_sizeDelta() - offset);
    set_anchoredPosition(get_anchoredPosition() +
                  RectTransformProduct(offset, Vector2_v::one() - get_pivot()));
}

// The mirror case: the maximum corner moves and the minimum stays. With position 0, size 100 and
// pivot 0.5 the maximum is 50. A value of 70 gives offset 20, size 120 and position 10, so the
// rectangle runs from -50 to 70.
void RectTransform_o::set_offsetFromMaxAnchor(Vector2_v value)
{
    const Vector2_v position = get_anchoredPosition();
    const Vector2_v size = get_sizeDelta();
    const Vector2_v pivot = get_pivot();
    const Vector2_v offset = value - (position + RectTransformProduct(size, Vector2_v::one() - pivot));
    set_sizeDelta(get_sizeDelta() + offset);
    set_anchoredPosition(get_anchoredPosition() + RectTransformProduct(offset, get_pivot()));
}

void RectTransform_o::GetLocalCornerPoints(vo::Array<Vector3_v>* corners)
{
    Vector3_v* out = RectTransformCorners(corners, "GetLocalCornerPoints: the array needs room for 4 corners");
    if (out == nullptr)
        return;
    const Rect_v r = get_rect();
    const float x = r.m_XMin, y = r.m_YMin, w = r.m_Width, h = r.m_Height;
    out[0] = MakeVector3(x, y, 0.0f);
    out[1] = MakeVector3(x, y + h, 0.0f);
    out[2] = MakeVector3(x + w, y + h, 0.0f);
    out[3] = MakeVector3(x + w, y, 0.0f);
}

void RectTransform_o::GetWorldCornerPoints(vo::Array<Vector3_v>* corners)
{
    // Checked here before the local version checks again, so a bad array is logged once, under
    // this method's name.
    Vector3_v* out = RectTransformCorners(corners, "GetWorldCornerPoints: the array needs room for 4 corners");
    if (out == nullptr)
        return;
    // The array first holds the local corners and is then overwritten in place, each element being
    // read before it is replaced.
    GetLocalCornerPoints(corners);
    Transform_o* world = transform();
    for (int i = 0; i < 4; ++i)
        out[i] = world->TransformPoint(out[i]);
}

// Pins both anchors of one axis to the chosen parent edge, which makes sizeDelta on that axis the
// size itself. Each vector is read, changed in one component and written back, so the other axis
// keeps its values.
void RectTransform_o::PlaceAgainstParentEdge(int32_t edge, float inset, float size)
{
    // An edge number outside 0..3 matches none of these tests and is handled as the left edge.
    const int32_t axis = edge == kRectEdgeTop || edge == kRectEdgeBottom ? 1 : 0;
    const bool far = edge == kRectEdgeTop || edge == kRectEdgeRight;
    const float anchor = far ? 1.0f : 0.0f;
    Vector2_v v = get_anchorMin();
    v.set_Item(axis, anchor);
    set_anchorMin(v);
    v = get_anchorMax();
    v.set_Item(axis, anchor);
    set_anchorMax(v);
    v = get_sizeDelta();
    v.set_Item(axis, size);
    set_sizeDelta(v);
    v = get_anchoredPosition();
    Vector2_v pivot = get_pivot();
    const float p = pivot.get_Item(axis);
    // The position is that of the pivot, so the part of the size between pivot and edge is added
    // to the inset. With inset 10, size 100 and pivot 0.25, the left edge gives 10 + 25 = 35 and
    // the right edge gives -10 - 75 = -85.
    v.set_Item(axis, far ? -inset - size * (1.0f - p) : inset + size * p);
    set_anchoredPosition(v);
}

// sizeDelta is the size beyond the span between the anchors, so that span is subtracted. For a
// parent 400 wide, anchors 0.25 and 0.75 and a wanted size of 300, it is 300 - 400 * 0.5 = 100.
// With equal anchors, or a parent size of zero, it is the wanted size.
void RectTransform_o::SetSizeKeepingAnchors(int32_t axis, float size)
{
    Vector2_v parent = ParentRectSize();
    Vector2_v anchorMax = get_anchorMax();
    Vector2_v anchorMin = get_anchorMin();
    Vector2_v delta = get_sizeDelta();
    delta.set_Item(axis,
                     size - parent.get_Item(axis) *
                                (anchorMax.get_Item(axis) - anchorMin.get_Item(axis)));
    set_sizeDelta(delta);
}

void RectTransform_o::GetWorldCornersRow(vo::Array<Vector3_v>* fourCornersArray)
{
    GetWorldCornerPoints(fourCornersArray);
}

void RectTransform_o::SetInsetAndSizeFromParentEdgeRow(RectTransform_Edge_v edge, float inset, float size)
{
    PlaceAgainstParentEdge(edge.value__, inset, size);
}

void RectTransform_o::SetSizeWithCurrentAnchorsRow(RectTransform_Axis_v axis, float size)
{
    SetSizeKeepingAnchors(axis.value__, size);
}

Vector2_v RectTransform_o::ParentRectSize()
{
    Transform_o* parent = this->parent();
    // Comparing the class pointer is enough, as the class is sealed and has no subclasses to miss.
    RectTransform_o* rectParent =
        parent != nullptr && parent->klass == RectTransform_o::vo_Class() ? static_cast<RectTransform_o*>(parent) : nullptr;
    // Covers no parent, a parent of another class and one already destroyed.
    if (!DorodEngine::Object_o::op_Implicit(rectParent))
        return Vector2_v::zero();
    const Rect_v r = rectParent->get_rect();
    return MakeVector2(r.m_Width, r.m_Height);
}

void RectTransform_o::add_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value)
{
    AtomicCombineDelegate(&RectTransformStatics()->onReapplyDrivenProperties, value);
}

void RectTransform_o::add_reapplyDrivenPropertiesRow(RectTransform_ReapplyDrivenPropertiesHandler_o* value)
{
    add_onReapplyDrivenProperties(value);
}

void RectTransform_o::remove_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value)
{
    AtomicRemoveDelegate(&RectTransformStatics()->onReapplyDrivenProperties, value);
}

// Nested in RectTransform, under the name "ReapplyDrivenPropertiesHandler".
void RectTransform_ReapplyDrivenPropertiesHandler_Hook(vo::ClassInfo* klass)
{
    // The nested type's managed name leaves out the outer class, which declaringType supplies
    // instead.
    klass->name = "ReapplyDrivenPropertiesHandler";
    klass->declaringType = RectTransform_o::vo_Class();
}

// Null while no handler is registered.
RectTransform_ReapplyDrivenPropertiesHandler_o* RectTransform_GetReapplyDrivenPropertiesHandler()
{
    return RectTransformStatics()->onReapplyDrivenProperties;
}

void RectTransform_o::SendReapplyDrivenProperties(RectTransform_o* driven)
{
    // The field is read once into a local, so a handler removed by another thread between the test
    // and the call can't turn it into null.
    if (RectTransform_ReapplyDrivenPropertiesHandler_o* handler = RectTransformStatics()->onReapplyDrivenProperties)
        handler->Invoke(driven);
}

} // namespace DorodEngine
