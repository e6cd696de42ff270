// The in-memory records of one realtime-GI system (RadiosityData: the
// precomputed data of its six files, then the runtime buffers through which
// its albedo and emission reach the kit) and of one probe set
// (ProbeSetData). The GI data cache creates them by hash and fills them
// through the loaders; each record owns what its fields point to, in the
// kit's memory. Main thread.
#pragma once

#include <cstdint>

struct ChartIndexMap;
struct ProbeSetPositions;
namespace Geo
{
class GeoRGBXTexture;
}
namespace Enlighten
{
struct InputWorkspace;
struct VisibilityData;
struct RadSystemCore;
struct ClusterAlbedoWorkspaceMaterialData;
struct RadProbeSetCore;
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;
} // namespace Enlighten

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::VisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Geo::GeoRGBXTexture* rgbxTexture = nullptr;
    ChartIndexMap* chartIndexMap = nullptr;
    // Half the output size in each direction: 4 bytes a texel (albedo) and
    // 8 (emission, four half floats).
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    // Builds the five runtime buffers (the texel arrays zeroed); false,
    // nothing changed, without the system core, material data or input
    // workspace, and false with the buffers that could be made kept when a
    // size is refused or memory runs out.
    bool CreateBuffers();
    // The field, made first through CreateBuffers when null.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    uint8_t* PeekAlbedoTextureData() const { return albedoTextureData; }
    uint8_t* PeekEmissiveTextureData() const { return emissiveTextureData; }
    // False, both untouched, without a system core; else the kit's answer
    // for shift 1 (false with both -1 when it refuses the core).
    bool GetAlbedoTextureSize(int32_t& width, int32_t& height) const;
    // Frees the workspace, the two buffers and the two texel arrays.
    void ReleaseBuffers();
    // Releases every field in order.
    void Release();
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    void Release();
};
