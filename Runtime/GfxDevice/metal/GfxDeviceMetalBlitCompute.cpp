// The Metal device's blit-encoder work (texture copies, mips), its compute
// entry points and the clear quad drawn inside an open pass.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <algorithm>
#include <cstring>

namespace
{
// A ComputeProgram pointer handed out by this device is really a MetalComputeProgram pointer under
// another type. CreateComputeProgram makes the opposite cast, so the two must stay a matched pair;
// a null handle stays null.
MetalComputeProgram* ToMetalComputeProgram(ComputeProgram* program)
{
    return reinterpret_cast<MetalComputeProgram*>(program);
}

void LogMetalComputeConstantsError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}
} // namespace

// ---- Copies and mips -------------------------------------------------------------

void GfxDeviceMetal::GenerateMips(TextureID texture)
{
    // Metal allows one open encoder per command buffer, so blit work cannot be recorded while a
    // render encoder is open. The pass flag goes along with the context so that the helper can end
    // the pass first; a caller must expect to be between passes afterwards.
    GenerateMetalTextureMips(MetalCopyTarget{m_Context, m_RenderPassOpen}, texture);
}

void GfxDeviceMetal::GenerateSurfaceMips(const RenderSurfaceBase* surface)
{
    GenerateMetalSurfaceMips(MetalCopyTarget{m_Context, m_RenderPassOpen},
                             static_cast<const RenderSurfaceMetal*>(surface));
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    // Unlike the mip helpers, the copies also get the final blit's shader and its context
    // argument. They serve pairs of formats that a blit cannot convert, such as RGBA8 to BGRA8,
    // where the destination is drawn instead.
    CopyMetalTexture(MetalCopyTarget{m_Context, m_RenderPassOpen, &MetalFinalBlitShaderCopy, &m_Context}, source,
                     destination);
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                        int destinationElement, int destinationMip)
{
    CopyMetalTextureElement(MetalCopyTarget{m_Context, m_RenderPassOpen, &MetalFinalBlitShaderCopy, &m_Context},
                            source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                       int width, int height, TextureID destination, int destinationElement,
                                       int destinationMip, int destinationX, int destinationY)
{
    // Element, mip and corner are given separately for each side, while one width and height serve
    // both. A 2 x 1 region at (1, 2) sent to (0, 3) fills pixels (0, 3) and (1, 3) of the
    // destination.
    CopyMetalTextureSubRegion(MetalCopyTarget{m_Context, m_RenderPassOpen, &MetalFinalBlitShaderCopy, &m_Context},
                              source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination,
                              destinationElement, destinationMip, destinationX, destinationY);
}

// ---- Compute ---------------------------------------------------------------------

ComputeProgram* GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    // The code blob is more than source text: in the tests the kernel source is followed by three
    // 32-bit integers, and 8, 4, 2 there come back as the threads per threadgroup of the dispatch.
    return reinterpret_cast<ComputeProgram*>(m_Compute.CreateProgram(code, codeSize));
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgram*& program)
{
    MetalComputeProgram* metal = ToMetalComputeProgram(program);
    m_Compute.DestroyProgram(metal);
    // The handle is passed by reference so that the caller's own variable becomes null. Other
    // copies of the pointer are not changed and must not be used again.
    program = nullptr;
}

void GfxDeviceMetal::UpdateComputeResources(ComputeProgram*)
{
    // The program argument is ignored: what gets bound is whatever m_Compute holds at this moment,
    // so resources have to be set before this call and the dispatch has to come after it.
    m_Compute.Prepare();
}

void GfxDeviceMetal::UpdateComputeResourcesMetal(const MetalComputeResources& resources)
{
    m_Compute.UpdateResources(resources);
}

