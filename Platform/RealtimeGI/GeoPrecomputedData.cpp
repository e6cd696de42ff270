/*
 * Turns a binary stream into one heap object per file, for four kinds of data that share a single
 * reading routine. The public readers differ just in the layout row they pass on, which gives the
 * version, the size of the fixed part and the order of the blocks. Data flows from signature to
 * version, fixed bytes and blocks, and a failure after allocation goes through
 * ReleasePrecomputedData, the same path callers use to free a finished object. Messages leave
 * through one reporter pointer shared by the whole program.
 */
#include "Platform/RealtimeGI/GeoPrecomputedData.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <cstring>
#include <new>
#include <string>

namespace Geo
{
namespace
{
GeoErrorReporter s_GeoErrorReporter = nullptr;
}

void SetErrorReporter(GeoErrorReporter reporter)
{
    s_GeoErrorReporter = reporter;
}

void ReportError(const char* message)
{
    if (s_GeoErrorReporter != nullptr)
        s_GeoErrorReporter(message);
}
} // namespace Geo

namespace Enlighten
{
namespace
{
constexpr const char* kPrecomputedSource = "Platform/RealtimeGI/GeoPrecomputedData";

// One kind's layout: the version, the fixed bytes, the plain blocks and the
// selection bits of the optional ones.
struct PrecomputedLayout
{
    const char* reader;
    uint32_t version;
    size_t fixedLength;
    int plainBlocks;
    int optionalCount;
    // Entry i belongs to the i-th optional block in file order, so the order here is part of the
    // file format. Plain and optional blocks together must not exceed kMaxPrecomputedBlocks, and
    // fixedLength must fit the 192 bytes of PrecomputedData::fixed.
    uint32_t optionalBits[kMaxPrecomputedBlocks];
    bool checksState;
};

const PrecomputedLayout kInputWorkspaceLayout = {"ReadInputWorkspace", 17, 16, 1, 3, {2, 8, 16}, true};
const PrecomputedLayout kClusterAlbedoLayout = {"ReadClusterAlbedoWorkspaceMaterialData", 12, 16, 2, 0, {}, false};
const PrecomputedLayout kRadSystemCoreLayout = {"ReadRadSystemCore", 37, 48, 1, 3, {8, 4, 1}, true};
const PrecomputedLayout kRadProbeSetCoreLayout = {"ReadRadProbeSetCore", 40, 192, 0, 5, {1, 8, 2, 4, 16}, true};

// The text lives in a local string, so a reporter that wants to keep the message must copy it
// before returning.
void ReportPrecomputed(const PrecomputedLayout& layout, const char* what)
{
    const std::string message = std::string(layout.reader) + " failed : " + what;
    Geo::ReportError(message.c_str());
}

// Reads one block: its header, then its bytes when load is set (else seeks
// past them). A length below zero or beyond the stream's end is corrupt.
bool ReadPrecomputedBlock(Geo::IGeoInputStream& stream, Geo::GeoDataBlock& block, bool load)
{
    if (stream.Read(&block.type, 2, 1) != 1 || stream.Read(&block.flags, 2, 1) != 1 ||
        stream.Read(&block.length, 4, 1) != 1)
        return false;
    const uint64_t length = uint64_t(int64_t(block.length));
    const uint64_t position = stream.Tell();
    const uint64_t total = stream.GetLength();
    // Subtracting from total after position is known not to exceed it cannot wrap, which adding
    // position and length could. A stream of unknown length passes here, and the byte count of the
    // read below catches a short one.
    if (block.length < 0 || position > total || length > total - position)
        return false;
    if (!load)
        return stream.Seek(position + length);
    // Set before the empty case returns, so that a selected block of length zero can be told from
    // a skipped one although both have null data.
    block.loaded = true;
    if (length == 0)
        return true;
    block.data = Geo::GetMemoryAllocator().Allocate(size_t(length), 16, kPrecomputedSource, __LINE__, "data block");
    return block.data != nullptr && stream.Read(block.data, 1, size_t(length)) == size_t(length);
}

template <class T>
T* ReadPrecomputed(Geo::IGeoInputStream& stream, const PrecomputedLayout& layout, uint32_t sections)
{
    uint32_t signature = 0, version = 0;
    if (stream.Read(&signature, 4, 1) != 1 || signature != kPrecomputedSignature)
    {
        ReportPrecomputed(layout, "invalid data format");
        return nullptr;
    }
    if (stream.Read(&version, 4, 1) != 1 || version != layout.version)
        return nullptr;
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(T), 16, kPrecomputedSource, __LINE__, layout.reader);
    if (memory == nullptr)
        return nullptr;
    T* data = new (memory) T();
    data->version = version;
    data->fixedLength = layout.fixedLength;
    bool ok = stream.Read(data->fixed, 1, layout.fixedLength) == layout.fixedLength;
    // blockCount grows before the read, so a block that fails halfway is already counted and its
    // memory is freed by the release below. Skipped blocks are counted too, which keeps indices
    // fixed: a system core read with sections 12 loads blocks 0, 1 and 2 and leaves block 3
    // unloaded.
    for (int i = 0; ok && i < layout.plainBlocks; ++i)
        ok = ReadPrecomputedBlock(stream, data->blocks[data->blockCount++], true);
    for (int i = 0; ok && i < layout.optionalCount; ++i)
        ok = ReadPrecomputedBlock(stream, data->blocks[data->blockCount++], (sections & layout.optionalBits[i]) != 0);
    if (!ok || (layout.checksState && !stream.IsOk()))
    {
        ReportPrecomputed(layout, "corrupt data");
        ReleasePrecomputedData(data);
        return nullptr;
    }
    return data;
}
} // namespace

Geo::GeoGuid PrecomputedData::GetGuid() const
{
    Geo::GeoGuid guid;
    // The identifier is the first 16 of the fixed bytes; copying avoids reading a byte array
    // through another type.
    std::memcpy(&guid, fixed, sizeof(guid));
    return guid;
}

InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sections)
{
    return ReadPrecomputed<InputWorkspace>(stream, kInputWorkspaceLayout, sections);
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream)
{
    return ReadPrecomputed<ClusterAlbedoWorkspaceMaterialData>(stream, kClusterAlbedoLayout, 0);
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sections)
{
    return ReadPrecomputed<RadSystemCore>(stream, kRadSystemCoreLayout, sections);
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sections)
{
    return ReadPrecomputed<RadProbeSetCore>(stream, kRadProbeSetCoreLayout, sections);
}

void ReleasePrecomputedData(PrecomputedData* data)
{
    if (data == nullptr)
        return;
    Geo::MemoryAllocator& allocator = Geo::GetMemoryAllocator();
    for (int i = 0; i < data->blockCount; ++i)
        allocator.Free(data->blocks[i].data, kPrecomputedSource, __LINE__, "data block");
    // The kinds add no members to PrecomputedData, so its non-virtual destructor does for each of
    // them. A kind that gains members with destructors would need its own release.
    data->~PrecomputedData();
    allocator.Free(data, kPrecomputedSource, __LINE__, "precomputed data");
}

const char* GetPrecomputedDataSuffix(const PrecomputedData*)
{
    return "ref";
}
} // namespace Enlighten
