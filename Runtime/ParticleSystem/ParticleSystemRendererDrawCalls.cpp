// The particle renderer's render nodes and draw callbacks: the node carries
// a copy of this frame's draw snapshot; six callbacks (mesh or billboard,
// times the three mask interactions) draw the trails of material slot 1
// first, then the particles, from the camera pass's shared chunks.
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace
{
// The node's block in the queue's pages: the snapshot and the render mode.
struct ParticleRendererNodeData
{
    // Held by value: the draw callbacks read this copy, so a change to the renderer's draw data
    // after the node is filled does not reach a node already queued.
    ParticleSystemRendererDrawData draw;
    int32_t renderMode;
};

// Trail vertices: position, colour, UV0 (24 bytes), or with normal and
// tangent (52 bytes).
StaticVertexFormat g_TrailVertexFormat(0x0Du);
// A snapshot's trail stride picks the format: kLineVertexStrideLighting takes this one, any other
// stride the plain one. DrawTrails and DrawParticleNode must choose alike, or the channel mask
// would not fit the vertices.
StaticVertexFormat g_LitTrailVertexFormat(0x8Fu);

// Stencil states 0 (off), 1 (inside the mask) and 2 (outside it) of the
// device that made them; written on the device's thread at initialization.
std::atomic<const DeviceStencilState*> g_MaskStencilStates[3];

// A node without a sheet sets nothing on the device.
void ApplySheet(GfxDevice& device, const RenderNode& node)
{
    if (node.propertySheet != nullptr)
        device.SetShaderProperties(*static_cast<const ShaderPropertySheet*>(node.propertySheet));
}

// The result points into the node's block, so it lives as long as the queue's pages. It is null
// when FillRenderNode found no room for the block; callers skip such a node.
const ParticleSystemRendererDrawData* SnapshotOf(const RenderNode& node)
{
    const auto* data = static_cast<const ParticleRendererNodeData*>(node.rendererData);
    return data != nullptr ? &data->draw : nullptr;
}

// Trails of the entries drawing slot 1, in one call on the trail chunk.
void DrawTrails(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                uint32_t channels, dynamic_array<DynamicVBODrawRange>& ranges)
{
    // The first entry with trails supplies the chunk for the whole call, and ranges[0] the vertex
    // format. Entries batched together therefore need their trails in the same chunk and of the
    // same vertex kind.
    const ParticleSystemRendererDrawData* first = nullptr;
    for (int i = 0; i < count; ++i)
    {
        if (entries[i].subMeshIndex != 1)
            continue;
        const ParticleSystemRendererDrawData* draw = SnapshotOf(nodes[entries[i].nodeIndex]);
        // A system without particles draws no trails either, even if its trail vertex count is
        // set.
        if (draw == nullptr || draw->particleCount <= 0 || draw->trailVertexCount == 0)
            continue;
        if (first == nullptr)
            first = draw;
        DynamicVBODrawRange range;
        range.stride = draw->trailVertexStride == kLineVertexStrideLighting ? kLineVertexStrideLighting
                                                                            : kLineVertexStridePlain;
        range.firstVertexByte = draw->trailVertexByteOffset;
        range.vertexCount = draw->trailVertexCount;
        // Trails are drawn from vertices alone, so both index fields stay 0.
        range.firstIndexByte = 0;
        range.indexCount = 0;
        ranges.push_back(range);
    }
    if (first == nullptr)
        return;
    const StaticVertexFormat& holder =
        ranges[0].stride == kLineVertexStrideLighting ? g_LitTrailVertexFormat : g_TrailVertexFormat;
    MeshVertexFormat* format = holder.GetVertexFormat();
    if (format != nullptr)
        device.GetDynamicVBO().DrawChunk(first->trailChunk, channels, format->GetChannelMask(),
                                         format->GetVertexDeclaration(channels, nullptr, false), ranges.data(),
                                         int(ranges.size()));
    // The billboard path appends its own ranges to this array next. It is emptied even when there
    // was no format to draw with, so no trail range gets into the particles' call.
    ranges.clear();
}

// Mesh nodes issue one call per batch, each with its own sheet and format; billboard nodes only
// collect ranges in the loop and share one call after it. The matrix and stencil state are set
// before the entries are checked, so an empty list still sets them.
template <bool kMesh, int kMask>
void DrawParticleNodesBatched(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                              uint32_t channels)
{
    // Particle vertices are made in world space.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if constexpr (kMask != 0)
    {
        // The state is null before CreateStencilStates has run and after ForgetStencilStates; the
        // nodes then draw with the stencil state already bound. The 1 is the reference value the
        // state compares with.
        if (const DeviceStencilState* state = ParticleSystemRenderer::GetMaskStencilState(kMask))
            device.SetStencilState(state, 1);
    }
    if (count <= 0 || nodes == nullptr || entries == nullptr)
        return;
    dynamic_array<DynamicVBODrawRange> ranges(kMemTempAlloc);
    // A starting size only: a system of more than one piece can need more, and the resize below
    // grows the array.
    ranges.reserve(size_t(count) * 2);
    // Has to run before the loop: it gives the trails-first order, and it uses and clears the same
    // array the billboards fill.
    DrawTrails(device, nodes, entries, count, channels, ranges);
    DynamicVBO& vbo = device.GetDynamicVBO();
    const ParticleSystemRendererDrawData* first = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Slot 1 was handled by DrawTrails; any other slot draws the particles.
        if (entries[i].subMeshIndex == 1)
            continue;
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const ParticleSystemRendererDrawData* draw = SnapshotOf(node);
        if (draw == nullptr || draw->particleCount <= 0)
            continue;
        if constexpr (kMesh)
        {
            // Each batch with its own indices, relative to its first vertex.
            ApplySheet(device, node);
            if (draw->vertexFormat == nullptr)
                continue;
            VertexDeclaration* declaration = draw->vertexFormat->GetVertexDeclaration(channels, nullptr, false);
            // BuildParticleMeshRanges writes at most kMaxParticleMeshBatches ranges, so this array
            // holds its largest result.
            DynamicVBODrawRange batches[kMaxParticleMeshBatches];
            const int pieces = BuildParticleMeshRanges(*draw, batches);
            for (int b = 0; b < pieces; ++b)
                vbo.DrawChunk(draw->chunk, channels, draw->vertexFormat->GetChannelMask(), declaration, &batches[b], 1);
        }
        else
        {
            // Such a system shows its trails alone, and those are drawn by now.
            if (draw->renderMode == kParticleRenderNone)
                continue;
            if (first == nullptr)
                first = draw;
            ApplySheet(device, node);
            // Rounded up, and equal to the count BuildParticleBillboardRanges writes. With 16384
            // quads per draw, 40000 particles give (40000 + 16383) / 16384 = 3 pieces.
            const size_t pieces =
                (size_t(draw->particleCount) + kMaxParticleQuadsPerDraw - 1) / kMaxParticleQuadsPerDraw;
            const size_t at = ranges.size();
            ranges.resize_uninitialized(at + pieces);
            // The pointer is taken after the resize, because growing can move the array's storage.
            BuildParticleBillboardRanges(*draw, ranges.data() + at);
        }
    }
    if constexpr (!kMesh)
    {
        // As with the trails, the first drawn node's chunk and format serve all collected ranges,
        // so the nodes of one call must share both.
        if (first != nullptr && first->vertexFormat != nullptr && !ranges.empty())
            vbo.DrawChunk(first->chunk, channels, first->vertexFormat->GetChannelMask(),
                          first->vertexFormat->GetVertexDeclaration(channels, nullptr, false), ranges.data(),
                          int(ranges.size()));
    }
}

