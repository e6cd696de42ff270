/*
 * Turns GUID text into the 16-byte value and back, and holds the unmanaged byte copy and two raise
 * helpers. Parsing works inward: white space is trimmed, the remaining length picks the form, the
 * 32 digits become 16 bytes in text order, and the first eight of those are byte-swapped into the
 * integer fields. The digit step has a vector build and a table build. Each step reports bad text
 * as false, and only the managed entry point turns that into an exception.
 */
#include "Platform/ScriptingRuntime/VoGuid.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vo
{
namespace
{
#if !defined(__SSE2__)
// The value of a hex digit, or -1.
struct GuidHexTable
{
    int8_t value[128];
    // The -1 fill must come first: an entry left at its initial 0 would pass for the digit '0'.
    constexpr GuidHexTable() : value()
    {
        for (int i = 0; i < 128; ++i)
            value[i] = -1;
        for (int i = 0; i < 10; ++i)
            value['0' + i] = int8_t(i);
        for (int i = 0; i < 6; ++i)
        {
            value['a' + i] = int8_t(10 + i);
            value['A' + i] = int8_t(10 + i);
        }
    }
};
constexpr GuidHexTable kGuidHex;
#endif

bool GuidIsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0;
}

#if defined(__SSE2__)
// Eight characters of text as eight bytes each, in the low and high halves.
inline __m128i GuidLoadHalves(const char16_t* first, const char16_t* second)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
}

// 16 digits (two vectors of eight characters) into their 8 bytes, in the low
// half; a mask of 0xFFFF in valid when every character is a digit.
inline __m128i GuidDecodeSixteen(__m128i first, __m128i second, int& valid)
{
    // Characters past 255 saturate to 255 in the packing, which is no digit.
    const __m128i c = _mm_packus_epi16(first, second);
    // Bytes below '0' wrap to large values, so one unsigned test covers both ends of the range.
    // SSE2 orders bytes only as signed, hence the check that min(x, 9) equals x: '7' gives 7 and
    // passes, '/' gives 255 and fails.
    const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    // Setting bit 0x20 folds upper case onto lower: 'C' becomes 2 here and 12 once 10 is added.
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid &= _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter));
    const __m128i value =
        _mm_or_si128(_mm_and_si128(isDigit, digit), _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds a byte's first digit low and its second high.
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0xFF)), 4), _mm_srli_epi16(value, 8));
}
#endif

// 32 digits, with hyphens after the 8th, 12th, 16th and 20th when hyphens is
// set: the 16 bytes in text order, false on any other character.
bool GuidDecodeBytes(const char16_t* text, bool hyphens, uint8_t* bytes)
{
    // The loads below step over the hyphens, so they are checked here. The caller must supply 36
    // readable characters with hyphens and 32 without, as no length is passed in.
    if (hyphens && (text[8] != u'-' || text[13] != u'-' || text[18] != u'-' || text[23] != u'-'))
        return false;
#if defined(__SSE2__)
    const __m128i* words = reinterpret_cast<const __m128i*>(text);
    __m128i quarters[4];
    if (hyphens)
    {
        // 8 digits, 4 + 4 across a hyphen, 4 + 4 across the last one, 8.
        quarters[0] = _mm_loadu_si128(words);
        quarters[1] = GuidLoadHalves(text + 9, text + 14);
        quarters[2] = GuidLoadHalves(text + 19, text + 24);
        quarters[3] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 28));
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            quarters[i] = _mm_loadu_si128(words + i);
    }
    int valid = 0xFFFF;
    // Both calls narrow the same mask. The bytes are stored even for bad text, so they count only
    // when the result is true.
    const __m128i low = GuidDecodeSixteen(quarters[0], quarters[1], valid);
    const __m128i high = GuidDecodeSixteen(quarters[2], quarters[3], valid);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(low, high));
    return valid == 0xFFFF;
#else
    // Index of each byte's first digit in hyphenated text: byte 4 starts at 9, because index 8 is
    // a hyphen.
    static const uint8_t kHyphenatedByteAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    unsigned characters = 0;
    int values = 0;
    for (int i = 0; i < 16; ++i)
    {
        const char16_t* at = text + (hyphens ? int(kHyphenatedByteAt[i]) : 2 * i);
        // The 0x7F mask keeps the table index in range but makes U+0131 look like '1'. ORing the
        // raw characters together lets the final test reject it.
        characters |= unsigned(at[0]) | unsigned(at[1]);
        const int high = kGuidHex.value[at[0] & 0x7F];
        const int low = kGuidHex.value[at[1] & 0x7F];
        values |= high | low;
        bytes[i] = uint8_t((high & 0xF) << 4 | (low & 0xF));
    }
    return characters <= 0x7F && values >= 0;
