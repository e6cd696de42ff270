/*
 * Connects a mesh to the render queue: the component keeps pointers to its main and additional
 * mesh, follows their changes, and fills render nodes that can be drawn without the component.
 * Mesh messages reach it through user nodes linked into the meshes and lead to new bounds or
 * dropped pointers. Filling a node uploads pending mesh data, then places a MeshRenderNodeData in
 * the queue's page memory with counted references to the mesh's records. The draw callback reads
 * just that data, and the cleanup callback gives the references back, so each filled node needs
 * its cleanup. Uploads are left to the main thread; the job version of the fill path defers such
 * entries.
 */
#include "Runtime/Graphics/MeshRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/MeshGPUData.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <limits>
#include <new>

DOROD_IMPLEMENT_OBJECT(MeshRenderer)

static_assert(sizeof(MeshRenderNodeData) == 56, "a mesh node's data is 56 bytes");

namespace
{
// Null when the message carries no data, which OnMeshDeleted takes to mean both meshes.
Mesh* MeshOfMessage(MessageData* data)
{
    return data != nullptr ? data->GetData<Mesh*>() : nullptr;
}

// Serves both the bounds and the general modification message. The cast holds because it is
// registered for the MeshRenderer type.
void MeshRendererOnBoundsChanged(Object* receiver, int, MessageData*)
{
    static_cast<MeshRenderer*>(receiver)->UpdateLocalBounds();
}

void MeshRendererOnMeshDeleted(Object* receiver, int, MessageData* data)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(MeshOfMessage(data));
}

// True when vertices or indices changed since the last upload. A null mesh has nothing pending, so
// the optional additional mesh can be passed unchecked.
bool HasPendingUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0;
}

// The shared node fields of both fill paths; false when the page buffer has
// no room (nothing is held then).
bool SetMeshNodeFields(const MeshRenderer& renderer, RenderNodePageBuffer& pages, RenderNode& node)
{
    void* memory = pages.Allocate(sizeof(MeshRenderNodeData));
    if (memory == nullptr)
        return false;
    // Built in place inside page memory, so it is never deleted; Release gives up its references
    // instead.
    MeshRenderNodeData* data = new (memory) MeshRenderNodeData();
    renderer.FillNodeData(*data);
    // GetCachedMesh is used without a check here: both callers have already turned away a renderer
    // with no mesh.
    node.staticBatchMeshID = int32_t(renderer.GetCachedMesh()->GetMeshID());
    node.rendererData = data;
    // The device's batching reads the mesh's records through its own reference.
    if (data->sharedData != nullptr)
        data->sharedData->AddRefThreadSafe();
    // The record now has two references for this node, one in the data and one in meshData.
    // CleanupMeshRenderNode releases them separately.
    node.meshData = data->sharedData;
    node.drawCallback = &DrawMeshRenderNode;
    node.batchCallback = nullptr;
    node.drawCustom = nullptr;
    node.cleanup = &CleanupMeshRenderNode;
    return true;
}

