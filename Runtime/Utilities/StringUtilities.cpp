/*
 * Compares, trims, splits and parses text byte by byte. The public comparisons are thin wrappers
 * over three templates whose flag decides at compile time whether both sides are lowered first, so
 * the two forms cannot drift apart. Trim and Split share one set test and work on positions within
 * the source, copying only the finished pieces. Nothing here keeps state between calls.
 */
#include "Runtime/Utilities/StringUtilities.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Works on the byte value alone and ignores the locale: 'A' (65) becomes 97, while bytes from 0x80
// up, such as parts of UTF-8 sequences, pass unchanged.
inline unsigned char ToLowerASCII(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Both sides are read as unsigned, otherwise 0xe9 would be negative where char is signed and sort
// before 'a'; here it gives 233 - 97 = 136. With n of 0 nothing is read and the texts count as
// equal.
template<bool kIgnoreCase>
int CompareBytes(const char* a, const char* b, size_t n)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(OrEmpty(a));
    const unsigned char* y = reinterpret_cast<const unsigned char*>(OrEmpty(b));
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char cx = kIgnoreCase ? ToLowerASCII(x[i]) : x[i];
        unsigned char cy = kIgnoreCase ? ToLowerASCII(y[i]) : y[i];
        // Must come before the terminator test: for "ab" and "abc" the third bytes are 0 and 'c',
        // which gives -99, so the shorter text sorts first.
        if (cx != cy)
            return static_cast<int>(cx) - static_cast<int>(cy);
        // The bytes are equal here, so both texts end together; going on would read past them.
        if (cx == '\0')
            return 0;
    }
    return 0;
}

// Walks both texts once without measuring them. The loop ends at the prefix's terminator, so an
// empty prefix matches any text, even null.
template<bool kIgnoreCase>
bool MatchesPrefix(const char* text, const char* prefix)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(OrEmpty(text));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(OrEmpty(prefix));
    for (; *p != '\0'; ++p, ++t)
    {
        unsigned char ct = kIgnoreCase ? ToLowerASCII(*t) : *t;
        unsigned char cp = kIgnoreCase ? ToLowerASCII(*p) : *p;
        if (ct != cp)
            return false;  // also when text ended (its NUL differs from cp)
    }
    return true;
}

template<bool kIgnoreCase>
bool MatchesSuffix(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // Must precede the subtraction below, which is unsigned and would wrap to a huge offset.
    if (suffixLength > length)
        return false;
    // Tested before the null check, so an empty suffix matches a null text too.
    if (suffixLength == 0)
        return true;
    if (text == nullptr || suffix == nullptr)
        return false;
    // For "file.txt" (8) and ".txt" (4) the comparison starts at offset 4. Lengths alone bound the
    // loop, so NUL bytes are compared like others.
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text) + (length - suffixLength);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(suffix);
    for (size_t i = 0; i < suffixLength; ++i)
    {
        unsigned char ct = kIgnoreCase ? ToLowerASCII(t[i]) : t[i];
        unsigned char cs = kIgnoreCase ? ToLowerASCII(s[i]) : s[i];
        if (ct != cs)
            return false;
    }
    return true;
}

// strchr also finds the set's own terminator, so without the first test a NUL inside a text would
// count as a member of every set.
inline bool IsInSet(char c, const char* set)
{
    return c != '\0' && strchr(set, c) != nullptr;
}
}

int StrCmp(const char* a, const char* b)
{
    // SIZE_MAX serves as no limit; the terminators end the loop.
    return CompareBytes<false>(a, b, SIZE_MAX);
}

int StrICmp(const char* a, const char* b)
{
    return CompareBytes<true>(a, b, SIZE_MAX);
}

int StrNCmp(const char* a, const char* b, size_t n)
{
    return CompareBytes<false>(a, b, n);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    return CompareBytes<true>(a, b, n);
}

bool BeginsWith(const char* text, const char* prefix)
{
    return MatchesPrefix<false>(text, prefix);
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return MatchesPrefix<true>(text, prefix);
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    return MatchesSuffix<false>(text, length, suffix, suffixLength);
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    return MatchesSuffix<true>(text, length, suffix, suffixLength);
}

core::string Trim(const core::string& text, const char* characters)
{
    const char* set = OrEmpty(characters);
    const char* data = text.c_str();
    size_t first = 0;
    size_t last = text.size();
    // The kept text is the range from first up to, but not including, last. If every character is
    // in the set, first reaches last here, the second loop does nothing and the result is empty.
    while (first < last && IsInSet(data[first], set))
        ++first;
    while (last > first && IsInSet(data[last - 1], set))
        --last;
    return core::string(data + first, last - first, text.get_memory_label());
}

// Existing entries of out stay in place. The text must not be an element of out, because data
// points into it while the vector may grow and move its elements.
void Split(const core::string& text, const char* separators, std::vector<core::string>& out, int maximum)
{
    const char* set = OrEmpty(separators);
    const char* data = text.c_str();
    const size_t size = text.size();
    if (size == 0)
        return;
    // Handled apart because the loop would strip leading separators: ",a,b" must come back whole.
    if (maximum == 1)
    {
        out.emplace_back(data, size, kMemString);
        return;
    }

    int pieces = 0;
    size_t position = 0;
    while (position < size)
    {
        // Skipping the whole run of separators is what keeps empty pieces out: "a,,b" gives two
        // pieces.
        while (position < size && IsInSet(data[position], set))
            ++position;
        if (position >= size)
            break;
        // One piece is left to make, so it takes the rest, separators included. "a,b,,c,d" with a
        // maximum of 2 gives "a", then "b,,c,d" from position 2.
        if (maximum >= 2 && pieces == maximum - 1)
        {
            out.emplace_back(data + position, size - position, kMemString);
            return;
        }
        // The character at position is not a separator, so each piece holds at least one character
        // and the outer loop always advances.
        size_t end = position;
        while (end < size && !IsInSet(data[end], set))
            ++end;
        out.emplace_back(data + position, end - position, kMemString);
        ++pieces;
        position = end;
    }
}

int64_t StringToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // Base 10 is fixed, so "010" is 10 and not octal, and "0x10" stops after the 0.
    return static_cast<int64_t>(strtoll(text, nullptr, 10));
}

uint64_t StringToUInt64(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<uint64_t>(strtoull(text, nullptr, 10));
}

// The point is '.' in any locale, and white space is not skipped. "-1.5e3" takes the sign, 1, then
// 5 * 0.1, and stops at 'e': the result is -1.5 with 4 characters consumed.
float SimpleStringToFloat(const char* text, int* consumed)
{
    if (text == nullptr)
    {
        if (consumed != nullptr)
            *consumed = 0;
        return 0.0f;
    }
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // Digits are summed in double and narrowed once at the end, so float rounding does not build
    // up per digit.
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    // Counts from the start of the text, so a sign counts even without digits: "-" consumes 1.
    if (consumed != nullptr)
        *consumed = static_cast<int>(p - text);
    float result = static_cast<float>(value);
    return negative ? -result : result;
}
