// The particle geometry job: one per visible particle renderer and camera
// pass, run by the graphics device over the ranges it mapped in one shared
// dynamic-VBO chunk (ParticleSystemManager::PrepareRendererBatches fills
// the records). A record holds the camera and system matrices, the renderer
// settings copy and one reference on the system's particle storage; an
// extra last record without storage stands for the shared quad index list
// of all billboards of the pass.
#pragma once

#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSortPairs.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

struct CameraCullingParameters;
struct DynamicVBOGeometryJobInstruction;
struct ParticleSystemModules;
class ParticleSystemParticles;

// Bits of ParticleGeometryJobData::sheetFlags above the tile counts.
enum ParticleSheetFlags : uint32_t
{
    kParticleSheetTilesXMask = 0xFFFu,
    kParticleSheetTilesYShift = 12,
    kParticleSheetUVChannelShift = 24,
    kParticleSheetAnimated = 1u << 30,
    kParticleSheetRandomFlip = 1u << 31,
};


class SharedMeshData;
class UVModule;

// Mesh-mode limits: a batch addresses its vertices with 16-bit indices.
inline constexpr uint32_t kParticleMeshBatchVertexLimit = 65534;
inline constexpr uint32_t kMaxParticleMeshBatches = 8;
inline constexpr uint32_t kMaxParticleMeshes = 4;

// One mesh of a mesh-mode renderer as the job reads it; the record holds a
// counted reference on data.
struct ParticleMeshSource
{
    SharedMeshData* data = nullptr;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
};

struct ParticleMeshBatch
{
    uint32_t firstParticle;
    uint32_t firstVertex;
    uint32_t firstIndex;
};

struct ParticleGeometryJobData
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToWorld;
    Matrix4x4f simulationToCamera;
    Matrix4x4f systemRotation;
    Vector3f cameraVelocity;
    uint32_t sheetFlags;
    // The camera's viewing axis in simulation space (the third row of
    // simulationToCamera, normalised) and its dot product with the camera's
    // position there: a particle's view depth is n · p − [3].
    float viewDepthRow[4];
    // Perspective minimum and maximum (× depth), orthographic minimum and
    // maximum (constant).
    float sizeLimits[4];
    float sheetFrameCount;
    float invTilesX;
    float invTilesY;
    // Sprite mode: one entry per usable sprite (a single empty one when none
    // is), in job-temporary memory that the record's release frees; null in
    // grid mode.
    ParticleSheetSprite* sheetSprites;
    uint32_t sheetSpriteCount;
    Vector3f axisA;
    Vector3f axisB;
    float bendCosine;
    Vector3f bendForward;
    Vector3f emitterScale;
    uint16_t meshCount;
    uint16_t meshBatchCount;
    // The planned totals: the mapped range holds exactly these.
    uint32_t meshVertexCount;
    uint32_t meshIndexCount;
    ParticleMeshSource meshes[kMaxParticleMeshes];
    ParticleMeshBatch meshBatches[kMaxParticleMeshBatches];
    // The vertex layout of mesh mode.
    ParticleVertexLayout meshLayout;
    ParticleRendererSettings settings;
    ParticleSystemParticles* particles;
    ParticleSystemModules* modules;
};

// What the job's set-up makes for one system: particle count rounded up to
// 4 entries of each array present.
struct ParticleGeometryScratch
{
    ColorRGBA32* colors = nullptr;
    float* frames = nullptr;
    ParticleSortPair* sortPairs = nullptr;
    size_t count = 0;
    size_t padded = 0;
};

// Fills record from the renderer, its system and the camera (main thread,
// the system's update job completed).
void PrepareParticleGeometryJobData(ParticleSystemRenderer& renderer, ParticleSystem& system,
                                    const CameraCullingParameters& culling, const Matrix4x4f& worldToCamera,
                                    ParticleGeometryJobData& record);


// The job's set-up inside the job: the camera velocity into camera space,
// colours, frames and the sort order, the sheet counts, the axes of the
// horizontal and vertical billboards and the normal bend.
void SetupParticleGeometryJob(ParticleGeometryJobData& record, ParticleGeometryScratch& scratch);

