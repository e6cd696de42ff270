/*
 * Draws the objects of a camera whose motion differs from the camera's own into a motion vector
 * target. RenderMotionVectors checks the preconditions, computes the matrices, binds the target
 * through replaceable callbacks and turns the opaque objects into records. RunMotionVectorJobs
 * sorts these records, splits them into ranges and starts one render job per range. A
 * reference-counted loop object carries the records together with references to the context and
 * the material. At the end of the pass the camera stores the current matrix, which serves as the
 * previous one the next time.
 */
#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kMotionVectorTextureFormat = 13;
// The bit of a node's transformType that MotionVectorJob passes on to SetOddNegativeScale.
constexpr uint32_t kMotionVectorOddNegativeScale = 4u;

struct MotionVectorProperties
{
    FastPropertyName hasLastPositionData, forceNoMotion, previousM, previousVP, nonJitteredVP, stereoPreviousVP,
        stereoNonJitteredVP, depthBias;
};

const MotionVectorProperties& MotionProperties()
{
    static MotionVectorProperties names;
    // This one name tells whether the whole set is filled in, so it is initialised last, after all
    // the others.
    if (!names.hasLastPositionData.IsValid())
    {
        names.forceNoMotion.Init("_ForceNoMotion");
        names.previousM.Init("_PreviousM");
        names.previousVP.Init("_PreviousVP");
        names.nonJitteredVP.Init("_NonJitteredVP");
        names.stereoPreviousVP.Init("_StereoPreviousVP");
        names.stereoNonJitteredVP.Init("_StereoNonJitteredVP");
        names.depthBias.Init("_MotionVectorDepthBias");
        names.hasLastPositionData.Init("_HasLastPositionData");
    }
    return names;
}

MotionVectorTargetServices gMotionVectorTargetServices;

// Compares element by element with an absolute tolerance, so rounding noise in a still object's
// matrix does not count as movement: a shift of 0.001 does, one of 0.000001 does not.
bool MatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return true;
    return false;
}

uint32_t DistanceTopBits(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}
} // namespace

int GetNodeMotionVectorMode(const RenderNode& node)
{
    return int((node.flags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift);
}

Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera)
{
    Matrix4x4f projection = camera.GetNonJitteredProjectionMatrix();
    // The engine's projection is converted to the form the device expects. Without a device it
    // stays unconverted.
    if (const GfxDevice* device = GetGfxDevice())
        device->CalculateDeviceProjectionMatrix(projection, true, false);
    // The view matrix is applied first and the projection second, so the factors cannot be
    // swapped.
    return projection * camera.GetWorldToCameraMatrix();
}

void ComputeMotionVectorMatrices(const Camera& camera, MotionVectorMatrices& out)
{
    // This is the matrix StoreMotionVectorMatrices left in the camera at the end of an earlier
    // pass, so it has to be read before the new one is stored.
    out.previousViewProjection = camera.GetPreviousViewProjectionMatrix();
    out.nonJitteredViewProjection = ComputeNonJitteredViewProjection(camera);
    // Cameras here never render in stereo: both eyes see the mono matrices.
    for (int eye = 0; eye < 2; ++eye)
    {
        out.stereoPreviousViewProjection[eye] = out.previousViewProjection;
        out.stereoNonJitteredViewProjection[eye] = out.nonJitteredViewProjection;
    }
}

void StoreMotionVectorMatrices(Camera& camera, const MotionVectorMatrices& matrices)
{
    camera.StoreMotionVectorViewProjection(matrices.nonJitteredViewProjection);
}

bool MotionVectorsSupported()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    Shader* shader =
        settings != nullptr ? settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader.Get() : nullptr;
    // All three must hold: a motion vector shader in the graphics settings, a render form of it,
    // and a graphics device that supports the target's format.
    return shader != nullptr && GetRenderShaderForm(shader) != nullptr &&
           GetGraphicsCaps().supportsRenderTextureFormat[kMotionVectorTextureFormat];
}

