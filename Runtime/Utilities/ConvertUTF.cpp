/*
 * Converts text in two layers. The core converters work on local copies of the caller's cursors,
 * write them back at a single exit and report why they stopped; the whole-text wrappers run them
 * in lenient mode and reduce the outcome to a bool and a count. Both UTF-8 readers decode through
 * UTFReadUTF8, which checks that the sequence fits, then that it is legal, and only then computes
 * the code point. The wrappers clear their count first, so each failure path reports 0.
 */
#include "Runtime/Utilities/ConvertUTF.h"

#include "Runtime/Utilities/Log.h"

namespace
{
const uint32_t kUTFReplacementCharacter = 0xFFFD;

// Trailing bytes that follow a lead byte.
int UTFTrailingBytes(uint8_t lead)
{
    // A stray continuation byte (0x80 to 0xBF) also lands here; it is taken as a one-byte
    // sequence, which IsLegalUTF8Sequence then refuses by its lead.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    // Five-byte and six-byte leads are measured although no such sequence is legal, so F8 88 alone
    // counts as exhausted while the complete five bytes count as illegal.
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Subtracted after accumulating a sequence with n trailing bytes: the lead
// byte's mark and every continuation byte's 0x80, in 32-bit arithmetic.
const uint32_t kUTF8Offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

// The lead byte's mark by output length.
const uint8_t kUTF8FirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

bool UTFIsSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads the next sequence at *source; kUTFConversionOK with the code point in
// c, or the result that stops the conversion (the cursor is not moved).
UTFConversionResult UTFReadUTF8(const uint8_t* source, const uint8_t* sourceEnd, uint32_t& c, int& length)
{
    // Reads the lead byte at once, so the caller must make sure that source is before sourceEnd.
    const int trailing = UTFTrailingBytes(*source);
    // Must precede the legality check, which reads all the trailing bytes. E2 82 needs two
    // trailing bytes but has two bytes left in total, so it stops here.
    if (trailing >= sourceEnd - source)
        return kUTFSourceExhausted;
    if (!IsLegalUTF8Sequence(source, trailing + 1))
        return kUTFSourceIllegal;
    c = 0;
    // The marks are left in while shifting and removed by one subtraction. For E2 82 AC, c goes
    // 0xE2, 0x3902, 0xE412C; less 0xE2080 that is 0x20AC.
    for (int i = 0; i <= trailing; ++i)
        c = (c << 6) + source[i];
    c -= kUTF8Offsets[trailing];
    length = trailing + 1;
    return kUTFConversionOK;
}

void UTFLogNullText(const char* what)
{
    LogString(what, __FILE__, __LINE__, kLogModeError);
}
} // namespace

// Expects length to be the one the lead byte calls for, as UTFReadUTF8 computes it.
bool IsLegalUTF8Sequence(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < 1 || length > 4)
        return false;
    for (int i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    const uint8_t lead = bytes[0];
    if (length >= 2)
    {
        const uint8_t second = bytes[1];
        if (second < 0x80 || second > 0xBF)
            return false;
        // The second byte is where these leads go out of range: E0 below A0 would encode a value
        // under 0x800, ED from A0 up a surrogate, F0 below 90 a value under 0x10000, and F4 from
        // 90 up one above 0x10FFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second >= 0x90))
            return false;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    return lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
}

UTFConversionResult ConvertUTF8ToUTF16Units(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target,
                                            bool lenient)
{
    const uint8_t* src = *source;
    uint16_t* dst = *target;
    UTFConversionResult result = kUTFConversionOK;
    while (src < sourceEnd)
    {
        uint32_t c;
        int length;
        result = UTFReadUTF8(src, sourceEnd, c, length);
        // src still points at the sequence that stopped the loop and dst just past the last unit
        // written, which is what the caller gets back.
        if (result != kUTFConversionOK)
            break;
        // Replacement happens in strict mode too: U+1F600 becomes the single unit 0xFFFD and the
        // result stays kUTFConversionOK.
        if (c > 0xFFFF)
        {
            if (!lenient && c > 0x10FFFF)
            {
                result = kUTFSourceIllegal;
                break;
            }
            c = kUTFReplacementCharacter;
        }
        else if (UTFIsSurrogate(c))
        {
            if (!lenient)
            {
                result = kUTFSourceIllegal;
                break;
            }
            c = kUTFReplacementCharacter;
        }
        *dst++ = static_cast<uint16_t>(c);
        // Each pass writes one unit and consumes at least one byte, so the output cannot outgrow
        // one unit per input byte.
        src += length;
    }
    *source = src;
    *target = dst;
    return result;
}

UTFConversionResult ConvertUTF8ToUTF32Units(const uint8_t** source, const uint8_t* sourceEnd, uint32_t** target,
                                            bool lenient)
{
    const uint8_t* src = *source;
    uint32_t* dst = *target;
    UTFConversionResult result = kUTFConversionOK;
    while (src < sourceEnd)
    {
        uint32_t c;
        int length;
        result = UTFReadUTF8(src, sourceEnd, c, length);
        if (result != kUTFConversionOK)
            break;
        if (c > 0x10FFFF || UTFIsSurrogate(c))
        {
            if (!lenient)
            {
                result = kUTFSourceIllegal;
                break;
            }
            c = kUTFReplacementCharacter;
        }
        *dst++ = c;
        src += length;
    }
    *source = src;
    *target = dst;
    return result;
}

UTFConversionResult ConvertUTF16ToUTF8Units(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target,
                                            uint8_t* targetEnd, bool lenient)
{
    const uint16_t* src = *source;
    uint8_t* dst = *target;
    UTFConversionResult result = kUTFConversionOK;
    while (src < sourceEnd)
    {
        // src moves on before the unit is accepted, so each early stop rewinds to here; a
        // surrogate pair is therefore never split between two calls.
        const uint16_t* start = src;
        uint32_t c = *src++;
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            // A high surrogate with nothing after it skips the pairing and is encoded below as
            // three bytes.
            if (src < sourceEnd)
            {
                // Only peeked at: unless it completes a pair, it is left for the next pass as a
                // unit of its own.
                const uint32_t next = *src;
                if (next >= 0xDC00 && next <= 0xDFFF)
                {
                    // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
                    c = ((c - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
                    ++src;
                }
                else if (!lenient)
                {
                    src = start;
                    result = kUTFSourceIllegal;
                    break;
                }
            }
        }
        else if (c >= 0xDC00 && c <= 0xDFFF && !lenient)
        {
            src = start;
            result = kUTFSourceIllegal;
            break;
        }

        const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Checked for the whole sequence before any byte is written, so the output never ends in a
        // partial sequence.
        if (targetEnd - dst < length)
        {
            src = start;
            result = kUTFTargetExhausted;
            break;
        }
        // Filled from the back, six bits at a time: 0x20AC yields AC, then 82, and the remaining 2
        // joins the mark 0xE0 as E2.
        for (int i = length - 1; i > 0; --i)
        {
            dst[i] = static_cast<uint8_t>((c & 0x3F) | 0x80);
            c >>= 6;
        }
        dst[0] = static_cast<uint8_t>(c | kUTF8FirstByteMark[length]);
        dst += length;
    }
    *source = src;
    *target = dst;
    return result;
}

bool UTF8ToUTF16(const char* text, size_t length, uint16_t* output, size_t& unitCount)
{
    unitCount = 0;
    if (length == 0)
        return true;
    if (text == nullptr || output == nullptr)
    {
        UTFLogNullText("UTF8ToUTF16: no text or no output for a length above 0");
        return false;
    }
    const uint8_t* src = reinterpret_cast<const uint8_t*>(text);
    uint16_t* dst = output;
    // Exhausted input is not a failure: the units before the cut-off sequence are counted. On
    // illegal input the output may already hold units, but the count stays 0.
    if (ConvertUTF8ToUTF16Units(&src, src + length, &dst, true) == kUTFSourceIllegal)
        return false;
    unitCount = static_cast<size_t>(dst - output);
    return true;
}

bool UTF16ToUTF8(const uint16_t* units, size_t count, char* output, size_t& byteCount)
{
    byteCount = 0;
    if (count == 0)
        return true;
    if (units == nullptr || output == nullptr)
    {
        UTFLogNullText("UTF16ToUTF8: no text or no output for a length above 0");
        return false;
    }
    const uint16_t* src = units;
    uint8_t* begin = reinterpret_cast<uint8_t*>(output);
    uint8_t* dst = begin;
    // A single unit takes at most three bytes and a pair four, so this bound is not reached.
    if (ConvertUTF16ToUTF8Units(&src, src + count, &dst, begin + 4 * count, true) == kUTFSourceIllegal)
        return false;
    byteCount = static_cast<size_t>(dst - begin);
    return true;
}

bool UTF8ToUTF32(const char* text, size_t length, uint32_t* output, size_t& unitCount)
{
    unitCount = 0;
    if (length == 0)
        return true;
    if (text == nullptr || output == nullptr)
    {
        UTFLogNullText("UTF8ToUTF32: no text or no output for a length above 0");
        return false;
    }
    const uint8_t* src = reinterpret_cast<const uint8_t*>(text);
    uint32_t* dst = output;
    if (ConvertUTF8ToUTF32Units(&src, src + length, &dst, true) == kUTFSourceIllegal)
        return false;
    unitCount = static_cast<size_t>(dst - output);
    return true;
}

void UTF8StringToUTF32Array(const core::string& text, dynamic_array<uint32_t>& array)
{
    // Sized for the worst case of one unit per byte, then cut to the real count: the 7 bytes of
    // "h\xC3\xA9\xF0\x9F\x98\x80" end as 3 elements.
    array.resize_uninitialized(text.size());
    size_t count = 0;
    UTF8ToUTF32(text.data(), text.size(), array.data(), count);
    // After a failed conversion count is 0, so the array is emptied without looking at the return
    // value.
    array.resize_uninitialized(count);
}
