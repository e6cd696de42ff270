#include "Managed/DorodEngine/RectTransform.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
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

#define DORODENGINE_RECT_METHODS(METHOD, NAME)                                                                 \
    METHOD(get_##NAME, RectTransform_get_##NAME, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(set_##NAME, RectTransform_set_##NAME, vo::kMethodPublic | vo::kMethodSpecialName)
#define DORODENGINE_RECTTRANSFORM_METHODS(METHOD)                                          \
    METHOD(get_rect, RectTransform_get_rect, vo::kMethodPublic | vo::kMethodSpecialName)   \
    DORODENGINE_RECT_METHODS(METHOD, anchorMin)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, anchorMax)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, anchoredPosition)                                             \
    DORODENGINE_RECT_METHODS(METHOD, sizeDelta)                                                    \
    DORODENGINE_RECT_METHODS(METHOD, pivot)
VO_DEFINE_CLASS(RectTransform_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RectTransform", Transform_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_RECTTRANSFORM_METHODS, nullptr)
} // namespace DorodEngine
