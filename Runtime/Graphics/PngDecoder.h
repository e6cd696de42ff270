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

    // Follows the chunk headers among the next count bytes of the file as
    // libpng reads them; null while they are sound, else why the file is
    // refused: a chunk claims more bytes than the file has left (checked
    // when the file's length is known), or a chunk other than IDAT is longer
    // than the chunk limit.
    const char* NoteBytesRead(const uint8_t* bytes, size_t count);

private:
    void Release();
    void* m_Png = nullptr;
    void* m_Info = nullptr;
    bool m_StrictCRC = false;
    // The bytes read so far, where the next chunk's header starts (the
    // first after the signature), and as much of that header (length and
    // type) as has been read.
    uint64_t m_BytesRead = 0;
    uint64_t m_NextChunkAt = 8;
    uint8_t m_ChunkHeader[8] = {};
    int m_ChunkHeaderBytes = 0;
};
