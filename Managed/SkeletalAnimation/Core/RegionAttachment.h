// SkeletalAnimation.RegionAttachment: a rectangle of one atlas region placed
// in its bone's space. UpdateOffset precomputes the four corners relative to
// the bone (corner 1 left-bottom, 2 left-top, 3 right-top, 4 right-bottom,
// as x, y pairs at 0..7), so ComputeWorldVertices costs one 2x2 transform a
// corner and allocates nothing.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"

namespace SkeletalAnimation
{
// The fields fall into inputs and results. Position, rotation, scale, size and the region
// measurements are inputs that UpdateOffset reads; offset and uvs are results, created once by the
// constructor and refilled in place, which is why they are InitOnly and have no setter. Writing an
// input through its field or its property is equivalent, and neither refreshes offset. Scale and
// colour start at 1, the neutral factor, whereas the sizes have no such default: the original
// width and height are divisors and must be filled in before UpdateOffset.
VO_MANAGED_CLASS(RegionAttachment, Attachment_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, rotation),
    FIELD(Public, float, scaleX, 1.0f),
    FIELD(Public, float, scaleY, 1.0f),
    FIELD(Public, float, width),
    FIELD(Public, float, height),
    FIELD(Public, float, regionOffsetX),
    FIELD(Public, float, regionOffsetY),
    FIELD(Public, float, regionWidth),
    FIELD(Public, float, regionHeight),
    FIELD(Public, float, regionOriginalWidth),
    FIELD(Public, float, regionOriginalHeight),
    FIELD(Public | InitOnly, vo::Array<float>*, offset),
    FIELD(Public | InitOnly, vo::Array<float>*, uvs),
    FIELD(Public, float, r, 1.0f),
    FIELD(Public, float, g, 1.0f),
    FIELD(Public, float, b, 1.0f),
    FIELD(Public, float, a, 1.0f),
    FIELD(Public, vo::Vo2ZozString*, path),
    FIELD(Public, vo::Vo2ZozObject*, rendererObject),
    PROPERTY(Public, float, X, get, set),
    PROPERTY(Public, float, Y, get, set),
    PROPERTY(Public, float, Rotation, get, set),
    PROPERTY(Public, float, ScaleX, get, set),
    PROPERTY(Public, float, ScaleY, get, set),
    PROPERTY(Public, float, Width, get, set),
    PROPERTY(Public, float, Height, get, set),
    PROPERTY(Public, float, RegionOffsetX, get, set),
    PROPERTY(Public, float, RegionOffsetY, get, set),
    PROPERTY(Public, float, RegionWidth, get, set),
    PROPERTY(Public, float, RegionHeight, get, set),
    PROPERTY(Public, float, RegionOriginalWidth, get, set),
    PROPERTY(Public, float, RegionOriginalHeight, get, set),
    PROPERTY(Public, vo::Array<float>*, Offset, get),
    PROPERTY(Public, vo::Array<float>*, UVs, get),
    PROPERTY(Public, float, R, get, set),
    PROPERTY(Public, float, G, get, set),
    PROPERTY(Public, float, B, get, set),
    PROPERTY(Public, float, A, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, Path, get, set),
    PROPERTY(Public, vo::Vo2ZozObject*, RendererObject, get, set),
    CTOR(Public, (vo::Vo2ZozString * name), (name)),
    METHOD(Public, void, SetUVs, (float u, float v, float u2, float v2, bool rotate)),
    METHOD(Public, void, UpdateOffset, ()),
    METHOD(Public, void, ComputeWorldVertices, (Bone_o * bone, vo::Array<float>* worldVertices)));
} // namespace SkeletalAnimation
