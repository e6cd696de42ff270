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
RectTransform_Statics* RectTransformStatics()
{
    return VO_STATICS_OF(RectTransform_o, RectTransform_Statics);
}

void ReapplyDrivenPropertiesHandler__ctor(RectTransform_ReapplyDrivenPropertiesHandler_o* self, vo::Vo2ZozObject* target,
                                          void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void NestedInRectTransform_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = RectTransform_o::vo_Class();
}

Vector2_v RectTransformProduct(Vector2_v a, Vector2_v b)
{
    return Vector2_v::Scale(a, b);
}

// corners when it holds at least four, else null after logging message.
Vector3_v* RectTransformCorners(vo::Array<Vector3_v>* corners, const char* message)
{
    if (corners == nullptr || corners->maxLength < 4)
    {
        Debug_LogError(vo::StringNew(message));
        return nullptr;
    }
    return corners->Data();
}
} // namespace

Rect_v RectTransform_get_rect(RectTransform_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_get_rect(DorodEngine.Rect&)"), self);
}

#define DORODENGINE_RECT_PROPERTY(NAME)                                                                      \
    Vector2_v RectTransform_get_##NAME(RectTransform_o* self)                                                \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        return InternalCallWithResult<Vector2_v>(                                                            \
            VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_get_" #NAME "(DorodEngine.Vector2&)"), \
            self);                                                                                           \
    }                                                                                                        \
    void RectTransform_set_##NAME(RectTransform_o* self, Vector2_v value)                                    \
    {                                                                                                        \
        typedef void (*Native)(vo::Vo2ZozObject*, void*);                                                \
        VO_INTERNAL_CALL(Native, "DorodEngine.RectTransform::INTERNAL_set_" #NAME "(DorodEngine.Vector2&)")( \
            self, &value);                                                                                   \
    }
DORODENGINE_RECT_PROPERTY(anchorMin)
DORODENGINE_RECT_PROPERTY(anchorMax)
DORODENGINE_RECT_PROPERTY(anchoredPosition)
DORODENGINE_RECT_PROPERTY(sizeDelta)
DORODENGINE_RECT_PROPERTY(pivot)
#undef DORODENGINE_RECT_PROPERTY

void RectTransform_set_anchoredPositionWithDepth(RectTransform_o* self, Vector3_v value)
{
    RectTransform_set_anchoredPosition(self, MakeVector2(value.x, value.y));
    const Vector3_v local = self->localPosition();
    self->set_localPosition(MakeVector3(local.x, local.y, value.z));
}

void RectTransform_set_offsetFromMinAnchor(RectTransform_o* self, Vector2_v value)
{
    const Vector2_v position = RectTransform_get_anchoredPosition(self);
    const Vector2_v size = RectTransform_get_sizeDelta(self);
    const Vector2_v pivot = RectTransform_get_pivot(self);
    const Vector2_v offset = value - (position - RectTransformProduct(size, pivot));
    RectTransform_set_sizeDelta(self, RectTransform_get_sizeDelta(self) - offset);
    RectTransform_set_anchoredPosition(
        self, RectTransform_get_anchoredPosition(self) +
                  RectTransformProduct(offset, Vector2_v::one() - RectTransform_get_pivot(self)));
}

void RectTransform_set_offsetFromMaxAnchor(RectTransform_o* self, Vector2_v value)
{
    const Vector2_v position = RectTransform_get_anchoredPosition(self);
    const Vector2_v size = RectTransform_get_sizeDelta(self);
    const Vector2_v pivot = RectTransform_get_pivot(self);
    const Vector2_v offset = value - (position + RectTransformProduct(size, Vector2_v::one() - pivot));
    RectTransform_set_sizeDelta(self, RectTransform_get_sizeDelta(self) + offset);
    RectTransform_set_anchoredPosition(
        self, RectTransform_get_anchoredPosition(self) + RectTransformProduct(offset, RectTransform_get_pivot(self)));
}

