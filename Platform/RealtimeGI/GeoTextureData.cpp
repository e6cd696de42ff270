/*
 * Loads two small file forms into memory from the kit's allocator: a chunked texture and a
 * length-prefixed block of visibility bytes. Both compare a stored length with what the stream has
 * left before allocating for it. The texture is made by Create, filled by ReadFromStream and ended
 * by Release, while visibility data is made whole by its reader or not at all.
 */
#include "Platform/RealtimeGI/GeoTextureData.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <cstring>
#include <new>

namespace
{
constexpr const char* kTextureDataSource = "Platform/RealtimeGI/GeoTextureData";

// Compares by subtraction, so that a large position plus bytes cannot wrap round.
bool GeoBytesLeft(Geo::IGeoInputStream& stream, uint64_t bytes)
{
    const uint64_t position = stream.Tell(), total = stream.GetLength();
    return position <= total && bytes <= total - position;
}
} // namespace

namespace Geo
{
GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = GetMemoryAllocator().Allocate(sizeof(GeoRGBXTexture), 16, kTextureDataSource, __LINE__,
                                                 "GeoRGBXTexture");
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    GetMemoryAllocator().Free(m_Texels, kTextureDataSource, __LINE__, "texels");
}

void GeoRGBXTexture::Release()
{
    // Create builds the object with placement new in allocator memory, so the destructor is called
    // by hand and the memory goes back to the same allocator; delete would not match.
    this->~GeoRGBXTexture();
    GetMemoryAllocator().Free(this, kTextureDataSource, __LINE__, "GeoRGBXTexture");
}

bool GeoRGBXTexture::ReadFromStream(IGeoInputStream& stream, int32_t)
{
    char tag[4];
    uint32_t formLength = 0;
    if (stream.Read(tag, 1, 4) != 4 || std::memcmp(tag, "RTEX", 4) != 0)
    {
        ReportError("GeoRGBXTexture failed : invalid data format");
        return false;
    }
    if (stream.Read(&formLength, 4, 1) != 1 || !GeoBytesLeft(stream, formLength))
        return false;
    const uint64_t formEnd = stream.Tell() + formLength;
    bool haveHead = false;
    // Eight bytes are a chunk's tag and length. A 2 by 2 texture has a form length of 40: 8 + 8
    // for the head and 8 + 16 for the body.
    while (stream.Tell() + 8 <= formEnd)
    {
        uint32_t length = 0;
        if (stream.Read(tag, 1, 4) != 4 || stream.Read(&length, 4, 1) != 1 || stream.Tell() + length > formEnd)
            return false;
        if (std::memcmp(tag, "HEAD", 4) == 0 && length == 8)
        {
            if (stream.Read(&m_Width, 4, 1) != 1 || stream.Read(&m_Height, 4, 1) != 1)
                return false;
            haveHead = true;
        }
        else if (std::memcmp(tag, "BODY", 4) == 0)
        {
            // The texels must be exactly what the head says, in 64 bits.
            if (!haveHead || uint64_t(m_Width) * uint64_t(m_Height) * 4 != length)
                return false;
            // Frees the texels of an earlier read, so one texture can be filled again.
            GetMemoryAllocator().Free(m_Texels, kTextureDataSource, __LINE__, "texels");
            m_Texels = nullptr;
            if (length == 0)
                return stream.IsOk();
            m_Texels = static_cast<uint8_t*>(
                GetMemoryAllocator().Allocate(length, 16, kTextureDataSource, __LINE__, "texels"));
            return m_Texels != nullptr && stream.Read(m_Texels, 1, length) == length && stream.IsOk();
        }
        else if (!stream.Seek(stream.Tell() + length))
            return false;
    }
    // Reached when the chunks end without a body, which counts as a failure even if a head was
    // read.
    return false;
}
} // namespace Geo

namespace Enlighten
{
VisibilityData* ReadVisibilityData(Geo::IGeoInputStream& stream)
{
    uint32_t length = 0;
    if (stream.Read(&length, 4, 1) != 1 || !GeoBytesLeft(stream, length))
        return nullptr;
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(VisibilityData), 16, kTextureDataSource, __LINE__,
                                                      "VisibilityData");
    if (memory == nullptr)
        return nullptr;
    VisibilityData* data = new (memory) VisibilityData();
    data->length = length;
    if (length > 0)
    {
        data->data = Geo::GetMemoryAllocator().Allocate(length, 16, kTextureDataSource, __LINE__, "visibility");
        if (data->data == nullptr || stream.Read(data->data, 1, length) != length)
        {
            // The release frees the object together with a buffer that was allocated but not
            // filled.
            ReleaseVisibilityData(data);
            return nullptr;
        }
    }
    return data;
}

void ReleaseVisibilityData(VisibilityData* data)
{
    if (data == nullptr)
        return;
    Geo::GetMemoryAllocator().Free(data->data, kTextureDataSource, __LINE__, "visibility");
    Geo::GetMemoryAllocator().Free(data, kTextureDataSource, __LINE__, "VisibilityData");
}
} // namespace Enlighten
