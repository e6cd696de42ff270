// Compute programs, compute buffers with their append/consume counters,
// random-write targets and the memory-barrier bookkeeping of the OpenGL ES
// back end. The device owns one ComputeGLES and forwards its compute entry
// points to it; the draw code asks it for the barriers and the random-write
// bindings before each draw.
//
// Barriers: every resource the GPU writes carries the barrier counter value
// of its last write. Before a use of a kind, a write newer than that kind's
// last barrier adds the kind's bit to the pending bits; the barrier pass
// (before each dispatch and at the end of the device's BeforeDrawCall)
// issues glMemoryBarrier for the pending bits the operation can be affected
// by, and only then. Without compute shaders (ES 3.0, where the player runs)
// every hook does nothing.
//
// Calls go through the wrapper given at construction (so a counting table
// sees them); programs and textures are bound through its device record.
// GL thread only.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class GfxDevice;

// The barrier kinds, in bookkeeping order, and their GL bits.
enum BarrierKindGLES : int32_t
{
    kBarrierVertexAttribArrayGLES = 0,
    kBarrierElementArrayGLES,
    kBarrierUniformGLES,
    kBarrierTextureFetchGLES,
    kBarrierShaderImageAccessGLES,
    kBarrierCommandGLES,
    kBarrierPixelBufferGLES,
    kBarrierTextureUpdateGLES,
    kBarrierBufferUpdateGLES,
    kBarrierFramebufferGLES,
    kBarrierTransformFeedbackGLES,
    kBarrierAtomicCounterGLES,
    kBarrierShaderStorageGLES,
    kBarrierKindCountGLES
};

// The GL bit of a kind; 0 outside the table.
uint32_t GetBarrierBitGLES(int kind);

// What each operation can be affected by.
enum : uint32_t
{
    kBarrierRelevantDefaultGLES = 0x3C2F,
    kBarrierRelevantIndirectDrawGLES = 0x3C6F,
    kBarrierRelevantDispatchGLES = 0x382C,
    // An indirect dispatch also reads its argument buffer as commands.
    kBarrierRelevantIndirectDispatchGLES = 0x386C
};

enum
{
    kRandomWriteTargetCountGLES = 8,
    kCounterBufferSizeGLES = 1024,
    kCounterSlotCountGLES = 256,
    // A compute binding of this value binds no buffer.
    kNoBufferBindingGLES = 2147483647
};

// A compute program: the linked GL program. The device hands it out as its
// opaque ComputeProgram.
struct ComputeProgramGLES
{
    uint32_t program;
};
inline ComputeProgram* ToComputeProgramGLES(ComputeProgramGLES* program)
{
    return reinterpret_cast<ComputeProgram*>(program);
}
inline ComputeProgramGLES* FromComputeProgramGLES(ComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramGLES*>(program);
}

// One resource of a kernel: its name id and bindings. Textures keep their
// sampler index in the second field, buffers their counter binding (and
// counterOffset); the others -1.
struct ComputeKernelResourceGLES
{
    int32_t nameId = -1;
    int32_t bindPoint = -1;
    int32_t secondBindPoint = -1;
    int32_t counterOffset = -1;
};

// What resolving a compute program fills in: the work-group size and the
// kernel's resource lists.
struct ComputeKernelDescGLES
{
    uint32_t threadGroupSize[3] = {0, 0, 0};
    std::vector<ComputeKernelResourceGLES> constantBuffers;
    std::vector<ComputeKernelResourceGLES> textures;
    std::vector<ComputeKernelResourceGLES> samplers;
    std::vector<ComputeKernelResourceGLES> buffers;
    std::vector<ComputeKernelResourceGLES> images;
};

// A constant-buffer layout shared by the kernels of a compute shader.
struct ComputeConstantBufferLayoutGLES
{
    int32_t nameId = -1;
    int32_t size = 0;
    std::vector<ValueParameter> members;
};

// The GL side of a texture as the compute code sees it (the device's
// texture record). layered: bound as an array of layers.
struct ComputeTextureGLES
{
    uint32_t name = 0;
    uint32_t target = 0;
    uint32_t internalFormat = 0;
    uint64_t lastWrite = 0;
    // The linear view of an sRGB texture bound as an image; 0 none.
    uint32_t linearView = 0;
};

