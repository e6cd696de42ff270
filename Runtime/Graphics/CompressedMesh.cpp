/*
 * Packs a mesh's vertex channels, indices and skin into bit vectors of chosen widths and rebuilds
 * a mesh from them, with some loss of precision. Compress writes only the channels the mesh has,
 * and Decompress takes an empty vector to mean an absent channel. The two must agree on several
 * conventions: texture coordinates lie set after set in one stream, unit vectors keep x, y and
 * signs, and skin weights are counted in 31sts. Decompress checks the item counts against each
 * other first, then builds the vertex layout and fills it channel by channel.
 */
#include "Runtime/Graphics/CompressedMesh.h"

#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Indices a stored compressed mesh may unpack: sixteen full index buffers of
// the largest mesh, far beyond any real one, so that a stored count of
// zero-bit items cannot ask for gigabytes.
const uint64_t kMaxCompressedMeshIndices = uint64_t(16) * 65535 * 6;

void LogCorruptCompressedMesh()
{
    LogString("Corrupt compressed mesh", __FILE__, __LINE__, kLogModeError, kInstanceIDNone);
}

// The channel as floats of its own dimension (or dimension floats).
dynamic_array<float> CompressedChannelFloats(const Mesh& mesh, int channel, uint32_t dimension)
{
    dynamic_array<float> values(kMemTempAlloc);
    // The size is widened before the multiplication, and the buffer starts as zeros so that no
    // component is left undefined.
    values.resize_initialized(size_t(mesh.GetVertexCount()) * dimension, 0.0f);
    mesh.ReadChannel(channel, dimension, values.data());
    return values;
}

// Signs and the (x, y) pairs of unit vectors; z rebuilt from them.
void RebuildUnitZ(float& x, float& y, float& z, bool positive)
{
    // From x² + y² + z² = 1. Rounding in the packed values can push x² + y² past 1: 0.8 and 0.61
    // give zz = -0.0121, which has no real root.
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        // Here x² + y² is greater than 1, so the length cannot be zero. The pair is scaled back
        // onto the unit circle: 0.8 and 0.61 become about 0.795 and 0.606.
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    // The sign flipped without a branch: the signs follow no pattern.
    uint32_t bits;
    std::memcpy(&bits, &z, sizeof bits);
    // z is never negative at this point, so flipping the top bit, the IEEE sign bit, makes it
    // negative: 0.6 becomes -0.6.
    bits ^= positive ? 0u : 0x80000000u;
    std::memcpy(&z, &bits, sizeof bits);
}
// Four colour components in 0..1 as bytes, rounded; a stored NaN start or
// range becomes 0.
inline void StoreColor32(const float* components, uint8_t* out)
{
#if defined(__SSE2__)
    // max(v, 0) answers 0 for NaN, as the comparisons below do.
    __m128 v = _mm_max_ps(_mm_loadu_ps(components), _mm_setzero_ps());
    v = _mm_min_ps(v, _mm_set1_ps(1.0f));
    // The conversion below truncates, so adding 0.5 first rounds to nearest: 0.5 gives 127.5 + 0.5
    // = 128.
    v = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    // Narrows 32 bits to 16 and then to 8. The values already lie in 0..255, so the saturating
    // packs change nothing, and the low four bytes hold the components in order.
    const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(v), _mm_setzero_si128());
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    std::memcpy(out, &bytes, sizeof bytes);
#else
    for (int c = 0; c < 4; ++c)
    {
        float v = components[c];
        // Every comparison with NaN is false, so NaN falls through to 0, the same answer as the
        // SSE path.
        v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        out[c] = uint8_t(v * 255.0f + 0.5f);
    }
#endif
}
} // namespace

