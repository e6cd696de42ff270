// The OpenGL ES device's programs, built-in matrices, single-pass stereo
// eyes and draws.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const char* const kGeometryTopologyMessageGLES =
    "The given primitive topology does not match with the topology expected by the geometry shader";

// The six built-in matrix slots.
enum
{
    // These values index m_BuiltinMatrices and are also the slot numbers SetShadersThreadable
    // passes to GetBuiltinMatrixParam, so changing their order would send one matrix to the place
    // of another.
    kSlotObjectToWorldGLES = 0,
    kSlotWorldToObjectGLES,
    kSlotViewGLES,
    kSlotInverseViewGLES,
    kSlotProjectionGLES,
    kSlotViewProjectionGLES
};

// The caller passes its own __LINE__, so the log entry points at the check that refused the draw
// and not at this helper.
void LogDrawErrorGLES(const core::string& message, int line)
{
    LogString(message.c_str(), __FILE__, line, kLogModeError);
}

// The GLSL slot of an engine shader stage; -1 for compute.
int GlslSlotOfStageGLES(ShaderType stage)
{
    // Hull and domain are the engine's names for the stages GL calls tessellation control and
    // tessellation evaluation.
    switch (stage)
    {
        case kShaderVertex:
            return kGlslSlotVertex;
        case kShaderFragment:
            return kGlslSlotFragment;
        case kShaderGeometry:
            return kGlslSlotGeometry;
        case kShaderHull:
            return kGlslSlotTessControl;
        case kShaderDomain:
            return kGlslSlotTessEvaluation;
        default:
            return -1;
    }
}

// The device's default vertex streams as the vertex input code asks for
// them.
class DrawDefaultStreamsGLES : public DefaultVertexBuffersGLES
{
public:
    // Keeps only a reference to the device. SetVertexInput makes one on the stack for a single
    // call, so it must not be kept beyond that call.
    explicit DrawDefaultStreamsGLES(GfxDevice& device) : m_Device(device) {}
    BufferGLES* GetDefaultVertexBuffer(int kind, size_t vertexCount) override
    {
        // The stride is an output the device call requires; this interface has no way to return
        // it, so it is dropped.
        uint32_t stride = 0;
        return static_cast<BufferGLES*>(
            m_Device.GetDefaultVertexBuffer(static_cast<GfxDefaultVertexBufferType>(kind), vertexCount, stride));
    }

private:
    GfxDevice& m_Device;
};

void MarkBufferUsedGLES(GfxBuffer* buffer)
{
    // Null is ordinary here: a draw without indices has no index buffer.
    if (buffer == nullptr)
        return;
    if (DataBufferGLES* data = static_cast<BufferGLES*>(buffer)->GetDataBuffer())
        data->MarkUsed();
}
} // namespace

