// The natives of the managed texture classes that reach the texture objects.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Texture2D;
class Texture3D;

// What a script's new Texture2D(width, height, format, mipChain, linear)
// makes through the creation path of script-made objects: a registered
// texture, reset and initialised (InitTexture with one image and the full
// chain when mipChain is set, or a native texture), linear or sRGB as asked,
// bound to `wrapper` (its own wrapper when null), then woken as a script-made
// object, which uploads its pixels. When InitTexture refuses the arguments
// (it logs why), the texture is destroyed, "Failed to create texture because
// of invalid parameters." is raised in the calling script, and the answer is
// null. Main thread.
Texture2D* CreateTexture2DFromScript(ScriptingObjectPtr wrapper, int width, int height, TextureFormat format,
                                     bool mipChain, bool linear, void* nativeTexture);

// What a script's new Texture3D(width, height, depth, format, mipmap) makes
// the same way (its pixels 0xCD). Refused sizes or formats destroy it, raise
// "Failed to create texture because of invalid parameters." in the calling
// script and answer null. Main thread.
Texture3D* CreateTexture3DFromScript(ScriptingObjectPtr wrapper, int width, int height, int depth, TextureFormat format,
                                     bool mipmap);

// What Texture2D.GetPixels(x, y, width, height, miplevel) answers: null when
// a non-zero width times the height leaves 32 bits; otherwise a new Color[]
// of width x height read from the level (zeros where the texture refuses the
// read, with its message), or an empty array without allocating for a
// rectangle larger than level 0. Main thread.
ScriptingArrayPtr ReadTexture2DPixelsIntoArray(const Texture2D& texture, int x, int y, int width, int height,
                                               int miplevel, ScriptingClassPtr colorClass);

// A script's float pixel coordinate or size cut to an integer: toward zero,
// saturated to the integer range, NaN as 0.
int PixelCoordinateOfScriptFloat(float value);

// Registers every texture native once. Main thread, at start-up.
void RegisterInternalCalls_Textures();
