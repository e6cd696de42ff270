#include "Managed/DorodEngine/Ray.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
void Ray__ctor(Ray_v* self, Vector3_v origin, Vector3_v direction)
{
    self->m_Origin = origin;
    self->m_Direction = Vector3_Normalize(direction);
}

Ray_v MakeRay(Vector3_v origin, Vector3_v direction)
{
    Ray_v ray;
    Ray__ctor(&ray, origin, direction);
    return ray;
}

Vector3_v Ray_get_origin(Ray_v* self)
{
    return self->m_Origin;
}

Vector3_v Ray_get_direction(Ray_v* self)
{
    return self->m_Direction;
}

Vector3_v Ray_GetPoint(Ray_v* self, float distance)
{
    return Vector3_op_Addition(self->m_Origin, Vector3_op_Multiply(self->m_Direction, distance));
}

vo::Vo2ZozString* Ray_ToString(Ray_v* self)
{
    const Vector3_v& o = self->m_Origin;
    const Vector3_v& d = self->m_Direction;
    vo::Vo2ZozObject* args[6] = {vo::Box(vo::corlib::Single(), &o.x), vo::Box(vo::corlib::Single(), &o.y),
                                 vo::Box(vo::corlib::Single(), &o.z), vo::Box(vo::corlib::Single(), &d.x),
                                 vo::Box(vo::corlib::Single(), &d.y), vo::Box(vo::corlib::Single(), &d.z)};
    return vo::StringNew(
        vo::FormatComposite("Origin: ({0:F1}, {1:F1}, {2:F1}), Dir: ({3:F1}, {4:F1}, {5:F1})", args, 6).c_str());
}

#define RAY_METHODS(METHOD)                                                         \
    METHOD(.ctor, Ray__ctor, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(get_origin, Ray_get_origin, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(get_direction, Ray_get_direction, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(GetPoint, Ray_GetPoint, vo::kMethodPublic)                               \
    METHOD(ToString, Ray_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Ray_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Ray", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_RAY_FIELDS, RAY_METHODS, nullptr)
} // namespace DorodEngine
