/*
 * Prepares and draws the geometry buffer of the deferred path, then works out how its lights read
 * the result. ScheduleDeferredPrepare copies and sorts the objects, after which
 * DeferredPrepareObjects picks a sub-shader per object, sends some back to the forward loop and
 * builds the layer table. RunDeferredGBufferJobs waits for that, splits the draw order into ranges
 * and runs one job per range over the shared loop record. The stencil byte ties the two halves
 * together: the object jobs write object, lighting and layer bits, and ComputeDeferredLightStates
 * builds masks and references that test the same bits. The light records are a separate step that
 * pairs lights with cached shadow maps or new shadow jobs.
 */
#include "Runtime/Camera/DeferredShadingRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A floor, not a fixed size: the device's own minimum replaces it when that is larger.
constexpr uint32_t kDeferredMinimumJobObjects = 128;
constexpr uint32_t kDeferredOddNegativeScaleBit = 4u;
// The built-in vectors of the lightmaps' scale-offsets.
constexpr uint32_t kDeferredVecLightmapST = 64;
constexpr uint32_t kDeferredVecDynamicLightmapST = 65;

// Keeps the sign and the upper seven exponent bits of the float, so for positive distances a
// bucket spans a factor of four. 2.0 (0x40000000) and 7.9 both give 0x40, while 8.0 (0x41000000)
// gives 0x41. A negative distance has the top bit set and lands after the positive ones.
uint32_t DeferredDistanceBucket(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

// Packs both lightmap indices so that one compare covers them: baked in the low half, dynamic in
// the high half. Indices 3 and 2 give 0x00020003.
uint32_t DeferredLightmapWord(const RenderNode& node)
{
    return uint32_t(node.lightmapIndex) | (uint32_t(node.dynamicLightmapIndex) << 16);
}

// Looks at the baked lightmap alone; a node with just a dynamic lightmap counts as not lightmapped
// here.
bool IsNodeLightmapped(const RenderNode& node)
{
    return !IsLightmapIndexNone(node.lightmapIndex);
}

// The deferred sub-shader of a shader (-1 none).
int32_t DeferredSubShaderOf(const Shader* shader)
{
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader);
    return form != nullptr ? form->pathSubShader[ShaderLab::kRenderPathDeferred] : -1;
}
} // namespace

// Layers are served from the lowest up. With layers 3, 5, 8, 9 and 12 in the mask, the first four
// get bit numbers 3, 2, 1 and 0, and layer 12 stays at -1. assignedCount goes on to 5, so it
// counts the layers in the mask, not the bits handed out.
void BuildLightLayerStencilTable(uint32_t layerMask, LightLayerStencilTable& table)
{
    table.layerMask = layerMask;
    table.assignedCount = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.stencilBit[layer] = -1;
        if ((layerMask & (1u << layer)) == 0)
            continue;
        if (table.assignedCount < 4)
            table.stencilBit[layer] = 3 - table.assignedCount;
        ++table.assignedCount;
    }
}

uint32_t ComputeExcludedLightLayers(const CulledLightList* lights)
{
    if (lights == nullptr || lights->lights.empty())
        return 0;
    uint32_t all = 0xFFFFFFFFu;
    // A zero culling mask is skipped, since one such light would otherwise turn every layer into
    // an excluded one. With masks 0xFFFFFFFF and 0xFFFFFFFE the AND is 0xFFFFFFFE and the answer
    // is 1, layer 0.
    for (const CulledLight& light : lights->lights)
        if (light.cullingMask != 0)
            all &= light.cullingMask;
    return ~all;
}

// A layer that got no stencil bit adds nothing, so the result can't express its exclusion. If
// layer 3 has bit number 3 and layer 5 has 2, a light that lacks just layer 5 gives 4.
uint32_t LightLayerExclusionBits(const LightLayerStencilTable& table, uint32_t cullingMask)
{
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.stencilBit[layer] >= 0)
            bits |= 1u << table.stencilBit[layer];
    return bits;
}

