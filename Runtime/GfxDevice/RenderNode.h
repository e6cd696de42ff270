// A render node: one renderer's per-frame draw record as culling hands it to
// the render loops, and the draw lists that name nodes with a sub-mesh. The
// device's batching reads these records; the renderers fill them.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class SharedMeshData;
class ShaderPropertySheet;
struct RenderNode;

// One entry of a draw list: a node and the sub-mesh to draw of it.
struct RenderNodeDrawEntry
{
    int32_t nodeIndex = 0;
    int32_t subMeshIndex = 0;
};

enum RenderNodeFlags : uint32_t
{
    // The renderer asked never to be batched with others.
    kRenderNodeExcludeFromBatching = 1u << 0,
    // The world matrix has a negative scale.
    kRenderNodeNegativeScale = 1u << 4,
};

// The node's own draw: one sub-mesh with the world matrix already set.
typedef void RenderNodeDrawFunc(GfxDevice& device, const RenderNode& node, int subMeshIndex);
// A renderer kind that batches its nodes itself takes the whole run.
typedef void RenderNodeBatchFunc(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries,
                                 int count, uint32_t channelMask);

struct RenderNode
{
    int32_t rendererType = 0;
    SharedMeshData* meshData = nullptr;
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    // Bit 2: odd negative scale.
    uint32_t transformType = 0;
    // Nodes of one static batch share a non-zero value.
    uint32_t staticBatchIndex = 0;
    // The material pass's state hash and the renderer's property bits: static
    // batch members draw together only while both agree.
    uint64_t passStateHash = 0;
    uint32_t propertyBits = 0;
    uint32_t flags = 0;
    // Per-renderer shader values; null when none.
    const ShaderPropertySheet* customProperties = nullptr;
    RenderNodeDrawFunc* drawCallback = nullptr;
    RenderNodeBatchFunc* batchCallback = nullptr;
    void* rendererData = nullptr;

    // Read by instanced drawing. The renderer's property block, or null, with
    // its two layout words (value size in bytes, layout hash), equal for
    // blocks whose values sit at the same offsets.
    const ShaderPropertySheet* propertyBlock = nullptr;
    uint32_t propertyBlockValueSize = 0;
    uint32_t propertyBlockLayoutHash = 0;
    float lodFade = 0.0f;
    // The mesh: instanced draws of one key and sub-mesh share their geometry.
    const void* geometryKey = nullptr;
    // Sprite renderers: colour and flip flags (x, y).
    float spriteColor[4] = {1, 1, 1, 1};
    uint8_t spriteFlip[2] = {0, 0};

    // Takes the block and its two layout words (null: no block).
    void SetPropertyBlock(const ShaderPropertySheet* block);
};
