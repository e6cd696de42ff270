// SkeletalAnimation.TextureLoader: binds atlas pages to their textures.
// Load sets the page's rendererObject and, where the atlas gave no size, its
// width and height; Unload releases what Load bound.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
struct AtlasPage_o;

VO_MANAGED_INTERFACE(TextureLoader, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));

// The interface's operations by index, for vo::CallInterface.
enum TextureLoaderMethod : int
{
    kTextureLoaderLoad = 0,
    kTextureLoaderUnload = 1,
};
} // namespace SkeletalAnimation