ShaderLab::Pass* FindMotionVectorPass(const ShaderLab::ParsedShader* form, int& passIndex)
{
    // The index is set before any return, so callers get 0 and not an undefined value when no pass
    // is found.
    passIndex = 0;
    const ShaderLab::SubShader* sub = form != nullptr ? form->GetActiveSubShader() : nullptr;
    if (sub == nullptr)
        return nullptr;
    // The first pass with the motion vector light mode wins. Callers pass the form unchecked, as a
    // null form has already returned null above.
    for (int i = 0; i < sub->GetPassCount(); ++i)
        if (sub->GetPass(i)->lightMode == kPassLightModeMotionVectors)
        {
            passIndex = i;
            return sub->GetPass(i);
        }
    return nullptr;
}

bool IsMotionVectorObjectDrawn(const RenderNode& node, bool ownMotionPass)
{
    const int mode = GetNodeMotionVectorMode(node);
    if (mode == kMotionVectorCamera)
        return false;
    // Skinned or otherwise deformed vertices can move while the matrix stands still, so these
    // objects are drawn without comparing matrices.
    if ((node.flags & kRendererHasLastPositionData) != 0 || ownMotionPass)
        return true;
    // A node that forces no motion is drawn even when it is still, because its pixels must replace
    // the camera motion written before it. Others are drawn only if their matrix changed.
    return mode == kMotionVectorForceNoMotion || MatricesDiffer(node.worldMatrix, node.previousWorldMatrix);
}

MotionVectorRenderLoop::MotionVectorRenderLoop(MemLabel label)
    : GfxDeviceAsyncCommand::Arg(label)
    , objects(kMemTempJobAlloc)
    , records(kMemTempJobAlloc)
{
}

// Gives back the references RenderMotionVectors took for this loop. Both pointers may still be
// null if the loop was never filled in.
MotionVectorRenderLoop::~MotionVectorRenderLoop()
{
    if (material != nullptr)
        material->Release();
    if (context != nullptr)
        context->ReleaseThreadSafe();
}

MotionVectorRenderLoopScratch::MotionVectorRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext,
                                                             RenderLoopContext* context)
    : RenderLoopScratch(label, passContext, context)
{
}

bool MotionVectorRecordLess(const RenderObjectData* objects, const RenderNodeQueue& queue,
                            const MotionVectorRecord& a, const MotionVectorRecord& b)
{
    const RenderObjectData& x = objects[a.objectIndex];
    const RenderObjectData& y = objects[b.objectIndex];
    if (x.sortingKey != y.sortingKey)
        return x.sortingKey < y.sortingKey;
    if (x.renderQueue != y.renderQueue)
        return x.renderQueue < y.renderQueue;
    // Near groups come first, but only roughly. Within a group the static batch key decides before
    // the exact distance, which keeps batches together, and the exact distance then runs from far
    // to near. Distances 3 and 7 share a group, so with equal keys 7 comes before 3, and 9 follows
    // both.
    const uint32_t bx = DistanceTopBits(x.sortDistance), by = DistanceTopBits(y.sortDistance);
    if (bx != by)
        return bx < by;
    if (x.staticBatchKey != y.staticBatchKey)
        return x.staticBatchKey > y.staticBatchKey;
    if (x.sortDistance != y.sortDistance)
        return x.sortDistance > y.sortDistance;
    const uint32_t cx = RenderNodeCanvasBatchOrder(queue[x.nodeIndex]);
    const uint32_t cy = RenderNodeCanvasBatchOrder(queue[y.nodeIndex]);
    if (cx != cy)
        return cx > cy;
    // Object indices are unique among the records, so no two records compare equal and the order
    // is the same on every run.
    return a.objectIndex < b.objectIndex;
}

