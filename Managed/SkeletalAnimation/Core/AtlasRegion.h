// SkeletalAnimation.AtlasRegion: one packed image of an atlas page: its
// rectangle in pixels and texture coordinates, its size before whitespace
// stripping, and the optional nine-patch splits and pads.
#pragma once

#include "Managed/SkeletalAnimation/Core/AtlasPage.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AtlasRegion, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, AtlasPage_o*, page),
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, int32_t, x),
    FIELD(Public, int32_t, y),
    FIELD(Public, int32_t, width),
    FIELD(Public, int32_t, height),
    FIELD(Public, float, u),
    FIELD(Public, float, v),
    FIELD(Public, float, u2),
    FIELD(Public, float, v2),
    FIELD(Public, float, offsetX),
    FIELD(Public, float, offsetY),
    FIELD(Public, int32_t, originalWidth),
    FIELD(Public, int32_t, originalHeight),
    FIELD(Public, int32_t, index),
    FIELD(Public, bool, rotate),
    FIELD(Public, vo::Array<int32_t>*, splits),
    FIELD(Public, vo::Array<int32_t>*, pads));
} // namespace SkeletalAnimation
