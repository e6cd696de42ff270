/*
 * Collects the state pushed into a UI element and carries the changed parts into its canvas'
 * records. Setters store a value and go through MarkChanged, which gathers bits in m_ChangeMask
 * and puts the renderer on its canvas' dirty list. SyncDirtyElement later hands that mask to
 * SyncRecord, for the main record and, if registered, the pop record. Moves, reparenting and
 * reordering arrive through three transform change systems that InitializeClass must have
 * registered first. m_Canvas is the canvas the element belongs to now, while the links name the
 * set that still holds its records, so the two can differ until the next collection.
 */
#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/UIMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace UI
{
namespace
{
// The renderers' change systems: moves (position, rotation, scale), parent
// changes and sibling-order changes.
TransformChangeSystemHandle s_RendererMoveSystem = kInvalidTransformChangeSystem;
TransformChangeSystemHandle s_RendererParentSystem = kInvalidTransformChangeSystem;
TransformChangeSystemHandle s_RendererOrderSystem = kInvalidTransformChangeSystem;

// Message callbacks are plain functions, so this forwards to the member. The unchecked cast relies
// on InitializeClass registering it for the CanvasRenderer type.
void RendererOnGroupChanged(Object* receiver, int, MessageData*)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void RendererOnHierarchyChanged(Object* receiver, int, MessageData*)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

// Runs one handler on the canvas renderer of each transform that the system reports as changed.
// The list is filled before the first handler runs. An invalid handle, meaning the class is not
// initialized yet, makes this a no-op.
void ForEachChangedRenderer(TransformChangeSystemHandle system, void (CanvasRenderer::*handler)())
{
    if (system == kInvalidTransformChangeSystem)
        return;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    const uint32_t count = GetTransformChangeDispatch().GetChangedTransforms(system, changed);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A change names a hierarchy and a node index; the owners array turns that into a
        // Transform. Nodes without an owner, a game object or a canvas renderer are skipped.
        Transform* transform = changed[i].hierarchy->owners[changed[i].nodeIndex];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (CanvasRenderer* renderer = go != nullptr ? go->QueryComponent<CanvasRenderer>() : nullptr)
            (renderer->*handler)();
    }
}

} // namespace

DOROD_IMPLEMENT_OBJECT(CanvasRenderer)

CanvasRenderer::CanvasRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode),
      m_ChangeMask(0),
      m_Registered(false),
      m_HasPopInstruction(0),
      m_Colour(1, 1, 1, 1),
      m_MeshData(nullptr),
      m_LocalMin(INFINITY, INFINITY, INFINITY),
      m_LocalMax(-INFINITY, -INFINITY, -INFINITY),
      m_MainTextureSize{0, 0, 0, 0},
      m_Format1Texture(false),
      m_Cull(false),
      m_Clipping(false),
      m_ClipRect(0, 0, 0, 0),
      m_Canvas(nullptr),
      m_VertexContribution(0),
      m_IndexContribution(0)
{
}

// Gives back the renderer's own mesh data reference. After CleanupBeforeDestroy it is already
// null, because Clear calls SetMesh(nullptr).
CanvasRenderer::~CanvasRenderer()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

void CanvasRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<CanvasRenderer>(), kOnCanvasGroupChanged, &RendererOnGroupChanged, nullptr);
    handler.SetMessageCallback(TypeOf<CanvasRenderer>(), kOnCanvasHierarchyChanged, &RendererOnHierarchyChanged,
                               nullptr);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    s_RendererMoveSystem = dispatch.RegisterSystem(7);
    s_RendererParentSystem = dispatch.RegisterSystem(16);
    s_RendererOrderSystem = dispatch.RegisterSystem(32);
}

void CanvasRenderer::CleanupClass()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.UnregisterSystem(s_RendererMoveSystem);
    dispatch.UnregisterSystem(s_RendererParentSystem);
    dispatch.UnregisterSystem(s_RendererOrderSystem);
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see no fields: the owner link is the builder's.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
}
DOROD_IMPLEMENT_SERIALIZE(CanvasRenderer)
// Data builders may list a canvas renderer with its (empty) fields.
template void CanvasRenderer::Transfer(JSONObjectReader& transfer);

