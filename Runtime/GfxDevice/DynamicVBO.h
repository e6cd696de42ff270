// The device's dynamic vertex buffer: geometry streamed anew every frame
// (sprites, canvas batches, immediate mode, dynamic batches, geometry jobs,
// blits). The device keeps one, made on first use.
//
// A producer reserves a chunk (GetChunk: room for so many vertices of a
// stride and so many 16-bit indices), writes through the handle's pointers,
// releases it with the counts actually written (ReleaseChunk) and only then
// draws it (DrawChunk), as often as it likes until the next frame, whole or
// in sub-ranges. Chunks of the device's geometry jobs are released by
// GfxDevice::FinishPendingDynamicChunk before they are drawn; GetChunk and
// DrawChunk run it first, so that the device's own open chunk never overlaps
// the next one.
//
// Handles live for one frame. Buffers made on the main thread issue
// main-thread handles, numbered by the main-thread chunk counter within the
// main frame (AdvanceMainThreadFrame ends it); buffers made on another thread
// (the render thread) issue render-thread handles, numbered within the render
// frame that NewFrame starts. A handle of an earlier frame, or one never
// issued, is renewed by GetChunk and refused by the other operations.
//
// The base runs the protocol (handles, records, quad emulation, draw ranges)
// over four operations its subclasses implement: ReserveVertices,
// ReserveIndices, CommitChunk and SubmitDraw, with the chunk records they
// keep (GetChunkRecord). GenericDynamicVBO.h is the one over ordinary device
// buffers; the null device uses the CPU one (CPUDynamicVBO.h), which keeps
// its own records and overrides the protocol.
//
// The chunks of one buffer are taken, released and drawn on one thread.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class GfxBuffer;
class GfxDevice;
struct DrawBuffersRange;
class VertexDeclaration;

// A reserved chunk: where to write, and which chunk it is. 24 bytes.
struct DynamicVBOChunkHandle
{
    static constexpr uint32_t kInvalidChunk = 0xFFFFFFFF;
    // Set in frameWord for handles of render-thread buffers.
    static constexpr uint32_t kRenderThreadBit = 0x80000000u;
    static constexpr uint32_t kFrameMask = 0x7FFFFFFFu;

    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    uint32_t id = kInvalidChunk;
    uint32_t frameWord = 0;

    // Whether the handle was ever issued (it may still be stale).
    bool IsValid() const { return id != kInvalidChunk; }
    void Reset() { *this = DynamicVBOChunkHandle(); }
};

static_assert(sizeof(DynamicVBOChunkHandle) == 24, "a chunk handle is two pointers and two words");

// What a buffer keeps of one chunk. Empty records are all zero with
// topology -1.
struct DynamicVBOChunkRecord
{
    uint8_t indexed = 0;
    uint32_t stride = 0;
    // Requested at GetChunk, the counts written after ReleaseChunk.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

static_assert(sizeof(DynamicVBOChunkRecord) == 48, "a chunk record is 48 bytes");

// A part of a chunk to draw: the vertex stride of the draw, the first vertex
// as a byte offset into the chunk's vertices, the vertex count, the first
// index as a byte offset into the chunk's indices, the index count.
struct DynamicVBODrawRange
{
    uint32_t stride = 0;
    uint32_t firstVertexByte = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
};

class DynamicVBO
{
public:
    typedef DynamicVBOChunkHandle ChunkHandle;
    typedef DynamicVBOChunkRecord ChunkRecord;
    typedef DynamicVBODrawRange DrawRange;

    // Limits of one chunk; a larger request is refused with an error.
    static constexpr size_t kMaxChunkVertexBytes = 64u * 1024u * 1024u;
    static constexpr uint32_t kMaxChunkIndices = 16u * 1024u * 1024u;
    // Draws of up to this many ranges build them on the stack.
    static constexpr int kStackDrawRanges = 62;

