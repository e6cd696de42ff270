/*
 * Turns numbers, boxed values and composite format strings into text that does not depend on a
 * culture. Floats go through snprintf into a DecimalNumber, whose digits are then rounded and laid
 * out by the shared helpers; integers print directly, or enter the same helpers with their exact
 * digits for the fixed, number, percent and scientific forms. The Try functions report an
 * unsupported format by returning false, and their callers turn that into a raised
 * FormatException. Composite formatting parses the items and gets their text through a callback,
 * which for managed arguments is ObjectToFormattedText.
 */
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace vo
{
namespace
{
// Nine and seventeen significant digits are enough to read any finite float or double back
// exactly; seven and fifteen are not always. One third as a float needs 0.333333343, while seven
// digits give only 0.3333333.
constexpr int kSinglePrecision = 7;
constexpr int kSingleRoundTripPrecision = 9;
constexpr int kDoublePrecision = 15;
constexpr int kDoubleRoundTripPrecision = 17;
constexpr int kMaxFormatDigits = 99;

// A decimal number: digits without trailing zeros, the position of the
// decimal point relative to the first digit (scale 1 means "d.ddd"), sign.
struct DecimalNumber
{
    // Empty digits mean zero. Otherwise the value is 0.digits times ten to the power of scale:
    // "25" is 0.25 with scale 0, 25 with scale 2 and 0.025 with scale -1.
    std::string digits;
    int scale = 0;
    bool negative = false;
};

// The value's decimal digits correctly rounded to precision significant
// digits (the C library's conversion is exact).
DecimalNumber ToDecimal(double value, int precision)
{
    DecimalNumber number;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss. RoundNumber
    // drops that sign again once it finds no digits.
    number.negative = std::signbit(value);
    if (value == 0.0)
        return number;
    char text[64];
    // %e puts one digit before the point, so precision - 1 decimals give precision digits. 0.35f
    // is stored slightly below 0.35 but becomes 3.500000e-01 here, which is why "F1" later rounds
    // it up to 0.4.
    std::snprintf(text, sizeof(text), "%.*e", precision - 1, std::fabs(value));
    const char* p = text;
    // Only digits are collected, so the decimal point is skipped whatever character the C locale
    // uses for it.
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9')
            number.digits.push_back(*p);
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The exponent belongs to the form d.ddd, while scale counts the digits before the point,
    // hence one more: 1234.5678f has exponent 3 and scale 4.
    number.scale = exponent + 1;
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    return number;
}

// Keeps the first pos digits, rounding half away from zero on the decimal
// digits; a number that becomes zero loses its sign.
void RoundNumber(DecimalNumber& number, int pos)
{
    std::string& d = number.digits;
    // With a negative pos even the first digit lies too far right to cause a carry. 0.004 at one
    // decimal has scale -2, so pos is -1 and the result is zero.
    if (pos < 0)
        d.clear();
    else if (static_cast<size_t>(pos) < d.size())
    {
        // A pos of 0 keeps no digit but can still round up: 0.05 at one decimal is "5" with scale
        // -1, and that 5 decides the carry.
        bool up = d[static_cast<size_t>(pos)] >= '5';
        d.resize(static_cast<size_t>(pos));
        if (up)
        {
            // The carry runs left over the nines, which are cut off instead of turned into zeros
            // because trailing zeros are never stored: "1299" rounded up becomes "13".
            int i = pos - 1;
            while (i >= 0 && d[static_cast<size_t>(i)] == '9')
                --i;
            // Nothing but nines was kept, or nothing at all, so the value becomes the next power
            // of ten. 9.96 at one decimal keeps "99", which turns into "1" with scale 2 and prints
            // as 10.0.
            if (i < 0)
            {
                d = "1";
                ++number.scale;
            }
            else
            {
                d.resize(static_cast<size_t>(i) + 1);
                ++d[static_cast<size_t>(i)];
            }
        }
    }
    while (!d.empty() && d.back() == '0')
        d.pop_back();
    // Gives zero a single form for the printing helpers, so -0.04 at one decimal prints 0.0 and
    // not -0.0.
    if (d.empty())
    {
        number.scale = 0;
        number.negative = false;
    }
}

// Positions outside the stored digits read as '0'. That supplies both the trailing zeros that were
// dropped and, for a negative index, the zeros between the point and the first digit.
char DigitAt(const DecimalNumber& number, int index)
{
    return index >= 0 && static_cast<size_t>(index) < number.digits.size() ? number.digits[static_cast<size_t>(index)]
                                                                           : '0';
}

// minDigits is a minimum, not a limit: exponent 7 gives "+07" with 2 and "+007" with 3, and a
// longer exponent prints in full.
void AppendExponent(std::string& out, int exponent, int minDigits)
{
    out += exponent < 0 ? "-" : "+";
    char text[16];
    std::snprintf(text, sizeof(text), "%0*d", minDigits, exponent < 0 ? -exponent : exponent);
    out += text;
}

std::string FormatFixed(DecimalNumber number, int decimals)
{
    // scale + decimals is the number of digits kept on both sides of the point. Rounding can raise
    // the scale, so the loops below must read it after this call.
    RoundNumber(number, number.scale + decimals);
    std::string out = number.negative ? "-" : "";
    if (number.scale <= 0)
        out += '0';
    else
        for (int i = 0; i < number.scale; ++i)
            out += DigitAt(number, i);
    if (decimals > 0)
    {
        out += '.';
        // Decimal i sits at index scale + i. For 0.025 with three decimals the scale is -1, and
        // the indexes -1, 0 and 1 give 0, 2 and 5.
        for (int i = 0; i < decimals; ++i)
            out += DigitAt(number, number.scale + i);
    }
    return out;
}

std::string FormatScientific(DecimalNumber number, int decimals, char e)
{
    RoundNumber(number, decimals + 1);
    std::string out = number.negative ? "-" : "";
    out += DigitAt(number, 0);
    if (decimals > 0)
    {
        out += '.';
        for (int i = 1; i <= decimals; ++i)
            out += DigitAt(number, i);
    }
    out += e;
    // Zero has scale 0, which would give an exponent of -1, so it is written with exponent 0: "E2"
    // prints 0.00E+000.
    AppendExponent(out, number.digits.empty() ? 0 : number.scale - 1, 3);
    return out;
}

// Fixed form with "," between groups of three integer digits.
std::string FormatNumber(DecimalNumber number, int decimals)
{
    std::string out = FormatFixed(std::move(number), decimals);
    size_t begin = out[0] == '-' ? 1 : 0;
    size_t end = out.find('.');
    if (end == std::string::npos)
        end = out.size();
    // Works from the point to the left, so an inserted comma does not shift the positions still to
    // come. 1234567 gets commas at 4 and then 1, giving 1,234,567; begin keeps a comma from
    // following the minus sign directly.
    for (size_t at = end; at > begin + 3; at -= 3)
        out.insert(at - 3, 1, ',');
    return out;
}

// Percent form: the number times 100 (exact: a shift of the decimal point),
// grouped, then " %" as the invariant culture writes it.
std::string FormatPercent(DecimalNumber number, int decimals)
{
    // Moving the point two places adds no rounding error: 0.125 is "125" with scale 0, becomes
    // scale 2 and prints as 12.50 %.
    if (!number.digits.empty())
        number.scale += 2;
    return FormatNumber(std::move(number), decimals) + " %";
}

// The forms shared by floats and integers once the value is decimal digits:
// fixed, number, percent and scientific ('F', 'N', 'P', 'E'; letter as
// written, for the case of the exponent's E).
std::string FormatDecimalForm(const DecimalNumber& number, char letter, int digits)
{
    // Subtracting 32 makes an ASCII letter upper case. The callers have already checked the
    // letter, so the default branch is reached for E alone.
    switch (letter >= 'a' ? letter - 32 : letter)
    {
    case 'F':
        // Negative digits mean that the format gave no count: "F" prints two decimals, while "F0"
        // prints none and no point.
        return FormatFixed(number, digits < 0 ? 2 : digits);
    case 'N':
        return FormatNumber(number, digits < 0 ? 2 : digits);
    case 'P':
        return FormatPercent(number, digits < 0 ? 2 : digits);
    default:
        return FormatScientific(number, digits < 0 ? 6 : digits, letter == 'e' ? 'e' : 'E');
    }
}

// General form: fixed unless the exponent is at least the digit count or
// below -5; no trailing zeros; exponent with sign and at least two digits.
std::string FormatGeneral(DecimalNumber number, int maxDigits)
{
    // Rounding comes first because a carry can raise the scale, and the choice between the two
    // forms must see the final one.
    RoundNumber(number, maxDigits);
    std::string out = number.negative ? "-" : "";
    if (number.digits.empty())
        return out + "0";
    // 0.0001 has scale -3 and stays fixed; 0.000015 has scale -4 and prints as 1.5E-05. At seven
    // digits 1234567 has scale 7 and stays fixed, while 12345678 has scale 8 and prints as
    // 1.234568E+07.
    bool scientific = number.scale > maxDigits || number.scale < -3;
    int pointAt = scientific ? 1 : number.scale;
    int n = static_cast<int>(number.digits.size());
    if (pointAt <= 0)
        out += '0';
    else
        for (int i = 0; i < pointAt; ++i)
            out += DigitAt(number, i);
    if (n > pointAt)
    {
        out += '.';
        // A negative pointAt is the number of zeros between the point and the first digit: 0.0001
        // has pointAt -3, so three zeros come before its 1.
        for (int i = pointAt; i < 0; ++i)
            out += '0';
        for (int i = pointAt < 0 ? 0 : pointAt; i < n; ++i)
            out += number.digits[static_cast<size_t>(i)];
    }
    if (scientific)
    {
        // The E is upper case here even when the format was a lower-case "g".
        out += 'E';
        AppendExponent(out, number.scale - 1, 2);
    }
    return out;
}

// Splits "F2" into 'F' and 2 (-1 for no digits); false for anything else.
bool ParseStandardFormat(std::string_view format, char& letter, int& digits)
{
    if (format.empty())
    {
        letter = 'G';
        digits = -1;
        return true;
    }
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return false;
    letter = c;
    digits = -1;
    if (format.size() == 1)
        return true;
    // One letter and at most two digits, so the count stays within 0 to 99 and the sum below
    // cannot overflow.
    if (format.size() > 3)
        return false;
    digits = 0;
    for (size_t i = 1; i < format.size(); ++i)
    {
        if (format[i] < '0' || format[i] > '9')
            return false;
        digits = digits * 10 + (format[i] - '0');
    }
    return digits <= kMaxFormatDigits;
}

bool SpecialValue(double value, std::string& out)
{
    if (std::isnan(value))
        out = "NaN";
    else if (std::isinf(value))
        out = value < 0 ? "-Infinity" : "Infinity";
    else
        return false;
    return true;
}

// The shared path of both float types: precision is the working precision
// and roundTrip the precision that "R" and large "G" precisions fall back to.
template <class Float>
bool TryFormatFloat(Float value, std::string_view format, std::string& out, int precision, int roundTrip)
{
    // Cleared before the format is checked, so a false result leaves out empty.
    out.clear();
    char letter;
    int digits;
    if (!ParseStandardFormat(format, letter, digits))
        return false;
    char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
    if (upper != 'G' && upper != 'R' && upper != 'F' && upper != 'E' && upper != 'N' && upper != 'P')
        return false;
    // Comes after the format check, so NaN and the infinities still fail under an unsupported
    // format, and before ToDecimal, which can handle only finite values.
    if (SpecialValue(static_cast<double>(value), out))
        return true;
    switch (upper)
    {
    case 'R':
    {
        // Tries the shorter text first and keeps it if it reads back to the same value, so 0.1f
        // stays 0.1.
        out = FormatGeneral(ToDecimal(static_cast<double>(value), precision), precision);
        Float back;
        if constexpr (std::is_same_v<Float, float>)
            back = std::strtof(out.c_str(), nullptr);
        else
            back = std::strtod(out.c_str(), nullptr);
        // 16777216f becomes 1.677722E+07 at seven digits, which reads back as 16777220, so it is
        // formatted again with nine digits and prints as 16777216.
        if (!(back == value))
            out = FormatGeneral(ToDecimal(static_cast<double>(value), roundTrip), roundTrip);
        return true;
    }
    case 'G':
    {
        // A digit count above the working precision takes the longer conversion. The requested
        // count still sets the limit for fixed form: "G20" on a float uses nine real digits but
        // stays fixed up to scale 20.
        int used = digits > precision ? roundTrip : precision;
        out = FormatGeneral(ToDecimal(static_cast<double>(value), used), digits <= 0 ? precision : digits);
        return true;
    }
    case 'F':
    case 'N':
    case 'P':
        // These forms stay at the working precision however many decimals are asked for; the
        // places beyond it print as zeros, so one third as a float under "F9" is 0.333333300.
        out = FormatDecimalForm(ToDecimal(static_cast<double>(value), precision), letter, digits);
        return true;
    default:
    {
        int decimals = digits < 0 ? 6 : digits;
        // Scientific form needs one digit more than its decimals. The default six needs seven,
        // which a float's working precision covers; "E7" needs eight and takes the nine-digit
        // conversion.
        int used = decimals + 1 > precision ? roundTrip : precision;
        out = FormatScientific(ToDecimal(static_cast<double>(value), used), decimals, letter == 'e' ? 'e' : 'E');
        return true;
    }
    }
}

std::string Utf8Of(Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair four for its two units,
    // so this buffer is large enough; the resize then cuts it to the bytes written.
    std::string out(static_cast<size_t>(s->length) * 3, '\0');
    out.resize(UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

// Control never comes back from here, so the code after a failed check can rely on the check
// having passed.
[[noreturn]] void RaiseFormatException(const char* message)
{
    Raise(CreateException(corlib::FormatException(), message));
}

// The first message is for malformed composite text, the second for a number format that is not
// supported.
const char* const kBadFormatMessage = "Input string was not in a correct format.";
const char* const kFormatSpecifierMessage = "Format specifier was invalid.";
} // namespace

bool TryFormatSingle(float value, std::string_view format, std::string& out)
{
    return TryFormatFloat<float>(value, format, out, kSinglePrecision, kSingleRoundTripPrecision);
}

bool TryFormatDouble(double value, std::string_view format, std::string& out)
{
    return TryFormatFloat<double>(value, format, out, kDoublePrecision, kDoubleRoundTripPrecision);
}

bool TryFormatUInt64(uint64_t value, std::string_view format, std::string& out)
{
    out.clear();
    char letter;
    int digits;
    if (!ParseStandardFormat(format, letter, digits))
        return false;
    char text[32];
    switch (letter)
    {
    case 'G':
    case 'g':
    case 'D':
    case 'd':
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
        break;
    case 'X':
        std::snprintf(text, sizeof(text), "%llX", static_cast<unsigned long long>(value));
        break;
    case 'x':
        std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(value));
        break;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case 'P':
    case 'p':
    case 'E':
    case 'e':
    {
        // The integer's own digits, exactly (no detour through a double).
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
        DecimalNumber number;
        // Zero keeps the empty default number, and the loop below can count on a nonzero digit to
        // stop at. 1200 becomes "12" with scale 4, the same form ToDecimal produces.
        if (value != 0)
        {
            number.digits = text;
            number.scale = static_cast<int>(number.digits.size());
            while (number.digits.back() == '0')
                number.digits.pop_back();
        }
        out = FormatDecimalForm(number, letter, digits);
        return true;
    }
    default:
        return false;
    }
    size_t length = std::strlen(text);
    // For D and X the count is a minimum width filled with zeros: 10 under "X2" is 0A. Longer text
    // is never cut.
    if ((letter == 'D' || letter == 'd' || letter == 'X' || letter == 'x') && digits > 0 &&
        static_cast<size_t>(digits) > length)
        out.assign(static_cast<size_t>(digits) - length, '0');
    out += text;
    return true;
}

bool TryFormatInt64(int64_t value, int byteWidth, std::string_view format, std::string& out)
{
    char letter = format.empty() ? 'G' : format[0];
    if (value >= 0)
        return TryFormatUInt64(static_cast<uint64_t>(value), format, out);
    if (letter == 'X' || letter == 'x')
    {
        // Hexadecimal text is the two's complement at the value's own width.
        uint64_t bits = static_cast<uint64_t>(value);
        // Clears the sign-extended upper bits: -1 in four bytes prints FFFFFFFF. Eight bytes skip
        // the mask because shifting a 64-bit value by 64 is undefined.
        if (byteWidth < 8)
            bits &= (uint64_t(1) << (byteWidth * 8)) - 1;
        return TryFormatUInt64(bits, format, out);
    }
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does
    // not fit the signed type.
    uint64_t magnitude = uint64_t(0) - static_cast<uint64_t>(value);
    if (!TryFormatUInt64(magnitude, format, out))
        return false;
    // The sign goes in after the padding, so it does not count toward the width: -42 under "D5" is
    // -00042.
    out.insert(out.begin(), '-');
    return true;
}

std::string FormatSingle(float value, std::string_view format)
{
    std::string out;
    if (!TryFormatSingle(value, format, out))
        RaiseFormatException(kFormatSpecifierMessage);
    return out;
}

std::string FormatDouble(double value, std::string_view format)
{
    std::string out;
    if (!TryFormatDouble(value, format, out))
        RaiseFormatException(kFormatSpecifierMessage);
    return out;
}

Vo2ZozString* SingleToString(float value, Vo2ZozString* format)
{
    // The temporary strings live until the end of the full expression, so the format view and the
    // c_str pointer stay valid through StringNew.
    return StringNew(FormatSingle(value, Utf8Of(format)).c_str());
}

Vo2ZozString* DoubleToString(double value, Vo2ZozString* format)
{
    return StringNew(FormatDouble(value, Utf8Of(format)).c_str());
}

std::string ObjectToFormattedText(Vo2ZozObject* value, std::string_view format)
{
    if (value == nullptr)
        return std::string();
    ClassInfo* k = value->klass;
    if (k == corlib::String())
        return Utf8Of(static_cast<Vo2ZozString*>(value));
    void* data = Unbox(value);
    std::string out;
    // known says that the class has its own branch below, ok that this branch accepted the format.
    // Only a known class with ok false raises here; an unknown one goes on to its ToString.
    bool known = true;
    bool ok = true;
    if (k == corlib::Single())
        ok = TryFormatSingle(*static_cast<float*>(data), format, out);
    else if (k == corlib::Double())
        ok = TryFormatDouble(*static_cast<double*>(data), format, out);
    else if (k == corlib::Int32())
        ok = TryFormatInt64(*static_cast<int32_t*>(data), 4, format, out);
    else if (k == corlib::UInt32())
        ok = TryFormatUInt64(*static_cast<uint32_t*>(data), format, out);
    else if (k == corlib::Int16())
        ok = TryFormatInt64(*static_cast<int16_t*>(data), 2, format, out);
    else if (k == corlib::UInt16())
        ok = TryFormatUInt64(*static_cast<uint16_t*>(data), format, out);
    else if (k == corlib::SByte())
        ok = TryFormatInt64(*static_cast<int8_t*>(data), 1, format, out);
    else if (k == corlib::Byte())
        ok = TryFormatUInt64(*static_cast<uint8_t*>(data), format, out);
    else if (k == corlib::Int64())
        ok = TryFormatInt64(*static_cast<int64_t*>(data), 8, format, out);
    else if (k == corlib::UInt64())
        ok = TryFormatUInt64(*static_cast<uint64_t*>(data), format, out);
    else if (k == corlib::Boolean())
        out = *static_cast<uint8_t*>(data) != 0 ? "True" : "False";
    else if (k == corlib::Char())
    {
        // A single UTF-16 unit takes at most three bytes of UTF-8, so four are enough.
        char text[4];
        out.assign(text, UTF16ToUTF8(static_cast<char16_t*>(data), 1, text));
    }
    else
        known = false;
    if (known)
    {
        if (!ok)
            RaiseFormatException(kFormatSpecifierMessage);
        return out;
    }
    // Any other object: its own text conversion, with the format where the
    // class takes one. Value types run on their boxed data.
    void* target = k->valueType ? data : static_cast<void*>(value);
    const MethodInfo* method = nullptr;
    Vo2ZozString* formatArg = nullptr;
    void* args[1] = {nullptr};
    if (!format.empty())
    {
        // The lookup goes by name and parameter count alone, so the parameter type is checked too;
        // a ToString taking anything but a string is ignored.
        method = ClassGetMethod(k, "ToString", 1);
        if (method != nullptr && method->parameters[0]->klass == corlib::String())
        {
            formatArg = StringNewLength(format.data(), format.size());
            args[0] = formatArg;
        }
        else
            method = nullptr;
    }
    // Without a usable overload the format is dropped and the plain ToString runs.
    if (method == nullptr)
        method = ClassGetMethod(k, "ToString", 0);
    // Picks the override for the object's actual class.
    method = GetVirtualMethod(value, method);
    Vo2ZozObject* exception = nullptr;
    Vo2ZozObject* text = RuntimeInvoke(method, target, args, &exception);
    // The invoke hands the exception back through its out parameter; raising it again passes it on
    // to the caller of the formatting.
    if (exception != nullptr)
        RaiseObject(exception);
    return Utf8Of(static_cast<Vo2ZozString*>(text));
}

std::string FormatComposite(std::string_view format, Vo2ZozObject* const* args, size_t count)
{
    // The lambda captures nothing, so it converts to a plain function pointer; the argument array
    // travels as context and is cast back inside.
    return FormatCompositeWith(
        format, count,
        [](const void* context, size_t index, std::string_view itemFormat) {
            return ObjectToFormattedText(static_cast<Vo2ZozObject* const*>(context)[index], itemFormat);
        },
        args);
}

std::string FormatCompositeWith(std::string_view format, size_t count, CompositeItemText itemText,
                                const void* context)
{
    std::string out;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n)
    {
        char c = format[i];
        if (c == '}')
        {
            if (i + 1 < n && format[i + 1] == '}')
            {
                out += '}';
                i += 2;
                continue;
            }
            RaiseFormatException(kBadFormatMessage);
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }
        // An item: index, optional alignment, optional format, closing brace.
        ++i;
        // The index must follow the brace directly, so "{x}" and "{ 0}" both raise.
        if (i >= n || format[i] < '0' || format[i] > '9')
            RaiseFormatException(kBadFormatMessage);
        size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9')
        {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // Tested after each digit, so a long run of digits raises before the index can
            // overflow.
            if (index > 1000000)
                RaiseFormatException(kBadFormatMessage);
            ++i;
        }
        while (i < n && format[i] == ' ')
            ++i;
        int alignment = 0;
        if (i < n && format[i] == ',')
        {
            ++i;
            while (i < n && format[i] == ' ')
                ++i;
            bool left = i < n && format[i] == '-';
            if (left)
                ++i;
            if (i >= n || format[i] < '0' || format[i] > '9')
                RaiseFormatException(kBadFormatMessage);
            while (i < n && format[i] >= '0' && format[i] <= '9')
            {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > 1000000)
                    RaiseFormatException(kBadFormatMessage);
                ++i;
            }
            if (left)
                alignment = -alignment;
            while (i < n && format[i] == ' ')
                ++i;
        }
        std::string itemFormat;
        if (i < n && format[i] == ':')
        {
            ++i;
            // The item format runs to the first closing brace, so it cannot contain braces itself.
            while (i < n && format[i] != '}')
            {
                if (format[i] == '{')
                    RaiseFormatException(kBadFormatMessage);
                itemFormat += format[i++];
            }
        }
        // Catches text that ends inside an item, such as "{0", and stray characters after the
        // index, such as "{0{}".
        if (i >= n || format[i] != '}')
            RaiseFormatException(kBadFormatMessage);
        ++i;
        // Checked before the callback, which therefore gets only indexes below count. This is also
        // what keeps a null argument array from being read.
        if (index >= count)
            RaiseFormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::string text = itemText(context, index, itemFormat);
        // A positive alignment puts the spaces before the text, a negative one after it: 7 under
        // "{0,5}" gets four leading spaces. Longer text is left whole.
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (text.size() < width && alignment > 0)
            out.append(width - text.size(), ' ');
        out += text;
        if (text.size() < width && alignment < 0)
            out.append(width - text.size(), ' ');
    }
    return out;
}

Vo2ZozString* StringFormat(Vo2ZozString* format, Vo2ZozArray* args)
{
    // A null format has to raise here, since Utf8Of would turn it into empty text.
    if (format == nullptr)
        Raise(CreateArgumentNullException("format"));
    size_t count = args != nullptr ? static_cast<size_t>(args->maxLength) : 0;
    Vo2ZozObject* const* items = args != nullptr ? reinterpret_cast<Vo2ZozObject* const*>(ArrayData(args)) : nullptr;
    return StringNew(FormatComposite(Utf8Of(format), items, count).c_str());
}
} // namespace vo