// ---- marking ----

void CanvasRenderer::MarkChanged(uint16_t mask)
{
    // Bits add up until a sync clears them, so changes made before a canvas is found are not lost:
    // they wait in the mask, and registration with a canvas puts the renderer on the dirty list.
    m_ChangeMask |= mask;
    if (m_Canvas != nullptr)
        GetCanvasManager().AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& colour)
{
    m_Colour = colour;
    MarkChanged(kRendererMaskColour);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    // Without a mesh the box stays inverted, which counts as empty. UpdateCanvasBounds keeps it
    // empty, and its infinite rectangle lanes then fail the overlap test against any other
    // element.
    m_LocalMin = Vector3f(INFINITY, INFINITY, INFINITY);
    m_LocalMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    if (mesh != nullptr)
    {
        // The renderer keeps this reference until the next SetMesh or its destruction. The mesh
        // object itself is not stored, so its bounds are copied here too.
        m_MeshData = mesh->AcquireSharedData();
        m_LocalMin = mesh->GetBounds().GetMin();
        m_LocalMax = mesh->GetBounds().GetMax();
        // This limit only warns. A mesh with 10 sub-meshes keeps all 10 in the shared data, but
        // UpdateCounts and SyncRecord stop at 8.
        if (mesh->GetSubMeshCount() > size_t(kCanvasMaxSubMeshes))
            LogString(Format("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.",
                             mesh->GetName(), kCanvasMaxSubMeshes)
                          .c_str(),
                      "", 0, kLogModeWarning, mesh->GetInstanceID());
    }
    MarkChanged(kRendererMaskSetMesh);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    // A negative or unchanged count does nothing. Otherwise existing slots keep their material and
    // new ones start as none: going from 1 to 3 keeps slot 0 and adds two empty slots.
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count), kInstanceIDNone);
    MarkChanged(kRendererMaskMaterials);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_PopMaterials.size())
        return;
    m_PopMaterials.resize(size_t(count), kInstanceIDNone);
    MarkChanged(kRendererMaskMaterials);
}

// Shared by the normal and pop lists. The list is never grown here, so the count has to be set
// before a material can be placed; an index outside it logs an error and changes nothing. A null
// material stores the none ID.
void CanvasRenderer::SetMaterialAt(std::vector<InstanceID>& materials, Object* material, int index)
{
    if (index < 0 || size_t(index) >= materials.size())
    {
        LogString("Failed setting material. Index is out of bounds.", "", 0, kLogModeError, GetInstanceID());
        return;
    }
    const InstanceID id = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    if (materials[size_t(index)] == id)
        return;
    materials[size_t(index)] = id;
    MarkChanged(kRendererMaskMaterials);
}

void CanvasRenderer::SetMaterial(Object* material, int index)
{
    SetMaterialAt(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Object* material, int index)
{
    SetMaterialAt(m_PopMaterials, material, index);
}

InstanceID CanvasRenderer::GetMaterial(int index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : kInstanceIDNone;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    TextureID id;
    bool format1 = false;
    float size[4] = {0, 0, 0, 0};
    if (texture != nullptr)
    {
        // The slots of size are the two texel size values followed by the data width and height.
        // With a null texture the ID stays default and all four stay zero.
        id = texture->GetTextureID();
        texture->GetTexelSize(size[0], size[1]);
        size[2] = float(texture->GetDataWidth());
        size[3] = float(texture->GetDataHeight());
        format1 = texture->Is<Texture2D>() && static_cast<Texture2D*>(texture)->GetTextureFormat() == 1;
    }
    // Compared before the members are overwritten below; afterwards the old values would be gone
    // and no change could be seen.
    const bool changed = id != m_MainTexture || format1 != m_Format1Texture;
    m_MainTexture = id;
    m_Format1Texture = format1;
    std::memcpy(m_MainTextureSize, size, sizeof(size));
    if (changed)
        MarkChanged(kRendererMaskMaterials);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const TextureID id = texture != nullptr ? texture->GetTextureID() : TextureID();
    if (id == m_AlphaTexture)
        return;
    m_AlphaTexture = id;
    MarkChanged(kRendererMaskMaterials);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // The m_Clipping test matters because DisableRectClipping leaves the old rectangle in place:
    // enabling again with that same rectangle still has to mark the change.
    if (m_Clipping && m_ClipRect.x == rect.x && m_ClipRect.y == rect.y && m_ClipRect.width == rect.width &&
        m_ClipRect.height == rect.height)
        return;
    m_Clipping = true;
    m_ClipRect = rect;
    MarkChanged(kRendererMaskClipping);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_Clipping)
        return;
    m_Clipping = false;
    MarkChanged(kRendererMaskClipping);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkChanged(kRendererMaskCull);
}