// An unlightmapped node without probe lighting, on a layer with bit number 3, gives 128 + 64 + 8 =
// 200; the same node with a lightmap gives 136.
uint32_t DeferredGBufferStencilReference(const RenderNode& node, bool probeLit, const LightLayerStencilTable& table)
{
    uint32_t reference = kDeferredStencilObject;
    if (!IsNodeLightmapped(node) && !probeLit)
        reference |= kDeferredStencilNotLightmapped;
    // The table has 32 entries, so the range check has to come before the lookup.
    if (node.layer < 32 && table.stencilBit[node.layer] >= 0)
        reference |= 1u << table.stencilBit[node.layer];
    return reference;
}

GfxStencilState MakeGBufferStencilState()
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    // 0xCF covers the object bit, the not-lightmapped bit and the four layer bits. It leaves out
    // 16, the light volume mark, which belongs to the light passes.
    state.writeMask = 0xCF;
    state.stencilFuncFront = state.stencilFuncBack = 8;
    state.stencilPassOpFront = state.stencilPassOpBack = 2;
    state.stencilFailOpFront = state.stencilFailOpBack = 0;
    state.stencilZFailOpFront = state.stencilZFailOpBack = 0;
    return state;
}

// Must stay a strict weak order, because the sort relies on it. Each step compares a whole key and
// moves on only when both sides are equal; a tolerance on the distance instead of a bucket would
// not be transitive.
bool CompareDeferredObjects(bool distanceSort, const RenderNodeQueue& queue, const RenderObjectData& a,
                            const RenderObjectData& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    const RenderNode& x = queue[a.nodeIndex];
    const RenderNode& y = queue[b.nodeIndex];
    const bool xs = x.staticBatchSubMeshCount != 0, ys = y.staticBatchSubMeshCount != 0;
    if (xs != ys)
        return xs;
    // Statically batched nodes return from this block, so distance and lightmaps don't affect
    // their order. Sub-meshes of the same mesh end up in ascending order next to each other.
    if (xs)
    {
        if (a.batchKey != b.batchKey)
            return a.batchKey < b.batchKey;
        // The keys are compared as signed values, so a key with its top bit set sorts before the
        // others.
        const int32_t mx = int32_t(RenderNodeMeshKey(x)), my = int32_t(RenderNodeMeshKey(y));
        if (mx != my)
            return mx < my;
        return x.staticBatchFirstSubMesh < y.staticBatchFirstSubMesh;
    }
    // The coarse bucket gives a rough near-to-far order and still lets equal lightmaps and batch
    // keys gather inside it. Distances 3 and 7 share bucket 0x40, so the later keys decide between
    // them; 9 falls in 0x41 and comes after both.
    if (distanceSort)
    {
        const uint32_t bx = DeferredDistanceBucket(a.sortDistance), by = DeferredDistanceBucket(b.sortDistance);
        if (bx != by)
            return bx < by;
    }
    const uint32_t lx = DeferredLightmapWord(x), ly = DeferredLightmapWord(y);
    if (lx != ly)
        return lx < ly;
    if (a.batchKey != b.batchKey)
        return a.batchKey < b.batchKey;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    return a.sortDistance > b.sortDistance;
}

DeferredRenderLoop::DeferredRenderLoop(MemLabel label)
    : GfxDeviceAsyncCommand::Arg(label)
    , objects(kMemTempJobAlloc)
    , drawOrder(kMemTempJobAlloc)
    , objectFlags(kMemTempJobAlloc)
    , subShaders(kMemTempJobAlloc)
{
    // stencilBit has no initial value of its own; building from an empty mask sets all 32 entries
    // to -1, so the table can be read before any objects were prepared.
    BuildLightLayerStencilTable(0, layerTable);
}

// The loop gives up one reference on its context here, so whoever sets context must hand over a
// reference that the loop may release.
DeferredRenderLoop::~DeferredRenderLoop()
{
    if (context != nullptr)
        context->ReleaseThreadSafe();
}