// Turns the run of mesh entries at job.position into nodes. The job variant hands an entry to the
// main thread when it needs an upload or its materials cannot be filled there; the other variant
// does that work on the spot.
template<bool kInJob>
void PrepareMeshNodes(RenderNodePrepareJob& job)
{
    for (; job.position < job.endPosition; ++job.position)
    {
        const SceneNode& entry = job.CurrentSceneNode();
        // Stops without advancing, so job.position is left on the first entry of another type.
        if (GetRenderNodeEntryType(entry) != kRendererMesh)
            break;
        MeshRenderer* renderer = static_cast<MeshRenderer*>(static_cast<Renderer*>(entry.renderer));
        // Skipped entries take no output slot, which keeps the finished nodes packed.
        if ((entry.flags & kSceneNodePendingRemoval) != 0 || renderer->GetCachedMesh() == nullptr)
            continue;
        Mesh* mesh = renderer->GetCachedMesh();
        Mesh* additional = renderer->GetCachedAdditionalMesh();
        if constexpr (kInJob)
        {
            // Uploads touch the device: the main thread does them.
            if (HasPendingUpload(mesh) || HasPendingUpload(additional))
            {
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else
        {
            if (HasPendingUpload(mesh))
                mesh->UploadToGPU();
            if (HasPendingUpload(additional))
                additional->UploadToGPU();
        }
        // The slot is claimed only by the increment at the end of the loop. An entry that is
        // deferred or fails leaves outputIndex alone, and the next entry fills the same slot.
        RenderNode& node = job.nodes[job.outputIndex];
        BaseRenderer::FillRenderNodeCommon(*renderer, GetRenderNodeLODFade(job), node);
        if ((job.GetFlags() & kRenderNodePrepareLightProbes) != 0)
            BaseRenderer::FillNodeLightProbes(*renderer, node, job.GetLightProbes());
        if constexpr (kInJob)
        {
            if (!BaseRenderer::FillNodeMaterialsFromJob(*renderer, *job.pageBuffer, node))
            {
                DeferRenderNodeToMainThread(job);
                continue;
            }
        }
        else
            BaseRenderer::FillNodeMaterials(*renderer, *job.pageBuffer, node);
        if (!SetMeshNodeFields(*renderer, *job.pageBuffer, node))
        {
            // The common and material steps may already have put references in the node; they are
            // released before the slot is used again.
            ReleaseRenderNodeReferences(node);
            continue;
        }
        // Bit 0 is set when batching is not skipped, bit 1 when the node has no static batch
        // sub-meshes. An ordinary renderer gets 3, a statically batched one with the skip flag
        // gets 0.
        node.batchKeys[0] = (renderer->GetSkipBatchFlag() ? 0u : 1u) | (node.staticBatchSubMeshCount == 0 ? 2u : 0u);
        ++job.outputIndex;
    }
}
} // namespace

// ---- Node data ----------------------------------------------------------------------------

bool MeshRenderNodeData::GetDrawBuffers(MeshDrawBuffers& out, uint32_t channels, bool append) const
{
    // Without an uploaded format or any vertices there is nothing to draw. Failure resets out even
    // when appending, so streams collected by an earlier call are lost too.
    if (gpuData == nullptr || gpuData->vertexFormat == nullptr || sharedData == nullptr ||
        sharedData->vertices.vertexCount == 0)
    {
        out = MeshDrawBuffers();
        return false;
    }
    // Appending keeps the index buffer, declaration and streams already in out and puts this
    // mesh's streams behind them.
    if (!append)
    {
        out = MeshDrawBuffers();
        out.indexBuffer = gpuData->indexBuffer;
    }
    uint32_t available = gpuData->vertexFormat->GetChannelMask();
    const uint32_t ownCount = gpuData->vertexFormat->GetStreamCount();
    // The mesh's own streams must all fit, or the call fails; a partial set would not match the
    // vertex format.
    if (out.streamCount + ownCount > kMaxVertexStreams)
    {
        out = MeshDrawBuffers();
        return false;
    }
    for (uint32_t s = 0; s < ownCount; ++s)
        out.streams[out.streamCount + s] = gpuData->streams[s];
    out.streamCount += ownCount;
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalGpuData != nullptr && additionalGpuData->vertexFormat != nullptr && additionalSharedData != nullptr &&
        additionalSharedData->vertices.vertexCount != 0)
    {
        const uint32_t extraCount = additionalGpuData->vertexFormat->GetStreamCount();
        // Additional streams are optional: if they do not fit, they are left out and the draw goes
        // on with the mesh alone.
        if (out.streamCount + extraCount <= kMaxVertexStreams)
        {
            for (uint32_t s = 0; s < extraCount; ++s)
                out.streams[out.streamCount + s] = additionalGpuData->streams[s];
            out.streamCount += extraCount;
            available |= additionalGpuData->vertexFormat->GetChannelMask();
            // Set only when the streams were really added, so the declaration built below
            // describes exactly the streams in out.
            additionalFormat = additionalGpuData->vertexFormat;
        }
    }
    if (!append)
    {
        // Gets both the wanted and the available channels, which tells it what the meshes do not
        // supply. It runs after the additional streams are in, so their channels count as
        // available.
        if (GfxDevice* device = GetGfxDevice())
            BindDefaultVertexStreams(*device, out, sharedData->vertices.vertexCount, channels, available);
        out.declaration = gpuData->vertexFormat->GetVertexDeclaration(channels, additionalFormat, false);
    }
    return true;
}

