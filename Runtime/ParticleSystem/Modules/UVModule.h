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
        // A description names a sprite of its own here.
        TransferNamedParticleReference<ObjectReferenceTag>(sprite, "sprite", transfer);
    }
};

class ParticleSystemParticles;
class ParticleSystemRenderer;

// One sprite of a sprite-mode texture sheet as the geometry reads it: its
// rectangle in the texture's coordinates, the shift that puts its pivot on
// the particle (0.5 minus the normalized pivot) and its size over the first
// sprite's width.
struct ParticleSheetSprite
{
    float uMin, vMin, uMax, vMax;
    float pivotX, pivotY;
    float widthRatio, heightRatio;
};

// Tiles of a grid: the geometry's sheet word holds 12 bits for each count.
inline constexpr int32_t kMaxParticleSheetTiles = 4095;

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

    // Sprites mode (enabled): the rectangle table of the valid sprites into
    // table (their first one's everywhere when the sprites' textures
    // differ; one empty record when none is valid) and the first valid
    // sprite's texture as the renderer's "_MainTex". Otherwise a texture
    // this module put on the renderer is cleared with its sheet. Main thread.
    void UpdateSpriteData(ParticleSystemRenderer& renderer, dynamic_array<ParticleSheetSprite>& table);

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
        transfer.Transfer(sprites, "sprites");
        transfer.Align();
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

private:
    // The module has put a sprite texture on the renderer.
    bool m_SetRendererTexture = false;
};
