// Size over lifetime and size by speed.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstddef>

class ParticleSystemParticles;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        Axes().Reset(kMMCCurve, 1.0f);
        separateAxes = false;
    }

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        Axes().Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(separateAxes, "separateAxes");
            transfer.Align();
        }
    }

    // currentSize of [first, end) = startSize × max(0, curve at the age).
    void Update(ParticleSystemParticles& ps, size_t first, size_t end) const;

    // "curve" is the x axis (or every axis without separateAxes).
    AxisCurves Axes() { return {{&curve, &y, &z}, {"curve", "y", "z"}}; }
    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        Axes().Reset(kMMCCurve, 1.0f);
        range = Vector2f(0.0f, 1.0f);
        separateAxes = false;
    }
    // The low speed stays at least 0.001 below the high one.
    void CheckConsistency()
    {
        if (!std::isfinite(range.x) || !std::isfinite(range.y))
            range = Vector2f(0.0f, 1.0f);
        if (range.y - 0.001f < range.x)
            range.x = range.y - 0.001f;
        RebuildCurve(curve);
        RebuildCurve(y);
        RebuildCurve(z);
    }

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        Axes().Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(range, "range", kTransformQuaternionOrVectorMask);
            transfer.Transfer(separateAxes, "separateAxes");
            transfer.Align();
        }
    }

    // currentSize of [first, end) = source × max(0, curve at the speed mapped
    // through range), the source being currentSize when the lifetime module
    // already wrote it in this pass, startSize otherwise.
    void Update(ParticleSystemParticles& ps, size_t first, size_t end, bool sizeWritten) const;

    // "curve" is the x axis (or every axis without separateAxes).
    AxisCurves Axes() { return {{&curve, &y, &z}, {"curve", "y", "z"}}; }
    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range;
    bool separateAxes;
};
