// System.Text.StringBuilder of the class library: a growable buffer of UTF-16
// units in the collected heap.
//
// Threads: an instance is used by one thread at a time (the class library
// gives no guarantee either). Memory: the buffer is a managed char array that
// doubles as it fills; the length is limited to what a managed string can
// hold, beyond which appending raises ArgumentOutOfRangeException.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <string_view>

namespace vo
{
#define VO_STRINGBUILDER_FIELDS(FIELD, STATIC)                       \
    FIELD(::vo::Array<char16_t>*, m_ChunkChars, ::vo::kFieldPrivate) \
    FIELD(int32_t, m_ChunkLength, ::vo::kFieldPrivate)
struct StringBuilder_o : Vo2ZozObject
{
    VO_FIELDS(VO_STRINGBUILDER_FIELDS)
    VO_CLASS();
};

StringBuilder_o* StringBuilderNew();
void StringBuilder__ctor(StringBuilder_o* self);
// A negative capacity raises ArgumentOutOfRangeException "capacity".
void StringBuilder__ctorCapacity(StringBuilder_o* self, int32_t capacity);
void StringBuilder__ctorString(StringBuilder_o* self, Vo2ZozString* value);
int32_t StringBuilder_get_Length(StringBuilder_o* self);
// Shortens, or pads with NUL units; a negative length raises
// ArgumentOutOfRangeException "value".
void StringBuilder_set_Length(StringBuilder_o* self, int32_t length);
// An index outside the text raises IndexOutOfRangeException.
char16_t StringBuilder_get_Chars(StringBuilder_o* self, int32_t index);
void StringBuilder_set_Chars(StringBuilder_o* self, int32_t index, char16_t value);
// Appending null appends nothing. Each returns the builder.
StringBuilder_o* StringBuilder_AppendString(StringBuilder_o* self, Vo2ZozString* value);
StringBuilder_o* StringBuilder_AppendChar(StringBuilder_o* self, char16_t value);
StringBuilder_o* StringBuilder_AppendInt32(StringBuilder_o* self, int32_t value);
StringBuilder_o* StringBuilder_AppendSingle(StringBuilder_o* self, float value);
StringBuilder_o* StringBuilder_AppendDouble(StringBuilder_o* self, double value);
StringBuilder_o* StringBuilder_AppendBoolean(StringBuilder_o* self, bool value);
// The object's text (nothing for null).
StringBuilder_o* StringBuilder_AppendObject(StringBuilder_o* self, Vo2ZozObject* value);
// Composite formatting (String.Format's rules and exceptions).
StringBuilder_o* StringBuilder_AppendFormat(StringBuilder_o* self, Vo2ZozString* format, Array<Vo2ZozObject*>* args);
// The text then "\n".
StringBuilder_o* StringBuilder_AppendLine(StringBuilder_o* self, Vo2ZozString* value);
// index 0 to Length; anything else raises ArgumentOutOfRangeException "index".
StringBuilder_o* StringBuilder_Insert(StringBuilder_o* self, int32_t index, Vo2ZozString* value);
// A range outside the text raises ArgumentOutOfRangeException.
StringBuilder_o* StringBuilder_Remove(StringBuilder_o* self, int32_t startIndex, int32_t length);
StringBuilder_o* StringBuilder_Clear(StringBuilder_o* self);
Vo2ZozString* StringBuilder_ToString(StringBuilder_o* self);

// Native helper: appends UTF-8 text.
StringBuilder_o* StringBuilderAppendUtf8(StringBuilder_o* self, std::string_view utf8);
} // namespace vo
