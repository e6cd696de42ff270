// Canvas batch building: the per-material render instructions of a canvas
// are given depths (elements that overlap something they cannot be batched
// with go one deeper), sorted by depth, material, texture and gathered
// order, and cut into batch groups and sub-batches of at most 65,535
// vertices, each with its shader property sheet, and into one geometry
// command per instruction for the geometry fill. The two stages touch only
// what they are handed, so they can run on job threads.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>
#include <vector>

class ShaderPropertySheet;

// The most vertices one sub-batch holds, so that 16-bit indices rebased to
// the sub-batch's base vertex suffice.
constexpr uint32_t kCanvasMaxSubBatchVertices = 0xFFFF;

struct CanvasRenderInstruction
{
    int32_t material = 0;
    uint32_t mainTexture = 0;
    uint32_t alphaTexture = 0;
    Vector4f texelSize = Vector4f(0, 0, 0, 0);
    // Not owned here: whoever fills the instructions keeps the meshes alive.
    MeshSharedData* meshData = nullptr;
    SubMesh subMesh;
    int32_t gatheredIndex = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    // (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y).
    Vector4f overlapA = Vector4f(0, 0, 0, 0);
    Vector4f overlapB = Vector4f(0, 0, 0, 0);
    Vector3f boundsMin = Vector3f(0, 0, 0);
    Vector3f boundsMax = Vector3f(0, 0, 0);
    float colour[4] = {1, 1, 1, 1};
    float inheritedAlpha = 1.0f;
    Rectf clipRect = Rectf(0, 0, 0, 0);
    uint8_t format1Texture = 0;
    uint8_t clipEnabled = 0;
    uint8_t placeholder = 0;
    uint8_t flat = 1;
    uint8_t drawable = 1;

    // Flat and not a nested canvas' placeholder; every other instruction is
    // a barrier.
    bool IsRegular() const { return flat != 0 && placeholder == 0; }
    // Sets the bounds and both overlap vectors.
    void SetBounds(const Vector3f& min, const Vector3f& max);
};

// Whether two rectangles overlap (strictly: touching edges do not).
bool CanvasInstructionsOverlap(const Vector4f& negatedP, const Vector4f& rectQ);

// 0 when later may share a draw call with earlier, else the reason bit of
// the first difference: later not flat 1, later a placeholder 2, material 4,
// clip flag 8, main texture 16, format-1 flag 32, clip rectangle (when
// clipping, any component more than 1e-6 apart) 64.
uint32_t CanBatchInstructions(const CanvasRenderInstruction& earlier, const CanvasRenderInstruction& later);

struct CanvasBatchGroup
{
    uint8_t nested = 0;
    int32_t material = 0;
    uint32_t firstSubBatch = 0;
    uint32_t subBatchCount = 0;
};

struct CanvasDrawRange
{
    uint32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct CanvasSubBatch
{
    // Holds one reference while set.
    ShaderPropertySheet* sheet = nullptr;
    CanvasDrawRange range;
};

struct CanvasGeometryCommand
{
    MeshSharedData* meshData = nullptr;
    uint32_t sourceFirstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t sourceFirstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    float colour[4] = {0, 0, 0, 0};
    // The sub-batch's base vertex, where this command's vertices start.
    uint32_t subBatchFirstVertex = 0;
    uint8_t active = 0;
};

// A canvas' batches. Sub-batch slots and their sheets persist across builds.
struct CanvasBatchData
{
    std::vector<CanvasBatchGroup> groups;
    std::vector<CanvasSubBatch> subBatches;
    uint32_t subBatchesInUse = 0;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    int32_t vertexStride = 0;
    // The canvas' geometry: one vertex and one 16-bit index buffer, which
    // only grow, and what the geometry fill of the last schedule wrote.
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    size_t vertexBufferSize = 0;
    size_t indexBufferSize = 0;
    uint32_t shaderChannels = 0;
    // The canvas' additional shader channels the buffers were laid out for.
    int32_t additionalChannels = 0;
    // The batch job chain and the device's geometry fence of the last
    // schedule: wait on both before reading or rebuilding the batches.
    JobGroupHandle jobFence;
    uint32_t geometryFence = 0;
    // The job memory of the last schedule, freed once both fences are done.
    struct CanvasJobChain* pendingChain = nullptr;

    CanvasBatchData() = default;
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;
    ~CanvasBatchData() { Release(); }
    // Empties the groups and the slots in use, keeping the slots.
    void Reset()
    {
        groups.clear();
        subBatchesInUse = 0;
    }
    // Drops every sheet and empties both arrays.
    void Release();
    bool HasBounds() const { return bounds.m_Extent.x >= 0.0f; }
};

struct CanvasBatchSettings
{
    uint8_t screenSpace = 0;
    float bucketRatio = 0.1f;
    int32_t bucketSize = 120;
    int32_t additionalShaderChannels = 0;
};

// The larger of the canvas' bucket size and the one from the instructions'
// combined bounds (120 for none): the integer part of
// min(|max(width, height)| * ratio, 2147483520), at least 1.
int32_t ComputeCanvasBucketSize(const CanvasRenderInstruction* instructions, size_t count, float ratio,
                                int32_t canvasBucketSize);

// The depth of every instruction (depths[i] for instructions[i]), over cells
// of bucketSize units. The cells never number more than 256 on a side of the
// instructions' extent, whatever bucketSize says; the depths do not depend
// on the cell size.
void AssignCanvasDepths(const CanvasRenderInstruction* instructions, size_t count, int32_t bucketSize,
                        int32_t* depths);

// Depths, then full copies of the instructions into output in order of
// depth, material (signed), main texture (unsigned) and gathered index.
void SortCanvasInstructions(const CanvasRenderInstruction* instructions, size_t count,
                            CanvasRenderInstruction* output, int32_t bucketSize);

// Cuts sorted instructions into groups and sub-batches (batch data reset
// first), one geometry command per instruction, and the bounds of what is
// drawn. canvasColour multiplies every command's colour.
void BuildCanvasBatches(CanvasBatchData& batches, const CanvasRenderInstruction* sorted,
                        CanvasGeometryCommand* commands, size_t count, const float canvasColour[4]);

// The ordering half of SortCanvasInstructions, for depths already assigned.
void OrderCanvasInstructions(const CanvasRenderInstruction* instructions, const int32_t* depths, size_t count,
                             CanvasRenderInstruction* output);