// Walks the objects in draw order, so the leftovers are appended in sorted order too. objectFlags
// and subShaders are indexed by the object's place in objects, not by its place in drawOrder.
// Without a node queue the function stops after resetting both arrays, and the leftovers, bounds
// and layer table stay as they were.
void DeferredPrepareObjects(DeferredRenderLoop& loop, uint32_t excludedLayers)
{
    const size_t count = loop.objects.size();
    loop.objectFlags.clear();
    loop.objectFlags.resize_initialized(count, uint8_t(0));
    loop.subShaders.clear();
    loop.subShaders.resize_initialized(count, -1);
    const RenderLoopContext* context = loop.context;
    const RenderNodeQueue* queue = context != nullptr ? context->nodeQueue : nullptr;
    if (queue == nullptr)
        return;
    const float shadowDistance = context->shadowCullData.shadowDistance;
    // The camera looks along its negative z axis, so the negated z terms of the view matrix give
    // its forward direction in world space.
    const Vector3f viewAxis(-context->worldToCamera.Get(2, 0), -context->worldToCamera.Get(2, 1),
                            -context->worldToCamera.Get(2, 2));
    uint32_t usedLayers = 0;
    for (size_t i = 0; i < loop.drawOrder.size(); ++i)
    {
        const int32_t index = loop.drawOrder[i];
        const RenderObjectData& object = loop.objects[size_t(index)];
        if (object.nodeIndex >= queue->size())
            continue;
        const RenderNode& node = (*queue)[object.nodeIndex];
        // A sub-shader already chosen for the object wins; the shader's deferred one is looked up
        // only when there is none.
        const int32_t subShader = object.subShaderIndex >= 0 ? object.subShaderIndex : DeferredSubShaderOf(object.shader);
        loop.subShaders[size_t(index)] = subShader;

        // Its nearest point along the view axis lies within the shadow
        // distance.
        const Vector3f& e = node.worldBounds.m_Extent;
        // Half the box's length along the view axis. For axis (0, 0, 1) and extent (1, 2, 3) it is
        // 3, so an object at depth 52 begins at 49 and still counts with a shadow distance of 50.
        const float reach =
            std::fabs(viewAxis.x) * e.x + std::fabs(viewAxis.y) * e.y + std::fabs(viewAxis.z) * e.z;
        const bool inShadowRange = !(shadowDistance < object.viewDepth - reach);
        const bool receives = inShadowRange && (node.flags & kRendererReceiveShadows) != 0;
        // Comes before the hand-over test on purpose: objects that go to the forward loop receive
        // shadows as well and have to be inside these bounds.
        if (receives)
            loop.receiverBounds.Encapsulate(MinMaxAABB(node.worldBounds));

        const bool probeLit = IsNodeLitByProbes(node, true, true);
        // Three reasons send an object to the forward loop: it has no deferred sub-shader, it has
        // baked lighting while the main light is baked, or it has a lightmap index while the
        // shadowmask mode is 2.
        const bool handOver =
            subShader < 0 || ((IsNodeLightmapped(node) || probeLit) && loop.mainLightBaked) ||
            (node.lightmapIndex != 0xFFFF && loop.shadowmaskMode == 2);
        if (handOver)
        {
            // The G-buffer jobs skip whatever carries the forward flag, which keeps an object from
            // being drawn by both loops.
            loop.objectFlags[size_t(index)] =
                uint8_t(kDeferredObjectForward | (subShader < 0 ? kDeferredObjectNoSubShader : 0));
            if (loop.leftovers != nullptr)
                loop.leftovers->push_back(object);
            // The flag is only ever raised here, and no other data is published through it, so
            // relaxed order is enough.
            if (receives)
                loop.leftoversReceiveShadows.store(1, std::memory_order_relaxed);
            continue;
        }
        // Reached only by objects that stay in the geometry buffer, so the four stencil bits
        // aren't spent on layers found only among the leftovers.
        if (node.layer < 32)
            usedLayers |= 1u << node.layer;
    }
    // With used layers 0 and 3 and excluded layers 3 and 7, only layer 3 gets a bit. The G-buffer
    // jobs and the light passes must both use this table, since the bits mean nothing without it.
    BuildLightLayerStencilTable(usedLayers & excludedLayers, loop.layerTable);
}

