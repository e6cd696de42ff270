/*
 * Escapes text and bytes for URLs, form bodies and header words, and undoes the URL form. The text
 * encoders first turn their string into bytes in the caller's encoding, then share one byte loop
 * with the form-body encoder; only the escaping kind differs. Decoding runs the other way: it
 * collects raw bytes and reads them as text at the end. No state is kept between calls.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
constexpr char kTranscoderUpperHex[] = "0123456789ABCDEF";
constexpr char kTranscoderLowerHex[] = "0123456789abcdef";

// RFC 3986's unreserved characters are the only printable ones a URL keeps.
bool TranscoderUrlForbidden(uint8_t b)
{
    // strchr also finds the terminator, so a zero byte counts as forbidden. Encode has already
    // caught it as a byte below 32.
    return std::strchr("!\"#$%&'()*+,/:;<=>?@[\\]^`{|}", b) != nullptr;
}

// RFC 2047 (5.3): an encoded word in a phrase keeps letters, digits and "!*+-/".
bool TranscoderQuotedPrintableForbidden(uint8_t b)
{
    // "=" and "_" have to be in the set, because the output uses them for the escape and the
    // blank.
    return std::strchr("\"#$%&'(),.:;<=>?@[\\]^_`{|}~", b) != nullptr;
}

vo::Vo2ZozString* TranscoderAscii(const std::vector<uint8_t>& bytes)
{
    return vo::StringNewLength(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

vo::Array<uint8_t>* TranscoderArray(const std::vector<uint8_t>& bytes)
{
    vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

int TranscoderHexValue(uint8_t b)
{
    if (b < 16)
        return b;
    if (b >= '0' && b <= '9')
        return b - '0';
    // Letters past F are let through with values from 16 up ("G" gives 16), which Hex2Byte rejects
    // just like the 16 returned for other bytes.
    if (b >= 'A' && b <= 'Z')
        return b - 'A' + 10;
    if (b >= 'a' && b <= 'z')
        return b - 'a' + 10;
    return 16;
}
} // namespace

void WWWTranscoder_o::Encode(const uint8_t* bytes, size_t count, Escaping kind, std::vector<uint8_t>& out)
{
    // Only an estimate: an escaped byte takes three, so the vector may still grow.
    out.reserve(out.size() + count * 2);
    bool quoted = kind == Escaping::kQuotedPrintable;
    const char* digits = quoted ? kTranscoderUpperHex : kTranscoderLowerHex;
    uint8_t escape = quoted ? '=' : '%';
    uint8_t space = quoted ? '_' : '+';
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t b = bytes[i];
        // Tested first because a blank is in neither forbidden set and would otherwise be copied
        // as it is.
        if (b == ' ')
            out.push_back(space);
        else if (b < 32 || b > 126 || (quoted ? TranscoderQuotedPrintableForbidden(b) : TranscoderUrlForbidden(b)))
        {
            out.push_back(escape);
            // High half first: 0xE9 gives digits 14 and 9, so "%e9" in a URL and "=E9" in a header
            // word.
            out.push_back(static_cast<uint8_t>(digits[b >> 4]));
            out.push_back(static_cast<uint8_t>(digits[b & 15]));
        }
        else
            out.push_back(b);
    }
}

uint8_t WWWTranscoder_o::Hex2Byte(uint8_t high, uint8_t low)
{
    int h = TranscoderHexValue(high);
    int l = TranscoderHexValue(low);
    if (h > 15 || l > 15)
        return '?';
    // For "4" and "1" this is 4 * 16 + 1 = 65, the letter A.
    return static_cast<uint8_t>(h << 4 | l);
}

bool WWWTranscoder_o::SevenBitClean(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] < 32 || bytes[i] > 126)
            return false;
    return true;
}

vo::Vo2ZozString* WWWTranscoder_o::URLEncode(vo::Vo2ZozString* toEncode, vo::Encoding_o* e)
{
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(e, toEncode);
    std::vector<uint8_t> out;
    Encode(bytes->Data(), bytes->maxLength, Escaping::kUrl, out);
    return TranscoderAscii(out);
}

vo::Vo2ZozString* WWWTranscoder_o::QPEncode(vo::Vo2ZozString* toEncode, vo::Encoding_o* e)
{
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(e, toEncode);
    std::vector<uint8_t> out;
    Encode(bytes->Data(), bytes->maxLength, Escaping::kQuotedPrintable, out);
    return TranscoderAscii(out);
}

vo::Array<uint8_t>* WWWTranscoder_o::DataEncode(vo::Array<uint8_t>* toEncode)
{
    // The array is read directly below, so null has to be caught here.
    vo::NullCheck(toEncode);
    std::vector<uint8_t> out;
    Encode(toEncode->Data(), toEncode->maxLength, Escaping::kData, out);
    return TranscoderArray(out);
}

vo::Vo2ZozString* WWWTranscoder_o::URLDecode(vo::Vo2ZozString* toEncode, vo::Encoding_o* e)
{
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(vo::EncodingGetASCII(), toEncode);
    const uint8_t* in = bytes->Data();
    size_t count = bytes->maxLength;
    std::vector<uint8_t> out;
    out.reserve(count);
    for (size_t i = 0; i < count;)
    {
        if (in[i] == '+')
        {
            out.push_back(' ');
            ++i;
        }
        else if (in[i] == '%' && i + 2 < count)
        {
            // "%41" has count 3, so at i = 0 both digits are there and one byte comes out. "%4"
            // has count 2, fails the test above and is copied character by character.
            out.push_back(Hex2Byte(in[i + 1], in[i + 2]));
            i += 3;
        }
        else
            out.push_back(in[i++]);
    }
    // The bytes are read as text only once all are collected, so a character spread over several
    // escapes is whole again: "%c3%a9" is one letter in UTF-8.
    return vo::Encoding_GetString(e, TranscoderArray(out));
}

bool WWWTranscoder_o::SevenBitClean(vo::Vo2ZozString* s, vo::Encoding_o* e)
{
    vo::Array<uint8_t>* bytes = vo::Encoding_GetBytes(e, s);
    return SevenBitClean(bytes->Data(), bytes->maxLength);
}
} // namespace DorodEngine
