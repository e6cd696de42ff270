/*
 * Draws batches of canvas geometry as intermediate renderers. Create registers a renderer,
 * AddBatchEntry gives it draw ranges, and FillRenderNode copies these into page memory for a
 * render node, so that DrawNode and CleanupNode work from the node alone. The renderer and each
 * node hold separate references to the property sheets. Material data whose clip keyword differs
 * from what the renderer needs is copied once and shared through a static list of variants, which
 * this code changes without a lock.
 */
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <cstddef>
#include <new>
#include <vector>

const char* const kCanvasClipRectKeyword = "DOROD_UI_CLIP_RECT";

namespace
{
// The block size is that of this exact class, so a derived class with more fields would not fit.
struct CanvasBatchRendererPool : MemoryPool
{
    CanvasBatchRendererPool()
        : MemoryPool(kMemPoolAlloc, true, "CanvasBatchIntermediateRenderer",
                     int(sizeof(CanvasBatchIntermediateRenderer)), 65536, 16)
    {
    }
};

RuntimeLifetimeStatic<CanvasBatchRendererPool> s_CanvasBatchRendererPool(
    "Camera", "CanvasBatchIntermediateRenderer", kRuntimeLifetimeCreateAtInitialize, -1, kMemPoolAlloc, 16);
// Changed by operator new and operator delete, so it counts blocks taken from the pool.
int s_CanvasBatchRenderersInUse = 0;

// A material's data with the clip keyword flipped, valid while the material
// still hands out source (the reference kept here makes every later change
// of the material copy its data first).
struct CanvasMaterialVariant
{
    InstanceID material;
    bool clip;
    // Compared by address to tell whether the variant is still current. The reference held here
    // also prevents that address from being reused for other data while the entry exists.
    SharedMaterialData* source;
    SharedMaterialData* variant;
};
std::vector<CanvasMaterialVariant> s_CanvasMaterialVariants;

// Accepts an entry with null pointers, as a newly added slot has, and leaves both null so that a
// second call releases nothing.
void ReleaseCanvasMaterialVariant(CanvasMaterialVariant& entry)
{
    if (entry.source != nullptr)
        entry.source->Release();
    if (entry.variant != nullptr)
        entry.variant->Release();
    entry.source = entry.variant = nullptr;
}

void CleanupCanvasMaterialVariants(void*)
{
    ClearCanvasBatchMaterialVariants();
}

RegisterRuntimeInitializeAndCleanup s_CanvasMaterialVariantsCleanup(nullptr, &CleanupCanvasMaterialVariants, -1);

// Serves the renderer's own list and the copy in a node, each of which holds its own references.
// Clearing the pointer keeps a repeated call from releasing a sheet twice.
void ReleaseCanvasEntrySheets(CanvasBatchEntry* entries, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].properties != nullptr)
        {
            entries[i].properties->Release();
            entries[i].properties = nullptr;
        }
}
} // namespace

// Returns material data with one reference that the caller must release, or null if the ID does
// not lead to a material with data. The result is the material's own data when its keyword already
// matches clip, otherwise a cached or new variant.
SharedMaterialData* AcquireCanvasBatchMaterialData(InstanceID material, bool clip)
{
    Object* object = ResolveInstanceID(material);
    if (object == nullptr || !object->Is<Material>())
        return nullptr;
    SharedMaterialData* source = static_cast<Material*>(object)->AcquireSharedMaterialData();
    if (source == nullptr)
        return nullptr;
    const int keyword = ShaderKeywordMap::Create(kCanvasClipRectKeyword);
    if (source->keywords.IsEnabled(keyword) == clip)
        return source;

    CanvasMaterialVariant* slot = nullptr;
    for (CanvasMaterialVariant& entry : s_CanvasMaterialVariants)
        if (entry.material == material && entry.clip == clip)
            slot = &entry;
    if (slot != nullptr && slot->source == source)
    {
        // Drops only the reference acquired above; the slot still holds its own. The caller gets a
        // reference to the variant in its place.
        source->Release();
        slot->variant->AddRef();
        return slot->variant;
    }
    SharedMaterialData* variant = NewSharedObject<SharedMaterialData>(kMemShader, *source);
    // Without memory for a copy the caller gets the unmodified data, so the batch can still be
    // drawn, though with the keyword in its other state.
    if (variant == nullptr)
        return source;
    if (clip)
        variant->keywords.Enable(keyword);
    else
        variant->keywords.Disable(keyword);
    // Entries are erased only when no slot was found, since erasing would invalidate a slot
    // pointer into the vector. A slot with outdated source data is refilled in place instead.
    if (slot == nullptr)
    {
        // Copies of materials that are gone are dropped before one is added.
        for (size_t i = s_CanvasMaterialVariants.size(); i-- > 0;)
            if (FindObjectInRegistry(s_CanvasMaterialVariants[i].material) == nullptr)
            {
                // The entries hold plain pointers, so erasing one releases nothing by itself. The
                // index runs downwards, so the entries that erase shifts have already been
                // checked.
                ReleaseCanvasMaterialVariant(s_CanvasMaterialVariants[i]);
                s_CanvasMaterialVariants.erase(s_CanvasMaterialVariants.begin() + std::ptrdiff_t(i));
            }
        s_CanvasMaterialVariants.push_back(CanvasMaterialVariant{material, clip, nullptr, nullptr});
        // Taken after push_back, which may move the whole vector.
        slot = &s_CanvasMaterialVariants.back();
    }
    // For a reused slot this lets go of the outdated pair before it is overwritten; for a new slot
    // it does nothing.
    ReleaseCanvasMaterialVariant(*slot);
    // The slot keeps the caller's reference on source and the first one on
    // the variant.
    slot->source = source;
    slot->variant = variant;
    // Two holders need two references: one for the slot, this one for the caller.
    variant->AddRef();
    return variant;
}

