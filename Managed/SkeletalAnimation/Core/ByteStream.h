// SkeletalAnimation.ByteStream: a read-only byte stream over a byte array, as
// the binary skeleton reader takes it. ReadByte answers the next byte, or -1
// at the end; Remaining is the count of bytes left. FromFile reads a whole
// file through a 4096-byte buffer and closes it before answering; a file
// that cannot be opened or read raises System.Exception naming it.
#pragma once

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
    METHOD(Public, int32_t, Remaining, ()));
} // namespace SkeletalAnimation
