// SpaceShooter.CameraBlender (the weighted follow): moves its target (its
// own transform when none is set) towards the poses its registered sources
// offer, each in proportion to its weight; it also places the target on a
// path, and offers two pose sources of its own that read two paths.
//
// - Start: with a target, depth (the follow's base depth) = the target's
//   world z.
// - AddBlendSource(weight, offset): nothing when either is null; each is
//   appended to its list unless an equal delegate (same target and method)
//   is there; both counts refreshed.
// - RemoveBlendSource(weight, offset): nothing when either is null; the
//   first equal entry of each list removed; both counts refreshed.
// - Blend(transform, depth) (each frame with the target and depth):
//   nothing below one weight source or when the weights of the first
//   weightCount sources sum to 0 or less; else every one of the first
//   offsetCount offset sources with weight w > 0 moves the transform's
//   position towards its point (pushed along (0, 0, 1) by depth) and its
//   rotation towards its angles' rotation, each by w / sum, one after
//   another.
// - PlaceAt(transform, path, depth, t): on the path at t held to 0..1, its
//   angles less the path object's local ones; PlaceOnPathA records t.
// - GetWeightA / GetPoseA (and B): pathWeightA and the pose of pathA at
//   pathTimeA (recorded as lastTimeA).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
void CameraBlender_BlendWeightSource_Hook(vo::ClassInfo* klass);
void CameraBlender_BlendOffsetSource_Hook(vo::ClassInfo* klass);
// CameraBlender/BlendWeightSource: float ().
VO_MANAGED_DELEGATE(CameraBlender_BlendWeightSource, kGameAssembly, "", vo::kClassNestedPublic, float(),
                    CameraBlender_BlendWeightSource_Hook);
// CameraBlender/BlendOffsetSource: float (out Vector3 position, out Vector3 angles).
VO_MANAGED_DELEGATE(CameraBlender_BlendOffsetSource, kGameAssembly, "", vo::kClassNestedPublic,
                    float(DorodEngine::Vector3_v*, DorodEngine::Vector3_v*), CameraBlender_BlendOffsetSource_Hook);

using BlendWeightSourceList = vo::List<CameraBlender_BlendWeightSource_o*>;
using BlendOffsetSourceList = vo::List<CameraBlender_BlendOffsetSource_o*>;

VO_MANAGED_CLASS(CameraBlender, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, ChildCurvePath_o*, pathA),
    FIELD(Public, float, pathTimeA),
    FIELD(Public, float, pathWeightA),
    FIELD(Public, ChildCurvePath_o*, pathB),
    FIELD(Public, float, pathTimeB),
    FIELD(Public, float, pathWeightB),
    FIELD(Public, float, depth),
    FIELD(Private | NonSerialized, float, lastTimeA),
    FIELD(Private | NonSerialized, float, lastTimeB),
    FIELD(Private | NonSerialized, BlendWeightSourceList*, weightSources),
    FIELD(Private | NonSerialized, BlendOffsetSourceList*, offsetSources),
    FIELD(Private | NonSerialized, int32_t, weightCount),
    FIELD(Private | NonSerialized, int32_t, offsetCount),
    CTOR(Public, ()),
    METHOD(Public, void, AddBlendSource,
           (CameraBlender_BlendWeightSource_o * weight, CameraBlender_BlendOffsetSource_o* offset)),
    METHOD(Public, void, RemoveBlendSource,
           (CameraBlender_BlendWeightSource_o * weight, CameraBlender_BlendOffsetSource_o* offset)),
    METHOD(Public, void, Blend, ()),
    METHOD(Public, void, Blend, (DorodEngine::Transform_o * transform, float baseDepth)),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, PlaceOnPathA, (float t)),
    STATIC_METHOD(Public, void, PlaceAt,
                  (DorodEngine::Transform_o * transform, ChildCurvePath_o* path, float baseDepth, float t)),
    METHOD(Public, float, GetWeightA, ()),
    METHOD(Public, float, GetPoseA, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public, float, GetWeightB, ()),
    METHOD(Public, float, GetPoseB, (DorodEngine::Vector3_v * position, DorodEngine::Vector3_v* angles)),
    METHOD(Public | SpecialName, float, get_LastTimeA, ()),
    METHOD(Public | SpecialName, float, get_LastTimeB, ()),
    METHOD(Public | SpecialName, int32_t, get_WeightCount, ()),
    METHOD(Public | SpecialName, int32_t, get_OffsetCount, ()),
    CPP(void RefreshCounts();));
} // namespace SpaceShooter