void RectTransform_GetLocalCornerPoints(RectTransform_o* self, vo::Array<Vector3_v>* corners)
{
    Vector3_v* out = RectTransformCorners(corners, "GetLocalCornerPoints: the array needs room for 4 corners");
    if (out == nullptr)
        return;
    const Rect_v r = RectTransform_get_rect(self);
    const float x = r.m_XMin, y = r.m_YMin, w = r.m_Width, h = r.m_Height;
    out[0] = MakeVector3(x, y, 0.0f);
    out[1] = MakeVector3(x, y + h, 0.0f);
    out[2] = MakeVector3(x + w, y + h, 0.0f);
    out[3] = MakeVector3(x + w, y, 0.0f);
}

void RectTransform_GetWorldCornerPoints(RectTransform_o* self, vo::Array<Vector3_v>* corners)
{
    Vector3_v* out = RectTransformCorners(corners, "GetWorldCornerPoints: the array needs room for 4 corners");
    if (out == nullptr)
        return;
    RectTransform_GetLocalCornerPoints(self, corners);
    Transform_o* transform = Component_get_transform(self);
    for (int i = 0; i < 4; ++i)
        out[i] = transform->TransformPoint(out[i]);
}

void RectTransform_PlaceAgainstParentEdge(RectTransform_o* self, int32_t edge, float inset, float size)
{
    const int32_t axis = edge == kRectEdgeTop || edge == kRectEdgeBottom ? 1 : 0;
    const bool far = edge == kRectEdgeTop || edge == kRectEdgeRight;
    const float anchor = far ? 1.0f : 0.0f;
    Vector2_v v = RectTransform_get_anchorMin(self);
    v.set_Item(axis, anchor);
    RectTransform_set_anchorMin(self, v);
    v = RectTransform_get_anchorMax(self);
    v.set_Item(axis, anchor);
    RectTransform_set_anchorMax(self, v);
    v = RectTransform_get_sizeDelta(self);
    v.set_Item(axis, size);
    RectTransform_set_sizeDelta(self, v);
    v = RectTransform_get_anchoredPosition(self);
    Vector2_v pivot = RectTransform_get_pivot(self);
    const float p = pivot.get_Item(axis);
    v.set_Item(axis, far ? -inset - size * (1.0f - p) : inset + size * p);
    RectTransform_set_anchoredPosition(self, v);
}

void RectTransform_SetSizeKeepingAnchors(RectTransform_o* self, int32_t axis, float size)
{
    Vector2_v parent = RectTransform_ParentRectSize(self);
    Vector2_v anchorMax = RectTransform_get_anchorMax(self);
    Vector2_v anchorMin = RectTransform_get_anchorMin(self);
    Vector2_v delta = RectTransform_get_sizeDelta(self);
    delta.set_Item(axis,
                     size - parent.get_Item(axis) *
                                (anchorMax.get_Item(axis) - anchorMin.get_Item(axis)));
    RectTransform_set_sizeDelta(self, delta);
}

Vector2_v RectTransform_ParentRectSize(RectTransform_o* self)
{
    Transform_o* parent = self->parent();
    RectTransform_o* rectParent =
        parent != nullptr && parent->klass == RectTransform_o::vo_Class() ? static_cast<RectTransform_o*>(parent) : nullptr;
    if (!Object_op_Implicit(rectParent))
        return Vector2_v::zero();
    const Rect_v r = RectTransform_get_rect(rectParent);
    return MakeVector2(r.m_Width, r.m_Height);
}

void RectTransform_add_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value)
{
    AtomicCombineDelegate(&RectTransformStatics()->onReapplyDrivenProperties, value);
}

void RectTransform_remove_onReapplyDrivenProperties(RectTransform_ReapplyDrivenPropertiesHandler_o* value)
{
    AtomicRemoveDelegate(&RectTransformStatics()->onReapplyDrivenProperties, value);
}

