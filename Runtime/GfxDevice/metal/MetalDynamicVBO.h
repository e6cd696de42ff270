// The Metal back end's dynamic vertex buffer: chunks are slices of the
// device's scratch pool, written in place and drawn from there through
// non-owning buffer wrappers, with no copy.
//
// The records live in three arrays: two for handles without the render-thread
// bit, chosen by the frame's lowest bit, and one for render-thread handles.
// Used from the thread that executes device commands.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <vector>

class GfxDeviceMetal;

struct MetalChunkRecord : DynamicVBOChunkRecord
{
    ScratchAllocation vertexPart;
    ScratchAllocation indexPart;
};

class MetalDynamicVBO : public DynamicVBO
{
public:
    MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& pool);
    ~MetalDynamicVBO() override;

    // Base behaviour, then the records of the frame's parity and the
    // render-thread records are dropped (their buffers released).
    void NewFrame(uint32_t frameIndex) override;
    ChunkRecord* GetChunkRecord(const ChunkHandle& handle, bool create) override;
    size_t GetRecordCount(int array) const { return array >= 0 && array < 3 ? m_Records[array].size() : 0; }

protected:
    // Slices of the device's pool aligned to the vertex stride, counted as
    // vertex and index uploads.
    void* ReserveVertices(uint32_t bytes, const ChunkHandle& handle) override;
    void* ReserveIndices(uint32_t bytes, const ChunkHandle& handle) override;
    // Draws through two non-owning wrappers (vertex and index slice): each
    // range's base vertex (or first vertex) becomes its value in whole
    // vertices, rounded up; the wrappers carry the slices' offsets.
    void SubmitDraw(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                    VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                    uint32_t stride) override;
    void CommitChunk(const ChunkHandle&, uint32_t, uint32_t) override {}

private:
    std::vector<MetalChunkRecord>& RecordsOf(const ChunkHandle& handle);
    MetalChunkRecord* FindRecord(const ChunkHandle& handle);
    void* Reserve(uint32_t bytes, const ChunkHandle& handle, bool indices);

    GfxDeviceMetal& m_MetalDevice;
    MetalScratchBuffer& m_Pool;
    std::vector<MetalChunkRecord> m_Records[3];
};
