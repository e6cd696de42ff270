/*
 * Keeps a compute shader's parameter state on the CPU and drives the device when a kernel is
 * dispatched. Value setters write into one data block shared by the kernels and mark constant
 * buffers in m_DirtyMask; texture and buffer setters record IDs in one kernel's bindings, at the
 * index where the current variant lists the name. A dispatch binds the kernel, notifies the
 * device, issues the work and then clears the dirty bits of the constant buffers that kernel uses.
 * SetKernelCount and SetConstantBufferLayout reset this state, so they belong before the setters.
 * The last part wraps the same calls as a table of skinning services.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(ComputeShader)

namespace
{
ComputeTextureBindingBlockedQuery s_TextureBindingBlocked = nullptr;

bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLES31;
}

// GL levels 1 to 4 are the ES levels, 5 to 12 the desktop ones; a variant
// only stands in for a level of its own band.
bool IsSameLevelBand(int variantLevel, int level)
{
    const bool esLevel = level >= 1 && level <= 4;
    return esLevel ? (variantLevel >= 1 && variantLevel <= 4) : (variantLevel >= 5 && variantLevel <= 12);
}

// Bytes a parameter takes in its constant buffer, where matrix columns and array elements each
// fill a 16-byte slot. A 4x4 matrix is 4 * 16 = 64 bytes and an array of two is 128; an array of 3
// floats is 48; a single 3-component vector is only 3 * 4 = 12.
int ValueParamSize(const ComputeShaderParam& param)
{
    if (param.rowCount > 1)
        return param.colCount * 16 * (param.arraySize >= 1 ? param.arraySize : 1);
    if (param.arraySize >= 1)
        return param.arraySize * 16;
    return param.colCount * 4;
}

void LogComputeError(const core::string& message, int32_t instanceID)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, instanceID, 0, nullptr);
}
} // namespace

// There is one slot: a new query replaces the old one, and null unblocks all textures.
void SetComputeTextureBindingBlockedQuery(ComputeTextureBindingBlockedQuery query)
{
    s_TextureBindingBlocked = query;
}

// The arrays have no initialisers of their own, so each must be filled here. Bind points start at
// -1 because 0 is a valid bind point; ClearDirtyConstantBuffers relies on a negative value meaning
// unused.
ComputeKernelBindings::ComputeKernelBindings()
{
    std::fill(std::begin(cbBindPoints), std::end(cbBindPoints), -1);
    std::fill(std::begin(textureBindPoints), std::end(textureBindPoints), -1);
    std::fill(std::begin(textureIDs), std::end(textureIDs), 0);
    std::fill(std::begin(textureMipLevels), std::end(textureMipLevels), 0);
    std::fill(std::begin(samplers), std::end(samplers), 0);
    for (auto& values : inBufferValues)
        std::fill(std::begin(values), std::end(values), 0);
    std::fill(std::begin(inBuffers), std::end(inBuffers), 0);
    std::fill(std::begin(outputFlags), std::end(outputFlags), 0);
    for (auto& values : outputValues)
        std::fill(std::begin(values), std::end(values), 0);
    std::fill(std::begin(outputBuffers), std::end(outputBuffers), 0);
    std::fill(std::begin(outputTextureIDs), std::end(outputTextureIDs), 0);
    std::fill(std::begin(outputMipLevels), std::end(outputMipLevels), 0);
}

ComputeShader::ComputeShader(MemLabel label, ObjectCreationMode mode) : Super(label, mode)
{
}

ComputeShader::~ComputeShader() = default;

// On OpenGL ES the level must match, or be the highest lower one of the same band when the current
// device was asked for; on other renderers the first record of that renderer wins and level is
// ignored. Since a miss appends a record that later lookups then match, the variants should be
// filled before the first lookup, and a reference from an earlier call must not be kept across one
// that may append.
ComputeShaderPlatformVariant& ComputeShader::GetCompatibleVariant(int renderer, int level)
{
    bool mayFallBack = false;
    if (renderer == kCurrentDeviceRenderer)
    {
        // Without a device the null renderer is used, so the setters still find a variant and can
        // store values.
        renderer = IsGfxDevice() ? static_cast<int>(GetGfxDevice()->GetRenderer()) : static_cast<int>(kGfxRendererNull);
        if (IsGLESRenderer(renderer))
        {
            level = GetGraphicsCaps().rendererLevel;
            // Only the current-device request may fall back; a caller that names an ES renderer
            // gets that exact level or an empty record.
            mayFallBack = true;
        }
    }

    if (IsGLESRenderer(renderer))
    {
        ComputeShaderPlatformVariant* best = nullptr;
        for (ComputeShaderPlatformVariant& variant : m_Variants)
        {
            if (variant.renderer != renderer)
                continue;
            if (variant.level == level)
                return variant;
            // For device level 4 with variants at 1, 3 and 5, level 1 is taken first, 3 then
            // replaces it, and 5 is skipped as a desktop level. An exact match later in the list
            // still wins, because it returns at once.
            if (mayFallBack && IsSameLevelBand(variant.level, level) && variant.level < level &&
                (best == nullptr || variant.level > best->level))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    else
    {
        for (ComputeShaderPlatformVariant& variant : m_Variants)
        {
            if (variant.renderer == renderer)
                return variant;
        }
    }

    // The record keeps the resolved renderer and level, not the placeholder, so the next identical
    // lookup finds it instead of appending another.
    ComputeShaderPlatformVariant empty;
    empty.renderer = renderer;
    empty.level = level;
    m_Variants.push_back(empty);
    return m_Variants.back();
}

// Constant buffers are searched first and the first parameter of that name ends the search; the
// kernels' global parameters are reached only when no constant buffer has the name.
int ComputeShader::SetValueParam(int32_t nameId, int byteCount, const void* bytes)
{
    // Null data counts as zero bytes, so nothing is read through the pointer in the copy below.
    if (byteCount < 0 || (bytes == nullptr && byteCount > 0))
        byteCount = 0;
    ComputeShaderPlatformVariant& variant = GetCurrentVariant();
    // The m_CB arrays have 16 entries and the dirty mask one bit for each, so further constant
    // buffers in a variant are ignored.
    const size_t cbCount = std::min<size_t>(variant.constantBuffers.size(), kMaxComputeConstantBuffers);
    for (size_t cb = 0; cb < cbCount; ++cb)
    {
        for (const ComputeShaderParam& param : variant.constantBuffers[cb].params)
        {
            if (param.name != nameId)
                continue;
            // The copy stays inside the parameter's constant buffer, however
            // the records were filled.
            const int64_t size = std::min<int64_t>(ValueParamSize(param), byteCount);
            // The offset is relative to its own constant buffer. With buffers of 64 and 32 bytes,
            // offset 16 in the second starts at 64 + 16 = 80 and may take at most 16 bytes. The
            // sums are 64-bit so that large offsets cannot overflow before they are compared.
            const int64_t offsetInBuffer = param.offset;
            const int64_t bufferSize = m_CBSizes[cb];
            const int64_t start = int64_t(m_CBOffsets[cb]) + offsetInBuffer;
            if (size > 0 && offsetInBuffer >= 0 && offsetInBuffer + size <= bufferSize && start >= 0 &&
                start + size <= int64_t(m_CBData.size()))
                std::memcpy(m_CBData.data() + start, bytes, size_t(size));
            // The buffer is marked even when the range test skipped the copy.
            m_DirtyMask |= 1u << cb;
            return 1;
        }
    }

    GfxDevice* device = IsGfxDevice() ? GetGfxDevice() : nullptr;
    if (device == nullptr)
        return 1;
    for (int kernel = 0; kernel < m_KernelCount; ++kernel)
    {
        const ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernel)];
        for (const ComputeShaderParam& param : bindings.globalParams)
        {
            // Here byteCount is passed on as given; it is not cut to the parameter's size as it is
            // for constant buffers.
            if (param.name == nameId)
                device->SetComputeUniform(bindings.program, param.name, param.offset, byteCount, bytes);
        }
    }
    return 1;
}

// Each texture entry of that name is set, but only the first output. An unknown name changes
// nothing and still returns true.
bool ComputeShader::SetTextureParam(int kernelIndex, int32_t nameId, TextureID texture, int mipLevel)
{
    // A negative index is as far out of range as one past the end.
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
        return false;
    // ID 0 skips the query, so a texture can be cleared even while others are blocked.
    if (texture.m_ID != 0 && s_TextureBindingBlocked != nullptr && s_TextureBindingBlocked(texture))
        return true;
    ComputeShaderPlatformVariant& variant = GetCurrentVariant();
    // The kernel count and the variant's list are filled separately, so a valid index may still
    // have no record in the current variant.
    if (size_t(kernelIndex) >= variant.kernels.size())
        return true;
    const ComputeShaderKernel& kernel = variant.kernels[size_t(kernelIndex)];
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    // The bindings hold 16 entries of each kind, and the index in the kernel's list is the index
    // in the bindings, so the lists must keep their order once values are set.
    const size_t textureCount = std::min<size_t>(kernel.textures.size(), kMaxComputeResources);
    for (size_t i = 0; i < textureCount; ++i)
    {
        if (kernel.textures[i].name == nameId)
        {
            bindings.textureIDs[i] = int32_t(texture.m_ID);
            bindings.textureMipLevels[i] = mipLevel;
        }
    }
    const size_t outputCount = std::min<size_t>(kernel.outBuffers.size(), kMaxComputeResources);
    for (size_t i = 0; i < outputCount; ++i)
    {
        if (kernel.outBuffers[i].name == nameId)
        {
            bindings.outputTextureIDs[i] = int32_t(texture.m_ID);
            bindings.outputMipLevels[i] = mipLevel;
            // An output slot can hold a texture or a buffer, and this bit says which.
            // SetBufferParam clears it again, so the latest call decides; the other flag bits are
            // left alone.
            bindings.outputFlags[i] = int32_t(uint32_t(bindings.outputFlags[i]) | kComputeOutputIsTexture);
            break;
        }
    }
    return true;
}

bool ComputeShader::SetBufferParam(int kernelIndex, int32_t nameId, ComputeBufferID buffer)
{
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
    {
        LogComputeError(Format("Kernel index (%i) out of range", kernelIndex), GetInstanceID());
        return false;
    }
    ComputeShaderPlatformVariant& variant = GetCurrentVariant();
    if (size_t(kernelIndex) >= variant.kernels.size())
        return true;
    const ComputeShaderKernel& kernel = variant.kernels[size_t(kernelIndex)];
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    const size_t inputCount = std::min<size_t>(kernel.inBuffers.size(), kMaxComputeResources);
    for (size_t i = 0; i < inputCount; ++i)
    {
        if (kernel.inBuffers[i].name == nameId)
        {
            bindings.inBuffers[i] = int32_t(buffer);
            break;
        }
    }
    // The input and output lists are searched separately, so a name found in both is bound in
    // both.
    const size_t outputCount = std::min<size_t>(kernel.outBuffers.size(), kMaxComputeResources);
    for (size_t i = 0; i < outputCount; ++i)
    {
        if (kernel.outBuffers[i].name == nameId)
        {
            bindings.outputBuffers[i] = int32_t(buffer);
            bindings.outputFlags[i] = int32_t(uint32_t(bindings.outputFlags[i]) & ~kComputeOutputIsTexture);
            break;
        }
    }
    return true;
}

// The checks run from the general to the particular: without compute support that message is
// logged even if the index is also wrong. The bindings are read only after the index test, since
// m_KernelBindings has exactly m_KernelCount entries.
bool ComputeShader::BindKernel(int kernelIndex)
{
    if (!IsGfxDevice() || (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
    {
        LogComputeError("Platform does not support compute shaders", GetInstanceID());
        return false;
    }
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
    {
        LogComputeError(Format("Kernel index (%i) out of range", kernelIndex), GetInstanceID());
        return false;
    }
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    if (bindings.program == nullptr)
    {
        LogComputeError(Format("Kernel at index (%i) is invalid", kernelIndex), GetInstanceID());
        return false;
    }
    GfxDevice& device = *GetGfxDevice();
    device.SetComputeProgram(bindings.program);
    const int cbCount =
        int(std::min<size_t>(GetCurrentVariant().constantBuffers.size(), kMaxComputeConstantBuffers));
    // The mask is passed as it stands and is not cleared here; a caller that uses BindKernel
    // without Dispatch has to call ClearDirtyConstantBuffers itself.
    device.UpdateComputeConstantBuffers(cbCount, m_CBDeviceBuffers, m_DirtyMask);
    device.UpdateComputeResources(bindings.program);
    return true;
}

// Buffers the kernel does not bind stay dirty for a later kernel that does. With mask 101 in
// binary and a kernel that binds only buffer 0, 100 remains.
void ComputeShader::ClearDirtyConstantBuffers(int kernelIndex)
{
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
        return;
    const ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    for (int cb = 0; cb < kMaxComputeConstantBuffers; ++cb)
    {
        if (bindings.cbBindPoints[cb] >= 0)
            m_DirtyMask &= ~(1u << cb);
    }
}

const ComputeShaderKernel* ComputeShader::KernelRecord(int kernelIndex)
{
    ComputeShaderPlatformVariant& variant = GetCurrentVariant();
    return kernelIndex >= 0 && size_t(kernelIndex) < variant.kernels.size() ? &variant.kernels[size_t(kernelIndex)]
                                                                             : nullptr;
}

// The dirty bits are cleared last and only after a successful bind, so a failed dispatch keeps the
// changes pending for the next one.
bool ComputeShader::Dispatch(int kernelIndex, int groupsX, int groupsY, int groupsZ)
{
    if (!BindKernel(kernelIndex))
        return false;
    GfxDevice& device = *GetGfxDevice();
    const ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    device.NotifyComputeDispatch(GetInstanceID(), KernelRecord(kernelIndex), groupsX, groupsY, groupsZ);
    device.DispatchComputeProgram(bindings.program, groupsX, groupsY, groupsZ);
    ClearDirtyConstantBuffers(kernelIndex);
    return true;
}

bool ComputeShader::DispatchIndirect(int kernelIndex, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (!BindKernel(kernelIndex))
        return false;
    GfxDevice& device = *GetGfxDevice();
    const ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    // The group counts are in argsBuffer and not known here, so the notification carries zeros.
    device.NotifyComputeDispatch(GetInstanceID(), KernelRecord(kernelIndex), 0, 0, 0);
    device.DispatchComputeProgramIndirect(bindings.program, argsBuffer, argsOffset);
    ClearDirtyConstantBuffers(kernelIndex);
    return true;
}

// Existing bindings are replaced, not kept: programs, textures and buffers set earlier have to be
// set again, even when the count is unchanged.
void ComputeShader::SetKernelCount(int count)
{
    m_KernelCount = std::max(count, 0);
    m_KernelBindings.assign(size_t(m_KernelCount), ComputeKernelBindings());
}

// Sizes 64 and 32 give offsets 0 and 64 and a block of 96 bytes. Null sizes give an empty block,
// while the device handles are still stored.
void ComputeShader::SetConstantBufferLayout(int count, const uint32_t* sizes, const ComputeBufferID* deviceBuffers)
{
    count = std::min(std::max(count, 0), int(kMaxComputeConstantBuffers));
    size_t total = 0;
    // The loop covers all 16 slots, not just count, so a smaller layout leaves no offsets, sizes
    // or handles of the previous one.
    for (int i = 0; i < kMaxComputeConstantBuffers; ++i)
    {
        const bool used = i < count && sizes != nullptr;
        m_CBOffsets[i] = used ? int32_t(total) : 0;
        m_CBSizes[i] = used ? sizes[i] : 0;
        m_CBDeviceBuffers[i] = i < count && deviceBuffers != nullptr ? deviceBuffers[i] : 0;
        total += m_CBSizes[i];
    }
    // Values set before this call are lost along with their dirty bits, so the layout must come
    // first.
    m_CBData.assign(total, 0);
    m_DirtyMask = 0;
}

// ---- Compute skinning ------------------------------------------------------------

namespace
{
// Value parameters belong to the whole shader, which is why the kernel is unused. In these
// wrappers the void pointer must have been made from a ComputeShader pointer, because the cast
// back does no check or adjustment.
void SkinningSetInt(void* shader, int kernel, int32_t nameId, int32_t value)
{
    (void)kernel;
    static_cast<ComputeShader*>(shader)->SetValueParam(nameId, sizeof(value), &value);
}

void SkinningSetBuffer(void* shader, int kernel, int32_t nameId, ComputeBufferID buffer)
{
    static_cast<ComputeShader*>(shader)->SetBufferParam(kernel, nameId, buffer);
}

// The result is dropped, so a failed skinning dispatch shows only in the log messages from
// BindKernel.
void SkinningDispatch(void* shader, int kernel, int groupsX, int groupsY, int groupsZ)
{
    static_cast<ComputeShader*>(shader)->Dispatch(kernel, groupsX, groupsY, groupsZ);
}

const SkinningComputeServices kComputeSkinningServices = {&LoadSkinningComputeShader, &SkinningSetInt,
                                                          &SkinningSetBuffer, &SkinningDispatch};
} // namespace

void* LoadSkinningComputeShader()
{
    // The built-in skinning shader is looked up by type; the compute shader
    // class is not registered, so there is none to find.
    return nullptr;
}

void InstallComputeSkinningServices()
{
    // The device side gets the table's address, not ownership; the table has static storage, so
    // the pointer stays valid until it is removed.
    SetSkinningComputeServices(&kComputeSkinningServices);
}

void RemoveComputeSkinningServices()
{
    SetSkinningComputeServices(nullptr);
}