void SplitMotionVectorJobs(uint32_t records, int jobs, dynamic_array<RenderJobRange>& ranges)
{
    ranges.clear();
    const uint32_t count = jobs > 0 ? uint32_t(jobs) : 1u;
    // The added 1 makes the chunk larger than the exact share, so there are never more ranges than
    // jobs. If the minimum does not exceed it, 100 records for 4 jobs give chunks of 26, 26, 26
    // and 22.
    const uint32_t chunk = std::max(kMotionVectorMinJobRecords, records / count + 1);
    uint32_t start = 0;
    // The body runs at least once, so zero records still give one empty range.
    do
    {
        const uint32_t end = std::min(start + chunk, records);
        ranges.push_back(RenderJobRange{start, end});
        start = end;
    } while (start < records);
}

void BuildMotionVectorRecords(MotionVectorRenderLoop& loop, const SharedMaterialData* material, Shader* shader,
                              ShaderLab::Pass* pass, int passIndex, const MotionVectorMatrices& matrices)
{
    const RenderNodeQueue* queue = loop.context != nullptr ? loop.context->nodeQueue : nullptr;
    if (queue == nullptr)
        return;
    loop.records.reserve(loop.objects.size());
    for (size_t i = 0; i < loop.objects.size(); ++i)
    {
        const RenderObjectData& object = loop.objects[i];
        if (object.nodeIndex >= queue->size())
            continue;
        const RenderNode& node = (*queue)[object.nodeIndex];
        if (GetNodeMotionVectorMode(node) == kMotionVectorCamera)
            continue;
        int ownIndex = 0;
        ShaderLab::Pass* own = FindMotionVectorPass(GetRenderShaderForm(object.shader), ownIndex);
        if (!IsMotionVectorObjectDrawn(node, own != nullptr))
            continue;
        // Added only after every skip, so that no half-filled record reaches the sort.
        MotionVectorRecord& record = loop.records.emplace_back();
        record.material = material;
        record.shader = shader;
        record.pass = pass;
        record.passIndex = passIndex;
        // A shader with its own motion pass is drawn with the object's material and that pass. If
        // the material slot does not exist, the built-in shader set above stays in place.
        if (own != nullptr && node.materials != nullptr && object.materialSlot < node.materialCount)
        {
            record.material = node.materials[object.materialSlot].sharedData;
            record.shader = object.shader;
            record.pass = own;
            record.passIndex = ownIndex;
        }
        // Skipped objects leave gaps, so a record's position does not tell which object it belongs
        // to. The index also stays valid when the sort moves the record.
        record.objectIndex = int32_t(i);
        record.previousViewProjection = matrices.previousViewProjection;
        record.previousWorld = node.previousWorldMatrix;
        record.nonJitteredViewProjection = matrices.nonJitteredViewProjection;
        for (int eye = 0; eye < 2; ++eye)
        {
            record.stereoPreviousViewProjection[eye] = matrices.stereoPreviousViewProjection[eye];
            record.stereoNonJitteredViewProjection[eye] = matrices.stereoNonJitteredViewProjection[eye];
        }
    }
}

