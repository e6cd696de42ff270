#include "Managed/DorodEngine/Vector3.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Vector3_v Vector3_Slerp(Vector3_v a, Vector3_v b, float t)
{
    typedef void (*Native)(void*, void*, float, void*);
    return InternalCallWithResult<Vector3_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Vector3::INTERNAL_CALL_Slerp(DorodEngine.Vector3&,DorodEngine.Vector3&,"
                                 "System.Single,DorodEngine.Vector3&)"),
        static_cast<void*>(&a), static_cast<void*>(&b), t);
}

#define VECTOR3_METHODS(METHOD) METHOD(Slerp, Vector3_Slerp, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Vector3_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector3", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR3_FIELDS,
                VECTOR3_METHODS, nullptr)
} // namespace DorodEngine
