// Sprite render nodes and their drawing: the render-node row of sprite
// renderers (type 3) prepares a node per visible renderer, in a job when the
// render data is ready and on the main thread otherwise; the loops draw a
// node alone or a run of compatible nodes as dynamic batches. Vertices are
// streamed through the device's dynamic vertex buffer every frame with the
// renderer's colour and flips baked in; only instanced drawing reads the
// render data's GPU buffers.
#pragma once

#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdint>

class GfxDevice;
class SharedMeshData;
struct DrawBuffersRange;
struct InstancedDrawSetup;
struct RenderNodePrepareJob;

// The batching limits of sprite nodes.
constexpr uint32_t kSpriteBatchMaxMeshVertices = 300;
constexpr uint32_t kSpriteBatchMaxMeshAttributes = 900;
constexpr uint32_t kSpriteBatchMaxMeshIndexBytes = 64000;
constexpr uint32_t kSpriteBatchMaxVertices = 65536;
constexpr uint32_t kSpriteBatchMaxIndices = 32000;
// The channels a single node draw streams for when its caller names none:
// position, colour and the first texture coordinate.
constexpr uint32_t kSpriteDefaultDrawChannels = 13;

// The renderer colour as vertex colour: gamma to linear first in linear
// colour space (alpha unchanged), then clamped and rounded to bytes.
ColorRGBA32 ColorToVertexColor(const ColorRGBAf& color);

// The row of type 3 of the render node table.
void PrepareSpriteRenderNodes(RenderNodePrepareJob& job);
void PrepareSpriteRenderNodesJob(RenderNodePrepareJob& job);

// Sets the node's draw, batch and cleanup functions.
void SetSpriteRenderNodeFunctions(RenderNode& node);

// One node with the device's world matrix already set.
void DrawSpriteRenderNode(GfxDevice& device, const RenderNode& node, int subMeshIndex);
void DrawSpriteRenderNodeForChannels(GfxDevice& device, const RenderNode& node, uint32_t requestedChannels);
// A run of nodes: dynamic batches where the limits allow, single draws
// elsewhere. A run of one entry is drawn singly (the loop gives one entry a
// call when sprite batching is not permitted).
void DrawSpriteRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                           uint32_t requestedChannels);

// The grouping of a run, for the drawing and its tests.
struct SpriteBatchGroup
{
    int first = 0;
    int count = 0;
    // The group starts with a batch start and is drawn as one batch.
    bool batched = false;
    uint32_t vertices = 0;
    uint32_t indices = 0;
};
// The number of channels of requestedChannels with colour .. fourth texture
// coordinate made contiguous.
uint32_t CountSpriteBatchChannels(uint32_t requestedChannels);
bool IsSpriteBatchStart(const SharedMeshData& mesh, uint32_t channelCount);
// The group that starts at entry first of the run.
SpriteBatchGroup FindSpriteBatchGroup(const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count, int first,
                                      uint32_t requestedChannels, bool batchingPermitted);

// The geometry of a sprite node for instanced drawing (the render data's GPU
// buffers); false when the buffer set has no vertex format, the mesh no
// vertices or the set no index buffer.
bool GetSpriteInstancingGeometry(const RenderNode& node, uint32_t requestedChannels, int subMeshIndex,
                                 InstancedDrawSetup& setup, DrawBuffersRange& range, void* userData);

// "_RendererColor" (1, 1, 1, 1) and "_Flip" (1, 1, 0, 0) on the device: what
// a single draw reads, set at start-up and after every batch.
void ApplyNeutralSpriteProperties(GfxDevice& device);
