// A dynamic vertex buffer in plain memory, for devices that draw nothing
// (the null device) and for tests: each chunk is a block of CPU memory, a
// draw is handed to the owning device's DrawBuffers (with no buffers) so
// that its statistics count it, and, when asked to, every drawn chunk is
// kept as a copy of its vertices, indices and draw ranges.
//
// Any thread may reserve and release chunks (geometry jobs release them from
// a job); the buffer locks around its records. A released chunk can be
// drawn any number of times within its frame; its storage is reused from
// the next frame on. Every GetChunk issues a fresh handle; quads stay quads.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;

class CPUDynamicVBO : public DynamicVBO
{
public:
    // Draws are counted by device, which must outlive the buffer.
    explicit CPUDynamicVBO(GfxDevice& device, MemLabel label = kMemVertexData);
    ~CPUDynamicVBO() override;

    void NewFrame(uint32_t frameIndex) override;
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                   VertexDeclaration* declaration, const DrawRange* ranges = nullptr, int rangeCount = 0) override;

    // A drawn chunk as it stood when it was drawn (always after its release).
    struct DrawnChunk
    {
        explicit DrawnChunk(MemLabel label) : vertices(label), indices(label) {}
        dynamic_array<uint8_t> vertices;
        dynamic_array<uint16_t> indices;
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        // The channels the draw asked for, and those the chunk holds.
        uint32_t channelMask = 0;
        uint32_t chunkChannelMask = 0;
        VertexDeclaration* declaration = nullptr;
        // As handed to the device: base vertex and first vertex in vertices.
        std::vector<DrawBuffersRange> ranges;
    };

    // Off by default, so that long runs keep no copies.
    void SetKeepDrawnChunks(bool keep);
    size_t GetDrawnChunkCount() const;
    // A copy of drawn chunk index (in draw order).
    DrawnChunk GetDrawnChunk(size_t index) const;
    void ClearDrawnChunks();

    // Chunks reserved and not yet released.
    int GetOutstandingChunkCount() const;
    size_t GetChunkRecordCount() const;

protected:
    // The protocol above is this buffer's own; the base's steps are not used.
    void* ReserveVertices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void* ReserveIndices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void SubmitDraw(const ChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int,
                    uint32_t) override
    {
    }
    void CommitChunk(const ChunkHandle&, uint32_t, uint32_t) override {}

private:
    struct CPUChunk
    {
        explicit CPUChunk(MemLabel label) : vertexStorage(label), indexStorage(label) {}
        uint32_t id = DynamicVBOChunkHandle::kInvalidChunk;
        uint32_t frameWord = 0;
        bool inUse = false;
        bool released = false;
        bool drawn = false;
        uint32_t stride = 0;
        uint32_t maxVertices = 0;
        uint32_t maxIndices = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        dynamic_array<uint8_t> vertexStorage;
        dynamic_array<uint16_t> indexStorage;
    };

    CPUChunk* FindLocked(const DynamicVBOChunkHandle& handle);
    void FillCopyLocked(DrawnChunk& copy, const CPUChunk& record) const;

    GfxDevice& m_Device;
    MemLabel m_Label;
    mutable Mutex m_Lock;
    std::vector<CPUChunk*> m_Chunks;
    bool m_KeepDrawn = false;
    std::vector<DrawnChunk> m_Drawn;
};