    // device is the executing device whose open dynamic chunk GetChunk and
    // DrawChunk finish first (none when null). A buffer constructed off the
    // main thread issues render-thread handles.
    explicit DynamicVBO(GfxDevice* device = nullptr);
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Reserves room for maxVertices vertices of stride bytes and maxIndices
    // 16-bit indices, to be drawn as topology; renews the handle first when
    // it is stale or was never issued. On success the handle points at the
    // storage (a pointer is null when its count is 0). When there is no room
    // an empty chunk is committed, both pointers are null and false returned.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          ChunkHandle* handle);
    // Ends writing: vertexCount vertices and indexCount indices were written
    // (counts above the reservation are cut to it, with an error).
    virtual void ReleaseChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Draws a released chunk for a shader reading requestedChannels, of which
    // the chunk's vertices hold chunkChannels (the rest come from the
    // device's default streams). Null ranges draw the whole chunk; the first
    // range's stride is the stride of the draw. An empty chunk draws nothing.
    virtual void DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                           VertexDeclaration* declaration, const DrawRange* ranges = nullptr, int rangeCount = 0);
    // Called on the executing device once per frame with the main thread's
    // previous frame number: starts render frame frameIndex + 1.
    virtual void NewFrame(uint32_t frameIndex);
    // The record of a handle's chunk, made (as an empty record) when create
    // is set; null when there is none. The base keeps no records.
    virtual ChunkRecord* GetChunkRecord(const ChunkHandle& handle, bool create);

    // Ends the main-thread frame: the main chunk counter restarts at 0 and
    // the main frame number advances. Returns the frame that ended.
    static uint32_t AdvanceMainThreadFrame();
    static uint32_t GetMainThreadFrame();
    static uint32_t GetRenderThreadFrame();

    // Gives the handle the next chunk id of this buffer's kind and the
    // current frame word; its pointers become null.
    void AllocateHandle(ChunkHandle& handle) const
    {
        std::atomic<uint32_t>& counter = m_RenderThreadOwned ? s_RenderThreadChunks : s_MainThreadChunks;
        const uint32_t frame = (m_RenderThreadOwned ? s_RenderThreadFrame : s_MainThreadFrame).load(
            std::memory_order_relaxed);
        uint32_t id = counter.fetch_add(1, std::memory_order_relaxed);
        // The never-used id is skipped should the counter ever wrap.
        if (id == ChunkHandle::kInvalidChunk)
            id = counter.fetch_add(1, std::memory_order_relaxed);
        handle.vertexData = nullptr;
        handle.indexData = nullptr;
        handle.id = id;
        handle.frameWord =
            (frame & ChunkHandle::kFrameMask) | (m_RenderThreadOwned ? ChunkHandle::kRenderThreadBit : 0u);
    }
    // Issued by a buffer of this kind in the current frame.
    bool IsHandleValid(const ChunkHandle& handle) const
    {
        // The kind bit and the frame number in one word; the never-used id
        // is never below the count of ids issued.
        const uint32_t frame = (m_RenderThreadOwned ? s_RenderThreadFrame : s_MainThreadFrame).load(
            std::memory_order_relaxed);
        const uint32_t word =
            (frame & ChunkHandle::kFrameMask) | (m_RenderThreadOwned ? ChunkHandle::kRenderThreadBit : 0u);
        // Only ids handed out in this frame: a forged id must not size a
        // record array.
        const uint32_t issued = (m_RenderThreadOwned ? s_RenderThreadChunks : s_MainThreadChunks).load(
            std::memory_order_relaxed);
        return handle.frameWord == word && handle.id < issued;
    }

    // The frameIndex of the last NewFrame.
    uint32_t GetFrameNumber() const { return m_FrameNumber; }
    bool IsCreatedOffMainThread() const { return m_RenderThreadOwned; }
    bool GetLastChunkSucceeded() const { return m_LastGetChunkSucceeded; }

protected:
    // Room for bytes of vertices (indices) of the handle's chunk, whose
    // record exists: the write pointer, or null when there is none. The
    // record receives the buffer.
    virtual void* ReserveVertices(uint32_t bytes, const ChunkHandle& handle) = 0;
    virtual void* ReserveIndices(uint32_t bytes, const ChunkHandle& handle) = 0;
    // Draws the chunk with ranges whose vertex and index places are relative
    // to the chunk (base vertex or first vertex in bytes).
    virtual void SubmitDraw(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                            VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                            uint32_t stride) = 0;
    // Places the chunk's vertexCount vertices and indexCount indices in its
    // buffers and ends their writes.
    virtual void CommitChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;
    // Whether the device draws quads; when not, quads become triangles at
    // ReleaseChunk. The graphics caps answer.
    virtual bool DrawsQuadsNatively() const;

