// The device client's stand-ins for device objects: they exist at once on the
// main thread, and the real object behind each is stored into it by whoever
// owns the real device (the render thread, or the client when it calls the
// real device itself). Commands carry these proxies; whoever calls the real
// device reads the real object out of them.
#pragma once

#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/Threads/MpscQueue.h"
#include "Runtime/Threads/Semaphore.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

class GfxDevice;

// --- State records: one per distinct description, kept for the client's
// life. Each begins with the device state record (and so with the
// description), so callers can read it as the state they asked for. ---

struct ClientBlendState : DeviceBlendState
{
    const DeviceBlendState* real = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    const DeviceDepthState* real = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    const DeviceStencilState* real = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    const DeviceRasterState* real = nullptr;
};

// Descriptions ordered by their bytes, unsigned, as memcmp orders them.
template <class Desc>
struct DescriptionBytesLess
{
    bool operator()(const Desc& a, const Desc& b) const
    {
        return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(Desc)) < 0;
    }
};

// The four maps of the client, with the creation rule: an equal description
// returns the existing record and writes nothing; a new one is recorded and
// then either sent (writer given: the command with the record, published)
// or made on the real device at once.
class ClientStateCaches
{
public:
    const DeviceBlendState* CreateBlendState(const GfxBlendState& desc, CmdWriter* writer, GfxDevice* real);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& desc, CmdWriter* writer, GfxDevice* real);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& desc, CmdWriter* writer, GfxDevice* real);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& desc, CmdWriter* writer, GfxDevice* real);

    size_t GetBlendCount() const { return m_Blend.size(); }
    size_t GetDepthCount() const { return m_Depth.size(); }
    size_t GetStencilCount() const { return m_Stencil.size(); }
    size_t GetRasterCount() const { return m_Raster.size(); }

private:
    std::map<GfxBlendState, ClientBlendState, DescriptionBytesLess<GfxBlendState>> m_Blend;
    std::map<GfxDepthState, ClientDepthState, DescriptionBytesLess<GfxDepthState>> m_Depth;
    std::map<GfxStencilState, ClientStencilState, DescriptionBytesLess<GfxStencilState>> m_Stencil;
    std::map<GfxRasterState, ClientRasterState, DescriptionBytesLess<GfxRasterState>> m_Raster;
};

// --- Buffers ---

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}
    ~ThreadedBuffer() override;

    // The area the caller fills between BeginWrite and EndWrite (serializing):
    // offset 0 and size 0 cover the whole buffer. 32-byte aligned, label 25.
    // Null (logged) for a range outside the buffer or while an area is out.
    void* BeginWrite(size_t offset, size_t size);
    // Sends what was written as 10117 (offset, count, the bytes always
    // copied) unless bytesWritten is 0, then frees the area. A count above
    // the area is clamped to it and logged. False when nothing was sent.
    bool EndWrite(size_t bytesWritten, CmdWriter& writer);

    bool HasPendingWrite() const { return m_Pending != nullptr; }
    // Frees an open area without sending it.
    void DiscardWrite() { FreePending(); }
    GfxBuffer* real = nullptr;

private:
    void FreePending();

    void* m_Pending = nullptr;
    size_t m_PendingOffset = 0;
    size_t m_PendingSize = 0;
};

// --- GPU skin pose buffers ---

// Its pose count is kept by the client; the real buffer is made and deleted
// by the render thread (10053, 10054), or by the client when it calls the
// device itself.
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    ~ThreadedGPUSkinPoseBuffer() override {}
    GPUSkinPoseBuffer* real = nullptr;
};

// --- Render surfaces (48 bytes: RenderSurfaceStructMemorySize) ---

struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real;
    uint32_t word;      // travels with the description; 2 at creation
    uint32_t usageMark; // 0 to 3, the client's surface usage marks
};
static_assert(sizeof(ClientRenderSurface) == 48, "the client's surface record is 48 bytes");

// A zeroed surface proxy: sample count 1, creation word 2, the colour flag as asked.
void InitClientRenderSurface(ClientRenderSurface& surface, bool colorSurface);
// A new proxy, made as above; freed by whoever deletes its real surface
// (the render thread, or the client when it calls the device itself).
ClientRenderSurface* NewClientRenderSurface(bool colorSurface);
void FreeClientRenderSurface(ClientRenderSurface* surface);

// --- Render passes ---

// An attachment as 10180 carries it (40 bytes): the surface (8 bytes), load
// and store actions, a 16-byte clear value (the colour; for the depth
// attachment its depth and stencil), the target word and 4 zero bytes.
void PackRenderPassAttachment(const RenderPassAttachment& attachment, bool depthAttachment, uint8_t* record);
RenderPassAttachment UnpackRenderPassAttachment(const uint8_t* record, bool depthAttachment);

// --- Compute ---

// The cell whose address the client hands out for a compute program.
struct ClientComputeProgram
{
    ComputeProgram* real = nullptr;
};
struct ClientConstantBuffer
{
    void* real = nullptr;
    int32_t size = 0;
};

// A GPU program asked for off the render thread in threaded mode: it travels
// through the worker's request queue (MpscQueue), and the requester waits on
// its semaphore until the worker has written the program through result.
struct GpuProgramRequest
{
    int32_t programType = 0;
    std::vector<uint8_t> source; // a copy of the program source
    uint64_t extra = 0;
    GpuProgram** result = nullptr;
    Semaphore done; // count 0
};
