// SpaceShooter.JsonText: the game's own JSON text for loosely typed data
// (the localization table). Read turns a text into a tree of plain values:
// Dictionary<string, object> (members in the order they first appear; a
// repeated member keeps its place and takes the later value), List<object>,
// string, long for a number word without ".", double for one with ".", bool
// and null. Write turns such a tree back into compact text.
//
// Reading is lenient: commas are optional and may repeat; an object or array
// that fails (unterminated, a key without a colon, a colon among elements)
// reads as null and the enclosing value goes on; a number that does not
// parse reads as 0 of its type; an object or array nested deeper than
// kJsonTextMaxDepth levels is skipped (its brackets counted outside strings)
// and reads as null. Only a "\u" escape without four hexadecimal digits
// fails the whole read, with FormatException; the reader is disposed either
// way. Characters after the first complete value are ignored.
//
// Writing tests null, string, bool, a list (List<object>, List<string>, an
// array of references), Dictionary<string, object>, char, then numbers: the
// eight integer types as plain decimals, float and double in the round-trip
// form ("NaN", "Infinity" and "-Infinity" as the class library prints them;
// they read back as null); anything else as the string of its ToString (an
// enum value's name). Strings escape '"', '\\', \b \t \n \f \r, and every
// other unit below 32 or from 127 as "\uXXXX" in upper-case hexadecimal; "/"
// is written as it is. No white space is written.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoStringBuilder.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"

#include <cstdint>

namespace SpaceShooter
{
using JsonTextObject = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozObject*>;
using JsonTextArray = vo::List<vo::Vo2ZozObject*>;

// Objects and arrays nested deeper than this read as null.
constexpr int32_t kJsonTextMaxDepth = 256;

VO_MANAGED_CLASS(JsonText, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozObject*, Read, (vo::Vo2ZozString * json)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, Write, (vo::Vo2ZozObject * value)));

// JsonText's reader: one UTF-16 unit of look-ahead over a string reader.
VO_MANAGED_CLASS(JsonTextReader, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassSealed,
    FIELD(Private, vo::TextReader_o*, stream),
    CTOR(Public, (vo::Vo2ZozString * json)),
    METHOD(Public, vo::Vo2ZozObject*, ReadValue, ()),
    METHOD(Public, void, Dispose, ()));

// JsonText's writer: appends to one builder.
VO_MANAGED_CLASS(JsonTextWriter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassSealed,
    FIELD(Private, vo::StringBuilder_o*, builder),
    CTOR(Public, ()),
    METHOD(Public, void, WriteValue, (vo::Vo2ZozObject * value)),
    METHOD(Public, vo::Vo2ZozString*, ToText, ()));
} // namespace SpaceShooter
