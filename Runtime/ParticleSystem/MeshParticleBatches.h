// Mesh-mode particles cut into batches of 16-bit-addressable vertices: which
// of up to four meshes each particle shows (from its seed) and where each
// batch ends. The renderer fills the table on the main thread before the
// geometry job; the job's vertex writer follows the same choice and ends.
#pragma once

#include <cstddef>
#include <cstdint>

class SharedMeshData;

inline constexpr int kMaxMeshParticleTableMeshes = 4;
inline constexpr int kMaxMeshParticleTableBatches = 8;
// A batch ends before the particle that would take it to this many vertices
// past its first one.
inline constexpr uint32_t kMeshParticleBatchSpan = 65535;
// Eight batches of 65535 vertices.
inline constexpr int32_t kMeshParticleVertexLimit = 524280;

struct MeshParticleTableMesh
{
    int32_t indexCount = 0;
    const uint16_t* indices = nullptr;
    SharedMeshData* data = nullptr;
    uint32_t vertexCount = 0;
};

struct MeshParticleBatchTable
{
    uint16_t meshCount = 0;
    uint16_t batchCount = 0;
    int32_t largestMeshVertexCount = 0;
    // Batch i spans from the end of batch i - 1 (particle, vertex and index
    // 0 for the first) to its own ends.
    int32_t batchEndParticle[kMaxMeshParticleTableBatches] = {};
    int32_t batchEndVertex[kMaxMeshParticleTableBatches] = {};
    int32_t batchEndIndex[kMaxMeshParticleTableBatches] = {};
    MeshParticleTableMesh meshes[kMaxMeshParticleTableMeshes];
};

// The particle's value in [0, 1] for the mesh choice: the first output of
// the xorshift128 generator seeded with seed - 1135456673.
float MeshParticleChoiceValue(uint32_t randomSeed);
// The first mesh m of meshCount with m / n <= t <= (m + 1) / n (1 / n in
// float); -1 when none matches (the particle then has no vertices).
int ChooseMeshParticleMesh(uint32_t randomSeed, uint32_t meshCount);
// The same choice for a given value t.
int ChooseMeshParticleMeshAt(float t, uint32_t meshCount);

// Steps through count particles with the table's meshes (meshCount set,
// each mesh's counts filled) and records the batch ends. Returns false when
// an eighth end stopped the walk: the eight batches are drawn, the
// particles after them are not.
bool ComputeMeshParticleBatchEnds(MeshParticleBatchTable& table, const uint32_t* randomSeeds, size_t count);
