/*
 * Builds strings from printf-style formats, indexed "{0}" formats, numbers, byte counts, hashes
 * and raw bytes, and parses hex text back into bytes. Format runs through VFormat, which cuts its
 * output at kFormatMaxLength, while short numbers use FormatNumber and its small stack buffer.
 * Indexed formatting walks the format twice with the same code, first to measure and then to write
 * into stack or temporary memory. In the formatting functions a failure shows as an empty string,
 * not as an error code.
 */
#include "Runtime/Utilities/StringFormat.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdio>
#include <cstring>

namespace
{
const char kLowerHexDigits[] = "0123456789abcdef";

// Formatting output below this size (with the terminator) stays on the stack.
const size_t kIndexedStackLimit = 2000;
const int kMaxIndexedArguments = 10;

// One walk over an indexed format. With out null it only measures; the
// measuring and the writing walk are the same code so they cannot disagree.
size_t WalkIndexedFormat(const char* format, const char* const* args, const size_t* lengths, int count, char* out)
{
    // Counts the bytes of the output without a terminator, which is not written either. A writing
    // walk has no bounds check, so out must hold the length that a measuring walk with the same
    // arguments returned.
    size_t written = 0;
    auto emit = [&](const char* text, size_t length) {
        if (out != nullptr)
            memcpy(out + written, text, length);
        written += length;
    };

    const char* p = format;
    while (*p != '\0')
    {
        if (*p == '{')
        {
            // Tested before a closing brace is sought, or the escape would be taken for a
            // placeholder. "{{0}}" comes out as "{0}": the brace pairs shrink to one each and the
            // 0 is copied.
            if (p[1] == '{')
            {
                emit("{", 1);
                p += 2;
                continue;
            }
            const char* close = strchr(p + 1, '}');
            if (close == nullptr)
                break;  // an unclosed placeholder ends the output
            // Only the character right behind the brace is read as the index, so "{1:x}" inserts
            // argument 1. With two arguments "{5}" is copied as it stands, while a placeholder
            // that does not start with a digit, such as "{name}", vanishes from the output.
            if (p[1] >= '0' && p[1] <= '9')
            {
                int index = p[1] - '0';
                if (index < count)
                    emit(args[index], lengths[index]);
                else
                    emit(p, static_cast<size_t>(close - p) + 1);
            }
            p = close + 1;
            continue;
        }
        // A single closing brace does not match here and is copied like other text.
        if (*p == '}' && p[1] == '}')
        {
            emit("}", 1);
            p += 2;
            continue;
        }
        emit(p, 1);
        ++p;
    }
    return written;
}

// The attribute makes the compiler check the arguments against the format, as it does for printf.
core::string FormatNumber(const char* format, ...) __attribute__((format(printf, 1, 2)));

core::string FormatNumber(const char* format, ...)
{
    // Enough for the callers here: a 64-bit integer needs at most 20 characters, and FormatBytes
    // scales its value down first.
    char buffer[64];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0)
        length = 0;
    // vsnprintf returns the length it wanted, not the length it wrote. A result of 64 or more
    // means that the text was cut, and 63 characters are kept.
    if (static_cast<size_t>(length) >= sizeof(buffer))
        length = sizeof(buffer) - 1;
    return core::string(buffer, static_cast<size_t>(length), kMemString);
}

}

// Consumes args: afterwards the caller may only end the list, and needs a va_copy made beforehand
// to read it again.
core::string VFormat(const char* format, va_list args)
{
    if (format == nullptr)
        return core::string(kMemString);
    char buffer[kFormatMaxLength + 1];
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return core::string(kMemString);
    // The reported length can exceed the buffer; without this limit the string would be built from
    // bytes behind its end.
    if (length > kFormatMaxLength)
        length = kFormatMaxLength;
    return core::string(buffer, static_cast<size_t>(length), kMemString);
}

core::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormat(format, args);
    va_end(args);
    return result;
}

core::string FormatIndexedArgumentsArray(const char* format, const char* const* args, int count)
{
    if (format == nullptr)
        return core::string(kMemString);

    const char* texts[kMaxIndexedArguments];
    size_t lengths[kMaxIndexedArguments];
    int used = 0;
    // The first null ends the arguments, even if later ones are set: with (x, null, y) only "{0}"
    // is replaced and "{2}" stays in the text.
    while (args != nullptr && used < count && used < kMaxIndexedArguments && args[used] != nullptr)
    {
        texts[used] = args[used];
        lengths[used] = strlen(args[used]);
        ++used;
    }
    // Without arguments the format is returned unwalked, so "{{" stays doubled in this case.
    if (used == 0)
        return core::string(format, kMemString);

    size_t length = WalkIndexedFormat(format, texts, lengths, used, nullptr);
    char stackBuffer[kIndexedStackLimit];
    char* buffer = stackBuffer;
    // A length of 1999 still uses the stack; 2000 takes temporary memory.
    if (length + 1 > kIndexedStackLimit)
    {
        buffer = static_cast<char*>(MemoryAllocate(length + 1, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__,
                                                   __LINE__));
        if (buffer == nullptr)
            return core::string(kMemString);
    }
    WalkIndexedFormat(format, texts, lengths, used, buffer);
    // Takes the length explicitly, because the buffer has no terminator, and must be built before
    // the buffer is freed.
    core::string result(buffer, length, kMemString);
    if (buffer != stackBuffer)
        MemoryFree(buffer, kMemTempAlloc);
    return result;
}

