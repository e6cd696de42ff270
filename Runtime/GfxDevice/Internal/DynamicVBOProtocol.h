// The chunk protocol of DynamicVBO (GetChunk, ReleaseChunk, DrawChunk) as
// templates over the buffer's class. DynamicVBO.cpp runs them over the base,
// whose operations dispatch virtually; a subclass whose operations are final
// (GenericDynamicVBO) runs them over itself, so that its operations are
// called directly and inlined. Included by those sources only.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <new>

// Logs a misuse of a dynamic vertex buffer as an error, formatted as printf
// does (DynamicVBO.cpp). Out of line and cold: the text is made there, not in
// the protocol's hot code.
[[gnu::cold]] void LogDynamicVBOProtocolError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Opens a chunk in four steps: it finds or allocates the handle, fills the record, checks topology
// and size, then reserves vertex and index space. Failures after the record exists only clear ok,
// so they all reach the one cleanup block near the end. A chunk of no vertices succeeds with a
// null vertexData, so callers go by the result and not by the pointer.
template <class Buffer>
bool DynamicVBO::GetChunkOf(Buffer& self, uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                            GfxPrimitiveType topology, ChunkHandle* handle)
{
    DynamicVBO& base = self;
    // Cleared before anything can fail, so that the early returns below leave it false.
    base.m_LastGetChunkSucceeded = false;
    if (handle == nullptr)
    {
        LogDynamicVBOProtocolError("DynamicVBO::GetChunk: no chunk handle given");
        return false;
    }
    base.FinishDeviceChunk();
    if (!self.IsHandleValid(*handle))
        self.AllocateHandle(*handle);
    // A reused handle still carries the pointers of its earlier chunk, and the reservations below
    // are skipped for sizes of zero.
    handle->vertexData = nullptr;
    handle->indexData = nullptr;

    ChunkRecord* record = self.MakeChunkRecord(*handle);
    if (record == nullptr)
        return false;
    record->indexed = maxIndices != 0;
    record->stride = stride;
    record->vertexCount = maxVertices;
    record->indexCount = maxIndices;
    record->topology = topology;
    // A record reused by the same handle keeps nothing of its earlier chunk.
    record->vertexBuffer = nullptr;
    record->indexBuffer = nullptr;

    // Multiplied in 64 bits: 65536 vertices of 65536 bytes would wrap to 0 in 32 bits and pass the
    // size check. The narrowing cast at the reservation comes only after that check.
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    bool ok = true;
    if (topology < kPrimitiveTriangles || topology > kPrimitivePoints)
    {
        LogDynamicVBOProtocolError("DynamicVBO::GetChunk: unknown topology %d", int(topology));
        ok = false;
    }
    else if (vertexBytes > kMaxChunkVertexBytes || maxIndices > kMaxChunkIndices)
    {
        LogDynamicVBOProtocolError(
            "DynamicVBO::GetChunk: a chunk of %u vertices of %u bytes and %u indices is too large", maxVertices,
            stride, maxIndices);
        ok = false;
    }

    uint32_t indexBytes = 0;
    if (ok && topology == kPrimitiveQuads && !base.DrawsQuadsNatively())
    {
        // The producer's quads wait in CPU memory; index space for their
        // triangles is reserved at release.
        if (maxIndices > 0)
        {
            // The buffer has a single m_QuadIndices array, so one chunk of indexed quads can be
            // open at a time. The same handle may open its chunk again, which resizes the array
            // for the new count.
            if (base.m_OpenQuadChunk != ChunkHandle::kInvalidChunk && base.m_OpenQuadChunk != handle->id)
            {
                LogDynamicVBOProtocolError("DynamicVBO::GetChunk: another chunk of indexed quads is still open");
                ok = false;
            }
            else
            {
                base.m_QuadIndices.resize_uninitialized(maxIndices);
                if (base.m_QuadIndices.size() != maxIndices)
                    ok = false;
                else
                {
                    // The producer writes its quad indices here, four to a quad, and the array has
                    // to stay untouched until ReleaseChunkOf has converted them. indexBytes stays
                    // 0, which skips the index reservation below.
                    handle->indexData = base.m_QuadIndices.data();
                    base.m_OpenQuadChunk = handle->id;
                }
            }
        }
    }
    else
        indexBytes = 2u * maxIndices;

    if (ok && vertexBytes > 0)
    {
        handle->vertexData = self.ReserveVerticesFor(static_cast<uint32_t>(vertexBytes), *handle, *record);
        ok = handle->vertexData != nullptr;
    }
    if (ok && indexBytes > 0)
    {
        handle->indexData = static_cast<uint16_t*>(self.ReserveIndicesFor(indexBytes, *handle, *record));
        ok = handle->indexData != nullptr;
    }
    if (!ok)
    {
        // The id test matters when the failure was that another chunk is open: that chunk's
        // indices must survive. If this handle owned the array, the claim is given up so that
        // later quad chunks are not refused.
        if (base.m_OpenQuadChunk == handle->id)
        {
            base.m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
            base.m_QuadIndices.clear();
        }
        // The record already holds the requested counts, so it is committed as empty. Both
        // pointers are cleared as well, since the vertices may have been reserved before the
        // indices failed.
        base.CommitEmptyChunk(*handle, *record);
        handle->vertexData = nullptr;
        handle->indexData = nullptr;
    }
    base.m_LastGetChunkSucceeded = ok;
    return ok;
}