// Where the compute code finds texture records: the device's texture record
// map (looked up under its reader lock, written back under its writer lock).
class ComputeTextureSourceGLES
{
public:
    virtual ~ComputeTextureSourceGLES() {}
    // False when id has no record.
    virtual bool FindTexture(TextureID id, ComputeTextureGLES& texture) = 0;
    // Writes the last write and the linear view back.
    virtual void StoreTexture(TextureID id, const ComputeTextureGLES& texture) = 0;
    // A record for a buffer texture the compute code made.
    virtual void AddTexture(TextureID id, const ComputeTextureGLES& texture) = 0;
    // Forgets the record (its GL names are the caller's to delete).
    virtual void RemoveTexture(TextureID id) = 0;
};

// A texture source of its own, for a device that has no record map.
class LocalTextureSourceGLES : public ComputeTextureSourceGLES
{
public:
    bool FindTexture(TextureID id, ComputeTextureGLES& texture) override;
    void StoreTexture(TextureID id, const ComputeTextureGLES& texture) override;
    void AddTexture(TextureID id, const ComputeTextureGLES& texture) override;
    void RemoveTexture(TextureID id) override;

    std::unordered_map<uint32_t, ComputeTextureGLES> records;
};

// The resources UpdateComputeResources binds.
struct ComputeTextureBindingGLES
{
    TextureID texture;
    int32_t dimension = 2;
    // Low 16 bits: the texture unit.
    uint32_t unit = 0;
    uint32_t samplerKey = 0;
};
struct ComputeBufferBindingGLES
{
    ComputeBufferID buffer = 0;
    int32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
};
struct ComputeRandomWriteBindingGLES
{
    ComputeBufferID buffer = 0;
    TextureID texture;
    // Top bit set: the texture as an image at the low 31 bits; else the
    // buffer at the binding.
    uint32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
};
struct ComputeResourcesGLES
{
    std::vector<ComputeTextureBindingGLES> textures;
    std::vector<ComputeBufferBindingGLES> readBuffers;
    std::vector<ComputeRandomWriteBindingGLES> randomWrites;
};

class ComputeGLES : public ComputeBufferRegistryGLES
{
public:
    // device gives the texture and compute-buffer ids; textures the
    // texture records (null: a local source of its own).
    ComputeGLES(CallWrapperGLES& api, GfxDevice& device, ComputeTextureSourceGLES* textures = nullptr);
    ~ComputeGLES() override;
    ComputeGLES(const ComputeGLES&) = delete;
    ComputeGLES& operator=(const ComputeGLES&) = delete;

    // Whether the capability record has compute shaders.
    static bool HasCompute();

    // ---- Programs --------------------------------------------------------
    // Null without compute shaders, when the source does not compile, or
    // when it does not link ("ERROR: Unable to link compute shader!").
    ComputeProgramGLES* CreateComputeProgram(const char* source);
    ComputeProgramGLES* CreateComputeProgram(const uint8_t* code, size_t codeSize);
    // Deletes the GL program and the record; program becomes null.
    void DestroyComputeProgram(ComputeProgramGLES*& program);
    // Reflects program into kernel, layouts and globals. Without update the
    // kernel's lists are emptied first; with it, existing entries (by name)
    // only get new bindings and images the program lost are removed.
    void ResolveComputeProgramResources(ComputeProgramGLES* program, ComputeKernelDescGLES& kernel,
                                        std::vector<ComputeConstantBufferLayoutGLES>& layouts,
                                        std::vector<ValueParameter>& globals, bool update);
    // The GL call of the parameter's type and shape, with size bytes at data
    // (reported when they are more or fewer than the parameter holds).
    void SetComputeUniform(ComputeProgramGLES* program, const ValueParameter& parameter, int size,
                           const void* data);

