// System.IO.FileStream of the class library, opened for reading: the file's
// bytes through a 4096-byte buffer. ReadByte answers the next byte or -1 at
// the end, Read copies up to count bytes (0 at the end), Seek moves and
// drops the buffer; Length is the file's size when opened. Dispose closes
// the file; reading a closed stream raises ObjectDisposedException.
//
// Errors: a null path raises ArgumentNullException "path"; a file that
// cannot be opened or read raises System.Exception "Could not open file: "
// or "Could not read file: " and the path.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoStream.h"

#include <cstdint>

namespace vo
{
VO_MANAGED_CLASS(FileStream, StreamBase, "mscorlib.dll", "System.IO", kClassPublic,
    // The open file (a FILE*), 0 once closed.
    FIELD(Private, intptr_t, file),
    FIELD(Private, Vo2ZozString*, path),
    FIELD(Private, int64_t, length),
    // The file offset of the buffer's first byte, and the buffer.
    FIELD(Private, int64_t, bufferStart),
    FIELD(Private, Array<uint8_t>*, buffer),
    FIELD(Private, int32_t, bufferPosition),
    FIELD(Private, int32_t, bufferCount),
    CTOR(Public, (Vo2ZozString * path)),
    METHOD(Public | Virtual | SpecialName, bool, get_CanRead, ()),
    METHOD(Public | Virtual | SpecialName, bool, get_CanSeek, ()),
    METHOD(Public | Virtual | SpecialName, int64_t, get_Length, ()),
    METHOD(Public | Virtual, int32_t, Read, (Array<uint8_t> * array, int32_t offset, int32_t count)),
    METHOD(Public | Virtual, int64_t, Seek, (int64_t offset, int32_t origin)),
    METHOD(Public | Virtual | NewSlot, int32_t, ReadByte, ()),
    METHOD(Public | Virtual | NewSlot, void, Dispose, ()),
    CPP(int32_t ReadByteInline()
        {
            if (bufferPosition < bufferCount || FillBuffer())
                return buffer->Data()[bufferPosition++];
            return -1;
        }
        // The next bytes into the buffer; false at the end.
        bool FillBuffer();));

constexpr int32_t kFileStreamBufferSize = 4096;
} // namespace vo
