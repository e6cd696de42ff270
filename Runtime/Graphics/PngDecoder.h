#pragma once
#include "Runtime/Graphics/ImageDecoder.h"

// PNG files over libpng: 8-bit RGBA32, ARGB32 or BGRA32 output whatever the
// file's depth, palette or grey layout.
class PngDecoder final : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    void* m_Png = nullptr;
    void* m_Info = nullptr;
    bool m_StrictCRC = false;
};
