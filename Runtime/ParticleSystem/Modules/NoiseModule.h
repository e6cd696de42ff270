// Turbulence: a curl-noise field that pushes, turns and scales particles.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystemParticles;

// What one noise update reads of its system.
struct NoiseUpdateInput
{
    float dt = 0.0f;
    const float* steps = nullptr; // per particle from the update's first, when given
    bool fullUpdate = true;    // a catch-up for newborns leaves the scroll
    float systemTime = 0.0f;   // in the cycle
    float lengthInSec = 1.0f;
    uint32_t randomSeed = 0;
};

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule();
    void Reset();
    void CheckConsistency();
    void ResetScrollOffset() { scrollOffset = 0.0f; }

    // Pushes, turns and records the noise of particles [first, end), in jobs
    // of at most 500 particles waited for before returning.
    void Update(ParticleSystemParticles& ps, size_t first, size_t end, const NoiseUpdateInput& in);
    // currentSize × max(0, 1 + 0.5 × sizeAmount × recorded noise), from
    // currentSize when a size module wrote it in this pass, else startSize.
    void UpdateSize(ParticleSystemParticles& ps, bool sizeWritten, size_t first, size_t end) const;
    // The job ranges of [first, end): at most 500 particles each, even
    // chunks raised to a multiple of four. Returns the job count.
    static size_t NoiseJobRanges(size_t first, size_t end, size_t* starts, size_t* ends, size_t room);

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
