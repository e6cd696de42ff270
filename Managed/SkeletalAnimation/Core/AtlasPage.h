// SkeletalAnimation.AtlasPage: one texture page of an atlas, with the pixel
// format, filters and wraps its page header names.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace SkeletalAnimation
{
// The format line of a page is matched against these member names with exact case: "RGBA8888" is
// read, "rgba8888" raises. Renaming a member changes which atlas files load.
VO_MANAGED_ENUM(Format, int32_t, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    VALUE(Alpha, 0), VALUE(Intensity), VALUE(LuminanceAlpha), VALUE(RGB565), VALUE(RGBA4444), VALUE(RGB888),
    VALUE(RGBA8888));

// A filter line gives two of these names, one each for minFilter and magFilter.
VO_MANAGED_ENUM(TextureFilter, int32_t, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    VALUE(Nearest, 0), VALUE(Linear), VALUE(MipMap), VALUE(MipMapNearestNearest), VALUE(MipMapLinearNearest),
    VALUE(MipMapNearestLinear), VALUE(MipMapLinearLinear));

// Zero is MirroredRepeat, not ClampToEdge, so a wrap left unset would not mean clamping.
VO_MANAGED_ENUM(TextureWrap, int32_t, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    VALUE(MirroredRepeat, 0), VALUE(ClampToEdge, 1), VALUE(Repeat, 2));

// A width or height of 0 stands for a size the text did not give. The texture loader is then
// expected to fill it in, and also sets rendererObject, which is handed back to it on unload.
VO_MANAGED_CLASS(AtlasPage, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, Format, format),
    FIELD(Public, TextureFilter, minFilter),
    FIELD(Public, TextureFilter, magFilter),
    FIELD(Public, TextureWrap, uWrap),
    FIELD(Public, TextureWrap, vWrap),
    FIELD(Public, vo::Vo2ZozObject*, rendererObject),
    FIELD(Public, int32_t, width),
    FIELD(Public, int32_t, height));
} // namespace SkeletalAnimation
