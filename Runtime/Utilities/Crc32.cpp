#include "Runtime/Utilities/Crc32.h"

#include "Platform/ScriptingRuntime/VoTypes.h"

namespace
{
struct Crc32Table
{
    uint32_t values[256];
};

constexpr Crc32Table MakeCrc32Table()
{
    Crc32Table table = {};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table.values[i] = c;
    }
    return table;
}

constexpr Crc32Table kCrc32Table = MakeCrc32Table();

uint32_t UpdateByte(uint32_t crc, uint8_t byte)
{
    return kCrc32Table.values[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
}

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = UpdateByte(crc, bytes[i]);
    return crc;
}

uint32_t ComputeCRC32OfUTF16Text(const uint16_t* units, size_t length)
{
    uint32_t crc = CRC32Begin();
    if (units == nullptr)
        return CRC32End(crc);

    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = units[i] < 128;
    if (ascii)
    {
        for (size_t i = 0; i < length; ++i)
            crc = UpdateByte(crc, static_cast<uint8_t>(units[i]));
        return CRC32End(crc);
    }

    // Encode to UTF-8 on the fly so no buffer is needed.
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = 0xFFFD;
        }
        uint8_t encoded[4];
        int count;
        if (cp < 0x80)
        {
            encoded[0] = static_cast<uint8_t>(cp);
            count = 1;
        }
        else if (cp < 0x800)
        {
            encoded[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
            encoded[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 2;
        }
        else if (cp < 0x10000)
        {
            encoded[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
            encoded[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            encoded[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 3;
        }
        else
        {
            encoded[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
            encoded[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
            encoded[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            encoded[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            count = 4;
        }
        crc = CRC32Update(crc, encoded, count);
    }
    return CRC32End(crc);
}

uint32_t ComputeCRC32OfScriptingString(const vo::Vo2ZozString* string)
{
    if (string == nullptr || string->length <= 0)
        return ComputeCRC32(nullptr, 0);
    return ComputeCRC32OfUTF16Text(reinterpret_cast<const uint16_t*>(string->chars),
                                   static_cast<size_t>(string->length));
}
