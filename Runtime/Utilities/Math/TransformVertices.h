// Vertex-stream kernels: transform interleaved mesh and sprite vertices by one
// matrix while repacking them into a tight output stream.
#pragma once

#include <cstdint>

class Matrix4x4f;

// Every kernel takes the input records from in up to inEnd (inEnd = in + count *
// inStride), transforms them by matrix and writes count packed output
// vertices to out: exactly count times the output size, nothing after it.
// Inputs are only read, and only the bytes each record carries (the last
// record may end at the very end of its buffer). count 0 (in == inEnd) does
// nothing. A wrong argument (a null pointer, a stride smaller than what a
// record carries, a range that is not a whole number of records) logs an error
// and writes nothing. Any thread; the caller owns all the memory.

// Mesh kernels, chosen once per batch from kTransformVerticesKernels[family][k]:
//   family 0: position                   -> output 12 + 4k bytes a vertex
//   family 1: position, normal           -> output 24 + 4k bytes
//   family 2: position, normal, tangent  -> output 40 + 4k bytes
// The input record has the position (3 floats) at in and, for families 1 and
// 2, the normal (3 floats) right after it. k (0 to 5) 4-byte words are copied
// unchanged from extra; family 2 reads the tangent (4 floats) from tangent.
// extra and tangent advance by inStride with in. The output vertex is the
// position, the normal, the k words, then the tangent. The position is
// transformed as a point, the normal and the tangent's xyz by the upper 3x3
// (not renormalised); the tangent's w is copied. extra may be null when k is
// 0 and tangent is ignored (may be null) outside family 2.
typedef void (*TransformVerticesFunc)(const uint8_t* in, const uint8_t* inEnd, const uint8_t* extra, const Matrix4x4f* matrix,
                                      uint8_t* out, int inStride, const uint8_t* tangent);

extern const TransformVerticesFunc kTransformVerticesKernels[3][6];

// Sprite kernels: 20-byte input records, a position (3 floats) and a texture
// coordinate (2 floats). Output, packed:
//   TransformSpriteVertices:                        position, colour, uv (24 bytes)
//   TransformSpriteVerticesWithNormals:             position, normal, colour, uv (36 bytes)
//   TransformSpriteVerticesWithNormalsAndTangents:  position, normal, colour, uv, tangent (52 bytes)
// The normal is minus column 2 of the matrix, the tangent (column 0's xyz, -1);
// colour is written as one 32-bit word.
void TransformSpriteVertices(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out, uint32_t colour);
void TransformSpriteVerticesWithNormals(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out, uint32_t colour);
void TransformSpriteVerticesWithNormalsAndTangents(const uint8_t* in, const uint8_t* inEnd, const Matrix4x4f* matrix, uint8_t* out,
                                                   uint32_t colour);