    // ---- Constant buffers ------------------------------------------------
    // Ids 0 without compute shaders.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers);
    void DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers);
    // For each buffer with a binding of 0 or more: when dirty, sizes[i]
    // bytes from data + offsets[i] (renamed first while the GPU reads it);
    // then bound at bindings[i].
    void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindings);
    DataBufferGLES* FindConstantBuffer(ComputeBufferID id) const;

    // ---- Resources and dispatch ------------------------------------------
    void UpdateComputeResources(const ComputeResourcesGLES& resources);
    void DispatchComputeProgram(ComputeProgramGLES* program, uint32_t x, uint32_t y, uint32_t z);
    void DispatchComputeProgramIndirect(ComputeProgramGLES* program, ComputeBufferID argsBuffer,
                                        uint32_t argsOffset);

    // ---- Compute buffers -------------------------------------------------
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size, size_t offset);
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset);
    void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value);
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    uint32_t GetNativeComputeBufferPointer(ComputeBufferID id) const;
    ComputeBufferRecordGLES* FindComputeBuffer(ComputeBufferID id) const;
    // Binds a compute buffer (binding: see kNoBufferBindingGLES and the
    // typed bits 30..31) with its counter; read marks it used by the GPU,
    // written as written by it.
    void BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding, int32_t counterOffset,
                           bool read, bool written);
    // Binds a texture as an image at unit (its linear view for sRGB).
    void BindImageTexture(TextureID texture, int unit);

    // ---- Random-write targets --------------------------------------------
    // An index outside 0..7 is refused with a warning.
    void SetRandomWriteTargetTexture(int index, TextureID texture);
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    void ClearRandomWriteTargets();
    bool HasRandomWriteTargets() const { return m_HighestRandomWrite != -1; }
    // Before a draw: each target bound (a buffer with the counter of the
    // bound program's buffer parameter of its index; none without program).
    void BindRandomWriteTargets(const GpuProgramParameters* boundProgram);

    // ---- Barriers --------------------------------------------------------
    // Adds kind's bit to the pending bits when lastWrite is newer than the
    // kind's last barrier.
    void AddBarrierIfNeeded(int kind, uint64_t lastWrite);
    // Issues kind's barrier at once when lastWrite is newer than its last.
    void IssueBarrierIfNeeded(int kind, uint64_t lastWrite);
    // Whether lastWrite is newer than kind's last barrier (the device's
    // texture records report it to the render-state cache's SetTextures).
    bool IsWrittenSinceBarrier(int kind, uint64_t lastWrite) const { return lastWrite > GetLastBarrier(kind); }
    // Bits other code found needed (the render-state cache's pending bits).
    void AddPendingBarrierBits(uint32_t bits) { m_PendingBits |= bits; }
    // The bits the current operation can be affected by (until the pass).
    void SetRelevantBarrierBits(uint32_t bits) { m_RelevantBits = bits; }
    // Issues the pending relevant bits, advances the counter and restores
    // the default relevant bits.
    void RunBarrierPass();
    // The end of the device's BeforeDrawCall: the random-write targets and
    // the barrier pass (indirect: the command bit is relevant too).
    void BeforeDrawCall(const GpuProgramParameters* boundProgram, bool indirect);

    uint64_t GetBarrierCounter() const { return m_BarrierCounter; }
    uint64_t GetLastBarrier(int kind) const;
    uint32_t GetPendingBarrierBits() const { return m_PendingBits; }
    uint32_t GetRelevantBarrierBits() const { return m_RelevantBits; }
    int GetHighestRandomWriteTarget() const { return m_HighestRandomWrite; }
    DataBufferGLES* GetCounterBuffer() const { return m_CounterBuffer; }
    const ComputeBufferRecordGLES* GetCounterSlot(int slot) const
    {
        return slot >= 0 && slot < kCounterSlotCountGLES ? m_CounterSlots[slot] : nullptr;
    }

    // ComputeBufferRegistryGLES: the buffers that device creation gives this
    // object as their registry.
    void RegisterComputeBuffer(uint32_t id, ComputeBufferRecordGLES* record) override;
    void UnregisterComputeBuffer(uint32_t id) override;
    void ForgetCounterSlot(ComputeBufferRecordGLES* record) override;
    void DeleteBufferTexture(int32_t texture) override;

private:
    void BindCounter(ComputeBufferRecordGLES& record, int32_t counterBinding, int32_t counterOffset);
    bool EnsureBufferTexture(ComputeBufferRecordGLES& record);
    void IssueBarrierNow(int kind);

    CallWrapperGLES& m_Api;
    GfxDevice& m_Device;
    LocalTextureSourceGLES m_LocalTextures;
    ComputeTextureSourceGLES* m_Textures;

    std::map<ComputeBufferID, ComputeBufferRecordGLES*> m_Buffers;
    std::map<ComputeBufferID, DataBufferGLES*> m_ConstantBuffers;

    DataBufferGLES* m_CounterBuffer = nullptr;
    ComputeBufferRecordGLES* m_CounterSlots[kCounterSlotCountGLES] = {};

    uint32_t m_RandomWriteTextures[kRandomWriteTargetCountGLES] = {};
    ComputeBufferID m_RandomWriteBuffers[kRandomWriteTargetCountGLES] = {};
    int32_t m_HighestRandomWrite = -1;

    uint64_t m_BarrierCounter = 0;
    uint64_t m_LastBarrier[kBarrierKindCountGLES] = {};
    uint32_t m_PendingBits = 0;
    uint32_t m_RelevantBits = kBarrierRelevantDefaultGLES;
};