// Draws one node as a batch of one entry with node index 0. No channel mask is passed in, so it
// comes from the snapshot: the trail format's for slot 1, the particle format's otherwise. It
// stays 0 without a snapshot or format.
template <bool kMesh, int kMask>
void DrawParticleNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    const RenderNodeDrawEntry entry{0, subMeshIndex};
    uint32_t channels = 0;
    if (const ParticleSystemRendererDrawData* draw = SnapshotOf(node))
    {
        if (subMeshIndex == 1)
            channels = draw->trailVertexStride == kLineVertexStrideLighting ? g_LitTrailVertexFormat.GetChannelMask()
                                                                            : g_TrailVertexFormat.GetChannelMask();
        else if (draw->vertexFormat != nullptr)
            channels = draw->vertexFormat->GetChannelMask();
    }
    DrawParticleNodesBatched<kMesh, kMask>(device, &node, &entry, 1, channels);
}

// The order is the one DrawCallbackIndex computes: mesh callbacks at 0 to 2, the others at 3 to 5,
// by mask interaction within each three. Both tables must keep it.
RenderNodeBatchFunc* const kBatchCallbacks[6] = {
    &DrawParticleNodesBatched<true, 0>,  &DrawParticleNodesBatched<true, 1>,  &DrawParticleNodesBatched<true, 2>,
    &DrawParticleNodesBatched<false, 0>, &DrawParticleNodesBatched<false, 1>, &DrawParticleNodesBatched<false, 2>};
