// The OpenGL ES device's compute entry points: each goes to the compute
// object the device makes at Init, which reads and writes the device's own
// texture records through the source below.
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/FormatTableGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TranslationTablesGLES.h"

#include <cstdint>
#include <new>

// The compute object and the device's texture records as the compute code
// sees them. Buffer textures the compute code makes are kept here: they are
// no engine textures and have no record in the texture id map. It is also
// where the draws reach the compute side: the argument buffers of indirect
// draws, and the random-write targets and barriers before each draw.
class ComputeSideGLES final : public ComputeTextureSourceGLES, public DrawComputeHooksGLES
{
public:
    explicit ComputeSideGLES(GfxDeviceGLES& device) : m_Device(device), m_Compute(device.m_Api, device, this) {}

    bool FindTexture(TextureID id, ComputeTextureGLES& texture) override
    {
        if (const TextureRecordGLES* record = m_Device.FindTextureRecord(id))
        {
            texture.name = record->name;
            texture.target = record->target;
            texture.internalFormat = InternalFormatOf(record->format);
            texture.lastWrite = record->lastWriteCounter;
            texture.linearView = record->linearView;
            return true;
        }
        return m_BufferTextures.FindTexture(id, texture);
    }

    void StoreTexture(TextureID id, const ComputeTextureGLES& texture) override
    {
        if (TextureRecordGLES* record = m_Device.FindTextureRecord(id))
        {
            record->lastWriteCounter = texture.lastWrite;
            record->linearView = texture.linearView;
            return;
        }
        m_BufferTextures.StoreTexture(id, texture);
    }

    void AddTexture(TextureID id, const ComputeTextureGLES& texture) override { m_BufferTextures.AddTexture(id, texture); }
    void RemoveTexture(TextureID id) override { m_BufferTextures.RemoveTexture(id); }

    uint32_t FindArgumentBuffer(ComputeBufferID id) override
    {
        const ComputeBufferRecordGLES* record = m_Compute.FindComputeBuffer(id);
        return record != nullptr && record->owner != nullptr ? record->owner->GetGLName() : 0;
    }

    void BeforeDrawCall(const GpuProgramParameters* boundProgram, bool indirect) override
    {
        m_Compute.BeforeDrawCall(boundProgram, indirect);
    }

    ComputeGLES& Compute() { return m_Compute; }

private:
    uint32_t InternalFormatOf(int32_t format) const
    {
        const FormatDescGLES* rows = m_Device.m_Api.translate.formats;
        if (rows == nullptr || format < 0 || format >= kTranslationGraphicsFormatCountGLES)
            return 0;
        return rows[format].internalFormat;
    }

    GfxDeviceGLES& m_Device;
    LocalTextureSourceGLES m_BufferTextures;
    // Last: it is made with this source and destroyed before it.
    ComputeGLES m_Compute;
};

void GfxDeviceGLES::CreateComputeSide()
{
    if (m_ComputeSide == nullptr)
        m_ComputeSide = new (std::nothrow) ComputeSideGLES(*this);
    if (m_ComputeSide != nullptr)
        SetDrawComputeHooks(m_ComputeSide);
}

void GfxDeviceGLES::DestroyComputeSide()
{
    if (m_DrawCompute == m_ComputeSide)
        SetDrawComputeHooks(nullptr);
    delete m_ComputeSide;
    m_ComputeSide = nullptr;
}

ComputeGLES* GfxDeviceGLES::GetCompute() const
{
    return m_ComputeSide != nullptr ? &m_ComputeSide->Compute() : nullptr;
}

// Before Init there is no compute object: every call answers as a device
// without compute shaders (the base's behaviour).

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    if (ComputeGLES* compute = GetCompute())
        compute->SetComputeBufferData(buffer, data, size, offset);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    if (ComputeGLES* compute = GetCompute())
        compute->GetComputeBufferData(buffer, destination, size, offset);
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value)
{
    if (ComputeGLES* compute = GetCompute())
        compute->SetComputeBufferCounterValue(buffer, value);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (ComputeGLES* compute = GetCompute())
        compute->CopyComputeBufferCount(source, destination, offset);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (ComputeGLES* compute = GetCompute())
        compute->SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (ComputeGLES* compute = GetCompute())
        compute->SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    if (ComputeGLES* compute = GetCompute())
        compute->ClearRandomWriteTargets();
}

bool GfxDeviceGLES::HasRandomWriteTargets() const
{
    const ComputeGLES* compute = GetCompute();
    return compute != nullptr && compute->HasRandomWriteTargets();
}

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    ComputeGLES* compute = GetCompute();
    return compute != nullptr ? ToComputeProgramGLES(compute->CreateComputeProgram(code, codeSize)) : nullptr;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram*& program)
{
    ComputeGLES* compute = GetCompute();
    if (compute == nullptr || program == nullptr)
        return;
    ComputeProgramGLES* gles = FromComputeProgramGLES(program);
    compute->DestroyComputeProgram(gles);
    program = nullptr;
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers)
{
    if (ComputeGLES* compute = GetCompute())
        compute->CreateComputeConstantBuffers(count, sizes, outBuffers);
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    if (ComputeGLES* compute = GetCompute())
        compute->DestroyComputeConstantBuffers(count, buffers);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    ComputeGLES* compute = GetCompute();
    // A negative group count is no dispatch.
    if (compute == nullptr || program == nullptr || x < 0 || y < 0 || z < 0)
        return;
    compute->DispatchComputeProgram(FromComputeProgramGLES(program), uint32_t(x), uint32_t(y), uint32_t(z));
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                                   uint32_t argsOffset)
{
    ComputeGLES* compute = GetCompute();
    if (compute != nullptr && program != nullptr)
        compute->DispatchComputeProgramIndirect(FromComputeProgramGLES(program), argsBuffer, argsOffset);
}

void* GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID buffer)
{
    const ComputeGLES* compute = GetCompute();
    if (compute == nullptr)
        return nullptr;
    // The GL buffer name, as a pointer-sized value.
    return reinterpret_cast<void*>(uintptr_t(compute->GetNativeComputeBufferPointer(buffer)));
}
