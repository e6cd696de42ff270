#include "Managed/DorodEngine/Ray.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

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
    return self->m_Origin + self->m_Direction * distance;
}

vo::Vo2ZozString* Ray_ToString(Ray_v* self)
{
    const Vector3_v& o = self->m_Origin;
    const Vector3_v& d = self->m_Direction;
    return FormatComponents(VO_LITERAL("Origin: ({0:F1}, {1:F1}, {2:F1}), Dir: ({3:F1}, {4:F1}, {5:F1})"),
                            vo::corlib::Single(), {o.x, o.y, o.z, d.x, d.y, d.z});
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
