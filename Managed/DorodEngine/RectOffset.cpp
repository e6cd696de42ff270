#include "Managed/DorodEngine/RectOffset.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void RectOffset__ctor(RectOffset_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::Init()")(self);
}

void RectOffset__ctorSides(RectOffset_o* self, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    RectOffset__ctor(self);
    RectOffset_set_left(self, left);
    RectOffset_set_right(self, right);
    RectOffset_set_top(self, top);
    RectOffset_set_bottom(self, bottom);
}

void RectOffset__ctorOwned(RectOffset_o* self, vo::Vo2ZozObject* ownerStyle, intptr_t source)
{
    self->ownerStyle = ownerStyle;
    self->nativeRectOffset = source;
}

void RectOffset_Cleanup(RectOffset_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::Cleanup()")(self);
}

void RectOffset_Finalize(RectOffset_o* self)
{
    // The root finaliser does nothing, so a borrowed value needs no step.
    if (self->ownerStyle == nullptr)
        FinalizeWithNativeRelease(self, &RectOffset_Cleanup, [](RectOffset_o*) {});
}

#define RECTOFFSET_PROPERTY(NAME)                                                                        \
    int32_t RectOffset_get_##NAME(RectOffset_o* self)                                                    \
    {                                                                                                    \
        typedef int32_t (*Native)(vo::Vo2ZozObject*);                                                    \
        return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_" #NAME "()")(self);                \
    }                                                                                                    \
    void RectOffset_set_##NAME(RectOffset_o* self, int32_t value)                                        \
    {                                                                                                    \
        typedef void (*Native)(vo::Vo2ZozObject*, int32_t);                                              \
        VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::set_" #NAME "(System.Int32)")(self, value);    \
    }
RECTOFFSET_PROPERTY(left)
RECTOFFSET_PROPERTY(right)
RECTOFFSET_PROPERTY(top)
RECTOFFSET_PROPERTY(bottom)
#undef RECTOFFSET_PROPERTY

int32_t RectOffset_get_horizontal(RectOffset_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_horizontal()")(self);
}

int32_t RectOffset_get_vertical(RectOffset_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::get_vertical()")(self);
}

Rect_v RectOffset_Remove(RectOffset_o* self, Rect_v rect)
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.RectOffset::INTERNAL_CALL_Remove(DorodEngine.RectOffset,"
                                 "DorodEngine.Rect&,DorodEngine.Rect&)"),
        static_cast<vo::Vo2ZozObject*>(self), static_cast<void*>(&rect));
}

vo::Vo2ZozString* RectOffset_ToString(RectOffset_o* self)
{
    // Read in this order: left, right, top, bottom.
    int32_t left = RectOffset_get_left(self);
    int32_t right = RectOffset_get_right(self);
    int32_t top = RectOffset_get_top(self);
    int32_t bottom = RectOffset_get_bottom(self);
    return FormatComponents(VO_LITERAL("RectOffset (l:{0} r:{1} t:{2} b:{3})"), vo::corlib::Int32(),
                            {left, right, top, bottom});
}

#define RECTOFFSET_METHODS(METHOD)                                                                  \
    METHOD(.ctor, RectOffset__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                     \
    METHOD(.ctor, RectOffset__ctorSides, vo::kMethodPublic | vo::kMethodSpecialName)                \
    METHOD(.ctor, RectOffset__ctorOwned, vo::kMethodPrivate | vo::kMethodSpecialName)               \
    METHOD(Cleanup, RectOffset_Cleanup, vo::kMethodPrivate)                                         \
    METHOD(Finalize, RectOffset_Finalize, vo::kMethodFamily | vo::kMethodVirtual)                   \
    METHOD(get_left, RectOffset_get_left, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(set_left, RectOffset_set_left, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_right, RectOffset_get_right, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(set_right, RectOffset_set_right, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_top, RectOffset_get_top, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(set_top, RectOffset_set_top, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_bottom, RectOffset_get_bottom, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(set_bottom, RectOffset_set_bottom, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(get_horizontal, RectOffset_get_horizontal, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(get_vertical, RectOffset_get_vertical, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(Remove, RectOffset_Remove, vo::kMethodPublic)                                            \
    METHOD(ToString, RectOffset_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(RectOffset_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RectOffset", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, DORODENGINE_RECTOFFSET_FIELDS, RECTOFFSET_METHODS, nullptr)
} // namespace DorodEngine