// ---- Programs ------------------------------------------------------------------------

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const parameters[kShaderTypeCount],
                                         const uint8_t* const parameterData[kShaderTypeCount])
{
    // The vertex program of a GLSL pass holds every stage.
    GpuProgram* program = programs != nullptr ? programs[kShaderVertex] : nullptr;
    // The cast is valid only after the kind check. A program of another kind counts as no program:
    // glsl and bound stay null, and the code below clears the matrix slots.
    GlslGpuProgramGLES* glsl = program != nullptr && program->m_ImplementationKind == kGpuProgramImplementationGLSL
                                   ? static_cast<GlslGpuProgramGLES*>(program)
                                   : nullptr;
    const GpuProgramParameters* bound =
        glsl != nullptr && parameters != nullptr ? parameters[kShaderVertex] : nullptr;
    // Uniforms belong to each program: another program gets all six
    // matrices at its first draw.
    if (glsl != m_BoundProgram)
        m_MatricesDirty = kAllMatricesDirtyGLES;
    m_BoundProgram = glsl;
    m_BoundParameters = bound;
    if (glsl != nullptr && bound != nullptr)
    {
        const uint8_t* data = parameterData != nullptr ? parameterData[kShaderVertex] : nullptr;
        // A stream never exceeds its parameters' size estimate.
        glsl->ApplyParameters(*this, *bound, data, data != nullptr ? size_t(bound->GetValueStreamSizeEstimate()) : 0);
    }

    // Each slot is reset first, even with nothing bound, so that no uniform location or block
    // offset of the previous program survives into a later WriteBuiltinMatrix.
    for (int slot = 0; slot < kBuiltinMatrixParamCount; ++slot)
    {
        BuiltinMatrixSlotGLES& entry = m_BuiltinMatrices[slot];
        entry = BuiltinMatrixSlotGLES();
        if (bound == nullptr)
            continue;
        const BuiltinMatrixParam& param = bound->GetBuiltinMatrixParam(slot);
        // A negative index means the program does not take this matrix. Otherwise the index is a
        // uniform location or, for a matrix inside a constant buffer, the byte offset in that
        // buffer.
        entry.enabled = param.index >= 0;
        entry.index = param.index;
        entry.asVectors = param.flag != 0;
        if (!entry.enabled || param.bufferWord == 0)
            continue;
        // The word packs the buffer's name id in the low 16 bits and its size in the high 16. For
        // example, 0x00C00005 gives name id 5 and size 192. The cast to unsigned comes before the
        // shift so that a set top bit is not smeared into the size.
        const uint32_t nameId = uint32_t(param.bufferWord) & 0xFFFFu;
        const uint32_t size = uint32_t(param.bufferWord) >> 16;
        for (const ConstantBuffer& buffer : bound->GetConstantBuffers())
        {
            // Name id and size must both match. The buffer's own id is cut to 16 bits too, because
            // the packed word holds no more of it.
            if ((uint32_t(buffer.nameId) & 0xFFFFu) != nameId || uint32_t(buffer.size) != size)
                continue;
            // The returned index is kept so that WriteBuiltinMatrix can address the block
            // directly, without looking up the name at each draw.
            entry.bufferIndex = m_ConstantBuffers.SetBinding(nameId, buffer.bindIndex, size);
            break;
        }
    }
}

void GfxDeviceGLES::ApplyShaderProperties(const ShaderPropertySheet& properties)
{
    // Works on the pair stored by SetShadersThreadable, so the shaders must be set first; without
    // a program and its parameters the sheet is ignored.
    if (m_BoundProgram == nullptr || m_BoundParameters == nullptr)
        return;
    // The member vector is a scratch buffer reused from call to call. It must be emptied first, or
    // values of an earlier sheet would be applied again.
    m_ParameterValues.clear();
    m_BoundParameters->WriteSheetValues(properties, m_ParameterValues);
    // Nothing was written for this program, so there is nothing to send.
    if (m_ParameterValues.empty())
        return;
    m_BoundProgram->ApplyParameters(*this, *m_BoundParameters, m_ParameterValues.data(), m_ParameterValues.size());
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    // The stages are asked of the bound GLSL program itself, since one program object holds them
    // all; with none bound, no stage is active.
    return m_BoundProgram != nullptr && m_BoundProgram->HasStage(GlslSlotOfStageGLES(stage));
}

void GfxDeviceGLES::DestroySubProgram(ShaderLab::SubProgram*)
{
    // The sub-program's owner frees it; its GPU program comes back through
    // DestroyGpuProgram.
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The device lets go of the program before the base destroys it, so that no later draw binds a
    // dead pointer. Clearing it matters for SetShadersThreadable as well: a new program allocated
    // at the same address still compares as different and gets all its matrices.
    if (program != nullptr && program == m_BoundProgram)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        for (BuiltinMatrixSlotGLES& entry : m_BuiltinMatrices)
            entry = BuiltinMatrixSlotGLES();
    }
    GfxDevice::DestroyGpuProgram(program);
}

// ---- Matrices ----------------------------------------------------------------------------

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    // Only marks the matrix. BeforeDrawCall sends it, so several changes between two draws cost
    // one upload.
    m_MatricesDirty |= kWorldMatricesDirtyGLES;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    // The base resets the world matrix as well.
    GfxDevice::SetViewMatrix(matrix);
    // Only the world matrices are flagged. Changes of the view itself are found at the next draw
    // through the transform change bits.
    m_MatricesDirty |= kWorldMatricesDirtyGLES;
    m_Stereo.UploadMonoView();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The base takes the matrix first, because the stereo state works from the transforms it was
    // attached to. No dirty bit is set: BeforeDrawCall looks at the projection change bit instead.
    GfxDevice::SetProjectionMatrix(matrix);
    m_Stereo.UploadMonoProjection();
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    m_Stereo.UploadMonoViewProjection();
}

