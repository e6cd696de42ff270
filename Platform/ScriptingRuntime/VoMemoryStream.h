// System.IO.MemoryStream of the class library, read-only over a byte array:
// ReadByte answers the next byte or -1 at the end, Read copies up to count
// bytes (0 at the end), Seek moves within the array; Remaining is the count
// of bytes left. A null array raises ArgumentNullException "buffer"; a
// range outside Read's buffer raises ArgumentOutOfRangeException; a seek
// before the start raises ArgumentOutOfRangeException "offset".
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoStream.h"

#include <cstdint>
#include <cstring>

namespace vo
{
// The checks of Read(buffer, offset, count) that every stream makes.
void StreamCheckRange(Array<uint8_t>* buffer, int32_t offset, int32_t count);

VO_MANAGED_CLASS(MemoryStream, StreamBase, "mscorlib.dll", "System.IO", kClassPublic,
    FIELD(Private, Array<uint8_t>*, bytes),
    FIELD(Private, int64_t, position),
    CTOR(Public, (Array<uint8_t> * buffer)),
    METHOD(Public | Virtual | SpecialName, bool, get_CanRead, ()),
    METHOD(Public | Virtual | SpecialName, bool, get_CanSeek, ()),
    METHOD(Public | Virtual | SpecialName, int64_t, get_Length, ()),
    METHOD(Public | Virtual, int32_t, Read, (Array<uint8_t> * buffer, int32_t offset, int32_t count)),
    METHOD(Public | Virtual, int64_t, Seek, (int64_t offset, int32_t origin)),
    METHOD(Public | Virtual | NewSlot, int32_t, ReadByte, ()),
    CPP(int32_t ReadByteInline()
        {
            if (static_cast<uint64_t>(position) >= bytes->maxLength)
                return -1;
            return bytes->Data()[position++];
        }
        // The next n bytes in place, passed over; null (and nothing passed)
        // when fewer are left.
        const uint8_t* Take(int32_t n)
        {
            if (n < 0 || n > Remaining())
                return nullptr;
            const uint8_t* at = bytes->Data() + position;
            position += n;
            return at;
        }
        int32_t ReadInline(Array<uint8_t>* buffer, int32_t offset, int32_t count)
        {
            if (buffer == nullptr || offset < 0 || count < 0 ||
                static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > buffer->maxLength)
                StreamCheckRange(buffer, offset, count);
            const int32_t left = Remaining();
            const int32_t n = count < left ? count : left;
            if (n > 0)
                std::memcpy(buffer->Data() + offset, bytes->Data() + position, static_cast<size_t>(n));
            position += n;
            return n;
        }
        int32_t Remaining() const
        {
            return static_cast<uint64_t>(position) >= bytes->maxLength
                       ? 0
                       : static_cast<int32_t>(bytes->maxLength - static_cast<uint64_t>(position));
        }));

} // namespace vo
