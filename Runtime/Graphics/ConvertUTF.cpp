/*
 * Decodes UTF-8 one sequence at a time into UTF-16 units. The lead byte sets the length, the first
 * bits and the smallest value allowed; each continuation byte adds six bits, and the finished
 * value is checked before it is written. The count is stored only on success, so a failure leaves
 * the 0 set at the start.
 */
#include "Runtime/Graphics/ConvertUTF.h"

bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out, size_t& outUnitCount)
{
    outUnitCount = 0;
    if (byteCount == 0)
        return true;
    if (utf8 == nullptr || out == nullptr)
        return false;

    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8);
    size_t units = 0;
    size_t i = 0;
    while (i < byteCount)
    {
        uint32_t lead = bytes[i];
        if (lead < 0x80)
        {
            out[units++] = static_cast<uint16_t>(lead);
            ++i;
            continue;
        }

        int trail;
        uint32_t cp;
        uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            trail = 1;
            cp = lead & 0x1F;
            minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            trail = 2;
            cp = lead & 0x0F;
            minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            trail = 3;
            cp = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            return false;  // a continuation byte, 0xC0, 0xC1 or 0xF5 and above
        }

        // The remaining bytes include the lead, so trail + 1 are needed: E2 82 at the end leaves 2
        // with a trail of 2, and is refused.
        if (byteCount - i <= static_cast<size_t>(trail))
            return false;  // the sequence runs past the end
        for (int t = 1; t <= trail; ++t)
        {
            uint32_t next = bytes[i + t];
            if ((next & 0xC0) != 0x80)
                return false;
            // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 AF gives 0x2F, below 0x800, and F4 90 80
        // 80 gives 0x110000.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;

        if (cp >= 0x10000)
        {
            // U+1F600 becomes 0xF600, whose top ten bits give 0xD83D and whose low ten give
            // 0xDE00.
            cp -= 0x10000;
            out[units++] = static_cast<uint16_t>(0xD800 + (cp >> 10));
            out[units++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
        {
            out[units++] = static_cast<uint16_t>(cp);
        }
        i += trail + 1;
    }
    outUnitCount = units;
    return true;
}
