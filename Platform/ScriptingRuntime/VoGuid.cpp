#include "Platform/ScriptingRuntime/VoGuid.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

namespace vo
{
namespace
{
// The value of a hex digit, or -1.
struct GuidHexTable
{
    int8_t value[128];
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

inline int GuidHexDigit(char16_t c)
{
    return c < 128 ? kGuidHex.value[c] : -1;
}

bool GuidIsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0;
}

// Reads count hex digits from text into value; false on any other character.
bool GuidReadHex(const char16_t*& text, int count, uint64_t& value)
{
    uint64_t accumulated = 0;
    int invalid = 0;
    for (int i = 0; i < count; ++i)
    {
        const int digit = GuidHexDigit(text[i]);
        invalid |= digit;
        accumulated = (accumulated << 4) | uint64_t(digit & 0xF);
    }
    text += count;
    value = accumulated;
    return invalid >= 0;
}

// 32 digits, with hyphens after the 8th, 12th, 16th and 20th when hyphens is set.
bool GuidReadDigits(const char16_t* text, bool hyphens, Guid* out)
{
    static const int kGroups[5] = {8, 4, 4, 4, 12};
    uint64_t groups[5];
    for (int g = 0; g < 5; ++g)
    {
        if (hyphens && g > 0 && *text++ != u'-')
            return false;
        if (!GuidReadHex(text, kGroups[g], groups[g]))
            return false;
    }
    Guid guid;
    guid.a = int32_t(uint32_t(groups[0]));
    guid.b = int16_t(uint16_t(groups[1]));
    guid.c = int16_t(uint16_t(groups[2]));
    guid.d[0] = uint8_t(groups[3] >> 8);
    guid.d[1] = uint8_t(groups[3]);
    for (int i = 0; i < 6; ++i)
        guid.d[2 + i] = uint8_t(groups[4] >> (8 * (5 - i)));
    *out = guid;
    return true;
}
} // namespace

bool Guid::operator==(const Guid& other) const
{
    return a == other.a && b == other.b && c == other.c && std::memcmp(d, other.d, sizeof(d)) == 0;
}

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
    return StringNewUTF16(text, 36);
}

void MarshalCopy(intptr_t source, Array<uint8_t>* destination, int32_t startIndex, int32_t length)
{
    if (source == 0)
        RaiseArgumentNull("source");
    if (destination == nullptr)
        RaiseArgumentNull("destination");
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