    // The protocol of GetChunk, ReleaseChunk and DrawChunk run over buffer's
    // operations (Internal/DynamicVBOProtocol.h): a subclass whose operations
    // are final runs it without virtual calls to them.
    template <class Buffer>
    static bool GetChunkOf(Buffer& buffer, uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                           GfxPrimitiveType topology, ChunkHandle* handle);
    template <class Buffer>
    static void ReleaseChunkOf(Buffer& buffer, const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    template <class Buffer>
    static void DrawChunkOf(Buffer& buffer, const ChunkHandle& handle, uint32_t requestedChannels,
                            uint32_t chunkChannels, VertexDeclaration* declaration, const DrawRange* ranges,
                            int rangeCount);

    // The operations as the protocol templates call them, with the chunk's
    // record at hand (handle is valid for MakeChunkRecord). These forward to
    // the operations above, which look the record up again; a subclass that
    // runs the templates over itself may hide them with ones that use it.
    ChunkRecord* MakeChunkRecord(const ChunkHandle& handle) { return GetChunkRecord(handle, true); }
    void* ReserveVerticesFor(uint32_t bytes, const ChunkHandle& handle, ChunkRecord&)
    {
        return ReserveVertices(bytes, handle);
    }
    void* ReserveIndicesFor(uint32_t bytes, const ChunkHandle& handle, ChunkRecord&)
    {
        return ReserveIndices(bytes, handle);
    }
    void CommitChunkFor(const ChunkHandle& handle, ChunkRecord&, uint32_t vertexCount, uint32_t indexCount)
    {
        CommitChunk(handle, vertexCount, indexCount);
    }
    void SubmitDrawFor(const ChunkHandle& handle, ChunkRecord&, uint32_t requestedChannels, uint32_t chunkChannels,
                       VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t stride)
    {
        SubmitDraw(handle, requestedChannels, chunkChannels, declaration, ranges, rangeCount, stride);
    }

    GfxDevice* m_Device;
    // Where producers write the indices of quad chunks that are emulated.
    dynamic_array<uint16_t> m_QuadIndices;

private:
    // Main-thread and render-thread handles count apart: each kind has its
    // own chunk counter and frame number.
    static inline std::atomic<uint32_t> s_MainThreadChunks{0};
    static inline std::atomic<uint32_t> s_MainThreadFrame{0};
    static inline std::atomic<uint32_t> s_RenderThreadChunks{0};
    static inline std::atomic<uint32_t> s_RenderThreadFrame{0};

    void FinishDeviceChunk();
    // Quads of the record become triangles in new index space; false when
    // there is no room for them.
    bool ConvertQuads(const ChunkHandle& handle, ChunkRecord& record);
    // Commits the chunk as empty: nothing of it is drawn.
    void CommitEmptyChunk(const ChunkHandle& handle, ChunkRecord& record);

    uint32_t m_FrameNumber = 0;
    // The id of the emulated quad chunk whose indices are in m_QuadIndices.
    uint32_t m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
    bool m_LastGetChunkSucceeded = false;
    bool m_RenderThreadOwned = false;
};

// A buffer that has no room at all: what callers get when a back end could
// not make its own.
class EmptyDynamicVBO final : public DynamicVBO
{
public:
    EmptyDynamicVBO() : DynamicVBO(nullptr) {}
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  ChunkHandle* handle) override;
    void ReleaseChunk(const ChunkHandle&, uint32_t, uint32_t) override {}
    void DrawChunk(const ChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, const DrawRange*, int) override {}

protected:
    void* ReserveVertices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void* ReserveIndices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void SubmitDraw(const ChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int,
                    uint32_t) override
    {
    }
    void CommitChunk(const ChunkHandle&, uint32_t, uint32_t) override {}
};
