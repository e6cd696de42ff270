/*
 * Implements the builder as one contiguous UTF-16 array plus a count of the units in use, despite
 * the chunk names of its fields. Appends convert their value to units and go through AppendUnits,
 * which calls Reserve to grow the array before copying; Insert reserves and shifts the tail
 * itself. The count never exceeds the array's length, and units past it are leftovers that must
 * not be read as text. Since Reserve can replace the array, pointers into it have to be fetched
 * afterwards. The macros at the end register these functions as the managed class's methods.
 */
#include "Platform/ScriptingRuntime/VoStringBuilder.h"

#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vo
{
namespace
{
// Also used when a capacity of 0 is requested, and by Reserve when there is no array yet.
constexpr int32_t kDefaultCapacity = 16;
// The longest text a managed string can take.
constexpr int64_t kMaxLength = std::numeric_limits<int32_t>::max() / 2 - 64;

// The cast relies on ArgumentOutOfRangeException deriving from ArgumentException, where paramName
// is declared.
[[noreturn]] void RaiseOutOfRange(const char* parameterName, const char* message)
{
    Vo2ZozException* e = CreateException(corlib::ArgumentOutOfRangeException(), message);
    static_cast<Vo2ZozArgumentException*>(e)->paramName = StringNew(parameterName);
    Raise(e);
}

// A builder whose constructor has not run has no array and counts as capacity 0.
int32_t Capacity(StringBuilder_o* self)
{
    return self->m_ChunkChars == nullptr ? 0 : static_cast<int32_t>(self->m_ChunkChars->maxLength);
}

// Room for extra more units after the text.
void Reserve(StringBuilder_o* self, int64_t extra)
{
    // Summed in 64 bits, so a length near the limit plus a large extra can't wrap to a small
    // number and slip past the check.
    int64_t needed = static_cast<int64_t>(self->m_ChunkLength) + extra;
    if (needed > kMaxLength)
        RaiseOutOfRange("requiredLength", "Capacity exceeds maximum capacity.");
    if (needed <= Capacity(self))
        return;
    // Zero has to be replaced first, because doubling it would never reach needed. Example:
    // capacity 16, 14 units in use and 30 more need 44, so the capacity goes 16, 32, 64.
    int64_t capacity = Capacity(self) == 0 ? kDefaultCapacity : Capacity(self);
    while (capacity < needed)
        capacity *= 2;
    // Doubling may overshoot the limit; needed was already checked against it, so the capped array
    // still has room.
    if (capacity > kMaxLength)
        capacity = kMaxLength;
    // The old array stays in place until the new one holds the text. Only the units in use are
    // copied.
    Array<char16_t>* grown = Array<char16_t>::New(static_cast<intptr_t>(capacity));
    if (self->m_ChunkLength > 0)
        std::memcpy(grown->Data(), self->m_ChunkChars->Data(), sizeof(char16_t) * static_cast<size_t>(self->m_ChunkLength));
    self->m_ChunkChars = grown;
}

// units must hold count readable units; zero or negative counts leave the builder untouched.
void AppendUnits(StringBuilder_o* self, const char16_t* units, int64_t count)
{
    if (count <= 0)
        return;
    Reserve(self, count);
    // Data() is read after Reserve, which may have swapped the array.
    std::memcpy(self->m_ChunkChars->Data() + self->m_ChunkLength, units, sizeof(char16_t) * static_cast<size_t>(count));
    self->m_ChunkLength += static_cast<int32_t>(count);
}
} // namespace

StringBuilder_o* StringBuilderNew()
{
    auto* sb = static_cast<StringBuilder_o*>(ObjectNewChecked(StringBuilder_o::vo_Class()));
    StringBuilder__ctor(sb);
    return sb;
}

void StringBuilder__ctor(StringBuilder_o* self)
{
    StringBuilder__ctorCapacity(self, kDefaultCapacity);
}

// The capacity is a starting size, not a maximum: the text can grow past it up to kMaxLength.
void StringBuilder__ctorCapacity(StringBuilder_o* self, int32_t capacity)
{
    if (capacity < 0)
        RaiseOutOfRange("capacity", "'capacity' must be greater than zero.");
    if (capacity > kMaxLength)
        RaiseOutOfRange("capacity", "Capacity exceeds maximum capacity.");
    self->m_ChunkChars = Array<char16_t>::New(capacity == 0 ? kDefaultCapacity : capacity);
    self->m_ChunkLength = 0;
}

// A null value gives an empty builder, as the append ignores it.
void StringBuilder__ctorString(StringBuilder_o* self, Vo2ZozString* value)
{
    StringBuilder__ctor(self);
    StringBuilder_AppendString(self, value);
}

int32_t StringBuilder_get_Length(StringBuilder_o* self)
{
    return NullCheck(self)->m_ChunkLength;
}

// Shortening only lowers the count and keeps the array, so the capacity remains for later appends.
void StringBuilder_set_Length(StringBuilder_o* self, int32_t length)
{
    NullCheck(self);
    if (length < 0)
        RaiseOutOfRange("value", "Length cannot be less than zero.");
    if (length > self->m_ChunkLength)
    {
        Reserve(self, static_cast<int64_t>(length) - self->m_ChunkLength);
        // The added range may still hold units from text dropped earlier, so it is cleared:
        // "abcdef" cut to 2 and then set to 4 must read "ab" and two NULs, not "abcd".
        std::memset(self->m_ChunkChars->Data() + self->m_ChunkLength, 0,
                    sizeof(char16_t) * static_cast<size_t>(length - self->m_ChunkLength));
    }
    self->m_ChunkLength = length;
}

char16_t StringBuilder_get_Chars(StringBuilder_o* self, int32_t index)
{
    // Checked against the text's length, not the array's, so leftovers beyond the text can't be
    // reached by index.
    if (index < 0 || index >= NullCheck(self)->m_ChunkLength)
        RaiseIndexOutOfRangeException();
    return self->m_ChunkChars->Data()[index];
}

void StringBuilder_set_Chars(StringBuilder_o* self, int32_t index, char16_t value)
{
    if (index < 0 || index >= NullCheck(self)->m_ChunkLength)
        RaiseIndexOutOfRangeException();
    self->m_ChunkChars->Data()[index] = value;
}

StringBuilder_o* StringBuilder_AppendString(StringBuilder_o* self, Vo2ZozString* value)
{
    NullCheck(self);
    if (value != nullptr)
        AppendUnits(self, value->chars, value->length);
    return self;
}

StringBuilder_o* StringBuilder_AppendChar(StringBuilder_o* self, char16_t value)
{
    AppendUnits(NullCheck(self), &value, 1);
    return self;
}

// Decodes into a temporary buffer first, so Reserve is asked for the real unit count instead of
// the larger byte count. Malformed UTF-8 is appended as U+FFFD.
StringBuilder_o* StringBuilderAppendUtf8(StringBuilder_o* self, std::string_view utf8)
{
    NullCheck(self);
    std::vector<char16_t> units(utf8.size() + 1);
    size_t count = UTF8ToUTF16(utf8.data(), utf8.size(), units.data());
    AppendUnits(self, units.data(), static_cast<int64_t>(count));
    return self;
}

StringBuilder_o* StringBuilder_AppendInt32(StringBuilder_o* self, int32_t value)
{
    return StringBuilderAppendUtf8(self, std::to_string(value));
}

StringBuilder_o* StringBuilder_AppendSingle(StringBuilder_o* self, float value)
{
    return StringBuilderAppendUtf8(self, FormatSingle(value));
}

StringBuilder_o* StringBuilder_AppendDouble(StringBuilder_o* self, double value)
{
    return StringBuilderAppendUtf8(self, FormatDouble(value));
}

StringBuilder_o* StringBuilder_AppendBoolean(StringBuilder_o* self, bool value)
{
    return StringBuilderAppendUtf8(self, value ? "True" : "False");
}

StringBuilder_o* StringBuilder_AppendObject(StringBuilder_o* self, Vo2ZozObject* value)
{
    NullCheck(self);
    // A managed string is copied unit by unit. The UTF-8 route below would turn a lone surrogate
    // into U+FFFD.
    if (value != nullptr && value->klass == corlib::String())
        return StringBuilder_AppendString(self, static_cast<Vo2ZozString*>(value));
    return StringBuilderAppendUtf8(self, ObjectToFormattedText(value, std::string_view()));
}

StringBuilder_o* StringBuilder_AppendFormat(StringBuilder_o* self, Vo2ZozString* format, Array<Vo2ZozObject*>* args)
{
    NullCheck(self);
    // The text is fully formatted before anything is appended, so an exception from a bad format
    // leaves the builder as it was.
    return StringBuilder_AppendString(self, StringFormat(format, args));
}

// A null value still adds the line break, which is a single '\n' on every platform.
StringBuilder_o* StringBuilder_AppendLine(StringBuilder_o* self, Vo2ZozString* value)
{
    StringBuilder_AppendString(self, value);
    return StringBuilder_AppendChar(self, u'\n');
}

StringBuilder_o* StringBuilder_Insert(StringBuilder_o* self, int32_t index, Vo2ZozString* value)
{
    NullCheck(self);
    // index equal to the length is allowed and appends. The check precedes the one for null, so a
    // bad index raises even if there is nothing to insert.
    if (index < 0 || index > self->m_ChunkLength)
        RaiseOutOfRange("index", "Index was out of range. Must be non-negative and less than or equal to the size.");
    if (value == nullptr || value->length == 0)
        return self;
    int32_t count = value->length;
    Reserve(self, count);
    char16_t* data = self->m_ChunkChars->Data();
    // The tail moves before the gap is filled, and with memmove because the ranges can overlap.
    // Inserting "cd" at 2 in "abef" moves "ef" from 2 to 4, then writes "cd" at 2.
    std::memmove(data + index + count, data + index, sizeof(char16_t) * static_cast<size_t>(self->m_ChunkLength - index));
    std::memcpy(data + index, value->chars, sizeof(char16_t) * static_cast<size_t>(count));
    self->m_ChunkLength += count;
    return self;
}

StringBuilder_o* StringBuilder_Remove(StringBuilder_o* self, int32_t startIndex, int32_t length)
{
    NullCheck(self);
    if (length < 0)
        RaiseOutOfRange("length", "Length cannot be less than zero.");
    if (startIndex < 0)
        RaiseOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // Added in 64 bits: startIndex 1 with length 2147483647 would overflow an int32 and could pass
    // the test.
    if (static_cast<int64_t>(startIndex) + length > self->m_ChunkLength)
        RaiseOutOfRange("length", "Index was out of range. Must be non-negative and less than the size of the collection.");
    char16_t* data = self->m_ChunkChars->Data();
    // Closes the gap by moving the tail down: removing 2 units at 1 from "abcdef" moves 6 - 1 - 2
    // = 3 units, giving "adef". The array is not shrunk.
    std::memmove(data + startIndex, data + startIndex + length,
                 sizeof(char16_t) * static_cast<size_t>(self->m_ChunkLength - startIndex - length));
    self->m_ChunkLength -= length;
    return self;
}

// Keeps the array, so a builder reused after Clear fills the same memory without allocating until
// it outgrows it.
StringBuilder_o* StringBuilder_Clear(StringBuilder_o* self)
{
    NullCheck(self)->m_ChunkLength = 0;
    return self;
}

// Returns a copy, so later changes to the builder don't show in the string.
Vo2ZozString* StringBuilder_ToString(StringBuilder_o* self)
{
    NullCheck(self);
    // Handled apart so that an empty builder without an array is not dereferenced.
    if (self->m_ChunkLength == 0)
        return StringNewUTF16(u"", 0);
    return StringNewUTF16(self->m_ChunkChars->Data(), self->m_ChunkLength);
}

// One row per managed method: its name, the function that implements it and its flags. Overloads
// repeat the name with a different function. StringBuilderNew and StringBuilderAppendUtf8 are left
// out, as they are for native callers.
#define VO_STRINGBUILDER_METHODS(METHOD)                                              \
    METHOD(.ctor, StringBuilder__ctor, kMethodPublic | kMethodSpecialName)            \
    METHOD(.ctor, StringBuilder__ctorCapacity, kMethodPublic | kMethodSpecialName)    \
    METHOD(.ctor, StringBuilder__ctorString, kMethodPublic | kMethodSpecialName)      \
    METHOD(get_Length, StringBuilder_get_Length, kMethodPublic | kMethodSpecialName)  \
    METHOD(set_Length, StringBuilder_set_Length, kMethodPublic | kMethodSpecialName)  \
    METHOD(get_Chars, StringBuilder_get_Chars, kMethodPublic | kMethodSpecialName)    \
    METHOD(set_Chars, StringBuilder_set_Chars, kMethodPublic | kMethodSpecialName)    \
    METHOD(Append, StringBuilder_AppendString, kMethodPublic)                         \
    METHOD(Append, StringBuilder_AppendChar, kMethodPublic)                           \
    METHOD(Append, StringBuilder_AppendInt32, kMethodPublic)                          \
    METHOD(Append, StringBuilder_AppendSingle, kMethodPublic)                         \
    METHOD(Append, StringBuilder_AppendDouble, kMethodPublic)                         \
    METHOD(Append, StringBuilder_AppendBoolean, kMethodPublic)                        \
    METHOD(Append, StringBuilder_AppendObject, kMethodPublic)                         \
    METHOD(AppendFormat, StringBuilder_AppendFormat, kMethodPublic)                   \
    METHOD(AppendLine, StringBuilder_AppendLine, kMethodPublic)                       \
    METHOD(Insert, StringBuilder_Insert, kMethodPublic)                               \
    METHOD(Remove, StringBuilder_Remove, kMethodPublic)                               \
    METHOD(Clear, StringBuilder_Clear, kMethodPublic)                                 \
    METHOD(ToString, StringBuilder_ToString, kMethodPublic | kMethodVirtual)
// Takes the same field list that declares the struct's members, so the registered fields and the
// native layout change together.
VO_DEFINE_CLASS(StringBuilder_o, NoStatics, "mscorlib.dll", "System.Text", "StringBuilder", ObjectParent,
                kClassPublic | kClassSealed | kClassSerializable, VO_STRINGBUILDER_FIELDS, VO_STRINGBUILDER_METHODS,
                nullptr)
} // namespace vo