core::string FormatIndexedArguments(const char* format, const char* arg0, const char* arg1, const char* arg2,
                                    const char* arg3, const char* arg4, const char* arg5, const char* arg6,
                                    const char* arg7, const char* arg8, const char* arg9)
{
    const char* args[kMaxIndexedArguments] = {arg0, arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9};
    return FormatIndexedArgumentsArray(format, args, kMaxIndexedArguments);
}

core::string IntToString(int32_t value)
{
    return FormatNumber("%i", value);
}

core::string UnsignedIntToString(uint32_t value)
{
    return FormatNumber("%u", value);
}

core::string Int64ToString(int64_t value)
{
    // int64_t is plain long on some platforms; the cast makes the argument match the format on
    // each of them.
    return FormatNumber("%lli", static_cast<long long>(value));
}

core::string UnsignedInt64ToString(uint64_t value)
{
    return FormatNumber("%llu", static_cast<unsigned long long>(value));
}

core::string DoubleToString(double value)
{
    // "%f" of a large double runs to hundreds of digits; VFormat has the room.
    return Format("%f", value);
}

core::string FormatBytes(int64_t bytes)
{
    // A negative count stands for a size that is not known.
    if (bytes < 0)
        return core::string("Unknown", kMemString);
    // Each larger unit starts at half its size: 511 gives "511 B" and 512 gives "0.5 KB".
    if (bytes < 512)
        return FormatNumber("%lld B", static_cast<long long>(bytes));
    if (bytes < 512 * 1024)
        return FormatNumber("%01.1f KB", bytes / 1024.0);
    // The integer division drops the bytes below a whole KB before the fraction is formed: 1572864
    // becomes 1536 and then "1.5 MB".
    if (bytes < 512 * 1024 * 1024)
        return FormatNumber("%01.1f MB", (bytes / 1024) / 1024.0);
    return FormatNumber("%01.2f GB", (bytes / (1024 * 1024)) / 1024.0);
}

core::string Hash128ToString(const Hash128& hash)
{
    return BytesToHexString(hash.hashData.bytes, sizeof(hash.hashData.bytes));
}

core::string Hash128ToString(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return Hash128ToString(Hash128(a, b, c, d));
}

core::string GUIDToString(const GUID& guid)
{
    // Each word is written from its lowest nibble up, so 0x12345678 reads "87654321".
    // BytesToHexString puts the high nibble of a byte first, so the two are not interchangeable.
    char text[32];
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kLowerHexDigits[(guid.data[word] >> (nibble * 4)) & 0xF];
    return core::string(text, sizeof(text), kMemString);
}

// Writes exactly 2 · length characters and no terminator, so the caller provides that room. The
// byte 0x3F becomes "3f".
void BytesToHexString(const void* data, size_t length, char* out)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
    {
        out[i * 2] = kLowerHexDigits[bytes[i] >> 4];
        out[i * 2 + 1] = kLowerHexDigits[bytes[i] & 0xF];
    }
}

core::string BytesToHexString(const void* data, size_t length)
{
    core::string result(kMemString);
    if (length == 0 || data == nullptr)
        return result;
    // The size is set first, because the overload below writes through a bare pointer and cannot
    // grow the string.
    result.resize(length * 2);
    BytesToHexString(data, length, result.begin());
    return result;
}

// Accepts both cases. Anything else, the terminator included, gives -1, and HexStringToBytes
// relies on that to stop at the end of a short text.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads 2 · byteCount characters and ignores what follows them; "4fA0" with a count of 2 gives
// 0x4F and 0xA0. When it returns false, out has not been touched. A count of 0 succeeds even with
// null pointers.
bool HexStringToBytes(const char* text, size_t byteCount, void* out)
{
    if (byteCount == 0)
        return true;
    if (text == nullptr || out == nullptr)
        return false;
    // Validate every character first (this also stops at a terminator, so a
    // short text is never read past its end), then write.
    for (size_t i = 0; i < byteCount * 2; ++i)
        if (HexDigitValue(text[i]) < 0)
            return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t>((HexDigitValue(text[i * 2]) << 4) | HexDigitValue(text[i * 2 + 1]));
    return true;
}

core::string ConcatCStrings(const char* a, const char* b)
{
    // Null counts as an empty string on either side.
    size_t lengthA = a != nullptr ? strlen(a) : 0;
    size_t lengthB = b != nullptr ? strlen(b) : 0;
    core::string result(kMemString);
    result.reserve(lengthA + lengthB);
    result.append(a != nullptr ? a : "", lengthA);
    result.append(b != nullptr ? b : "", lengthB);
    return result;
}

void AppendCString(core::string& string, const char* text)
{
    // Null leaves the string as it is.
    if (text == nullptr)
        return;
    size_t length = strlen(text);
    string.reserve(string.size() + length);
    string.append(text, length);
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    // The separator appears only between two non-empty parts: "a" and "" joined with ", " give
    // "a". A null separator joins the parts directly.
    size_t separatorLength = (separator != nullptr && !a.empty() && !b.empty()) ? strlen(separator) : 0;
    core::string result(kMemString);
    result.reserve(a.size() + separatorLength + b.size());
    result.append(a);
    if (separatorLength != 0)
        result.append(separator, separatorLength);
    result.append(b);
    return result;
}
