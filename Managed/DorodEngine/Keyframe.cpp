/*
 * Builds a curve key from a time and a value, with flat tangents, and reads those two back.
 */
#include "Managed/DorodEngine/Keyframe.h"

namespace DorodEngine
{
void Keyframe_v::Constructor(float time, float value)
{
    m_Time = time;
    m_Value = value;
    m_InTangent = 0.0f;
    m_OutTangent = 0.0f;
}

float Keyframe_v::get_time()
{
    return m_Time;
}

float Keyframe_v::get_value()
{
    return m_Value;
}
} // namespace DorodEngine
