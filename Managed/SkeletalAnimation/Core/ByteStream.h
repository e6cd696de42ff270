// SkeletalAnimation.ByteStream: a read-only byte stream over a byte array, as
// the binary skeleton reader takes it. ReadByte answers the next byte, or -1
// at the end; Remaining is the count of bytes left. FromFile reads a whole
// file through a 4096-byte buffer and closes it before answering; a file
// that cannot be opened or read raises System.Exception naming it.
#pragma once

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cstring>

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(ByteStream, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, vo::Array<uint8_t>*, bytes),
    FIELD(Private, int32_t, position),
    // A null array raises ArgumentNullException "buffer".
    CTOR(Public, (vo::Array<uint8_t> * buffer)),
    STATIC_METHOD(Public, ByteStream_o*, FromFile, (vo::Vo2ZozString * path)),
    METHOD(Public, int32_t, ReadByte, ()),
    // Copies up to count bytes into buffer from offset; answers how many
    // (0 at the end). A range outside buffer raises ArgumentOutOfRangeException.
    METHOD(Public, int32_t, Read, (vo::Array<uint8_t> * buffer, int32_t offset, int32_t count)),
    METHOD(Public, int32_t, Remaining, ()));

// Inline: the binary reader takes every byte through it.
inline int32_t ByteStream_o::ReadByte()
{
    if (static_cast<uintptr_t>(position) >= bytes->maxLength)
        return -1;
    return bytes->Data()[position++];
}

inline int32_t ByteStream_o::Read(vo::Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        RaiseArgumentNull("buffer");
    if (offset < 0 || count < 0 || static_cast<uintptr_t>(offset) + static_cast<uintptr_t>(count) > buffer->maxLength)
        RaiseArgumentOutOfRange("count");
    const uintptr_t left = bytes->maxLength - static_cast<uintptr_t>(position);
    const int32_t n = static_cast<uintptr_t>(count) < left ? count : static_cast<int32_t>(left);
    if (n > 0)
        std::memcpy(buffer->Data() + offset, bytes->Data() + position, static_cast<size_t>(n));
    position += n;
    return n;
}
} // namespace SkeletalAnimation