// Accepts levels 1 to 3; for any other level it returns false and leaves bits as it was.
bool GetMeshCompressionBits(int level, MeshCompressionBits& bits)
{
    // Widths shrink from level 1 to level 3 in every column, so a higher level means smaller data
    // and coarser values.
    static const MeshCompressionBits kLevels[3] = {{20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    if (level < 1 || level > 3)
        return false;
    bits = kLevels[level - 1];
    return true;
}

// Starts from an empty object, because m_UVInfo is built up with OR and because a vector left
// empty is how Decompress recognises a missing channel.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBits& bits)
{
    const uint32_t n = mesh.GetVertexCount();
    const VertexData& data = mesh.GetVertexData();
    *this = CompressedMesh();

    if (data.HasChannel(kShaderChannelPosition))
    {
        const dynamic_array<float> p = CompressedChannelFloats(mesh, kShaderChannelPosition, 3);
        m_Vertices.PackFloats(p.data(), 3, 3 * sizeof(float), n, bits.positions, false);
    }
    m_Triangles.PackInts(mesh.GetIndexData(), uint32_t(mesh.GetIndexCount()));

    dynamic_array<float> uvs(kMemTempAlloc);
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        const uint32_t d = data.GetChannel(channel).dimension;
        if (d == 0)
            continue;
        // Each set has four bits: bit 2 marks it present and the low two hold dimension - 1. Two
        // components in set 1 give (1 | 4) << 4 = 0x50.
        m_UVInfo |= ((d - 1) | 4u) << (4 * k);
        const dynamic_array<float> values = CompressedChannelFloats(mesh, channel, d);
        // Sets follow one another whole and are not interleaved by vertex; Decompress walks them
        // in the same order.
        uvs.insert(uvs.end(), values.data(), values.size());
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), uint32_t(uvs.size()), uint32_t(uvs.size() * sizeof(float)), 1, bits.uvs, true);

    if (data.HasChannel(kShaderChannelNormal))
    {
        const dynamic_array<float> normals = CompressedChannelFloats(mesh, kShaderChannelNormal, 3);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        signs.resize_uninitialized(n);
        // A z of exactly 0 is stored as sign 0, which comes back as negative zero.
        for (uint32_t i = 0; i < n; ++i)
            signs[i] = normals[i * 3 + 2] > 0.0f ? 1u : 0u;
        // Two floats are taken from each stride of three, so z is skipped and only its sign is
        // kept.
        m_Normals.PackFloats(normals.data(), 2, 3 * sizeof(float), n, bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (data.HasChannel(kShaderChannelTangent))
    {
        const dynamic_array<float> tangents = CompressedChannelFloats(mesh, kShaderChannelTangent, 4);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        signs.resize_uninitialized(size_t(n) * 2);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Two signs a vertex, z first and then w. The size of w is lost: whatever is not above
            // 0 comes back as -1.
            signs[i * 2] = tangents[i * 4 + 2] > 0.0f ? 1u : 0u;
            signs[i * 2 + 1] = tangents[i * 4 + 3] > 0.0f ? 1u : 0u;
        }
        m_Tangents.PackFloats(tangents.data(), 2, 4 * sizeof(float), n, bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), n * 2);
    }
    if (data.HasChannel(kShaderChannelColor))
    {
        // Byte colours read as byte / 255.
        const dynamic_array<float> colours = CompressedChannelFloats(mesh, kShaderChannelColor, 4);
        m_FloatColors.PackFloats(colours.data(), 4, 4 * sizeof(float), n, bits.colors, false);
    }

    const dynamic_array<BoneWeights4>& skin = mesh.GetSharedData().skin;
    if (!skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        for (const BoneWeights4& w : skin)
        {
            // Finds the highest slot with a weight. Zeros below it are still written, since slots
            // are restored by position: {0.5, 0, 0.5, 0} keeps its middle zero.
            int last = 0;
            for (int m = 0; m < 4; ++m)
                last = w.weight[m] != 0.0f ? m : last;
            uint32_t total = 0;
            // At most three weights are written, and the loop ends early once they add up to 31.
            // Decompress sees the same total and so knows where the next vertex starts without a
            // stored count.
            for (int m = 0; m < 3 && m <= last && total <= 30; ++m)
            {
                // Truncates to 31sts: 0.4, 0.3, 0.2, 0.1 give 12, 9, 6 with a total of 27, and the
                // fourth weight is left to be worked out.
                const uint32_t q = uint32_t(w.weight[m] * 31.0f);
                weights.push_back(q);
                bones.push_back(uint32_t(w.boneIndex[m]));
                total += q;
            }
            // The fourth slot stores only its bone, as its weight is the remainder, 31 - 27 = 4 in
            // that example.
            if (last == 3 && total <= 30)
                bones.push_back(uint32_t(w.boneIndex[3]));
            else if (last <= 2 && total <= 30)
                weights.back() += 31 - total;
        }
        m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.PackInts(bones.data(), uint32_t(bones.size()));
    }
}

