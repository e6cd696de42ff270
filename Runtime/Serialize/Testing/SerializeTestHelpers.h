// Small helpers of the serialization tests: write a structure into bytes and
// read it back through the streamed kinds.
#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"

#include <string>
#include <vector>

// What the readers log when a read runs past the end of a memory stream.
inline const std::string kMemoryStreamCorrupt =
    "The file 'MemoryStream' is corrupted! Remove it and launch dorod again!\n[Position out of bounds!]";

template<class T>
std::vector<uint8_t> WriteStreamed(T& object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(flags);
    writer.GetCachedWriter().InitWrite(sink);
    object.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads object from bytes[0, rangeSize) (all of them by default); answers the
// end position.
template<class T>
uint64_t ReadStreamed(T& object, const std::vector<uint8_t>& data, uint32_t flags = 0, uint64_t rangeSize = ~0ull)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(flags, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, rangeSize == ~0ull ? data.size() : rangeSize);
    object.Transfer(reader);
    return reader.GetCachedReader().End();
}
