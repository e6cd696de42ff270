/*
 * Creates and destroys the record of one output rectangle, and finds where such a rectangle starts
 * in an atlas image. The bounds are checked only when the start address is computed; Create stores
 * its arguments as they come. The row pitch kept is that of the whole atlas row, so stepping by it
 * moves one line down inside the rectangle.
 */
#include "Runtime/GI/Enlighten/DorodGPUTextureUpdater.h"

#include "Platform/RealtimeGI/GeoMemory.h"

#include <new>

namespace
{
const char* const kDorodGPUTextureUpdaterSource = "Runtime/GI/Enlighten/DorodGPUTextureUpdater";
}

DorodGPUTextureUpdater* DorodGPUTextureUpdater::Create(int32_t format, int32_t rowPitch, void* textureData,
                                                       int32_t width, int32_t height, int32_t colorSpace,
                                                       int32_t outputIndex)
{
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(DorodGPUTextureUpdater), 8, kDorodGPUTextureUpdaterSource,
                                                      __LINE__, "DorodGPUTextureUpdater");
    if (memory == nullptr)
        return nullptr;
    DorodGPUTextureUpdater* updater = new (memory) DorodGPUTextureUpdater();
    updater->m_Format = format;
    updater->m_RowPitch = rowPitch;
    updater->m_Width = width;
    updater->m_Height = height;
    updater->m_TextureData = textureData;
    updater->m_ColorSpace = colorSpace;
    updater->m_OutputIndex = outputIndex;
    return updater;
}

void DorodGPUTextureUpdater::Release()
{
    // Ends the updater alone; the image behind m_TextureData is left as it is.
    this->~DorodGPUTextureUpdater();
    Geo::GetMemoryAllocator().Free(this, kDorodGPUTextureUpdaterSource, __LINE__, "DorodGPUTextureUpdater this");
}

uint8_t* GetAtlasRectangleTexel(uint8_t* image, int32_t atlasWidth, int32_t atlasHeight, int32_t rowBytes, int32_t x,
                                int32_t y, int32_t width, int32_t height)
{
    // An empty rectangle is refused like a missing image, so a non-null result has at least one
    // texel behind it.
    if (image == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || atlasWidth <= 0 || atlasHeight <= 0)
        return nullptr;
    // 64-bit sums: offsets and sizes come from files.
    if (int64_t(x) + width > atlasWidth || int64_t(y) + height > atlasHeight ||
        int64_t(rowBytes) < int64_t(atlasWidth) * Enlighten::kGpuTextureBytesPerTexel)
        return nullptr;
    // In a 256 x 128 atlas with 1024-byte rows, the rectangle at (16, 2) starts at 2 * 1024 + 16 *
    // 4 = byte 2112.
    return image + int64_t(y) * rowBytes + int64_t(x) * Enlighten::kGpuTextureBytesPerTexel;
}
