// Fuzzes ConvertUTF8toUTF16 against a decoder of its own written from the
// table of well-formed UTF-8 byte sequences; valid text must round-trip back
// to the same bytes.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Graphics/ConvertUTF.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The well-formed sequences: the lead byte fixes the length and the range of
// the second byte; later bytes are 80..BF. This rules out overlong forms,
// surrogates and values above U+10FFFF without computing code points.
bool ReferenceDecode(const uint8_t* s, size_t n, std::vector<uint16_t>& out)
{
    size_t i = 0;
    while (i < n)
    {
        uint8_t b = s[i];
        size_t length;
        uint8_t low = 0x80, high = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
        {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            if (b == 0xED)
                high = 0x9F;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        if (n - i < length)
            return false;
        if (length > 1 && (s[i + 1] < low || s[i + 1] > high))
            return false;
        for (size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        uint32_t c = length == 1 ? b : (b & (0xFF >> (length + 1)));
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(static_cast<uint16_t>(c));
        i += length;
    }
    return true;
}

void EncodeUTF8(const uint16_t* units, size_t count, std::vector<uint8_t>& out)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80)
            out.push_back(static_cast<uint8_t>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
            out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
            out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<uint8_t>(0xF0 | (c >> 18)));
            out.push_back(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    // The input in a buffer of its own size and an output of exactly the
    // promised byteCount units, so that a stray read or write is caught.
    char* text = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (size != 0)
        std::memcpy(text, data, size);
    uint16_t* out = static_cast<uint16_t*>(std::malloc(size == 0 ? sizeof(uint16_t) : size * sizeof(uint16_t)));
    size_t count = 12345;
    bool ok = ConvertUTF8toUTF16(text, size, out, count);

    std::vector<uint16_t> expected;
    bool valid = ReferenceDecode(data, size, expected);
    DOROD_FUZZ_CHECK(ok == valid);
    if (ok)
    {
        DOROD_FUZZ_CHECK(count == expected.size());
        DOROD_FUZZ_CHECK(count == 0 || std::memcmp(out, expected.data(), count * sizeof(uint16_t)) == 0);
        std::vector<uint8_t> back;
        EncodeUTF8(out, count, back);
        DOROD_FUZZ_CHECK(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0));
    }
    else
    {
        DOROD_FUZZ_CHECK(count == 0);
    }
    std::free(out);
    std::free(text);
    return 0;
}
