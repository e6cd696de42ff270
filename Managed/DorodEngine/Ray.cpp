/*
 * Builds rays whose direction is normalised once, on construction, so that the other methods can
 * use it as it stands.
 */
#include "Managed/DorodEngine/Ray.h"

#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
void Ray_v::Constructor(Vector3_v origin, Vector3_v direction)
{
    m_Origin = origin;
    m_Direction = Vector3::Normalize(direction);
}

Vector3_v Ray_v::get_origin()
{
    return m_Origin;
}

Vector3_v Ray_v::get_direction()
{
    return m_Direction;
}

Vector3_v Ray_v::GetPoint(float distance)
{
    // With a unit direction, distance is a true length: origin (1, 0, 0), direction (0, 0, 5) and
    // distance 2 give (1, 0, 2). A negative distance gives a point behind the origin.
    return m_Origin + m_Direction * distance;
}

vo::Vo2ZozString* Ray_v::ToString()
{
    return FormatComponents(VO_LITERAL("Origin: ({0:F1}, {1:F1}, {2:F1}), Dir: ({3:F1}, {4:F1}, {5:F1})"),
                            vo::corlib::Single(),
                            {m_Origin.x, m_Origin.y, m_Origin.z, m_Direction.x, m_Direction.y, m_Direction.z});
}

Ray_v MakeRay(Vector3_v origin, Vector3_v direction)
{
    Ray_v ray{};
    ray.Constructor(origin, direction);
    return ray;
}
} // namespace DorodEngine
