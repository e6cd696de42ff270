// Strings (UTF-16, with their UTF-8 conversions and the interned literals),
// arrays and boxing.
#include "Platform/ScriptingRuntime/VoApi.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vo
{
namespace
{
// U+FFFD, the Unicode replacement character; both converters emit it for input they can't decode,
// so malformed text never makes a conversion fail.
constexpr char16_t kReplacement = 0xFFFD;

// Size of the whole string object: header, the units, and one extra unit for the terminating NUL.
size_t StringBytes(size_t length)
{
    return kStringCharsOffset + sizeof(char16_t) * (length + 1);
}

// Returns a string with its class and length set and the units left for the caller to fill, or
// null when the length is over the limit or memory runs out. Callers must pass that null on or
// test for it.
Vo2ZozString* AllocateString(size_t length)
{
    // The limit is 1,073,741,791 units (2147483647 / 2 - 32), which keeps the cast to the int32
    // length below lossless.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2 - 32))
        return nullptr;
    Vo2ZozString* s = static_cast<Vo2ZozString*>(AllocateAtomic(StringBytes(length)));
    if (s == nullptr)
        return nullptr;
    s->klass = corlib::String();
    s->length = static_cast<int32_t>(length);
    return s;
}
} // namespace

// Writes no terminator and checks no room in out: the caller must provide up to 3 bytes per unit.
// A surrogate pair takes 4 bytes for its 2 units, so it stays within that bound. Returns the bytes
// written.
size_t UTF16ToUTF8(const char16_t* units, size_t count, char* out)
{
    size_t o = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Runs of ASCII go eight units at a time.
        while (i + 8 <= count)
        {
            // OR-ing the eight units tests them all with one comparison: a unit of 0x80 or more
            // leaves a bit at position 7 or higher in the result.
            char16_t any = 0;
            for (size_t k = 0; k < 8; ++k)
                any |= units[i + k];
            if (any >= 0x80)
                break;
            for (size_t k = 0; k < 8; ++k)
                out[o + k] = static_cast<char>(units[i + k]);
            i += 8;
            o += 8;
        }
        // The ASCII run may have consumed the last unit, so units[i] must not be read before this
        // check.
        if (i >= count)
            break;
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra ++i skips the low half; a surrogate without its partner falls to the next
            // branch and becomes U+FFFD.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = kReplacement;
        if (c < 0x80)
            out[o++] = static_cast<char>(c);
        else if (c < 0x800)
        {
            out[o++] = static_cast<char>(0xC0 | (c >> 6));
            out[o++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out[o++] = static_cast<char>(0xE0 | (c >> 12));
            out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out[o++] = static_cast<char>(0xF0 | (c >> 18));
            out[o++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return o;
}

// out needs room for byteCount units at most: a sequence of 1 to 3 bytes gives one unit, one of 4
// bytes gives two, and a broken one gives one replacement for at least one byte consumed. Returns
// the units written, without a terminator.
size_t UTF8ToUTF16(const char* utf8, size_t byteCount, char16_t* out)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t o = 0;
    size_t i = 0;
    while (i < byteCount)
    {
        // Runs of ASCII go eight bytes at a time.
        while (i + 8 <= byteCount)
        {
            // memcpy allows a read from any alignment. The mask tests the top bit of all eight
            // bytes, so byte order does not matter.
            uint64_t word;
            std::memcpy(&word, s + i, sizeof(word));
            if ((word & 0x8080808080808080ull) != 0)
                break;
            for (size_t k = 0; k < 8; ++k)
                out[o + k] = static_cast<char16_t>(s[i + k]);
            i += 8;
            o += 8;
        }
        if (i >= byteCount)
            break;
        uint32_t c = s[i];
        size_t extra = 0;
        // Smallest code point that needs this sequence length. It rejects overlong forms: C0 AF
        // decodes to 0x2F, which is below 0x80, and gives a replacement.
        uint32_t minimum = 0;
        if (c < 0x80)
        {
            out[o++] = static_cast<char16_t>(c);
            ++i;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
            extra = 1, c &= 0x1F, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, c &= 0x0F, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, c &= 0x07, minimum = 0x10000;
        else
        {
            out[o++] = kReplacement;
            ++i;
            continue;
        }
        // j ends at extra + 1 only if every continuation byte was present; a smaller value means
        // the sequence was cut short by another byte or by the end of the input.
        size_t j = 1;
        for (; j <= extra && i + j < byteCount && (s[i + j] & 0xC0) == 0x80; ++j)
            c = (c << 6) | (s[i + j] & 0x3F);
        if (j <= extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            // A broken sequence: one replacement for its lead byte, the
            // stray continuation bytes are taken up one by one after it.
            out[o++] = kReplacement;
            // Skips the lead byte together with the continuation bytes already accepted: E2 82 41
            // leaves j at 2, giving one replacement and then 'A'.
            i += j;
            continue;
        }
        i += j;
        if (c >= 0x10000)
        {
            c -= 0x10000;
            // Splits a code point above U+FFFF into a pair: 0x1F600 becomes 0xF600, whose high ten
            // bits give D83D and low ten bits DE00.
            out[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
            out[o++] = static_cast<char16_t>(c);
    }
    return o;
}

// A null pointer gives an empty string, since strlen is skipped and the decoder is not called for
// zero bytes.
Vo2ZozString* StringNew(const char* utf8)
{
    return StringNewLength(utf8, utf8 != nullptr ? std::strlen(utf8) : 0);
}

Vo2ZozString* StringNewLength(const char* utf8, size_t byteCount)
{
    // No text gives more UTF-16 units than it has bytes.
    Vo2ZozString* s = AllocateString(byteCount);
    if (s == nullptr)
        return nullptr;
    size_t units = byteCount > 0 ? UTF8ToUTF16(utf8, byteCount, s->chars) : 0;
    // The block was sized for one unit per byte, so the length is cut to what decoding produced
    // and the terminator goes right after it. The unused tail stays part of the allocation.
    s->length = static_cast<int32_t>(units);
    s->chars[units] = 0;
    return s;
}

// Copies the units unchanged, lone surrogates included. A negative length gives null; with length
// 0, chars is not read.
Vo2ZozString* StringNewUTF16(const char16_t* chars, int32_t length)
{
    if (length < 0)
        return nullptr;
    Vo2ZozString* s = AllocateString(static_cast<size_t>(length));
    if (s != nullptr && length > 0)
        std::memcpy(s->chars, chars, sizeof(char16_t) * static_cast<size_t>(length));
    return s;
}

// Equal text yields the same pointer on each call, so literals can be compared by reference. A
// negative length counts as empty.
Vo2ZozString* StringIntern(const char16_t* chars, int32_t length)
{
    static std::mutex s_Mutex;
    // Lives until the process ends, like the strings it holds: compiled code
    // may still read them while the statics are being destroyed, and its
    // nodes come from the engine's allocator, which is gone by then.
    static auto& s_Interned = *new std::unordered_map<std::u16string, Vo2ZozString*>();
    std::u16string key(chars, static_cast<size_t>(length < 0 ? 0 : length));
    // Lookup and insertion share one lock; otherwise two threads could each create a string for
    // the same text and hand out different pointers.
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Interned.find(key);
    if (it != s_Interned.end())
        return it->second;
    internal::EnsureCollector();
    // Interned strings are never collected: compiled code caches them in
    // plain statics.
    Vo2ZozString* s = static_cast<Vo2ZozString*>(internal::AllocateUncollectableAtomic(StringBytes(key.size())));
    // Nothing has been added to the table yet, so a later call with the same text tries again.
    if (s == nullptr)
        return nullptr;
    s->klass = corlib::String();
    s->length = static_cast<int32_t>(key.size());
    std::memcpy(s->chars, key.data(), sizeof(char16_t) * key.size());
    // Comes last because the move empties key, whose data and size the lines above still need.
    s_Interned.emplace(std::move(key), s);
    return s;
}

Vo2ZozString* StringLiteral(const char* utf8)
{
    size_t bytes = std::strlen(utf8);
    // The extra slot keeps the buffer non-empty for "".
    std::vector<char16_t> units(bytes + 1);
    size_t count = UTF8ToUTF16(utf8, bytes, units.data());
    return StringIntern(units.data(), static_cast<int32_t>(count));
}

namespace
{
// Shared by both array constructors. Errors are raised rather than returned as null, so callers
// can use the result unchecked.
Vo2ZozArray* AllocateVoVectorArray(ClassInfo* elementClass, intptr_t length, bool clearElements)
{
    ClassInfo* arrayClass = ArrayClassGet(elementClass, 1);
    size_t elementSize = static_cast<size_t>(arrayClass->elementSize);
    if (length < 0)
        Raise(CreateException(corlib::OverflowException(), "Arithmetic operation resulted in an overflow."));
    // Divides instead of multiplying, so the test itself can't overflow. With 8-byte elements and
    // a 64-bit size_t it admits up to 2^60 - 1 elements; stopping at half the range also leaves
    // room for the header added next.
    if (elementSize != 0 && static_cast<size_t>(length) > (std::numeric_limits<size_t>::max() / 2) / elementSize)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    size_t bytes = kArrayElementsOffset + elementSize * static_cast<size_t>(length);
    void* memory = nullptr;
    // Elements holding references need memory the collector scans, whatever clearElements says.
    // For other types the uncleared path zeroes just the header, and the caller must write each
    // element before reading it.
    if (arrayClass->hasReferences)
        memory = AllocateScanned(bytes);
    else if (clearElements)
        memory = AllocateAtomic(bytes);
    else if ((memory = AllocateAtomicUncleared(bytes)) != nullptr)
        std::memset(memory, 0, kArrayElementsOffset);
    if (memory == nullptr)
        Raise(CreateException(corlib::OutOfMemoryException(), "Out of memory."));
    Vo2ZozArray* array = static_cast<Vo2ZozArray*>(memory);
    array->klass = arrayClass;
    array->maxLength = static_cast<uintptr_t>(length);
    return array;
}
} // namespace

Vo2ZozArray* ArrayNew(ClassInfo* elementClass, intptr_t length)
{
    return AllocateVoVectorArray(elementClass, length, true);
}

Vo2ZozArray* ArrayNewForOverwrite(ClassInfo* elementClass, intptr_t length)
{
    return AllocateVoVectorArray(elementClass, length, false);
}

// For a reference type, data points at the reference, which is returned as it is without an
// allocation. A value type gets a new object holding a copy of valueSize bytes, so later changes
// to the original don't reach the box.
Vo2ZozObject* Box(ClassInfo* klass, const void* data)
{
    if (!klass->valueType)
        return *static_cast<Vo2ZozObject* const*>(data);
    Vo2ZozObject* boxed = ObjectNewChecked(klass);
    std::memcpy(Unbox(boxed), data, klass->valueSize);
    return boxed;
}
} // namespace vo
