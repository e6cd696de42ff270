// Per-particle lights made from a template light.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

class LightsModule : public ParticleSystemModule
{
public:
    // The template reference starts empty and the generator seeded with 0;
    // Reset leaves both.
    LightsModule()
        : light(kInstanceIDNone)
        , random(0)
    {
        Reset();
    }
    void Reset()
    {
        enabled = false;
        ratio = 0.0f;
        randomDistribution = true;
        useParticleColor = true;
        sizeAffectsRange = true;
        alphaAffectsIntensity = true;
        rangeCurve.Reset(kMMCScalar, 1.0f);
        intensityCurve.Reset(kMMCScalar, 1.0f);
        maxLights = 20;
        ratioAccumulator = 0.0f;
    }
    void CheckConsistency()
    {
        ratio = ClampOrDefault(ratio, 0.0f, 1.0f, 0.0f);
        for (MinMaxCurve* curve : {&rangeCurve, &intensityCurve})
            curve->SetScalar(curve->scalar > 0.0f ? curve->scalar : 0.0f);
        maxLights = std::max(maxLights, 0);
    }

    // The generator seeded with the system's seed, the even distribution's
    // carry cleared.
    void ResetSeed(uint32_t seed)
    {
        random.SetSeed(seed);
        ratioAccumulator = 0.0f;
    }
    // Decides which of the count new particles from first on carry a light
    // (their bits set, every other bit from first on cleared): evenly by the
    // carried accumulator, or at random from the generator (no draw at ratio
    // 0).
    void FlagNewParticles(ParticleSystemParticles& ps, size_t first, size_t count);

    static const char* GetTypeString() { return "LightsModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(ratio, "ratio");
        TransferParticleReference<LightReferenceTag>(light, "light", transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(randomDistribution, "randomDistribution");
            transfer.Transfer(useParticleColor, "color");
            transfer.Transfer(sizeAffectsRange, "range");
            transfer.Transfer(alphaAffectsIntensity, "intensity");
        }
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(maxLights, "maxLights");
    }

    float ratio;
    bool randomDistribution;
    InstanceID light;
    bool useParticleColor;
    bool sizeAffectsRange;
    bool alphaAffectsIntensity;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights;
    Rand random;
    float ratioAccumulator;
};