// Gives back what FillNodeData acquired. The pointers are nulled afterwards, so a second call does
// nothing.
void MeshRenderNodeData::Release()
{
    if (sharedData != nullptr)
        sharedData->ReleaseThreadSafe();
    if (additionalSharedData != nullptr)
        additionalSharedData->ReleaseThreadSafe();
    if (gpuData != nullptr)
        gpuData->Release();
    if (additionalGpuData != nullptr)
        additionalGpuData->Release();
    sharedData = additionalSharedData = nullptr;
    gpuData = additionalGpuData = nullptr;
}

// Draws one sub-mesh from the node's data alone, without touching the component or the Mesh.
// Returns without drawing when data, buffers or vertices are lacking.
void DrawMeshRenderNode(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    const MeshRenderNodeData* data = static_cast<const MeshRenderNodeData*>(node.rendererData);
    if (data == nullptr || data->sharedData == nullptr || data->sharedData->subMeshes.empty() ||
        data->gpuData == nullptr || data->gpuData->vertexFormat == nullptr)
        return;
    // Asks for the channels that the two meshes provide together.
    uint32_t channels = data->gpuData->vertexFormat->GetChannelMask();
    if (data->additionalGpuData != nullptr && data->additionalGpuData->vertexFormat != nullptr)
        channels |= data->additionalGpuData->vertexFormat->GetChannelMask();
    MeshDrawBuffers buffers;
    if (!data->GetDrawBuffers(buffers, channels, false))
        return;
    const dynamic_array<SubMeshRange>& subMeshes = data->sharedData->subMeshes;
    // Clamps the index into range: with 3 sub-meshes, -1 becomes 0 and 7 becomes 2. The empty
    // check above keeps size() - 1 from wrapping around.
    const size_t index = std::min(size_t(std::max(subMeshIndex, 0)), subMeshes.size() - 1);
    // Quads need the tessellation stages; strips drawn through them become triangles.
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = GetSubMeshDrawRange(subMeshes[index], tessellation);
    if (range.vertexCount == 0)
        return;
    // The property sheet is optional; when there is one, it has to be set before the draw call
    // that uses it.
    if (const ShaderPropertySheet* sheet = static_cast<const ShaderPropertySheet*>(node.propertySheet))
        device.SetShaderProperties(*sheet);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1,
                       buffers.declaration);
}

// Releases the data's references and the separate one in meshData. The data's memory belongs to
// the page buffer and is not freed here.
void CleanupMeshRenderNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue[size_t(nodeIndex)];
    if (MeshRenderNodeData* data = static_cast<MeshRenderNodeData*>(node.rendererData))
        data->Release();
    if (node.meshData != nullptr)
        node.meshData->ReleaseThreadSafe();
    node.meshData = nullptr;
}

// Main thread entry: uploads pending meshes itself.
void PrepareMeshRenderNodes(RenderNodePrepareJob& job)
{
    PrepareMeshNodes<false>(job);
}

// Job entry: defers instead of uploading.
void PrepareMeshRenderNodesJob(RenderNodePrepareJob& job)
{
    PrepareMeshNodes<true>(job);
}

// ---- The component ------------------------------------------------------------------------

MeshRenderer::MeshRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererMesh, label, mode), m_CachedMesh(nullptr), m_CachedAdditionalMesh(nullptr), m_SkipBatchFlag(0),
      m_MeshUserNode(this), m_AdditionalMeshUserNode(this), m_Mesh(kInstanceIDNone)
{
    // No mesh is cached yet, so this gives an empty box at the origin.
    UpdateLocalBounds();
}

// The nodes sit in lists reached from the meshes. Left linked, they would let a mesh notify an
// object that no longer exists.
MeshRenderer::~MeshRenderer()
{
    m_MeshUserNode.Unlink();
    m_AdditionalMeshUserNode.Unlink();
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The additional mesh is passed on as a reference, while m_Mesh is not transferred here and
    // gets its value from SetSharedMesh.
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kHideInEditorMask);
}