namespace
{
// Holds a plain pointer to the loop, which therefore has to outlive the job.
struct DeferredPrepareJobData
{
    DeferredRenderLoop* loop;
    uint32_t excludedLayers;
};

void DeferredPrepareJob(void* userData)
{
    DeferredPrepareJobData* data = static_cast<DeferredPrepareJobData*>(userData);
    DeferredPrepareObjects(*data->loop, data->excludedLayers);
    // The job owns its data block and frees it with the label it was allocated with.
    MemoryFree(data, kMemTempJobAlloc);
}
} // namespace

JobGroupHandle ScheduleDeferredPrepare(DeferredRenderLoop& loop, const RenderObjectDataList& list,
                                       uint32_t excludedLayers)
{
    // The sort moves the records of this copy and leaves the caller's list alone. The sort and the
    // prepare job work on this storage, so objects must not be resized before the returned fence
    // is done.
    loop.objects.assign(list.data(), list.data() + list.size());
    loop.drawOrder.resize_uninitialized(loop.objects.size());
    // Starts and stays as 0, 1, 2 and so on, because the sort reorders objects itself.
    for (size_t i = 0; i < loop.drawOrder.size(); ++i)
        loop.drawOrder[i] = int32_t(i);
    const RenderNodeQueue* queue = loop.context != nullptr ? loop.context->nodeQueue : nullptr;
    JobGroupHandle sortFence;
    // The comparison reads the nodes, so without a queue the objects keep the order of the list.
    if (queue != nullptr)
    {
        const bool distanceSort = loop.distanceSort;
        sortFence = ScheduleRenderLoopSort(
            loop.objects.data(), loop.objects.data() + loop.objects.size(),
            [distanceSort, queue](const RenderObjectData& a, const RenderObjectData& b) {
                return CompareDeferredObjects(distanceSort, *queue, a, b);
            },
            distanceSort);
    }
    void* memory = MemoryAllocate(sizeof(DeferredPrepareJobData), alignof(DeferredPrepareJobData), kMemTempJobAlloc,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    JobGroupHandle fence;
    // With no memory for the job, the work is done right here. The sort has to finish first, as it
    // may still be moving the records that the prepare step reads. The fence returned is a default
    // one, with nothing left to wait for.
    if (memory == nullptr)
    {
        if (sortFence.IsValid())
            WaitForJobGroup(sortFence);
        DeferredPrepareObjects(loop, excludedLayers);
        return fence;
    }
    DeferredPrepareJobData* data = new (memory) DeferredPrepareJobData{&loop, excludedLayers};
    if (sortFence.IsValid())
        ScheduleJobAfter(fence, &DeferredPrepareJob, data, sortFence);
    else
        ScheduleJob(fence, &DeferredPrepareJob, data);
    return fence;
}

DeferredRenderLoopScratch::DeferredRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext,
                                                     RenderLoopContext* context)
    : RenderLoopScratch(label, passContext, context)
{
}