// Vertices decoded at a time where a stream goes through a buffer.
const uint32_t kDecompressBlock = 512;

// Returns false after logging when the stored data is inconsistent or the vertex buffer cannot be
// allocated. The counts are checked against the vertex count taken from the positions, so the
// unpacking below can rely on them.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // ---- Everything is checked before the mesh changes.
    const uint32_t itemCount = m_Vertices.m_NumItems;
    // Held in 64 bits so that products such as 4 * n cannot wrap in the comparisons below.
    const uint64_t n = itemCount / 3;
    bool valid = itemCount % 3 == 0 && n <= Mesh::kMaxVertexCount;
    // An optional stream is either absent or complete: two items a vertex, with its signs matching
    // in number.
    valid = valid && (m_Normals.m_NumItems == 0 || (m_Normals.m_NumItems == 2 * n && m_NormalSigns.m_NumItems == n));
    valid = valid &&
            (m_Tangents.m_NumItems == 0 || (m_Tangents.m_NumItems == 2 * n && m_TangentSigns.m_NumItems == 2 * n));
    valid = valid && (m_FloatColors.m_NumItems == 0 || m_FloatColors.m_NumItems == 4 * n);
    // The limit comes to 6,291,360 indices, and none may be wider than 16 bits.
    valid = valid && m_Triangles.m_NumItems <= kMaxCompressedMeshIndices && m_Triangles.m_BitSize <= 16;
    const PackedBitVector* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    for (const PackedBitVector* v : floats)
        valid = valid && v->IsValid();
    const PackedIntVector* ints[] = {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles};
    for (const PackedIntVector* v : ints)
        valid = valid && v->IsValid();

    uint32_t mask = 0;
    VertexChannelFormat formats[kShaderChannelCount];
    for (VertexChannelFormat& f : formats)
        f = VertexChannelFormat();
    if (n != 0)
        mask |= 1u << kShaderChannelPosition;
    if (m_Normals.m_NumItems != 0)
        mask |= 1u << kShaderChannelNormal;
    if (m_Tangents.m_NumItems != 0)
        mask |= 1u << kShaderChannelTangent;
    if (m_FloatColors.m_NumItems != 0)
        mask |= 1u << kShaderChannelColor;
    formats[kShaderChannelPosition] = {kVertexFormatFloat, 3};
    formats[kShaderChannelNormal] = {kVertexFormatFloat, 3};
    formats[kShaderChannelTangent] = {kVertexFormatFloat, 4};
    // Byte colours can only hold 0..1. A start of 0.2 with a range of 1.5 reaches 1.7, so the
    // channel becomes float. A NaN fails both tests and takes the byte path, where it is stored as
    // 0.
    const bool floatColours =
        m_FloatColors.m_Start < 0.0f || double(m_FloatColors.m_Start) + double(m_FloatColors.m_Range) > 1.0;
    formats[kShaderChannelColor] = {uint8_t(floatColours ? kVertexFormatFloat : kVertexFormatColor), 4};
    uint64_t uvItems = 0;
    for (int k = 0; k < 4; ++k)
    {
        uint32_t d = 0;
        if (m_UVInfo != 0)
        {
            // Undoes the packing in Compress: 0x65 gives nibble 5 for set 0, two components, and
            // nibble 6 for set 1, three components.
            const uint32_t nibble = (m_UVInfo >> (4 * k)) & 0xFu;
            d = (nibble & 4u) != 0 ? (nibble & 3u) + 1 : 0;
        }
        else if (k == 0 && m_UV.m_NumItems != 0)
            d = 2;
        else if (k == 1 && m_UV.m_NumItems != 0 && m_UV.m_NumItems == 4 * n)
            d = 2;
        if (d == 0)
            continue;
        mask |= 1u << (kShaderChannelTexCoord0 + k);
        formats[kShaderChannelTexCoord0 + k] = {kVertexFormatFloat, uint8_t(d)};
        uvItems += n * d;
    }
    // The stream may hold more items than the sets need but not fewer, or unpacking would run past
    // its end.
    valid = valid && uvItems <= m_UV.m_NumItems;
    if (!valid)
    {
        LogCorruptCompressedMesh();
        return false;
    }

    // ---- Indices.
    mesh.UnshareData();
    MeshSharedData& shared = *mesh.m_SharedData;
    shared.indices.resize_uninitialized(m_Triangles.m_NumItems);
    m_Triangles.UnpackInts(shared.indices.data());

    // ---- Vertex layout.
    if (!shared.skin.empty())
        shared.skin.resize_initialized(size_t(n), BoneWeights4{});
    // Stored weights need one skin entry per vertex, even if the mesh had no skin before.
    if (!m_Weights.m_Data.empty() || m_Weights.m_NumItems != 0)
        shared.skin.resize_initialized(size_t(n), BoneWeights4{});
    uint32_t masks[kMaxVertexStreams];
    mesh.GetStreamsLayout(masks);
    // The new vertex data is built beside the old and swapped in only after Resize succeeds, so a
    // failed allocation leaves the old vertex data in place.
    VertexData rebuilt(shared.GetVertexData(), 0, shared.GetVertexData().GetOwnerLabel());
    if (!rebuilt.Resize(uint32_t(n), mask, 0, masks, formats))
    {
        LogString("Corrupt compressed mesh: the vertex data could not be allocated", __FILE__, __LINE__,
                  kLogModeError, mesh.GetInstanceID());
        return false;
    }
    shared.GetVertexData().Swap(rebuilt);
    VertexData& data = shared.GetVertexData();
    mesh.m_State |= Mesh::kVerticesChanged;
    // Cleared for every mesh; only the byte colour path below works it out again.
    mesh.m_State &= ~Mesh::kColorOrderFlag;

    uint32_t stride = 0;
    // With no vertices there is no position channel to take an address from.
    if (n != 0)
    {
        float* p = reinterpret_cast<float*>(data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride));
        m_Vertices.UnpackFloats(p, 3, stride);
    }
    uint32_t uvOffset = 0;
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        if (!data.HasChannel(channel))
            continue;
        const uint32_t d = data.GetChannel(channel).dimension;
        float* uv = reinterpret_cast<float*>(data.GetChannelDataAndStride(channel, 0, stride));
        m_UV.UnpackFloats(uv, d, stride, uvOffset, int64_t(n));
        // Counted in items, not vertices: with 100 vertices, a two-component set 0 puts set 1 at
        // item 200.
        uvOffset += uint32_t(n * d);
    }
    const PackedBitVector* unitVectors[2] = {&m_Normals, &m_Tangents};
    const PackedIntVector* unitSigns[2] = {&m_NormalSigns, &m_TangentSigns};
    const int unitChannels[2] = {kShaderChannelNormal, kShaderChannelTangent};
    for (int u = 0; u < 2; ++u)
    {
        if (!data.HasChannel(unitChannels[u]))
            continue;
        const uint32_t signsPerVertex = u == 0 ? 1 : 2;
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        signs.resize_uninitialized(size_t(n) * signsPerVertex);
        unitSigns[u]->UnpackInts(signs.data());
        uint8_t* out = data.GetChannelDataAndStride(unitChannels[u], 0, stride);
        // Blocks of vertices small enough to stay in the cache; the stores
        // go component by component straight to the vertex.
        float xy[2 * kDecompressBlock];
        // 1200 vertices are handled as blocks of 512, 512 and 176. The offset passed to
        // UnpackFloats is first * 2 because each vertex has two packed items.
        for (uint64_t first = 0; first < n; first += kDecompressBlock)
        {
            const uint64_t count = std::min<uint64_t>(kDecompressBlock, n - first);
            unitVectors[u]->UnpackFloats(xy, 2, 2 * sizeof(float), uint32_t(first * 2), int64_t(count));
            for (uint64_t b = 0; b < count; ++b)
            {
                const uint64_t i = first + b;
                float x = xy[b * 2], y = xy[b * 2 + 1], z = 0.0f;
                RebuildUnitZ(x, y, z, signs[i * signsPerVertex] != 0);
                uint8_t* vertex = out + i * stride;
                std::memcpy(vertex, &x, sizeof(float));
                std::memcpy(vertex + 4, &y, sizeof(float));
                std::memcpy(vertex + 8, &z, sizeof(float));
                if (u == 1)
                {
                    // Only a stored 1 gives +1; any other value gives -1.
                    const float w = signs[i * 2 + 1] == 1 ? 1.0f : -1.0f;
                    std::memcpy(vertex + 12, &w, sizeof(float));
                }
            }
        }
    }
    if (data.HasChannel(kShaderChannelColor))
    {
        uint8_t* out = data.GetChannelDataAndStride(kShaderChannelColor, 0, stride);
        if (floatColours)
            m_FloatColors.UnpackFloats(reinterpret_cast<float*>(out), 4, stride);
        else
        {
            // The unpacked floats take 16 bytes a vertex while the channel holds 4, so they cannot
            // be unpacked in place.
            float colours[4 * kDecompressBlock];
            for (uint64_t first = 0; first < n; first += kDecompressBlock)
            {
                const uint64_t count = std::min<uint64_t>(kDecompressBlock, n - first);
                m_FloatColors.UnpackFloats(colours, 4, 4 * sizeof(float), uint32_t(first * 4), int64_t(count));
                for (uint64_t b = 0; b < count; ++b)
                    StoreColor32(colours + b * 4, out + (first + b) * stride);
            }
            // Has to follow the loop, once all the colours are in the vertex data.
            mesh.UpdateColorOrderFlag();
        }
    }

    // ---- Skin, bounded by the vertices and both lists.
    if (m_Weights.m_NumItems != 0)
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        // At most four weights and bones a vertex are used: zero-bit lists
        // cost no stored bytes, so their counts alone bound nothing.
        const uint32_t usable = uint32_t(n * 4);
        weights.resize_uninitialized(std::min(m_Weights.m_NumItems, usable));
        bones.resize_uninitialized(std::min(m_BoneIndices.m_NumItems, usable));
        m_Weights.UnpackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.UnpackInts(bones.data(), uint32_t(bones.size()));
        size_t vertex = 0, bone = 0;
        int slot = 0;
        uint32_t total = 0;
        // Stops at whichever runs out first: weights, vertices or bones. Each weight read takes
        // one bone with it.
        for (size_t w = 0; w < weights.size() && vertex < n && bone < bones.size(); ++w)
        {
            BoneWeights4& skin = shared.skin[vertex];
            skin.weight[slot] = float(weights[w]) / 31.0f;
            skin.boneIndex[slot] = int32_t(bones[bone++]);
            total += weights[w];
            ++slot;
            // A total of 31 closes the vertex and zeroes its unused slots: a lone 31 closes it
            // after one weight, and 15, 9, 7 after three.
            if (total >= 31)
            {
                for (; slot < 4; ++slot)
                {
                    skin.weight[slot] = 0.0f;
                    skin.boneIndex[slot] = 0;
                }
            }
            else if (slot == 3)
            {
                // The fourth slot needs a bone that has no weight of its own, so the list may end
                // here although the loop condition held.
                if (bone >= bones.size())
                    break;
                // The total is below 31 in this branch, so the subtraction cannot wrap: 12, 9, 6
                // leave 4/31 for the fourth weight.
                skin.weight[3] = float(31 - total) / 31.0f;
                skin.boneIndex[3] = int32_t(bones[bone++]);
                slot = 4;
            }
            if (slot == 4)
            {
                ++vertex;
                slot = 0;
                total = 0;
            }
        }
    }
    // Comes last, after the vertex data has been swapped and filled.
    shared.UpdateVertexView();
    return true;
}