DOROD_IMPLEMENT_SERIALIZE(MeshRenderer)
// Data builders give a mesh renderer's fields in JSON.
template void MeshRenderer::Transfer(JSONObjectReader& transfer);

// Unlinks before the base class cleans up, so no mesh message arrives at a half torn down
// renderer.
void MeshRenderer::CleanupBeforeDestroy()
{
    m_MeshUserNode.Unlink();
    m_AdditionalMeshUserNode.Unlink();
    Super::CleanupBeforeDestroy();
}

// The base call comes first; after it the loaded mesh reference can be resolved to a pointer.
void MeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    UpdateCachedMesh();
}

// Stores the ID and resolves it at once. An ID that resolves to no mesh leaves the renderer
// without one.
void MeshRenderer::SetSharedMesh(InstanceID mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(InstanceID mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

// Resolves both references and relinks just the ones that changed. The bounds are recomputed in
// any case, so setting the same mesh again still refreshes them.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_Mesh).Get();
    if (mesh != m_CachedMesh)
    {
        // The batch info is a range of sub-meshes in the old mesh and means nothing in another
        // one. With no mesh cached before, as on the first resolve after loading, the info is
        // kept.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        // The node leaves the old mesh's list before it joins the new one, as a node can be in one
        // list at a time.
        m_MeshUserNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshUserNode);
    }
    Mesh* additional = m_AdditionalVertexStreams.Get();
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        m_AdditionalMeshUserNode.Unlink();
        if (additional != nullptr)
            additional->AddObjectUser(m_AdditionalMeshUserNode);
    }
    UpdateLocalBounds();
}

// Drops the cached pointers to a mesh that is going away; a null mesh drops both. The stored
// references stay as they are, so a later UpdateCachedMesh resolves them again.
void MeshRenderer::OnMeshDeleted(Mesh* mesh)
{
    // Only the mesh that goes is dropped: the other one still draws.
    if (mesh == nullptr || mesh == m_CachedMesh)
    {
        m_CachedMesh = nullptr;
        m_MeshUserNode.Unlink();
    }
    if (mesh == nullptr || mesh == m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = nullptr;
        m_AdditionalMeshUserNode.Unlink();
    }
    UpdateLocalBounds();
}

// Picks the local box: empty without a mesh, the whole mesh's bounds without static batching,
// otherwise the union of the boxes in the batch range. It has to run again whenever the mesh or
// the range changes.
void MeshRenderer::UpdateLocalBounds()
{
    const uint16_t first = GetStaticBatchFirstSubMesh();
    const uint16_t count = GetStaticBatchSubMeshCount();
    if (m_CachedMesh == nullptr)
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else if (count == 0)
        m_LocalAABB = m_CachedMesh->GetBounds();
    else
    {
        const float inf = std::numeric_limits<float>::infinity();
        // Starts inside out, so the first box replaces both corners. If no sub-mesh is in range,
        // lo.x stays above hi.x and the result is an empty box.
        Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
        const size_t subMeshCount = m_CachedMesh->GetSubMeshCount();
        // The range is cut at the mesh's end: first 2 and count 3 on a mesh with 4 sub-meshes
        // visits 2 and 3.
        for (size_t i = first; i < size_t(first) + count && i < subMeshCount; ++i)
        {
            const AABB& box = m_CachedMesh->GetSubMesh(i).localAABB;
            lo = Min(lo, box.GetCenter() - box.GetExtent());
            hi = Max(hi, box.GetCenter() + box.GetExtent());
        }
        // Corners back to center and extent: x from -1 to 5 gives center 2 and extent 3.
        m_LocalAABB = lo.x <= hi.x ? AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    BoundsChanged();
}

// The local box depends on the range, so it is recomputed along with it.
void MeshRenderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    Renderer::SetStaticBatchInfo(firstSubMesh, subMeshCount);
    UpdateLocalBounds();
}

// No ID unless the renderer has both a mesh and a static batch range.
InstanceID MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && GetStaticBatchSubMeshCount() != 0 ? m_CachedMesh->GetInstanceID()
                                                                        : kInstanceIDNone;
}

