// Binding render targets: raw surfaces from the platform shell and the Metal
// back end, and RenderBuffer arguments from scripts (Graphics.SetRenderTarget)
// with their checks. Each surface's pending load and store actions are taken
// when it is bound and reset to 0. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstdint>

struct RenderSurfaceBase;

// The script-side RenderBuffer: the render texture it belongs to (0 for the
// screen) and its surface.
struct RenderBuffer
{
    InstanceID renderTextureInstanceID;
    RenderSurfaceBase* surface;
};

// Binds colorCount colour surfaces (those beyond 8 are ignored; null ones
// carry no actions) and depth (may be null) through GfxDevice::SetRenderTargets,
// each with its pending load and store actions, which are reset to 0.
void SetRenderTargetsWithSurfaceActions(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                        int mipLevel, int cubeFace, int depthSlice, int flags);

// Raises an argument exception in the calling script on bad buffers and
// returns false; true when they may be bound. (Without a scripting runtime
// the message is logged as an error, and false tells the caller to bind
// nothing.)
bool ValidateSetRenderTargetBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer* depth);

// Takes the pending load and store actions out of the buffers' surfaces and
// binds them with SetRenderTargetWithActions. Only the first 8 colour buffers
// are bound (and consumed).
void SetRenderTargetFromBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth, int mipLevel,
                                int cubeFace, int depthSlice);

// Binds the buffers with the given actions through RenderTexture::SetActiveSetup.
// A memoryless surface with a load or store action of 0 (load the previous
// contents, keep the rendered ones) is refused with a warning; nothing is
// bound then.
void SetRenderTargetWithActions(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth, int mipLevel,
                                int cubeFace, int depthSlice, const uint8_t* colorLoadActions,
                                const uint8_t* colorStoreActions, uint8_t depthLoadAction, uint8_t depthStoreAction);

void RegisterRenderTargetBindings();
