// Force over lifetime, and the wind zones' forces.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ForceModule : public ParticleSystemModule
{
public:
    // The generator keeps its state through resets.
    ForceModule()
        : random(MakeUniformZeroSeededRand4())
    {
        Reset();
    }
    void Reset()
    {
        enabled = false;
        AxisCurves{{&x, &y, &z}, {"x", "y", "z"}}.Reset(kMMCScalar, 0.0f);
        inWorldSpace = false;
        randomizePerFrame = false;
    }

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        AxisCurves{{&x, &y, &z}, {"x", "y", "z"}}.Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(inWorldSpace, "inWorldSpace");
            transfer.Transfer(randomizePerFrame, "randomizePerFrame");
            transfer.Align();
        }
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    Rand4 random;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        multiplier = 1.0f;
    }

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier;
};