// Drops only the list's references, so data still held by a render node lives on until that node
// releases it.
void ClearCanvasBatchMaterialVariants()
{
    for (CanvasMaterialVariant& entry : s_CanvasMaterialVariants)
        ReleaseCanvasMaterialVariant(entry);
    s_CanvasMaterialVariants.clear();
    s_CanvasMaterialVariants.shrink_to_fit();
}

// Includes entries of materials that no longer exist, until the next new slot prunes them.
int GetCanvasBatchMaterialVariantCount()
{
    return int(s_CanvasMaterialVariants.size());
}

int GetCanvasBatchIntermediateRendererCount()
{
    return s_CanvasBatchRenderersInUse;
}

// ---- The renderer ----------------------------------------------------------------------

void* CanvasBatchIntermediateRenderer::operator new(size_t size) noexcept
{
    // The operator is noexcept, so a null result makes the new expression yield null without
    // running the constructor. Create relies on this for its null check.
    CanvasBatchRendererPool* pool = s_CanvasBatchRendererPool.GetOrCreate();
    void* block = pool != nullptr ? pool->Allocate(size) : nullptr;
    if (block != nullptr)
        ++s_CanvasBatchRenderersInUse;
    return block;
}

void CanvasBatchIntermediateRenderer::operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    --s_CanvasBatchRenderersInUse;
    // Get does not create the pool, so a delete after the pool is gone only lowers the count.
    if (CanvasBatchRendererPool* pool = s_CanvasBatchRendererPool.Get())
        pool->Deallocate(block);
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : m_Entries(kMemRenderer)
{
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseGeometry();
    // The node is a member of this object, so it has to leave the canvas's list before the memory
    // returns to the pool.
    AssetUserList::Remove(m_CanvasUserNode);
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    AssetUserList* canvasUsers, GfxBuffer* vertexBuffer, VertexDeclaration* vertexDeclaration, int32_t vertexStride,
    GfxBuffer* indexBuffer, const Matrix4x4f& matrix, int16_t batchOrder, const AABB& localBounds, InstanceID material,
    int32_t layer, int32_t castShadows, bool receiveShadows, int32_t cameraID, bool useClipRect)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    if (canvasUsers != nullptr)
        canvasUsers->Add(renderer->m_CanvasUserNode, *renderer);
    renderer->m_BatchOrder = batchOrder;
    renderer->m_UseClipRect = useClipRect ? 1 : 0;
    // No reference is added to the buffers here, and ReleaseGeometry only clears the pointers.
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_VertexStride = vertexStride;
    renderer->m_VertexDeclaration = vertexDeclaration;
    renderer->Initialize(matrix, localBounds, material, layer, kIntermediateNoSceneKey, castShadows, receiveShadows);
    // Registered last, when the fields are set. Until AddBatchEntry adds a range, FillRenderNode
    // yields no node.
    return AddIntermediateRenderer(renderer, cameraID) ? renderer : nullptr;
}

void CanvasBatchIntermediateRenderer::AddBatchEntry(const DrawBuffersRange& drawRange,
                                                    ShaderPropertySheet* properties)
{
    // Room grows 1, 2, 4, 8, so a renderer with one entry reserves space for just one, and five
    // entries take four reservations.
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.capacity() == 0 ? 1 : m_Entries.capacity() * 2);
    CanvasBatchEntry entry;
    entry.drawRange = drawRange;
    entry.properties = properties;
    // The list keeps its own reference, so the caller may release its one after the call.
    if (properties != nullptr)
        properties->AddRef();
    m_Entries.push_back(entry);
}