void GfxDeviceMetal::UpdateComputeConstants(int count, const uint8_t* data, size_t dataSize, const uint32_t* sizes,
                                            const uint32_t* offsets, const int32_t* bindIndices)
{
    // A null data pointer is not turned away here. It is caught for each bound buffer in the loop
    // below, where it is logged as an error rather than passing in silence.
    if (count <= 0 || sizes == nullptr || offsets == nullptr || bindIndices == nullptr)
        return;
    // Constants go straight onto the open compute encoder, so this call belongs between
    // SetComputeProgram and the dispatch. With no encoder open there is nothing to bind to and the
    // call does nothing.
    mtl::ComputeCommandEncoder* encoder = m_Context.GetComputeEncoder();
    if (encoder == nullptr)
        return;
    // The render programs' group is kept aside while the kernel's is laid
    // out, so that draws after the dispatch still find their constants.
    bool started = false;
    // Two passes over the buffers: the first reserves space for those that are valid, the second
    // writes them. Slots have no place in memory until FinishLayout has seen all the reservations.
    for (int i = 0; i < count; ++i)
    {
        // A negative bind index marks a buffer the kernel does not take. It is tested before the
        // range, so such an entry raises no error even if its range is bad.
        if (bindIndices[i] < 0)
            continue;
        // The offset is compared first so that the subtraction cannot wrap around. With 16 bytes
        // of data, offset 12 and size 8, the 4 bytes left are fewer than 8 and the buffer is
        // skipped.
        if (data == nullptr || offsets[i] > dataSize || sizes[i] > dataSize - offsets[i])
        {
            LogMetalComputeConstantsError("Metal: compute constant buffer lies outside the constant data");
            continue;
        }
        // The push waits for the first usable buffer. If none is found, the constants are left as
        // they were and the return below needs no matching pop.
        if (!started)
        {
            m_Constants->Push();
            m_Constants->MarkGroupUsed();
            m_Constants->NewGroup();
            started = true;
        }
        m_Constants->Reserve(0, sizes[i], bindIndices[i]);
    }
    if (!started)
        return;
    // A failed layout skips the writes but still falls through to the Pop, which keeps the push
    // and pop balanced.
    if (m_Constants->FinishLayout())
        for (int i = 0; i < count; ++i)
        {
            // The same conditions as in the first loop, without logging again. They must stay
            // identical, or a slot would be written that was never reserved.
            if (bindIndices[i] < 0 || data == nullptr || offsets[i] > dataSize || sizes[i] > dataSize - offsets[i])
                continue;
            uint8_t* slot = m_Constants->BeginWrite(0, bindIndices[i]);
            mtl::Buffer* buffer = nullptr;
            uint32_t offset = 0;
            if (slot == nullptr || !m_Constants->GetBinding(0, bindIndices[i], &buffer, &offset))
                continue;
            std::memcpy(slot, data + offsets[i], sizes[i]);
            // The offset from GetBinding is the slot's place within the buffer it lives in, so it
            // has to accompany the buffer for the kernel to read the bytes just copied.
            encoder->SetBuffer(buffer, offset, uint32_t(bindIndices[i]));
        }
    m_Constants->MarkGroupUsed();
    m_Constants->Pop();
}

void GfxDeviceMetal::SetComputeProgram(ComputeProgram* program)
{
    m_Compute.SetProgram(ToMetalComputeProgram(program));
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    // Negative counts are stopped before the cast, where -1 would turn into 4294967295
    // threadgroups. Zero is passed on.
    if (x < 0 || y < 0 || z < 0)
        return;
    m_Compute.Dispatch(ToMetalComputeProgram(program), uint32_t(x), uint32_t(y), uint32_t(z));
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                                    uint32_t argsOffset)
{
    // The group counts come from the argument buffer at argsOffset, so the sign check of the
    // direct dispatch has no counterpart here.
    m_Compute.DispatchIndirect(ToMetalComputeProgram(program), argsBuffer, argsOffset);
}

void GfxDeviceMetal::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    m_Compute.SetBufferData(buffer, data, size, offset);
}

void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    m_Compute.GetBufferData(buffer, destination, size, offset);
}

void GfxDeviceMetal::SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value)
{
    m_Compute.SetBufferCounterValue(buffer, value);
}

void GfxDeviceMetal::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    m_Compute.CopyBufferCount(source, destination, offset);
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    m_Compute.SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    m_Compute.SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    m_Compute.ClearRandomWriteTargets();
}

bool GfxDeviceMetal::HasRandomWriteTargets() const
{
    return m_Compute.HasRandomWriteTargets();
}

void* GfxDeviceMetal::GetNativeComputeBufferPointer(ComputeBufferID buffer)
{
    return m_Compute.GetNativeBufferPointer(buffer);
}

