// SkeletalAnimation.SkeletonUtilitySubmeshRenderer: shows one submesh of its
// parent skeleton's mesh on a renderer of its own; every other material slot
// gets hiddenMaterial.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonUtilitySubmeshRenderer, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, submeshIndex),
    FIELD(Public, DorodEngine::Material_o*, hiddenMaterial),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, cachedRenderer),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, filter),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Object_o*>*, sharedMaterials,
          vo::Array<DorodEngine::Object_o*>::New(0)),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, SetMesh,
           (DorodEngine::Renderer_o * parentRenderer, DorodEngine::Mesh_o* mesh, DorodEngine::Material_o* mat)));
} // namespace SkeletalAnimation
