// DorodEngine.Touch: the 68-byte touch record of the frame's touch list,
// copied unchanged from the engine.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// The declared field order is the record's layout, since the engine's bytes are copied in
// unchanged: m_FingerId at 0, the three vectors at 4, 12 and 20, then ten four-byte fields from
// m_TimeDelta at 28 to m_AzimuthAngle at 64. Inserting, moving or resizing a field shifts what the
// later getters read.
VO_MANAGED_STRUCT(Touch, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_FingerId),
    FIELD(Private, Vector2_v, m_Position),
    FIELD(Private, Vector2_v, m_RawPosition),
    FIELD(Private, Vector2_v, m_PositionDelta),
    FIELD(Private, float, m_TimeDelta),
    FIELD(Private, int32_t, m_TapCount),
    FIELD(Private, int32_t, m_Phase),
    FIELD(Private, int32_t, m_Type),
    FIELD(Private, float, m_Pressure),
    FIELD(Private, float, m_maximumPossiblePressure),
    FIELD(Private, float, m_Radius),
    FIELD(Private, float, m_RadiusVariance),
    FIELD(Private, float, m_AltitudeAngle),
    FIELD(Private, float, m_AzimuthAngle),
    // The record's fields; phase and type as their enumerations' int32 values.
    METHOD(Public | SpecialName, int32_t, get_fingerId, ()),
    METHOD(Public | SpecialName, Vector2_v, get_position, ()),
    METHOD(Public | SpecialName, Vector2_v, get_rawPosition, ()),
    METHOD(Public | SpecialName, Vector2_v, get_deltaPosition, ()),
    METHOD(Public | SpecialName, float, get_deltaTime, ()),
    METHOD(Public | SpecialName, int32_t, get_tapCount, ()),
    METHOD(Public | SpecialName, int32_t, get_phase, ()),
    METHOD(Public | SpecialName, int32_t, get_type, ()),
    METHOD(Public | SpecialName, float, get_pressure, ()),
    METHOD(Public | SpecialName, float, get_maximumPossiblePressure, ()),
    METHOD(Public | SpecialName, float, get_radius, ()),
    METHOD(Public | SpecialName, float, get_radiusVariance, ()),
    METHOD(Public | SpecialName, float, get_altitudeAngle, ()),
    METHOD(Public | SpecialName, float, get_azimuthAngle, ()));
// 4 + 3 * 8 + 10 * 4 = 68. This catches a field added, dropped or resized, but not two of equal
// size exchanged, such as m_Phase and m_Type, so the order has to be kept by hand.
static_assert(sizeof(Touch_v) == 68, "the touch record is 68 bytes");
} // namespace DorodEngine
