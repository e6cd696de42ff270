#include "Managed/DorodEngine/RaycastHit.h"

namespace DorodEngine
{
Vector3_v RaycastHit_v::get_point()
{
    return m_Point;
}

Vector3_v RaycastHit_v::get_normal()
{
    return m_Normal;
}

float RaycastHit_v::get_distance()
{
    return m_Distance;
}

Component_o* RaycastHit_v::get_collider()
{
    return m_Collider;
}
} // namespace DorodEngine
