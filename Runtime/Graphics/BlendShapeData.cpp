/*
 * Checks a mesh's blend shapes and blends their deltas for four vertices at a time. Evaluation
 * walks the channels, turns each weight into a share for one frame or for two neighbouring ones,
 * and leaves it to a helper to find the four vertices in a frame and add to the outputs. That
 * search relies on the sort order which validation checks. Ranges are tested again during
 * evaluation, so a bad one skips its frame or channel.
 */
#include "Runtime/Graphics/BlendShapeData.h"

#include <algorithm>

namespace
{
// Cuts off on two scales: a channel's weight, in the units of the full weights, and a frame's
// share from 0 to 1.
const float kBlendShapeEpsilon = 0.0001f;

// Adds weight times the frame's deltas at the four vertices.
void ApplyBlendShapeFrame(const BlendShapeData& data, const MeshBlendShape& shape, float weight, bool wantNormals,
                          const uint32_t vertexIndices[4], float positions[12], float normals[12])
{
    if (weight <= kBlendShapeEpsilon)
        return;
    // A lone frame of full weight 100 in a channel at 150 arrives here as 1.5 and is held at 1.
    weight = weight > 1.0f ? 1.0f : weight;
    // Summed in 64 bits, since two large 32-bit values could wrap round and pass the test.
    if (uint64_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
        return;
    const BlendShapeVertex* first = data.vertices.data() + shape.firstVertex;
    const BlendShapeVertex* last = first + shape.vertexCount;
    for (int i = 0; i < 4; ++i)
    {
        const BlendShapeVertex* found = std::lower_bound(
            first, last, vertexIndices[i], [](const BlendShapeVertex& v, uint32_t index) { return v.index < index; });
        // A frame need not hold a delta for each vertex; one without an entry stays unmoved.
        if (found == last || found->index != vertexIndices[i])
            continue;
        positions[i] += weight * found->vertex.x;
        positions[4 + i] += weight * found->vertex.y;
        positions[8 + i] += weight * found->vertex.z;
        if (wantNormals && shape.hasNormals)
        {
            normals[i] += weight * found->normal.x;
            normals[4 + i] += weight * found->normal.y;
            normals[8 + i] += weight * found->normal.z;
        }
    }
}
} // namespace

bool BlendShapeData::IsValid(uint32_t vertexCount) const
{
    if (fullWeights.size() < shapes.size())
        return false;
    for (const MeshBlendShape& shape : shapes)
    {
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return false;
        // Evaluation searches a frame's deltas by vertex index.
        for (uint32_t v = shape.firstVertex + 1; v < shape.firstVertex + shape.vertexCount; ++v)
            if (vertices[v].index < vertices[v - 1].index)
                return false;
    }
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.size()))
            return false;
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= vertexCount)
            return false;
    return true;
}

void BlendShapeData::EvaluateAtVertices(const float* channelWeights, size_t weightCount, bool wantNormals,
                                        const uint32_t vertexIndices[4], float positions[12], float normals[12]) const
{
    const size_t count = weightCount < channels.size() ? weightCount : channels.size();
    for (size_t c = 0; c < count; ++c)
    {
        const float w = channelWeights[c];
        const MeshBlendShapeChannel& channel = channels[c];
        // The sign tests come before the casts, because a negative index cast to size_t would turn
        // into a huge number.
        if (w <= kBlendShapeEpsilon || channel.frameCount <= 0 || channel.frameIndex < 0 ||
            size_t(channel.frameIndex) + size_t(channel.frameCount) > shapes.size() ||
            size_t(channel.frameIndex) + size_t(channel.frameCount) > fullWeights.size())
            continue;
        const int32_t base = channel.frameIndex;
        const float first = fullWeights[base];
        // Below the first full weight the frame fades in from nothing: weight 25 against a full
        // weight of 50 gives 0.5.
        if (w < first || channel.frameCount == 1)
        {
            // A first frame of full weight 0 or less applies fully.
            const float weight = first > 0.0f ? w / first : 1.0f;
            ApplyBlendShapeFrame(*this, shapes[base], weight, wantNormals, vertexIndices, positions, normals);
            continue;
        }
        int32_t j = 0;
        // With full weights 30, 60, 100 and w = 75, j stops at 1. The blend below then has t = 15
        // / 40 = 0.375, so frame 1 gets 0.625 and frame 2 gets 0.375. A w of exactly 100 also
        // stops at 1, with t = 1.
        while (j < channel.frameCount - 1 && fullWeights[base + j + 1] < w)
            ++j;
        if (j == channel.frameCount - 1)
        {
            // At or above the last frame's full weight: that frame, fully.
            ApplyBlendShapeFrame(*this, shapes[base + j], 1.0f, wantNormals, vertexIndices, positions, normals);
            continue;
        }
        const float lower = fullWeights[base + j];
        const float upper = fullWeights[base + j + 1];
        // A segment of zero width applies its upper frame.
        const float t = upper > lower ? (w - lower) / (upper - lower) : 1.0f;
        ApplyBlendShapeFrame(*this, shapes[base + j], 1.0f - t, wantNormals, vertexIndices, positions, normals);
        ApplyBlendShapeFrame(*this, shapes[base + j + 1], t, wantNormals, vertexIndices, positions, normals);
    }
}
