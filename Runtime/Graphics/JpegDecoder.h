#pragma once
#include "Runtime/Graphics/ImageDecoder.h"

struct JpegDecoderState;

// JPEG files over libjpeg-turbo, straight into RGB24, BGR24, RGBA32, ARGB32
// or BGRA32 through its extended colour spaces. A file that ends early is
// closed with an end-of-image marker and decodes what it holds.
class JpegDecoder final : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    JpegDecoderState* m_State = nullptr;
};
