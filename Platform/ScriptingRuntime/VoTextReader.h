// System.IO.TextReader of the class library and its two readers:
// StringReader over a string and StreamReader over a file (UTF-8 unless a
// leading byte-order mark says UTF-16 little or big endian; the mark is
// skipped; decoded through a 4096-byte buffer; a UTF-16 file's odd last
// byte reads as U+FFFD).
//
//     vo::TextReader_o* reader = vo::New<vo::StringReader_o>(vo::StringNew("a\nb"));
//     vo::Vo2ZozString* line = reader->ReadLine();   // "a"
//
// ReadLine ends a line at "\n", "\r" or "\r\n" and answers null at the end;
// Peek and Read answer -1 there. Dispose closes a file at once and leaves
// the reader reading as at the end. Both readers keep their characters in
// one run of UTF-16 units (the whole string, or the file's decoded buffer),
// which PeekUnit, ReadUnit, UnitsLeft and Skip read without a call.
//
// Errors: a null string or path raises ArgumentNullException; a file that
// cannot be opened or read raises System.Exception "Could not open file: "
// or "Could not read file: " and the path.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace vo
{
VO_MANAGED_CLASS(TextReader, vo::Object_o, "mscorlib.dll", "System.IO", kClassPublic | kClassAbstract,
    // The string read, or the decoded buffer of a stream reader.
    FIELD(Private, Vo2ZozString*, text),
    FIELD(Private, Array<char16_t>*, chars),
    // The address of the first unit of either (collection does not move
    // objects; the two fields above keep them alive).
    FIELD(Private, intptr_t, units),
    FIELD(Private, int32_t, position),
    FIELD(Private, int32_t, count),
    METHOD(Public | Virtual | NewSlot, int32_t, Peek, ()),
    METHOD(Public | Virtual | NewSlot, int32_t, Read, ()),
    METHOD(Public | Virtual | NewSlot, Vo2ZozString*, ReadLine, ()),
    METHOD(Public | Virtual | NewSlot, void, Dispose, ()),
    CPP(const char16_t* Units() const { return reinterpret_cast<const char16_t*>(units); }
        // Refills the buffer of a stream reader; false at the end.
        bool Fill();
        int32_t PeekUnit() { return position < count || Fill() ? static_cast<int32_t>(Units()[position]) : -1; }
        int32_t ReadUnit() { return position < count || Fill() ? static_cast<int32_t>(Units()[position++]) : -1; }
        // The units of the buffer not yet read (refilled when empty; none at
        // the end), and a skip over count of them.
        const char16_t* UnitsLeft(int32_t* left)
        {
            *left = position < count || Fill() ? count - position : 0;
            return *left > 0 ? Units() + position : nullptr;
        }
        void Skip(int32_t n) { position += n; }
        void SetString(Vo2ZozString* s);
        void SetBuffer(Array<char16_t>* buffer);
        void SetEnd();
        void SetCount(int32_t n)
        {
            position = 0;
            count = n;
        }));

VO_MANAGED_CLASS(StringReader, TextReader_o, "mscorlib.dll", "System.IO", kClassPublic,
    CTOR(Public, (Vo2ZozString * s)));

VO_MANAGED_CLASS(StreamReader, TextReader_o, "mscorlib.dll", "System.IO", kClassPublic,
    // The open file (a FILE*), 0 once closed.
    FIELD(Private, intptr_t, file),
    FIELD(Private, Vo2ZozString*, path),
    FIELD(Private, Array<uint8_t>*, bytes),
    // Bytes of an incomplete UTF-8 sequence carried to the next buffer.
    FIELD(Private, int32_t, carried),
    FIELD(Private, bool, started),
    // 0 UTF-8, 1 UTF-16 little endian, 2 UTF-16 big endian.
    FIELD(Private, int32_t, encoding),
    CTOR(Public, (Vo2ZozString * path)),
    CPP(bool FillBuffer(); void Close();));

// The reader's buffer size in bytes.
constexpr int32_t kStreamReaderBufferSize = 4096;
} // namespace vo
