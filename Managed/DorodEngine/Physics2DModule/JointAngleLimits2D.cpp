/*
 * Stores the two hinge angles independently, so they may be set in either order.
 */
#include "Managed/DorodEngine/Physics2DModule/JointAngleLimits2D.h"

namespace DorodEngine
{
void JointAngleLimits2D_v::set_min(float value)
{
    m_LowerAngle = value;
}

void JointAngleLimits2D_v::set_max(float value)
{
    m_UpperAngle = value;
}
} // namespace DorodEngine
