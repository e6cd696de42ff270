#include "Managed/DorodEngine/Touch.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
int32_t Touch_get_fingerId(Touch_v* self)
{
    return self->m_FingerId;
}

Vector2_v Touch_get_position(Touch_v* self)
{
    return self->m_Position;
}

Vector2_v Touch_get_rawPosition(Touch_v* self)
{
    return self->m_RawPosition;
}

Vector2_v Touch_get_deltaPosition(Touch_v* self)
{
    return self->m_PositionDelta;
}

float Touch_get_deltaTime(Touch_v* self)
{
    return self->m_TimeDelta;
}

int32_t Touch_get_tapCount(Touch_v* self)
{
    return self->m_TapCount;
}

int32_t Touch_get_phase(Touch_v* self)
{
    return self->m_Phase;
}

int32_t Touch_get_type(Touch_v* self)
{
    return self->m_Type;
}

float Touch_get_pressure(Touch_v* self)
{
    return self->m_Pressure;
}

float Touch_get_maximumPossiblePressure(Touch_v* self)
{
    return self->m_maximumPossiblePressure;
}

float Touch_get_radius(Touch_v* self)
{
    return self->m_Radius;
}

float Touch_get_radiusVariance(Touch_v* self)
{
    return self->m_RadiusVariance;
}

float Touch_get_altitudeAngle(Touch_v* self)
{
    return self->m_AltitudeAngle;
}

float Touch_get_azimuthAngle(Touch_v* self)
{
    return self->m_AzimuthAngle;
}

#define TOUCH_METHODS(METHOD) \
    METHOD(get_fingerId, Touch_get_fingerId, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_position, Touch_get_position, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_rawPosition, Touch_get_rawPosition, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_deltaPosition, Touch_get_deltaPosition, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_deltaTime, Touch_get_deltaTime, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_tapCount, Touch_get_tapCount, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_phase, Touch_get_phase, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_type, Touch_get_type, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_pressure, Touch_get_pressure, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_maximumPossiblePressure, Touch_get_maximumPossiblePressure, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_radius, Touch_get_radius, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_radiusVariance, Touch_get_radiusVariance, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_altitudeAngle, Touch_get_altitudeAngle, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_azimuthAngle, Touch_get_azimuthAngle, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Touch_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Touch", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_TOUCH_FIELDS, TOUCH_METHODS, nullptr)
} // namespace DorodEngine