RenderNodeDrawFunc* const kDrawCallbacks[6] = {
    &DrawParticleNode<true, 0>,  &DrawParticleNode<true, 1>,  &DrawParticleNode<true, 2>,
    &DrawParticleNode<false, 0>, &DrawParticleNode<false, 1>, &DrawParticleNode<false, 2>};

// data may be null; the callbacks then find no snapshot and draw nothing for the node.
void SetParticleNodeFields(const ParticleSystemRenderer& renderer, RenderNode& node, ParticleRendererNodeData* data)
{
    const int index = ParticleSystemRenderer::DrawCallbackIndex(renderer.GetRenderMode(), renderer.GetMaskInteraction());
    node.rendererData = data;
    node.drawCallback = kDrawCallbacks[index];
    node.batchCallback = kBatchCallbacks[index];
    node.drawCustom = nullptr;
    // The block lies in the queue's pages and needs no cleanup call of its own.
    node.cleanup = nullptr;
    node.batchKeys[0] = 1;
    node.batchKeys[1] = uint64_t(renderer.GetVertexStreamHash() ^ renderer.GetTrailWord());
    node.distanceBias = renderer.GetSettings().sortingFudge;
}

// The node's block, 8-byte aligned in the pages; null when they are full.
ParticleRendererNodeData* AllocateNodeData(RenderNodePageBuffer& pages, const ParticleSystemRenderer& renderer)
{
    static_assert(alignof(ParticleRendererNodeData) <= 16);
    void* memory = pages.Allocate(sizeof(ParticleRendererNodeData));
    return memory != nullptr ? new (memory) ParticleRendererNodeData{renderer.GetDrawData(), renderer.GetRenderMode()}
                             : nullptr;
}

