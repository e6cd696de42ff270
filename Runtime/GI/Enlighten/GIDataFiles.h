// The GI data files of a scene: one file per kind of precomputed data and per
// system or probe set, named after the data's hash under the scene's GI
// folder F as F/hh/H.ext (H the 32 hex digits of the hash, hh its first
// two; "iws", "rsc" and "rpc" carry the processor variant as a second
// extension, "neo" here). Each loader opens its file (falling back, for a
// folder inside an archive, to the "Lightmaps" folder beside the scene),
// wraps it in a DorodGeoStream and reads the object. Main thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class FileAccessor;
struct ProbeSetPositions;
namespace Geo
{
class IGeoInputStream;
class GeoRGBXTexture;
}
namespace Enlighten
{
struct InputWorkspace;
struct ClusterAlbedoWorkspaceMaterialData;
struct RadSystemCore;
struct RadProbeSetCore;
struct VisibilityData;
} // namespace Enlighten

// Bit 0 of a loader's flags: no messages.
constexpr int32_t kGIDataQuiet = 1;

// -1 "neo"; 0 "ref"; 1 "sse"; 2, 3, 4 "nil"; 5 "neo"; any other "nil".
const char* GIDataPlatformSuffix(int32_t platform);
// "hh/H.ext".
core::string MakeGIDataRelativePath(const Hash128& hash, const core::string& extension);
// folder/relative, made absolute when folder is not.
core::string MakeGIDataAbsolutePath(const core::string& folder, const core::string& relative);
// Opens folder/relative for reading, or (for a folder beginning "archive:/")
// the same under the folder two components up joined with "Lightmaps";
// unless quiet, a failure logs "Failed opening GI file at relative path:
// '%s'. Absolute path: '%s'.\n" with the last path tried.
bool OpenGIDataFile(FileAccessor& accessor, const core::string& folder, const core::string& relative, int32_t flags);

// The chart index of every texel of a system's meta-pass image ("ecm"):
// int32 width, int32 height, then width*height int32 values, little-endian.
// No values (null) when width*height <= 0.
struct ChartIndexMap
{
    int32_t* values;
    int32_t width;
    int32_t height;

    // A record with room for width*height values (contents undefined); null
    // when the room cannot be had.
    static ChartIndexMap* Create(int32_t width, int32_t height);
    static void Destroy(ChartIndexMap* map);
    // Reads the file's form from the stream. A count larger than the bytes
    // left in the stream's file fails before anything is allocated.
    static bool Read(ChartIndexMap& map, Geo::IGeoInputStream& stream, uint64_t bytesLeft);
};

// The loaders' contract: true when the file was opened and the object read
// (or the call is quiet); false when the file cannot be opened (out
// untouched) or, unless quiet, the read failed ("Failed reading from:
// '%s'.\n", out null). The caller owns *out.
bool LoadChartIndexMap(ChartIndexMap** out, const core::string& folder, const Hash128& hash, int32_t platform,
                       int32_t flags);
// The probe positions of a probe set ("pos"); the record is released with
// ProbeSetPositions::Destroy.
bool LoadProbeSetPositions(ProbeSetPositions** out, const core::string& folder, const Hash128& hash,
                           int32_t platform, int32_t flags);

// The kit's kinds: input workspace ("iws.neo", all sections), cluster albedo
// workspace material data ("caw"), radiosity system core ("rsc.neo", the
// section of bit 4 only) and probe-set core ("rpc.neo", all sections). The
// caller releases them with Enlighten::ReleasePrecomputedData.
bool LoadInputWorkspace(Enlighten::InputWorkspace** out, const core::string& folder, const Hash128& hash,
                        int32_t platform, int32_t flags);
bool LoadClusterAlbedoWorkspaceMaterialData(Enlighten::ClusterAlbedoWorkspaceMaterialData** out,
                                            const core::string& folder, const Hash128& hash, int32_t platform,
                                            int32_t flags);
bool LoadRadSystemCore(Enlighten::RadSystemCore** out, const core::string& folder, const Hash128& hash,
                       int32_t platform, int32_t flags);
bool LoadRadProbeSetCore(Enlighten::RadProbeSetCore** out, const core::string& folder, const Hash128& hash,
                         int32_t platform, int32_t flags);
// The system's visibility data ("vis"; Enlighten::ReleaseVisibilityData)
// and its four-byte-per-texel texture ("rgb"; released through Release).
bool LoadVisibilityData(Enlighten::VisibilityData** out, const core::string& folder, const Hash128& hash,
                        int32_t platform, int32_t flags);
bool LoadRGBXTexture(Geo::GeoRGBXTexture** out, const core::string& folder, const Hash128& hash, int32_t platform,
                     int32_t flags);
