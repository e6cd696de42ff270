// Custom per-particle data for the vertex streams: per stream a vector of
// up to four curves or a colour.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

class CustomDataModule : public ParticleSystemModule
{
public:
    static constexpr int kNumStreams = 2;
    static constexpr int kNumComponents = 4;

    CustomDataModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (int s = 0; s < kNumStreams; ++s)
        {
            mode[s] = 0;
            vectorComponentCount[s] = 4;
            color[s].Reset(kMMGColor);
            for (MinMaxCurve& component : vector[s])
                component.Reset(kMMCScalar, 0.0f);
        }
    }
    // Modes stay as read.
    void CheckConsistency()
    {
        for (int32_t& count : vectorComponentCount)
            count = std::clamp(count, 1, 4);
        for (auto& stream : vector)
            for (MinMaxCurve& component : stream)
                RebuildCurve(component);
    }

    // Per stream: vector mode writes the first vectorComponentCount
    // components of the particles in [from, to) from their curves; colour
    // mode writes all four components of every particle of the buffer from
    // the colour as floats (not clamped); other modes write nothing.
    void Update(ParticleSystemParticles& ps, size_t from, size_t to) const;

    static const char* GetTypeString() { return "CustomDataModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kModes[] = {"mode0", "mode1"};
        static const char* const kCounts[] = {"vectorComponentCount0", "vectorComponentCount1"};
        static const char* const kColors[] = {"color0", "color1"};
        static const char* const kVectors[][kNumComponents] = {{"vector0_0", "vector0_1", "vector0_2", "vector0_3"},
                                                               {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
        TransferEnabled(transfer);
        for (int s = 0; s < kNumStreams; ++s)
        {
            if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            {
                transfer.Transfer(mode[s], kModes[s]);
                transfer.Transfer(vectorComponentCount[s], kCounts[s]);
            }
            transfer.Transfer(color[s], kColors[s]);
            for (int c = 0; c < kNumComponents; ++c)
                transfer.Transfer(vector[s][c], kVectors[s][c]);
        }
    }

    int32_t mode[kNumStreams];
    int32_t vectorComponentCount[kNumStreams];
    MinMaxCurve vector[kNumStreams][kNumComponents];
    MinMaxGradient color[kNumStreams];
};
