/*
 * Turns visible sprite renderers into render nodes and streams their meshes to the device with
 * colour and flips applied on the CPU. Start-up registers two prepare callbacks, which share one
 * template and give each finished node its draw, batch and cleanup functions. A run of nodes is
 * split into groups, and a group is drawn as one dynamic batch or, failing that, node by node.
 * Both ways choose transform flags first, then build a vertex layout whose stride must agree with
 * the size the transform reports. A prepared node holds its own reference to the mesh and, where
 * present, to the GPU buffers.
 */
#include "Runtime/Graphics/SpriteRendering.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TransformVerticesForBatching.h"
#include "Runtime/Graphics/MeshGPUData.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// The index in each name is usable only after Init has run in InitializeSpriteRendering.
FastPropertyName s_RendererColorName;
FastPropertyName s_FlipName;
// Owned here. Null before start-up, after cleanup and when its memory could not be had;
// ApplyNeutralSpriteProperties does nothing while it is null.
ShaderPropertySheet* s_NeutralSheet = nullptr;

// The streamed vertices already carry the renderer's colour and mirroring, so the shader-side
// values must not apply them a second time.
constexpr float kNeutralColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kNeutralFlip[4] = {1.0f, 1.0f, 0.0f, 0.0f};

// channel must lie in 0 to 31, since a larger shift of a 32-bit value is undefined.
constexpr uint32_t kChannelBit(int channel)
{
    return 1u << channel;
}

// The sRGB decoding curve: a straight segment near black, then a power curve up to 1. A negative
// input takes the straight segment and stays negative until ToByte clamps it. NaN fails every
// comparison and reaches the last line, where it remains NaN.
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    // Exactly 1 bypasses pow, so white cannot pick up a rounding error.
    if (c == 1.0f)
        return 1.0f;
    // Above 1 a plain 2.2 power takes over. The result is still above 1, so as vertex colour it
    // ends at 255.
    return std::pow(c, 2.2f);
}

// Clamping comes before the cast because converting an out-of-range float to an 8-bit integer is
// undefined. Adding 0.5 rounds to the nearest byte: 0.25 gives 63.75 + 0.5 = 64.25, stored as 64.
uint8_t ToByte(float c)
{
    // NaN clamps to 0 as well.
    const float clamped = c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
    return uint8_t(clamped * 255.0f + 0.5f);
}

// Packs the four colour bytes in their memory order, which is the order a vertex stream needs.
// memcpy does this without breaking the aliasing rules.
uint32_t ColorWord(const ColorRGBAf& color)
{
    const ColorRGBA32 c = ColorToVertexColor(color);
    uint32_t word;
    std::memcpy(&word, &c, sizeof(word));
    return word;
}

// Each round clears the lowest set bit, so the loop runs once per bit: 13 (1101) becomes 12, then
// 8, then 0, which counts 3.
uint32_t PopCount(uint32_t mask)
{
    uint32_t n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}

// Returns null for a node without renderer data. The batch code skips the null test because
// FindSpriteBatchGroup admits only nodes that have data and a mesh.
const SpriteRenderNodeData* DataOf(const RenderNode& node)
{
    return static_cast<const SpriteRenderNodeData*>(node.rendererData);
}

// The sheet is optional. Without one the device keeps the properties set before.
void ApplyNodeSheet(GfxDevice& device, const RenderNode& node)
{
    if (node.propertySheet != nullptr)
        device.SetShaderProperties(*static_cast<const ShaderPropertySheet*>(node.propertySheet));
}

// Interaction 0 means no mask and leaves the device's stencil state untouched, as does an
// interaction for which no state is returned.
void ApplyMaskStencil(GfxDevice& device, uint32_t maskInteraction)
{
    if (maskInteraction == 0)
        return;
    if (const DeviceStencilState* state = GetSpriteMaskStencilState(int32_t(maskInteraction)))
        device.SetStencilState(state, 1);
}

