/*
 * Builds planes and intersects rays with them; Raycast relies on the normal and distance the
 * constructor sets.
 */
#include "Managed/DorodEngine/Plane.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void Plane_v::Constructor(Vector3_v inNormal, Vector3_v inPoint)
{
    m_Normal = Vector3::Normalize(inNormal);
    m_Distance = -Vector3::Dot(m_Normal, inPoint);
}

Plane_v MakePlane(Vector3_v inNormal, Vector3_v inPoint)
{
    Plane_v plane;
    plane.Constructor(inNormal, inPoint);
    return plane;
}

bool Plane_v::Raycast(Ray_v ray, float* enter)
{
    // A plane with normal (0, 1, 0) through (0, 2, 0) has distance -2; from height 5 straight
    // down, a = -1, b = -3 and enter = 3.
    float a = Vector3::Dot(ray.m_Direction, m_Normal);
    float b = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf_v::Approximately(a, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = b / a;
    // A plane behind the origin answers false but leaves its negative distance in enter.
    return *enter > 0.0f;
}

vo::Vo2ZozString* Plane_v::ToString()
{
    return FormatComponents(VO_LITERAL("(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})"), vo::corlib::Single(),
                            {m_Normal.x, m_Normal.y, m_Normal.z, m_Distance});
}
} // namespace DorodEngine
