// The stand-in kit's two other system files: visibility data ("vis": a
// uint32 length, then that many bytes) and the four-byte-per-texel texture
// ("rgb"): the form tag "RTEX" and its uint32 length, then chunks {four-byte
// tag, uint32 length, bytes}: "HEAD" (uint32 width, uint32 height) and
// "BODY" (width*height*4 bytes); other chunks are skipped. Lengths are
// checked against the stream's length before anything is allocated.
#pragma once

#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <cstdint>

namespace Geo
{
class GeoRGBXTexture : public IGeoReleasable
{
public:
    GeoRGBXTexture() = default;
    // Reads the file form; false (the texture left empty) when it is not
    // one, with "GeoRGBXTexture failed : invalid data format" for a wrong
    // form tag.
    bool ReadFromStream(IGeoInputStream& stream, int32_t flags);
    // Frees the texels and the texture.
    void Release() override;
    static GeoRGBXTexture* Create();

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    const uint8_t* GetTexels() const { return m_Texels; }

private:
    ~GeoRGBXTexture() override;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint8_t* m_Texels = nullptr;
};
} // namespace Geo

namespace Enlighten
{
struct VisibilityData
{
    uint32_t length = 0;
    void* data = nullptr;
};
// Null for a file shorter than it says.
VisibilityData* ReadVisibilityData(Geo::IGeoInputStream& stream);
void ReleaseVisibilityData(VisibilityData* data);
} // namespace Enlighten
