/*
 * Turns a skeleton's slots into a mesh each frame, with one submesh per run of slots sharing a
 * material. Reset drops the old state, makes the skeleton and two meshes from the data asset, then
 * runs a first LateUpdate. LateUpdate measures the slots in one pass, rebuilds triangles through
 * AddSubmesh if the structure changed, fills the vertex buffers in a second pass and uploads them.
 * The two meshes take turns, and each has its own record of what it was built from, so changes are
 * judged against the mesh about to be written.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilitySubmeshRenderer.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// The kind of a drawn attachment.
enum class DrawnKind
{
    kNone,
    kRegion,
    kMesh,
    kWeighted,
};

// Whether a non-null object is a T: its own class answers at once, the
// general check covers subclasses.
template <class T> bool IsA(vo::Vo2ZozObject* object)
{
    return object->klass == T::vo_Class() || vo::As<T>(object) != nullptr;
}

// LateUpdate calls this in both passes and AddSubmesh calls it again, with the same flag each
// time. Their vertex and index counts agree only because they all decide here what is drawn.
DrawnKind KindOf(Attachment_o* a, bool drawMeshes)
{
    if (a == nullptr)
        return DrawnKind::kNone;
    if (IsA<RegionAttachment_o>(a))
        return DrawnKind::kRegion;
    if (!drawMeshes)
        return DrawnKind::kNone;
    if (IsA<MeshAttachment_o>(a))
        return DrawnKind::kMesh;
    if (IsA<WeightedMeshAttachment_o>(a))
        return DrawnKind::kWeighted;
    // Any other attachment type takes its place in the draw order but adds no vertices.
    return DrawnKind::kNone;
}

// object cast to T, raising as a cast does when it is not one.
template <class T> T* CastTo(vo::Vo2ZozObject* object)
{
    if (object == nullptr || object->klass == T::vo_Class())
        return static_cast<T*>(object);
    return static_cast<T*>(vo::CastClass(object, T::vo_Class()));
}

// The casts are unchecked, so kind must be what KindOf gave for this same attachment.
vo::Vo2ZozObject* RendererObjectOf(Attachment_o* a, DrawnKind kind)
{
    switch (kind)
    {
    case DrawnKind::kRegion:
        return static_cast<RegionAttachment_o*>(a)->rendererObject;
    case DrawnKind::kMesh:
        return static_cast<MeshAttachment_o*>(a)->rendererObject;
    case DrawnKind::kWeighted:
        return static_cast<WeightedMeshAttachment_o*>(a)->rendererObject;
    default:
        return nullptr;
    }
}

// One colour per attachment: alpha premultiplied into the channels, alpha 0
// for additive slots; every product in float, truncated at the end.
Color32_v AttachmentColor(Skeleton_o* skeleton, Slot_o* slot, float r, float g, float b, float a)
{
    // With skeleton and attachment at 1 and slot alpha 0.5, 127.5 becomes 127. The channels below
    // are scaled by this whole number: a red product of 0.5 gives 63.5, stored as 63.
    const int32_t alpha = vo::ConvertToInt32(((skeleton->a * 255.0f) * slot->a) * a);
    const float fa = static_cast<float>(alpha);
    Color32_v c;
    c.r = static_cast<uint8_t>(vo::ConvertToInt32(((skeleton->r * slot->r) * r) * fa));
    c.g = static_cast<uint8_t>(vo::ConvertToInt32(((skeleton->g * slot->g) * g) * fa));
    c.b = static_cast<uint8_t>(vo::ConvertToInt32(((skeleton->b * slot->b) * b) * fa));
    c.a = slot->data->blendMode == 1 ? 0 : static_cast<uint8_t>(alpha);
    return c;
}

// Each mirroring reverses the winding and two cancel out, so only the parity counts. A bone with
// worldFlipX set and a worldScaleX of -1 is not flipped.
bool IsFlipped(Bone_o* bone)
{
    int odd = 0;
    odd ^= bone->worldFlipX ? 1 : 0;
    odd ^= bone->worldFlipY ? 1 : 0;
    odd ^= bone->worldScaleX < 0.0f ? 1 : 0;
    odd ^= bone->worldScaleY < 0.0f ? 1 : 0;
    return odd != 0;
}

int32_t InstanceIdOf(Material_o* m)
{
    return m != nullptr ? m->GetInstanceID() : 0;
}

// Makes room and sets the count first, because the elements are written straight into the backing
// array. The target keeps its own storage, so later changes to the source list do not reach it.
template <class A> void CopyListInto(ExposedList<A>* to, ExposedList<A>* from)
{
    to->GrowIfNeeded(from->Count);
    to->Count = from->Count;
    for (int32_t i = 0; i < from->Count; ++i)
        to->Data()[i] = from->Data()[i];
}
} // namespace

// Calls Reset through the class's method entry, so a subclass's override runs. The method is
// looked up once and kept; a null self raises.
void SkeletonRenderer_Reset(SkeletonRenderer_o* self)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(SkeletonRenderer_o::vo_Class(), "Reset");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}

void SkeletonRenderer_LateUpdate(SkeletonRenderer_o* self)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(SkeletonRenderer_o::vo_Class(), "LateUpdate");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}

// Goes through the virtual call, so a derived component's own Reset runs on waking too.
void SkeletonRenderer_o::Awake()
{
    SkeletonRenderer_Reset(this);
}

void SkeletonRenderer_o::DestroyMesh(Mesh_o* mesh)
{
    if (Application_o::isPlaying())
        Object_o::Destroy(mesh);
    else
        Object_o::DestroyImmediate(mesh);
}

// Either mesh may be absent, since Reset can return before making them. The fields are cleared
// afterwards so that nothing holds a destroyed mesh.
void SkeletonRenderer_o::OnDestroy()
{
    if (Object_o::op_Implicit(meshA))
        DestroyMesh(meshA);
    if (Object_o::op_Implicit(meshB))
        DestroyMesh(meshB);
    meshA = nullptr;
    meshB = nullptr;
}

Mesh_o* SkeletonRenderer_o::NewMesh()
{
    Mesh_o* mesh = vo::New<Mesh_o>();
    mesh->set_name(vo::StringNew(kSkeletonMeshName));
    mesh->set_hideFlags(61);
    // LateUpdate uploads new vertices into these meshes again and again, which is the use a
    // dynamic mesh is meant for.
    mesh->MarkDynamic();
    return mesh;
}

// The list is a snapshot: a child added later gets no mesh until this runs again.
void SkeletonRenderer_o::CollectSubmeshRenderers()
{
    childSubmeshRenderers = Component_GetComponentsInChildrenOf<SkeletonUtilitySubmeshRenderer_o>(this);
}

// Can be called repeatedly. Everything from the previous run is released first, so each early
// return leaves an empty, invalid renderer and not a half-built one.
void SkeletonRenderer_o::Reset()
{
    // The filter and the renderer let go of the mesh and material before the meshes are destroyed.
    if (Object_o::op_Implicit(meshFilter))
        meshFilter->set_sharedMesh(nullptr);
    meshRenderer = GetComponent<MeshRenderer_o>();
    if (Object_o::op_Implicit(meshRenderer))
        meshRenderer->set_sharedMaterial(nullptr);
    if (Object_o::op_Implicit(meshA))
        DestroyMesh(meshA);
    if (Object_o::op_Implicit(meshB))
        DestroyMesh(meshB);

    bufferState = vo::New<SkeletonMeshState_o>();
    meshA = nullptr;
    meshB = nullptr;
    colorBuffer = nullptr;
    uvBuffer = nullptr;
    positionBuffer = nullptr;
    // LateUpdate produces at least one submesh, so a length of 0 can't match its count, and the
    // first run after a reset builds materials and triangles.
    assignedMaterials = vo::Array<Material_o*>::New(0);
    submeshMaterials->Clear();
    submeshes->Clear();
    skeleton = nullptr;
    // LateUpdate does nothing while this is false. It turns true only once the skeleton data has
    // been loaded.
    isValid = false;

    if (!Object_o::op_Implicit(skeletonDataAsset))
    {
        if (logMissingData)
            Debug_o::LogError(vo::StringNew(kSkeletonDataMissing), this);
        return;
    }
    SkeletonData_o* data = skeletonDataAsset->GetSkeletonData(false);
    if (data == nullptr)
        return;

    isValid = true;
    meshFilter = GetComponent<MeshFilter_o>();
    meshRenderer = GetComponent<MeshRenderer_o>();
    meshA = NewMesh();
    meshB = NewMesh();
    // Length 0 makes the first frame with any vertices allocate all three buffers together; until
    // then colours and UVs stay null.
    positionBuffer = vo::Array<Vector3_v>::New(0);
    skeleton = vo::New<Skeleton_o>(data);

    // An empty name or the default skin's name leaves the skeleton with the skin state it was
    // created with.
    if (!IsNullOrEmpty(startSkinName) && !vo::StringTextEquals(startSkinName, vo::StringNew(kDefaultSkinName)))
        skeleton->SetSkinByName(startSkinName);

    // The names are resolved to slots of this skeleton, because LateUpdate compares slot pointers.
    // Slots of the previous skeleton would never match, hence the refill.
    separatorSlots->Clear();
    if (separatorSlotNames != nullptr)
        for (uintptr_t i = 0; i < separatorSlotNames->maxLength; ++i)
            separatorSlots->Add(skeleton->FindSlot(separatorSlotNames->Data()[i]));

    // This has to precede the update, which hands the mesh to these children and, with the own
    // renderer off, goes on only if there are some.
    CollectSubmeshRenderers();
    // The update comes before OnRebuild, so listeners are told after the first mesh has been
    // worked out.
    SkeletonRenderer_LateUpdate(this);
    if (OnRebuild != nullptr)
        OnRebuild->Invoke(this);
}

// Compares with the record of the mesh about to be written. The other mesh was written more
// recently, but its triangles say nothing about this one's.
bool SkeletonRenderer_o::SubmeshArgumentsDiffer(ExposedList<AddSubmeshArguments_v>* arguments)
{
    ExposedList<AddSubmeshArguments_v>* last =
        (useMeshA ? bufferState->forMeshA : bufferState->forMeshB)->submeshArguments;
    // Equal counts also keep the indexing below inside both lists.
    if (arguments->Count != last->Count)
        return true;
    for (int32_t i = 0; i < arguments->Count; ++i)
        if (!arguments->Data()[i].Equals(last->Data()[i]))
            return true;
    return false;
}

void SkeletonRenderer_o::LateUpdate()
{
    if (!isValid)
        return;
    // A disabled renderer does not end the work by itself: child submesh renderers may still show
    // parts of the mesh.
    const bool rendererOn = Object_o::op_Implicit(meshRenderer) && meshRenderer->get_enabled();
    if (!rendererOn && (childSubmeshRenderers == nullptr || childSubmeshRenderers->maxLength == 0))
        return;

    ExposedList<Slot_o*>* drawOrder = skeleton->drawOrder;
    Slot_o** slots = drawOrder->Data();
    const int32_t n = drawOrder->Count;
    // working is filled afresh on each run, while current is what the target mesh was last built
    // from and is overwritten only at the end.
    SkeletonMeshBufferState_o* working = bufferState->working;
    SkeletonMeshBufferState_o* current = useMeshA ? bufferState->forMeshA : bufferState->forMeshB;

    working->attachments->Clear();
    working->ResizeForSlots(n);
    working->submeshArguments->Clear(false);
    // The raw pointers are taken after the resize, since resizing may replace the arrays behind
    // the lists.
    Attachment_o** attachments = working->attachments->Data();
    bool* flips = working->flips->Data();

    // The count test also guards the comparison in the loop, which reads current by slot index
    // only while mustRebuild is false.
    bool mustRebuild = current->forceRebuild || current->attachments->Count != n ||
                       current->fixedTriangles != fixedTriangles;

    // First pass: what each slot draws, the counts and the submesh splits.
    int32_t vertexCount = 0;
    int32_t submeshFirstSlot = 0;
    int32_t submeshFirstVertex = 0;
    int32_t submeshTriangles = 0;
    Material_o* prevMaterial = nullptr;
    for (int32_t i = 0; i < n; ++i)
    {
        Slot_o* slot = slots[i];
        Attachment_o* a = slot->attachment;
        // Without keepFrontFacing each flip is recorded as false, so a mirrored bone causes no
        // triangle rebuild.
        const bool flip = keepFrontFacing && IsFlipped(slot->bone);
        const DrawnKind kind = KindOf(a, drawMeshAttachments);
        int32_t vertices = 0;
        int32_t indices = 0;
        Material_o* material = nullptr;
        if (kind != DrawnKind::kNone)
        {
            // The material hangs on the atlas page: attachment to region, region to page, page to
            // material. A missing region or page raises; only a missing material is tolerated.
            AtlasRegion_o* region = CastTo<AtlasRegion_o>(RendererObjectOf(a, kind));
            material = CastTo<Material_o>(vo::NullCheck(vo::NullCheck(region)->page)->rendererObject);
            if (material == nullptr)
            {
                // A page without a material would be drawn with another
                // page's: the attachment is left out.
                if (!missingMaterialLogged)
                {
                    missingMaterialLogged = true;
                    Debug_o::LogWarning(vo::Concat(kPageWithoutMaterial, a->get_Name()), this);
                }
                // The null goes into the working list, so AddSubmesh and the second pass leave out
                // the same slot and vertex indices stay aligned.
                a = nullptr;
            }
        }
        // Stored for empty slots as well, so both lists have an entry for each place in the draw
        // order.
        flips[i] = flip;
        attachments[i] = a;
        if (!mustRebuild)
            mustRebuild = a != current->attachments->Data()[i] || flip != current->flips->Data()[i];
        // An empty slot leaves prevMaterial alone, so it does not part two neighbours of the same
        // material. The separator test is skipped with it.
        if (a == nullptr || kind == DrawnKind::kNone)
            continue;
        switch (kind)
        {
        case DrawnKind::kRegion:
            vertices = 4;
            indices = 6;
            break;
        case DrawnKind::kMesh:
        {
            auto* mesh = static_cast<MeshAttachment_o*>(a);
            // The array holds x and y in turn: 8 floats are 4 vertices.
            vertices = static_cast<int32_t>(mesh->vertices->maxLength) / 2;
            indices = static_cast<int32_t>(mesh->triangles->maxLength);
            break;
        }
        default:
        {
            auto* mesh = static_cast<WeightedMeshAttachment_o*>(a);
            // Weighted meshes are counted by their UV pairs, one per vertex; the second pass and
            // AddSubmesh count them the same way.
            vertices = static_cast<int32_t>(mesh->uvs->maxLength) / 2;
            indices = static_cast<int32_t>(mesh->triangles->maxLength);
            break;
        }
        }
        // The same material object has the same instance: no split.
        bool split = prevMaterial != material && Object_o::op_Implicit(prevMaterial) &&
                     InstanceIdOf(prevMaterial) != InstanceIdOf(material);
        if (!split && separatorSlots->Count > 0)
            for (int32_t k = 0; k < separatorSlots->Count; ++k)
                if (separatorSlots->Data()[k] == slot)
                {
                    split = true;
                    break;
                }
        if (split)
        {
            // The slot range excludes its end. With two regions of one material in slots 0 and 1
            // and a region of another in slot 2, the first entry covers slots 0 to 2 with 12
            // indices from vertex 0, and the closing one slots 2 to 3 with 6 indices from vertex
            // 8.
            working->submeshArguments->Add(AddSubmeshArguments_v{prevMaterial, submeshFirstSlot, i, submeshTriangles,
                                                                 submeshFirstVertex, false});
            submeshFirstSlot = i;
            submeshFirstVertex = vertexCount;
            submeshTriangles = 0;
        }
        submeshTriangles += indices;
        vertexCount += vertices;
        prevMaterial = material;
    }
    // Closes the open run. It is added even when nothing is drawn, with a null material and no
    // indices, so the list is never empty and exactly one entry is marked last.
    working->submeshArguments->Add(
        AddSubmeshArguments_v{prevMaterial, submeshFirstSlot, n, submeshTriangles, submeshFirstVertex, true});

    // Materials and triangles, when the structure changed for this mesh.
    ExposedList<AddSubmeshArguments_v>* arguments = working->submeshArguments;
    // The materials are compared as well as this mesh's record, because the renderer's material
    // array is shared by both meshes and may have been changed on the other one's turn. Equal
    // lengths keep the loop below in range.
    bool keep = !mustRebuild && arguments->Count == static_cast<int32_t>(assignedMaterials->maxLength) &&
                !SubmeshArgumentsDiffer(arguments);
    for (int32_t i = 0; keep && i < arguments->Count; ++i)
        keep = assignedMaterials->Data()[i] == arguments->Data()[i].material;
    bool uploadTriangles = false;
    if (!keep)
    {
        // Only the materials are cleared. The submeshes stay, so AddSubmesh can use their triangle
        // arrays again.
        submeshMaterials->Clear();
        for (int32_t i = 0; i < arguments->Count; ++i)
            AddSubmesh(arguments->Data()[i], working->flips);
        if (submeshMaterials->Count == static_cast<int32_t>(assignedMaterials->maxLength))
        {
            for (int32_t i = 0; i < submeshMaterials->Count; ++i)
                assignedMaterials->Data()[i] = submeshMaterials->Data()[i];
        }
        else
        {
            assignedMaterials = vo::Array<Material_o*>::New(submeshMaterials->Count);
            for (int32_t i = 0; i < submeshMaterials->Count; ++i)
                assignedMaterials->Data()[i] = submeshMaterials->Data()[i];
        }
        if (Object_o::op_Implicit(meshRenderer))
            meshRenderer->set_sharedMaterials(reinterpret_cast<vo::Array<Object_o*>*>(assignedMaterials));
        uploadTriangles = true;
    }

    // Buffers: grown to the vertex count, never shrunk; the unused tail at
    // the origin.
    const int32_t oldLength = static_cast<int32_t>(positionBuffer->maxLength);
    if (oldLength < vertexCount)
    {
        positionBuffer = vo::Array<Vector3_v>::New(vertexCount);
        colorBuffer = vo::Array<Color32_v>::New(vertexCount);
        uvBuffer = vo::Array<Vector2_v>::New(vertexCount);
        // Clearing removes the triangles too, so both meshes are marked; a mark stays until that
        // mesh has had its triangles uploaded.
        meshA->Clear();
        meshB->Clear();
        bufferState->forMeshA->forceRebuild = true;
        bufferState->forMeshB->forceRebuild = true;
    }
    else if (vertexCount < bufferState->vertexCount)
    {
        Vector3_v* positions = positionBuffer->Data();
        // Only what the last run used needs zeroing, as everything beyond it is zero already.
        // Going from 12 vertices to 8 clears positions 8 to 11.
        for (int32_t i = vertexCount; i < bufferState->vertexCount; ++i)
            positions[i] = Vector3_v{0.0f, 0.0f, 0.0f};
    }
    bufferState->vertexCount = vertexCount;

    // Second pass: positions, colours and UVs, and the bounds.
    Vector3_v boundsMin{0.0f, 0.0f, 0.0f};
    Vector3_v boundsMax{0.0f, 0.0f, 0.0f};
    // With no vertices the bounds stay a point at the origin, and the start values below never
    // reach the mesh.
    if (vertexCount > 0)
    {
        // Depth follows the place in the draw order, empty slots included. Three slots at a step
        // of -0.5 lie at 0, -0.5 and -1, so zmin is -1 and zmax is 0.
        const float depth = slotDepthStep * static_cast<float>(n - 1);
        const float zmin = slotDepthStep > 0.0f ? 0.0f : depth;
        const float zmax = slotDepthStep > 0.0f ? depth : 0.0f;
        // The start values lie far outside usual coordinates, so the first vertex replaces them.
        float minX = 2147483648.0f;
        float minY = 2147483648.0f;
        float maxX = -2147483648.0f;
        float maxY = -2147483648.0f;
        Vector3_v* positions = positionBuffer->Data();
        Color32_v* colors = colorBuffer->Data();
        Vector2_v* uvs = uvBuffer->Data();
        auto extend = [&](float x, float y) {
            if (x < minX)
                minX = x;
            if (x > maxX)
                maxX = x;
            if (y < minY)
                minY = y;
            if (y > maxY)
                maxY = y;
        };
        int32_t v = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            Slot_o* slot = slots[i];
            Attachment_o* a = attachments[i];
            const float z = slotDepthStep * static_cast<float>(i);
            switch (KindOf(a, drawMeshAttachments))
            {
            case DrawnKind::kRegion:
            {
                auto* region = static_cast<RegionAttachment_o*>(a);
                region->ComputeWorldVertices(slot->bone, worldVertexScratch);
                const float* w = worldVertexScratch->Data();
                const float* uv = region->uvs->Data();
                // Corners 1 (left bottom), 4 (right bottom), 2 (left top), 3 (right top).
                static constexpr int kCorner[4] = {0, 3, 1, 2};
                const Color32_v color = AttachmentColor(skeleton, slot, region->r, region->g, region->b, region->a);
                for (int k = 0; k < 4; ++k)
                {
                    // Corner numbers become float offsets: k = 1 picks corner 3, whose x and y are
                    // floats 6 and 7. AddSubmesh's index pattern relies on this order of left
                    // bottom, right bottom, left top, right top.
                    const int c = kCorner[k] * 2;
                    positions[v + k] = Vector3_v{w[c], w[c + 1], z};
                    colors[v + k] = color;
                    uvs[v + k] = Vector2_v{uv[c], uv[c + 1]};
                    extend(w[c], w[c + 1]);
                }
                v += 4;
                break;
            }
            case DrawnKind::kMesh:
            case DrawnKind::kWeighted:
            {
                // Both pointers below come from unchecked casts, and only the one that plain
                // selects may be read.
                const bool plain = IsA<MeshAttachment_o>(a);
                auto* mesh = static_cast<MeshAttachment_o*>(a);
                auto* weighted = static_cast<WeightedMeshAttachment_o*>(a);
                vo::Array<float>* meshUvs = plain ? mesh->uvs : weighted->uvs;
                const int32_t floats =
                    static_cast<int32_t>(plain ? mesh->vertices->maxLength : weighted->uvs->maxLength);
                // The scratch array grows and is then shared by later attachments, so it can be
                // longer than needed; floats, not its length, bounds the copy.
                if (static_cast<int32_t>(worldVertexScratch->maxLength) < floats)
                    worldVertexScratch = vo::Array<float>::New(floats);
                if (plain)
                    mesh->ComputeWorldVertices(slot, worldVertexScratch);
                else
                    weighted->ComputeWorldVertices(slot, worldVertexScratch);
                const Color32_v color =
                    plain ? AttachmentColor(skeleton, slot, mesh->r, mesh->g, mesh->b, mesh->a)
                          : AttachmentColor(skeleton, slot, weighted->r, weighted->g, weighted->b, weighted->a);
                const float* w = worldVertexScratch->Data();
                const float* uv = meshUvs->Data();
                for (int32_t k = 0; k < floats / 2; ++k)
                {
                    positions[v] = Vector3_v{w[2 * k], w[2 * k + 1], z};
                    colors[v] = color;
                    uvs[v] = Vector2_v{uv[2 * k], uv[2 * k + 1]};
                    extend(w[2 * k], w[2 * k + 1]);
                    ++v;
                }
                break;
            }
            default:
                break;
            }
        }
        boundsMin = Vector3_v{minX, minY, zmin};
        boundsMax = Vector3_v{maxX, maxY, zmax};
    }

    // Upload into the mesh of this frame.
    Mesh_o* target = useMeshA ? meshA : meshB;
    if (Object_o::op_Implicit(meshFilter))
        meshFilter->set_sharedMesh(target);
    // The whole buffer is uploaded, including any unused tail. Vertices go in before the triangles
    // that index them.
    target->set_vertices(positionBuffer);
    // Both are null until a frame has had vertices to draw.
    if (colorBuffer != nullptr)
        target->set_colors32(colorBuffer);
    if (uvBuffer != nullptr)
        target->set_uv(uvBuffer);
    if (uploadTriangles)
    {
        // The count is set first, as SetTriangles addresses submeshes by index.
        target->set_subMeshCount(submeshMaterials->Count);
        for (int32_t k = 0; k < submeshMaterials->Count; ++k)
            target->SetTriangles(submeshes->Data()[k]->triangles, k);
        // Cleared only here, after this mesh really has its triangles.
        current->forceRebuild = false;
    }
    const Vector3_v size{boundsMax.x - boundsMin.x, boundsMax.y - boundsMin.y, boundsMax.z - boundsMin.z};
    // From x = -1 to x = 3 the size is 4 and the centre -1 + 2 = 1.
    const Vector3_v centre{boundsMin.x + size.x * 0.5f, boundsMin.y + size.y * 0.5f, boundsMin.z + size.z * 0.5f};
    Bounds_v bounds{};
    bounds.Constructor(centre, size);
    target->set_bounds(bounds);

    // Normals and tangents are constant, so they are set only when the buffers grew and the meshes
    // were cleared.
    if (oldLength < vertexCount && addNormals)
    {
        auto* normals = vo::Array<Vector3_v>::New(vertexCount);
        for (int32_t i = 0; i < vertexCount; ++i)
            normals->Data()[i] = Vector3_v{0.0f, 0.0f, -1.0f};
        Mesh_o* other = useMeshA ? meshB : meshA;
        // The other mesh was cleared as well and needs its vertices before it can take normals of
        // the same length.
        other->set_vertices(positionBuffer);
        meshA->set_normals(normals);
        meshB->set_normals(normals);
        if (addTangents)
        {
            auto* tangents = vo::Array<Vector4_v>::New(vertexCount);
            for (int32_t i = 0; i < vertexCount; ++i)
                tangents->Data()[i] = Vector4_v{0.0f, 0.0f, 1.0f, 0.0f};
            meshA->set_tangents(tangents);
            meshB->set_tangents(tangents);
        }
    }

    // Remember what this mesh was built from.
    current->fixedTriangles = fixedTriangles;
    current->attachments->Clear();
    // The lists are copied, not handed over, because working is refilled on the next run, when the
    // other mesh is current.
    CopyListInto(current->attachments, working->attachments);
    CopyListInto(current->flips, working->flips);
    CopyListInto(current->submeshArguments, working->submeshArguments);

    if (childSubmeshRenderers != nullptr)
        for (uintptr_t i = 0; i < childSubmeshRenderers->maxLength; ++i)
        {
            SkeletonUtilitySubmeshRenderer_o* child = childSubmeshRenderers->Data()[i];
            if (!Object_o::op_Implicit(child))
                continue;
            // The cast to unsigned turns a negative index into a huge one, so a single comparison
            // rejects both ends. A child whose submesh doesn't exist has its renderer switched
            // off.
            if (static_cast<uintptr_t>(child->submeshIndex) < assignedMaterials->maxLength)
                child->SetMesh(meshRenderer, target, assignedMaterials->Data()[child->submeshIndex]);
            else if (Object_o::op_Implicit(child->cachedRenderer))
                child->cachedRenderer->set_enabled(false);
        }

    // This comes last, since the choice of mesh and SubmeshArgumentsDiffer both read the flag
    // during the run.
    useMeshA = !useMeshA;
}

// Appends one material and prepares the submesh at the same index. LateUpdate clears the materials
// and then calls this in submesh order, so their count is the index to fill.
void SkeletonRenderer_o::AddSubmesh(AddSubmeshArguments_v arguments, ExposedList<bool>* flipList)
{
    const int32_t k = submeshMaterials->Count;
    submeshMaterials->Add(arguments.material);
    SkeletonSubmesh_o* submesh;
    if (submeshes->Count <= k)
    {
        submesh = vo::New<SkeletonSubmesh_o>();
        submeshes->Add(submesh);
    }
    else
    {
        // With fixedTriangles a submesh gets its triangles only when it is created; later calls
        // add just the material.
        if (fixedTriangles)
            return;
        submesh = submeshes->Data()[k];
    }

    // This counts indices, not triangles: two regions give 12.
    const int32_t t = arguments.triangleCount;
    const int32_t f = arguments.firstVertex;
    const int32_t cap = static_cast<int32_t>(submesh->triangles->maxLength);
    if (arguments.isLast && t < cap)
    {
        int32_t* tail = submesh->triangles->Data();
        // The last submesh keeps an array that is too long. With 18 places and 12 in use, places
        // 12 to 17 become 0, which makes triangles without area that draw nothing.
        for (int32_t i = t; i < cap; ++i)
            tail[i] = 0;
        submesh->triangleCount = t;
    }
    else if (t != cap)
    {
        // Any other submesh gets an array of exactly the needed length, because the upload takes
        // the array whole.
        submesh->triangles = vo::Array<int32_t>::New(t);
        submesh->triangleCount = 0;
    }
    int32_t* out = submesh->triangles->Data();

    // Only regions can be drawn here and no slot is flipped, so the indices follow from the count
    // and first vertex alone, without a look at the slots.
    if (!drawMeshAttachments && !keepFrontFacing)
    {
        if (f == submesh->firstVertex && submesh->triangleCount >= t)
            return;
        submesh->triangleCount = t;
        submesh->firstVertex = f;
        for (int32_t q = 0, w = f; q * 6 < t; ++q, w += 4)
        {
            // For first vertex 8 the six indices are 8, 10, 9 and 10, 11, 9: left bottom, left
            // top, right bottom, then left top, right top, right bottom.
            out[q * 6 + 0] = w;
            out[q * 6 + 1] = w + 2;
            out[q * 6 + 2] = w + 1;
            out[q * 6 + 3] = w + 2;
            out[q * 6 + 4] = w + 3;
            out[q * 6 + 5] = w + 1;
        }
        return;
    }

    // These are the working entries that LateUpdate's first pass has just filled, so this must not
    // run before that pass.
    Attachment_o** attachments = bufferState->working->attachments->Data();
    const bool* flips = flipList->Data();
    int32_t o = 0;
    // w steps through the vertices as the second pass will write them, slot by slot; a different
    // step for any kind would shift the indices of everything after it.
    int32_t w = f;
    for (int32_t i = arguments.firstSlot; i < arguments.endSlot; ++i)
    {
        Attachment_o* a = attachments[i];
        const bool flip = flips[i];
        switch (KindOf(a, drawMeshAttachments))
        {
        case DrawnKind::kRegion:
            if (!flip)
            {
                out[o] = w;
                out[o + 1] = w + 2;
                out[o + 2] = w + 1;
                out[o + 3] = w + 2;
                out[o + 4] = w + 3;
                out[o + 5] = w + 1;
            }
            else
            {
                // The same two triangles with their corners in reverse order, so a mirrored quad
                // still faces the front.
                out[o] = w + 1;
                out[o + 1] = w + 2;
                out[o + 2] = w;
                out[o + 3] = w + 1;
                out[o + 4] = w + 3;
                out[o + 5] = w + 2;
            }
            o += 6;
            w += 4;
            break;
        case DrawnKind::kMesh:
        case DrawnKind::kWeighted:
        {
            const bool plain = vo::As<MeshAttachment_o>(a) != nullptr;
            vo::Array<int32_t>* triangles =
                plain ? static_cast<MeshAttachment_o*>(a)->triangles : static_cast<WeightedMeshAttachment_o*>(a)->triangles;
            const int32_t c = plain ? static_cast<int32_t>(static_cast<MeshAttachment_o*>(a)->vertices->maxLength) / 2
                                    : static_cast<int32_t>(static_cast<WeightedMeshAttachment_o*>(a)->uvs->maxLength) / 2;
            const int32_t m = static_cast<int32_t>(triangles->maxLength);
            const int32_t* tri = triangles->Data();
            if (!flip)
                for (int32_t j = 0; j < m; ++j)
                    out[o + j] = w + tri[j];
            else
                for (int32_t j = 0; j + 2 < m; j += 3)
                {
                    // The attachment's indices start at 0 and are moved by w. With w = 4 the
                    // triangle 0, 1, 2 becomes 4, 5, 6, or 6, 5, 4 when flipped.
                    out[o + j] = w + tri[j + 2];
                    out[o + j + 1] = w + tri[j + 1];
                    out[o + j + 2] = w + tri[j];
                }
            o += m;
            w += c;
            break;
        }
        default:
            break;
        }
    }
}
} // namespace SkeletalAnimation