namespace
{
// The state the current batch was opened with. A batch can have only one stencil reference, one
// set of lightmaps and one winding, so an object that differs in one of these fields starts a new
// batch. valid is false until the first pass has been applied.
struct DeferredDrawState
{
    const SharedMaterialData* material = nullptr;
    const ShaderLab::Pass* pass = nullptr;
    uint32_t stateWord = 0;
    uint32_t lightmapWord = 0;
    uint32_t stencilReference = 0;
    bool valid = false;
};

// Draws one range of the draw order. The batcher, the trackers and the last-used values are local,
// and they start from known values because a job can't count on the state another one left. The
// loop record is shared between the jobs and must not be changed here.
void DeferredGBufferJob(DeferredRenderLoopScratch& scratch, DeferredRenderLoop& loop)
{
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (device == nullptr || loop.context == nullptr || loop.context->nodeQueue == nullptr)
        return;
    const RenderNodeQueue& queue = *loop.context->nodeQueue;
    GlobalShaderState& passContext = scratch.passContext;
    LightProbeContext lightProbeContext;
    lightProbeContext.Init(loop.lightProbes, loop.ambientProbe, loop.lightProbes.indirectOutputScale);
    RenderNodeBatcher batcher(*device, &scratch, queue, (loop.flags & 2u) != 0, true, false);
    LODFadeTracker lodFade;
    lodFade.Reset(batcher);
    SHTracker harmonics;
    harmonics.Reset(batcher, loop.ambientProbe);
    // Starts at the same value the tracker was reset to, so that later comparisons are made
    // against what is really set.
    SphericalHarmonicsL2 lastHarmonics = loop.ambientProbe;
    ProbeOcclusionTracker occlusion;
    occlusion.Reset(batcher);
    Vector4f lastOcclusion(0, 0, 0, 0);
    // With deferred reflections the reflections pass lights every object:
    // the default record once; otherwise each node's own.
    const ReflectionProbeContext* probeContext =
        loop.context->sharedData != nullptr ? &loop.context->sharedData->reflectionProbes : nullptr;
    ReflectionProbeBlendRecord lastReflection;
    std::memset(&lastReflection, 0, sizeof(lastReflection));
    if (probeContext != nullptr)
        lastReflection = probeContext->defaultRecord;
    ReflectionProbeTracker reflections;
    reflections.Reset(batcher, lastReflection);
    const bool ownReflections = (loop.flags & 1u) == 0 && probeContext != nullptr;
    Vector4f lastLightmapST(1, 1, 0, 0), lastDynamicLightmapST(1, 1, 0, 0);
    // Forces the first write even when the scale-offset equals the starting values, since the
    // device's built-in vectors may still hold something from earlier draws.
    bool hasLightmapST = false;
    const RenderLoopServices& services = GetRenderLoopServices();
    DeferredDrawState last;
    for (uint32_t i = scratch.first; i < scratch.end; ++i)
    {
        const int32_t index = loop.drawOrder[i];
        if ((loop.objectFlags[size_t(index)] & kDeferredObjectForward) != 0)
            continue;
        const int32_t subShaderIndex = loop.subShaders[size_t(index)];
        const RenderObjectData& object = loop.objects[size_t(index)];
        const RenderNode& node = queue[object.nodeIndex];
        const ShaderLab::ParsedShader* form = GetRenderShaderForm(object.shader);
        if (form == nullptr || subShaderIndex < 0 || subShaderIndex >= int32_t(form->subShaders.size()) ||
            node.materials == nullptr || object.materialSlot >= node.materialCount)
            continue;
        const ShaderLab::SubShader& sub = *form->subShaders[size_t(subShaderIndex)];
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedData;
        DeferredDrawState state;
        state.material = material;
        // Bits 0 to 14 hold the sub-shader, 15 the mirrored transform, 16 a nonzero fade and 17 a
        // negative one. Sub-shader 1, mirrored, with fade -0.25 gives 0x38001. The amount of the
        // fade is left out, so fades of the same sign don't split a batch through this word.
        state.stateWord = (uint32_t(subShaderIndex) & 0x7FFFu) |
                          ((uint32_t(node.transformType) & kDeferredOddNegativeScaleBit) != 0 ? 1u << 15 : 0u) |
                          (node.lodFade != 0.0f ? 1u << 16 : 0u) | (node.lodFade < 0.0f ? 1u << 17 : 0u);
        state.lightmapWord = DeferredLightmapWord(node);
        state.stencilReference =
            DeferredGBufferStencilReference(node, IsNodeLitByProbes(node, true, true), loop.layerTable);
        state.valid = true;
        lodFade.Set(node.lodFade);

        // Lightmap scale-offsets, probe lighting and occlusion, reflections:
        // each written only when it differs from the last.
        const Vector4f noScaleOffset(1, 1, 0, 0);
        const bool staticBatched = node.staticBatchIndex != 0;
        // Statically batched nodes get the neutral scale-offset even when lightmapped, so moving
        // between them never forces a flush here.
        const Vector4f lightmapST = IsNodeLightmapped(node) && !staticBatched ? node.lightmapST : noScaleOffset;
        const Vector4f dynamicST =
            !IsLightmapIndexNone(node.dynamicLightmapIndex) && !staticBatched ? node.dynamicLightmapST : noScaleOffset;
        if (!hasLightmapST || !(lightmapST == lastLightmapST) || !(dynamicST == lastDynamicLightmapST))
        {
            // Entries already collected were meant for the old vectors, so they must be drawn
            // before the new ones are written.
            batcher.Flush();
            BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
            builtins.vectors[kDeferredVecLightmapST] = lightmapST;
            builtins.vectors[kDeferredVecDynamicLightmapST] = dynamicST;
            builtins.dirty = true;
            lastLightmapST = lightmapST;
            lastDynamicLightmapST = dynamicST;
            hasLightmapST = true;
        }
        const bool probeLit = IsNodeLitByProbes(node, true, true);
        LightProbeSample sample;
        std::memcpy(&sample, node.lightProbeSample, sizeof(sample));
        const bool fixedProbe = (node.flags & kRendererLightProbesFromHint) != 0;
        // As the node fill does: the walk starts at the renderer's cell and
        // the cell it ends in is the renderer's next start.
        if (probeLit && !fixedProbe && node.renderer != nullptr)
        {
            LightProbeSamplingCoordinates coordinates;
            // If no cell is found, the sample copied from the node above stays in use.
            if (lightProbeContext.FindSamplingCoordinates(node.lightProbePosition,
                                                          node.renderer->LoadLightProbeHintShared(), coordinates))
            {
                std::memcpy(sample.weights, coordinates.weights, sizeof(sample.weights));
                sample.index = coordinates.cellIndex;
                node.renderer->StoreLightProbeHintShared(coordinates.cellIndex);
            }
        }
        if (SelectNodeProbeSH(lightProbeContext.probes, sample, fixedProbe, probeLit, lightProbeContext.ambientProbe,
                              lastHarmonics))
            harmonics.Apply(lastHarmonics);
        // Occlusion comes from the probes only in shadowmask mode 1, and only for nodes that have
        // no lightmap.
        const bool wantsOcclusion = scratch.shadowmaskMode == 1 && probeLit && !IsNodeLightmapped(node);
        if (SelectNodeProbeOcclusion(lightProbeContext.probes, sample, fixedProbe, wantsOcclusion, lastOcclusion))
            occlusion.Apply(lastOcclusion);
        if (ownReflections)
        {
            ReflectionProbeBlendRecord record;
            GetNodeReflectionProbeRecord(*probeContext, node, record);
            if (std::memcmp(&record, &lastReflection, sizeof(record)) != 0)
            {
                reflections.Apply(record);
                lastReflection = record;
            }
        }
        // An object is added once for each enabled deferred pass. With two such passes the state
        // alternates between them, so every add opens a new batch.
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            ShaderLab::Pass* pass = sub.GetPass(p);
            if (pass == nullptr || pass->lightMode != kPassLightModeDeferred)
                continue;
            if (services.isPassDisabled != nullptr &&
                services.isPassDisabled(material, gShaderLightModeTags[kPassLightModeDeferred]))
                continue;
            state.pass = pass;
            const uint32_t instancing = uint32_t(node.batchKeys[0]) & 6u;
            // The batcher is asked last, and so only when the object already matches the material,
            // pass and state of the batch that is open.
            const bool changed = !last.valid || state.material != last.material || state.pass != last.pass ||
                                 state.stateWord != last.stateWord || state.lightmapWord != last.lightmapWord ||
                                 state.stencilReference != last.stencilReference ||
                                 batcher.CheckPassState(node, instancing) != kPassStateFits;
            if (changed)
            {
                // Must come before the device calls below, or the pending entries would be drawn
                // with the next object's winding, fade keywords and stencil reference.
                batcher.Flush();
                last = state;
                device->SetOddNegativeScale((state.stateWord & (1u << 15)) != 0);
                const int sign =
                    (state.stateWord & (1u << 16)) == 0 ? 0 : ((state.stateWord & (1u << 17)) != 0 ? -1 : 1);
                SetLODFadeKeywordMode(passContext, sign);
                batcher.ApplyPass(passContext, MakeBatcherPass(material, object.shader, pass, p), instancing, false);
                device->SetStencilState(scratch.stencilState,
                                        int(state.stencilReference | device->GetStencilReferenceBits()));
            }
            batcher.Add(BatchEntry{int32_t(object.nodeIndex), int32_t(object.subMeshIndex)});
        }
    }
    // The last batch is still pending when the loop ends and would be lost without this.
    batcher.Flush();
    batcher.GetPropertySheet().Discard();
    // Returns the device to normal winding, so that a mirrored last object doesn't affect later
    // draws.
    device->SetOddNegativeScale(false);
}

