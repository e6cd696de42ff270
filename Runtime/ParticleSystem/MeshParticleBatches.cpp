/*
 * Picks a mesh for a particle from its random seed alone, then walks the particles in storage
 * order, summing the chosen meshes' vertices and indices to find where a batch must end. The walk
 * repeats the mesh choice with precomputed bounds instead of calling ChooseMeshParticleMeshAt, so
 * both must give the same answer for the same value. Nothing is kept between calls; the results go
 * into the caller's table.
 */
#include "Runtime/ParticleSystem/MeshParticleBatches.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace
{
// Index totals of huge index lists stay representable; such a frame does
// not fit the vertex buffer and is refused by the caller.
int32_t Clamped(uint64_t total)
{
    return int32_t(std::min<uint64_t>(total, uint64_t(INT32_MAX)));
}
} // namespace

float MeshParticleChoiceValue(uint32_t randomSeed)
{
    const uint32_t x = randomSeed - 1135456673u;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t u = x ^ (x << 11);
    const uint32_t r = (w ^ (w >> 19) ^ u ^ (u >> 8)) & 0x7FFFFFu;
    // The factor is a hair above 2^-23, so the largest r, 8388607, rounds to exactly 1.0 and the
    // range is closed at both ends.
    return float(r) * std::bit_cast<float>(0x34000001u);
}

int ChooseMeshParticleMesh(uint32_t randomSeed, uint32_t meshCount)
{
    if (meshCount <= 1)
        return meshCount == 1 ? 0 : -1;
    return ChooseMeshParticleMeshAt(MeshParticleChoiceValue(randomSeed), meshCount);
}

int ChooseMeshParticleMeshAt(float t, uint32_t meshCount)
{
    if (meshCount <= 1)
        return meshCount == 1 ? 0 : -1;
    const float share = 1.0f / float(meshCount);
    // Both bounds are inclusive and the lowest match wins: with two meshes t = 0.5 gives mesh 0.
    for (uint32_t m = 0; m < meshCount; ++m)
        if (float(m) * share <= t && t <= float(m + 1) * share)
            return int(m);
    return -1;
}

bool ComputeMeshParticleBatchEnds(MeshParticleBatchTable& table, const uint32_t* randomSeeds, size_t count)
{
    const uint32_t meshCount =
        table.meshCount <= kMaxMeshParticleTableMeshes ? table.meshCount : uint32_t(kMaxMeshParticleTableMeshes);
    // The counts of each choice, the last entry for a particle that matches
    // no mesh. With n meshes the first match m is the number of inner
    // bounds m / n below t, and none matches above the last bound.
    uint64_t vertexCounts[kMaxMeshParticleTableMeshes + 1] = {};
    uint64_t indexCounts[kMaxMeshParticleTableMeshes + 1] = {};
    for (uint32_t m = 0; m < meshCount; ++m)
    {
        vertexCounts[m] = table.meshes[m].vertexCount;
        indexCounts[m] = table.meshes[m].indexCount > 0 ? uint64_t(table.meshes[m].indexCount) : 0;
    }
    const float share = meshCount > 0 ? 1.0f / float(meshCount) : 0.0f;
    float inner[kMaxMeshParticleTableMeshes - 1];
    // Unused bounds are infinite, so comparing against them adds nothing: two meshes give 0.5,
    // INFINITY, INFINITY.
    for (uint32_t k = 1; k < uint32_t(kMaxMeshParticleTableMeshes); ++k)
        inner[k - 1] = k < meshCount ? float(k) * share : INFINITY;
    const float last = float(meshCount) * share;
    const bool single = meshCount <= 1;
    const uint32_t none = uint32_t(kMaxMeshParticleTableMeshes);

    uint32_t ends = 0;
    uint64_t V = 0, I = 0, S = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t m = meshCount == 0 ? none : 0u;
        if (!single)
        {
            const float t = MeshParticleChoiceValue(randomSeeds[i]);
            m = uint32_t(t > inner[0]) + uint32_t(t > inner[1]) + uint32_t(t > inner[2]);
            m = t > last ? none : m;
        }
        // The no-match entry holds zero counts, so such a particle moves neither sum.
        const uint64_t vertices = vertexCounts[m];
        // With 1000-vertex meshes, particle 65 would take the first batch from 65000 to 66000
        // vertices, so the batch ends at particle 65, vertex 65000.
        if (V + vertices >= S + kMeshParticleBatchSpan)
        {
            table.batchEndParticle[ends] = int32_t(i);
            table.batchEndVertex[ends] = int32_t(V);
            table.batchEndIndex[ends] = Clamped(I);
            S = V;
            // Stopping at the eighth end also keeps the closing write after the loop inside the
            // arrays.
            if (++ends == uint32_t(kMaxMeshParticleTableBatches))
            {
                table.batchCount = uint16_t(ends);
                return false;
            }
        }
        V += vertices;
        I += indexCounts[m];
    }
    table.batchEndParticle[ends] = int32_t(count);
    table.batchEndVertex[ends] = int32_t(V);
    table.batchEndIndex[ends] = Clamped(I);
    table.batchCount = uint16_t(ends + 1);
    return true;
}
