/*
 * Plain accessors for the two angle limits; neither setter clamps or compares min with max.
 */
#include "Managed/DorodEngine/PhysicsModule/Joint.h"

namespace DorodEngine
{
float JointLimits_v::get_min()
{
    return m_Min;
}

void JointLimits_v::set_min(float value)
{
    m_Min = value;
}

float JointLimits_v::get_max()
{
    return m_Max;
}

void JointLimits_v::set_max(float value)
{
    m_Max = value;
}
} // namespace DorodEngine
