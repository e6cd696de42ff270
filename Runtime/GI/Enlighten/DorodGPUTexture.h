// One output texture of a system as the GI kit takes it: it owns its
// DorodGPUTextureUpdater and releases it with itself; the engine texture
// behind the updater is never touched. The runtime manager hands a system's
// two textures to the kit in four output slots (irradiance, directionality,
// two null).
#pragma once

#include "Runtime/GI/Enlighten/DorodGPUTextureUpdater.h"

class DorodGPUTexture : public Enlighten::IGpuTexture
{
public:
    // Null, allocating nothing, when updater is null; null when the kit's
    // allocator fails (the updater is then released).
    static DorodGPUTexture* Create(DorodGPUTextureUpdater* updater);

    void Release() override;
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    DorodGPUTexture() = default;
    ~DorodGPUTexture() override {}

    DorodGPUTextureUpdater* m_Updater = nullptr;
};

// The output slots of a system: irradiance, directionality and two unused.
constexpr int kGIOutputSlotCount = 4;

// Builds a system's two output textures over the rectangle (x, y, width,
// height) of its atlas images: irradiance in format code 11 when
// irradianceFormat is the engine's RGB9e5 texture format, else 3, and
// directionality in 3, each over its own image (a null directionality image
// leaves that slot null). Slots 2 and 3 stay null. False, with every slot
// null and nothing held, when the rectangle does not fit the atlas.
bool CreateSystemOutputTextures(int32_t irradianceFormat, uint8_t* irradianceImage, uint8_t* directionalityImage,
                                int32_t atlasWidth, int32_t atlasHeight, int32_t rowBytes, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t colorSpace,
                                Enlighten::IGpuTexture* (&slots)[kGIOutputSlotCount]);

// Releases every non-null slot and clears it.
void ReleaseSystemOutputTextures(Enlighten::IGpuTexture* (&slots)[kGIOutputSlotCount]);
