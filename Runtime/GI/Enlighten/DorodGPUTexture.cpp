/*
 * Wraps updaters in texture objects for the GI kit and fills or empties a system's output slots
 * with them. The build path checks each image's rectangle first, then makes an updater over its
 * first texel and passes it straight into a texture, which owns it from then on. Release runs from
 * slot to texture to updater. The image memory is only pointed into, so it has to outlive the
 * textures.
 */
#include "Runtime/GI/Enlighten/DorodGPUTexture.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <new>

namespace
{
const char* const kDorodGPUTextureSource = "Runtime/GI/Enlighten/DorodGPUTexture";
}

DorodGPUTexture* DorodGPUTexture::Create(DorodGPUTextureUpdater* updater)
{
    // A failed updater allocation arrives here as null, since CreateSystemOutputTextures nests the
    // two Create calls.
    if (updater == nullptr)
        return nullptr;
    void* memory =
        Geo::GetMemoryAllocator().Allocate(sizeof(DorodGPUTexture), 8, kDorodGPUTextureSource, __LINE__, "DorodGPUTexture");
    if (memory == nullptr)
    {
        // Nobody else holds the updater: it goes with the failed texture.
        updater->Release();
        return nullptr;
    }
    DorodGPUTexture* texture = new (memory) DorodGPUTexture();
    texture->m_Updater = updater;
    return texture;
}

void DorodGPUTexture::Release()
{
    if (m_Updater != nullptr)
    {
        m_Updater->Release();
        m_Updater = nullptr;
    }
    // The object was built by placement new in the kit allocator's memory, so it is destroyed by
    // hand and its block goes back to that allocator. No member may be used after this line.
    this->~DorodGPUTexture();
    Geo::GetMemoryAllocator().Free(this, kDorodGPUTextureSource, __LINE__, "DorodGPUTexture this");
}

bool CreateSystemOutputTextures(int32_t irradianceFormat, uint8_t* irradianceImage, uint8_t* directionalityImage,
                                int32_t atlasWidth, int32_t atlasHeight, int32_t rowBytes, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t colorSpace,
                                Enlighten::IGpuTexture* (&slots)[kGIOutputSlotCount])
{
    // Cleared before the first check, so an early return leaves no stale pointer for a later
    // release of the slots.
    for (Enlighten::IGpuTexture*& slot : slots)
        slot = nullptr;
    uint8_t* irradianceTexel =
        GetAtlasRectangleTexel(irradianceImage, atlasWidth, atlasHeight, rowBytes, x, y, width, height);
    if (irradianceTexel == nullptr)
        return false;
    // Both rectangles are resolved before anything is created, so a failure here has nothing to
    // undo.
    uint8_t* directionalityTexel = nullptr;
    if (directionalityImage != nullptr)
    {
        directionalityTexel =
            GetAtlasRectangleTexel(directionalityImage, atlasWidth, atlasHeight, rowBytes, x, y, width, height);
        if (directionalityTexel == nullptr)
            return false;
    }
    const int32_t irradianceCode = irradianceFormat == kTexFormatRGB9e5Float ? Enlighten::kGpuTextureFormatRGB9E5
                                                                              : Enlighten::kGpuTextureFormatRGBA8;
    // The result reports the rectangle checks, not the allocations: a slot can be null although
    // true is returned.
    slots[0] = DorodGPUTexture::Create(DorodGPUTextureUpdater::Create(irradianceCode, rowBytes, irradianceTexel, width,
                                                                      height, colorSpace, 0));
    if (directionalityTexel != nullptr)
        slots[1] = DorodGPUTexture::Create(DorodGPUTextureUpdater::Create(Enlighten::kGpuTextureFormatRGBA8, rowBytes,
                                                                          directionalityTexel, width, height,
                                                                          colorSpace, 1));
    return true;
}

void ReleaseSystemOutputTextures(Enlighten::IGpuTexture* (&slots)[kGIOutputSlotCount])
{
    for (Enlighten::IGpuTexture*& slot : slots)
    {
        if (slot != nullptr)
            slot->Release();
        slot = nullptr;
    }
}
