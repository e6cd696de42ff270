// Where the GI kit writes one output of a system: a rectangle inside the CPU
// image of an engine texture (the system's atlas texture), with the format
// the texture takes. The updater owns no texture; uploading the written image
// is the runtime manager's. Created on the main thread, read from the kit's
// solving threads, never changed after creation.
#pragma once

#include "Platform/RealtimeGI/GeoGpuTexture.h"

#include <cstdint>

class DorodGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    // Null when the kit's allocator fails.
    static DorodGPUTextureUpdater* Create(int32_t format, int32_t rowPitch, void* textureData, int32_t width,
                                          int32_t height, int32_t colorSpace, int32_t outputIndex);

    void Release() override;
    void* GetTextureData(int32_t) override { return m_TextureData; }
    int32_t GetRowPitch() override { return m_RowPitch; }
    void* GetStagingData() override { return nullptr; }
    bool IsAvailable() override { return true; }
    void EndUpdate() override {}
    void Commit() override {}
    void BeginUpdate() override {}
    void Invalidate() override {}
    bool IsFormatSupported(int32_t format) override { return format == m_Format; }
    int32_t GetColorSpace() override { return m_ColorSpace; }

    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    DorodGPUTextureUpdater() = default;
    ~DorodGPUTextureUpdater() override {}

    int32_t m_Format = 0;
    int32_t m_RowPitch = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    void* m_TextureData = nullptr;
    int32_t m_ColorSpace = 0;
    int32_t m_OutputIndex = 0;
};

// The first texel of the width x height rectangle at (x, y) of an atlas image
// of atlasWidth x atlasHeight texels, rows rowBytes apart, four bytes each:
// null when the image is missing or the rectangle does not lie inside it.
uint8_t* GetAtlasRectangleTexel(uint8_t* image, int32_t atlasWidth, int32_t atlasHeight, int32_t rowBytes, int32_t x,
                                int32_t y, int32_t width, int32_t height);
