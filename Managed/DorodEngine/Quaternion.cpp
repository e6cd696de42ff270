#include "Managed/DorodEngine/Quaternion.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Quaternion_v Quaternion_AngleAxis(float angle, Vector3_v axis)
{
    typedef void (*Native)(float, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,DorodEngine.Vector3&,"
                                 "DorodEngine.Quaternion&)"),
        angle, static_cast<void*>(&axis));
}

Quaternion_v Quaternion_FromToRotation(Vector3_v fromDirection, Vector3_v toDirection)
{
    typedef void (*Native)(void*, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_FromToRotation(DorodEngine.Vector3&,"
                                 "DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&fromDirection), static_cast<void*>(&toDirection));
}

Quaternion_v Quaternion_LookRotation(Vector3_v forward, Vector3_v upwards)
{
    typedef void (*Native)(void*, void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_LookRotation(DorodEngine.Vector3&,"
                                 "DorodEngine.Vector3&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&forward), static_cast<void*>(&upwards));
}

Quaternion_v Quaternion_Slerp(Quaternion_v a, Quaternion_v b, float t)
{
    typedef void (*Native)(void*, void*, float, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Slerp(DorodEngine.Quaternion&,"
                                 "DorodEngine.Quaternion&,System.Single,DorodEngine.Quaternion&)"),
        static_cast<void*>(&a), static_cast<void*>(&b), t);
}

Quaternion_v Quaternion_Inverse(Quaternion_v rotation)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native,
                         "DorodEngine.Quaternion::INTERNAL_CALL_Inverse(DorodEngine.Quaternion&,DorodEngine.Quaternion&)"),
        static_cast<void*>(&rotation));
}

Vector3_v Quaternion_Internal_ToEulerRad(Quaternion_v rotation)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(DorodEngine.Quaternion&,"
                                 "DorodEngine.Vector3&)"),
        static_cast<void*>(&rotation));
}

Quaternion_v Quaternion_Internal_FromEulerRad(Vector3_v euler)
{
    typedef void (*Native)(void*, void*);
    return InternalCallWithResult<Quaternion_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(DorodEngine.Vector3&,"
                                 "DorodEngine.Quaternion&)"),
        static_cast<void*>(&euler));
}

#define QUATERNION_METHODS(METHOD)                                                                      \
    METHOD(AngleAxis, Quaternion_AngleAxis, vo::kMethodPublic | vo::kMethodStatic)                     \
    METHOD(FromToRotation, Quaternion_FromToRotation, vo::kMethodPublic | vo::kMethodStatic)           \
    METHOD(LookRotation, Quaternion_LookRotation, vo::kMethodPublic | vo::kMethodStatic)               \
    METHOD(Slerp, Quaternion_Slerp, vo::kMethodPublic | vo::kMethodStatic)                             \
    METHOD(Inverse, Quaternion_Inverse, vo::kMethodPublic | vo::kMethodStatic)                         \
    METHOD(Internal_ToEulerRad, Quaternion_Internal_ToEulerRad, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(Internal_FromEulerRad, Quaternion_Internal_FromEulerRad, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Quaternion_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Quaternion", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_QUATERNION_FIELDS,
                QUATERNION_METHODS, nullptr)
} // namespace DorodEngine
