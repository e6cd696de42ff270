// The textures realtime GI makes for a system or an atlas: one function
// from a size and a texture kind, the kind fixing the name suffix, format,
// colour space, usage mode and filter, so that all textures of one kind look
// alike to rendering and to the debug views. Main thread.
#pragma once

#include <cstdint>

class Texture2D;

enum GITextureType : int32_t
{
    kGITextureTypeCharting = 0,
    kGITextureTypeAlbedo = 1,
    kGITextureTypeEmissive = 2,
    kGITextureTypeIrradiance = 3,
    kGITextureTypeDirectionality = 4,
    kGITextureTypeBaked = 5,
    kGITextureTypeBakedDirectional = 6,
    kGITextureTypeInputWorkspace = 7,
    kGITextureTypeUnused = 8,
    kGITextureTypeBakedAlbedo = 9,
    kGITextureTypeBakedEmissive = 10,
    kGITextureTypeBakedCharting = 11,
    kGITextureTypeBakedTexelValidity = 12,
};

// A zeroed, uploaded texture of width x height named "Dorod GI (WxH)" and
// the kind's suffix (hide flags 61, not saved; the caller destroys it). An
// unlisted kind (8 among them) logs "Explicitly handle all the GI texture
// types in BuildSystemTexture." and builds an RGBA32 sRGB bilinear texture
// without suffix. Null, nothing left behind, when the texture refuses the
// size or format.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, GITextureType type);
