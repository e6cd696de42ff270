// SkeletalAnimation.SkeletonGhostRenderer: one ghost of a skeleton's motion
// trail, a pooled root object that draws a copy of the skeleton's mesh as it
// was when the ghost was placed, with the ghost materials, and fades its
// vertex colours out frame by frame. Initialize restarts the ghost with a new
// copy (the copy a still fading ghost held is destroyed first); at the end of
// its fade the ghost destroys its copy and deactivates itself, back in the
// pool. Fade moves every colour towards transparent black; FadeAdditive
// keeps each vertex's alpha and fades red, green and blue only. Either
// stops after 500 frames at the latest.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonGhostRenderer, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, float, fadeRate, 10.0f),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Color32_v>*, colors),
    FIELD(Private | NonSerialized, DorodEngine::Color32_v, black),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, DorodEngine::MeshRenderer_o*, meshRenderer),
    METHOD(Public, void, Awake, ()),
    METHOD(Public, void, Initialize,
           (DorodEngine::Mesh_o * mesh, vo::Array<DorodEngine::Object_o*>* materials, DorodEngine::Color32_v color,
            bool additive, float speed, int32_t sortingLayer, int32_t sortingOrder)),
    METHOD(Private, vo::Enumerator, Fade, ()),
    METHOD(Private, vo::Enumerator, FadeAdditive, ()),
    METHOD(Public, void, Cleanup, ()),
    CPP(DorodEngine::MeshFilter_o* Filter() const { return meshFilter; }
        DorodEngine::MeshRenderer_o* Renderer() const { return meshRenderer; }
        // Destroys the mesh copy the filter holds, if any, and empties the filter.
        void DestroyMeshCopy();
        // The end of a fade: the copy destroyed, the object deactivated.
        void EndFade();));

// The most frames a fade runs.
inline constexpr int32_t kGhostFadeFrames = 500;
} // namespace SkeletalAnimation