// Marks no change bits. The flag decides whether the element needs a second record, so the canvas
// has to collect its records again rather than sync the existing ones.
void CanvasRenderer::SetHasPopInstruction(bool pop)
{
    if (pop == (m_HasPopInstruction != 0))
        return;
    m_HasPopInstruction = pop ? 1 : 0;
    if (m_Canvas != nullptr)
        m_Canvas->SetRecordFlags(kCanvasRebuildRecords);
}

// Resets mesh, colour, materials and textures; the pop materials, clipping, cull and pop flag are
// kept.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    if (!(m_Colour.r == 1.0f && m_Colour.g == 1.0f && m_Colour.b == 1.0f && m_Colour.a == 1.0f))
        m_Colour = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    // This mask carries the sync-while-inactive bit, so a renderer that is already deactivated but
    // still has a record gets the emptied state copied into it.
    MarkChanged(kRendererMaskClear);
}

// ---- queries ----

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    // The owner test is needed because CanvasRenderDataLink::Reset leaves absoluteDepth as it was;
    // without it an unregistered renderer would report its old depth.
    return m_MainLink.owner != nullptr ? m_MainLink.absoluteDepth : -1;
}

// Not a plain query: the update runs the transform handlers for all changed canvas renderers, not
// just this one, and can switch canvases and mark bits. A move (0x813) leaves 0x003 under this
// test and gives true; a colour change (0x840) leaves 0 and gives false.
bool CanvasRenderer::HasMoved()
{
    UpdateChangedTransforms();
    return (m_ChangeMask & 0x407) != 0;
}

// ---- the canvas ----

void RequestCanvasRecordRebuild(Canvas* canvas)
{
    // A canvas without records passes the request on to its parent. With C (empty) inside B (5
    // records) inside A, C and B are flagged and A is not. A null canvas does nothing.
    for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
    {
        // Read before the flag is set, so the stop test sees the canvas as it was on arrival.
        const bool hadRecords = !c->GetRecordSet().records.empty();
        c->SetRecordFlags(kCanvasRebuildRecords);
        if (hadRecords)
            break;
    }
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    // Has to happen while m_Canvas still names the old canvas, or that canvas' dirty list would
    // keep this renderer.
    if (m_Canvas != nullptr)
        GetCanvasManager().RemoveDirtyRenderer(m_Canvas, this);
    // At zero, the next UpdateCounts adds the element's full counts to the new canvas' totals
    // instead of a difference measured against the old one. The links are not touched here.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    m_Canvas = canvas;
    RequestCanvasRecordRebuild(canvas);
}

void CanvasRenderer::FindCanvas()
{
    GameObject* go = GetGameObjectPtr();
    Canvas* canvas =
        go != nullptr ? static_cast<Canvas*>(GetComponentInSelfOrParents(*go, TypeOf<Canvas>())) : nullptr;
    // Under the canvas it had (active again after the canvas's records were
    // collected without it, or moved within the canvas): the records are
    // collected again, with it at its place.
    if (canvas != nullptr && canvas == m_Canvas)
        RequestCanvasRecordRebuild(canvas);
    SetCanvas(canvas);
}

