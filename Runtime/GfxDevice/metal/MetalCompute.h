// Compute on the Metal back end: kernels made from a blob of Metal source text
// with a thread-group trailer, the compute pipeline cache keyed by function,
// the compute encoder's life (opened by SetProgram, ended after each
// dispatch), buffer and texture binding for kernels, dispatches, compute
// buffer data access and the random-write targets that pixel shaders write.
//
// Used on the thread that executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class GfxDeviceMetal;
class BufferMetal;

struct MetalComputeProgram
{
    mtl::Ref<mtl::ComputePipelineState> pipeline;
    uint32_t threadGroupSize[3] = {1, 1, 1};
};

// The bytes after a kernel's source: three uint32 thread-group sizes.
constexpr size_t kMetalComputeKernelTrailerSize = 12;
// Splits a kernel blob into its source length and thread-group size; false
// for a blob too short to hold the trailer.
bool ParseMetalComputeKernelBlob(const uint8_t* blob, size_t size, size_t& sourceLength, uint32_t threadGroupSize[3]);

// What a kernel binds before its dispatch. Texture bind words hold the unit
// in the low 16 bits and the sampler in the high 16 bits; a random-write
// resource with a negative word is a texture at the word without its top
// bit, else a buffer at that index.
struct MetalComputeResourceBind
{
    uint32_t id = 0;
    int32_t bind = 0;
};
struct MetalComputeResources
{
    std::vector<MetalComputeResourceBind> textures;
    std::vector<MetalComputeResourceBind> buffers;
    std::vector<MetalComputeResourceBind> randomWrites;
};

class MetalComputeState
{
public:
    enum { kRandomWriteSlots = 8 };

    explicit MetalComputeState(GfxDeviceMetal& device) : m_Device(device) {}
    MetalComputeState(const MetalComputeState&) = delete;
    MetalComputeState& operator=(const MetalComputeState&) = delete;

    // GfxDevice::CreateComputeProgram: null without compute support and, with
    // the console message, when the library, the "computeMain" entry point,
    // the pipeline or the thread-group size fails.
    MetalComputeProgram* CreateProgram(const uint8_t* blob, size_t size);
    // Drops the program's cache entries and the program; program becomes null.
    void DestroyProgram(MetalComputeProgram*& program);
    // The cached pipeline of a function (nil cached when creation failed).
    mtl::ComputePipelineState* GetPipelineState(mtl::Function* function);
    size_t GetPipelineCacheSize() const { return m_Pipelines.size(); }

    // Ends the render pass and the compute encoder, opens a fresh compute
    // encoder and makes the program current.
    void SetProgram(MetalComputeProgram* program);
    // Sets the current program's pipeline on the compute encoder when it
    // changed; false without a current program or an open compute encoder.
    bool Prepare();
    // Binds each resource for the current program (nothing when Prepare
    // fails).
    void UpdateResources(const MetalComputeResources& resources);
    void BindBuffer(uint32_t id, uint32_t index, bool written);
    void Dispatch(MetalComputeProgram* program, uint32_t x, uint32_t y, uint32_t z);
    // Reads the group counts on the CPU when the device has no indirect
    // dispatch. Ranges outside the buffer are refused with an error.
    void DispatchIndirect(MetalComputeProgram* program, uint32_t bufferID, uint32_t offset);
    // Forgets the pipeline set on the encoder (the device's InvalidateState).
    void ForgetPipeline() { m_LastPipeline = nullptr; }
    MetalComputeProgram* GetCurrentProgram() const { return m_Current; }

    // Compute buffer data of the buffer's own bytes (after its counter),
    // waiting for the GPU's last writer. A range outside the buffer is refused
    // with an error (false).
    bool SetBufferData(uint32_t id, const void* data, size_t size, size_t offset);
    bool GetBufferData(uint32_t id, void* destination, size_t size, size_t offset);
    void SetBufferCounterValue(uint32_t id, uint32_t value);
    // Copies the source's counter to 4 bytes at offset of the destination's
    // data on a blit encoder.
    void CopyBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t offset);
    // The buffer's MTLBuffer, stamped with the frame, or null.
    mtl::Buffer* GetNativeBufferPointer(uint32_t id);

    // Random-write targets: 8 slots; indices outside 0..7 log "Random write
    // target index out of bounds" and change nothing.
    void SetRandomWriteTargetTexture(int index, TextureID texture);
    void SetRandomWriteTargetBuffer(int index, uint32_t buffer);
    void ClearRandomWriteTargets();
    bool HasRandomWriteTargets() const { return m_HighestRandomWrite != -1; }
    // Before a draw: textures to the fragment stage at unit = slot, buffers
    // to fragment buffer index = slot (recorded as written).
    void BindRandomWriteTargets(mtl::RenderCommandEncoder* encoder);

private:
    struct RandomWriteSlot
    {
        int32_t texture = 0;
        int32_t buffer = 0;
    };
    struct CachedPipeline
    {
        mtl::Ref<mtl::Function> function;
        mtl::Ref<mtl::ComputePipelineState> pipeline;
    };
    BufferMetal* FindBuffer(uint32_t id) const;
    void MarkWritten(BufferMetal* buffer);
    bool CheckRandomWriteIndex(int index) const;

    GfxDeviceMetal& m_Device;
    std::map<const mtl::Function*, CachedPipeline> m_Pipelines;
    MetalComputeProgram* m_Current = nullptr;
    const mtl::ComputePipelineState* m_LastPipeline = nullptr;
    RandomWriteSlot m_RandomWrites[kRandomWriteSlots];
    int32_t m_HighestRandomWrite = -1;
};
