// The append routines of dynamic batching, shared by the device's
// DynamicBatchMesh, the render-node batching jobs and the sprite batcher:
// indices rebased onto the batch (triangle strips joined by degenerate
// triangles), quads expanded into triangles, and vertices transformed to
// world space into the batch's packed layout. Any thread; callers own all
// memory.
#pragma once

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"

#include <cstdint>

class Matrix4x4f;

// Appends count 16-bit indices read offset bytes into source, each rebased by
// baseVertex - firstVertex (16-bit wrap). With strip set and baseVertex not
// 0, the previous index (destination[-1], which the caller must have
// written) and the first new one are written first, joining the strips by
// degenerate triangles; with strip set and an odd count the last index is
// written once more, so the next strip starts on an even position. Returns
// the indices written; a count of 0 writes nothing. The destination must
// not overlap the source.
uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t offset, uint32_t count,
                            uint32_t firstVertex, uint32_t baseVertex, bool strip);
// The same with the previous index given, for a destination that starts a
// slice of its own (a job's share of a batch). stitch says whether a strip
// is joined to an earlier one.
uint32_t AppendBatchIndicesAfter(uint16_t* destination, uint16_t previousIndex, bool stitch, const uint16_t* source,
                                 uint32_t count, uint32_t firstVertex, uint32_t baseVertex, bool strip);
// What AppendBatchIndices(After) writes for count indices.
inline uint32_t GetAppendedBatchIndexCount(uint32_t count, bool strip, bool stitch)
{
    if (count == 0)
        return 0;
    if (!strip)
        return count;
    return count + (count & 1u) + (stitch ? 2u : 0u);
}
// Expands count / 4 quads (i0, i1, i2, i3) into triangles (i0, i1, i2, i0,
// i2, i3), rebased as above; leftover indices are dropped. Returns count / 4
// x 6.
uint32_t AppendBatchQuadIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t firstVertex,
                                uint32_t baseVertex);

// Among bits 2 to 6 (colour, texture coordinates 0 to 3), every bit between
// the lowest and the highest set one is set; other bits stay.
uint32_t MakeTexCoordChannelsContiguous(uint32_t channelMask);
// For each of bits 2 to 6 in mask: both layouts store the channel with the
// same format and dimension.
bool HaveSameTexCoordLayout(const VertexChannelsLayout& a, const VertexChannelsLayout& b, uint32_t mask);
// False when position, normal or tangent is present in a non-float format;
// else true when the bytes of all present channels add up to a multiple of 4.
bool IsVertexLayoutBatchable(const VertexChannelsLayout& layout);
// The vertex description of mesh into record, with count vertices.
void CopyBatchSourceLayout(const SharedMeshData& mesh, BatchVertexSource& record, uint32_t count);

// The channels a batch of source's vertices carries when asked for
// channels: those present, and always the position.
uint32_t GetBatchChannels(const VertexChannelsLayout& source, uint32_t channels);
// The packed batch layout AppendTransformedVertices writes for channels of
// source, in stream 0: position (3 floats), normal (3 floats), the requested
// colour and texture coordinates in channel order in their own formats
// (padded to 4 bytes), tangent (4 floats). Returns the stride; out may be
// null.
uint32_t BuildBatchVertexLayout(const VertexChannelsLayout& source, uint32_t channels, VertexChannelsLayout* out);
// Writes vertexCount vertices from firstVertex of source into destination in
// BuildBatchVertexLayout's layout: positions transformed as points, normal
// (bit 1) and tangent (bit 7) as directions, colour and texture coordinates
// (bits 2 to 6) copied. Returns the vertices written: 0, with an error in
// the log, for a range outside source or a channel outside its stream.
uint32_t AppendTransformedVertices(uint8_t* destination, const Matrix4x4f& matrix, const BatchVertexSource& source,
                                   uint32_t firstVertex, uint32_t vertexCount, uint32_t channels);

// With vertex-transform flags (TransformVerticesForBatching.h, not 0): the
// stride of the batch vertex of source's requested channels, in that
// routine's layout: position, the source's normal (or a generated one),
// the colour word (flag 0x02, in place of a source colour), the requested
// colour and texture coordinates as one block of whole words, 8 zero bytes
// (flag 0x04), the source's tangent (or a generated one). 0 when the source
// cannot be laid out so: the block not contiguous in one stream or not whole
// words, or a normal or tangent outside the position's stream or before it.
uint32_t GetFlaggedBatchVertexSize(const BatchVertexSource& source, uint32_t channels, uint32_t flags);
// Writes vertexCount vertices from firstVertex in that layout. Returns the
// vertices written: 0, with an error in the log, for a range outside source
// or a source GetFlaggedBatchVertexSize refuses.
uint32_t AppendFlaggedTransformedVertices(uint8_t* destination, const Matrix4x4f& matrix, const BatchVertexSource& source,
                                          uint32_t firstVertex, uint32_t vertexCount, uint32_t channels, uint32_t flags,
                                          uint32_t colour);