// Closes a chunk with the counts really written, which may be lower than those reserved. Quads the
// device can't draw itself are turned into triangles first, and the result is committed through
// the buffer's class. A handle without a record is logged and ignored.
template <class Buffer>
void DynamicVBO::ReleaseChunkOf(Buffer& self, const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBO& base = self;
    ChunkRecord* record = self.IsHandleValid(handle) ? self.GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr)
    {
        LogDynamicVBOProtocolError("DynamicVBO::ReleaseChunk: chunk %u is not one of this frame", handle.id);
        return;
    }
    if (vertexCount > record->vertexCount || indexCount > record->indexCount)
    {
        LogDynamicVBOProtocolError(
            "DynamicVBO::ReleaseChunk: %u vertices and %u indices were released from a chunk of %u and %u",
            vertexCount, indexCount, record->vertexCount, record->indexCount);
        // Counts above the reservation are cut to it and the chunk is still committed: releasing
        // 10 vertices from a chunk of 8 commits 8.
        if (vertexCount > record->vertexCount)
            vertexCount = record->vertexCount;
        if (indexCount > record->indexCount)
            indexCount = record->indexCount;
    }
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    if (record->topology == kPrimitiveQuads && !base.DrawsQuadsNatively())
    {
        // The conversion has to come before the array is cleared, because the producer's indices
        // are in m_QuadIndices.
        const bool converted = base.ConvertQuads(handle, *record);
        if (base.m_OpenQuadChunk == handle.id)
            base.m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
        base.m_QuadIndices.clear();
        if (!converted)
        {
            LogDynamicVBOProtocolError(
                "DynamicVBO::ReleaseChunk: no room for the triangles of chunk %u; it is not drawn", handle.id);
            base.CommitEmptyChunk(handle, *record);
            return;
        }
    }
    // The counts come from the record and not from the parameters, because ConvertQuads has worked
    // on the record in between.
    self.CommitChunkFor(handle, *record, record->vertexCount, record->indexCount);
}

namespace DynamicVBOProtocol
{
// The device's ranges for the caller's, with places still relative to the
// chunk (the subclass adds the chunk's offsets).
inline void BuildDeviceRanges(const DynamicVBO::ChunkRecord& record, const DynamicVBO::DrawRange* ranges,
                              int rangeCount, DrawBuffersRange* device)
{
    const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(record.topology);
    for (int i = 0; i < rangeCount; ++i)
    {
        const DynamicVBO::DrawRange& r = ranges[i];
        // The target is raw or uninitialized storage, so each range is constructed in place before
        // its fields are set. Fields that don't apply to the kind of draw keep their defaults.
        DrawBuffersRange& d = *new (&device[i]) DrawBuffersRange();
        d.topology = topology;
        d.vertexCount = r.vertexCount;
        if (record.indexed)
        {
            d.firstIndexByte = r.firstIndexByte;
            d.indexCount = r.indexCount;
            // Still a byte offset at this point: with a stride of 20, vertex 3 is passed on as 60.
            // The same holds for firstVertex below.
            d.baseVertex = r.firstVertexByte;
        }
        else
            d.firstVertex = r.firstVertexByte;
    }
}
} // namespace DynamicVBOProtocol

