// The vertex copy of dynamic batching: a run of source vertices of one
// interleaved stream is written densely into the batch with positions,
// normals and tangents transformed by the object's matrix, the other channels
// copied as 32-bit words, and channels the batch layout needs but the source
// lacks generated. Any thread; allocates nothing; the caller owns all memory.
#pragma once

#include <cstdint>

class Matrix4x4f;

enum TransformVerticesFlags : uint32_t
{
    // Write a normal when the source has none: sign x the normal matrix's
    // third column.
    kTransformVerticesGenerateNormal = 0x01,
    // Write the colour word.
    kTransformVerticesWriteColor = 0x02,
    // Write 8 zero bytes (an empty second texture coordinate).
    kTransformVerticesEmptyTexCoord1 = 0x04,
    // Write a tangent when the source has none: (the matrix's first column,
    // w = sign).
    kTransformVerticesGenerateTangent = 0x08,
    // Normals use the inverse transpose of the upper-left 3x3.
    kTransformVerticesInverseTransposeNormals = 0x10,
    // sign = -1 for generated normals and tangent w (else +1).
    kTransformVerticesNegativeSign = 0x20,
    // Positions use the matrix with its first (X) or second (Y) column negated.
    kTransformVerticesMirrorX = 0x40,
    kTransformVerticesMirrorY = 0x80,
};

// The bytes of one destination vertex, in this order: position (12), normal
// (12, when the source has one or flag 0x01), colour (4, flag 0x02), the
// extraBytes / 4 extra words, 8 zero bytes (flag 0x04), tangent (16, when
// the source has one or flag 0x08).
uint32_t GetBatchingVertexSize(bool sourceHasNormal, bool sourceHasTangent, int32_t extraBytes, uint32_t flags);

// Transforms vertexCount vertices from source (position: 3 floats at offset
// 0; normal: 3 floats at normalOffset, -1 for none; tangent: 4 floats at
// tangentOffset, -1 for none; sourceStride bytes apart) and copies
// extraBytes / 4 words a vertex from extraSource (extraStride apart; null
// when there are no extra words) into destination. Picks the table or the
// sprite routine where it writes the same bytes as the general routine, the
// general routine otherwise. Null pointers where bytes are needed, negative
// sizes or offsets past the stride log an error and write nothing.
void TransformVerticesForBatching(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const void* source,
                                  int32_t normalOffset, int32_t tangentOffset, int32_t sourceStride,
                                  const void* extraSource, int32_t extraStride, int32_t extraBytes, uint32_t flags,
                                  uint32_t colour);

// The routines TransformVerticesForBatching chooses between, for tests and
// benchmarks. Same arguments; none checks them.
enum TransformVerticesPath
{
    kTransformVerticesPathGeneral = 0,
    kTransformVerticesPathTable = 1,
    kTransformVerticesPathSprite = 2,
};
TransformVerticesPath ChooseTransformVerticesPath(int32_t normalOffset, int32_t tangentOffset, int32_t sourceStride,
                                                  const void* extraSource, int32_t extraStride, int32_t extraBytes,
                                                  uint32_t flags);
void TransformVerticesForBatchingGeneral(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                         const void* source, int32_t normalOffset, int32_t tangentOffset,
                                         int32_t sourceStride, const void* extraSource, int32_t extraStride,
                                         int32_t extraBytes, uint32_t flags, uint32_t colour);
// The sprite routine on 20-byte sprite vertices (position, one 2-float
// texture coordinate read from extraSource): position by the mirrored
// matrix P, with flag 0x01 the normal -(P's third column), the colour, the
// 8 texture-coordinate bytes, and with flags 0x01 and 0x08 the tangent (P's
// first column, w = -1). It ignores flags 0x04 and 0x10 and takes the
// tangent from P; the dispatcher only picks it where those make no
// difference.
void TransformSpriteVerticesForBatching(void* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                        const void* source, const void* extraSource, uint32_t flags, uint32_t colour);
