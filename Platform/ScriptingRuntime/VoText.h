// Managed strings from C++ values without a C format: concatenation
// (String.Concat, what "a" + b compiles to), composite formatting
// (String.Format) and ToString(format) of numbers, all through the class
// library's invariant number formatting (VoNumberFormat.h):
//
//     Debug::Log(vo::Format("Mover: at y {0:F2} after {1} frames", position.y, m_Frames), this);
//     Debug::Log(vo::Concat("Level ", index, " of ", count), this);
//     vo::Vo2ZozString* score = vo::ToString(points, "N0");   // "1,234,567"
//
// An argument is a bool, a char16_t, an integer, a float or double, UTF-8
// text (const char*), a managed string or object (null prints as nothing),
// or a value-type struct with compiled-in metadata (boxed, then its
// ToString). Errors are those of the class library: a malformed format or
// an index outside the arguments raises FormatException, a format a value
// does not take raises FormatException "Format specifier was invalid.".
//
// Threads: any attached thread. Memory: results are managed strings.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vo
{
// One argument of typed formatting.
struct TextArg
{
    enum Kind : uint8_t
    {
        kNull,
        kBool,
        kSigned,
        kUnsigned,
        kSingle,
        kDouble,
        kChar,
        kUtf8,
        kString,
        kObject,
    };
    Kind kind = kNull;
    // Bytes of an integer (the width of hexadecimal text of a negative value).
    uint8_t width = 0;
    union
    {
        bool b;
        int64_t i;
        uint64_t u;
        float f;
        double d;
        char16_t c;
        const char* utf8;
        Vo2ZozString* s;
        Vo2ZozObject* o;
    };

    template <class T> TextArg(const T& value)
    {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, std::nullptr_t>)
            o = nullptr;
        else if constexpr (std::is_same_v<U, bool>)
            Set(kBool, b, value);
        else if constexpr (std::is_same_v<U, char16_t>)
            Set(kChar, c, value);
        else if constexpr (std::is_same_v<U, float>)
            Set(kSingle, f, value);
        else if constexpr (std::is_same_v<U, double>)
            Set(kDouble, d, value);
        else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>)
        {
            Set(kSigned, i, static_cast<int64_t>(value));
            width = sizeof(U);
        }
        else if constexpr (std::is_integral_v<U>)
        {
            Set(kUnsigned, u, static_cast<uint64_t>(value));
            width = sizeof(U);
        }
        else if constexpr (std::is_enum_v<U>)
        {
            Set(kSigned, i, static_cast<int64_t>(value));
            width = sizeof(U);
        }
        else if constexpr (std::is_convertible_v<const T&, const char*>)
            Set(kUtf8, utf8, static_cast<const char*>(value));
        else if constexpr (std::is_convertible_v<const T&, const Vo2ZozString*>)
            Set(kString, s, const_cast<Vo2ZozString*>(static_cast<const Vo2ZozString*>(value)));
        else if constexpr (std::is_convertible_v<const T&, const Vo2ZozObject*>)
            Set(kObject, o, const_cast<Vo2ZozObject*>(static_cast<const Vo2ZozObject*>(value)));
        else
        {
            // A value type: boxed, so that its own ToString runs.
            static_assert(requires { U::vo_Class(); }, "a text argument of a type without managed metadata");
            Set(kObject, o, Box(U::vo_Class(), &value));
        }
    }

private:
    template <class Slot, class V> void Set(Kind k, Slot& slot, const V& value)
    {
        kind = k;
        slot = value;
    }
};

// The text of one argument under an item's format.
std::string TextOf(const TextArg& arg, std::string_view format);
Vo2ZozString* FormatArgs(std::string_view format, const TextArg* args, size_t count);
Vo2ZozString* ConcatArgs(const TextArg* args, size_t count);
Vo2ZozString* TextArgToString(const TextArg& arg, std::string_view format);
// String.Concat(String, String): null counts as empty; never null.
Vo2ZozString* StringConcat(Vo2ZozString* a, Vo2ZozString* b);
// String.Join(String, String[]): the elements with separator between them,
// null elements and a null separator as empty; a null array raises
// ArgumentNullException "value".
Vo2ZozString* StringJoin(Vo2ZozString* separator, Vo2ZozArray* values);

// String.Format(format, args...).
template <class... A> Vo2ZozString* Format(std::string_view format, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return FormatArgs(format, nullptr, 0);
    else
    {
        const TextArg list[] = {TextArg(args)...};
        return FormatArgs(format, list, sizeof...(A));
    }
}

// String.Concat of the arguments' texts, in order.
template <class... A> Vo2ZozString* Concat(const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return ConcatArgs(nullptr, 0);
    else
    {
        const TextArg list[] = {TextArg(args)...};
        return ConcatArgs(list, sizeof...(A));
    }
}

// value.ToString(format): "G" for an empty format.
template <class T> Vo2ZozString* ToString(const T& value, std::string_view format = {})
{
    return TextArgToString(TextArg(value), format);
}
} // namespace vo
