// Drawing a run of render nodes that share a material pass with as few draw
// calls as possible: members of one static batch in one call over merged
// index ranges, small meshes as a dynamic batch whose vertices jobs
// transform straight into the device's dynamic vertex buffer, everything
// else node by node through the node's own draw.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/RenderNode.h"

#include <cstdint>

class GfxDevice;
class SharedMeshData;

// Limits that keep a dynamic batch inside 16-bit indices and its jobs small.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
constexpr uint32_t kDynamicBatchMaxMeshAttributes = 900;
constexpr uint32_t kDynamicBatchMaxVertices = 0xFFFF;
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
constexpr int kDynamicBatchNodesPerJob = 64;
constexpr int kDynamicBatchNodesPerAllocation = 88;
constexpr uint32_t kDynamicBatchMinIndicesPerJob = 4000;
// A static batch draw merges at most this many indices.
constexpr uint32_t kStaticBatchMaxIndices = 0x60000;

// False above 300 vertices or without a CPU copy of the vertices; else true
// when vertexCount x (channels in channelMask) is at most 900 and the
// mesh's vertex layout can be batched.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount);

// Draws count entries of nodes (one pass). propertyMask selects the property
// bits static batch members must agree on.
void BatchRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                      uint32_t channelMask, bool dynamicBatching, uint32_t propertyMask = 0xFFFFFFFFu);

// One DrawBuffers over the entries' sub-meshes of mesh (which the static
// batch's nodes share), adjacent ranges merged.
void DrawStaticBatch(GfxDevice& device, const RenderNode& node, const SharedMeshData& mesh,
                     const RenderNodeDrawEntry* entries, int count, uint32_t channelMask);

// Draws the entries (whose meshes BatchRenderNodes found batchable with each
// other) as dynamic batches of topology.
void DynamicBatchRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                             uint32_t channelMask, GfxPrimitiveType topology);