#endif
}

// Works on local copies so that out stays untouched when a character is bad.
bool GuidReadDigits(const char16_t* text, bool hyphens, Guid* out)
{
    uint8_t bytes[16];
    if (!GuidDecodeBytes(text, hyphens, bytes))
        return false;
    uint32_t a;
    uint16_t b;
    uint16_t c;
    // On a little-endian machine the bytes 00 11 22 33 load as 0x33221100, which the swap below
    // turns into 0x00112233.
    std::memcpy(&a, bytes, sizeof(a));
    std::memcpy(&b, bytes + 4, sizeof(b));
    std::memcpy(&c, bytes + 6, sizeof(c));
    Guid guid;
    // The text shows a, b and c most significant digit first.
    guid.a = int32_t(__builtin_bswap32(a));
    guid.b = int16_t(__builtin_bswap16(b));
    guid.c = int16_t(__builtin_bswap16(c));
    std::memcpy(guid.d, bytes + 8, sizeof(guid.d));
    *out = guid;
    return true;
}
} // namespace

bool TryParseGuid(const char16_t* chars, size_t length, Guid* out)
{
    if (chars == nullptr)
        return false;
    while (length > 0 && GuidIsSpace(chars[0]))
    {
        ++chars;
        --length;
    }
    while (length > 0 && GuidIsSpace(chars[length - 1]))
        --length;
    // Exact lengths tell the forms apart. Bare digits in braces make 34 characters and match none.
    if (length == 32)
        return GuidReadDigits(chars, false, out);
    if (length == 36)
        return GuidReadDigits(chars, true, out);
    if (length == 38 && ((chars[0] == u'{' && chars[37] == u'}') || (chars[0] == u'(' && chars[37] == u')')))
        return GuidReadDigits(chars + 1, true, out);
    return false;
}

Guid GuidParse(Vo2ZozString* text)
{
    if (text == nullptr)
        RaiseArgumentNull("input");
    Guid guid;
    if (!TryParseGuid(text->chars, size_t(text->length), &guid))
        Raise(CreateException(corlib::FormatException(), "Unrecognized Guid format."));
    return guid;
}

Vo2ZozString* GuidToString(const Guid& guid)
{
    static const char16_t kDigits[] = u"0123456789abcdef";
    char16_t text[36];
    size_t at = 0;
    // Writes the low hex digits of value, highest first: 0x4455 with 4 digits uses shifts 12, 8, 4
    // and 0.
    auto put = [&](uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text[at++] = kDigits[(value >> (4 * i)) & 0xF];
    };
    put(uint32_t(guid.a), 8);
    text[at++] = u'-';
    put(uint16_t(guid.b), 4);
    text[at++] = u'-';
    put(uint16_t(guid.c), 4);
    text[at++] = u'-';
    put(guid.d[0], 2);
    put(guid.d[1], 2);
    text[at++] = u'-';
    for (int i = 2; i < 8; ++i)
        put(guid.d[i], 2);
    // 32 digits and 4 hyphens fill the buffer with no terminator, so the length is passed.
    return StringNewUTF16(text, 36);
}

void MarshalCopy(intptr_t source, Array<uint8_t>* destination, int32_t startIndex, int32_t length)
{
    if (source == 0)
        RaiseArgumentNull("source");
    if (destination == nullptr)
        RaiseArgumentNull("destination");
    // The sum is taken in 64 bits because two large int32 values would overflow. The sign tests
    // precede the casts, which would turn a negative value into a huge one.
    if (startIndex < 0 || length < 0 || uint64_t(startIndex) + uint64_t(length) > destination->maxLength)
        Raise(CreateException(corlib::ArgumentOutOfRangeException(), "Requested range extends past the end of the array."));
    if (length > 0)
        std::memcpy(destination->Data() + startIndex, reinterpret_cast<const void*>(source), size_t(length));
}

void RaiseArgumentNull(const char* parameter)
{
    const std::string message = std::string("Value cannot be null.\nParameter name: ") + parameter;
    Raise(CreateException(corlib::ArgumentNullException(), message.c_str()));
}

void RaiseListChangedWhileEnumerating()
{
    Raise(CreateException(corlib::InvalidOperationException(),
                          "Collection was modified; enumeration operation may not execute."));
}
} // namespace vo