// The vertex layout TransformVerticesForBatching writes for a source of
// layout source with the channels read and flags: position, normal, colour
// word, the colour and texture-coordinate block, the empty coordinate,
// tangent. Returns the stride.
uint32_t BuildSpriteStreamLayout(const VertexChannelsLayout& source, uint32_t channels, uint32_t flags,
                                 VertexChannelsLayout& out)
{
    // Starts with every channel reset, so a channel that is not put below stays invalid and
    // LayoutChannels leaves it out.
    out = VertexChannelsLayout();
    uint32_t offset = 0;
    // Appends one channel at the running offset, which makes the order of the put calls the order
    // in memory. Position, colour word and tangent give offsets 0, 12 and 16 and a stride of 32.
    // The offset is kept in one byte, so a channel has to start below 256.
    auto put = [&out, &offset](int channel, uint8_t format, uint8_t dimension, uint32_t bytes) {
        out.channels[channel].stream = 0;
        out.channels[channel].offset = uint8_t(offset);
        out.channels[channel].format = format;
        out.channels[channel].dimension = dimension;
        offset += bytes;
    };
    put(kShaderChannelVertex, kVertexFormatFloat, 3, 12);
    // A normal takes its 12 bytes whether it is read from the mesh or generated; the layout is the
    // same for both.
    const bool sourceNormal = source.channels[kShaderChannelNormal].IsValid() &&
                              (channels & kChannelBit(kShaderChannelNormal)) != 0;
    if (sourceNormal || (flags & kTransformVerticesGenerateNormal) != 0)
        put(kShaderChannelNormal, kVertexFormatFloat, 3, 12);
    const bool colourWord = (flags & kTransformVerticesWriteColor) != 0;
    if (colourWord)
        put(kShaderChannelColor, kVertexFormatUNorm8, 4, 4);
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        // The colour word has already taken the colour channel, so the mesh's own colour must not
        // be laid out again.
        if (c == kShaderChannelColor && colourWord)
            continue;
        // These channels keep the mesh's own format and dimension, unlike position, normal and
        // tangent, which are written as floats.
        const ChannelInfo& info = source.channels[c];
        if (info.IsValid() && (channels & kChannelBit(c)) != 0)
            put(c, info.format, info.dimension, info.CalcSize());
    }
    // Reserves the eight bytes without declaring a channel for them; they only push the tangent
    // and the stride along.
    if ((flags & kTransformVerticesEmptyTexCoord1) != 0)
        offset += 8;
    const bool sourceTangent = source.channels[kShaderChannelTangent].IsValid() &&
                               (channels & kChannelBit(kShaderChannelTangent)) != 0;
    if (sourceTangent || (flags & kTransformVerticesGenerateTangent) != 0)
        put(kShaderChannelTangent, kVertexFormatFloat, 4, 16);
    return offset;
}

uint32_t LayoutChannels(const VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (layout.channels[c].IsValid())
            mask |= kChannelBit(c);
    return mask;
}

// Bits 0 and 3 for a normal and a tangent the shader reads and the mesh lacks.
uint32_t MissingChannelFlags(uint32_t requested, uint32_t available)
{
    // Works on what the shader asks for and the mesh cannot give. A normal the mesh lacks but
    // nobody requested sets no flag and costs no vertex space.
    const uint32_t missing = requested & ~available;
    uint32_t flags = 0;
    if ((missing & kChannelBit(kShaderChannelNormal)) != 0)
        flags |= kTransformVerticesGenerateNormal;
    if ((missing & kChannelBit(kShaderChannelTangent)) != 0)
        flags |= kTransformVerticesGenerateTangent;
    return flags;
}

// Kept apart from the layout flags because mirroring changes values and not the vertex size. Nodes
// with different flips can therefore share a batch and its stride.
uint32_t FlipFlags(const SpriteRenderNodeData& data)
{
    return (data.flipX != 0 ? uint32_t(kTransformVerticesMirrorX) : 0u) |
           (data.flipY != 0 ? uint32_t(kTransformVerticesMirrorY) : 0u);
}

// The channels of R between colour and the fourth texture coordinate.
constexpr uint32_t kTexCoordRange = 0x7Cu;

