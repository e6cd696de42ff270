// SkeletalAnimation.MeshAttachment: a textured polygon mesh whose vertices
// are x, y pairs in one bone's space. A slot's deform array replaces the
// vertices when its deform count equals their length. Neither UpdateUVs (it
// reuses a uvs array of the right length) nor ComputeWorldVertices allocates
// per call.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(MeshAttachment, Attachment_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Array<float>*, vertices),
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
    PROPERTY(Public, vo::Array<float>*, Vertices, get, set),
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

// The mesh UVs of regionUVs over the region rectangle into uvs (a new array
// only when uvs is null or of another length); shared with the weighted
// mesh. Answers the array written.
vo::Array<float>* MeshUpdateUVs(vo::Array<float>* uvs, vo::Array<float>* regionUVs, float regionU, float regionV,
                                float regionU2, float regionV2, bool regionRotate);
} // namespace SkeletalAnimation
