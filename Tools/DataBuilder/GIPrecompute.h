// The data builder's realtime-GI precompute: the renderers of a scene that
// take part in realtime GI, grouped into systems by name, become the files
// the GI runtime reads (Platform/RealtimeGI's layouts) and the placement the
// scene's lightmap settings map.
//
// Per renderer, a square chart of its second UV set, side
// ceil(sqrt(world area) x texels per unit), even and 2 to 256; a system
// lays its renderers' charts in rows of at most 256 texels. Every output
// texel whose centre lies on a triangle of the chart is an input point
// (position and normal interpolated); clusters are blocks of 2 x 2 texels
// holding a point, which is also the one albedo texel of the block
// (albedo texture = output size / 2). From each point 256 fixed,
// stratified, cosine-weighted rays go out against every triangle of the
// scene: a ray that leaves the scene adds 1/256 to the point's sky
// visibility, one that meets the front of a chart of its own system adds
// 1/256 to the form factor towards the cluster it lands in, anything else
// is occlusion. The same directions every build: the bytes repeat.
//
// Files of a system: "iws.neo" (points), "vis" (sky visibility), "rsc.neo"
// (texel-to-point map and form factors), "caw" (cluster records), "rgb"
// (the points' normals, 8-bit), "ecm" (the chart of each texel). Its input
// hash (the GUID at the head of each core) is a SpookyHash of its inputs;
// its radiosity hash, which names the files, a SpookyHash of their bytes.
// Systems are packed in name order, in rows, into one square atlas of a
// power of two (32 to 4096). The scene's probes make one probe set: "rpc.neo"
// (per probe its transfer from the clusters it sees and from the sky) and
// "pos" (the positions).
#pragma once

#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <string>
#include <vector>

struct GIPrecomputeRenderer
{
    // "giSystem": the system it belongs to.
    std::string system;
    // "giTexelsPerUnit".
    float texelsPerUnit = 2.0f;
    // World space: three floats a vertex each; two for the second UV set.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uv2;
    std::vector<uint32_t> triangles;
    // The renderer instance's identifier in the cluster records.
    Hash128 instanceHash;
};

struct GIPrecomputeInput
{
    std::vector<GIPrecomputeRenderer> renderers;
    // Triangles of the scene's other renderers that occlude rays (nine
    // floats a triangle, world space).
    std::vector<float> occluders;
    // The scene's light probes (three floats each): with any, one probe set
    // whose transfer the probes' 512 rays over the whole sphere give.
    std::vector<float> probePositions;
};

struct GIPrecomputeFile
{
    std::string extension;
    std::string bytes;
};

struct GIPrecomputeSystem
{
    std::string name;
    Hash128 inputHash;
    Hash128 radiosityHash;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t atlasX = 0;
    int32_t atlasY = 0;
    // Indices into the input's renderers, in input order.
    std::vector<int32_t> renderers;
    std::vector<GIPrecomputeFile> files;
    // What the files hold, for checks: per point its cluster and sky
    // visibility, per texel its point (-1 none), per point its form factors
    // (offsets into clusters/factors).
    std::vector<uint32_t> pointClusters;
    std::vector<float> sky;
    std::vector<int32_t> texelPoints;
    std::vector<uint32_t> factorOffsets;
    std::vector<uint32_t> factorClusters;
    std::vector<float> factors;
};

struct GIPrecomputeRendererPlacement
{
    int32_t systemIndex = -1;
    // Scale x, y, offset x, y of the renderer's chart within its system and
    // within the atlas.
    float scaleOffsetInSystem[4] = {1, 1, 0, 0};
    float scaleOffsetInAtlas[4] = {1, 1, 0, 0};
};

// A probe's transfer from one cluster: nine coefficients of each channel
// per unit of the cluster's radiosity, in the engine's harmonics form (each
// ray a directional light of 4/512 of it, as the baked probes add lights).
struct GIPrecomputeProbeTransfer
{
    int32_t system = 0;
    uint32_t cluster = 0;
    float transfer[9] = {};
};

struct GIPrecomputeProbeSet
{
    // Its GUID (a SpookyHash of its inputs) and the hash naming its files.
    Hash128 guid;
    Hash128 hash;
    std::vector<GIPrecomputeFile> files; // "rpc.neo", "pos"
    // Per probe its transfers and its sky transfer (nine floats).
    std::vector<std::vector<GIPrecomputeProbeTransfer>> transfers;
    std::vector<float> sky;
};

struct GIPrecomputeResult
{
    bool hasProbeSet = false;
    GIPrecomputeProbeSet probeSet;
    std::vector<GIPrecomputeSystem> systems;
    std::vector<GIPrecomputeRendererPlacement> renderers; // parallel to the input's
    int32_t atlasSize = 0;
    Hash128 atlasHash;
};

// Number of rays a point sends, and a probe.
constexpr int kGIPrecomputeRays = 256;
constexpr int kGIPrecomputeProbeRays = 512;

// False with the reason for input that cannot be precomputed (lists that do
// not fit together, indices outside the vertices, a texel density that is
// not positive, systems that do not fit the largest atlas).
bool PrecomputeGI(const GIPrecomputeInput& input, GIPrecomputeResult& result, std::string& error);