// Turns the run of particle entries at job.position into nodes. It stops at the first entry of
// another type and leaves position there, so that entry is not consumed. outputIndex advances only
// for a finished node; an entry given up halfway leaves its slot to the next one.
template <bool kInJob>
void PrepareParticleNodes(RenderNodePrepareJob& job)
{
    for (; job.position < job.endPosition; ++job.position)
    {
        const SceneNode& entry = job.CurrentSceneNode();
        if (GetRenderNodeEntryType(entry) != kRendererParticleSystem)
            break;
        auto* renderer = static_cast<ParticleSystemRenderer*>(entry.renderer);
        if (renderer->GetDrawData().particleCount <= 0)
            continue;
        RenderNode& node = job.nodes[job.outputIndex];
        BaseRenderer::FillRenderNodeCommon(*renderer, GetRenderNodeLODFade(job), node);
        if constexpr (kInJob)
        {
            if (!BaseRenderer::FillNodeMaterialsFromJob(*renderer, *job.pageBuffer, node))
            {
                // Materials that cannot be filled from a job leave the entry to the main thread,
                // where the other instantiation uses FillNodeMaterials.
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else
            BaseRenderer::FillNodeMaterials(*renderer, *job.pageBuffer, node);
        ParticleRendererNodeData* data = AllocateNodeData(*job.pageBuffer, *renderer);
        if (data == nullptr)
        {
            // The node is dropped, but filling it has taken references already; without this
            // release they would be lost when the slot is reused.
            ReleaseRenderNodeReferences(node);
            continue;
        }
        SetParticleNodeFields(*renderer, node, data);
        ++job.outputIndex;
    }
}

// Both faces get the same settings. The masked states have a write mask of 0, so drawing particles
// leaves the mask's stencil values as they were.
GfxStencilState MaskStencilDescription(int state)
{
    GfxStencilState s;
    s.stencilEnable = state != 0 ? 1 : 0;
    s.readMask = 0xFF;
    s.writeMask = state != 0 ? 0 : 0xFF;
    // With reference 1, compare 4 (less or equal) passes where the stored value is 1 or more,
    // inside the mask; compare 5 (greater) passes where it is 0, outside.
    const uint8_t compare = state == 1 ? 4 : state == 2 ? 5 : 8;
    s.stencilFuncFront = s.stencilFuncBack = compare;
    s.stencilPassOpFront = s.stencilFailOpFront = s.stencilZFailOpFront = 0;
    s.stencilPassOpBack = s.stencilFailOpBack = s.stencilZFailOpBack = 0;
    return s;
}
} // namespace

void PrepareParticleSystemRenderNodes(RenderNodePrepareJob& job)
{
    PrepareParticleNodes<false>(job);
}

void PrepareParticleSystemRenderNodesInJob(RenderNodePrepareJob& job)
{
    PrepareParticleNodes<true>(job);
}

// The caller provides room for the count divided by kMaxParticleQuadsPerDraw, rounded up. A count
// of zero or less writes nothing and returns 0.
int BuildParticleBillboardRanges(const ParticleSystemRendererDrawData& data, DynamicVBODrawRange* ranges)
{
    int pieces = 0;
    uint32_t remaining = data.particleCount > 0 ? uint32_t(data.particleCount) : 0u;
    uint32_t offset = data.vertexByteOffset;
    while (remaining > 0)
    {
        const uint32_t quads = std::min(remaining, kMaxParticleQuadsPerDraw);
        DynamicVBODrawRange& r = ranges[pieces++];
        r.stride = data.vertexStride;
        r.firstVertexByte = offset;
        r.vertexCount = quads * 4;
        // Each piece starts at the front of the same index list, since indices count from the
        // piece's own first vertex. That keeps them within 16 bits for any particle count.
        r.firstIndexByte = data.indexByteOffset;
        r.indexCount = quads * 6;
        // At 36 bytes a vertex, a full piece moves the offset by 16384 * 4 * 36 = 2359296 bytes.
        offset += quads * 4 * data.vertexStride;
        remaining -= quads;
    }
    return pieces;
}

// The first-vertex and first-index arrays hold running totals, so a batch's size is the difference
// of two neighbours and entry b + 1 must be filled for the last batch too. Empty batches are left
// out, so the result can be smaller than meshBatchCount.
int BuildParticleMeshRanges(const ParticleSystemRendererDrawData& data, DynamicVBODrawRange* ranges)
{
    int pieces = 0;
    const int batches = std::min<int>(data.meshBatchCount, int(kMaxParticleMeshBatches));
    for (int b = 0; b < batches; ++b)
    {
        const uint32_t vertices = data.meshBatchFirstVertex[b + 1] - data.meshBatchFirstVertex[b];
        const uint32_t indices = data.meshBatchFirstIndex[b + 1] - data.meshBatchFirstIndex[b];
        // A mesh too large for one batch leaves batch 0 empty.
        if (vertices == 0 || indices == 0)
            continue;
        DynamicVBODrawRange& r = ranges[pieces++];
        r.stride = data.vertexStride;
        r.firstVertexByte = data.vertexByteOffset + data.meshBatchFirstVertex[b] * data.vertexStride;
        r.vertexCount = vertices;
        // Indices are 16 bits wide, hence 2 bytes each.
        r.firstIndexByte = data.indexByteOffset + data.meshBatchFirstIndex[b] * 2;
        r.indexCount = indices;
    }
    return pieces;
}

// A mask interaction outside 0 to 2 counts as 0. A billboard renderer with interaction 2 gives 3 *
// 1 + 2 = 5, a mesh renderer with 1 gives 1.
int ParticleSystemRenderer::DrawCallbackIndex(uint16_t renderMode, int32_t maskInteraction)
{
    const int mask = maskInteraction >= 0 && maskInteraction <= 2 ? int(maskInteraction) : 0;
    return 3 * (renderMode != kParticleRenderMesh ? 1 : 0) + mask;
}

RenderNodeDrawFunc* ParticleSystemRenderer::GetDrawCallback(int index)
{
    return index >= 0 && index < 6 ? kDrawCallbacks[index] : nullptr;
}

RenderNodeBatchFunc* ParticleSystemRenderer::GetBatchCallback(int index)
{
    return index >= 0 && index < 6 ? kBatchCallbacks[index] : nullptr;
}

uint32_t ParticleSystemRenderer::FillRenderNode(RenderNodeRequest& request)
{
    // Checked before the base class fills anything, so the -1 result leaves no node with
    // references behind.
    if (m_DrawData.particleCount <= 0 || request.pageBuffer == nullptr)
        return uint32_t(-1);
    const uint32_t index = Renderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    // When the pages are full the node is still returned, with null data. The base has filled it
    // by then, and its callbacks draw nothing.
    SetParticleNodeFields(*this, node, AllocateNodeData(*request.pageBuffer, *this));
    return index;
}

// ---- Stencil states ---------------------------------------------------------------------

void ParticleSystemRenderer::CreateStencilStates()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        g_MaskStencilStates[i].store(device->CreateStencilState(MaskStencilDescription(i)), std::memory_order_release);
}

