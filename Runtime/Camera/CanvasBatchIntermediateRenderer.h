// The one-frame renderer of one canvas batch: the canvas' vertex and index
// buffers, the batch's draw ranges with their property sheets and the
// material, drawn by the cameras the canvas is emitted to. The buffers stay
// the canvas': the batch is one of the canvas' asset users and lets go of
// them when the canvas' geometry goes, adding no node afterwards.
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/AssetUserList.h"
#include "Runtime/Utilities/DynamicArray.h"

class GfxBuffer;
class GfxDevice;
class RenderNodeQueue;
class SharedMaterialData;
class VertexDeclaration;
struct RenderNode;

// One draw range of a batch and its sheet (one reference held, may be null).
struct CanvasBatchEntry
{
    DrawBuffersRange drawRange;
    ShaderPropertySheet* properties = nullptr;
};

// What a canvas batch node carries in its renderer data, in the queue's pages.
struct CanvasBatchNodeData
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int32_t vertexStride = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    int32_t entryCount = 0;
    CanvasBatchEntry* entries = nullptr;
};

// The keyword the batch's material draws with when the batch clips.
extern const char* const kCanvasClipRectKeyword;

class CanvasBatchIntermediateRenderer final : public IntermediateRenderer, public AssetUser
{
public:
    // The new renderer, already queued for camera cameraID (every camera
    // with 0); null when no pool block or no list could take it.
    // canvasUsers is the asset-user list of the canvas whose buffers these
    // are (null: none to listen to).
    static CanvasBatchIntermediateRenderer* Create(AssetUserList* canvasUsers, GfxBuffer* vertexBuffer,
                                                   VertexDeclaration* vertexDeclaration, int32_t vertexStride,
                                                   GfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                   int16_t batchOrder, const AABB& localBounds, InstanceID material,
                                                   int32_t layer, int32_t castShadows, bool receiveShadows,
                                                   int32_t cameraID, bool useClipRect);

    // Releases the geometry and leaves the canvas' user list.
    ~CanvasBatchIntermediateRenderer() override;
    // Blocks come from and go back to the class's pool.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void AddBatchEntry(const DrawBuffersRange& drawRange, ShaderPropertySheet* properties);
    // Drops the entries' sheets and forgets the buffers.
    void ReleaseGeometry();
    // The canvas' geometry is going.
    void AssetDestroyed() override { ReleaseGeometry(); }
    void AssetChanged() override {}
    // No node without entries, buffers or a resolving
    // material; the node's material is the material's data with the clip
    // keyword as this batch asks, the shared material is left as it is.
    uint32_t FillRenderNode(RenderNodeRequest& request) override;

    int16_t GetBatchOrder() const { return m_BatchOrder; }
    bool GetUseClipRect() const { return m_UseClipRect != 0; }
    int GetEntryCount() const { return int(m_Entries.size()); }
    const CanvasBatchEntry& GetEntry(int index) const { return m_Entries[size_t(index)]; }

    // Node functions: every entry, its sheet applied first, drawn from the
    // canvas' buffers; the clean-up drops the node's sheet references.
    static void DrawNode(GfxDevice& device, const RenderNode& node, int subMeshIndex);
    static void CleanupNode(RenderNodeQueue& queue, int32_t nodeIndex);

private:
    CanvasBatchIntermediateRenderer();

    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    int32_t m_VertexStride = 0;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    int16_t m_BatchOrder = 0;
    uint8_t m_UseClipRect = 0;
    dynamic_array<CanvasBatchEntry> m_Entries;
    // Linked into the canvas' asset users while its geometry lives.
    AssetUserNode m_CanvasUserNode;
};

// The material data a clipping (or plain) batch of material draws with: the
// material's own data when its clip keyword already matches, else a copy
// with the keyword as asked, kept while the material's data stays the same.
// One reference for the caller; null when the material has no data.
SharedMaterialData* AcquireCanvasBatchMaterialData(InstanceID material, bool clip);
// Drops the kept copies (the runtime clean-up; tests).
void ClearCanvasBatchMaterialVariants();
// Copies kept (tests).
int GetCanvasBatchMaterialVariantCount();
// Blocks of the pool in use (tests).
int GetCanvasBatchIntermediateRendererCount();
