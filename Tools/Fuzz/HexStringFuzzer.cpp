// Fuzzes HexStringToBytes over the input as a NUL-terminated text, for byte
// counts up to and past what the text holds, against a decoder of its own; the
// bytes then round-trip through BytesToHexString.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/StringFormat.h"

#include <cstdlib>
#include <cstring>

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    char* text = static_cast<char*>(std::malloc(size + 1));
    if (size != 0)
        std::memcpy(text, data, size);
    text[size] = '\0';
    size_t textLength = std::strlen(text);

    const size_t counts[] = {0, textLength / 2, (textLength + 1) / 2, textLength / 2 + 1};
    for (size_t byteCount : counts)
    {
        // Exactly byteCount bytes, filled with a mark that a failed call must
        // leave alone.
        uint8_t* out = static_cast<uint8_t*>(std::malloc(byteCount + 1));
        std::memset(out, 0xA5, byteCount + 1);
        uint8_t* expected = static_cast<uint8_t*>(std::malloc(byteCount + 1));
        bool valid = 2 * byteCount <= textLength;
        for (size_t i = 0; valid && i < byteCount; ++i)
        {
            int high = HexValue(text[2 * i]);
            int low = HexValue(text[2 * i + 1]);
            valid = high >= 0 && low >= 0;
            expected[i] = static_cast<uint8_t>(high * 16 + low);
        }
        bool ok = HexStringToBytes(text, byteCount, out);
        DOROD_FUZZ_CHECK(ok == valid);
        if (ok)
        {
            DOROD_FUZZ_CHECK(std::memcmp(out, expected, byteCount) == 0);
            core::string hex = BytesToHexString(out, byteCount);
            DOROD_FUZZ_CHECK(hex.size() == 2 * byteCount);
            uint8_t* again = static_cast<uint8_t*>(std::malloc(byteCount + 1));
            DOROD_FUZZ_CHECK(HexStringToBytes(hex.c_str(), byteCount, again));
            DOROD_FUZZ_CHECK(std::memcmp(again, out, byteCount) == 0);
            std::free(again);
        }
        else
        {
            for (size_t i = 0; i < byteCount; ++i)
                DOROD_FUZZ_CHECK(out[i] == 0xA5);
        }
        std::free(expected);
        std::free(out);
    }
    DOROD_FUZZ_CHECK(!HexStringToBytes(nullptr, 1, text));
    std::free(text);
    return 0;
}