void CanvasRenderer::RegisterWithCanvas(Canvas& canvas, bool pop)
{
    // Switches canvas by hand instead of through SetCanvas, which would request another record
    // rebuild while the canvas is collecting.
    if (m_Canvas != &canvas)
    {
        if (m_Canvas != nullptr)
            GetCanvasManager().RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = &canvas;
    }
    canvas.RegisterRendererLink(pop ? m_PopLink : m_MainLink);
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    // Sets every change bit except sync-while-inactive, because a newly collected record has to be
    // filled completely, including its index.
    MarkChanged(kRendererMaskAttached);
}

void CanvasRenderer::ReleaseRecords()
{
    // Goes through each link's owner rather than m_Canvas, since after a change of canvas the
    // records may still sit in the previous one.
    for (CanvasRenderDataLink* link : {&m_MainLink, &m_PopLink})
        if (link->owner != nullptr && link->owner->canvas != nullptr)
            link->owner->canvas->UnregisterRendererLink(*link);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    // Requested first, since SetCanvas(nullptr) forgets the canvas and asks nobody to rebuild.
    if (m_Canvas != nullptr)
        RequestCanvasRecordRebuild(m_Canvas);
    SetCanvas(nullptr);
}

// ---- lifecycle ----

void CanvasRenderer::SetTransformInterest(bool interested)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (TransformChangeSystemHandle system : {s_RendererMoveSystem, s_RendererParentSystem, s_RendererOrderSystem})
        if (system != kInvalidTransformChangeSystem)
            dispatch.SetSystemInterested(*node.hierarchy, node.nodeIndex, system, interested);
}

void CanvasRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (!IsActive())
        return;
    // Registration happens once per activation; Deactivate clears the flag. The mark usually comes
    // before any canvas is known and then just waits in the mask.
    if (!m_Registered)
    {
        m_Registered = true;
        SetTransformInterest(true);
        MarkChanged(kRendererMaskAwake);
    }
    else if ((awakeMode & 1) != 0)
        return;
    // With bit 1 set in awakeMode the canvas lookup is left out, even on the first registration. A
    // renderer that still has its main link needs no lookup either.
    if ((awakeMode & 1) == 0 && m_MainLink.owner == nullptr)
        FindCanvas();
}

void CanvasRenderer::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    if (!m_Registered)
        return;
    m_Registered = false;
    // Pending transform changes are handled while this node is still registered with the systems,
    // before the next line withdraws it.
    if (deactivateMode == 0)
        UpdateChangedTransforms();
    SetTransformInterest(false);
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The order matters. Clear marks changes, which puts the renderer back on the dirty list while
    // m_Canvas is set, so the removal must follow it; setting m_Canvas to null then keeps later
    // marks from adding it again.
    ReleaseRecords();
    Clear();
    if (m_Canvas != nullptr)
        GetCanvasManager().RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = nullptr;
    Super::CleanupBeforeDestroy();
}

void CanvasRenderer::GameObjectWillBeDestroyed()
{
    SetCanvas(nullptr);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainLink.owner != nullptr && m_MainLink.owner->canvas != nullptr)
        m_MainLink.owner->canvas->SetRecordFlags(kCanvasRebuildRecords);
}

// ---- transform changes ----

void CanvasRenderer::OnTransformMoved()
{
    // Under a pixel-perfect canvas outside world space, a plain move is also announced as a change
    // of dimensions, so components on the object can react to the new position.
    if (m_Canvas != nullptr && m_Canvas->GetRenderMode() != kWorldSpace && m_Canvas->GetPixelPerfect())
        SendMessageAny(kOnRectTransformDimensionsChange, nullptr);
    MarkChanged(kRendererMaskMoved);
}

