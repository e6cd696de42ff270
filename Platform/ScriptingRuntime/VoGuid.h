// System.Guid: the 128-bit identifier with its text forms, and the class
// library helpers that the managed player connection needs beside it
// (copying unmanaged bytes into a byte array, a lazy filter over a list).
#pragma once

#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vo
{
// System.Guid's fields: a 32-bit, two 16-bit and eight 8-bit parts, in the
// order the hyphenated text shows them.
struct Guid
{
    int32_t a;
    int16_t b;
    int16_t c;
    uint8_t d[8];

    // The fields fill the 16 bytes without padding: equal bytes, equal values.
    bool operator==(const Guid& other) const { return std::memcmp(this, &other, sizeof(Guid)) == 0; }
    bool operator!=(const Guid& other) const { return !(*this == other); }
};
static_assert(sizeof(Guid) == 16, "System.Guid is 16 bytes");

// Reads the usual text forms after trimming white space: 32 hex digits
// ("N"), hyphenated 8-4-4-4-12 ("D"), and the hyphenated form in braces
// ("B") or parentheses ("P"). Digits of either case. False for anything else;
// out is written only on success.
bool TryParseGuid(const char16_t* chars, size_t length, Guid* out);
// Guid.Parse(string): ArgumentNullException for null, FormatException for
// text that is none of the forms above.
Guid GuidParse(Vo2ZozString* text);
// Guid.ToString(): the hyphenated form in lower case, 36 characters.
Vo2ZozString* GuidToString(const Guid& guid);

// Marshal.Copy(IntPtr source, byte[] destination, int startIndex, int length):
// ArgumentNullException for a null source address or array,
// ArgumentOutOfRangeException for a negative index or length or a range past
// the array's end.
void MarshalCopy(intptr_t source, Array<uint8_t>* destination, int32_t startIndex, int32_t length);

[[noreturn]] void RaiseArgumentNull(const char* parameter);
[[noreturn]] void RaiseListChangedWhileEnumerating();

// Enumerable.Where over a List`1: nothing is read until MoveNext, which
// walks the list from where it stopped and stops at the next element the
// predicate accepts. A list changed while the filter walks it raises
// InvalidOperationException, as the list's own enumerator does.
template <class T, class Predicate> struct WhereListIterator
{
    List<T>* source;
    Predicate predicate;
    int32_t index;
    int32_t version;
    T current;

    bool MoveNext()
    {
        if (index < 0)
        {
            version = NullCheck(source)->_version;
            index = 0;
        }
        while (true)
        {
            if (source->_version != version)
                RaiseListChangedWhileEnumerating();
            if (index >= source->_size)
                return false;
            T item = source->_items->Data()[index++];
            if (predicate(item))
            {
                current = item;
                return true;
            }
        }
    }
    T Current() const { return current; }
    // A fresh walk of the same filter (the enumerable's GetEnumerator again).
    WhereListIterator Restart() const { return WhereListIterator{source, predicate, -1, 0, T()}; }
};
template <class T, class Predicate> WhereListIterator<T, Predicate> Where(List<T>* source, Predicate predicate)
{
    if (source == nullptr)
        RaiseArgumentNull("source");
    return WhereListIterator<T, Predicate>{source, predicate, -1, 0, T()};
}
} // namespace vo