// Tells whether b can go into a vertex stream laid out for a. Format and dimension are compared,
// not offsets. Normal and tangent count only when requested, so meshes that differ in an unread
// tangent still batch together.
bool SameBatchLayout(const SharedMeshData& a, const SharedMeshData& b, uint32_t requested)
{
    const ChannelInfo& pa = a.vertices.layout.channels[kShaderChannelVertex];
    const ChannelInfo& pb = b.vertices.layout.channels[kShaderChannelVertex];
    if (pa.format != pb.format || pa.dimension != pb.dimension)
        return false;
    for (int c : {int(kShaderChannelNormal), int(kShaderChannelTangent)})
    {
        const ChannelInfo& ca = a.vertices.layout.channels[c];
        const ChannelInfo& cb = b.vertices.layout.channels[c];
        if ((requested & kChannelBit(c)) != 0 && (ca.format != cb.format || ca.dimension != cb.dimension))
            return false;
    }
    return HaveSameTexCoordLayout(a.vertices.layout, b.vertices.layout, requested & kTexCoordRange);
}

// Draws a whole group with one declaration built from its first mesh, which is valid because the
// grouping compared every other mesh with that one. Returns false only before batching has begun,
// so the caller can fall back to single draws with nothing left open.
bool DrawSpriteBatch(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries,
                     const SpriteBatchGroup& group, uint32_t requested)
{
    const RenderNode& firstNode = nodes[entries[group.first].nodeIndex];
    const SharedMeshData& firstMesh = *DataOf(firstNode)->mesh;
    const uint32_t available = firstMesh.vertices.GetAvailableChannels();
    uint32_t baseFlags = MissingChannelFlags(requested, available);
    // With 13 requested and a mesh that has only bits 0 and 3, bit 2 (colour) is missing. The flag
    // is set and sourceChannels becomes 9.
    if ((requested & ~available & kChannelBit(kShaderChannelColor)) != 0)
        baseFlags |= kTransformVerticesWriteColor;
    const uint32_t sourceChannels = requested & available;
    const uint32_t flags = baseFlags | kTransformVerticesNegativeSign;
    const uint32_t stride = GetFlaggedBatchVertexSize(firstMesh.vertices, sourceChannels, flags);
    VertexChannelsLayout layout;
    // Two routines work out the vertex size independently. If they disagree, the declaration would
    // read the stream at wrong offsets, so nothing is drawn this way.
    if (stride == 0 || BuildSpriteStreamLayout(firstMesh.vertices.layout, sourceChannels, flags, layout) != stride)
        return false;
    // The two totals are the sums the grouping made over exactly these nodes, so the loop below
    // must submit neither more nor fewer.
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    device.BeginDynamicBatching(requested, sourceChannels, stride, declaration, group.vertices, group.indices,
                                kPrimitiveTriangles);
    // The device may read the meshes' vertices and indices after these calls
    // (behind a render thread): each mesh is held for the batch and given
    // back through the device, behind the batch's draw.
    for (int i = group.first; i < group.first + group.count; ++i)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const SpriteRenderNodeData& data = *DataOf(node);
        const SharedMeshData& mesh = *data.mesh;
        data.mesh->AddRefThreadSafe();
        // The world matrix, flips and colour go in per mesh, which lets nodes with different
        // transforms and tints share one draw.
        device.DynamicBatchMesh(node.worldMatrix, mesh.vertices, 0, mesh.vertices.vertexCount, mesh.indices.data(),
                                uint32_t(mesh.indices.size()), flags | FlipFlags(data), ColorWord(data.color));
    }
    device.EndDynamicBatching(0);
    for (int i = group.first; i < group.first + group.count; ++i)
        device.ReleaseSharedMeshData(DataOf(nodes[entries[i].nodeIndex])->mesh);
    return true;
}

