// Fuzzes the UTF-8 readers against a decoder of its own written from the
// table of well-formed UTF-8 byte sequences, and the UTF-16 writer over the
// same bytes read as 16-bit units into a target with no room to spare.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/ConvertUTF.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The bytes a lead byte announces (the readers' table, lead bytes 0xF8 and
// above included), and whether the sequence is well formed: the lead fixes
// the range of the second byte, later bytes are 80..BF.
size_t FuzzUTFSequenceLength(uint8_t b)
{
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : b < 0xFC ? 5 : 6;
}

bool FuzzUTFWellFormed(const uint8_t* s, size_t length)
{
    const uint8_t b = s[0];
    uint8_t low = 0x80, high = 0xBF;
    if (b < 0x80)
        return length == 1;
    if (b >= 0xC2 && b <= 0xDF)
        ;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        if (b == 0xE0)
            low = 0xA0;
        if (b == 0xED)
            high = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;
    }
    else
        return false;
    if (s[1] < low || s[1] > high)
        return false;
    for (size_t k = 2; k < length; ++k)
        if (s[k] < 0x80 || s[k] > 0xBF)
            return false;
    return true;
}

// Code points up to the first illegal sequence (false) or the end, where a
// cut-off sequence is dropped; consumed is how far the readers get.
bool FuzzUTFReference(const uint8_t* s, size_t n, std::vector<uint32_t>& out, size_t& consumed)
{
    size_t i = 0;
    while (i < n)
    {
        const size_t length = FuzzUTFSequenceLength(s[i]);
        if (length > n - i)
            break;
        if (!FuzzUTFWellFormed(s + i, length))
        {
            consumed = i;
            return false;
        }
        uint32_t c = length == 1 ? s[i] : (s[i] & (0xFF >> (length + 1)));
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        out.push_back(c);
        i += length;
    }
    consumed = i;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    // The input in a buffer of its own size and outputs of exactly the
    // promised size, so that a stray read or write is caught.
    char* text = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (size != 0)
        std::memcpy(text, data, size);
    std::vector<uint32_t> expected;
    size_t expectedConsumed = 0;
    const bool valid = FuzzUTFReference(data, size, expected, expectedConsumed);

    uint16_t* out16 = static_cast<uint16_t*>(std::malloc(size == 0 ? 2 : size * 2));
    size_t count = 12345;
    DOROD_FUZZ_CHECK(UTF8ToUTF16(text, size, out16, count) == valid);
    DOROD_FUZZ_CHECK(count == (valid ? expected.size() : 0));
    for (size_t i = 0; valid && i < count; ++i)
        DOROD_FUZZ_CHECK(out16[i] == (expected[i] > 0xFFFF ? 0xFFFD : expected[i]));

    uint32_t* out32 = static_cast<uint32_t*>(std::malloc(size == 0 ? 4 : size * 4));
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text);
    uint32_t* target = out32;
    const UTFConversionResult result =
        ConvertUTF8ToUTF32Units(&cursor, cursor + size, &target, false);
    DOROD_FUZZ_CHECK((result == kUTFSourceIllegal) == !valid);
    DOROD_FUZZ_CHECK(static_cast<size_t>(cursor - reinterpret_cast<const uint8_t*>(text)) == expectedConsumed);
    DOROD_FUZZ_CHECK(static_cast<size_t>(target - out32) == expected.size());
    DOROD_FUZZ_CHECK(expected.empty() || std::memcmp(out32, expected.data(), expected.size() * 4) == 0);

    // The bytes as 16-bit units: the lenient writer refuses nothing, and a
    // target one byte short of the whole output stops with room to spare.
    const size_t units = size / 2;
    uint16_t* source16 = static_cast<uint16_t*>(std::malloc(units == 0 ? 2 : units * 2));
    if (units != 0)
        std::memcpy(source16, data, units * 2);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(units == 0 ? 1 : units * 4));
    size_t written = 0;
    DOROD_FUZZ_CHECK(UTF16ToUTF8(source16, units, reinterpret_cast<char*>(bytes), written));
    DOROD_FUZZ_CHECK(written <= units * 3);
    if (written != 0)
    {
        uint8_t* tight = static_cast<uint8_t*>(std::malloc(written - 1 == 0 ? 1 : written - 1));
        const uint16_t* src = source16;
        uint8_t* dst = tight;
        DOROD_FUZZ_CHECK(ConvertUTF16ToUTF8Units(&src, source16 + units, &dst, tight + written - 1, true) ==
                         kUTFTargetExhausted);
        DOROD_FUZZ_CHECK(std::memcmp(tight, bytes, static_cast<size_t>(dst - tight)) == 0);
        std::free(tight);
    }
    std::free(bytes);
    std::free(source16);
    std::free(out32);
    std::free(out16);
    std::free(text);
    return 0;
}
