/*
 * Reads single fields of a hit already filled in, with no engine call, conversion or check.
 */
#include "Managed/DorodEngine/Physics2DModule/RaycastHit2D.h"

namespace DorodEngine
{
Vector2_v RaycastHit2D_v::get_point()
{
    return m_Point;
}

Vector2_v RaycastHit2D_v::get_normal()
{
    return m_Normal;
}

float RaycastHit2D_v::get_distance()
{
    return m_Distance;
}

Collider2D_o* RaycastHit2D_v::get_collider()
{
    return m_Collider;
}
} // namespace DorodEngine