// Adapts the typed job to the device's callback signature. The casts are unchecked, so it may only
// be run with the scratch and loop types that RunDeferredGBufferJobs passes.
void DeferredGBufferJobFunction(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    DeferredGBufferJob(*static_cast<DeferredRenderLoopScratch*>(scratch), *static_cast<DeferredRenderLoop*>(argument));
}
} // namespace

void RunDeferredGBufferJobs(DeferredRenderLoop& loop, const JobGroupHandle& fence)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    JobGroupHandle wait = fence;
    // The sort and prepare jobs must be done before the ranges are drawn, since the G-buffer jobs
    // read the order, flags, sub-shaders and layer table without further locking.
    if (wait.IsValid())
        WaitForJobGroup(wait);
    DeviceStencilState* stencil = device->CreateStencilState(MakeGBufferStencilState());
    dynamic_array<RenderJobRange> ranges(kMemTempJobAlloc);
    // The larger minimum wins: a device that asks for 32 objects per job still gets 128, one that
    // asks for 500 gets 500.
    SplitRenderJobs(uint32_t(loop.drawOrder.size()), device->GetRenderJobCount(),
                    std::max<int>(int(kDeferredMinimumJobObjects), device->GetMinRenderNodesPerJob()), ranges);
    void* memory = MemoryAllocate(sizeof(GfxDeviceAsyncCommand::ArgScratch*) * ranges.size(), alignof(void*),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    GfxDeviceAsyncCommand::ArgScratch** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(memory);
    const GlobalShaderState& passContext = GetGlobalShaderState();
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        DeferredRenderLoopScratch* scratch =
            NewSharedObject<DeferredRenderLoopScratch>(kMemTempJobAlloc, passContext, loop.context);
        scratches[i] = scratch;
        if (scratch == nullptr)
            continue;
        scratch->stencilState = stencil;
        scratch->shadowmaskMode = loop.shadowmaskMode;
        scratch->mainLightBaked = loop.mainLightBaked;
        scratch->first = ranges[i].first;
        scratch->end = ranges[i].end;
    }
    // The fence was waited for above, so the jobs are given an empty one.
    ExecuteRenderJobs(*device, DeferredGBufferJobFunction, scratches, int(ranges.size()), &loop, JobGroupHandle());
}

