// Small geometry routines that sprites, meshes, particles and physics call:
// the outline of a triangle mesh from its boundary edges, triangle strips
// turned into lists of one winding, the texture coordinates of sprite
// vertices (with the flips of packed sprites), and the four fixed vertex
// layouts of sprite geometry. Any thread, apart from the layouts, which are
// resolved with the vertex format manager on the main thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

class StaticVertexFormat;
class Texture;

// The outline of the triangles of indices: the edges used by exactly one
// triangle, chained so that each starts where the one before ended, as the
// (x, y) of each edge's first vertex. positions holds vertexCount vertices
// stride bytes apart, each starting with its x and y floats. An index past
// the vertices is logged and gives an empty outline.
void BuildMeshOutline(const uint16_t* indices, int indexCount, const void* positions, int vertexCount,
                      size_t stride, dynamic_array<Vector2f>& outline);

// Triangles of a strip: every window of three different indices, the odd
// ones with their first two swapped so that all keep one winding.
int CountStripTriangles(const uint16_t* strip, int count);
// Writes 3 x CountStripTriangles indices to out; answers how many.
int StripToTriangles(const uint16_t* strip, int count, uint32_t* out);
int StripToTriangles(const uint16_t* strip, int count, uint16_t* out);
// Grows triangles by the strip's triangles.
void AppendStripTriangles(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles);

// Flip modes of packed sprites.
enum SpriteFlipMode
{
    kSpriteFlipNone = 0,
    kSpriteFlipU = 1,
    kSpriteFlipV = 2,
    kSpriteFlipBoth = 3,
};

// Texture coordinates of vertexCount sprite vertices: with mapping (scale x,
// offset x, scale y, offset y) over the texture's GPU size, mirrored inside
// the rectangle by the flip mode, then multiplied. A flip mode above 3
// leaves the output untouched. Output and positions are strided (bytes);
// positions start with their x and y floats.
void GenerateSpriteTexCoords(Vector2f* uvs, size_t uvStride, const void* positions, size_t positionStride,
                             int vertexCount, const Texture& texture, const Rectf& area, const Vector4f& mapping,
                             const Rectf& rect, const Vector2f& scale, const Vector2f& offset, float multiplier,
                             int flipMode);

// Channel masks of the sprite layouts: position, colour and texture
// coordinate 0, with normals (bit 1) and / or tangents (bit 7).
enum
{
    kSpriteVertexMask = 0x0D,
    kSpriteVertexMaskNormal = 0x0F,
    kSpriteVertexMaskTangent = 0x8D,
    kSpriteVertexMaskNormalTangent = 0x8F,
};
// The sprite layout for the channels a shader asks for.
const StaticVertexFormat& GetSpriteVertexFormat(uint32_t requestedChannels);
