// Blend shapes of a mesh: every delta of every frame in one vertex array,
// frame after frame, each frame (a "shape") naming its range of deltas, and
// the named channels grouping consecutive frames by ascending full weight.
// Within a frame the deltas are sorted by vertex index.
#pragma once

#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f tangent = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t index = 0;
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    InternedString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    BlendShapeData() : vertices(kMemDynamicArray), shapes(kMemDynamicArray), channels(kMemDynamicArray), fullWeights(kMemDynamicArray) {}

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<MeshBlendShape> shapes;
    dynamic_array<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights;

    void Clear()
    {
        vertices.clear_dealloc();
        shapes.clear_dealloc();
        channels.clear_dealloc();
        fullWeights.clear_dealloc();
    }

    // Whether every frame's deltas lie inside vertices, every channel's
    // frames inside shapes and fullWeights, and every delta moves a vertex
    // below vertexCount. Empty data is valid.
    bool IsValid(uint32_t vertexCount) const;

    // Adds the weighted position deltas (and, with normals, the normal
    // deltas) of every active frame at four vertices to the outputs, laid
    // out as the four x values, then the four y values, then the four z
    // values. channelWeights holds one weight per channel; the outputs are
    // accumulated into. A channel at or above its last frame's full weight
    // applies that frame fully; a segment of two equal full weights applies
    // its upper frame; a first frame of full weight 0 or less applies with
    // weight 1.
    void EvaluateAtVertices(const float* channelWeights, size_t weightCount, bool wantNormals,
                            const uint32_t vertexIndices[4], float positions[12], float normals[12]) const;
};