bool IsDeferredLightDrawnAsQuad(const CulledLight& light, bool directional)
{
    return directional || (light.insideVolume[0] != 0 && light.insideVolume[1] != 0);
}

// Pairs with DeferredGBufferStencilReference: a change to the bits written there must be matched
// here. Lights with neither volume flag set that are not baked get the mark and then the light
// pass; the others get the light pass alone.
DeferredLightStates ComputeDeferredLightStates(const CulledLight& light, bool directional, uint32_t exclusionBits)
{
    DeferredLightStates states;
    const bool asQuad = IsDeferredLightDrawnAsQuad(light, directional);
    states.stencilPrePass =
        !directional && light.insideVolume[0] == 0 && light.insideVolume[1] == 0 && light.baked == 0;
    if (states.stencilPrePass)
    {
        GfxStencilState& mark = states.markStencil;
        mark.stencilEnable = 1;
        mark.readMask = 0xFF;
        // The mark can change only bit 16, so the object and layer bits survive for the light pass
        // and for later lights.
        mark.writeMask = uint8_t(kDeferredStencilLightVolume);
        mark.stencilFuncFront = mark.stencilFuncBack = exclusionBits == 0 ? 8 : 6;
        mark.stencilZFailOpFront = mark.stencilZFailOpBack = 5;
        states.markReference = int(exclusionBits | 192u);
    }
    // A baked light also needs the 64 bit, giving mask and reference 192. A lightmapped or
    // probe-lit object holds only 128 of these and doesn't match, so the light isn't added to it
    // again.
    const uint32_t baked = light.baked != 0 ? kDeferredStencilNotLightmapped : 0u;
    GfxStencilState& pass = states.lightStencil;
    pass.stencilEnable = 1;
    pass.stencilFuncFront = pass.stencilFuncBack = 3;
    // The exclusion bits are in the read mask but not in the reference. With exclusion bits 8, an
    // object on that layer reads as 136 against 128 and is left unlit, while one on another layer
    // reads as 128.
    pass.readMask = uint8_t(exclusionBits | kDeferredStencilObject | baked);
    pass.writeMask = 0xFF;
    states.lightReference = int(kDeferredStencilObject | baked);
    if (states.stencilPrePass)
    {
        // After a mark, the light pass also requires bit 16: without exclusions, mask and
        // reference are both 144. It may write that bit alone, and does the same with it whether
        // the pixel passes or fails.
        pass.readMask = uint8_t(pass.readMask | kDeferredStencilLightVolume);
        pass.writeMask = uint8_t(kDeferredStencilLightVolume);
        pass.stencilPassOpFront = pass.stencilPassOpBack = 1;
        pass.stencilFailOpFront = pass.stencilFailOpBack = 1;
        pass.stencilZFailOpFront = pass.stencilZFailOpBack = 1;
        states.lightReference |= int(kDeferredStencilLightVolume);
    }
    states.cullMode = 2;
    states.depthCompare = 4;
    // Only the first volume flag is set: front faces are culled and the back faces are drawn with
    // the other depth compare. This never meets the mark, which needs that flag to be 0.
    if (!asQuad && !directional && light.insideVolume[0] != 0 && light.insideVolume[1] == 0)
    {
        states.cullMode = 1;
        states.depthCompare = 5;
    }
    return states;
}

