// SkeletalAnimation.SkeletonDataAsset: the script asset through which the
// skeleton components of a scene get their skeleton. It names the skeleton
// file (binary when its lower-cased name holds ".skel", JSON otherwise), the
// atlas assets of its regions, a load scale and a table of mix durations;
// the file is read once and its SkeletonData, with an AnimationStateData
// filled from the table, is shared by every component naming the asset.
//
// GetSkeletonData(quiet): a missing atlas array or skeleton file is logged
// (unless quiet) and gives null; an empty atlas array gives null silently; a
// null atlas asset or one whose atlas fails gives null (the atlas asset
// logs). The atlases are fetched on every call, before the cache. A reader
// error is logged (unless quiet) with its message and stack trace. Mix
// entries with an empty name are skipped; one naming an animation the data
// lacks is logged and skipped (the others still apply); mix arrays of
// different lengths are read up to the shortest, with one warning.
#pragma once

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonDataAsset, DorodEngine::ScriptableObject_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, vo::Array<SkeletonAtlasAsset_o*>*, atlasAssets),
    FIELD(Public, DorodEngine::TextAsset_o*, skeletonFile),
    FIELD(Public, float, scale, 1.0f),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, mixFromNames),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, mixToNames),
    FIELD(Public, vo::Array<float>*, mixDurations),
    FIELD(Public, float, defaultMix),
    FIELD(Private | NonSerialized, SkeletonData_o*, skeletonData),
    FIELD(Private | NonSerialized, AnimationStateData_o*, stateData),
    METHOD(Private, void, OnValidate, ()),
    METHOD(Public, void, Clear, ()),
    METHOD(Public, SkeletonData_o*, GetSkeletonData, (bool quiet)),
    METHOD(Public, void, FillStateData, ()),
    METHOD(Public, AnimationStateData_o*, GetAnimationStateData, ()),
    CPP(void FillStateData(bool quiet);));

// The marker of binary skeleton files' names, and the log texts.
inline constexpr const char* kBinarySkeletonMarker = ".skel";
inline constexpr const char* kAtlasAssetsMissing = "Atlas not set for skeleton data asset: ";
inline constexpr const char* kSkeletonFileMissing = "Skeleton JSON file not set for skeleton data asset: ";
inline constexpr const char* kSkeletonReadFailed = "Error reading skeleton file for skeleton data asset: ";
inline constexpr const char* kMixAnimationMissing = "Mix names an animation the skeleton lacks: ";
inline constexpr const char* kMixLengthsDiffer = "Mix arrays differ in length, read up to the shortest: ";
} // namespace SkeletalAnimation
