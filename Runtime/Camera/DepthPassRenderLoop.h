// The depth and replacement passes: a camera's objects drawn with a shader
// other than their own into a screen-sized texture later passes read.
//
// A DepthPass draws opaque objects (queue up to 2500) with the shadow-caster
// pass of their sub-shader; a ReplacementPass draws objects with the
// sub-shader of a replacement shader chosen by a tag (the depth-normals
// texture: the graphics settings' depth-normals shader and "RenderType").
// Both start from a whole render node queue or from a scene render's object
// list, sort their records in a job and draw them in device render jobs,
// each with its own scratch and property sheet.
//
// Records are built on the main thread; jobs only read the pass and the node
// queue. The caller sets the target, clears it and sets the camera up first.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class RenderNodeQueue;
class Shader;
class SharedRenderData;
struct RenderNode;

// Only queues up to this one enter the depth texture.
constexpr int kDepthPassLastQueue = 2500;
// A render job of either pass draws at least this many records (but one).
constexpr uint32_t kDepthPassRecordsPerJob = 256;
// Option bit 0 of RenderDepthPass: no dynamic batching.
constexpr uint32_t kDepthPassNoBatching = 1u;

// The 64-bit key both passes sort by (bit 0 lowest): bits 0-15 the mesh key,
// 16-23 the first sub-mesh, 24-31 the material's instance ID shifted right
// by one, 32-41 the top ten bits of depth's IEEE form, 42-55 the mesh key
// again for a statically batched node (sub-mesh count nonzero) else all
// ones, 56-63 the sub-shader index; each field takes the low bits.
uint64_t MakeDepthPassSortKey(uint32_t meshKey, uint32_t firstSubMesh, uint32_t subMeshCount, int32_t materialID,
                              float depth, int32_t subShader);

struct DepthPassRecord
{
    uint64_t sortKey;
    uint32_t nodeIndex;
    int32_t subShaderIndex;
    // The replacement shader when the pair has one, else the material's.
    Shader* shader;
    int32_t materialSlot;
};

struct ReplacementPassRecord
{
    uint64_t sortKey;
    uint32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialSlot;
    float lodFade;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
    // 0 for renderers other than canvas batches.
    uint16_t canvasBatchOrder;
};

// Depth records: sort key, then material slot, ascending.
inline bool DepthPassRecordLess(const DepthPassRecord& a, const DepthPassRecord& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.materialSlot < b.materialSlot;
}
// Replacement records: sorting key (unsigned) and sort key ascending, then
// canvas-batch order descending.
inline bool ReplacementPassRecordLess(const ReplacementPassRecord& a, const ReplacementPassRecord& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.canvasBatchOrder > b.canvasBatchOrder;
}

// The jobs for records over a device that runs deviceJobs render jobs:
// min(deviceJobs, records / 256 + 1), at least one.
int GetDepthPassJobCount(uint32_t records, int deviceJobs);
// jobs ranges of records / jobs records each, from job * (records / jobs);
// the last one also takes the remainder.
void SplitDepthPassJobs(uint32_t records, int jobs, dynamic_array<RenderJobRange>& ranges);

// What both passes share: the cull data they draw from (a counted reference
// when there is one), the node queue, the records, the sort's fence and the
// camera's view.
template <class Record>
class DepthOrReplacementPassBase : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit DepthOrReplacementPassBase(MemLabel label)
        : GfxDeviceAsyncCommand::Arg(label)
        , records(kMemTempJobAlloc)
    {
    }
    ~DepthOrReplacementPassBase() override;

    SharedRenderData* shared = nullptr;
    const RenderNodeQueue* queue = nullptr;
    dynamic_array<Record> records;
    JobGroupHandle sortFence;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
};

class DepthPass : public DepthOrReplacementPassBase<DepthPassRecord>
{
public:
    explicit DepthPass(MemLabel label)
        : DepthOrReplacementPassBase<DepthPassRecord>(label)
    {
    }

    // The current quality level's shadow projection.
    int32_t shadowProjection = 0;
    uint8_t batchingAllowed = 0;
    uint8_t instancingRequested = 1;
};

class ReplacementPass : public DepthOrReplacementPassBase<ReplacementPassRecord>
{
public:
    explicit ReplacementPass(MemLabel label)
        : DepthOrReplacementPassBase<ReplacementPassRecord>(label)
    {
    }

    uint8_t batchingAllowed = 0;
};

// One render job's state: the pass context's properties copied, and its
// range of the sorted records.
class DepthOrReplacementPassScratch : public RenderLoopScratch
{
public:
    DepthOrReplacementPassScratch(MemLabel label, const GlobalShaderState& passContext);

    uint8_t flag = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// Where a pass draws from: the shared cull data (null: none, the caller
// keeps the queue alive), its queue and the camera's world-to-camera matrix.
struct DepthPassSource
{
    SharedRenderData* shared;
    const RenderNodeQueue* queue;
    Matrix4x4f worldToCamera;
};
// The source of a scene render's context.
DepthPassSource DepthPassSourceOf(const RenderLoopContext& context);

// Builders (main thread): a pass with count 1 and its records unsorted, or
// null when nothing would be drawn (an empty queue or list, no record).
DepthPass* BuildDepthPass(const DepthPassSource& source, const RenderReplacementShader& replacement,
                          uint32_t options);
DepthPass* BuildDepthPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                  const RenderReplacementShader& replacement, uint32_t options);
ReplacementPass* BuildReplacementPass(const DepthPassSource& source, const RenderReplacementShader& replacement);
ReplacementPass* BuildReplacementPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                              const RenderReplacementShader& replacement);

// Sorts and draws a built pass and drops the caller's reference; null does
// nothing.
void RunDepthPass(DepthPass* pass);
void RunReplacementPass(ReplacementPass* pass);

// The entry operations: build and run.
void RenderDepthPass(const DepthPassSource& source, const RenderReplacementShader& replacement, uint32_t options);
void RenderDepthPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                             const RenderReplacementShader& replacement, uint32_t options);
// tag is interned (null or empty: no tag).
void RenderReplacementPass(const DepthPassSource& source, Shader* shader, const char* tag);
void RenderReplacementPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                   const RenderReplacementShader& replacement);

// What RenderDepthTexturesFromList binds and sets up through; unset entries
// leave the target as it is and the camera not set up again.
struct DepthTextureListServices
{
    // Binds texture (a camera temporary) alone, or its colour with the
    // camera target's depth buffer.
    void (*bindTexture)(Camera& camera, void* texture, bool alone) = nullptr;
    // The camera set up again with render flags.
    void (*setupCamera)(Camera& camera, uint32_t renderFlags) = nullptr;
};
void SetDepthTextureListServices(const DepthTextureListServices* services);

// The objects a deferred path drew by forward rendering added to the
// camera's depth texture (depth-texture mode bit 1, unless skipDepth, on a
// device with depth-stencil textures) and depth-normals texture (bit 2,
// with the graphics settings' depth-normals shader). Nothing without a depth
// texture or with an empty list.
void RenderDepthTexturesFromList(RenderLoopContext& context, void* depthTexture, void* depthNormalsTexture,
                                 const RenderObjectDataList& list, bool textureAlone, bool skipDepth,
                                 bool setupFlag);