void GfxDeviceGLES::WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    // The slot decides the route: a write into a constant buffer, four vec4 uniforms, or one mat4
    // uniform. The two uniform calls act on the program current in GL, so the bound program must
    // be made current first, as BeforeDrawCall does.
    const BuiltinMatrixSlotGLES& entry = m_BuiltinMatrices[slot];
    if (!entry.enabled)
        return;
    // Here the index is a byte offset in the block, and 64 is the size of a matrix: 16 floats of 4
    // bytes.
    if (entry.bufferIndex >= 0)
        m_ConstantBuffers.UpdateBlock(entry.bufferIndex, static_cast<uint32_t>(entry.index), matrix.GetPtr(), 64);
    else if (entry.asVectors)
        m_Api.gl.glUniform4fv(entry.index, 4, matrix.GetPtr());
    else
        m_Api.gl.glUniformMatrix4fv(entry.index, 1, GL_FALSE, matrix.GetPtr());
}

// ---- Stereo ------------------------------------------------------------------------------

void GfxDeviceGLES::AttachStereoGLES()
{
    // Attaching comes first, so that the uploads below read blocks of a stereo state that already
    // knows the device's transforms.
    m_Stereo.Attach(m_Transforms, &m_StereoGLES, this);
    // The constant buffers start from what the stereo state holds.
    m_StereoGLES.UploadConstantBlock(0, &m_Stereo.GetMonoBlock());
    m_StereoGLES.UploadConstantBlock(1, &m_Stereo.GetStereoBlock());
}

void GfxDeviceGLES::SetSinglePassStereo(int mode)
{
    // The mode is read back from the base below instead of being taken from the argument, so the
    // viewports follow the mode the device really holds.
    GfxDevice::SetSinglePassStereo(mode);
    // One eye after the other: the eyes' viewports stand for the device's.
    if (m_Initialized)
        m_RenderState->SetPerEyeViewports(GetSinglePassStereo() == kSinglePassStereoSideBySide);
}

// ---- Before and after a draw ---------------------------------------------------------------

void GfxDeviceGLES::BeforeDrawCall()
{
    // The order of the steps below matters. Matrices may be written into constant buffers, so they
    // come before m_ConstantBuffers.Apply; the stereo step comes before it too, because Apply
    // takes the current eye.
    if (!m_Initialized)
        return;
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->Prepare();
    GetWorldViewMatrix();

    if (m_BoundProgram != nullptr)
    {
        // Another program may have been bound since (a blit): uniforms go to
        // this one. Nothing is sent when it is current.
        BindProgramAndStageGLES(m_Api, m_BoundProgram->GetProgramName(), m_BoundProgram->HasTessellation(),
                                m_BoundProgram->GetTessellationOutputVertexCount(),
                                m_BoundProgram->GetClipDistanceMask());
        const Matrix4x4f& world = GetWorldMatrix();
        // World matrices have their own dirty bit, so a draw that changes only the object leaves
        // the camera matrices alone.
        if ((m_MatricesDirty & kWorldMatricesDirtyGLES) != 0)
        {
            WriteBuiltinMatrix(kSlotObjectToWorldGLES, world);
            // The inverse is computed only for a program that takes it, which spares other draws
            // the inversion.
            if (m_BuiltinMatrices[kSlotWorldToObjectGLES].enabled)
            {
                Matrix4x4f inverse;
                InvertMatrix4x4_General3D(world, inverse);
                WriteBuiltinMatrix(kSlotWorldToObjectGLES, inverse);
            }
        }
        // Camera matrices are sent when they changed or when the program is new. For example, with
        // the same program and only the projection changed, the projection and view-projection
        // slots are written while view and inverse view are skipped. After a program switch
        // allCamera is true and all four are written.
        const uint32_t changes = GetTransformChangeBits();
        const bool allCamera = (m_MatricesDirty & kCameraMatricesDirtyGLES) != 0;
        const BuiltinShaderValues& builtins = GetBuiltinParamValues();
        if (allCamera || (changes & kTransformChangeView) != 0)
        {
            WriteBuiltinMatrix(kSlotViewGLES, builtins.matrices[kShaderMatView]);
            WriteBuiltinMatrix(kSlotInverseViewGLES, builtins.matrices[kShaderMatInvView]);
        }
        if (allCamera || (changes & kTransformChangeProjection) != 0)
            WriteBuiltinMatrix(kSlotProjectionGLES, builtins.matrices[kShaderMatProj]);
        if (allCamera || (changes & (kTransformChangeView | kTransformChangeProjection)) != 0)
            WriteBuiltinMatrix(kSlotViewProjectionGLES, builtins.matrices[kShaderMatViewProj]);
        // Both records are cleared only here, inside the branch with a program. A draw without one
        // leaves the changes pending for the next draw that can receive them.
        ClearTransformChangeBits();
        m_MatricesDirty = 0;
    }

    // The eye outside the mask draws nothing in the instanced modes; then
    // the constant buffers of the current eye.
    m_Stereo.BeforeDraw();
    m_ConstantBuffers.Apply(m_Stereo.GetCurrentEye(), false);

    // ---- Call point of the compute side: its BeforeDrawCall binds the
    // random-write targets and runs the barrier pass (the command barrier
    // too for indirect draws), reached through the hooks it installs.
    // The texture-fetch barriers the bound textures found needed join the
    // compute side's pending bits first, so that this pass issues them.
    if (ComputeGLES* compute = GetCompute())
        compute->AddPendingBarrierBits(m_RenderState->GetPendingBarriers());
    // The bits have been handed on above; left set, they would ask for the same barriers again at
    // the next draw.
    m_RenderState->ClearPendingBarriers();
    if (m_DrawCompute != nullptr)
        m_DrawCompute->BeforeDrawCall(m_BoundParameters, m_IndirectDraw);
    // The flag holds for one draw. Left set, it would make the next direct draw pass for an
    // indirect one.
    m_IndirectDraw = false;
}

