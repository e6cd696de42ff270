// The dynamic vertex buffer the threaded client hands its callers. Chunks
// are staged in this side's memory and sent with their release (10121); a
// draw is sent as 10122. The render thread replays both on the real
// device's own dynamic buffer (GfxDeviceWorker.cpp).
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Utilities/DynamicArray.h"

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  ChunkHandle* handle) override;
    // Counts above the staged ones are cut to them (with an error): only
    // staged bytes go into the ring.
    void ReleaseChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                   VertexDeclaration* declaration, const DrawRange* ranges = nullptr, int rangeCount = 0) override;

protected:
    void* ReserveVertices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void* ReserveIndices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void SubmitDraw(const ChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int,
                    uint32_t) override
    {
    }
    void CommitChunk(const ChunkHandle&, uint32_t, uint32_t) override {}

private:
    void FreeStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_StagedVertices;
    dynamic_array<uint16_t> m_StagedIndices;
    uint32_t m_VerticesReleased = 0;
    uint32_t m_IndicesReleased = 0;
    uint32_t m_Stride = 0;
    uint32_t m_Topology = 0;
};
