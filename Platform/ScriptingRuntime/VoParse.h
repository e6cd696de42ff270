// Invariant parsing of the class library, the checked conversion of an
// integer to a character, and the System.IO.Path helpers that file readers
// need.
//
//     int32_t w = vo::Int32Parse(text);            // Int32.Parse(text, CultureInfo.InvariantCulture)
//     float f = vo::SingleParse(text);             // "16777217" reads as 16777216
//     int32_t r = vo::HexPairParse(text, 0);       // Convert.ToInt32(text.Substring(0, 2), 16)
//     int32_t m = vo::EnumParseName(text, names, n);
//
// Errors are the class library's: FormatException "Input string was not in
// a correct format." (FormatException "Could not find any recognizable
// digits." for a hexadecimal pair), OverflowException beyond the type,
// ArgumentException "Requested value '...' was not found." for an unknown
// member name, ArgumentNullException for a null text.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstdint>

namespace vo
{
// Int32.Parse: white space around, one leading sign, decimal digits.
int32_t Int32Parse(const char16_t* chars, int32_t length);
int32_t Int32Parse(Vo2ZozString* s);
// Int32.TryParse in the invariant culture: the same text rules; false (and
// 0) for null, no number or a value beyond Int32.
bool Int32TryParse(const char16_t* chars, int32_t length, int32_t* value);
bool Int32TryParse(Vo2ZozString* s, int32_t* value);

// Single.TryParse / Single.Parse in the invariant culture: white space
// around, one leading sign, digits with an optional point (digits on at
// least one side) and an optional exponent. The value is read as a double,
// then narrowed: beyond the float range it narrows to an infinity; a text
// beyond the double range is no number. The symbols of infinity and NaN
// are not numbers here.
bool SingleTryParse(const char16_t* chars, int32_t length, float* value);
float SingleParse(Vo2ZozString* s);

// The two hexadecimal digits of s at unit index start (either case); start
// must leave two units in s.
int32_t HexPairParse(Vo2ZozString* s, int32_t start);

// Enum.Parse by member name, exact and case-sensitive: the index of the name
// among names.
int32_t EnumParseName(Vo2ZozString* s, const char* const* names, int32_t count);

// (char)value in checked code: outside 0..0xFFFF (-1 at the end of a
// reader) raises OverflowException.
char16_t ConvertToChar(int32_t value);

// Path.GetDirectoryName: the text before the last '/' ("/" for a file at
// the root, "" without a directory).
Vo2ZozString* PathGetDirectoryName(Vo2ZozString* path);
// Path.Combine: name alone when the directory is empty or name is rooted;
// a '/' between them unless the directory ends with one.
Vo2ZozString* PathCombine(Vo2ZozString* directory, Vo2ZozString* name);
// Path.GetFileNameWithoutExtension: the text after the last '/' up to its
// last '.'.
Vo2ZozString* PathGetFileNameWithoutExtension(Vo2ZozString* path);
} // namespace vo
