// The natives of the managed render textures that reach the temporary pool
// and the active render target.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"

class RenderTexture;

// What RenderTexture.GetTemporary_Internal(desc) hands out: a pooled texture
// for a copy of the script's descriptor (the script's own record stays as
// it is), or null without a pool or when the request cannot be met. Main
// thread.
RenderTexture* GetTemporaryRenderTextureFromScript(const RenderTextureDescriptor& descriptor);

// Registers "DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
// "DorodEngine.RenderTexture::ReleaseTemporary" and
// "DorodEngine.RenderTexture::get_active" once. Main thread, at start-up.
void RegisterInternalCalls_RenderTextures();
