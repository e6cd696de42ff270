// A render node: the self-contained draw record of one visible renderer for
// one pass of one camera, as the render node queue holds it and the render
// loops and the device's batching read it, and the draw lists that name nodes
// with a sub-mesh. The renderer interface fills the common part, each renderer
// kind its draw data. Nodes are copied bitwise when a queue is compacted: every
// field is plain data or a pointer whose owner is said beside it.
#pragma once

#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class BaseRenderer;
class GfxDevice;
class RenderNodeQueue;
class SharedMaterialData;
class SharedMeshData;
class ShaderPropertySheet;
struct RenderNode;

// One entry of a draw list: a node and the sub-mesh to draw of it.
struct RenderNodeDrawEntry
{
    int32_t nodeIndex = 0;
    int32_t subMeshIndex = 0;
};

// Bits of RenderNode::batchFlags.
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
// Called for every node with a cleanup when its queue is destroyed: releases
// what the kind's own data holds.
typedef void RenderNodeCleanupFunc(RenderNodeQueue& queue, int32_t nodeIndex);

// One material of a node: its shared data (one reference held by the node)
// and its custom render queue (-1 for the default material).
struct RenderNodeMaterial
{
    SharedMaterialData* sharedData;
    int32_t customRenderQueue;
    int32_t reserved;
};
static_assert(sizeof(RenderNodeMaterial) == 16, "16 bytes a material");

struct RenderNode
{
    // ---- The renderer's data block, copied when the node is filled ----
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f previousWorldMatrix = Matrix4x4f::identity;
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Bit 2: odd negative scale.
    int32_t transformType = 0;
    // The renderer's static batch block: sub-mesh count 0 is not batched.
    uint16_t staticBatchFirstSubMesh = 0;
    uint16_t staticBatchSubMeshCount = 0;
    // ((sorting layer + 0x8000) << 16) + (sorting order + 0x8000).
    uint32_t sortingKey = 0x80008000u;
    // Sorting-group id in bits 12-31 (0xFFFFF none), order in bits 0-11.
    uint32_t sortingGroupWord = 0xFFFFF000u;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
    Vector4f dynamicLightmapST = Vector4f(1, 1, 0, 0);
    // 0xFFFE and 0xFFFF: no lightmap.
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t dynamicLightmapIndex = 0xFFFF;
    // Last light-probe tetrahedron, -1 none.
    int32_t lightProbeHint = -1;
    // The renderer's flags word: renderer type in bits 0-5, shadow, motion
    // vector, visibility and probe usage bits above.
    uint32_t flags = 0;

    // ---- Set by the common fill ----
    // 0 for renderer nodes, 1 for a projector node.
    int32_t nodeKind = 0;
    // The renderer's property sheet with its two words (content hash, layout
    // hash; 0 without a sheet): the node holds one reference on it.
    uint32_t propertySheetHash = 0;
    uint32_t propertySheetLayoutHash = 0;
    const void* propertySheet = nullptr;
    float lodFade = 0.0f;
    uint32_t layer = 0;
    // The owning component's InstanceID, 0 for intermediate renderers.
    int32_t rendererInstanceID = 0;
    BaseRenderer* renderer = nullptr;
    // What keeps nodes of one statically batched mesh together.
    int32_t staticBatchMeshID = 0;
    // The running order of a canvas batch in its hierarchy, 0 for others.
    uint16_t canvasBatchOrder = 0;

    // ---- Probe data ----
    // The light-probe proxy volume (0xFFFF or all ones: none), the reflection
    // probe the anchor carries and its importance (-1 none), where light
    // probes are sampled and their interpolation (the last word is the
    // tetrahedron written back to the renderer as its hint).
    uint32_t lightProbeProxyVolumeIndex = 0xFFFF;
    int32_t reflectionProbeIndices[2] = {-1, -1};
    Vector3f lightProbePosition = Vector3f(0, 0, 0);
    int32_t lightProbeSample[6] = {0, 0, 0, 0, 0, -1};
    // Where reflection probes are looked up: the probe anchor's position
    // (else the world bounds' centre) with the world bounds' extent.
    AABB probeAnchorBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    // materialCount entries in the queue's pages.
    int32_t materialCount = 0;
    RenderNodeMaterial* materials = nullptr;

    // ---- The kind's own words: cleared by the common fill, set by the kind ----
    uint32_t typeSpecific = 0;
    uint32_t reserved2 = 0;
    // Added to the node's distance from the camera when the loops sort it
    // (a particle renderer's sorting fudge); 0 for other kinds.
    float distanceBias = 0.0f;
    // Render loops batch consecutive nodes only while the draw and batch
    // functions and both keys agree.
    uint64_t batchKeys[2] = {0, 0};
    RenderNodeDrawFunc* drawCallback = nullptr;
    // The loops' alternative single draw; no kind of this system sets it.
    RenderNodeDrawFunc* drawCustom = nullptr;
    RenderNodeBatchFunc* batchCallback = nullptr;
    // The kind's data in the queue's pages (or the caller's for lists built
    // outside a queue); cleanup releases what it holds.
    void* rendererData = nullptr;
    RenderNodeCleanupFunc* cleanup = nullptr;

    // ---- What the device's batching reads ----
    SharedMeshData* meshData = nullptr;
    // Nodes of one static batch share a non-zero value.
    uint32_t staticBatchIndex = 0;
    // The material pass's state hash and the renderer's property bits: static
    // batch members draw together only while both agree.
    uint64_t passStateHash = 0;
    uint32_t propertyBits = 0;
    // kRenderNodeExcludeFromBatching and kRenderNodeNegativeScale.
    uint32_t batchFlags = 0;
    // Per-renderer shader values the draw applies; null when none.
    const ShaderPropertySheet* customProperties = nullptr;
    // Read by instanced drawing. The property block, or null, with its two
    // layout words (value size in bytes, layout hash), equal for blocks whose
    // values sit at the same offsets.
    const ShaderPropertySheet* propertyBlock = nullptr;
    uint32_t propertyBlockValueSize = 0;
    uint32_t propertyBlockLayoutHash = 0;
    // The mesh: instanced draws of one key and sub-mesh share their geometry.
    const void* geometryKey = nullptr;
    // Sprite renderers: colour and flip flags (x, y).
    float spriteColor[4] = {1, 1, 1, 1};
    uint8_t spriteFlip[2] = {0, 0};

    // Takes the block and its two layout words (null: no block).
    void SetPropertyBlock(const ShaderPropertySheet* block);
};