// ---- The clear quad ------------------------------------------------------------------

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // The shader is built at the first clear that needs it and kept for later ones. The return
    // below comes before any state is touched, so a failed build leaves the device as it was.
    if (m_ClearShader == nullptr)
        m_ClearShader = CreateMetalClearShader(GetMetalDevice());
    // Without compiled programs there is nothing to draw with (a draw would
    // be skipped for want of a pipeline).
    if (m_ClearShader == nullptr || m_ClearShader->vertexProgram == nullptr)
        return;

    // 1. What the quad changes, saved.
    const DeviceBlendState* savedBlend = m_BlendState;
    const DeviceRasterState* savedRaster = m_RasterState;
    const DeviceDepthState* savedDepth = m_DepthState;
    const DeviceStencilState* savedStencil = m_StencilState;
    const int32_t savedStencilRef = m_StencilRef;
    // This push pairs with the Pop on the last line, so that constants written for the quad do not
    // replace those of the interrupted draws.
    m_Constants->Push();

    // 2. The clear programs in place of the bound ones.
    GpuProgram* savedPrograms[kShaderTypeCount];
    const GpuProgramParameters* savedParameters[kShaderTypeCount];
    // The arrays are copied by value because SetShadersThreadable replaces the bound programs and
    // parameters, which would otherwise be lost.
    std::copy(m_BoundPrograms, m_BoundPrograms + kShaderTypeCount, savedPrograms);
    std::copy(m_BoundParameters, m_BoundParameters + kShaderTypeCount, savedParameters);
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    programs[kShaderVertex] = m_ClearShader->vertexProgram;
    programs[kShaderFragment] = m_ClearShader->fragmentProgram;
    parameters[kShaderVertex] = &m_ClearShader->vertexParameters;
    parameters[kShaderFragment] = &m_ClearShader->fragmentParameters;
    SetShadersThreadable(programs, parameters, nullptr);

    // 3. States: only the flagged buffers are written, whatever is there.
    GfxBlendState blend;
    // Flag bits are 1 for colour, 2 for depth and 4 for stencil. A depth-only clear still draws
    // the whole quad, but with a write mask of 0 no colour channel changes.
    blend.renderTargetWriteMask = (clearFlags & 1u) != 0 ? 15 : 0;
    SetBlendState(CreateBlendState(blend));
    GfxDepthState depthState;
    // Compare function 8 reaches Metal as its function 7, always pass, so old depth values cannot
    // reject the quad. The depth write alone follows the flag.
    depthState.depthFunc = 8;
    depthState.depthWrite = (clearFlags & 2u) != 0 ? 1 : 0;
    SetDepthState(CreateDepthState(depthState));
    GfxStencilState stencilState;
    stencilState.stencilFuncFront = 8;
    stencilState.stencilFuncBack = 8;
    int stencilRef = 0;
    if ((clearFlags & 4u) != 0)
    {
        // Replace: the stencil takes the requested value, as a load-action
        // clear gives it.
        stencilState.stencilEnable = 1;
        stencilState.stencilPassOpFront = 2;
        stencilState.stencilPassOpBack = 2;
        // The reference is cut to the 8 bits of a stencil value: 259 would be written as 3.
        stencilRef = int(stencil & 0xFFu);
    }
    SetStencilState(CreateStencilState(stencilState), stencilRef);
    GfxRasterState raster;
    // Without culling the quad survives whichever way its winding ends up on the target. The bias
    // is zeroed because any offset would shift the depth computed for the vertices below.
    raster.cullMode = 0;
    raster.depthBias = 0;
    raster.slopeScaledDepthBias = 0.0f;
    raster.depthClip = 1;
    SetRasterState(CreateRasterState(raster));

    // The quad fills the viewport as it stands, within the scissor: a clear
    // inside a pass covers what a draw there would.

    // 4. Wireframe off, matrices of a 0..1 orthographic view.
    const bool savedWireframe = m_Wireframe;
    SetWireframe(false);
    // The matrices are copied into locals, since the setters below overwrite the device's own.
    const Matrix4x4f savedWorld = GetWorldMatrix();
    const Matrix4x4f savedView = GetViewMatrix();
    const Matrix4x4f savedProjection = GetProjectionMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    SetProjectionMatrix(ortho);
    SetViewMatrix(Matrix4x4f::identity);
    SetWorldMatrix(Matrix4x4f::identity);
    // The quad's depth: where the device projection puts 1 - depth, the
    // value a load-action clear writes (the far plane for depth 1 would
    // leave the other value there).
    const Matrix4x4f& device = GetDeviceProjectionMatrix();
    // A depth of 0.25 gives 0.75 and a depth of 1 gives 0. Values outside 0 to 1 are clamped to
    // that range.
    const float wanted = std::min(std::max(1.0f - depth, 0.0f), 1.0f);
    float z = -100.0f;
    // With identity world and view matrices, the stored depth is (m22 * z + m23) / m33, and this
    // solves it for z. It holds only if w does not depend on z, hence the test of element (3, 2);
    // the other two tests avoid a division by zero. Otherwise z stays on the far plane at -100.
    if (device.Get(2, 2) != 0.0f && device.Get(3, 2) == 0.0f && device.Get(3, 3) != 0.0f)
        z = (wanted * device.Get(3, 3) - device.Get(2, 3)) / device.Get(2, 2);

    // 5. The quad.
    ImmediateBegin(kPrimitiveQuads, m_ClearShader->channelMask);
    // The colour is set ahead of the vertices so that all four corners carry it.
    ImmediateColor(color.r, color.g, color.b, color.a);
    ImmediateVertex(0.0f, 0.0f, z);
    ImmediateVertex(0.0f, 1.0f, z);
    ImmediateVertex(1.0f, 1.0f, z);
    ImmediateVertex(1.0f, 0.0f, z);
    // The draw has to be issued here, while the clear's programs, states and matrices are still in
    // place; restoring any of them earlier would change what the quad writes.
    ImmediateEnd();

    // 6. Everything back.
    SetWireframe(savedWireframe);
    SetShadersThreadable(savedPrograms, savedParameters, nullptr);
    SetBlendState(savedBlend);
    SetDepthState(savedDepth);
    // The reference value goes back together with the stencil state, as both are set by one call
    // and the clear may have replaced both.
    SetStencilState(savedStencil, savedStencilRef);
    SetRasterState(savedRaster);
    SetProjectionMatrix(savedProjection);
    SetViewMatrix(savedView);
    SetWorldMatrix(savedWorld);
    m_Constants->Pop();
}
