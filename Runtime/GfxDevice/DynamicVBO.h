// The device's dynamic vertex buffer: geometry streamed anew every frame
// (immediate mode, dynamic batches, geometry jobs, the GUI). The device keeps
// one; its frame number advances once per rendered frame.
//
// A user reserves a chunk (GetChunk: room for so many vertices of a stride
// and so many 16-bit indices), writes through the handle's pointers, releases
// it with the counts actually written (ReleaseChunk) and only then draws it
// (DrawChunk): a chunk still being written (geometry jobs, a mapped buffer)
// is never drawn. Chunks of the device's geometry jobs are released by
// GfxDevice::FinishPendingDynamicChunk before they are drawn.
//
// This base has no storage: GetChunk answers false and the rest does
// nothing. Back ends make their own kind; the null device uses the CPU one
// (CPUDynamicVBO.h).
#pragma once

#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <cstdint>

struct DrawBuffersRange;
struct VertexChannelsLayout;
class VertexDeclaration;

// A reserved chunk: where to write, and which chunk it is. 24 bytes.
struct DynamicVBOChunkHandle
{
    static constexpr uint32_t kInvalidChunk = 0xFFFFFFFF;

    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t chunk = kInvalidChunk;
    uint32_t frame = 0;

    bool IsValid() const { return chunk != kInvalidChunk; }
    void Reset() { *this = DynamicVBOChunkHandle(); }
};

static_assert(sizeof(DynamicVBOChunkHandle) == 24, "a chunk handle is two pointers and two words");

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() {}
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Starts frame frameNumber: chunks of earlier frames may be reused.
    virtual void NewFrame(uint32_t frameNumber) { m_FrameNumber = frameNumber; }
    uint32_t GetFrameNumber() const { return m_FrameNumber; }

    // Reserves room for maxVertices vertices of stride bytes and maxIndices
    // 16-bit indices, to be drawn as topology. On success handle names the
    // chunk and points at its storage (a pointer is null when its count is
    // 0); on failure handle is reset and false returned.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle* handle);
    // Ends writing: vertexCount vertices and indexCount indices were written
    // (each at most what was reserved).
    virtual void ReleaseChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Draws a released chunk with the shader channels channelMask. layout
    // may be null when only the declaration is known. Null ranges draw the
    // whole chunk as one range of its topology.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channelMask, const VertexChannelsLayout* layout,
                           VertexDeclaration* declaration, const DrawBuffersRange* ranges = nullptr,
                           int rangeCount = 0);

    bool IsCreatedOffMainThread() const { return m_OffMainThread; }

protected:
    // A fresh handle: null pointers, the next chunk number of this kind of
    // buffer (buffers made on the main thread and off it count apart) and
    // the current frame.
    DynamicVBOChunkHandle MakeChunkHandle() const;

private:
    uint32_t m_FrameNumber = 0;
    bool m_OffMainThread = false;
};