// The records point into lights and into the cache, so both must stay alive and unchanged while
// the records are used. With four lights, the main one first and the third not drawn, the records
// come out as second, fourth, main.
void PrepareDeferredLightRecords(const CulledLightList& lights, const ShadowMapCache* cache, int qualityShadows,
                                 const MinMaxAABB& receivers, RenderLoopContext& context,
                                 dynamic_array<ShadowedLightData>& records)
{
    records.clear();
    const int32_t end = std::min<int32_t>(lights.GroupStart(kCulledLightsSpotOther), int32_t(lights.lights.size()));
    const int32_t mainIndex = lights.firstIsMainLight && end > 0 ? 0 : -1;
    auto add = [&](const CulledLight& light) {
        // The instance ID for the cache lookup is read through this pointer, so an entry without a
        // light gets no record.
        if (light.light == nullptr)
            return;
        ShadowedLightData record;
        record.light = &light;
        const CachedShadowMap* cached = cache != nullptr ? cache->Find(light.light->lightInstanceID) : nullptr;
        // A shadow map found in the cache is reused and no job is scheduled for that light.
        if (cached != nullptr)
        {
            record.reused = cached;
            record.shadows = *cached;
            record.hasShadowMap = true;
        }
        else if (light.shadowIndex != -1 && qualityShadows != 0)
            record.shadowJob = ScheduleShadowJob(light, receivers, context);
        records.push_back(record);
    };
    for (int32_t i = 0; i < end; ++i)
        if (i != mainIndex && lights.lights[size_t(i)].drawn != 0)
            add(lights.lights[size_t(i)]);
    // The main light was left out of the loop above so that it comes last; its drawn flag is not
    // consulted.
    if (mainIndex == 0)
        add(lights.lights[0]);
}

// A job pointer that is still set is taken as unrendered, so code that hands a job on must clear
// the pointer or the job is released twice.
void ReleaseDeferredLightRecords(dynamic_array<ShadowedLightData>& records)
{
    const ShadowMapServices& services = GetShadowMapServices();
    for (ShadowedLightData& record : records)
    {
        if (record.shadowJob != nullptr && services.releaseShadowJob != nullptr)
            services.releaseShadowJob(record.shadowJob);
        record.shadowJob = nullptr;
    }
    records.clear();
}