void CanvasRenderer::OnParentChanged()
{
    FindCanvas();
    // FindCanvas may have changed m_Canvas, but the main link still points into the set the
    // element was collected in. If that is another canvas, it must collect again to drop the
    // record.
    Canvas* owner = m_MainLink.owner != nullptr ? m_MainLink.owner->canvas : nullptr;
    if (owner != nullptr && owner != m_Canvas)
        owner->SetRecordFlags(kCanvasRebuildRecords);
}

void CanvasRenderer::OnSiblingOrderChanged()
{
    if (m_MainLink.owner != nullptr && m_MainLink.owner->canvas != nullptr)
        m_MainLink.owner->canvas->SetRecordFlags(kCanvasRebuildRecords);
}

void CanvasRenderer::UpdateChangedTransforms()
{
    // Parents go first, so that FindCanvas has settled m_Canvas before the move handler reads its
    // render mode and adds the renderer to its dirty list.
    ForEachChangedRenderer(s_RendererParentSystem, &CanvasRenderer::OnParentChanged);
    ForEachChangedRenderer(s_RendererOrderSystem, &CanvasRenderer::OnSiblingOrderChanged);
    ForEachChangedRenderer(s_RendererMoveSystem, &CanvasRenderer::OnTransformMoved);
}

// ---- sync ----

void CanvasRenderer::UpdateCounts()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0, indices = 0;
    if (!m_Cull && m_MeshData != nullptr)
    {
        const size_t subCount = std::min(m_MeshData->subMeshes.size(), size_t(kCanvasMaxSubMeshes));
        for (size_t i = 0; i < subCount; ++i)
        {
            vertices += int32_t(m_MeshData->subMeshes[i].vertexCount);
            indices += int32_t(m_MeshData->subMeshes[i].indexCount);
        }
        // The pop flag is 0 or 1, so the shift doubles the counts for an element drawn twice: 4
        // vertices and 6 indices become 8 and 12. A culled element or one without a mesh counts as
        // 0.
        vertices <<= m_HasPopInstruction;
        indices <<= m_HasPopInstruction;
    }
    CanvasRecordSet& set = m_Canvas->GetRecordSet();
    if (vertices != m_VertexContribution)
    {
        // With a total of 100, an old contribution of 40 and a new one of 60, this gives 60 + 60 =
        // 120. The clamp keeps the remainder from going below zero if the total is smaller than
        // the old contribution.
        set.vertexTotal = std::max(set.vertexTotal - m_VertexContribution, 0) + vertices;
        m_VertexContribution = vertices;
    }
    if (indices != m_IndexContribution)
    {
        set.indexTotal = std::max(set.indexTotal - m_IndexContribution, 0) + indices;
        m_IndexContribution = indices;
    }
}

