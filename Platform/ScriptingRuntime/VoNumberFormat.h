// Number formatting of the class library in the invariant culture, and its
// composite formatting ("{0:F1}, {1}").
//
// Floats follow the class library's rules: a value is first reduced to its
// shortest decimal digits at the type's working precision (7 significant
// digits for System.Single, 15 for System.Double, 9 and 17 where "R" or a
// larger "G" precision asks for more), then rounded on those decimal digits
// with halves away from zero. A value that rounds to zero prints without a
// sign ("0", "0.0"). NaN and the infinities print as "NaN", "Infinity" and
// "-Infinity".
//
// Supported format texts for floats: "" and "G" (general, the type's default
// precision), "G<n>", "R" (round trip), "F" and "F<n>" (fixed, 2 decimals by
// default), "N<n>" (fixed with "," between thousands, 2 decimals by
// default), "P<n>" (times 100, grouped, then " %"), "E" and "E<n>"
// (scientific, 6 decimals by default). For integers: "", "G", "D<n>",
// "X<n>" and "x<n>" (hexadecimal of the value's own width), and "F", "N",
// "P" and "E" over the integer's exact digits. Anything else is not a
// supported format.
//
// Threads: any; no state. Memory: results are managed strings (collected
// heap) or std::string.
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vo
{
// The text of value under format; false when the format text is not one of
// the supported forms (out is left empty then).
bool TryFormatSingle(float value, std::string_view format, std::string& out);
bool TryFormatDouble(double value, std::string_view format, std::string& out);
// Integers of byteWidth bytes (1, 2, 4 or 8; the width of hexadecimal text of
// a negative value).
bool TryFormatInt64(int64_t value, int byteWidth, std::string_view format, std::string& out);
bool TryFormatUInt64(uint64_t value, std::string_view format, std::string& out);

// System.Single::ToString() and ToString(System.String): "G" for a null or
// empty format; an unsupported format raises System.FormatException.
Vo2ZozString* SingleToString(float value, Vo2ZozString* format = nullptr);
Vo2ZozString* DoubleToString(double value, Vo2ZozString* format = nullptr);
std::string FormatSingle(float value, std::string_view format = "G");
std::string FormatDouble(double value, std::string_view format = "G");

// The text of any managed value as composite formatting converts an argument:
// null is empty, a string is itself, boxed primitives through the formats
// above, any other object through its ToString (its ToString(System.String)
// when a format is given and the class has one).
std::string ObjectToFormattedText(Vo2ZozObject* value, std::string_view format);

// System.String::Format(System.String,System.Object[]): items "{index}",
// "{index,alignment}" and "{index:format}", "{{" and "}}" for braces. A null
// format raises ArgumentNullException "format"; a malformed item or an index
// outside args raises System.FormatException; a null args array counts as
// empty.
Vo2ZozString* StringFormat(Vo2ZozString* format, Vo2ZozArray* args);
// The same over UTF-8 text and a C++ array of managed arguments.
std::string FormatComposite(std::string_view format, Vo2ZozObject* const* args, size_t count);
// The same over any source of count arguments: itemText answers the text of
// argument index under an item's format (raising FormatException for a
// format the argument does not take).
typedef std::string (*CompositeItemText)(const void* context, size_t index, std::string_view itemFormat);
std::string FormatCompositeWith(std::string_view format, size_t count, CompositeItemText itemText,
                                const void* context);
} // namespace vo