// Copies every particle's colour, multiplies colour over lifetime and then
// colour by speed into it when enabled, and lets the sheet module write the
// frames when the scratch has them.
void FillParticleColorsAndFrames(const ParticleSystemModules& modules, const ParticleSystemParticles& particles,
                                 ParticleGeometryScratch& scratch);

// The shared quad index list: indexCount / 6 quads of (4q, 4q+1, 4q+2, 4q,
// 4q+2, 4q+3).
void FillParticleQuadIndices(uint16_t* indices, uint32_t indexCount);

// Four vertices per particle (particle count rounded up to 4) of the
// record's billboard mode into vertices; the routine chosen by render mode,
// alignment, rotation kind and pivot.
void BuildBillboardQuads(uint8_t* vertices, const ParticleGeometryJobData& record,
                         const ParticleGeometryScratch& scratch);

// Whether the pivot build serves the record.
bool UsesParticlePivotBuild(const ParticleGeometryJobData& record);

// The device's job entry: entry index of instructions (userData of each
// instruction is its ParticleGeometryJobData).
void ParticleGeometryJob(void* instructions, uint32_t index);

// The record's viewing axis and camera term from its simulationToCamera.
void SetParticleViewDepthAxis(ParticleGeometryJobData& record);

// The sort pairs of count particles by the record's sort mode (1 by view
// depth, farthest first; 2 the most remaining lifetime first; 3 the least
// first), filled up to a multiple of 4 with the last pair; other modes give
// the buffer order.
void SortParticles(const ParticleGeometryJobData& record, const ParticleSystemParticles& particles,
                   ParticleSortPair* pairs, size_t count);

// Drops the record's references: the last holder of the storage destroys
// the module set and the storage.
void ReleaseParticleGeometryJobData(ParticleGeometryJobData& record);

struct ParticleMeshBatchTotals
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // Vertices every particle would need, and the particles left out.
    size_t estimatedVertices = 0;
    size_t droppedParticles = 0;
};

// Cuts the particles into at most 8 batches of at most 65534 vertices in
// the record's meshBatches (ComputeMeshParticleBatchEnds over the record's
// meshes); particles past the last batch are counted as dropped, and every
// particle is estimated at the first mesh's vertex count.
ParticleMeshBatchTotals PlanParticleMeshBatches(ParticleGeometryJobData& record, const ParticleSystemParticles& particles);

// Every particle as a copy of its mesh (default mesh layout of the record):
// vertices and 16-bit indices relative to each batch's first vertex.
void BuildMeshParticles(uint8_t* vertices, uint16_t* indices, const ParticleGeometryJobData& record,
                        const ParticleGeometryScratch& scratch);

// ---- Trails

// One system's trails for one camera: trail space is the world for
// world-space trails, else the simulation space.
struct ParticleTrailJobData
{
    Matrix4x4f trailToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f currentLocalToWorld;
    Vector3f emitterScale;
    bool worldSpaceTrails = false;
    bool meshMode = false;
    const ParticleSystemParticles* particles = nullptr;
    const ParticleSystemModules* modules = nullptr;
};

// 2 (h + 1) + 2 vertices for every particle with h > 0 history points.
uint64_t CountParticleTrailVertices(const ParticleSystemParticles& particles);

// Every particle's trail from its current position back through its
// history, camera-facing, in the trail module's vertex layout (24 bytes, or
// 52 with lighting data): u by the texture mode, colours from the particle
// (particleColors, when the module inherits it), the trail's colour over
// lifetime and over the trail, widths from the particle's size and the
// width curve. Returns the write position after the last vertex.
uint8_t* BuildParticleTrails(uint8_t* vertices, const ParticleTrailJobData& job, const ColorRGBA32* particleColors);

// One system's trail record for the camera from its renderer's settings:
// the trail-space matrix, the camera and emitter data and the flags. The
// caller takes the storage reference.
void PrepareParticleTrailJobData(const ParticleSystemRenderer& renderer, ParticleSystem& system,
                                 const Matrix4x4f& worldToCamera, ParticleTrailJobData& record);

// The device's trail job entry (userData of each instruction is its
// ParticleTrailJobData): writes nothing when the trails need more vertices
// than the entry holds; drops the record's storage reference.
void ParticleTrailGeometryJob(void* instructions, uint32_t index);