void GfxDeviceGLES::AfterDrawCall()
{
    // Closes what m_Stereo.BeforeDraw opened, so each draw method that calls BeforeDrawCall must
    // end with this call.
    m_Stereo.AfterDraw();
}

// ---- Draws ---------------------------------------------------------------------------------

bool GfxDeviceGLES::CheckIndexBufferGLES(GfxBuffer* indexBuffer, const char* operation)
{
    // No index buffer means a non-indexed draw, which is valid here. Callers that need indices
    // test for null themselves.
    if (indexBuffer == nullptr)
        return true;
    if (indexBuffer->GetDesc().stride == 4)
    {
        LogDrawErrorGLES(Format("%s: the index buffer holds 32-bit indices; this device draws 16-bit indices only, "
                                "nothing was drawn",
                                operation),
                         __LINE__);
        return false;
    }
    // Without a buffer object bound, GL would take the index offset for an address in client
    // memory, so the draw is refused.
    if (static_cast<BufferGLES*>(indexBuffer)->GetGLName() == 0)
    {
        LogDrawErrorGLES(Format("%s: the index buffer has no data; nothing was drawn", operation), __LINE__);
        return false;
    }
    return true;
}

void GfxDeviceGLES::SetVertexInput(const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                                   uint32_t baseVertex, uint32_t vertexCount)
{
    DrawDefaultStreamsGLES defaults(*this);
    // With a program, only the channels it reads are set up; -1 has every bit set and so asks for
    // all channels.
    const int32_t channels = m_BoundProgram != nullptr ? int32_t(m_BoundProgram->GetInputMask()) : -1;
    // The count is clamped before the cast, as a negative one would become a huge unsigned number.
    SetVertexStateGLES(channels, static_cast<const VertexDeclarationGLES*>(declaration), streams, baseVertex,
                       static_cast<uint32_t>(std::max(streamCount, 0)), vertexCount, &defaults);
}

void GfxDeviceGLES::CheckGeometryTopology(int topology)
{
    // A mismatch is only reported; the caller goes on with the draw.
    if (m_BoundProgram != nullptr && m_BoundProgram->HasStage(kGlslSlotGeometry) &&
        topology != m_BoundProgram->GetGeometryInputTopology())
        LogStringOnce(kGeometryTopologyMessageGLES, kLogModeError, 0);
}

