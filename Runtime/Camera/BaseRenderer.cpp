/*
 * Fills render nodes, the per-draw records that draw code reads, from a renderer's cached state,
 * and keeps that state up to date. A renderer's update stores matrices and bounds through
 * SetTransformInfo; FillRenderNode later copies them into a queue slot, then adds probe data and
 * materials, in that order, because the probe step reads flags and bounds that the common step
 * wrote. Material arrays live in pages of a RenderNodePageBuffer, while the shared material data
 * and property sheets they point to are reference counted. Each filled node therefore owns
 * references that ReleaseRenderNodeReferences has to give back while the pages are still alive.
 * Jobs use a stricter material path that can refuse a node and undo its references.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cstring>

// Frame -1 marks a renderer that has had no transform yet, which SetTransformInfo tests. The flag
// word packs the defaults: for kRendererMesh it is 0x1 | 0x40 | 0x100 | 0x400 | 0x40000 = 0x40541,
// so both probe usage fields start at 0. The default group word 0xFFFFF000 splits into group id
// 0xFFFFF (no group) and order 0.
BaseRenderer::BaseRenderer(RendererType type)
    : m_TransformUpdateFrame(-1)
    , m_WorldMatrix(Matrix4x4f::identity)
    , m_PreviousWorldMatrix(Matrix4x4f::identity)
    , m_WorldAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , m_LocalAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , m_TransformType(0)
    , m_StaticBatchFirstSubMesh(0)
    , m_StaticBatchSubMeshCount(0)
    , m_SortingKey(kRendererDefaultSortingKey)
    , m_SortingGroupWord(kRendererDefaultSortingGroupWord)
    , m_PropertySheet(nullptr)
    , m_LightmapST(1, 1, 0, 0)
    , m_DynamicLightmapST(1, 1, 0, 0)
    , m_LightmapIndex(kRendererNoLightmap)
    , m_DynamicLightmapIndex(kRendererNoLightmap)
    , m_LightProbeHint(-1)
    , m_Flags((uint32_t(type) & kRendererTypeMask) | (1u << kRendererCastShadowsShift) | kRendererReceiveShadows |
              (1u << kRendererMotionVectorsShift) | kRendererDynamicOccludee)
    , m_LightProbeVolumeOverride(0)
    , m_ProbeAnchor(0)
{
}

BaseRenderer::~BaseRenderer()
{
    ReleasePropertySheet();
}

void BaseRenderer::ReleasePropertySheet()
{
    if (m_PropertySheet != nullptr)
    {
        // Only the renderer's own reference goes; nodes filled earlier took theirs in
        // FillRenderNodeCommon, so their sheet stays valid.
        m_PropertySheet->Release();
        // Nulling the pointer makes a second call do nothing, which matters because the destructor
        // calls this too.
        m_PropertySheet = nullptr;
    }
}

InstanceID BaseRenderer::GetOwnerInstanceID() const
{
    if (GetRendererType() > kRendererLastComponentType)
        return InstanceID(0);
    // The downcast is valid only because types up to 10 are the BaseRenderer part of a Renderer.
    // On an intermediate renderer it would yield a pointer to an object that does not exist, hence
    // the type test first.
    return static_cast<const Renderer*>(this)->GetInstanceID();
}

void BaseRenderer::InvokeRendererTypeCallbacks()
{
    // The callbacks build view-dependent geometry (view-aligned lines) for
    // the camera rendering now. Without a current camera the record stays
    // unfilled (its pixel rectangle reads as zero) and the matrix is the
    // identity; a camera not valid to render leaves the record unfilled but
    // still gives its matrix.
    CameraCullingParameters parameters;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    const RenderManager* manager = GetRenderManagerPtr();
    if (const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        camera->FillCullingParameters(parameters);
        worldToCamera = camera->GetWorldToCameraMatrix();
    }
    // The callback list takes an array of renderers, so this one is passed as an array of length 1
    // that lives only for the call.
    BaseRenderer* renderers[1] = {this};
    GlobalCallbacks::Get().rendererTypeCallbacks[GetRendererType()].Invoke(renderers, 1, parameters, worldToCamera);
}

void BaseRenderer::SetTransformInfo(const Matrix4x4f& world, const AABB& worldBounds, const AABB& localBounds,
                                    int32_t transformType, int32_t frame)
{
    // This must run before m_WorldMatrix is overwritten. Example: matrix A at frame 5 as the first
    // update gives previous A, current A; B again at frame 5 leaves previous at A, current B; C at
    // frame 6 gives previous B, current C. Repeated updates within a frame thus keep the motion
    // measured from the last frame.
    if (m_TransformUpdateFrame == -1)
        m_PreviousWorldMatrix = world;
    else if (m_TransformUpdateFrame != frame)
        m_PreviousWorldMatrix = m_WorldMatrix;
    m_WorldMatrix = world;
    m_WorldAABB = worldBounds;
    m_LocalAABB = localBounds;
    m_TransformType = transformType;
    m_TransformUpdateFrame = frame;
}

RenderNodePageBuffer::RenderNodePageBuffer(MemLabel label)
    : m_Label(label), m_Allocator(nullptr), m_Pages(label), m_Current(nullptr), m_Used(0), m_PageSize(0)
{
}

// Pages drawn from this allocator are not recorded in m_Pages, so this buffer does not free them;
// the label is the allocator's own.
RenderNodePageBuffer::RenderNodePageBuffer(RenderNodePageAllocator& allocator)
    : m_Label(allocator.GetLabel()), m_Allocator(&allocator), m_Pages(allocator.GetLabel()), m_Current(nullptr),
      m_Used(0), m_PageSize(0)
{
}

RenderNodePageBuffer::~RenderNodePageBuffer()
{
    Clear();
}

// Every pointer handed out from the buffer's own pages is dead after this. Resetting m_Current and
// the sizes forces the next Allocate to open a new page instead of writing into a freed one.
void RenderNodePageBuffer::Clear()
{
    for (uint8_t* page : m_Pages)
        MemoryFree(page, m_Label);
    m_Pages.clear_dealloc();
    m_Current = nullptr;
    m_Used = 0;
    m_PageSize = 0;
}

// Bump allocation: a request takes the next bytes of the current page, and single blocks are never
// returned. The tail of a page that is too short for a request is abandoned when a new page opens.
// Returns null when no page can be had.
void* RenderNodePageBuffer::Allocate(size_t bytes)
{
    // Rounds up to a multiple of 8 so that the next block stays 8-byte aligned: 13 becomes 20 & ~7
    // = 16, and 16 stays 16.
    bytes = (bytes + 7) & ~size_t(7);
    if (m_Current == nullptr || m_Used + bytes > m_PageSize)
    {
        // A request larger than the minimum page gets a page of exactly its own size, which it
        // fills at once, so the next non-empty request opens another page.
        const size_t size = bytes > kMinimumPageSize ? bytes : kMinimumPageSize;
        uint8_t* page = nullptr;
        if (m_Allocator != nullptr)
            page = m_Allocator->AllocatePage(size);
        else
        {
            page = static_cast<uint8_t*>(
                MemoryAllocate(size, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (page != nullptr)
                m_Pages.push_back(page);
        }
        // The current page and its fill level are untouched on failure, so a later, smaller
        // request can still be served from it.
        if (page == nullptr)
            return nullptr;
        m_Current = page;
        m_Used = 0;
        m_PageSize = size;
    }
    void* result = m_Current + m_Used;
    m_Used += bytes;
    return result;
}

// Gives back the references a filled node holds. The material array itself is page memory and is
// not freed here, so this has to run before the page buffer is cleared. Count and pointers are
// reset, so a second call on the same node releases nothing.
void ReleaseRenderNodeReferences(BaseRendererNode& node)
{
    // An entry may have null shared data when not even a default material was found, so each one
    // is tested.
    for (int32_t i = 0; i < node.materialCount && node.materials != nullptr; ++i)
        if (node.materials[i].sharedData != nullptr)
            node.materials[i].sharedData->Release();
    node.materialCount = 0;
    node.materials = nullptr;
    if (node.propertySheet != nullptr)
    {
        const_cast<ShaderPropertySheet*>(static_cast<const ShaderPropertySheet*>(node.propertySheet))->Release();
        node.propertySheet = nullptr;
    }
}

void BaseRenderer::FillRenderNodeCommon(BaseRenderer& renderer, float lodFade, BaseRendererNode& node)
{
    // Queue slots are uninitialised memory: every word the kind and the
    // device's batching read starts at its default (the kind's words cleared,
    // no proxy volume, no probes, no mesh, no callbacks).
    node = RenderNode();
    node.probeAnchorBounds = renderer.m_WorldAABB;

    node.worldMatrix = renderer.m_WorldMatrix;
    node.previousWorldMatrix = renderer.m_PreviousWorldMatrix;
    node.worldBounds = renderer.m_WorldAABB;
    node.localBounds = renderer.m_LocalAABB;
    node.transformType = renderer.m_TransformType;
    node.staticBatchFirstSubMesh = renderer.m_StaticBatchFirstSubMesh;
    node.staticBatchSubMeshCount = renderer.m_StaticBatchSubMeshCount;
    node.sortingKey = renderer.m_SortingKey;
    node.sortingGroupWord = renderer.m_SortingGroupWord;
    node.lightmapST = renderer.m_LightmapST;
    node.dynamicLightmapST = renderer.m_DynamicLightmapST;
    node.lightmapIndex = renderer.m_LightmapIndex;
    node.dynamicLightmapIndex = renderer.m_DynamicLightmapIndex;
    node.lightProbeHint = renderer.m_LightProbeHint;
    // The node gets its own copy of the flags, so later steps can change probe usages for this
    // draw without touching the renderer's settings.
    node.flags = renderer.m_Flags;

    if (ShaderPropertySheet* sheet = renderer.m_PropertySheet)
    {
        // This reference belongs to the node and keeps the sheet alive even if the renderer drops
        // its own before the node is drawn.
        sheet->AddRef();
        node.propertySheet = sheet;
        node.propertySheetHash = sheet->GetFullHash();
        node.propertySheetLayoutHash = sheet->GetLayoutHash();
        // Instanced drawing reads the same sheet as the node's block.
        node.SetPropertyBlock(sheet);
    }
    else
    {
        node.propertySheet = nullptr;
        node.propertySheetHash = 0;
        node.propertySheetLayoutHash = 0;
    }
    node.lodFade = lodFade;
    node.layer = renderer.GetLayer();
    node.rendererInstanceID = renderer.GetOwnerInstanceID();
    // A plain pointer with no reference taken: the renderer must outlive the node's use of it.
    node.renderer = &renderer;
}

// Expects FillRenderNodeCommon to have run on the node, since the usage is read from node.flags.
// It also writes the renderer's probe hint, so filling is not read-only for the renderer.
void BaseRenderer::FillNodeLightProbes(BaseRenderer& renderer, BaseRendererNode& node, const LightProbeData& probes)
{
    // The anchor is looked up in memory only, and only on the main thread:
    // the registry has no lock. A job fills the node as if it had none.
    Transform* anchor = nullptr;
    if (renderer.m_ProbeAnchor != InstanceID(0) && Thread::CurrentThreadIsMainThread())
    {
        Object* object = FindObjectInRegistry(renderer.m_ProbeAnchor);
        if (object != nullptr && object->Is<Transform>())
            anchor = static_cast<Transform*>(object);
    }
    ComputeProbeAnchor(anchor, renderer.m_WorldAABB, node.probeAnchorBounds, node.reflectionProbeIndices[0],
                       node.reflectionProbeIndices[1]);

    // A renderer that asks for a proxy volume takes the manager's volume of
    // its game object or of its override; without one (no manager, volumes
    // off, none found, or a fill off the main thread, where the registry
    // cannot be read) it falls back to blended probes.
    node.lightProbeProxyVolumeIndex = 0xFFFFFFFFu;
    // The usage is a two-bit field at bits 16 and 17: flags of 0x20000 give usage 2.
    uint32_t usage = (node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
    if (usage == 2)
    {
        const int volume = Thread::CurrentThreadIsMainThread() ? GetProbeVolumeIndex(renderer) : -1;
        if (volume >= 0)
            node.lightProbeProxyVolumeIndex = uint32_t(volume);
        else
        {
            usage = 1;
            // Only the node's field changes, for example from 0x20000 to 0x10000. The renderer
            // keeps asking for a volume, so a later fill on the main thread can still find one.
            node.flags = (node.flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
        }
    }
    LightProbeSample sample;
    // Starts from the sample for index -1, which is what nodes of a usage other than 1 carry.
    InitLightProbeSample(-1, sample);
    if (usage == 1)
    {
        if ((node.flags & kRendererLightProbesFromHint) != 0)
            InitLightProbeSample(renderer.m_LightProbeHint, sample);
        else
        {
            // Sampled where reflection probes are looked up: the anchor's
            // position, else the bounds' centre.
            node.lightProbePosition = node.probeAnchorBounds.m_Center;
            // The walk begins at the previous result, which keeps it short for renderers that move
            // little. The hint is replaced only when the search reports success, so a failed one
            // keeps the old start.
            if (FindLightProbeTetrahedron(probes, node.lightProbePosition, renderer.m_LightProbeHint, sample) != 0)
                renderer.m_LightProbeHint = sample.index;
        }
    }
    // The five words of the sample, then the hint it leaves.
    std::memcpy(node.lightProbeSample, &sample, sizeof(sample));
    // Index 5 follows the five words copied above, so the sample must not grow beyond them without
    // moving this slot.
    node.lightProbeSample[5] = renderer.m_LightProbeHint;
    node.lightProbeHint = renderer.m_LightProbeHint;
}

// Works on the node's copy of the flags alone; the renderer's own usages stay as set.
void BaseRenderer::ClearNodeProbeData(BaseRendererNode& node)
{
    node.flags &= ~(kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
    node.lightProbeProxyVolumeIndex = 0xFFFFFFFFu;
    node.reflectionProbeIndices[0] = -1;
    node.reflectionProbeIndices[1] = -1;
}

namespace
{
// Reserves the node's material array; null with a count of 0 when there is
// nothing to reserve or no memory.
RenderNodeMaterial* ReserveNodeMaterials(BaseRenderer& renderer, RenderNodePageBuffer& pages, BaseRendererNode& node)
{
    const int count = renderer.GetMaterialCount();
    node.materialCount = 0;
    node.materials = nullptr;
    if (count < 1)
        return nullptr;
    RenderNodeMaterial* materials =
        static_cast<RenderNodeMaterial*>(pages.Allocate(size_t(count) * sizeof(RenderNodeMaterial)));
    if (materials == nullptr)
        return nullptr;
    // Pointer and count are set together and only after the allocation succeeded, so loops bounded
    // by materialCount never index a null array.
    node.materials = materials;
    node.materialCount = count;
    return materials;
}

// The count is the number of entries already written, not the size of the array: later entries
// hold no valid pointers yet.
void ReleaseMaterialEntries(RenderNodeMaterial* materials, int count)
{
    for (int i = 0; i < count; ++i)
        if (materials[i].sharedData != nullptr)
            materials[i].sharedData->Release();
}

// A job gives up on a node: the materials taken so far and the sheet the
// common fill took go back, so the main thread's fill starts from nothing.
void GiveUpJobNodeReferences(RenderNodeMaterial* materials, int count, BaseRendererNode& node)
{
    ReleaseMaterialEntries(materials, count);
    node.materialCount = 0;
    node.materials = nullptr;
    if (node.propertySheet != nullptr)
    {
        const_cast<ShaderPropertySheet*>(static_cast<const ShaderPropertySheet*>(node.propertySheet))->Release();
        node.propertySheet = nullptr;
        // FillRenderNodeCommon gave the same sheet to the node's property block, so that pointer
        // has to go along with the reference.
        node.SetPropertyBlock(nullptr);
    }
}
} // namespace

void BaseRenderer::FillNodeMaterials(BaseRenderer& renderer, RenderNodePageBuffer& pages, BaseRendererNode& node)
{
    RenderNodeMaterial* materials = ReserveNodeMaterials(renderer, pages, node);
    for (int i = 0; i < node.materialCount; ++i)
    {
        Object* object = ResolveInstanceID(renderer.GetMaterialID(i));
        Material* material = object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
        // Read before the default is substituted, so a missing material gets queue -1 and not the
        // default material's own queue.
        int32_t queue = material != nullptr ? material->GetCustomRenderQueue() : -1;
        if (material == nullptr)
            material = GetDefaultMaterial();
        // The reference acquired here belongs to the node until ReleaseRenderNodeReferences.
        materials[i].sharedData = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
        materials[i].customRenderQueue = queue;
        materials[i].reserved = 0;
    }
}

// After false the node has lost its materials and sheet, so the retry has to begin again at
// FillRenderNodeCommon. A node with no materials, or no page memory for them, returns true with a
// count of 0.
bool BaseRenderer::FillNodeMaterialsFromJob(BaseRenderer& renderer, RenderNodePageBuffer& pages,
                                            BaseRendererNode& node)
{
    RenderNodeMaterial* materials = ReserveNodeMaterials(renderer, pages, node);
    for (int i = 0; i < node.materialCount; ++i)
    {
        const InstanceID id = renderer.GetMaterialID(i);
        Material* material = nullptr;
        int32_t queue = -1;
        if (id != 0)
        {
            // Looks only at objects already registered, unlike the ResolveInstanceID call of the
            // main-thread version. A nonzero id that is not found is a reason to defer, not to
            // fall back to the default material.
            Object* object = FindObjectInRegistry(id);
            material = object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
            if (material == nullptr)
            {
                // Entry i has not been written yet, so exactly i entries are released: a failure
                // at index 2 of 4 gives back entries 0 and 1.
                GiveUpJobNodeReferences(materials, i, node);
                return false;
            }
            queue = material->GetCustomRenderQueue();
        }
        else
        {
            material = FindDefaultMaterial();
        }
        // Null covers both a missing default material and shared data that is not ready; either
        // one defers the whole node.
        SharedMaterialData* data = material != nullptr ? material->GetSharedMaterialDataIfReady() : nullptr;
        if (data == nullptr)
        {
            GiveUpJobNodeReferences(materials, i, node);
            return false;
        }
        materials[i].sharedData = data;
        materials[i].customRenderQueue = queue;
        materials[i].reserved = 0;
    }
    return true;
}

// Usable as it stands for a kind that adds no draw data of its own. The common step resets the
// whole slot, so anything written to the node before this call is lost.
uint32_t BaseRenderer::FillRenderNode(RenderNodeRequest& request)
{
    BaseRendererNode& node = request.nodes[request.nodeIndex];
    FillRenderNodeCommon(*this, request.lodFade, node);
    // The request may bring its own probe data; otherwise the scene's current probes are used.
    if (request.lightProbes != nullptr)
        FillNodeLightProbes(*this, node, *request.lightProbes);
    else
        FillNodeLightProbes(*this, node, GetSceneLightingData().probes);
    if (request.pageBuffer != nullptr)
        FillNodeMaterials(*this, *request.pageBuffer, node);
    else
    {
        // Without a page buffer there is nowhere to put the array, so the node is left without
        // materials, though it still holds its sheet reference.
        node.materialCount = 0;
        node.materials = nullptr;
    }
    node.drawCallback = nullptr;
    node.batchCallback = nullptr;
    node.rendererData = nullptr;
    return request.nodeIndex;
}
