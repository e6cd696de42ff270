// The stand-in kit's precomputed-data readers: input workspaces ("iws"),
// cluster albedo workspace material data ("caw"), radiosity system cores
// ("rsc") and radiosity probe-set cores ("rpc"). Each file begins with the
// signature 0xAD105174 and its kind's version (17, 12, 37, 40); then fixed
// fields and data blocks {uint16 type, uint16 flags, int32 length L, L
// bytes}, held 16-aligned in the kit's memory. An optional block carries a
// selection bit: loaded when the reader's mask has it, else skipped.
//   iws: a 16-byte identifier, a block, optional blocks with bits 2, 8, 16.
//   caw: a 16-byte identifier, two blocks.
//   rsc: 48 fixed bytes, a block, optional blocks with bits 8, 4, 1.
//   rpc: 192 fixed bytes, optional blocks with bits 1, 8, 2, 4, 16.
// A wrong signature logs "<reader> failed : invalid data format"; a block
// longer than the stream holds, or a stream that is not good at the end,
// "<reader> failed : corrupt data"; another version gives null silently.
// The blocks' contents are their users' (the data builder writes them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoInputStream;

// Two 64-bit words, the first eight bytes first.
struct GeoGuid
{
    uint64_t a;
    uint64_t b;
};

struct GeoDataBlock
{
    uint16_t type = 0;
    uint16_t flags = 0;
    int32_t length = 0;
    // length bytes, 16-aligned, in the kit's memory; null when not loaded
    // or empty.
    void* data = nullptr;
    bool loaded = false;
};

// Where a reader's messages go (none: nowhere). The engine installs its log.
typedef void (*GeoErrorReporter)(const char* message);
void SetErrorReporter(GeoErrorReporter reporter);
void ReportError(const char* message);
} // namespace Geo

namespace Enlighten
{
constexpr uint32_t kPrecomputedSignature = 0xAD105174u;
constexpr int kMaxPrecomputedBlocks = 5;

// What every reader answers: the fixed bytes (the identifier of iws and caw,
// the fixed fields of rsc and rpc) and the blocks in file order. Released
// with ReleasePrecomputedData.
struct PrecomputedData
{
    uint32_t version = 0;
    uint8_t fixed[192] = {};
    size_t fixedLength = 0;
    Geo::GeoDataBlock blocks[kMaxPrecomputedBlocks];
    int blockCount = 0;

    Geo::GeoGuid GetGuid() const;
};

struct InputWorkspace : PrecomputedData
{
};
struct ClusterAlbedoWorkspaceMaterialData : PrecomputedData
{
};
struct RadSystemCore : PrecomputedData
{
};
struct RadProbeSetCore : PrecomputedData
{
};

InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sections);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream);
RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sections);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sections);
// Frees the blocks, then the object; null is ignored.
void ReleasePrecomputedData(PrecomputedData* data);

// The processor-variant suffix of a kind's files: "ref" for variant 0 (and
// when asked without an object), "" for others.
const char* GetPrecomputedDataSuffix(const PrecomputedData* data);
} // namespace Enlighten
