/*
 * Walks a tree of managed values and appends its JSON text to one UTF-16 buffer, which becomes a
 * managed string at the end. Writer::Value chooses the form by the exact class of each object and
 * calls itself for list elements and dictionary values. Strings go through the escaping method,
 * and floating-point numbers through RoundTrip, which looks for the fewest digits that keep the
 * value.
 */
#include "Managed/SkeletalAnimation/Core/JsonSerializer.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace SkeletalAnimation
{
namespace
{
// The shortest text that reads back as the same value, in the invariant
// form: plain digits for decimal exponents from -4 to the type's digit
// count, else d.dddE+XX.
template <class F> std::string RoundTrip(F value, int32_t maxDigits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Zero is settled here because its sign shows only through signbit: -0 == 0 holds, yet the
    // text must keep the minus.
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // Tries one significant digit, then two, and so on until the text reads back equal. The float
    // 0.1 stops at 1e-01, while 16777216 needs all eight digits. Nine digits suffice for a float
    // and 17 for a double, so the last try is good even without the break.
    for (int32_t digits = 1; digits <= maxDigits; ++digits)
    {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        // The text is narrowed to F before comparing. Compared as doubles, a float such as 0.1
        // would look different from its short form.
        const F back = static_cast<F>(std::strtod(buffer, nullptr));
        if (back == value)
            break;
    }
    // buffer: [-]d.ddde[+-]XX
    std::string text(buffer);
    const size_t e = text.find('e');
    const int32_t exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    const bool negative = mantissa[0] == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // With digits and exponent apart, three layouts follow. 0.001 has digits 1 and exponent -3:
    // two zeros go after the point. 100 has digits 1 and exponent 2: two zeros are appended. 1.5
    // has digits 15 and exponent 0: the point goes after the first digit.
    if (exponent >= -4 && exponent < maxDigits)
    {
        if (exponent < 0)
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        else if (static_cast<int32_t>(digits.size()) <= exponent + 1)
            out += digits + std::string(static_cast<size_t>(exponent + 1) - digits.size(), '0');
        else
            out += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    // The exponent has a sign and at least two digits: -0.00001 gives -1E-05 and 1e20 gives 1E+20.
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return out + exp;
}

struct Writer
{
    std::u16string out;

    // Widens each char by itself, so it suits ASCII only. Its callers pass escapes, fixed words
    // and number texts, which are all ASCII.
    void Ascii(const char* text)
    {
        while (*text != '\0')
            out += static_cast<char16_t>(*text++);
    }

    void String(const char16_t* chars, int32_t length)
    {
        static const char kHex[] = "0123456789abcdef";
        out += u'"';
        for (int32_t i = 0; i < length; ++i)
        {
            const char16_t c = chars[i];
            switch (c)
            {
            case u'"':
                Ascii("\\\"");
                break;
            case u'\\':
                Ascii("\\\\");
                break;
            case u'\b':
                Ascii("\\b");
                break;
            case u'\t':
                Ascii("\\t");
                break;
            case u'\n':
                Ascii("\\n");
                break;
            case u'\f':
                Ascii("\\f");
                break;
            case u'\r':
                Ascii("\\r");
                break;
            default:
                if (c >= 32 && c <= 126)
                    out += c;
                else
                {
                    Ascii("\\u");
                    // Takes the four hex digits from the highest down: 0x00E9 gives 0, 0, e, 9.
                    for (int32_t shift = 12; shift >= 0; shift -= 4)
                        out += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
                }
            }
        }
        out += u'"';
    }
    void String(vo::Vo2ZozString* s) { String(s->chars, s->length); }

    // Tells whether a text form may stand bare; the text of other classes needs quotes to be valid
    // JSON.
    static bool IsNumber(vo::ClassInfo* k)
    {
        namespace c = vo::corlib;
        return k == c::SByte() || k == c::Byte() || k == c::Int16() || k == c::UInt16() || k == c::Int32() ||
               k == c::UInt32() || k == c::Int64() || k == c::UInt64() || k == c::Single() || k == c::Double();
    }

    void Value(vo::Vo2ZozObject* value)
    {
        if (value == nullptr)
        {
            Ascii("null");
            return;
        }
        vo::ClassInfo* k = value->klass;
        if (k == vo::corlib::String())
            String(reinterpret_cast<vo::Vo2ZozString*>(value));
        else if (k == vo::corlib::Boolean())
            Ascii(*static_cast<uint8_t*>(vo::Unbox(value)) ? "true" : "false");
        else if (k == JsonArray::New()->klass)
        {
            JsonArray* list = reinterpret_cast<JsonArray*>(value);
            out += u'[';
            for (int32_t i = 0; i < list->Count(); ++i)
            {
                if (i > 0)
                    out += u',';
                Value(list->At(i));
            }
            out += u']';
        }
        else if (k == JsonObject::New()->klass)
        {
            auto it = reinterpret_cast<JsonObject*>(value)->Begin();
            out += u'{';
            bool first = true;
            while (it.MoveNext())
            {
                if (!first)
                    out += u',';
                first = false;
                String(vo::Concat(it.Key()));
                out += u':';
                Value(it.Value());
            }
            out += u'}';
        }
        else if (k == vo::corlib::Char())
            String(static_cast<char16_t*>(vo::Unbox(value)), 1);
        else if (k == vo::corlib::Single())
            Ascii(RoundTrip(*static_cast<float*>(vo::Unbox(value)), 9).c_str());
        else if (k == vo::corlib::Double())
            Ascii(RoundTrip(*static_cast<double*>(vo::Unbox(value)), 17).c_str());
        else
        {
            // Integers end up here and are written bare, such as -12. An object of any other class
            // is written as a quoted, escaped string.
            vo::Vo2ZozString* text = vo::Concat(value);
            if (IsNumber(k))
                out.append(text->chars, static_cast<size_t>(text->length));
            else
                String(text);
        }
    }
};
} // namespace

void JsonSerializer_o::Constructor()
{
}

vo::Vo2ZozString* JsonSerializer_o::Serialize(vo::Vo2ZozObject* obj)
{
    // The writer lives for one call, so nothing carries over between calls. A null object gives
    // the text null.
    Writer writer;
    writer.Value(obj);
    return vo::StringNewUTF16(writer.out.data(), static_cast<int32_t>(writer.out.size()));
}
} // namespace SkeletalAnimation
