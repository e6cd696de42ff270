// The natives of the managed render textures that reach the temporary pool
// and the active render target.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Mono/ScriptingTypes.h"

class RenderTexture;

// What RenderTexture.GetTemporary_Internal(desc) hands out: a pooled texture
// for a copy of the script's descriptor (the script's own record stays as
// it is), or null without a pool or when the request cannot be met. Main
// thread.
RenderTexture* GetTemporaryRenderTextureFromScript(const RenderTextureDescriptor& descriptor);

// What a script's new RenderTexture(...) makes before it sets the sizes,
// through the creation path of script-made objects: a registered render
// texture, reset, marked as made by a script (creation flag 0x20), bound to
// `wrapper` (its own wrapper when null) and woken as a script-made object,
// not created on the device. Main thread.
RenderTexture* CreateRenderTextureFromScript(ScriptingObjectPtr wrapper);

// The depth format (0 none, 1 16 bits, 2 24 bits with stencil) of a depth
// request in bits: below 1 none, 1 to 16 the 16-bit format, above the other.
int DepthFormatFromBits(int depthBits);

// Registers the natives of the managed RenderTexture (the temporary pool,
// the active texture, construction, sizes, format, depth, anti-aliasing,
// Create, Release, IsCreated, DiscardContents, MarkRestoreExpected, the
// colour and depth buffers) and QualitySettings.activeColorSpace, which its
// constructors read, once. Main thread, at start-up.
void RegisterInternalCalls_RenderTextures();