RectTransform_ReapplyDrivenPropertiesHandler_o* RectTransform_GetReapplyDrivenPropertiesHandler()
{
    return RectTransformStatics()->onReapplyDrivenProperties;
}

void RectTransform_ReapplyDrivenPropertiesHandler_Invoke(RectTransform_ReapplyDrivenPropertiesHandler_o* self,
                                                         RectTransform_o* driven)
{
    void* args[1] = {driven};
    vo::DelegateInvoke(vo::NullCheck(self), args);
}

void RectTransform_SendReapplyDrivenProperties(RectTransform_o* driven)
{
    if (RectTransform_ReapplyDrivenPropertiesHandler_o* handler = RectTransformStatics()->onReapplyDrivenProperties)
        RectTransform_ReapplyDrivenPropertiesHandler_Invoke(handler, driven);
}

#define DORODENGINE_RECT_METHODS(METHOD, NAME)                                                                 \
    METHOD(get_##NAME, RectTransform_get_##NAME, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(set_##NAME, RectTransform_set_##NAME, vo::kMethodPublic | vo::kMethodSpecialName)
#define DORODENGINE_RECTTRANSFORM_METHODS(METHOD)                                          \
    METHOD(get_rect, RectTransform_get_rect, vo::kMethodPublic | vo::kMethodSpecialName)   \
    DORODENGINE_RECT_METHODS(METHOD, anchorMin)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, anchorMax)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, anchoredPosition)                                             \
    DORODENGINE_RECT_METHODS(METHOD, sizeDelta)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, pivot)                                                        \
    METHOD(set_anchoredPositionWithDepth, RectTransform_set_anchoredPositionWithDepth,                      \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                    \
    METHOD(set_offsetFromMinAnchor, RectTransform_set_offsetFromMinAnchor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_offsetFromMaxAnchor, RectTransform_set_offsetFromMaxAnchor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(GetLocalCornerPoints, RectTransform_GetLocalCornerPoints, vo::kMethodPublic)                     \
    METHOD(GetWorldCornerPoints, RectTransform_GetWorldCornerPoints, vo::kMethodPublic)                     \
    METHOD(PlaceAgainstParentEdge, RectTransform_PlaceAgainstParentEdge, vo::kMethodPublic)                 \
    METHOD(SetSizeKeepingAnchors, RectTransform_SetSizeKeepingAnchors, vo::kMethodPublic)                   \
    METHOD(ParentRectSize, RectTransform_ParentRectSize, vo::kMethodPrivate)                                \
    METHOD(add_onReapplyDrivenProperties, RectTransform_add_onReapplyDrivenProperties,                      \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(remove_onReapplyDrivenProperties, RectTransform_remove_onReapplyDrivenProperties,                \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(SendReapplyDrivenProperties, RectTransform_SendReapplyDrivenProperties,                          \
           vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(RectTransform_o, RectTransform_Statics, kCoreModuleAssembly, "DorodEngine", "RectTransform", Transform_o,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_RECTTRANSFORM_FIELDS, DORODENGINE_RECTTRANSFORM_METHODS,
                nullptr)

#define REAPPLYDRIVENPROPERTIESHANDLER_METHODS(METHOD)                                                   \
    METHOD(.ctor, ReapplyDrivenPropertiesHandler__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(Invoke, RectTransform_ReapplyDrivenPropertiesHandler_Invoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(RectTransform_ReapplyDrivenPropertiesHandler_o, vo::NoStatics, kCoreModuleAssembly, "",
                "ReapplyDrivenPropertiesHandler", vo::corlib::MulticastDelegateBase,
                vo::kClassNestedPublic | vo::kClassSealed, VO_NO_FIELDS, REAPPLYDRIVENPROPERTIESHANDLER_METHODS,
                &NestedInRectTransform_Hook)
} // namespace DorodEngine
