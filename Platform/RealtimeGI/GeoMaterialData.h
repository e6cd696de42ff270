// The stand-in kit's material side, over the precomputed data it read: the
// sizes and creation of a system's dynamic material workspace (from its
// cluster albedo data) and of its albedo and emissive buffers (from its
// input workspace), and the output texture size of a system core. The
// blocks the sizes come from are the data builder's:
//   iws block 0 begins with uint32 point count, uint32 cluster count;
//   caw block 0 begins with uint32 cluster count;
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
// float4 a cluster.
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
// The output size shifted right by shift; false with both -1 when the core
// gives none.
bool GetTextureSize(const RadSystemCore* core, int shift, int32_t& width, int32_t& height);
} // namespace Enlighten
