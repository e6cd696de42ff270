// Colour over lifetime and colour by speed.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Vector2f.h"

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMMGGradient);
    }

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMMGGradient);
        range = Vector2f(0.0f, 1.0f);
    }
    void CheckConsistency()
    {
        if (!std::isfinite(range.x) || !std::isfinite(range.y))
            range = Vector2f(0.0f, 1.0f);
        if (range.y - 0.001f < range.x)
            range.x = range.y - 0.001f;
    }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(range, "range", kTransformQuaternionOrVectorMask);
    }

    MinMaxGradient gradient;
    Vector2f range;
};