namespace
{
void MotionVectorJob(MotionVectorRenderLoopScratch& scratch, MotionVectorRenderLoop& loop)
{
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (device == nullptr || loop.context == nullptr || loop.context->nodeQueue == nullptr)
        return;
    const RenderNodeQueue& queue = *loop.context->nodeQueue;
    GlobalShaderState& passContext = scratch.passContext;
    const MotionVectorProperties& names = MotionProperties();
    const BuildSettings* build = GetBuildSettings();
    const float depthBias =
        build != nullptr && build->GetEnableDynamicBatching() ? kMotionVectorBatchingDepthBias : 0.0f;
    RenderNodeBatcher batcher(*device, &scratch, queue, false, false, false);
    for (int32_t i = scratch.first; i < scratch.end; ++i)
    {
        const MotionVectorRecord& record = loop.records[size_t(i)];
        const RenderObjectData& object = loop.objects[size_t(record.objectIndex)];
        const RenderNode& node = queue[object.nodeIndex];
        // The fade and the scale sign set next are device state. Anything still pending must be
        // drawn first, or it would be drawn with this node's values.
        batcher.Flush();
        // Only the sign of the fade is passed on: 0.3 becomes 1, -0.3 becomes -1, and 0 stays 0.
        SetDeviceLODFade(*device, passContext, node.lodFade > 0.0f ? 1.0f : (node.lodFade < 0.0f ? -1.0f : 0.0f));
        device->SetOddNegativeScale((uint32_t(node.transformType) & kMotionVectorOddNegativeScale) != 0);
        DynamicPropertySheet& sheet = batcher.GetPropertySheet();
        const bool lastPositions = (node.flags & kRendererHasLastPositionData) != 0;
        const bool noMotion = GetNodeMotionVectorMode(node) == kMotionVectorForceNoMotion;
        sheet.SetVector(names.hasLastPositionData.index, Vector4f(lastPositions ? 1.0f : 0.0f, 0, 0, 0), 0);
        sheet.SetVector(names.forceNoMotion.index, Vector4f(noMotion ? 1.0f : 0.0f, 0, 0, 0), 0);
        sheet.SetVector(names.depthBias.index, Vector4f(depthBias, 0, 0, 0), 0);
        if (loop.singlePassStereo != 0)
            for (int eye = 0; eye < 2; ++eye)
            {
                sheet.SetMatrix(names.stereoNonJitteredVP.index, record.stereoNonJitteredViewProjection[eye], 2);
                sheet.SetMatrix(names.stereoPreviousVP.index, record.stereoPreviousViewProjection[eye], 2);
            }
        else
        {
            sheet.SetMatrix(names.nonJitteredVP.index, record.nonJitteredViewProjection, 0);
            sheet.SetMatrix(names.previousVP.index, record.previousViewProjection, 0);
        }
        sheet.SetMatrix(names.previousM.index, record.previousWorld, 0);
        batcher.DrawNodeWithPass(passContext,
                                 MakeBatcherPass(record.material, record.shader, record.pass, record.passIndex),
                                 object.nodeIndex, object.subMeshIndex, lastPositions);
    }
    // The last node may still be pending in the batcher. It has to be drawn before the scale flag
    // is cleared, and the clearing keeps the flag from reaching later draws.
    batcher.Flush();
    device->SetOddNegativeScale(false);
}

// The casts rely on RunMotionVectorJobs, which passes only these two types to ExecuteRenderJobs.
void MotionVectorJobFunction(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    MotionVectorJob(*static_cast<MotionVectorRenderLoopScratch*>(scratch),
                    *static_cast<MotionVectorRenderLoop*>(argument));
}
} // namespace

// Takes over the caller's reference to the loop and releases it on every path, so the caller must
// not use the loop afterwards.
void RunMotionVectorJobs(MotionVectorRenderLoop& loop)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || loop.context == nullptr || loop.context->nodeQueue == nullptr)
    {
        loop.ReleaseThreadSafe();
        return;
    }
    const RenderObjectData* objects = loop.objects.data();
    const RenderNodeQueue* queue = loop.context->nodeQueue;
    // The sort may still be running when this returns. The fence is handed to ExecuteRenderJobs,
    // so that no range is drawn from unsorted records.
    JobGroupHandle fence = ScheduleRenderLoopSort(
        loop.records.data(), loop.records.data() + loop.records.size(),
        [objects, queue](const MotionVectorRecord& a, const MotionVectorRecord& b) {
            return MotionVectorRecordLess(objects, *queue, a, b);
        },
        false);
    dynamic_array<RenderJobRange> ranges(kMemTempJobAlloc);
    // The ranges depend only on the number of records, which sorting does not change, so they can
    // be made before the sort has finished.
    SplitMotionVectorJobs(uint32_t(loop.records.size()), GetJobWorkerThreadCount(), ranges);
    const size_t count = ranges.size();
    void* memory = MemoryAllocate(sizeof(GfxDeviceAsyncCommand::ArgScratch*) * count, alignof(void*),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        // The sort works directly on loop.records, so it must end before the release below can
        // free them.
        WaitForJobGroup(fence);
        loop.ReleaseThreadSafe();
        return;
    }
    GfxDeviceAsyncCommand::ArgScratch** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(memory);
    const GlobalShaderState& passContext = GetGlobalShaderState();
    for (size_t i = 0; i < count; ++i)
    {
        MotionVectorRenderLoopScratch* scratch =
            NewSharedObject<MotionVectorRenderLoopScratch>(kMemTempJobAlloc, passContext, loop.context);
        scratches[i] = scratch;
        if (scratch == nullptr)
            continue;
        scratch->first = int32_t(ranges[i].first);
        scratch->end = int32_t(ranges[i].end);
    }
    ExecuteRenderJobs(*device, MotionVectorJobFunction, scratches, int(count), &loop, fence);
    loop.ReleaseThreadSafe();
}

