// The dynamic vertex buffer over a device's ordinary buffers (the OpenGL ES
// back end's).
//
// Mode 1: every chunk gets a buffer of its own, of exactly its size, taken
// from the next slot of the vertex (index) buffer list; a buffer of another
// size in that slot is replaced.
// Mode 2: chunks follow one another in large buffers (a power of two of at
// least the minimum size), each starting at a multiple of its vertex stride;
// a chunk that does not fit moves on to the next buffer of the list. Buffers
// stay alive and are reused from the start every frame, so nothing is
// allocated per chunk once they are big enough.
//
// Records of chunks live in three process-wide arrays: two for main-thread
// handles, chosen by the parity of the handle's frame, and one for
// render-thread handles. NewFrame(frameIndex) empties the main-thread array
// of frameIndex's parity and the render-thread array.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Internal/StrideDivider.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
public:
    enum
    {
        kModeBufferPerChunk = 1,
        kModeRing = 2
    };

    // device makes, maps and draws the buffers and must outlive this one.
    // bufferMode is 1 or 2 (anything else is taken as 1, with an error); it
    // is also the usage mode of the buffers it creates.
    GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minVertexBufferSize, uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    // The base's protocol, run with this buffer's operations called directly.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  ChunkHandle* handle) override;
    void ReleaseChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                   VertexDeclaration* declaration, const DrawRange* ranges = nullptr, int rangeCount = 0) override;
    void NewFrame(uint32_t frameIndex) override;
    ChunkRecord* GetChunkRecord(const ChunkHandle& handle, bool create) final;

    int GetBufferMode() const { return m_BufferMode; }
    uint32_t GetMinVertexBufferSize() const { return m_MinVertexBufferSize; }
    uint32_t GetMinIndexBufferSize() const { return m_MinIndexBufferSize; }
    const dynamic_array<GfxBuffer*>& GetVertexBuffers() const { return m_VertexBuffers; }
    const dynamic_array<GfxBuffer*>& GetIndexBuffers() const { return m_IndexBuffers; }
    uint32_t GetVertexWriteOffset() const { return m_VertexWriteOffset; }
    uint32_t GetIndexWriteOffset() const { return m_IndexWriteOffset; }

protected:
    void* ReserveVertices(uint32_t bytes, const ChunkHandle& handle) final;
    void* ReserveIndices(uint32_t bytes, const ChunkHandle& handle) final;
    void SubmitDraw(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                    VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                    uint32_t stride) final;
    void CommitChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) final;

private:
    // The protocol templates call the operations above.
    friend class DynamicVBO;

    struct RecordArrays;
    static RecordArrays& SharedRecords();
    struct Space
    {
        dynamic_array<GfxBuffer*>* buffers;
        int* current;
        uint32_t* writeOffset;
        uint32_t minSize;
        GfxBufferTarget target;
    };

    void* Reserve(const Space& space, uint32_t bytes, ChunkRecord& record, bool vertices);
    // The operations with the record at hand, as the protocol calls them.
    ChunkRecord* MakeChunkRecord(const ChunkHandle& handle);
    ChunkRecord* AppendRecords(dynamic_array<ChunkRecord>& array, uint32_t id);
    void* ReserveVerticesFor(uint32_t bytes, const ChunkHandle& handle, ChunkRecord& record);
    void* ReserveIndicesFor(uint32_t bytes, const ChunkHandle& handle, ChunkRecord& record);
    void CommitChunkFor(const ChunkHandle& handle, ChunkRecord& record, uint32_t vertexCount, uint32_t indexCount);
    void SubmitDrawFor(const ChunkHandle& handle, ChunkRecord& record, uint32_t requestedChannels,
                       uint32_t chunkChannels, VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                       uint32_t stride);
    // The record array of the handle's kind and frame parity.
    dynamic_array<ChunkRecord>& RecordsOf(const ChunkHandle& handle) const;
    // The record of an existing chunk of the handle's array, or null.
    ChunkRecord* FindRecord(const ChunkHandle& handle) const;
    // Makes the buffer at index hold at least needed bytes (mode 1: exactly
    // needed); index may be one past the list's end.
    bool EnsureBuffer(int index, uint32_t needed, GfxBufferTarget target, dynamic_array<GfxBuffer*>& buffers);

    GfxDevice& m_GfxDevice;
    // The process-wide record arrays.
    RecordArrays* m_Records;
    int m_BufferMode;
    dynamic_array<GfxBuffer*> m_VertexBuffers;
    dynamic_array<GfxBuffer*> m_IndexBuffers;
    uint32_t m_VertexWriteOffset = 0;
    uint32_t m_IndexWriteOffset = 0;
    int m_CurrentVertexBuffer = -1;
    int m_CurrentIndexBuffer = -1;
    uint32_t m_MinVertexBufferSize;
    uint32_t m_MinIndexBufferSize;
    // The last stride chunks were aligned to or drawn with.
    StrideDivider m_Stride;
};

// The buffer a back end with ordinary buffers makes for
// GfxDevice::CreateDynamicVBO: mode 2 with minimum sizes of 1,048,576 vertex
// and 65,536 index bytes when the graphics caps have the ring-buffer
// capability, else mode 1 without minimum sizes.
GenericDynamicVBO* CreateGenericDynamicVBO(GfxDevice& device);