// Only the pointers are dropped here, so that no draw picks up a state of a device that is going
// away.
void ParticleSystemRenderer::ForgetStencilStates()
{
    for (std::atomic<const DeviceStencilState*>& state : g_MaskStencilStates)
        state.store(nullptr, std::memory_order_release);
}

const DeviceStencilState* ParticleSystemRenderer::GetMaskStencilState(int index)
{
    return index >= 0 && index < 3 ? g_MaskStencilStates[index].load(std::memory_order_acquire) : nullptr;
}

void ParticleSystemRenderer::RegisterDrawCallbacks()
{
    RegisterRenderNodeCallbacks(kRendererParticleSystem, &PrepareParticleSystemRenderNodes,
                                &PrepareParticleSystemRenderNodesInJob, nullptr, nullptr);
    // The states are made when graphics first start and again after each device initialization,
    // since they belong to one device; the shutdown callback clears them in between.
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&ParticleSystemRenderer::CreateStencilStates);
    GetAfterGfxDeviceInitializationCallbacks().Register(&ParticleSystemRenderer::CreateStencilStates);
    GetBeforeGfxDeviceShutdownCallbacks().Register(&ParticleSystemRenderer::ForgetStencilStates);
}

void ParticleSystemRenderer::UnregisterDrawCallbacks()
{
    RegisterRenderNodeCallbacks(kRendererParticleSystem, nullptr, nullptr, nullptr, nullptr);
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&ParticleSystemRenderer::CreateStencilStates);
    GetAfterGfxDeviceInitializationCallbacks().Unregister(&ParticleSystemRenderer::CreateStencilStates);
    GetBeforeGfxDeviceShutdownCallbacks().Unregister(&ParticleSystemRenderer::ForgetStencilStates);
    ForgetStencilStates();
}