// Overwrites data without releasing it, so it must hold no references on entry. Each record
// acquired here is owned by data until its Release.
void MeshRenderer::FillNodeData(MeshRenderNodeData& data) const
{
    data = MeshRenderNodeData();
    if (m_CachedMesh != nullptr)
    {
        data.sharedData = m_CachedMesh->AcquireSharedData();
        data.gpuData = m_CachedMesh->AcquireGPUData();
    }
    if (m_CachedAdditionalMesh != nullptr)
    {
        data.additionalSharedData = m_CachedAdditionalMesh->AcquireSharedData();
        data.additionalGpuData = m_CachedAdditionalMesh->AcquireGPUData();
    }
    data.rendererInstanceID = int32_t(GetInstanceID());
}

int32_t MeshRenderer::AddAsRenderNode(RenderNodeRequest& request)
{
    // -1 means that no node was added.
    if (m_CachedMesh == nullptr || request.pageBuffer == nullptr)
        return -1;
    if (HasPendingUpload(m_CachedMesh))
        m_CachedMesh->UploadToGPU();
    const uint32_t index = Renderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    if (!SetMeshNodeFields(*this, *request.pageBuffer, node))
    {
        // The base fill has already produced the index, so the node stays in the queue; without
        // data and draw callback it carries nothing to draw.
        node.rendererData = nullptr;
        node.drawCallback = nullptr;
    }
    return int32_t(index);
}

uint32_t MeshRenderer::FillRenderNode(RenderNodeRequest& request)
{
    // The -1 for no node becomes 0xFFFFFFFF here, which is not a usable index.
    return uint32_t(AddAsRenderNode(request));
}

// Computes the world matrix and box from the current local box. A renderer without a transform is
// placed at the origin by the identity matrix.
void MeshRenderer::UpdateTransformInfo(RendererUpdateJobData& data)
{
    Transform* transform = GetTransformForRendering();
    const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const int32_t transformType = transform != nullptr ? int32_t(transform->GetTransformType()) : 0;
    const AABB local = m_LocalAABB;
    const AABB worldBounds = TransformAABB(local, world);
    SetTransformInfo(world, worldBounds, local, transformType, data.frame);
    const int32_t handle = GetSceneHandle();
    // The bounds array is indexed by scene handle, so it is written only for a handle within the
    // scene's renderer count.
    if (data.sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
        data.sceneBounds[handle] = worldBounds;
}

// Goes from each transform to its game object and on to the MeshRenderer there; nodes where one of
// these is null are passed over.
void MeshRenderer::UpdateTransforms(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                    RendererType type)
{
    (void)type;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* owner = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
        MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer != nullptr)
            renderer->UpdateTransformInfo(data);
    }
}

void MeshRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMeshBounds, &MeshRendererOnBoundsChanged, nullptr);
    handler.SetMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMesh, &MeshRendererOnBoundsChanged, nullptr);
    // The delete message alone names Mesh as its data type, matching the Mesh pointer its callback
    // reads; the other two ignore their data.
    handler.SetMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMeshDelete, &MeshRendererOnMeshDeleted,
                               TypeOf<Mesh>());
    RegisterRenderNodeCallbacks(kRendererMesh, &PrepareMeshRenderNodes, &PrepareMeshRenderNodesJob, nullptr, nullptr);
    GetRendererUpdateManager().RegisterDispatchUpdate(kRendererMesh, &MeshRenderer::UpdateTransforms,
                                                      &RendererUpdateManager::CreateJobData,
                                                      &RendererUpdateManager::CreateJobDataExtra,
                                                      &RendererUpdateManager::DestroyJobData);
}

// Replaces the node callbacks with null, so the queue no longer points at the functions here.
void MeshRenderer::CleanupClass()
{
    RegisterRenderNodeCallbacks(kRendererMesh, nullptr, nullptr, nullptr, nullptr);
}

void RegisterClass_MeshRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshRenderer>(23, "MeshRenderer", "", false, true);
    // Both hooks are put in the description before it is registered.
    desc.initializeClass = &MeshRenderer::InitializeClass;
    desc.cleanupClass = &MeshRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
