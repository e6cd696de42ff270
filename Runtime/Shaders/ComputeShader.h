// Compute shaders: kernels for several graphics back ends, their value,
// texture and buffer parameters, and dispatches through the device's compute
// operations.
//
// The class has no entry in the type registry (its record stays the
// unregistered placeholder), so a lookup by type such as the built-in
// "internalskinning.compute" finds nothing and nothing in the player fills a
// shader's variants or creates its kernel programs. Code that has a compute
// shader constructs it directly and fills the records below. Main thread
// only.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ComputeProgram;

enum
{
    // The most resources of each kind a kernel binds, and the most constant
    // buffers a shader has.
    kMaxComputeResources = 16,
    kMaxComputeConstantBuffers = 16,
};
// Bit of an output's flags: the output is a texture.
const uint32_t kComputeOutputIsTexture = 1u << 31;

// A value parameter: in a constant buffer, or outside every constant buffer.
struct ComputeShaderParam
{
    int32_t name = -1;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 1;
    int32_t colCount = 1;
};

struct ComputeShaderCB
{
    int32_t name = -1;
    std::vector<ComputeShaderParam> params;
};

// A kernel resource entry (20 bytes): the resource's property name first.
struct ComputeShaderResource
{
    int32_t name = -1;
    int32_t bindPoint = -1;
    int32_t values[3] = {0, 0, 0};
};

struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = -1;
};

struct ComputeShaderKernel
{
    uint64_t header = 0;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<uint8_t> code;
    uint64_t extra[2] = {0, 0};
};

struct ComputeShaderPlatformVariant
{
    int32_t renderer = 0;
    int32_t level = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resolved = false;
};

// What a kernel binds at dispatch, one entry per resource in the order of
// the kernel's lists.
struct ComputeKernelBindings
{
    ComputeKernelBindings();

    ComputeProgram* program = nullptr;
    // -1: the kernel does not use that constant buffer.
    int32_t cbBindPoints[kMaxComputeConstantBuffers];

    int32_t textureCount = 0;
    int32_t textureBindPoints[kMaxComputeResources];
    int32_t textureIDs[kMaxComputeResources];
    int32_t textureMipLevels[kMaxComputeResources];

    int32_t samplerCount = 0;
    int32_t samplers[kMaxComputeResources];

    int32_t inBufferCount = 0;
    int32_t inBufferValues[3][kMaxComputeResources];
    int32_t inBuffers[kMaxComputeResources];

    int32_t outputCount = 0;
    int32_t outputFlags[kMaxComputeResources];
    int32_t outputValues[2][kMaxComputeResources];
    int32_t outputBuffers[kMaxComputeResources];
    int32_t outputTextureIDs[kMaxComputeResources];
    int32_t outputMipLevels[kMaxComputeResources];

    std::vector<ComputeShaderParam> globalParams;
};

// Whether a texture may not be bound now (a texture the graphics layer is
// still creating). The graphics layer installs the query; unfilled, no
// texture is blocked.
typedef bool (*ComputeTextureBindingBlockedQuery)(TextureID texture);
void SetComputeTextureBindingBlockedQuery(ComputeTextureBindingBlockedQuery query);

class ComputeShader : public NamedObject
{
    DOROD_DECLARE_OBJECT(ComputeShader, NamedObject)
public:
    // Constructed directly (there is no registered factory) under label.
    ComputeShader(MemLabel label, ObjectCreationMode mode);
    ~ComputeShader() override;

    // The variant for renderer and level (renderer 23: the current device,
    // whose GL level replaces level on OpenGL ES and allows falling back to
    // a lower level of the same band). When nothing fits an empty variant
    // {renderer, level} is appended and returned; the reference lives until
    // the next append.
    ComputeShaderPlatformVariant& GetCompatibleVariant(int renderer, int level);
    // The current device's variant (GetCompatibleVariant(23, 0)).
    ComputeShaderPlatformVariant& GetCurrentVariant() { return GetCompatibleVariant(kCurrentDeviceRenderer, 0); }

    // Copies the value of a constant-buffer parameter into the data block
    // and marks its buffer dirty, or hands it to each kernel's global
    // parameters of that name. Always 1.
    int SetValueParam(int32_t nameId, int byteCount, const void* bytes);
    // Binds a texture to the kernel's entries of that name. False for a
    // kernel index out of range; true otherwise (also when the texture's
    // binding is blocked, which binds nothing).
    bool SetTextureParam(int kernelIndex, int32_t nameId, TextureID texture, int mipLevel);
    // Binds a buffer handle to the kernel's first input and first output of
    // that name. False with "Kernel index (%i) out of range" for a kernel
    // index out of range.
    bool SetBufferParam(int kernelIndex, int32_t nameId, ComputeBufferID buffer);

    // Binds kernel kernelIndex, notifies the device and dispatches; false
    // (logged) when the kernel cannot be bound.
    bool Dispatch(int kernelIndex, int groupsX, int groupsY, int groupsZ);
    bool DispatchIndirect(int kernelIndex, ComputeBufferID argsBuffer, uint32_t argsOffset);
    // Sets kernelIndex's program, constant buffers and resources on the
    // device. Logs "Platform does not support compute shaders", "Kernel index
    // (%i) out of range" or "Kernel at index (%i) is invalid" and returns
    // false when it cannot.
    bool BindKernel(int kernelIndex);
    // Clears the dirty bit of each constant buffer that kernelIndex binds.
    void ClearDirtyConstantBuffers(int kernelIndex);

    // ---- The records the shader's loader fills ------------------------------
    std::vector<ComputeShaderPlatformVariant>& GetVariants() { return m_Variants; }
    // Makes count kernels with fresh bindings (count clamped to 0..).
    void SetKernelCount(int count);
    int GetKernelCount() const { return m_KernelCount; }
    ComputeKernelBindings& GetKernelBindings(int kernelIndex) { return m_KernelBindings[size_t(kernelIndex)]; }
    // Lays out count constant buffers (at most 16) of sizes[i] bytes one after
    // the other in a zeroed data block, with their device handles.
    void SetConstantBufferLayout(int count, const uint32_t* sizes, const ComputeBufferID* deviceBuffers);
    const std::vector<uint8_t>& GetConstantBufferData() const { return m_CBData; }
    int32_t GetConstantBufferOffset(int index) const { return m_CBOffsets[index]; }
    uint32_t GetConstantBufferSize(int index) const { return m_CBSizes[index]; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }

    static const int kCurrentDeviceRenderer = 23;

private:
    // The current variant's record of a kernel (null when it has none), as
    // dispatch notifications name it.
    const ComputeShaderKernel* KernelRecord(int kernelIndex);

    std::vector<ComputeShaderPlatformVariant> m_Variants;
    int32_t m_KernelCount = 0;
    std::vector<ComputeKernelBindings> m_KernelBindings;
    std::vector<uint8_t> m_CBData;
    uint32_t m_DirtyMask = 0;
    int32_t m_CBOffsets[kMaxComputeConstantBuffers] = {};
    uint32_t m_CBSizes[kMaxComputeConstantBuffers] = {};
    ComputeBufferID m_CBDeviceBuffers[kMaxComputeConstantBuffers] = {};
};

// The compute-skinning services of the device, over compute shaders: the
// loader answers null, since no compute shader can be found by type.
// Installed at start-up; null removes them. Main thread.
void InstallComputeSkinningServices();
void RemoveComputeSkinningServices();
void* LoadSkinningComputeShader();
