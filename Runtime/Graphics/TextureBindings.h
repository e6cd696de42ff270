// The natives of the managed texture classes that reach the texture objects.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

class Texture2D;

// What a script's new Texture2D(width, height, format, mipChain, linear)
// makes: a registered texture, reset and initialised (InitTexture with one
// image and the full chain when mipChain is set, or a native texture), sRGB
// unless linear, then woken as a script-made object, which uploads its
// pixels. When InitTexture refuses the arguments (it logs why), the texture
// is destroyed, "Failed to create texture because of invalid parameters." is
// raised in the calling script, and the answer is null. Main thread.
Texture2D* CreateTexture2DFromScript(int width, int height, TextureFormat format, bool mipChain, bool linear,
                                     void* nativeTexture);

// Registers every texture native once. Main thread, at start-up.
void RegisterInternalCalls_Textures();