// Walks the job's scene nodes and writes one render node per drawable sprite. position advances
// for every entry but outputIndex only for a finished node, so the output has no gaps. In a job,
// work that cannot be done there is handed to the main thread; on the main thread the same failure
// skips the renderer.
template<bool kInJob>
void PrepareSpriteNodes(RenderNodePrepareJob& job)
{
    for (; job.position < job.endPosition; ++job.position)
    {
        const SceneNode& entry = job.CurrentSceneNode();
        // Stops with position on the foreign entry, so the work can go on from there with that
        // entry's own type.
        if (GetRenderNodeEntryType(entry) != kRendererSprite)
            break;
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(entry.renderer);
        Sprite* sprite = renderer->GetCachedSprite();
        if (sprite == nullptr)
            continue;
        if (kInJob)
        {
            if (!renderer->PrepareRenderData(true))
            {
                // Takes just the job, so it has to run while position still points at this
                // renderer. No reference has been taken yet, so there is nothing to give back.
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else if (!renderer->PrepareRenderData(false))
            continue;

        SpriteRenderData* rd = renderer->GetRenderDataToDraw();
        // From here this function holds a mesh reference. Each way out must release it or pass it
        // to the node.
        MeshSharedData* mesh = rd != nullptr ? rd->AcquireMesh() : nullptr;
        if (mesh == nullptr)
            continue;
        // Sprite nodes rely on exactly one sub-mesh and at least one index; an index takes two
        // bytes, so a byte size below 2 means none.
        if (mesh->subMeshes.size() != 1 || mesh->indices.size() * 2 < 2)
        {
            mesh->Release();
            LogString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", __FILE__, __LINE__,
                      kLogModeWarning, renderer->GetInstanceID());
            continue;
        }
        // A mesh without vertices is skipped silently, unlike the incomplete one above.
        if (mesh->GetVertexCount() == 0)
        {
            mesh->Release();
            continue;
        }

        // The slot counts as used only once outputIndex moves. A node given up halfway must drop
        // its references, because the next renderer fills the same slot.
        RenderNode& node = job.nodes[job.outputIndex];
        BaseRenderer::FillRenderNodeCommon(*renderer, 0.0f, node);
        if ((job.GetFlags() & kRenderNodePrepareLightProbes) != 0)
            BaseRenderer::FillNodeLightProbes(*renderer, node, job.GetLightProbes());
        if (kInJob)
        {
            if (!BaseRenderer::FillNodeMaterialsFromJob(*renderer, *job.pageBuffer, node))
            {
                // What the fill calls took and the mesh reference are both returned before
                // deferring; the main thread prepares this renderer from the beginning.
                ReleaseRenderNodeReferences(node);
                mesh->Release();
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else
            BaseRenderer::FillNodeMaterials(*renderer, *job.pageBuffer, node);
        // Page memory that cannot be had was reported by the allocator.
        void* memory = job.pageBuffer->Allocate(sizeof(SpriteRenderNodeData));
        // The node does not own the mesh yet, so the reference is released separately from the
        // node's own.
        if (memory == nullptr)
        {
            ReleaseRenderNodeReferences(node);
            mesh->Release();
            continue;
        }
        node.staticBatchMeshID = int32_t(sprite->GetSpriteID());
        // Built in place in page memory, so it must not be deleted on its own.
        SpriteRenderNodeData* data = new (memory) SpriteRenderNodeData();
        // May be null. The node then still draws from the streamed mesh, but
        // GetSpriteInstancingGeometry refuses it.
        data->buffers = rd->GetBuffers();
        if (data->buffers != nullptr)
            data->buffers->Acquire();
        // The reference taken by AcquireMesh passes to the node here, without another count.
        data->mesh = mesh;
        data->color = renderer->GetColor();
        data->flipX = renderer->GetFlipX() ? 1 : 0;
        data->flipY = renderer->GetFlipY() ? 1 : 0;
        data->maskInteraction = uint32_t(renderer->GetMaskInteraction());
        node.rendererData = data;
        node.meshData = mesh;
        // Colour and flips are copied into the node itself as well, next to the copy in the
        // renderer data that the draws here use.
        node.spriteColor[0] = data->color.r;
        node.spriteColor[1] = data->color.g;
        node.spriteColor[2] = data->color.b;
        node.spriteColor[3] = data->color.a;
        node.spriteFlip[0] = data->flipX;
        node.spriteFlip[1] = data->flipY;
        SetSpriteRenderNodeFunctions(node);
        node.batchKeys[0] = 3;
        // Accepts the slot. This must stay the last step, after everything that can fail.
        ++job.outputIndex;
    }
}

void InitializeSpriteRendering(void*)
{
    // The names come first because the sheets below are filled by index.
    s_RendererColorName.Init("_RendererColor");
    s_FlipName.Init("_Flip");
    RegisterRenderNodeCallbacks(kRendererSprite, &PrepareSpriteRenderNodes, &PrepareSpriteRenderNodesJob, nullptr,
                                nullptr);
    void* memory = MemoryAllocate(sizeof(ShaderPropertySheet), alignof(ShaderPropertySheet), kMemSprites,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    // Without memory the global sheet still gets the neutral values; only the reapplying around
    // runs is lost.
    if (memory != nullptr)
    {
        s_NeutralSheet = new (memory) ShaderPropertySheet(kMemSprites);
        s_NeutralSheet->SetVector(s_RendererColorName.index, kNeutralColor);
        s_NeutralSheet->SetVector(s_FlipName.index, kNeutralFlip);
    }
    ShaderPropertySheet& global = GetGlobalShaderPropertySheet();
    global.SetVector(s_RendererColorName.index, kNeutralColor);
    global.SetVector(s_FlipName.index, kNeutralFlip);
}

void CleanupSpriteRendering(void*)
{
    // The callbacks go first, so no new sprite nodes are prepared while the sheet is torn down.
    RegisterRenderNodeCallbacks(kRendererSprite, nullptr, nullptr, nullptr, nullptr);
    if (s_NeutralSheet != nullptr)
    {
        s_NeutralSheet->Release();
        // Clearing the pointer turns later calls of ApplyNeutralSpriteProperties into no-ops
        // instead of uses of a released sheet.
        s_NeutralSheet = nullptr;
    }
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_SpriteRenderingRegistration;
RegisterRuntimeInitializeAndCleanup g_SpriteRenderingRegistration(&InitializeSpriteRendering, &CleanupSpriteRendering,
                                                                  0);

ColorRGBA32 ColorToVertexColor(const ColorRGBAf& color)
{
    float r = color.r, g = color.g, b = color.b;
    // The conversion works on floats before rounding, so it loses no precision to bytes. A channel
    // of 0.25 becomes about 0.051 and is stored as 13, against 64 when the space is not linear.
    if (GetActiveColorSpace() == 1)
    {
        r = GammaToLinear(r);
        g = GammaToLinear(g);
        b = GammaToLinear(b);
    }
    return ColorRGBA32(ToByte(r), ToByte(g), ToByte(b), ToByte(color.a));
}

void PrepareSpriteRenderNodes(RenderNodePrepareJob& job)
{
    PrepareSpriteNodes<false>(job);
}

void PrepareSpriteRenderNodesJob(RenderNodePrepareJob& job)
{
    PrepareSpriteNodes<true>(job);
}

void SetSpriteRenderNodeFunctions(RenderNode& node)
{
    node.drawCallback = &DrawSpriteRenderNode;
    node.batchCallback = &DrawSpriteRenderNodes;
    node.cleanup = &CleanupSpriteRenderNode;
}

void ApplyNeutralSpriteProperties(GfxDevice& device)
{
    if (s_NeutralSheet != nullptr)
        device.SetShaderProperties(*s_NeutralSheet);
}

void DrawSpriteRenderNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    (void)subMeshIndex;
    DrawSpriteRenderNodeForChannels(device, node, kSpriteDefaultDrawChannels);
}

// Streams the mesh in its own space, since the device's world matrix does the transform, and
// always writes the renderer's colour over any colour in the mesh. Every check that can fail comes
// before the draw, so a failure leaves the node undrawn.
void DrawSpriteRenderNodeForChannels(GfxDevice& device, const RenderNode& node, uint32_t requested)
{
    const SpriteRenderNodeData* data = DataOf(node);
    if (data == nullptr || data->mesh == nullptr)
        return;
    const SharedMeshData& mesh = *data->mesh;
    const uint32_t vertexCount = mesh.vertices.vertexCount;
    const uint32_t indexCount = uint32_t(mesh.indices.size());
    if (vertexCount == 0 || indexCount == 0)
        return;
    const uint32_t available = mesh.vertices.GetAvailableChannels();
    const uint32_t sourceChannels = requested & available;
    const uint32_t flags = MissingChannelFlags(requested, available) | kTransformVerticesWriteColor |
                           kTransformVerticesNegativeSign | FlipFlags(*data);
    const uint32_t stride = GetFlaggedBatchVertexSize(mesh.vertices, sourceChannels, flags);
    VertexChannelsLayout layout;
    if (stride == 0 || BuildSpriteStreamLayout(mesh.vertices.layout, sourceChannels, flags, layout) != stride)
        return;

    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBO::ChunkHandle chunk;
    // A failed request hands out no chunk, so there is nothing to release.
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
        return;
    // The indices are copied unchanged: the chunk holds this mesh alone, with its vertices from
    // number 0.
    std::memcpy(chunk.indexData, mesh.indices.data(), size_t(indexCount) * sizeof(uint16_t));
    const uint32_t written = AppendFlaggedTransformedVertices(static_cast<uint8_t*>(chunk.vertexData),
                                                              Matrix4x4f::identity, mesh.vertices, 0, vertexCount,
                                                              sourceChannels, flags, ColorWord(data->color));
    // The chunk must be released even when no vertex was written. Passing 0 indices as well then
    // keeps the counts consistent.
    vbo.ReleaseChunk(chunk, written, written != 0 ? indexCount : 0);
    if (written == 0)
        return;
    ApplyNodeSheet(device, node);
    ApplyMaskStencil(device, data->maskInteraction);
    // The second mask names the channels really present in the stream, which can differ from those
    // requested.
    vbo.DrawChunk(chunk, requested, LayoutChannels(layout), device.GetVertexDeclaration(layout));
}

uint32_t CountSpriteBatchChannels(uint32_t requestedChannels)
{
    return PopCount(MakeTexCoordChannelsContiguous(requestedChannels));
}

// Vertex and attribute limits are inclusive, the index limit exclusive. With 5 channels the
// attribute limit decides: 900 / 5 allows 180 vertices. The 64-bit products cannot wrap for large
// meshes.
bool IsSpriteBatchStart(const SharedMeshData& mesh, uint32_t channelCount)
{
    const uint32_t vertices = mesh.vertices.vertexCount;
    const uint64_t indexBytes = uint64_t(mesh.indices.size()) * 2;
    return vertices <= kSpriteBatchMaxMeshVertices && indexBytes != 0 &&
           uint64_t(channelCount) * vertices <= kSpriteBatchMaxMeshAttributes &&
           indexBytes < kSpriteBatchMaxMeshIndexBytes;
}

// Grows a group from first while neighbours fit. The count is at least 1 even when nothing can be
// batched, so a caller that steps by it always moves on. An unbatched group keeps 0 for both
// totals.
SpriteBatchGroup FindSpriteBatchGroup(const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count, int first,
                                      uint32_t requested, bool batchingPermitted)
{
    SpriteBatchGroup group;
    group.first = first;
    group.count = 1;
    const SpriteRenderNodeData* start = DataOf(nodes[entries[first].nodeIndex]);
    if (!batchingPermitted || start == nullptr || start->mesh == nullptr ||
        !IsSpriteBatchStart(*start->mesh, CountSpriteBatchChannels(requested)))
        return group;
    group.batched = true;
    uint64_t vertices = start->mesh->vertices.vertexCount;
    uint64_t indices = start->mesh->indices.size();
    // Gaps between requested texture coordinates are filled, so the meshes must also agree on
    // having or lacking those in-between channels.
    const uint32_t rangeChannels = MakeTexCoordChannelsContiguous(requested) & kTexCoordRange;
    const uint32_t startChannels = start->mesh->vertices.GetAvailableChannels() & rangeChannels;
    for (int i = first + 1; i < count; ++i)
    {
        const SpriteRenderNodeData* next = DataOf(nodes[entries[i].nodeIndex]);
        if (next == nullptr || next->mesh == nullptr || next->maskInteraction != start->maskInteraction)
            break;
        // The sums are tried before the node is accepted, so a refused node does not count.
        // Vertices must stay below 65,536, which keeps every vertex number within 16 bits; exactly
        // 32,000 indices are still allowed.
        const uint64_t v = vertices + next->mesh->vertices.vertexCount;
        const uint64_t n = indices + next->mesh->indices.size();
        if (v >= kSpriteBatchMaxVertices || n > kSpriteBatchMaxIndices)
            break;
        // Every node is compared with the start and not with its neighbour, because the start's
        // mesh defines the layout of the batch. Only the start has to pass IsSpriteBatchStart.
        if (!SameBatchLayout(*start->mesh, *next->mesh, requested) ||
            (next->mesh->vertices.GetAvailableChannels() & rangeChannels) != startChannels)
            break;
        vertices = v;
        indices = n;
        ++group.count;
    }
    group.vertices = uint32_t(vertices);
    group.indices = uint32_t(indices);
    return group;
}

void DrawSpriteRenderNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                           uint32_t requested)
{
    if (nodes == nullptr || entries == nullptr || count <= 0)
        return;
    // One entry a call is what the loop gives when sprite batching is not
    // permitted.
    const bool permitted = count > 1;
    // DrawSpriteBatch applies no sheet of its own, so batches use the first node's. The neutral
    // values follow it so that they are the later ones set.
    ApplyNodeSheet(device, nodes[entries[0].nodeIndex]);
    ApplyNeutralSpriteProperties(device);
    int i = 0;
    while (i < count)
    {
        const SpriteBatchGroup group = FindSpriteBatchGroup(nodes, entries, count, i, requested, permitted);
        const SpriteRenderNodeData* start = DataOf(nodes[entries[i].nodeIndex]);
        if (start != nullptr)
            ApplyMaskStencil(device, start->maskInteraction);
        // A start with indices but no vertices passes the start test, hence the check for zero
        // totals. When the batch is refused, the same group is drawn singly below.
        if (group.batched && group.vertices != 0 && group.indices != 0 &&
            DrawSpriteBatch(device, nodes, entries, group, requested))
        {
            i += group.count;
            continue;
        }
        for (int k = group.first; k < group.first + group.count; ++k)
        {
            const RenderNode& node = nodes[entries[k].nodeIndex];
            // Single draws stream untransformed vertices, so each needs its matrix set first; the
            // batch path bakes it in instead.
            device.SetWorldMatrixAndType(node.worldMatrix, uint32_t(node.transformType));
            DrawSpriteRenderNodeForChannels(device, node, requested);
        }
        i += group.count;
    }
    // Single draws that follow read neutral values, whatever the run's sheets
    // set.
    ApplyNeutralSpriteProperties(device);
}

// All checks come before the first write, so setup and range are unchanged when it returns false.
bool GetSpriteInstancingGeometry(const RenderNode& node, uint32_t requested, int subMeshIndex,
                                 InstancedDrawSetup& setup, DrawBuffersRange& range, void* userData)
{
    (void)subMeshIndex;
    (void)userData;
    const SpriteRenderNodeData* data = DataOf(node);
    if (data == nullptr || data->buffers == nullptr || data->mesh == nullptr)
        return false;
    const MeshGPUData& buffers = *data->buffers;
    const SharedMeshData& mesh = *data->mesh;
    if (buffers.vertexFormat == nullptr || mesh.vertices.vertexCount == 0 || buffers.indexBuffer == nullptr ||
        mesh.subMeshes.empty())
        return false;
    setup = InstancedDrawSetup();
    setup.indexBuffer = buffers.indexBuffer;
    for (int s = 0; s < InstancedDrawSetup::kMaxStreams && s < kMaxVertexStreams; ++s)
    {
        // Stops at the first empty stream, so streamCount describes an unbroken row: buffers in 0
        // and 2 but not 1 give a count of 1.
        if (buffers.streams[s].buffer == nullptr)
            break;
        setup.streams[s] = buffers.streams[s];
        setup.streamCount = s + 1;
    }
    setup.declaration = buffers.vertexFormat->GetVertexDeclaration(requested, nullptr, false);
    // Sub-mesh 0 is the whole sprite, since preparation turns away meshes with any other number of
    // sub-meshes.
    range = GetSubMeshDrawRange(mesh.subMeshes[0], false);
    return true;
}