// Afterwards FillRenderNode refuses this renderer. Nodes filled earlier keep their copied entries
// with their own sheet references.
void CanvasBatchIntermediateRenderer::ReleaseGeometry()
{
    ReleaseCanvasEntrySheets(m_Entries.data(), int32_t(m_Entries.size()));
    m_Entries.clear_dealloc();
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

uint32_t CanvasBatchIntermediateRenderer::FillRenderNode(RenderNodeRequest& request)
{
    const uint32_t kNoNode = 0xFFFFFFFFu;
    // Checked before the base class fills a node, so these cases and a missing material leave the
    // request without a new node.
    if (m_Entries.empty() || m_VertexBuffer == nullptr || m_IndexBuffer == nullptr || request.pageBuffer == nullptr)
        return kNoNode;
    SharedMaterialData* material = AcquireCanvasBatchMaterialData(m_Material, m_UseClipRect != 0);
    if (material == nullptr)
        return kNoNode;

    const uint32_t index = BaseRenderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    if (node.materialCount < 1 || node.materials == nullptr)
    {
        // The node does not own this data yet, so it is released separately. After the assignment
        // to the node's material below, ReleaseRenderNodeReferences covers it.
        material->Release();
        ReleaseRenderNodeReferences(node);
        return kNoNode;
    }
    // The base class may have stored its own reference here; it is given up before the pointer is
    // replaced.
    if (node.materials[0].sharedData != nullptr)
        node.materials[0].sharedData->Release();
    node.materials[0].sharedData = material;
    // The cast keeps the 16 bits as they are, so a batch order of -1 is stored as 65535.
    node.canvasBatchOrder = uint16_t(m_BatchOrder);

    const size_t count = m_Entries.size();
    // One block holds the header followed directly by the entries, so the header's size must keep
    // the entries aligned.
    void* memory = request.pageBuffer->Allocate(sizeof(CanvasBatchNodeData) + count * sizeof(CanvasBatchEntry));
    if (memory == nullptr)
    {
        ReleaseRenderNodeReferences(node);
        return kNoNode;
    }
    CanvasBatchNodeData* data = new (memory) CanvasBatchNodeData();
    data->vertexBuffer = m_VertexBuffer;
    data->indexBuffer = m_IndexBuffer;
    data->vertexStride = m_VertexStride;
    data->vertexDeclaration = m_VertexDeclaration;
    data->entryCount = int32_t(count);
    data->entries = reinterpret_cast<CanvasBatchEntry*>(static_cast<uint8_t*>(memory) + sizeof(CanvasBatchNodeData));
    for (size_t i = 0; i < count; ++i)
    {
        // Copying an entry copies only the sheet pointer. The added reference lets the node
        // outlive the renderer's list, and CleanupNode gives it back.
        new (&data->entries[i]) CanvasBatchEntry(m_Entries[i]);
        if (data->entries[i].properties != nullptr)
            data->entries[i].properties->AddRef();
    }
    node.rendererData = data;
    node.drawCallback = &CanvasBatchIntermediateRenderer::DrawNode;
    node.batchCallback = nullptr;
    node.drawCustom = nullptr;
    node.cleanup = &CanvasBatchIntermediateRenderer::CleanupNode;
    return index;
}

// Draws all entries in one call, whatever the submesh index, and reads only the node's data, so
// the renderer itself is not needed here.
void CanvasBatchIntermediateRenderer::DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    (void)subMeshIndex;
    const CanvasBatchNodeData* data = static_cast<const CanvasBatchNodeData*>(node.rendererData);
    if (data == nullptr || data->vertexBuffer == nullptr || data->indexBuffer == nullptr)
        return;
    VertexStreamSource stream;
    stream.buffer = data->vertexBuffer;
    stream.stride = uint32_t(data->vertexStride);
    for (int32_t i = 0; i < data->entryCount; ++i)
    {
        const CanvasBatchEntry& entry = data->entries[i];
        // Applied just before the entry's own draw. An entry without a sheet applies nothing and
        // does not reset what an earlier entry set.
        if (entry.properties != nullptr)
            device.ApplyShaderProperties(*entry.properties);
        device.DrawBuffers(data->indexBuffer, &stream, 1, &entry.drawRange, 1, data->vertexDeclaration);
    }
}

void CanvasBatchIntermediateRenderer::CleanupNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue[size_t(nodeIndex)];
    if (CanvasBatchNodeData* data = static_cast<CanvasBatchNodeData*>(node.rendererData))
    {
        // Returns the sheet references taken in FillRenderNode. The block is not freed here, as it
        // belongs to the page buffer; a zero count makes a second cleanup harmless.
        ReleaseCanvasEntrySheets(data->entries, data->entryCount);
        data->entryCount = 0;
    }
}
