// SkeletalAnimation.BoundingBoxAttachment: a polygon in its bone's space
// (x, y pairs) for the skeleton bounds' hit tests.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(BoundingBoxAttachment, Attachment_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Array<float>*, vertices),
    PROPERTY(Public, vo::Array<float>*, Vertices, get, set),
    CTOR(Public, (vo::Vo2ZozString * name), (name)),
    // Writes the polygon's world positions (the skeleton's position added)
    // into the first vertices.Length entries of worldVertices; later entries
    // stay as they were. A short array raises IndexOutOfRangeException after
    // the pairs that fit.
    METHOD(Public, void, ComputeWorldVertices, (Bone_o * bone, vo::Array<float>* worldVertices)));
} // namespace SkeletalAnimation
