/*
 * Forwards managed curve operations to the engine through internal calls found by signature
 * strings, passing the managed object itself so the engine can reach the native curve behind it.
 * Both constructors go through Init, and the finaliser releases the native curve through Cleanup.
 * The native function types must match the signatures in the strings, as the casts are unchecked.
 */
#include "Managed/DorodEngine/AnimationCurve.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
// Shared by both constructors; null keys make a curve without keys.
void Init(AnimationCurve_o* self, vo::Vo2ZozArray* keys)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Init(DorodEngine.Keyframe[])")(self, keys);
}
} // namespace

void AnimationCurve_o::Constructor(vo::Array<Keyframe_v>* keys)
{
    Init(this, keys);
}

void AnimationCurve_o::Constructor()
{
    Init(this, nullptr);
}

void AnimationCurve_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Cleanup()")(this);
}

void AnimationCurve_o::Finalize()
{
    // The first callable releases the native curve through Cleanup; the second does nothing.
    FinalizeWithNativeRelease(this, [](AnimationCurve_o* self) { self->Cleanup(); }, [](AnimationCurve_o*) {});
}

float AnimationCurve_o::Evaluate(float time)
{
    typedef float (*Native)(vo::Vo2ZozObject*, float);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::Evaluate(System.Single)")(this, time);
}

int32_t AnimationCurve_o::get_length()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::get_length()")(this);
}

Keyframe_v AnimationCurve_o::GetKey_Internal(int32_t index)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, void*);
    // The native function returns void and writes the key through its last pointer, so the helper
    // turns that output into a return value.
    return InternalCallWithResult<Keyframe_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal(DorodEngine.AnimationCurve,"
                                 "System.Int32,DorodEngine.Keyframe&)"),
        static_cast<vo::Vo2ZozObject*>(this), index);
}

Keyframe_v AnimationCurve_o::get_Item(int32_t index)
{
    return GetKey_Internal(index);
}

vo::Array<Keyframe_v>* AnimationCurve_o::get_keys()
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return static_cast<vo::Array<Keyframe_v>*>(VO_INTERNAL_CALL(Native, "DorodEngine.AnimationCurve::GetKeys()")(this));
}
} // namespace DorodEngine