void SetMotionVectorTargetServices(const MotionVectorTargetServices* services)
{
    // The table is copied, so the caller's struct need not stay alive. Null puts back a
    // default-constructed table.
    gMotionVectorTargetServices = services != nullptr ? *services : MotionVectorTargetServices();
}

void RenderMotionVectors(RenderLoopContext& context)
{
    if (context.camera == nullptr)
        return;
    Camera& camera = *context.camera;
    const uint32_t wanted = kCameraDepthTextureDepth | kCameraDepthTextureMotionVectors;
    // Both mode bits are required. A camera that asks for motion vectors without depth is skipped.
    if ((camera.GetDepthTextureMode() & wanted) != wanted || !MotionVectorsSupported())
        return;
    const MotionVectorTargetServices& services = gMotionVectorTargetServices;
    if (services.getMaterial == nullptr || services.bindTarget == nullptr)
        return;
    Shader* shader = GetGraphicsSettings()->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader.Get();
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader);
    const ShaderLab::SubShader* active = form != nullptr ? form->GetActiveSubShader() : nullptr;
    // The camera motion callback is given 1 or 2 below, so the subshader must have passes up to
    // index 2.
    if (active == nullptr || active->GetPassCount() < 3)
        return;
    SharedMaterialData* material = services.getMaterial(shader);
    if (material == nullptr)
        return;

    MotionVectorMatrices matrices;
    ComputeMotionVectorMatrices(camera, matrices);
    int passIndex;
    // Looked up before the target is bound, so that a shader without this pass leaves the current
    // target alone.
    ShaderLab::Pass* pass = FindMotionVectorPass(form, passIndex);
    if (pass == nullptr)
        return;
    bool ownDepth = false;
    if (!services.bindTarget(camera, ownDepth))
        return;
    // Camera motion goes in first, and the objects that move on their own are then drawn over it.
    if (services.drawCameraMotion != nullptr)
        services.drawCameraMotion(camera, matrices, ownDepth ? 2 : 1);

    MotionVectorRenderLoop* loop = NewSharedObject<MotionVectorRenderLoop>(kMemTempJobAlloc);
    if (loop != nullptr)
    {
        // The loop outlives this block while jobs use it, so it holds its own references to the
        // context and the material, which its destructor gives back.
        context.AddRefThreadSafe();
        loop->context = &context;
        material->AddRefThreadSafe();
        loop->material = material;
        // The jobs read this copy of the opaque list and not the list in the context.
        loop->objects.assign(context.opaque.begin(), context.opaque.end());
        BuildMotionVectorRecords(*loop, material, shader, pass, passIndex, matrices);
        RunMotionVectorJobs(*loop);
    }
    // Runs even if the loop could not be allocated, because the target has been bound by now.
    if (services.finishTarget != nullptr)
        services.finishTarget(camera);
    // Stored after all the drawing, which needed the old matrix. The early returns above leave the
    // stored matrix as it was.
    StoreMotionVectorMatrices(camera, matrices);
}
