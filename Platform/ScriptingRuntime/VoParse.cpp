/*
 * Turns UTF-16 text into numbers, enum indexes and path pieces by scanning code units directly,
 * with no locale involved. The Int32 functions share one scanner that reports a status, and its
 * callers turn that status into an exception or a false. The Single pair is built the other way
 * round: SingleParse calls SingleTryParse and raises when it fails. Functions that take a string
 * object fetch its units through ParseUnits, which raises for null, except the TryParse overload,
 * which tests for null itself. No state is kept between calls.
 */
#include "Platform/ScriptingRuntime/VoParse.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <charconv>
#include <string>
#include <string_view>

namespace vo
{
namespace
{
using Units = std::u16string_view;

// The zero-width space 0x200B lies just outside the listed range, so it makes a number malformed
// instead of being trimmed.
bool ParseIsWhite(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0 || c == 0x85 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F;
}

Units ParseTrim(Units t)
{
    while (!t.empty() && ParseIsWhite(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && ParseIsWhite(t.back()))
        t.remove_suffix(1);
    return t;
}

// Returns a view into the string's own units, not a copy, so the view must not outlive s.
Units ParseUnits(Vo2ZozString* s, const char* parameter)
{
    if (s == nullptr)
        Raise(CreateArgumentNullException(parameter));
    return Units(s->chars, static_cast<size_t>(s->length));
}

std::string ParseUtf8(Units t)
{
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for two units),
    // so the buffer is large enough before it is cut to the length written.
    std::string out(t.size() * 3 + 1, '\0');
    out.resize(UTF16ToUTF8(t.data(), t.size(), out.data()));
    return out;
}

[[noreturn]] void RaiseParseFormat()
{
    Raise(CreateException(corlib::FormatException(), "Input string was not in a correct format."));
}
} // namespace

namespace
{
// 0 parsed, 1 not a number, 2 beyond the range of Int32.
int Int32ParseUnits(const char16_t* chars, int32_t length, int32_t* result)
{
    *result = 0;
    // A negative length counts as empty text; cast directly, it would become a huge size.
    Units t = ParseTrim(Units(chars, length > 0 ? static_cast<size_t>(length) : 0));
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    if (i == t.size())
        return 1;
    int64_t value = 0;
    bool overflow = false;
    for (; i < t.size(); ++i)
    {
        // The scan goes on after an overflow so that a later stray character still decides:
        // "99999999999x" is malformed, not out of range.
        if (t[i] < u'0' || t[i] > u'9')
            return 1;
        if (!overflow)
        {
            value = value * 10 + (t[i] - u'0');
            // The limit is one above INT32_MAX because the sign is not applied yet and
            // "-2147483648" must pass. Stopping here also keeps the next multiplication by ten
            // well inside int64_t.
            overflow = value > 2147483648LL;
        }
    }
    if (negative)
        value = -value;
    // An unsigned "2147483648" gets past the loop and is refused here.
    if (overflow || value > INT32_MAX || value < INT32_MIN)
        return 2;
    *result = static_cast<int32_t>(value);
    return 0;
}
} // namespace

int32_t Int32Parse(const char16_t* chars, int32_t length)
{
    int32_t value = 0;
    const int status = Int32ParseUnits(chars, length, &value);
    if (status == 1)
        RaiseParseFormat();
    if (status == 2)
        Raise(CreateException(corlib::OverflowException(), "Value was either too large or too small for an Int32."));
    return value;
}

bool Int32TryParse(const char16_t* chars, int32_t length, int32_t* value)
{
    return Int32ParseUnits(chars, length, value) == 0;
}

bool Int32TryParse(Vo2ZozString* s, int32_t* value)
{
    *value = 0;
    return s != nullptr && Int32ParseUnits(s->chars, s->length, value) == 0;
}

int32_t Int32Parse(Vo2ZozString* s)
{
    const Units t = ParseUnits(s, "s");
    return Int32Parse(t.data(), static_cast<int32_t>(t.size()));
}

bool SingleTryParse(const char16_t* chars, int32_t length, float* value)
{
    *value = 0.0f;
    const Units t = ParseTrim(Units(chars, length > 0 ? static_cast<size_t>(length) : 0));
    // The text as ASCII, on the stack unless it is long.
    char small[64];
    std::string large;
    char* text = small;
    // No terminator is written, so exactly 64 units still fit on the stack and 65 go to the heap.
    if (t.size() > sizeof small)
    {
        large.resize(t.size());
        text = large.data();
    }
    for (size_t k = 0; k < t.size(); ++k)
    {
        // Must come before the narrowing cast, which drops the high byte: 0x0131 would turn into
        // 0x31, the digit '1'.
        if (t[k] > 0x7F)
            return false;
        text[k] = static_cast<char>(t[k]);
    }
    const std::string_view ascii(text, t.size());
    size_t i = 0;
    if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+'))
        ++i;
    // std::from_chars takes a leading minus but no plus, so "+1" is handed over from index 1 and
    // "-1" from index 0.
    const size_t numberStart = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    size_t digits = 0;
    while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
        ++i, ++digits;
    if (i < ascii.size() && ascii[i] == '.')
    {
        ++i;
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
            ++i, ++digits;
    }
    // Digits on both sides of the point share one count, so ".5" and "5." pass while "." and "-"
    // fail.
    if (digits == 0)
        return false;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E'))
    {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != ascii.size())
        return false;
    double d = 0.0;
    // The scan above has already settled the grammar; std::from_chars alone would also accept
    // "inf" and "nan".
    const auto result = std::from_chars(ascii.data() + numberStart, ascii.data() + ascii.size(), d);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return false;
    *value = static_cast<float>(d);
    return true;
}

float SingleParse(Vo2ZozString* s)
{
    const Units t = ParseUnits(s, "s");
    float value = 0.0f;
    if (!SingleTryParse(t.data(), static_cast<int32_t>(t.size()), &value))
        RaiseParseFormat();
    return value;
}

int32_t HexPairParse(Vo2ZozString* s, int32_t start)
{
    const Units t = ParseUnits(s, "value");
    // The sign is tested first, and the sum is done in size_t so that a start near INT32_MAX
    // cannot overflow.
    if (start < 0 || static_cast<size_t>(start) + 2 > t.size())
        Raise(CreateException(corlib::ArgumentOutOfRangeException(),
                              "Specified argument was out of the range of valid values.\nParameter name: startIndex"));
    int32_t value = 0;
    for (int32_t i = 0; i < 2; ++i)
    {
        const char16_t c = t[static_cast<size_t>(start + i)];
        int32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            Raise(CreateException(corlib::FormatException(), "Could not find any recognizable digits."));
        // The first digit ends up in the high half: "aB" gives 10, then 10 * 16 + 11 = 171.
        value = value * 16 + d;
    }
    return value;
}

int32_t EnumParseName(Vo2ZozString* s, const char* const* names, int32_t count)
{
    const Units t = ParseUnits(s, "value");
    for (int32_t i = 0; i < count; ++i)
    {
        const char* name = names[i];
        size_t j = 0;
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended to a unit
        // such as 0xFFE9.
        while (j < t.size() && name[j] != '\0' && t[j] == static_cast<char16_t>(static_cast<unsigned char>(name[j])))
            ++j;
        // Both texts must end together, so neither a prefix of a name nor a longer text matches.
        // With duplicate names the lowest index wins.
        if (j == t.size() && name[j] == '\0')
            return i;
    }
    Raise(CreateException(corlib::ArgumentException(), ("Requested value '" + ParseUtf8(t) + "' was not found.").c_str()));
}

char16_t ConvertToChar(int32_t value)
{
    if (value < 0 || value > 0xFFFF)
        Raise(CreateException(corlib::OverflowException(), "Value was either too large or too small for a character."));
    return static_cast<char16_t>(value);
}

Vo2ZozString* PathGetDirectoryName(Vo2ZozString* path)
{
    const Units t = ParseUnits(path, "path");
    const size_t slash = t.rfind(u'/');
    if (slash == Units::npos)
        return StringNew("");
    // A slash at index 0 is itself the directory, so one unit is kept instead of none.
    return StringNewUTF16(t.data(), slash == 0 ? 1 : static_cast<int32_t>(slash));
}

Vo2ZozString* PathCombine(Vo2ZozString* directory, Vo2ZozString* name)
{
    const Units d = ParseUnits(directory, "path1");
    const Units n = ParseUnits(name, "path2");
    // Also guards n[0] below. Here and in the next case the caller gets its own string object
    // back, not a new one.
    if (n.empty())
        return directory;
    if (d.empty() || n[0] == u'/')
        return name;
    std::u16string joined(d);
    if (joined.back() != u'/')
        joined += u'/';
    joined += n;
    return StringNewUTF16(joined.data(), static_cast<int32_t>(joined.size()));
}

Vo2ZozString* PathGetFileNameWithoutExtension(Vo2ZozString* path)
{
    Units t = ParseUnits(path, "path");
    const size_t slash = t.rfind(u'/');
    // The directory is cut off before the dot is searched, so "a.b/c" gives "c" and not "a".
    if (slash != Units::npos)
        t = t.substr(slash + 1);
    const size_t dot = t.rfind(u'.');
    if (dot != Units::npos)
        t = t.substr(0, dot);
    return StringNewUTF16(t.data(), static_cast<int32_t>(t.size()));
}
} // namespace vo