void GfxDeviceGLES::DrawRanges(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                               const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                               uint32_t vertexCount, bool doubleInstances)
{
    // With base-vertex draws the caller has already set the streams from vertex 0, and each draw
    // passes its own base. Without them the streams are moved instead and the draw gets base 0.
    // For ranges with bases 0, 0 and 100, the input is then set twice: at the first range and at
    // the third.
    const bool baseVertexDraws = GetGraphicsCaps().gles.hasDrawBaseVertex;
    const uint32_t indexName = indexBuffer != nullptr ? static_cast<BufferGLES*>(indexBuffer)->GetGLName() : 0;
    // A separate flag is needed because 0 is a valid base vertex: comparing with inputBaseVertex
    // alone would skip the setup when the first range starts at 0.
    bool inputSet = false;
    uint32_t inputBaseVertex = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Without base-vertex draws the streams start at the base vertex.
        if (!baseVertexDraws && (!inputSet || range.baseVertex != inputBaseVertex))
        {
            SetVertexInput(streams, streamCount, declaration, range.baseVertex, vertexCount);
            inputSet = true;
            inputBaseVertex = range.baseVertex;
        }
        CheckGeometryTopology(range.topology);
        uint32_t instances = range.instanceCount;
        // Instanced stereo draws each instance once per eye. A count of 0 stands for a plain draw
        // and is raised to 1 first, so 0 and 1 both give 2, and 3 gives 6.
        if (doubleInstances)
            instances = 2 * std::max(instances, 1u);
        if (indexBuffer != nullptr)
        {
            m_Api.BindIndexBuffer(indexName);
            m_Api.DrawElements(range.topology, range.firstIndexByte, static_cast<int>(range.indexCount),
                               baseVertexDraws ? static_cast<int>(range.baseVertex) : 0, static_cast<int>(instances));
        }
        else
            m_Api.DrawArrays(range.topology, static_cast<int>(range.firstVertex), static_cast<int>(range.vertexCount),
                             static_cast<int>(instances));
        // The instances are counted after doubling, so the statistics show what was submitted for
        // both eyes.
        m_Stats.AddDrawCall(range.topology, indexBuffer != nullptr ? range.indexCount : range.vertexCount,
                            range.vertexCount, instances);
    }
}

