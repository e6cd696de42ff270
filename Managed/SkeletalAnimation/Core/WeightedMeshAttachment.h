// SkeletalAnimation.WeightedMeshAttachment: a textured mesh whose vertices
// are bound to one or more bones each. bones holds, per vertex, the count n
// of influences and then n indices into the skeleton's bone list; weights
// holds per influence the bind position x, y in that bone's space and the
// weight. A slot's deform values add one x, y offset per influence.
// ComputeWorldVertices allocates nothing and reads no deform values when the
// slot has none; bad indices or short arrays raise IndexOutOfRangeException.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(WeightedMeshAttachment, Attachment_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, vo::Array<int32_t>*, bones),
    FIELD(Public, vo::Array<float>*, weights),
    FIELD(Public, vo::Array<float>*, uvs),
    FIELD(Public, vo::Array<float>*, regionUVs),
    FIELD(Public, vo::Array<int32_t>*, triangles),
    FIELD(Public, float, regionOffsetX),
    FIELD(Public, float, regionOffsetY),
    FIELD(Public, float, regionWidth),
    FIELD(Public, float, regionHeight),
    FIELD(Public, float, regionOriginalWidth),
    FIELD(Public, float, regionOriginalHeight),
    FIELD(Public, float, r, 1.0f),
    FIELD(Public, float, g, 1.0f),
    FIELD(Public, float, b, 1.0f),
    FIELD(Public, float, a, 1.0f),
    FIELD(Public, int32_t, hullLength),
    FIELD(Public, vo::Vo2ZozString*, path),
    FIELD(Public, vo::Vo2ZozObject*, rendererObject),
    FIELD(Public, float, regionU),
    FIELD(Public, float, regionV),
    FIELD(Public, float, regionU2),
    FIELD(Public, float, regionV2),
    FIELD(Public, bool, regionRotate),
    FIELD(Public, vo::Array<int32_t>*, edges),
    FIELD(Public, float, width),
    FIELD(Public, float, height),
    PROPERTY(Public, vo::Array<int32_t>*, Bones, get, set),
    PROPERTY(Public, vo::Array<float>*, Weights, get, set),
    PROPERTY(Public, vo::Array<float>*, UVs, get, set),
    PROPERTY(Public, vo::Array<float>*, RegionUVs, get, set),
    PROPERTY(Public, vo::Array<int32_t>*, Triangles, get, set),
    PROPERTY(Public, float, RegionOffsetX, get, set),
    PROPERTY(Public, float, RegionOffsetY, get, set),
    PROPERTY(Public, float, RegionWidth, get, set),
    PROPERTY(Public, float, RegionHeight, get, set),
    PROPERTY(Public, float, RegionOriginalWidth, get, set),
    PROPERTY(Public, float, RegionOriginalHeight, get, set),
    PROPERTY(Public, float, R, get, set),
    PROPERTY(Public, float, G, get, set),
    PROPERTY(Public, float, B, get, set),
    PROPERTY(Public, float, A, get, set),
    PROPERTY(Public, int32_t, HullLength, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, Path, get, set),
    PROPERTY(Public, vo::Vo2ZozObject*, RendererObject, get, set),
    PROPERTY(Public, float, RegionU, get, set),
    PROPERTY(Public, float, RegionV, get, set),
    PROPERTY(Public, float, RegionU2, get, set),
    PROPERTY(Public, float, RegionV2, get, set),
    PROPERTY(Public, bool, RegionRotate, get, set),
    PROPERTY(Public, vo::Array<int32_t>*, Edges, get, set),
    PROPERTY(Public, float, Width, get, set),
    PROPERTY(Public, float, Height, get, set),
    CTOR(Public, (vo::Vo2ZozString * name), (name)),
    METHOD(Public, void, UpdateUVs, ()),
    METHOD(Public, void, ComputeWorldVertices, (Slot_o * slot, vo::Array<float>* worldVertices)));
} // namespace SkeletalAnimation
