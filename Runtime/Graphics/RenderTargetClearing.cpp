/*
 * Clears the active render target with the device's own clear or, where that would not fit the
 * request, with a quad drawn by the builtin clear shader. Script calls are turned into clear flags
 * and then take the same path as engine calls. The quad path borrows shared state (device and
 * stereo matrices, wireframe, the context's stencil switch) and puts it back at its end, so no
 * return may be added between the saves and the restores. The clear flags serve as the pass index,
 * so the shader's pass count is checked before any state is touched.
 */
#include "Runtime/Graphics/RenderTargetClearing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <algorithm>
#include <string>

namespace
{
// State key 0, the clear shader's own properties, no grab textures, outputs
// or override.
int ApplyClearPass(ShaderLab::Pass& pass, const ShaderPropertySheet* properties, ShaderPassContext& context,
                   Shader* shader)
{
    return pass.ApplyPass(0, properties, context, shader, nullptr, nullptr, nullptr);
}

ClearPassApplyFunc s_ClearPassApply = &ApplyClearPass;

// Colour, depth and stencil can each be cleared or not, which gives 2 x 2 x 2 = 8 passes, 0 to 7.
const int kClearShaderPassCount = 8;
const float kClearQuadNear = -1.0f;
// The quad's vertices lie at z = -100, at the far distance, so this value and theirs must change
// together.
const float kClearQuadFar = 100.0f;
// The stereo matrix kinds the quad replaces: projection, view and the
// second view-type kind reset with the view.
const int kClearStereoKinds[3] = {0, 1, 4};

Matrix4x4f ClearQuadOrtho()
{
    // A 0 to 1 range on both axes lets the quad's corners be plain 0s and 1s and still fill the
    // viewport, whatever its size in pixels.
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, kClearQuadNear, kClearQuadFar);
    return ortho;
}

// GL.Clear(bool clearDepth, bool clearColor, ref Color backgroundColor, float depth).
void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(ScriptingBool clearDepth, ScriptingBool clearColor,
                                            const ColorRGBAf* color, float depth)
{
    GLClearFromScript(ScriptingBoolToBool(clearDepth), ScriptingBoolToBool(clearColor),
                      color != nullptr ? *color : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), depth);
}

const ScriptingInternalCallEntry s_ClearingEntries[] = {
    {"DorodEngine.GL::INTERNAL_CALL_Internal_Clear",
     reinterpret_cast<const void*>(&GL_CUSTOM_INTERNAL_CALL_Internal_Clear)},
};
} // namespace

void SetClearPassApplyFunc(ClearPassApplyFunc func)
{
    // Null is replaced here, so the pointer keeps a function to call.
    s_ClearPassApply = func != nullptr ? func : &ApplyClearPass;
}

bool CanClearWithDevice(const RectInt& viewport, int targetWidth, int targetHeight, int mipLevel,
                        bool partialViewportClears, bool forceQuadClears, int singlePassStereoMode, int eyeMask)
{
    // Shifting a 32-bit int by a negative count or by 32 and more is undefined, hence the clamp.
    const int shift = std::clamp(mipLevel, 0, 31);
    // For a 64 x 32 target, mip 1 gives 32 x 16, and mip 6 gives 1 x 1, where the height would
    // otherwise shift down to 0.
    const int width = std::max(targetWidth >> shift, 1);
    const int height = std::max(targetHeight >> shift, 1);
    const bool covers = partialViewportClears ||
                        (viewport.x == 0 && viewport.y == 0 && viewport.width == width && viewport.height == height);
    // Mask 3 has the bits of both eyes set. With a single eye active in single-pass stereo the
    // quad is used instead.
    const bool stereoAllows = singlePassStereoMode == 0 || eyeMask == 3;
    return covers && stereoAllows && !forceQuadClears;
}

void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                       ShaderPassContext& context)
{
    GfxDevice& device = *GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Viewport, target size and mip level are read from the device now, so the target and viewport
    // must be set before the call.
    if (CanClearWithDevice(device.GetViewport(), device.GetActiveRenderTargetWidth(),
                           device.GetActiveRenderTargetHeight(), device.GetActiveMipLevel(),
                           caps.hasClearPartialViewport, caps.forceClearWithQuad, device.GetSinglePassStereo(),
                           device.GetStereoActiveEyeMask()))
    {
        device.Clear(clearFlags, color, depth, stencil);
        return;
    }
    ClearRenderTargetWithQuad(clearFlags, color, context);
}