void GfxDeviceGLES::MarkDrawBuffersUsed(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount)
{
    MarkBufferUsedGLES(indexBuffer);
    // Procedural draws pass null streams, which skips the loop; the index and constant buffers are
    // still marked.
    for (int i = 0; streams != nullptr && i < streamCount; ++i)
        MarkBufferUsedGLES(streams[i].buffer);
    m_ConstantBuffers.MarkUsed();
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (!m_Initialized || declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    if (!CheckIndexBufferGLES(indexBuffer, "DrawBuffers"))
        return;
    // The default streams hold every vertex a range reads.
    uint32_t vertexCount = 0;
    // Takes the highest vertex end over the ranges. With base 100, first 0, count 24 and a second
    // range of base 0, first 50, count 30, the ends are 124 and 80, so the streams must cover 124
    // vertices.
    for (int i = 0; i < rangeCount; ++i)
        vertexCount = std::max(vertexCount, ranges[i].baseVertex + ranges[i].firstVertex + ranges[i].vertexCount);
    // One setup serves all ranges here; without base-vertex draws, DrawRanges does it for each new
    // base.
    if (GetGraphicsCaps().gles.hasDrawBaseVertex)
        SetVertexInput(streams, streamCount, declaration, 0, vertexCount);
    BeforeDrawCall();

    const int mode = GetSinglePassStereo();
    if (mode == kSinglePassStereoSideBySide)
    {
        // The current eye, then the other one: the eye stays switched, so
        // the next draw starts with it.
        const int mask = GetStereoActiveEyeMask();
        // The eye is used as a bit number in the mask, and 1 - eye is the other one. With mask 3
        // and the right eye current, the right eye is drawn first, then the left after the switch.
        // With mask 2 and the left eye current, the first draw is skipped and only the right eye
        // is drawn.
        const int eye = m_Stereo.GetCurrentEye() == kStereoEyeRight ? kStereoEyeRight : kStereoEyeLeft;
        if ((mask & (1 << eye)) != 0)
            DrawRanges(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, vertexCount, false);
        if ((mask & (1 << (1 - eye))) != 0)
        {
            m_Stereo.SwitchEye(IsScissorEnabled());
            DrawRanges(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, vertexCount, false);
        }
    }
    else
        DrawRanges(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, vertexCount,
                   mode == kSinglePassStereoInstancing);

    // Marked once, after the ranges of both eyes have been submitted.
    MarkDrawBuffersUsed(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

uint32_t GfxDeviceGLES::FindArgumentBufferGLES(ComputeBufferID argsBuffer)
{
    // The result 0 covers both a missing id and a device without compute hooks. GL never gives a
    // buffer object the name 0, so callers can take it as nothing to draw.
    if (argsBuffer == 0 || m_DrawCompute == nullptr)
        return 0;
    return m_DrawCompute->FindArgumentBuffer(argsBuffer);
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                        VertexDeclaration* declaration, GfxPrimitiveType topology,
                                        ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (!m_Initialized || declaration == nullptr)
        return;
    const uint32_t arguments = FindArgumentBufferGLES(argsBuffer);
    if (arguments == 0 || !CheckIndexBufferGLES(indexBuffer, "DrawBuffersIndirect"))
        return;
    // Set only after the checks above, so a refused draw cannot leave the flag behind for the next
    // one. It must precede BeforeDrawCall, which passes it to the compute side and clears it.
    m_IndirectDraw = true;
    // The arguments carry the base vertex; the streams start at vertex 0 on
    // every driver.
    SetVertexInput(streams, streamCount, declaration, 0, 0);
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    if (indexBuffer != nullptr)
    {
        m_Api.BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
        m_Api.DrawElementsIndirect(topology, arguments, argsOffset);
    }
    else
        m_Api.DrawArraysIndirect(topology, arguments, argsOffset);
    // No draw statistics are added: the counts are in the argument buffer, which is not read here.
    MarkDrawBuffersUsed(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!m_Initialized || vertexCount <= 0)
        return;
    // No vertex streams are set up, as the call carries none; the vertex shader makes its vertices
    // from the vertex index or from buffers it reads.
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
    // Counted by the callers that count procedural draws (the checked draws
    // of the scripts and command buffers), as on every other device.
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}

void GfxDeviceGLES::DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (!m_Initialized)
        return;
    const uint32_t arguments = FindArgumentBufferGLES(argsBuffer);
    if (arguments == 0)
        return;
    // The argument buffer has been found by now, so the flag is sure to be consumed by the
    // BeforeDrawCall that follows.
    m_IndirectDraw = true;
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    m_Api.DrawArraysIndirect(topology, arguments, argsOffset);
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                                   int instanceCount)
{
    if (!m_Initialized || indexBuffer == nullptr || indexCount <= 0 ||
        !CheckIndexBufferGLES(indexBuffer, "DrawIndexedProceduralInstanced"))
        return;
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    m_Api.BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // Indices are read from the start of the buffer with base vertex 0, since the call has no
    // parameters for either.
    m_Api.DrawElements(topology, 0, indexCount, 0, instanceCount);
    // The vertex count is given as 0 because only the number of indices is known. A negative
    // instance count is clamped so that it does not wrap to a huge number in the statistics.
    m_Stats.AddDrawCall(topology, uint32_t(indexCount), 0, uint32_t(std::max(instanceCount, 0)));
    MarkDrawBuffersUsed(indexBuffer, nullptr, 0);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                  ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (!m_Initialized || indexBuffer == nullptr ||
        !CheckIndexBufferGLES(indexBuffer, "DrawIndexedProceduralIndirect"))
        return;
    // The index buffer is checked first, so a bad one is logged even when the arguments are
    // missing too; missing arguments end the call without a message.
    const uint32_t arguments = FindArgumentBufferGLES(argsBuffer);
    if (arguments == 0)
        return;
    m_IndirectDraw = true;
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    m_Api.BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    m_Api.DrawElementsIndirect(topology, arguments, argsOffset);
    MarkDrawBuffersUsed(indexBuffer, nullptr, 0);
    AfterDrawCall();
}
