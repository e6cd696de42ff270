#include "Runtime/Utilities/Crc32.h"

#include "Platform/ScriptingRuntime/VoTypes.h"

#include <zlib.h>

namespace
{
// zlib's crc32 takes and returns the finished value (it complements on the
// way in and out); the engine's running value is the raw register.
inline uint32_t UpdateWithZlib(uint32_t crc, const uint8_t* bytes, size_t length)
{
    return ~static_cast<uint32_t>(crc32_z(~static_cast<uLong>(crc) & 0xFFFFFFFFul, bytes, static_cast<z_size_t>(length)));
}

// Text bytes are gathered into a small buffer and folded in runs, so that the
// wide loop does the work instead of one call per character.
struct ByteRun
{
    uint8_t bytes[256];
    size_t used = 0;
    uint32_t crc = CRC32Begin();

    void Put(uint8_t byte)
    {
        if (used == sizeof(bytes))
            Flush();
        bytes[used++] = byte;
    }
    uint32_t Flush()
    {
        crc = UpdateWithZlib(crc, bytes, used);
        used = 0;
        return crc;
    }
};
}

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    if (length == 0)
        return crc;
    return UpdateWithZlib(crc, static_cast<const uint8_t*>(data), length);
}

uint32_t ComputeCRC32OfUTF16Text(const uint16_t* units, size_t length)
{
    if (units == nullptr)
        return CRC32End(CRC32Begin());
    ByteRun run;

    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = units[i] < 128;
    if (ascii)
    {
        for (size_t i = 0; i < length; ++i)
            run.Put(static_cast<uint8_t>(units[i]));
        return CRC32End(run.Flush());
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
        for (int k = 0; k < count; ++k)
            run.Put(encoded[k]);
    }
    return CRC32End(run.Flush());
}

uint32_t ComputeCRC32OfScriptingString(const vo::Vo2ZozString* string)
{
    if (string == nullptr || string->length <= 0)
        return ComputeCRC32(nullptr, 0);
    return ComputeCRC32OfUTF16Text(reinterpret_cast<const uint16_t*>(string->chars),
                                   static_cast<size_t>(string->length));
}
