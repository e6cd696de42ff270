// Clearing the active render target: through the device's own clear when it
// can serve the request, otherwise by drawing a full-viewport quad with the
// builtin clear shader, whose pass i writes the buffers of clear flags i.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

#include <cstdint>

struct ColorRGBAf;
class Shader;
class ShaderPropertySheet;
namespace ShaderLab
{
class Pass;
class ParsedShader;
}

// Clears the active render target within the current viewport. depth and
// stencil reach only the device clear; the quad's passes decide themselves
// what they write into depth and stencil.
void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                       ShaderPassContext& context);

// The quad path over the builtin clear shader. Does nothing (logging the
// reason once) when the shader is missing or has other than 8 passes.
void ClearRenderTargetWithQuad(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context);
// The same over a given shader and its runtime form (shader may be null).
void ClearRenderTargetWithQuad(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context,
                               Shader* shader, const ShaderLab::ParsedShader* form);

// Whether the device's own clear serves a request: the viewport covers the
// target (its size shifted right by mipLevel, at least 1) or the device may
// clear partial viewports, stereo is off or both eyes are active, and quad
// clears are not forced.
bool CanClearWithDevice(const RectInt& viewport, int targetWidth, int targetHeight, int mipLevel,
                        bool partialViewportClears, bool forceQuadClears, int singlePassStereoMode, int eyeMask);

// GL.Clear from scripts: colour unless clearColor is false; depth and
// stencil together unless clearDepth is false; stencil value 0, the global
// pass context.
void GLClearFromScript(bool clearDepth, bool clearColor, const ColorRGBAf& color, float depth);
void RegisterRenderTargetClearingBindings();

// The pass application the quad draws with: binds pass with the clear
// shader's properties and returns the vertex channel mask (-1 on failure).
// By default the pass's own ApplyPass; tests put a recorder in its place,
// and null puts the default back.
using ClearPassApplyFunc = int (*)(ShaderLab::Pass& pass, const ShaderPropertySheet* properties,
                                   ShaderPassContext& context, Shader* shader);
void SetClearPassApplyFunc(ClearPassApplyFunc func);
