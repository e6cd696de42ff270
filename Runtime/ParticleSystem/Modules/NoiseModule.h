// Turbulence: a curl-noise field that pushes, turns and scales particles.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule();
    void Reset();
    void CheckConsistency();
    void ResetScrollOffset() { scrollOffset = 0.0f; }

    static const char* GetTypeString() { return "NoiseModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        constexpr bool kData = !TransferFunction::IsRemapPPtrTransfer();
        TransferEnabled(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        if constexpr (kData)
        {
            transfer.Transfer(separateAxes, "separateAxes");
            transfer.Align();
            transfer.Transfer(frequency, "frequency");
            transfer.Transfer(damping, "damping");
            transfer.Align();
            transfer.Transfer(octaves, "octaves");
            transfer.Transfer(octaveMultiplier, "octaveMultiplier");
            transfer.Transfer(octaveScale, "octaveScale");
            transfer.Transfer(quality, "quality");
        }
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        if constexpr (kData)
        {
            transfer.Transfer(remapEnabled, "remapEnabled");
            transfer.Align();
        }
        transfer.Transfer(positionAmount, "positionAmount");
        transfer.Transfer(rotationAmount, "rotationAmount");
        transfer.Transfer(sizeAmount, "sizeAmount");
    }

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency;
    bool separateAxes;
    bool damping;
    int32_t octaves;
    float octaveMultiplier;
    float octaveScale;
    int32_t quality;
    MinMaxCurve scrollSpeed;
    float scrollOffset;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
};
