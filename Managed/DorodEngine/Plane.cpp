#include "Managed/DorodEngine/Plane.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void Plane__ctor(Plane_v* self, Vector3_v inNormal, Vector3_v inPoint)
{
    self->m_Normal = Vector3::Normalize(inNormal);
    self->m_Distance = -Vector3::Dot(self->m_Normal, inPoint);
}

Plane_v MakePlane(Vector3_v inNormal, Vector3_v inPoint)
{
    Plane_v plane;
    Plane__ctor(&plane, inNormal, inPoint);
    return plane;
}

bool Plane_Raycast(Plane_v* self, Ray_v ray, float* enter)
{
    float a = Vector3::Dot(ray.m_Direction, self->m_Normal);
    float b = -Vector3::Dot(ray.m_Origin, self->m_Normal) - self->m_Distance;
    if (Mathf_Approximately(a, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = b / a;
    return *enter > 0.0f;
}

vo::Vo2ZozString* Plane_ToString(Plane_v* self)
{
    const Vector3_v& n = self->m_Normal;
    return FormatComponents(VO_LITERAL("(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})"), vo::corlib::Single(),
                            {n.x, n.y, n.z, self->m_Distance});
}

#define PLANE_METHODS(METHOD)                                             \
    METHOD(.ctor, Plane__ctor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(Raycast, Plane_Raycast, vo::kMethodPublic)                     \
    METHOD(ToString, Plane_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Plane_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Plane", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLANE_FIELDS, PLANE_METHODS, nullptr)
} // namespace DorodEngine
