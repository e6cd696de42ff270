// MeshRenderer (ClassID 23, renderer type 1): draws the mesh its game
// object's MeshFilter names with the renderer's materials, optionally with
// the vertex streams of a second mesh after the mesh's own. It keeps both
// meshes resolved and registers as a user of each, so that edits and
// deletions reach it; its local bounds come from the mesh (or from the
// statically batched sub-meshes). Its render nodes carry their own
// references to the meshes' data, so a node drawn this frame never touches
// the component. Main thread, except where noted.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Graphics/Mesh.h"

class GfxDevice;
class RenderNodeQueue;
class SharedMeshData;
class MeshGPUData;
struct RenderNode;
struct RenderNodePrepareJob;

// What a mesh node carries in its renderer data: one reference each on the
// meshes' shared and GPU records (null when absent).
struct MeshRenderNodeData
{
    SharedMeshData* sharedData = nullptr;
    SharedMeshData* additionalSharedData = nullptr;
    MeshGPUData* gpuData = nullptr;
    MeshGPUData* additionalGpuData = nullptr;
    int32_t rendererInstanceID = 0;
    void* reserved[2] = {nullptr, nullptr};

    // The mesh's streams, then the additional mesh's; the index buffer of
    // the mesh. False (out cleared) when the mesh has no uploaded vertices.
    // Default streams and the declaration for channels unless append.
    bool GetDrawBuffers(MeshDrawBuffers& out, uint32_t channels, bool append) const;
    void Release();
};

class MeshRenderer final : public Renderer
{
    DOROD_DECLARE_OBJECT(MeshRenderer, Renderer)
    DOROD_DECLARE_SERIALIZE(MeshRenderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. No mesh, zero bounds. Main thread, or the loading thread
    // for mode 1.
    MeshRenderer(MemLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;

    // The mesh is written by the filter only.
    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMeshID() const { return m_Mesh; }
    void SetAdditionalVertexStreams(InstanceID mesh);
    InstanceID GetAdditionalVertexStreamsID() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }
    bool GetSkipBatchFlag() const { return m_SkipBatchFlag != 0; }

    // Resolves both meshes, relinks the user nodes (a new main mesh clears
    // the static batching info), then the local bounds.
    void UpdateCachedMesh();
    // From the mesh, one batched sub-mesh or the union of the batched ones;
    // zero without a mesh.
    void UpdateLocalBounds();
    // The static batching info, then the bounds it implies.
    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount);
    // A mesh's notifications (the handlers of the three mesh messages).
    void OnMeshDeleted(Mesh* mesh);

    InstanceID GetStaticBatchMeshID() const override;
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    // -1 without a mesh.
    int32_t AddAsRenderNode(RenderNodeRequest& request);

    // The transform-change handler of type 1.
    static void UpdateTransforms(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                 RendererType type);
    void UpdateTransformInfo(RendererUpdateJobData& data);

    // Fills data with new references on the cached meshes' records.
    void FillNodeData(MeshRenderNodeData& data) const;

private:
    Mesh* m_CachedMesh;
    Mesh* m_CachedAdditionalMesh;
    uint8_t m_SkipBatchFlag;
    MeshObjectUserNode m_MeshUserNode;
    MeshObjectUserNode m_AdditionalMeshUserNode;
    InstanceID m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

// Node functions of mesh nodes. Any thread the render loops draw on.
void DrawMeshRenderNode(GfxDevice& device, const RenderNode& node, int subMeshIndex);
void CleanupMeshRenderNode(RenderNodeQueue& queue, int32_t nodeIndex);
// The node-preparation functions of type 1, on the main thread and in jobs.
void PrepareMeshRenderNodes(RenderNodePrepareJob& job);
void PrepareMeshRenderNodesJob(RenderNodePrepareJob& job);
