#include "Managed/DorodEngine/AnimationCurve.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
void Init(AnimationCurve_o* self, vo::Vo2ZozArray* keys)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Init(DorodEngine.Keyframe[])")(self, keys);
}
} // namespace

void AnimationCurve__ctor(AnimationCurve_o* self, vo::Array<Keyframe_v>* keys)
{
    Init(self, keys);
}

void AnimationCurve__ctorEmpty(AnimationCurve_o* self)
{
    Init(self, nullptr);
}

void AnimationCurve_Cleanup(AnimationCurve_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Cleanup()")(self);
}

void AnimationCurve_Finalize(AnimationCurve_o* self)
{
    FinalizeWithNativeRelease(self, &AnimationCurve_Cleanup, [](AnimationCurve_o*) {});
}

float AnimationCurve_Evaluate(AnimationCurve_o* self, float time)
{
    typedef float (*Native)(vo::Vo2ZozObject*, float);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Evaluate(System.Single)")(self, time);
}

int32_t AnimationCurve_get_length(AnimationCurve_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::get_length()")(self);
}

Keyframe_v AnimationCurve_GetKey_Internal(AnimationCurve_o* self, int32_t index)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, void*);
    return InternalCallWithResult<Keyframe_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal(DorodEngine.AnimationCurve,"
                                 "System.Int32,DorodEngine.Keyframe&)"),
        static_cast<vo::Vo2ZozObject*>(self), index);
}

Keyframe_v AnimationCurve_get_Item(AnimationCurve_o* self, int32_t index)
{
    return AnimationCurve_GetKey_Internal(self, index);
}

vo::Array<Keyframe_v>* AnimationCurve_get_keys(AnimationCurve_o* self)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return static_cast<vo::Array<Keyframe_v>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::GetKeys()")(self));
}

#define ANIMATIONCURVE_METHODS(METHOD)                                                                     \
    METHOD(.ctor, AnimationCurve__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                        \
    METHOD(.ctor, AnimationCurve__ctorEmpty, vo::kMethodPublic | vo::kMethodSpecialName)                   \
    METHOD(Cleanup, AnimationCurve_Cleanup, vo::kMethodPrivate)                                            \
    METHOD(Finalize, AnimationCurve_Finalize, vo::kMethodFamily | vo::kMethodVirtual)                      \
    METHOD(Evaluate, AnimationCurve_Evaluate, vo::kMethodPublic)                                           \
    METHOD(get_length, AnimationCurve_get_length, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(GetKey_Internal, AnimationCurve_GetKey_Internal, vo::kMethodPrivate)                            \
    METHOD(get_Item, AnimationCurve_get_Item, vo::kMethodPublic | vo::kMethodSpecialName)                  \
    METHOD(get_keys, AnimationCurve_get_keys, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AnimationCurve_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AnimationCurve",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
                DORODENGINE_ANIMATIONCURVE_FIELDS, ANIMATIONCURVE_METHODS, nullptr)
} // namespace DorodEngine