void ClearRenderTargetWithQuad(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context)
{
    Shader* shader = Shader::GetClearShader();
    // A null shader is passed on with a null form, so that the overload below reports it.
    ClearRenderTargetWithQuad(clearFlags, color, context, shader,
                              shader != nullptr ? shader->GetShaderLabShader() : nullptr);
}

void ClearRenderTargetWithQuad(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context,
                               Shader* shader, const ShaderLab::ParsedShader* form)
{
    // A missing form and a form without an active subshader end in the same message.
    const ShaderLab::SubShader* subShader = form != nullptr ? form->GetActiveSubShader() : nullptr;
    if (subShader == nullptr)
    {
        // Without the shader a camera's clear would vanish without a word.
        LogStringOnce("Clearing with a quad is not possible: the builtin clear shader is missing.", 1, 0);
        return;
    }
    // Must come before GetPass below, which takes an index of up to 7.
    if (subShader->GetPassCount() != kClearShaderPassCount)
    {
        const std::string message = "Clearing with a quad is not possible: the builtin clear shader has " +
                                    std::to_string(subShader->GetPassCount()) + " passes instead of 8.";
        LogStringOnce(message.c_str(), 1, 0);
        return;
    }

    GfxDevice& device = *GetGfxDevice();

    // The device matrices, restored last.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Copies by value, since the device's matrices are overwritten a few lines further down.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f ortho = ClearQuadOrtho();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);

    const bool stereo = device.GetSinglePassStereo() != 0;
    Matrix4x4f savedStereo[2][3];
    if (stereo)
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            for (int k = 0; k < 3; ++k)
            {
                // If the device has no such matrix to give, identity stands in, so the restore
                // loop writes a defined value.
                if (!device.GetStereoMatrix(eye, kClearStereoKinds[k], savedStereo[eye][k]))
                    savedStereo[eye][k].SetIdentity();
            }
            // The kinds set here must be the ones in kClearStereoKinds, or a replaced matrix would
            // not be restored.
            device.SetStereoMatrix(eye, 0, ortho);
            device.SetStereoMatrix(eye, 1, identity);
            device.SetStereoMatrix(eye, 4, identity);
        }
    }

    const bool savedStencilSwitch = context.stencilSwitch;
    // Set before the pass is applied, because the pass application receives this context.
    context.stencilSwitch = true;

    // The mask drops unrelated flag bits, which would otherwise push the index past the last pass.
    ShaderLab::Pass& pass = *subShader->GetPass(int(clearFlags & kGfxClearAll));
    const int channelMask =
        s_ClearPassApply != nullptr ? s_ClearPassApply(pass, form->GetDefaultProperties(), context, shader) : -1;

    const bool savedWireframe = device.GetWireframe();
    // In wireframe mode just the quad's edges would be drawn and its inside left uncleared.
    device.SetWireframe(false);

    device.ImmediateBegin(kPrimitiveQuads, uint32_t(channelMask));
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    // The corners run around the edge of the quad; exchanging two neighbours would make it cross
    // itself and leave gaps.
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();

    device.SetWireframe(savedWireframe);
    context.stencilSwitch = savedStencilSwitch;
    if (stereo)
    {
        for (int eye = 0; eye < 2; ++eye)
            for (int k = 0; k < 3; ++k)
                device.SetStereoMatrix(eye, kClearStereoKinds[k], savedStereo[eye][k]);
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    // Nothing above sets the world matrix directly; written after the view, it ends at its saved
    // value whatever the other calls did to it.
    device.SetWorldMatrix(savedWorld);
}

void GLClearFromScript(bool clearDepth, bool clearColor, const ColorRGBAf& color, float depth)
{
    // Starting from all flags, each subtraction removes bits known to be set, so it acts as
    // clearing them. With clearDepth false and clearColor true just the colour flag is left.
    uint32_t flags = kGfxClearAll;
    if (!clearColor)
        flags -= kGfxClearColor;
    if (!clearDepth)
        flags -= kGfxClearDepth | kGfxClearStencil;
    ClearRenderTarget(flags, color, depth, 0, GetDefaultPassContext());
}

void RegisterRenderTargetClearingBindings()
{
    ScriptingAddInternalCalls(s_ClearingEntries, sizeof(s_ClearingEntries) / sizeof(s_ClearingEntries[0]));
}
