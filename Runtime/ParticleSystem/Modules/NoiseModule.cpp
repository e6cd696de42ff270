/*
 * Gives the noise settings their defaults and keeps them in range. Construction ends in Reset, so
 * a new module and a reset one hold the same settings. CheckConsistency then works on whatever
 * values the fields have since been given, replacing non-finite floats by the defaults that Reset
 * uses.
 */
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"

namespace
{
// The straight line from (0, -1) to (1, 1).
void ResetRemap(MinMaxCurve& curve)
{
    curve.Reset(kMMCCurve, 1.0f);
    Keyframe keys[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 1.0f)};
    // The inner slopes are (1 - -1) / (1 - 0) = 2, which keeps the segment straight: 0.5 maps to
    // 0.
    keys[0].inSlope = 0.0f;
    keys[0].outSlope = 2.0f;
    keys[1].inSlope = 2.0f;
    keys[1].outSlope = 0.0f;
    curve.GetMaxCurve().editorCurve.Assign(keys, keys + 2);
    // The keys were assigned directly, so the forms built from them have to be made again.
    RebuildCurve(curve);
}
} // namespace

NoiseModule::NoiseModule()
{
    for (MinMaxCurve* c : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ, &positionAmount,
                           &rotationAmount, &sizeAmount})
        c->Reset(kMMCScalar, 1.0f);
    Reset();
}

void NoiseModule::Reset()
{
    enabled = false;
    strength.Reset(kMMCScalar, 1.0f);
    strengthY.Reset(kMMCScalar, 1.0f);
    strengthZ.Reset(kMMCScalar, 1.0f);
    separateAxes = false;
    frequency = 0.5f;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    scrollSpeed.Reset(kMMCScalar, 0.0f);
    // Running state rather than a setting: Transfer does not store it.
    scrollOffset = 0.0f;
    ResetRemap(remap);
    ResetRemap(remapY);
    ResetRemap(remapZ);
    remapEnabled = false;
    positionAmount.Reset(kMMCScalar, 1.0f);
    rotationAmount.Reset(kMMCScalar, 0.0f);
    sizeAmount.Reset(kMMCScalar, 0.0f);
}

void NoiseModule::CheckConsistency()
{
    ClampCurveScalar(strength, -100000.0f, 100000.0f, 1.0f);
    ClampCurveScalar(strengthY, -100000.0f, 100000.0f, 1.0f);
    ClampCurveScalar(strengthZ, -100000.0f, 100000.0f, 1.0f);
    // Stays above zero: 0 becomes 0.0001, while NaN or infinity becomes 0.5.
    frequency = ClampOrDefault(frequency, 0.0001f, 100000.0f, 0.5f);
    octaves = std::clamp(octaves, 1, 4);
    octaveMultiplier = ClampOrDefault(octaveMultiplier, 0.0f, 1.0f, 0.5f);
    octaveScale = ClampOrDefault(octaveScale, 1.0f, 4.0f, 2.0f);
    quality = std::clamp(quality, 0, 2);
    ClampCurveScalar(scrollSpeed, -100000.0f, 100000.0f, 0.0f);
    ClampCurveScalar(remap, -100000.0f, 100000.0f, 1.0f);
    ClampCurveScalar(remapY, -100000.0f, 100000.0f, 1.0f);
    ClampCurveScalar(remapZ, -100000.0f, 100000.0f, 1.0f);
}
