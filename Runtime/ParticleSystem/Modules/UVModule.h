// Texture-sheet animation: a grid of frames or a list of sprites.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/DynamicArray.h"

struct SpriteData
{
    InstanceID sprite = kInstanceIDNone;
    static const char* GetTypeString() { return "SpriteData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferParticleReference<ObjectReferenceTag>(sprite, "sprite", transfer);
    }
};

class ParticleSystemParticles;

class UVModule : public ParticleSystemModule
{
public:
    UVModule();
    void Reset();
    void CheckConsistency();

    // Each particle's position in the sheet, in [0, 1), into positions (room
    // for the particle count raised to a multiple of 4; the padding repeats
    // the last particle). The geometry turns it into a frame.
    void Update(const ParticleSystemParticles& particles, float* positions, size_t padded) const;

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(mode, "mode");
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(tilesX, "tilesX");
            transfer.Transfer(tilesY, "tilesY");
            transfer.Transfer(animationType, "animationType");
            transfer.Transfer(rowIndex, "rowIndex");
            transfer.Transfer(cycles, "cycles");
            transfer.Transfer(uvChannelMask, "uvChannelMask");
            transfer.Transfer(flipU, "flipU");
            transfer.Transfer(flipV, "flipV");
            transfer.Transfer(randomRow, "randomRow");
            transfer.Align();
        }
        if constexpr (!kIsJSONTransfer<TransferFunction>)
        {
            transfer.Transfer(sprites, "sprites");
            transfer.Align();
        }
    }

    int32_t mode;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType;
    int32_t rowIndex;
    float cycles;
    int32_t uvChannelMask;
    float flipU;
    float flipV;
    bool randomRow;
    dynamic_array<SpriteData> sprites;
};
