/*
 * Holds the solver's run-time settings as plain globals and replaces them all in one call. Values
 * are taken as given, with no range check, and angles become radians on the way in.
 * rb2_maxTranslation and rb2_maxRotation are each stored beside their square, so a change to one
 * must update the other.
 */
#include "Modules/Physics2D/Solver/rb2Settings.h"

float rb2_polygonRadius = 0.01f;
float rb2_velocityThreshold = 1.0f;
float rb2_maxLinearCorrection = 0.2f;
// 8 degrees in radians.
float rb2_maxAngularCorrection = 0.13962635f;
float rb2_maxTranslation = 100.0f;
float rb2_maxTranslationSquared = 10000.0f;
// 9000 degrees in radians; the next value is its square.
float rb2_maxRotation = 157.07964f;
float rb2_maxRotationSquared = 24674.012f;
float rb2_baumgarte = 0.2f;
float rb2_toiBaugarte = 0.75f;
float rb2_timeToSleep = 0.5f;
float rb2_linearSleepTolerance = 0.01f;
float rb2_angularSleepTolerance = 0.034906588f;

void rb2ApplySettings(const rb2SettingsValues& values)
{
    rb2_polygonRadius = values.defaultContactOffset;
    rb2_velocityThreshold = values.velocityThreshold;
    rb2_maxLinearCorrection = values.maxLinearCorrection;
    rb2_maxAngularCorrection = values.maxAngularCorrection * rb2_degreesToRadians;
    rb2_maxTranslation = values.maxTranslationSpeed;
    rb2_maxTranslationSquared = rb2_maxTranslation * rb2_maxTranslation;
    rb2_maxRotation = values.maxRotationSpeed * rb2_degreesToRadians;
    rb2_maxRotationSquared = rb2_maxRotation * rb2_maxRotation;
    rb2_baumgarte = values.baumgarteScale;
    rb2_toiBaugarte = values.baumgarteTimeOfImpactScale;
    rb2_timeToSleep = values.timeToSleep;
    rb2_linearSleepTolerance = values.linearSleepTolerance;
    rb2_angularSleepTolerance = values.angularSleepTolerance * rb2_degreesToRadians;
}
