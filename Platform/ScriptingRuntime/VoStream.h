// System.IO.Stream of the class library: the abstract stream whose members
// compiled code reaches through the vtable (CanRead, CanSeek, Length,
// Read(byte[], int, int), Seek(long, SeekOrigin)). Streams themselves are
// classes that derive from it and override those members.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstdint>

namespace vo
{
ClassInfo* StreamClass();

// The base to name in VO_MANAGED_CLASS definitions of streams (System.IO.Stream).
struct StreamBase : Vo2ZozObject
{
    static ClassInfo* vo_Class() { return StreamClass(); }
};

// The members, dispatched to the stream's class; a null stream raises
// NullReferenceException, an abstract member NotSupportedException.
bool StreamCanRead(Vo2ZozObject* stream);
bool StreamCanSeek(Vo2ZozObject* stream);
int64_t StreamLength(Vo2ZozObject* stream);
int32_t StreamRead(Vo2ZozObject* stream, Vo2ZozArray* buffer, int32_t offset, int32_t count);
// origin: 0 begin, 1 current, 2 end (System.IO.SeekOrigin).
int64_t StreamSeek(Vo2ZozObject* stream, int64_t offset, int32_t origin);
} // namespace vo
