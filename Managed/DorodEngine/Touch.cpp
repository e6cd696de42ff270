/*
 * Plain reads of the record's own fields, with no native call, so a copy of a touch keeps
 * answering with the values it was copied with.
 */
#include "Managed/DorodEngine/Touch.h"

namespace DorodEngine
{
int32_t Touch_v::get_fingerId()
{
    return m_FingerId;
}

Vector2_v Touch_v::get_position()
{
    return m_Position;
}

Vector2_v Touch_v::get_rawPosition()
{
    return m_RawPosition;
}

// Property and field names differ in word order here and in get_deltaTime, which reads
// m_TimeDelta.
Vector2_v Touch_v::get_deltaPosition()
{
    return m_PositionDelta;
}

float Touch_v::get_deltaTime()
{
    return m_TimeDelta;
}

int32_t Touch_v::get_tapCount()
{
    return m_TapCount;
}

int32_t Touch_v::get_phase()
{
    return m_Phase;
}

int32_t Touch_v::get_type()
{
    return m_Type;
}

float Touch_v::get_pressure()
{
    return m_Pressure;
}

float Touch_v::get_maximumPossiblePressure()
{
    return m_maximumPossiblePressure;
}

float Touch_v::get_radius()
{
    return m_Radius;
}

float Touch_v::get_radiusVariance()
{
    return m_RadiusVariance;
}

float Touch_v::get_altitudeAngle()
{
    return m_AltitudeAngle;
}

float Touch_v::get_azimuthAngle()
{
    return m_AzimuthAngle;
}
} // namespace DorodEngine