// Draws a released chunk, either whole (rangeCount 0) or as the caller's ranges. The ranges are
// checked, translated into device ranges and handed to SubmitDrawFor in one call. One bad range
// drops the whole draw, since all are checked before any is submitted.
template <class Buffer>
void DynamicVBO::DrawChunkOf(Buffer& self, const ChunkHandle& handle, uint32_t requestedChannels,
                             uint32_t chunkChannels, VertexDeclaration* declaration, const DrawRange* ranges,
                             int rangeCount)
{
    DynamicVBO& base = self;
    base.FinishDeviceChunk();
    ChunkRecord* record = self.IsHandleValid(handle) ? self.GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr)
    {
        LogDynamicVBOProtocolError("DynamicVBO::DrawChunk: chunk %u is not one of this frame", handle.id);
        return;
    }
    // An empty chunk is no misuse, so it returns without an error. Chunks that failed in
    // GetChunkOf were committed as empty.
    if ((record->indexed && record->indexCount == 0) || record->vertexCount == 0)
        return;
    if (rangeCount < 0 || (rangeCount > 0 && ranges == nullptr))
    {
        LogDynamicVBOProtocolError("DynamicVBO::DrawChunk: invalid draw ranges");
        return;
    }
    DrawRange whole;
    // The whole chunk lies inside itself; the caller's ranges are checked.
    const bool checkRanges = rangeCount != 0;
    if (rangeCount == 0)
    {
        whole.stride = record->stride;
        whole.vertexCount = record->vertexCount;
        whole.indexCount = record->indexCount;
        ranges = &whole;
        rangeCount = 1;
    }
    // The stride of the first range serves for all of them, in the check below and in the
    // submitted draw.
    const uint32_t stride = ranges[0].stride;
    if (stride == 0)
    {
        LogDynamicVBOProtocolError("DynamicVBO::DrawChunk: a draw of stride 0");
        return;
    }
    // Every range stays inside what the chunk holds.
    const uint64_t chunkVertexBytes = uint64_t(record->vertexCount) * record->stride;
    for (int i = 0; checkRanges && i < rangeCount; ++i)
    {
        // Indices are 16-bit, so an odd firstIndexByte is refused. In a chunk of 12 indices, byte
        // 12 is index 6, and 6 more indices just fit. Without indices, a chunk of 4 vertices of 20
        // bytes holds 80 bytes: byte 40 plus 2 vertices fits, 3 vertices would end at 100. The
        // sums are 64-bit so that large values can't wrap past the test.
        const DrawRange& r = ranges[i];
        const bool inside = record->indexed
                                ? (r.firstIndexByte % 2 == 0 &&
                                   uint64_t(r.firstIndexByte / 2) + r.indexCount <= record->indexCount)
                                : r.firstVertexByte + uint64_t(r.vertexCount) * stride <= chunkVertexBytes;
        if (!inside)
        {
            LogDynamicVBOProtocolError("DynamicVBO::DrawChunk: range %d lies outside chunk %u", i, handle.id);
            return;
        }
    }

    // Raw storage: only the ranges in use are constructed. Draws of more
    // ranges than the stack holds build them in a temporary block.
    alignas(DrawBuffersRange) unsigned char onStack[sizeof(DrawBuffersRange) * kStackDrawRanges];
    if (rangeCount <= kStackDrawRanges)
    {
        DrawBuffersRange* device = reinterpret_cast<DrawBuffersRange*>(onStack);
        DynamicVBOProtocol::BuildDeviceRanges(*record, ranges, rangeCount, device);
        self.SubmitDrawFor(handle, *record, requestedChannels, chunkChannels, declaration, device, rangeCount, stride);
        return;
    }
    dynamic_array<DrawBuffersRange> onHeap(kMemTempAlloc);
    onHeap.resize_uninitialized(size_t(rangeCount));
    // Without the full size, building the ranges would write past the block, so the draw is
    // dropped.
    if (onHeap.size() != size_t(rangeCount))
        return;
    DynamicVBOProtocol::BuildDeviceRanges(*record, ranges, rangeCount, onHeap.data());
    self.SubmitDrawFor(handle, *record, requestedChannels, chunkChannels, declaration, onHeap.data(), rangeCount,
                       stride);
}
