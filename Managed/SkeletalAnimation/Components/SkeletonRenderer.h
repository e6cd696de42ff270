// SkeletalAnimation.SkeletonRenderer: the component that turns one posed
// skeleton into an engine mesh every LateUpdate. It walks the draw order,
// writes a quad per region attachment and a vertex per mesh vertex into
// shared position, colour and UV buffers, splits the slots into submeshes
// where the material changes or a separator slot begins, gives the renderer
// one material per submesh, and fills one of two alternating meshes (the
// first build fills meshB). Triangles and materials are rebuilt only when the
// drawn attachments, their mirroring or the submesh layout changed since that
// mesh was last built.
//
// Reset loads the data through the data asset, makes the skeleton, builds
// the first mesh from the setup pose and then invokes OnRebuild; the
// animation components override it and set up their own state after that.
// An attachment whose atlas page has no material is not drawn (logged once
// per renderer); a page whose object is no material raises out of the build,
// which then changes nothing.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonMeshState.h"
#include "Managed/SkeletalAnimation/Components/SkeletonSubmesh.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SkeletalAnimation
{
struct SkeletonRenderer_o;
struct SkeletonUtilitySubmeshRenderer_o;

VO_MANAGED_DELEGATE(SkeletonRendererHandler, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void(SkeletonRenderer_o*));

VO_MANAGED_CLASS(SkeletonRenderer, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public | NonSerialized, SkeletonRendererHandler_o*, OnRebuild),
    FIELD(Public, SkeletonDataAsset_o*, skeletonDataAsset),
    FIELD(Public, vo::Vo2ZozString*, startSkinName),
    FIELD(Public, bool, addNormals),
    FIELD(Public, bool, addTangents),
    FIELD(Public, float, slotDepthStep),
    FIELD(Public, bool, drawMeshAttachments, true),
    FIELD(Public, bool, fixedTriangles),
    FIELD(Public, bool, keepFrontFacing),
    FIELD(Public, bool, logMissingData),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, separatorSlotNames, vo::Array<vo::Vo2ZozString*>::New(0)),
    FIELD(Public | NonSerialized, ExposedList<Slot_o*>*, separatorSlots, ExposedList<Slot_o*>::New()),
    FIELD(Public | NonSerialized, bool, isValid),
    FIELD(Public | NonSerialized, Skeleton_o*, skeleton),
    FIELD(Private | NonSerialized, DorodEngine::MeshRenderer_o*, meshRenderer),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, meshA),
    FIELD(Private | NonSerialized, DorodEngine::Mesh_o*, meshB),
    FIELD(Private | NonSerialized, bool, useMeshA),
    FIELD(Private | NonSerialized, vo::Array<float>*, worldVertexScratch, vo::Array<float>::New(8)),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, positionBuffer),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Color32_v>*, colorBuffer),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector2_v>*, uvBuffer),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Material_o*>*, assignedMaterials,
          vo::Array<DorodEngine::Material_o*>::New(0)),
    FIELD(Private | NonSerialized, SkeletonMeshState_o*, bufferState, vo::New<SkeletonMeshState_o>()),
    FIELD(Private | NonSerialized, ExposedList<DorodEngine::Material_o*>*, submeshMaterials,
          ExposedList<DorodEngine::Material_o*>::New()),
    FIELD(Private | NonSerialized, ExposedList<SkeletonSubmesh_o*>*, submeshes, ExposedList<SkeletonSubmesh_o*>::New()),
    FIELD(Private | NonSerialized, vo::Array<SkeletonUtilitySubmeshRenderer_o*>*, childSubmeshRenderers),
    FIELD(Private | NonSerialized, bool, missingMaterialLogged),
    METHOD(Public | Virtual | NewSlot, void, Reset, ()),
    METHOD(Public | Virtual | NewSlot, void, LateUpdate, ()),
    METHOD(Public, void, Awake, ()),
    METHOD(Public, void, OnDestroy, ()),
    METHOD(Public, void, CollectSubmeshRenderers, ()),
    METHOD(Private, DorodEngine::Mesh_o*, NewMesh, ()),
    METHOD(Private, bool, SubmeshArgumentsDiffer, (ExposedList<AddSubmeshArguments_v> * arguments)),
    METHOD(Private, void, AddSubmesh, (AddSubmeshArguments_v arguments, ExposedList<bool>* flips)),
    CPP(DorodEngine::Mesh_o* MeshA() const { return meshA; }
        DorodEngine::Mesh_o* MeshB() const { return meshB; }
        DorodEngine::MeshRenderer_o* Renderer() const { return meshRenderer; }
        vo::Array<DorodEngine::Material_o*>* AssignedMaterials() const { return assignedMaterials; }
        ExposedList<SkeletonSubmesh_o*>* Submeshes() const { return submeshes; }
        SkeletonMeshState_o* BufferState() const { return bufferState; }
        void DestroyMesh(DorodEngine::Mesh_o* mesh);));

// Reset and LateUpdate through the receiver's overrides.
void SkeletonRenderer_Reset(SkeletonRenderer_o* self);
void SkeletonRenderer_LateUpdate(SkeletonRenderer_o* self);

// The fixed texts: the meshes' name, the missing-data error, the default
// skin's name (as the readers store it), the missing-material warning.
inline constexpr const char* kSkeletonMeshName = "Skeleton Mesh";
inline constexpr const char* kSkeletonDataMissing = "Missing SkeletonData asset.";
inline constexpr const char* kDefaultSkinName = "default";
inline constexpr const char* kPageWithoutMaterial = "Attachment's atlas page has no material, not drawn: ";
} // namespace SkeletalAnimation
