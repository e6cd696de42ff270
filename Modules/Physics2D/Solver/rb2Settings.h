// The solver's tunables: fixed constants compiled into the algorithms, and the
// process-wide run-time settings that the 2D physics manager overwrites from the
// project's settings asset before any world is stepped.
#pragma once

#include <cstdint>

// Fixed constants.
constexpr int32_t rb2_maxManifoldPoints = 2;
constexpr int32_t rb2_maxPolygonVertices = 8;
constexpr float rb2_aabbExtension = 0.1f;
constexpr float rb2_aabbMultiplier = 2.0f;
constexpr float rb2_linearSlop = 0.005f;
constexpr float rb2_angularSlop = 0.03490659f;
constexpr int32_t rb2_maxSubSteps = 8;
constexpr int32_t rb2_maxTOIContacts = 32;
constexpr float rb2_epsilon = 1.1920929e-7f;
constexpr float rb2_maxFloat = 3.4028235e38f;
constexpr float rb2_pi = 3.1415927f;

// The factor that turns the settings asset's degrees into radians.
constexpr float rb2_degreesToRadians = 0.017453292f;

// Run-time settings: one global float each, with the values a world sees when
// the settings asset never overrides them. Main thread only.
extern float rb2_polygonRadius;
extern float rb2_velocityThreshold;
extern float rb2_maxLinearCorrection;
extern float rb2_maxAngularCorrection;
extern float rb2_maxTranslation;
extern float rb2_maxTranslationSquared;
extern float rb2_maxRotation;
extern float rb2_maxRotationSquared;
extern float rb2_baumgarte;
extern float rb2_toiBaugarte;
extern float rb2_timeToSleep;
extern float rb2_linearSleepTolerance;
extern float rb2_angularSleepTolerance;

// The settings asset's values as it stores them (angles in degrees).
struct rb2SettingsValues
{
    float defaultContactOffset;        // "m_DefaultContactOffset"
    float velocityThreshold;           // "m_VelocityThreshold"
    float maxLinearCorrection;         // "m_MaxLinearCorrection"
    float maxAngularCorrection;        // "m_MaxAngularCorrection", degrees
    float maxTranslationSpeed;         // "m_MaxTranslationSpeed"
    float maxRotationSpeed;            // "m_MaxRotationSpeed", degrees
    float baumgarteScale;              // "m_BaumgarteScale"
    float baumgarteTimeOfImpactScale;  // "m_BaumgarteTimeOfImpactScale"
    float timeToSleep;                 // "m_TimeToSleep"
    float linearSleepTolerance;        // "m_LinearSleepTolerance"
    float angularSleepTolerance;       // "m_AngularSleepTolerance", degrees
};

// Writes all thirteen run-time settings in one pass: the three angles
// converted from degrees, the two squares computed.
void rb2ApplySettings(const rb2SettingsValues& values);
