// The stand-in kit's material side, over the precomputed data it read: the
// sizes and creation of a system's dynamic material workspace (from its
// cluster albedo data) and of its albedo and emissive buffers (from its
// input workspace), and the output texture size of a system core. The
// blocks the sizes come from are the data builder's:
//   iws block 0 begins with uint32 point count, uint32 cluster count;
//   caw block 0 begins with uint32 cluster count, then per cluster the
//   16-byte GUID of the renderer instance it lies on and its rectangle in
//   the albedo texture (uint32 x, y, width, height; 32 bytes a cluster;
//   without them a cluster averages the whole texture);
//   rsc fixed fields: the 16-byte identifier, then uint32 output width and
//   height (each 1 to 8192).
// A size query on data without those answers -1; a create given no memory
// answers null.
#pragma once

#include "Platform/RealtimeGI/GeoPrecomputedData.h"

#include <cstdint>

namespace Enlighten
{
// Each buffer begins with its kind's magic and its cluster count, then one
// float4 a cluster (the workspace: albedo, emission and the dynamic
// emission of each cluster, three float4s a cluster).
struct DynamicMaterialWorkspace
{
    uint32_t magic;
    uint32_t clusterCount;
};
struct AlbedoBuffer
{
    uint32_t magic;
    uint32_t clusterCount;
};
struct EmissiveBuffer
{
    uint32_t magic;
    uint32_t clusterCount;
};

int32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* material,
                                                         void* memory);
int32_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
int32_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
// A texture the buffer initialisers read: texels, unused, size and the
// bytes between rows.
struct InputTextureSamplePointer
{
    const void* texels;
    const void* reserved;
    int32_t width;
    int32_t height;
    int32_t rowPitch;
};

// The mean of each cluster's rectangle of an RGBA8 albedo texture (4 bytes
// a texel) into the workspace; false when the texture or the material data
// does not fit the workspace (a rectangle outside the texture, rows shorter
// than the width).
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* material,
                                       const InputTextureSamplePointer& texture, int32_t flags, AlbedoBuffer* albedo);
// The same for the half-float RGBA emission texture (8 bytes a texel), the
// clusters made dynamic taking their colour instead; then the emissive
// buffer from the workspace.
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* material,
                                         const InputTextureSamplePointer& texture, int32_t flags,
                                         EmissiveBuffer* emissive);
// The workspace's albedo (emission) into the buffer; false when they do not
// match.
bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                        AlbedoBuffer* albedo);
bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace,
                          const ClusterAlbedoWorkspaceMaterialData* material, EmissiveBuffer* emissive);
// The scratch the material-GUID operations take (16 bytes a cluster).
int32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* material);
// The clusters on instance (all-ones: any) take a dynamic emission colour
// (mesh and material GUIDs: all-ones, any); false when no cluster matches or
// the scratch is missing.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* material,
                                         const Geo::GeoGuid& instance, const Geo::GeoGuid& mesh,
                                         const Geo::GeoGuid& materialGuid, void* scratch);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* material,
                               const Geo::GeoGuid& instance, const Geo::GeoGuid& mesh,
                               const Geo::GeoGuid& materialGuid, const float colour[4], void* scratch);

// The output size shifted right by shift; false with both -1 when the core
// gives none.
bool GetTextureSize(const RadSystemCore* core, int shift, int32_t& width, int32_t& height);
} // namespace Enlighten
