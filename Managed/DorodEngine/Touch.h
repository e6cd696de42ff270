// DorodEngine.Touch: the 68-byte touch record of the frame's touch list,
// copied unchanged from the engine.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_TOUCH_FIELDS(FIELD, STATIC)                \
    FIELD(int32_t, m_FingerId, vo::kFieldPrivate)              \
    FIELD(Vector2_v, m_Position, vo::kFieldPrivate)            \
    FIELD(Vector2_v, m_RawPosition, vo::kFieldPrivate)         \
    FIELD(Vector2_v, m_PositionDelta, vo::kFieldPrivate)       \
    FIELD(float, m_TimeDelta, vo::kFieldPrivate)               \
    FIELD(int32_t, m_TapCount, vo::kFieldPrivate)              \
    FIELD(int32_t, m_Phase, vo::kFieldPrivate)                 \
    FIELD(int32_t, m_Type, vo::kFieldPrivate)                  \
    FIELD(float, m_Pressure, vo::kFieldPrivate)                \
    FIELD(float, m_maximumPossiblePressure, vo::kFieldPrivate) \
    FIELD(float, m_Radius, vo::kFieldPrivate)                  \
    FIELD(float, m_RadiusVariance, vo::kFieldPrivate)          \
    FIELD(float, m_AltitudeAngle, vo::kFieldPrivate)           \
    FIELD(float, m_AzimuthAngle, vo::kFieldPrivate)
struct Touch_v
{
    VO_FIELDS(DORODENGINE_TOUCH_FIELDS)
    VO_CLASS();
};
static_assert(sizeof(Touch_v) == 68, "the touch record is 68 bytes");
} // namespace DorodEngine
