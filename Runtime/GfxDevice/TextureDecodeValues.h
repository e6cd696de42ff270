#pragma once

// The decode vectors of textures that keep high-range light in 8-bit
// channels (lightmaps, reflection-probe cubemaps, encoded colour textures).
// Shaders decode such a texture with the vector bound next to it (the "_HDR"
// companion of a texture property, "dorod_Lightmap_HDR",
// "dorod_SpecCube0_HDR", ...). The encoding is named by the texture's usage
// mode: 1 and 7 double range, 2 and 5 RGBM, 4 a normal-map style remap; any
// other mode decodes as is. Pure functions, any thread.

#include "Runtime/Utilities/Math/Vector4f.h"

// (x, y, z, w) for a usage mode, in gamma or linear colour space.
Vector4f GetTextureDecodeValues(int usageMode, bool linear);

// The same vector scaled by intensity: decodeLinear says the texture is
// decoded in linear space (the colour space is linear and the texture is
// flagged for it), colorSpaceLinear that the active colour space is linear.
// The intensity goes through the shader gamma-to-linear curve
// (ShaderGammaToLinear: sRGB below 1, exactly 1 at 1, v^2.2 above).
Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, bool decodeLinear, bool colorSpaceLinear, float intensity);
