// Rotation over lifetime and rotation by speed (angular speeds in radians
// per second; "curve" is the z axis).
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstddef>

class ParticleSystemParticles;

// No rotation about x and y, π/4 radians per second about z.
inline void ResetRates(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
{
    x.Reset(kMMCScalar, 0.0f);
    y.Reset(kMMCScalar, 0.0f);
    z.Reset(kMMCScalar, 0.7853982f);
}

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        ResetRates(x, y, curve);
        separateAxes = false;
    }

    // Adds the angular speed at each particle's age to its angular velocity,
    // turned by its direction sign (threshold: the initial module's
    // randomizeRotationDirection); nothing without angular velocity arrays.
    void Update(ParticleSystemParticles& ps, size_t first, size_t end, float directionThreshold) const;
    // Closed form: adds the rotation accumulated since birth.
    void UpdateProcedural(ParticleSystemParticles& ps, size_t first, size_t end, float directionThreshold) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        AxisCurves{{&x, &y, &curve}, {"x", "y", "curve"}}.Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(separateAxes, "separateAxes");
            transfer.Align();
        }
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        ResetRates(x, y, curve);
        separateAxes = false;
        range = Vector2f(0.0f, 1.0f);
    }
    // The high speed stays at least 0.001 above the low one.
    void CheckConsistency()
    {
        if (!std::isfinite(range.x) || !std::isfinite(range.y))
            range = Vector2f(0.0f, 1.0f);
        if (!(range.x + 0.001f < range.y))
            range.y = range.x + 0.001f;
        RebuildCurve(x);
        RebuildCurve(y);
        RebuildCurve(curve);
    }

    // As RotationModule::Update with the curves at each particle's speed
    // mapped through range and clamped to [0, 1].
    void Update(ParticleSystemParticles& ps, size_t first, size_t end, float directionThreshold) const;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        AxisCurves{{&x, &y, &curve}, {"x", "y", "curve"}}.Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(separateAxes, "separateAxes");
            transfer.Align();
            transfer.Transfer(range, "range", kTransformQuaternionOrVectorMask);
        }
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
    Vector2f range;
};