// Copies into one record the parts whose bits are set in mask. link.owner must not be null. The
// two records differ in their materials and index; mesh, colour, clipping and the rest are the
// same in both.
void CanvasRenderer::SyncRecord(CanvasRenderData& record, bool pop, uint16_t mask)
{
    const std::vector<InstanceID>& materials = pop ? m_PopMaterials : m_Materials;
    const CanvasRenderDataLink& link = pop ? m_PopLink : m_MainLink;
    CanvasRecordSet& set = *link.owner;
    // The used count needs both counts; only the mesh and material steps
    // write it.
    int32_t subMeshCount = 0, materialCount = 0;
    if (mask & (kRendererMeshChanged | kRendererMaterialsChanged))
    {
        subMeshCount =
            m_MeshData != nullptr ? int32_t(std::min(m_MeshData->subMeshes.size(), size_t(kCanvasMaxSubMeshes))) : 0;
        materialCount = int32_t(std::min(materials.size(), size_t(kCanvasMaxSubMeshes)));
    }
    if (mask & kRendererRecordAttached)
        record.index = link.recordIndex;
    if (mask & kRendererTransformChanged)
    {
        GameObject* go = GetGameObjectPtr();
        Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
        const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        // World-to-local of the topmost canvas times the element's local-to-world takes element
        // points straight into the topmost canvas' space.
        MultiplyMatrices3x4(set.rootWorldToLocal, localToWorld, record.matrix);
    }
    if (mask & kRendererCullChanged)
    {
        UpdateCounts();
        record.cull = m_Cull;
    }
    if (mask & kRendererMeshChanged)
    {
        UpdateCounts();
        // The record holds a reference of its own beside the renderer's, so SetMesh can release
        // the old data at once while the record goes on using it until the next sync.
        if (m_MeshData != nullptr)
            m_MeshData->Acquire();
        record.ReleaseMeshData();
        record.meshData = m_MeshData;
        for (int32_t i = 0; i < subMeshCount; ++i)
            record.subMeshes[i] = m_MeshData->subMeshes[size_t(i)];
        // Each sub-mesh needs a material: 3 sub-meshes with 2 materials give 2. The material step
        // repeats this, since either side can change alone.
        record.usedCount = std::min(subMeshCount, materialCount);
    }
    if (mask & kRendererLocalBoundsChanged)
    {
        record.localMin = m_LocalMin;
        record.localMax = m_LocalMax;
    }
    // Must come after the transform and local bounds steps, because it computes from the record's
    // matrix, localMin and localMax.
    if (mask & kRendererCanvasBoundsStale)
    {
        record.UpdateCanvasBounds();
    }
    if (mask & kRendererClippingChanged)
    {
        record.clipping = m_Clipping;
        record.clipRect = m_ClipRect;
    }
    if (mask & kRendererColourChanged)
        record.colour = m_Colour;
    if (mask & kRendererGroupAlphaChanged)
    {
        GameObject* go = GetGameObjectPtr();
        Transform* from = go != nullptr ? go->QueryTransform() : nullptr;
        record.inheritedAlpha = GetCanvasGroupAlpha(from, m_Canvas != nullptr ? m_Canvas->GetTransformPtr() : nullptr,
                                                    1.0f);
    }
    if (mask & kRendererMaterialsChanged)
    {
        for (int32_t i = 0; i < materialCount; ++i)
            record.materials[i] = materials[size_t(i)];
        record.usedCount = std::min(subMeshCount, materialCount);
        record.mainTexture = m_MainTexture;
        record.alphaTexture = m_AlphaTexture;
        std::memcpy(record.mainTextureSize, m_MainTextureSize, sizeof(m_MainTextureSize));
        record.format1Texture = m_Format1Texture;
    }
    // Bits outside 0xC13 always ask for new batches: a colour change, 0x840, leaves 0x040. The
    // bounds, transform and clipping bits (0x013) do so only together with 0x800: a move, 0x813,
    // leaves 0 here but passes the second test. A mask of just 0x003 would update the record and
    // leave the batches alone.
    const uint16_t alwaysRebuild = uint16_t(mask & ~(0x013 | 0x400 | 0x800));
    if (alwaysRebuild != 0 || ((mask & 0x013) != 0 && (mask & 0x800) != 0))
        set.flags |= kCanvasRebuildBatches;
}

void CanvasRenderer::SyncChanges()
{
    // Both records get the same mask; SyncDirtyElement clears the member only after this returns.
    // It has also checked that the main link has an owner, which the next line relies on.
    const uint16_t mask = m_ChangeMask;
    if (CanvasRenderData* record = m_MainLink.owner->GetRecord(m_MainLink))
        SyncRecord(*record, false, mask);
    if (m_PopLink.owner != nullptr)
        if (CanvasRenderData* record = m_PopLink.owner->GetRecord(m_PopLink))
            SyncRecord(*record, true, mask);
}

} // namespace UI

void RegisterClass_CanvasRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::CanvasRenderer>(222, "CanvasRenderer", "UI", false, true);
    // These callbacks set up the message reactions and change systems; without them the renderer
    // would hear of no moves, reparenting or canvas group changes.
    desc.initializeClass = &UI::CanvasRenderer::InitializeClass;
    desc.cleanupClass = &UI::CanvasRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
