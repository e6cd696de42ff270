// SkeletalAnimation.SkeletonGhost: the motion trail of the skeleton renderer
// on its object. While ghostsOn, every spawnInterval seconds (at most one a
// frame) it places the next ghost of its pool where the skeleton is, with a
// copy of the mesh the renderer built last and a ghost material for each of
// the renderer's materials (made once per source material, with the ghost
// shader and textureFade), and the ghost fades out on its own. The pool of
// maxGhosts hidden root objects is made at Start and reused in turn; a
// maxGhosts of 0 or less turns the trail off with one warning.
//
// Beside a SkeletonAnimation the effect listens to the animation's events:
// the event "Ghosting" switches it by its integer (on when above 0), sets
// the interval from a positive float and the colour from its text
// (HexToColor: "RRGGBB" or "RRGGBBAA", "#" ignored).
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/SkeletalAnimation/Components/SkeletonGhostRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using GhostMaterialTable = vo::Dictionary<DorodEngine::Material_o*, DorodEngine::Material_o*>;

VO_MANAGED_CLASS(SkeletonGhost, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, bool, ghostsOn, true),
    FIELD(Public, float, spawnInterval, 0.05f),
    FIELD(Public, DorodEngine::Color32_v, ghostColor, {255, 255, 255, 0}),
    FIELD(Public, bool, additive, true),
    FIELD(Public, int32_t, maxGhosts, 10),
    FIELD(Public, float, fadeRate, 10.0f),
    FIELD(Public, DorodEngine::Shader_o*, ghostShader),
    FIELD(Public, float, textureFade, 1.0f),
    FIELD(Public, bool, sameSortingOrder),
    FIELD(Public, float, depthOffset),
    FIELD(Private | NonSerialized, float, nextSpawnTime),
    FIELD(Private | NonSerialized, vo::Array<SkeletonGhostRenderer_o*>*, pool),
    FIELD(Private | NonSerialized, int32_t, poolIndex),
    FIELD(Private | NonSerialized, SkeletonRenderer_o*, sourceRenderer),
    FIELD(Private | NonSerialized, DorodEngine::MeshRenderer_o*, meshRenderer),
    FIELD(Private | NonSerialized, DorodEngine::MeshFilter_o*, meshFilter),
    FIELD(Private | NonSerialized, GhostMaterialTable*, ghostMaterials, GhostMaterialTable::New()),
    METHOD(Public, void, Start, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, OnGhostEvent, (AnimationState_o * state, int32_t trackIndex, SkeletonEvent_o* e)),
    METHOD(Public, void, SetGhostsOn, (float value)),
    METHOD(Public, void, OnDestroy, ()),
    STATIC_METHOD(Public, DorodEngine::Color32_v, HexToColor, (vo::Vo2ZozString * hex)),
    METHOD(Private, DorodEngine::Material_o*, GhostMaterialOf, (DorodEngine::Material_o * source)),
    CPP(vo::Array<SkeletonGhostRenderer_o*>* Pool() const { return pool; }
        int32_t PoolIndex() const { return poolIndex; }
        GhostMaterialTable* GhostMaterials() const { return ghostMaterials; }));

// The fixed texts: the ghost shader's name, the suffix of the ghost objects'
// names, the shader's texture-fade property, the controlling event, the
// marker removed from colour texts, and the warning for an empty pool.
inline constexpr const char* kGhostShaderName = "Skeleton/Ghost";
inline constexpr const char* kGhostNameSuffix = " Ghost";
inline constexpr const char* kTextureFadeProperty = "_TextureFade";
inline constexpr const char* kGhostEventName = "Ghosting";
inline constexpr const char* kGhostColorMarker = "#";
inline constexpr const char* kNoGhostPool = "SkeletonGhost: maxGhosts is 0 or less, no ghosts are made.";
} // namespace SkeletalAnimation
