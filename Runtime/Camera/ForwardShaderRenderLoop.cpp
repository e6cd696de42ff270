/*
 * Draws a list of render objects with forward lighting. RenderForwardObjects picks a sub-shader
 * for each object, assigns its lights, and turns each usable pass into an entry with a packed key.
 * It then schedules a sort of the entries and calls Render, which renders shadow maps, sets up
 * global state and splits the entries into jobs. Each ForwardRenderJob walks its range in sorted
 * order and batches nodes until some state differs. The jobs share one reference-counted
 * ForwardShaderRenderLoop, while per-job state lives in a scratch object. Shadow maps and global
 * shader values have to be ready before the scratches are made, because each scratch starts from
 * the global state of that moment.
 */
#include "Runtime/Camera/ForwardShaderRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The optional hooks of this loop, held by value. The render jobs read them without a lock, so
// they should change only while no job is running.
ForwardLoopServices gForwardServices;

uint32_t FloatBits(float value)
{
    // Copying the bytes reads the float's bit pattern without breaking the aliasing rules, which a
    // pointer cast would do.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t DistanceBucket(float sortDistance)
{
    // Keeps the sign and the top seven exponent bits, so one bucket spans a factor of four. 2.0 is
    // 0x40000000 and 7.9 is just under 0x41000000, so both land in 0x40, while 8.0 lands in 0x41.
    // For negative values the bucket grows with the magnitude: -1 gives 0xBF and -10 gives 0xC1.
    return FloatBits(sortDistance) >> 24;
}

uint32_t LightmapWord(const BaseRendererNode& node)
{
    // Static index in the low half, dynamic index in the high half: indices 3 and 1 give
    // 0x00010003. One integer compare then tells whether two nodes share both lightmaps.
    return uint32_t(node.lightmapIndex) | (uint32_t(node.dynamicLightmapIndex) << 16);
}

// The built-in ids of the per-object lightmap values.
const uint32_t kForwardVecLightmapST = 64;
const uint32_t kForwardVecDynamicLightmapST = 65;
const uint32_t kForwardMatLightmapMatrix = 10;

// A per-object built-in value: into the device and the per-draw sheet, after
// drawing what was batched with the value before it.
void WriteObjectVector(RenderNodeBatcher& batcher, uint32_t index, const Vector4f& value)
{
    batcher.Flush();
    BuiltinShaderValues& builtins = batcher.GetDevice().GetBuiltinParamValues();
    builtins.vectors[index] = value;
    // The arrays are written directly, so the flag has to be raised here for the new value to be
    // noticed.
    builtins.dirty = true;
    // The sheet addresses a built-in value by its tag or'ed with its index, the same index that
    // was used for the device array above.
    batcher.GetPropertySheet().SetVector(int32_t(kBuiltinShaderVectorTag | index), value, 0);
}

void WriteObjectMatrix(RenderNodeBatcher& batcher, uint32_t index, const Matrix4x4f& value)
{
    batcher.Flush();
    BuiltinShaderValues& builtins = batcher.GetDevice().GetBuiltinParamValues();
    builtins.matrices[index] = value;
    builtins.dirty = true;
    batcher.GetPropertySheet().SetMatrix(int32_t(kBuiltinShaderMatrixTag | index), value, 0);
}

// Defined with the shadow maps below.
void BindShadowedLight(const ForwardShaderRenderLoop& loop, const ShadowedLightData* record, GfxDevice& device,
                       GlobalShaderState& passContext);
void ReleaseShadowJob(ShadowedLightData& record);

// What the shadow-mask set-up reads of a light: its baked occlusion
// channel, whose shadows then come from the shadow mask.
ShadowMaskLight ShadowMaskOf(const CulledLight* light)
{
    // A null light, or one without shared data, returns this default record.
    ShadowMaskLight out;
    if (light != nullptr && light->light != nullptr)
    {
        const int32_t channel = light->light->m_BakingOutput.occlusionMaskChannel;
        // Only channels 0 to 3 exist in a four-channel mask; any other value leaves the light out
        // of the shadow mask.
        if (channel >= 0 && channel <= 3)
        {
            out.shadowMaskChannel = channel;
            out.usesShadowMask = true;
        }
    }
    return out;
}

bool SameVector(const Vector4f& a, const Vector4f& b)
{
    // An exact compare, with no tolerance: the result only decides whether a value is written
    // again, and a small real difference must not be lost. A NaN component compares unequal and so
    // forces a write.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

InstanceID ShaderID(const Shader* shader)
{
    // A null shader gets a fixed id, so such entries still have a place in the order.
    return shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
}

// -1, 0 or 1 for less, equal, greater.
template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The static-batch rule shared by both orders: batched nodes first, and
// between two batched nodes batch key, mesh key, first sub-mesh. Answers
// -1 or 1 when decided, 0 when both are batched and equal on all three, 2
// when neither is batched.
int CompareStaticBatch(const ForwardSortKey& a, const ForwardSortKey& b)
{
    // A batched node against an unbatched one is decided here, which keeps all static batches of
    // equal leading keys together ahead of the single nodes.
    const bool sa = a.staticBatched != 0, sb = b.staticBatched != 0;
    if (sa != sb)
        return sa ? -1 : 1;
    if (!sa)
        return 2;
    if (int c = Order(a.batchKey, b.batchKey))
        return c;
    if (int c = Order(a.meshKey, b.meshKey))
        return c;
    return Order(a.staticBatchFirstSubMesh, b.staticBatchFirstSubMesh);
}
} // namespace

// Gathers what the comparators read from an object and its node into one record, so that a sort
// does not have to go through the node queue for every comparison. A key added to a comparator has
// to be filled in here as well.
ForwardSortKey MakeForwardSortKey(const RenderObjectData& object, const BaseRendererNode& node)
{
    ForwardSortKey key;
    key.sortingKey = object.sortingKey;
    key.renderQueue = object.renderQueue;
    key.sortDistance = object.sortDistance;
    key.lightmapWord = LightmapWord(node);
    key.shaderID = ShaderID(object.shader);
    key.batchKey = object.batchKey;
    key.staticBatchKey = object.staticBatchKey;
    key.sortingGroupWord = object.sortingGroupWord;
    key.canvasBatchOrder = RenderNodeCanvasBatchOrder(node);
    key.meshKey = RenderNodeMeshKey(node);
    key.nodeIndex = object.nodeIndex;
    // Narrowed to 16 bits, so the static-batch order relies on first sub-mesh indices below 65536.
    key.staticBatchFirstSubMesh = uint16_t(node.staticBatchFirstSubMesh);
    key.materialSlot = object.materialSlot;
    // Being in a static batch is judged by the sub-mesh count here, while ForwardRenderJob looks
    // at staticBatchIndex when it chooses the lightmap scale.
    key.staticBatched = node.staticBatchSubMeshCount != 0 ? 1 : 0;
    return key;
}

// Copies the table, so the caller's struct need not outlive the call. Null puts back the
// default-constructed table.
void SetForwardLoopServices(const ForwardLoopServices* services)
{
    gForwardServices = services != nullptr ? *services : ForwardLoopServices();
}

const ForwardLoopServices& GetForwardLoopServices()
{
    // A reference to the live table, so a later SetForwardLoopServices shows through it.
    return gForwardServices;
}

namespace
{
// The keys of an entry's object: gathered once per list, or made here from
// the object and its node.
struct ForwardEntryKey
{
    // Filled only when the context carries no gathered keys. The pointer below then refers to this
    // member, so a copy of the struct would still point into the original; the comparators build
    // both in place and do not copy them.
    ForwardSortKey made;
    const ForwardSortKey* key;
    ForwardEntryKey(const ForwardSortContext& context, const ForwardPassEntry& entry)
    {
        if (context.keys != nullptr)
            key = &context.keys[entry.objectIndex];
        else
        {
            const RenderObjectData& object = context.objects[entry.objectIndex];
            made = MakeForwardSortKey(object, (*context.nodes)[object.nodeIndex]);
            key = &made;
        }
    }
};

// The keys both comparators share after their own leading ones, in their
// order: the first pass of an object, static batches, distance buckets,
// lightmaps, shaders, batch keys and pass indices. Negative when a draws
// first, positive when b does, 0 when these keys tie. Two passes of one
// static batch are equivalent: the answer is positive both ways round, so
// neither draws before the other and no later key is asked.
int CompareForwardDrawState(bool distanceSort, const ForwardPassEntry& a, const ForwardSortKey& ka,
                            const ForwardPassEntry& b, const ForwardSortKey& kb)
{
    // The first passes of all objects come before any further passes. With objects A and B of two
    // passes each and equal leading keys, the order is A0, B0, A1, B1 rather than A0, A1, B0, B1,
    // which lets equal first passes batch.
    const bool fa = (a.key & kForwardPassFirstOfObject) != 0, fb = (b.key & kForwardPassFirstOfObject) != 0;
    if (fa != fb)
        return fa ? -1 : 1;
    const int s = CompareStaticBatch(ka, kb);
    if (s != 2)
        return s < 0 ? -1 : 1;
    if (distanceSort)
    {
        // Only the coarse bucket counts here. Objects at 2 and 7 tie and are then grouped by
        // lightmap, shader and batch key, so the distance order costs few state changes.
        if (int c = Order(DistanceBucket(ka.sortDistance), DistanceBucket(kb.sortDistance)))
            return c;
    }
    if (int c = Order(ka.lightmapWord, kb.lightmapWord))
        return c;
    if (int c = Order(ka.shaderID, kb.shaderID))
        return c;
    if (int c = Order(ka.batchKey, kb.batchKey))
        return c;
    return Order(a.PassIndex(), b.PassIndex());
}
} // namespace

// Mode 1 sorts by distance, mode 0 leaves the choice to the device's capabilities, and any other
// mode does not sort by distance.
bool OpaqueSortsByDistance(int32_t opaqueSortMode)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !GetGraphicsCaps().skipDefaultOpaqueDistanceSort);
}

// The order for opaque entries: sorting key and render queue are binding, then come the keys that
// save state changes, and the exact distance only breaks ties. True means a draws before b, as a
// sort predicate needs.
bool CompareForwardOpaque(const ForwardSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    const ForwardEntryKey entryA(context, a), entryB(context, b);
    const ForwardSortKey& ka = *entryA.key;
    const ForwardSortKey& kb = *entryB.key;

    if (int c = Order(ka.sortingKey, kb.sortingKey))
        return c < 0;
    if (int c = Order(ka.renderQueue, kb.renderQueue))
        return c < 0;
    if (int c = CompareForwardDrawState(context.distanceSort, a, ka, b, kb))
        return c < 0;
    // From here down the greater value draws first, the reverse of the keys above, hence the
    // flipped test.
    if (int c = Order(ka.staticBatchKey, kb.staticBatchKey))
        return c > 0;
    if (int c = Order(ka.sortDistance, kb.sortDistance))
        return c > 0;
    if (int c = Order(ka.canvasBatchOrder, kb.canvasBatchOrder))
        return c > 0;
    // The list position settles what is left, so the result does not depend on the sort algorithm.
    // Two passes of one object do not tie this far, since their pass indices already differ, and
    // equal static-batch entries have returned above.
    return a.objectIndex < b.objectIndex;
}

// The order for transparent entries: blending depends on what is already drawn, so exact distance,
// sorting group and canvas order all come before the keys that save state changes.
bool CompareForwardTransparent(const ForwardSortContext& context, const ForwardPassEntry& a,
                               const ForwardPassEntry& b)
{
    const ForwardEntryKey entryA(context, a), entryB(context, b);
    const ForwardSortKey& ka = *entryA.key;
    const ForwardSortKey& kb = *entryB.key;

    if (int c = Order(ka.sortingKey, kb.sortingKey))
        return c < 0;
    if (int c = Order(ka.renderQueue, kb.renderQueue))
        return c < 0;
    // The full value is compared, not the bucket, and the smaller value draws first.
    // CompareForwardOpaque uses the opposite direction for its distance tie-break.
    if (int c = Order(ka.sortDistance, kb.sortDistance))
        return c < 0;
    // The group number sits above the low 12 bits. Comparing whole words therefore puts group 2
    // (0x2000 to 0x2FFF) before group 3, and the low bits order the members inside a group.
    const bool groupA = (ka.sortingGroupWord >> 12) != kNoSortingGroup;
    const bool groupB = (kb.sortingGroupWord >> 12) != kNoSortingGroup;
    // When neither entry is in a group the word is skipped, so leftover low bits cannot decide the
    // order.
    if (groupA || groupB)
    {
        if (int c = Order(ka.sortingGroupWord, kb.sortingGroupWord))
            return c < 0;
    }
    if (int c = Order(ka.canvasBatchOrder, kb.canvasBatchOrder))
        return c < 0;
    // Material slots are comparable only within one node; there the slot order is kept ahead of
    // the state keys.
    if (ka.nodeIndex == kb.nodeIndex)
    {
        if (int c = Order(ka.materialSlot, kb.materialSlot))
            return c < 0;
    }
    if (int c = CompareForwardDrawState(context.distanceSort, a, ka, b, kb))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}

// Decides whether a sub-shader's pass takes part for one object. RenderForwardObjects asks it
// twice for a pass, once to count and once to add entries, so the answer has to be the same for
// the same arguments.
bool IsForwardPassUsable(bool softVegetation, int32_t passFlags, int kind, bool lightmapped, bool rgbmLightmaps,
                         bool vertexLit, bool hasAdditionalLights, const SharedMaterialData* material)
{
    if ((passFlags & ShaderLab::kPassFlagSoftVegetation) != 0 && !softVegetation)
        return false;
    bool accepted;
    // For a vertex-lit object exactly one of the three vertex kinds fits: Vertex without a
    // lightmap, VertexLM with a plain one, VertexLMRGBM with an encoded one. Taking more than one
    // would light the object twice.
    if (vertexLit)
    {
        switch (kind)
        {
        case kPassLightModeAlways: accepted = true; break;
        case kPassLightModeVertex: accepted = !lightmapped; break;
        case kPassLightModeVertexLM: accepted = lightmapped && !rgbmLightmaps; break;
        case kPassLightModeVertexLMRGBM: accepted = lightmapped && rgbmLightmaps; break;
        default: accepted = false; break;
        }
    }
    else
    {
        switch (kind)
        {
        case kPassLightModeAlways:
        case kPassLightModeForwardBase: accepted = true; break;
        // Without additional lights the render job would loop over zero lights for this pass, so
        // it gets no entry at all.
        case kPassLightModeForwardAdd: accepted = hasAdditionalLights; break;
        default: accepted = false; break;
        }
    }
    if (!accepted)
        return false;
    // The material has the last word on an accepted pass. The kind indexes the tag table, which is
    // why its range is tested before the call.
    const RenderLoopServices& services = GetRenderLoopServices();
    if (services.isPassDisabled != nullptr && kind >= 0 && kind < kPassLightModeCount &&
        services.isPassDisabled(material, gShaderLightModeTags[kind]))
        return false;
    return true;
}

// ---- Records -----------------------------------------------------------------

ForwardShaderRenderLoop::ForwardShaderRenderLoop(MemLabel label)
    : GfxDeviceAsyncCommand::Arg(label)
    , objects(kMemTempJobAlloc)
    , lightOffsets(kMemTempJobAlloc)
    , lightsBuffer(kMemTempJobAlloc)
    , entries(kMemTempJobAlloc)
    , sortKeys(kMemTempJobAlloc)
{
}

// Gives back the context reference that RenderForwardObjects took, so the context lives at least
// as long as the loop that points to it.
ForwardShaderRenderLoop::~ForwardShaderRenderLoop()
{
    if (context != nullptr)
        context->ReleaseThreadSafe();
}

ForwardShaderRenderLoopScratch::ForwardShaderRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext,
                                                               RenderLoopContext* context)
    : RenderLoopScratch(label, passContext, context)
{
}

// ---- The render job ----------------------------------------------------------

namespace
{
// What the device and the pass context were last set up for. ForwardRenderJob compares each entry
// with it, and a difference ends the current batch.
struct ForwardDrawState
{
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const ShaderLab::Pass* pass = nullptr;
    uint32_t stateWord = 0;
    uint32_t lightmapWord = 0;
    // Points into the loop's lights buffer, which is complete before the jobs start and does not
    // change while they run.
    const ObjectLightsBlock* lights = nullptr;
    // False makes the next entry set up everything, as at the start of a job and after queued
    // callbacks have run.
    bool valid = false;
};

// Tested in a node's transformType and carried as bit 15 of the state word.
constexpr uint32_t kOddNegativeScaleBit = 4u;

// Runs the callbacks up to a render queue and moves the cursor past them. The walk stops at the
// first callback beyond the limit, so the list has to be in ascending queue order. With a limit of
// 2000 the inclusive form runs a callback of queue 2000, the exclusive form leaves it for whoever
// comes next.
void RunQueuedCallbacks(RenderNodeQueue& queue, const ForwardQueuedCallback* callbacks, uint32_t count,
                        uint32_t& next, int maxQueue, bool inclusive, GlobalShaderState& passContext)
{
    while (next < count && (inclusive ? callbacks[next].renderQueue <= maxQueue : callbacks[next].renderQueue < maxQueue))
    {
        // The cursor moves before the kind is looked at, so callbacks of other kinds are passed
        // over once and not met again.
        const ForwardQueuedCallback& callback = callbacks[next++];
        if (callback.kind == 1 && callback.draw != nullptr)
            callback.draw(queue, callback.nodeIndex, &passContext);
    }
}
} // namespace

RenderNodeBatcherPass MakeBatcherPass(const SharedMaterialData* material, Shader* shader, ShaderLab::Pass* pass,
                                      int passIndex)
{
    RenderNodeBatcherPass out;
    out.pass = pass;
    out.passIndex = passIndex;
    out.shader = shader;
    out.material = material;
    RenderMaterialInfo info;
    const RenderLoopServices& services = GetRenderLoopServices();
    // Without a description the state key, properties and flags keep their defaults, and the pass
    // can still be drawn.
    if (services.describeMaterial != nullptr && services.describeMaterial(material, info))
    {
        out.stateKey = info.stateKey;
        out.materialProperties = info.properties;
        out.materialFlags = info.flags;
    }
    if (const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader))
        out.batchingDisableMode = form->batchingMode;
    // The hook is copied into the pass, so the batcher can apply it without knowing about this
    // loop's services.
    out.apply = gForwardServices.applyPass;
    return out;
}

// Draws the entries from first up to but not including end. Several jobs may run this over the
// same loop, so the loop is only read here, and everything that changes is local or belongs to the
// scratch.
void ForwardRenderJob(ForwardShaderRenderLoopScratch& scratch, ForwardShaderRenderLoop& loop)
{
    RenderLoopContext& context = *loop.context;
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (context.nodeQueue == nullptr || device == nullptr)
        return;
    RenderNodeQueue& queue = *context.nodeQueue;
    GlobalShaderState& passContext = scratch.passContext;
    // Bit 2 of the flags is dynamic batching, allowed by Render only under its conditions; bit 4
    // is set by Render for every list.
    RenderNodeBatcher batcher(*device, &scratch, queue, (loop.flags & 2u) != 0, (loop.flags & 4u) != 0, false);
    SphericalHarmonicsL2 zeroProbe;
    zeroProbe.SetZero();
    LODFadeTracker lodFade;
    // Each tracker starts with a reset, because a job cannot know what was drawn on the device
    // before it. The cached last values below are right only because they match what the resets
    // wrote.
    lodFade.Reset(batcher);
    SHTracker harmonics;
    harmonics.Reset(batcher, zeroProbe);
    // The harmonics last written (the reset wrote the zero probe).
    SphericalHarmonicsL2 lastHarmonics = zeroProbe;
    // The reflection probes of the culling result's snapshot (its default
    // record to start with), and the proxy volumes while the scene has light
    // probes.
    const ReflectionProbeContext* probeContext =
        context.sharedData != nullptr ? &context.sharedData->reflectionProbes : nullptr;
    ReflectionProbeBlendRecord lastReflection;
    // Cleared as raw bytes because the records are compared with memcmp further down. The zero
    // record also stands when there is no shared data.
    std::memset(&lastReflection, 0, sizeof(lastReflection));
    if (probeContext != nullptr)
        lastReflection = probeContext->defaultRecord;
    ReflectionProbeTracker reflections;
    reflections.Reset(batcher, lastReflection);
    ProbeVolumeTracker volumes;
    volumes.Reset(batcher);
    const bool probeVolumes = loop.lighting.probes.HasPositions();
    // The camera's copy of the volume records, which the nodes index.
    const ProbeVolumeRecord* volumeRecords =
        context.sharedData != nullptr ? context.sharedData->probeVolumes.data() : nullptr;
    const uint32_t volumeCount = context.sharedData != nullptr ? uint32_t(context.sharedData->probeVolumes.size()) : 0;
    // The lightmap values last written (none yet).
    Vector4f lastLightmapST(1, 1, 0, 0), lastDynamicLightmapST(1, 1, 0, 0), lastLightmapMatrixST(1, 1, 0, 0);
    // Nothing is known about the lightmap values at the start, so the first entry writes them even
    // if they equal the initial ones above.
    bool hasLightmapST = false, hasLightmapMatrix = false;

    uint32_t callbackCount = 0;
    const ForwardQueuedCallback* callbacks =
        gForwardServices.getQueuedCallbacks != nullptr ? gForwardServices.getQueuedCallbacks(queue, callbackCount)
                                                       : nullptr;
    uint32_t nextCallback = scratch.callbackStart;
    // Callbacks below the list's first queue belong to an earlier list. The transparent list thus
    // skips those the opaque list has already run.
    while (nextCallback < callbackCount && callbacks[nextCallback].renderQueue < scratch.startQueue)
        ++nextCallback;

    // The highest queue dealt with so far. Callbacks are looked at only when an entry goes beyond
    // it, which relies on the entries being sorted by queue.
    int lastQueue = scratch.queueReached;
    ForwardDrawState last;
    bool afterForwardAdd = false;
    for (uint32_t e = scratch.first; e < scratch.end; ++e)
    {
        const ForwardPassEntry& entry = loop.entries[e];
        const RenderObjectData& object = loop.objects[size_t(entry.objectIndex)];
        const BaseRendererNode& node = queue[object.nodeIndex];
        if (object.renderQueue > lastQueue)
        {
            // Pending draws have to go out before the callbacks, or they would land behind them.
            // The callbacks may change device state, so the entry after them is set up from
            // scratch.
            batcher.Flush();
            RunQueuedCallbacks(queue, callbacks, callbackCount, nextCallback, object.renderQueue, true, passContext);
            last.valid = false;
            lastQueue = object.renderQueue;
        }

        const RenderNodeMaterial& slot = node.materials[object.materialSlot];
        const ObjectLightsBlock* block =
            GetObjectLightsBlock(loop.lightsBuffer, loop.lightOffsets[size_t(entry.objectIndex)]);
        // An object without a lights block has nothing to light it with and is not drawn.
        if (block == nullptr)
            continue;
        const ObjectLightsBlock& lights = *block;
        ForwardDrawState state;
        state.material = slot.sharedData;
        state.shader = object.shader;
        state.pass = entry.pass;
        // Receivers see the list's shadow maps only while some light has one.
        const bool receivesShadows = (node.flags & kRendererReceiveShadows) != 0 && (loop.flags & 1u) != 0;
        // Packs the node state that splits batches: bits 0 to 14 sub-shader, 15 mirrored scale, 16
        // fading, 17 negative fade, 18 receives shadows. Sub-shader 1 with a fade of -0.25 on a
        // shadow receiver gives 0x70001. Only the sign of the fade is in it, since the amount is
        // written per object by the fade tracker.
        state.stateWord = (uint32_t(object.subShaderIndex) & 0x7FFFu) |
                          ((uint32_t(node.transformType) & kOddNegativeScaleBit) != 0 ? 1u << 15 : 0u) |
                          (node.lodFade != 0.0f ? 1u << 16 : 0u) | (node.lodFade < 0.0f ? 1u << 17 : 0u) |
                          (receivesShadows ? 1u << 18 : 0u);
        state.lightmapWord = LightmapWord(node);
        state.lights = &lights;
        state.valid = true;

        // The node's instancing bits; lightmapped objects are not drawn
        // instanced.
        uint32_t instancing = uint32_t(node.batchKeys[0]) & 6u;
        // Clears only the lower of the two instancing bits; the other one stays as the node has
        // it.
        if ((entry.key & kForwardPassLightmapped) != 0)
            instancing &= ~2u;

        const int kind = entry.Kind();
        // The order of the tests matters: the previous lights may be dereferenced only once the
        // valid flag has passed. An additive pass changes light state for every light it draws, so
        // it counts as a change itself and so does the entry after it.
        bool changed = kind == kPassLightModeForwardAdd || afterForwardAdd || !last.valid ||
                       state.material != last.material || state.pass != last.pass ||
                       state.stateWord != last.stateWord || state.lightmapWord != last.lightmapWord ||
                       !ObjectLightsBlocksEqual(lights, *last.lights);
        // The batcher is asked last, only when all else is equal. It can still refuse a node, and
        // then the pass is applied again.
        if (!changed && batcher.CheckPassState(node, instancing) != kPassStateFits)
            changed = true;
        afterForwardAdd = kind == kPassLightModeForwardAdd;
        if (changed)
        {
            // The batch so far belongs to the old state and must be drawn before any of that state
            // is overwritten.
            batcher.Flush();
            last = state;
            // A mirrored transform turns the triangle winding round, so culling has to be told
            // before the draw.
            device->SetOddNegativeScale((state.stateWord & (1u << 15)) != 0);
            // 0 for no fade, otherwise the sign of the fade: 0.5 gives 1 and -0.25 gives -1. The
            // two directions use different keyword modes, so they cannot share a batch.
            const int sign = (state.stateWord & (1u << 16)) == 0 ? 0 : ((state.stateWord & (1u << 17)) != 0 ? -1 : 1);
            SetLODFadeKeywordMode(passContext, sign);
        }

        // Per-object values, each only when it differs from the last one.
        const Vector4f noScaleOffset(1, 1, 0, 0);
        // Nodes of a static batch get the identity scale and offset whatever their own values are.
        // They then all agree, and no write between them breaks the batch.
        const bool staticBatched = node.staticBatchIndex != 0;
        const Vector4f lightmapST =
            (entry.key & kForwardPassLightmapped) != 0 && !staticBatched ? node.lightmapST : noScaleOffset;
        const Vector4f dynamicST =
            !IsLightmapIndexNone(node.dynamicLightmapIndex) && !staticBatched ? node.dynamicLightmapST : noScaleOffset;
        // Each write flushes the batch first, so skipping equal values is what keeps neighbouring
        // nodes together.
        if (!hasLightmapST || !SameVector(lightmapST, lastLightmapST))
            WriteObjectVector(batcher, kForwardVecLightmapST, lightmapST);
        if (!hasLightmapST || !SameVector(dynamicST, lastDynamicLightmapST))
            WriteObjectVector(batcher, kForwardVecDynamicLightmapST, dynamicST);
        lastLightmapST = lightmapST;
        lastDynamicLightmapST = dynamicST;
        hasLightmapST = true;
        // Only the two lightmapped vertex kinds use the matrix. It has its own last value and
        // flag, because entries of other kinds change the scale vector without touching the
        // matrix.
        if ((kind == kPassLightModeVertexLM || kind == kPassLightModeVertexLMRGBM) &&
            (!hasLightmapMatrix || !SameVector(node.lightmapST, lastLightmapMatrixST)))
        {
            WriteObjectMatrix(batcher, kForwardMatLightmapMatrix, ComputeLightmapMatrix(node.lightmapST));
            lastLightmapMatrixST = node.lightmapST;
            hasLightmapMatrix = true;
        }
        lodFade.Set(node.lodFade);
        if (probeVolumes)
            volumes.SetVolume(volumeRecords, volumeCount, node.lightProbeProxyVolumeIndex);
        if (probeContext != nullptr)
        {
            ReflectionProbeBlendRecord reflection;
            // Resolves the node's probes into a full record, so nodes with the same blend compare
            // equal byte for byte and cause no new write.
            GetNodeReflectionProbeRecord(*probeContext, node, reflection);
            if (std::memcmp(&reflection, &lastReflection, sizeof(reflection)) != 0)
            {
                reflections.Apply(reflection);
                lastReflection = reflection;
            }
        }
        // Only the base pass gets the object's harmonics; other kinds get zeros. Otherwise every
        // additive light would add the ambient and probe light once more.
        const float* wanted = kind == kPassLightModeForwardBase ? lights.sh : zeroProbe.sh;
        if (std::memcmp(wanted, lastHarmonics.sh, sizeof(lastHarmonics.sh)) != 0)
        {
            std::memcpy(lastHarmonics.sh, wanted, sizeof(lastHarmonics.sh));
            harmonics.Apply(lastHarmonics);
        }

        const int passIndex = entry.PassIndex();
        if (kind == kPassLightModeForwardAdd)
        {
            // One additive pass is drawn once per pixel light, each time with that light's own
            // set-up, so these draws go out one by one and do not join the batch.
            const RenderNodeBatcherPass pass = MakeBatcherPass(slot.sharedData, object.shader, entry.pass, passIndex);
            const CulledLight* const* blockLights = lights.GetLights();
            const float* fades = lights.GetOcclusionFactors();
            for (int l = 0; l < lights.pixelLightCount; ++l)
            {
                float fade = fades[l];
                // Only the last pixel light is scaled by the blend. With three lights, a blend of
                // 0.25 and a last factor of 0.8, the third draws at 0.2 while the first two keep
                // their own factors. This lets a light fade out instead of popping when it drops
                // off the end of the list.
                if (l == lights.pixelLightCount - 1)
                    fade *= lights.pixelBlend;
                if (gForwardServices.setLight != nullptr)
                    gForwardServices.setLight(blockLights[l], fade, kind, loop.lightTextures, *device,
                                              passContext);
                SetupShadowMask(false, ShadowMaskOf(blockLights[l]), loop.lighting.lightmaps, node.lightmapIndex,
                                node.dynamicLightmapIndex, passContext);
                const bool castsShadows = blockLights[l] != nullptr && blockLights[l]->light != nullptr &&
                                          blockLights[l]->light->m_Shadows.m_Type != 0;
                // A light without a shadow record passes null, which turns the shadow keywords
                // off; without that call the previous light's shadow map would stay in use.
                BindShadowedLight(loop, receivesShadows && castsShadows ? loop.FindShadowedLight(blockLights[l]) : nullptr,
                                  *device, passContext);
                // A local light draws only over its screen rectangle.
                const bool scissor = blockLights[l] != nullptr && blockLights[l]->light != nullptr &&
                                     blockLights[l]->light->m_Type != kLightDirectional;
                // The scissor in force is remembered so that it can be put back after this light,
                // as the caller may have set one of its own. A directional light covers the whole
                // view and leaves the scissor alone.
                const bool scissorWasOn = scissor && device->IsScissorEnabled();
                const RectInt previousScissor = scissorWasOn ? device->GetScissorRect() : RectInt{0, 0, 0, 0};
                if (scissor)
                    SetLightScissorRect(*blockLights[l], device->GetViewport(), true, *device);
                batcher.DrawNodeWithPass(passContext, pass, object.nodeIndex, object.subMeshIndex, false);
                if (scissor)
                    RestoreScissorRect(*device, scissorWasOn, previousScissor);
            }
            // The node has been drawn already and must not also be added to the batch.
            continue;
        }
        if (changed)
        {
            if (kind >= kPassLightModeVertex && kind <= kPassLightModeVertexLMRGBM)
            {
                // Vertex lights are given in world space.
                device->SetWorldMatrix(Matrix4x4f::identity);
                if (gForwardServices.setLight != nullptr)
                    SetupVertexLitLights(lights, *device, passContext);
            }
            else if (gForwardServices.setLight != nullptr)
            {
                if (kind == kPassLightModeForwardBase)
                {
                    SetupForwardBaseLights(lights, loop.lightTextures, *device, passContext);
                    // The mask keyword follows the main light. Without one it is disabled, so that
                    // it does not linger from the previous object.
                    if (lights.mainLight != nullptr)
                        SetupShadowMask(false, ShadowMaskOf(lights.mainLight), loop.lighting.lightmaps,
                                        node.lightmapIndex, node.dynamicLightmapIndex, passContext);
                    else
                        passContext.keywords.Disable(kKeywordShadowsShadowMask);
                }
                else
                    gForwardServices.setLight(nullptr, 0.0f, kind, loop.lightTextures, *device, passContext);
            }
            // Only base passes shade with the main light's shadows. A null main light finds no
            // record, which clears the shadow keywords.
            if (kind == kPassLightModeForwardBase)
                BindShadowedLight(loop, receivesShadows ? loop.FindShadowedLight(lights.mainLight) : nullptr, *device,
                                  passContext);
            SetupLightmapTextures(loop.lighting.lightmaps, node.lightmapIndex, node.dynamicLightmapIndex, passContext);
            // Applied after the lights, shadows and lightmaps, because those steps write the
            // keywords and properties that the pass takes from the pass context.
            batcher.ApplyPass(passContext, MakeBatcherPass(slot.sharedData, object.shader, entry.pass, passIndex),
                              instancing, (entry.key & kForwardPassObjectHasMany) != 0);
        }
        // The draw itself waits until the batch is flushed, by a later change or at the end of the
        // job.
        batcher.Add(BatchEntry{int32_t(object.nodeIndex), int32_t(object.subMeshIndex)});
    }
    // The last batch is still pending here. It has to go out before the property sheet is
    // discarded and the scale flag reset, since it was set up with both.
    batcher.Flush();
    batcher.GetPropertySheet().Discard();
    device->SetOddNegativeScale(false);
    ClearShadowKeywords(passContext.keywords);
    // Only the job with the final range runs the callbacks left over, so that they run once. The
    // limit is exclusive: callbacks at the first transparent queue are left to the transparent
    // list.
    if (scratch.last)
        RunQueuedCallbacks(queue, callbacks, callbackCount, nextCallback, scratch.endQueue, false, passContext);
}

// ---- Main-thread half --------------------------------------------------------

namespace
{
void RunCameraEvent(Camera* camera, int event, RenderNodeQueue* queue)
{
    const RenderLoopServices& services = GetRenderLoopServices();
    if (camera != nullptr && services.executeCameraEvent != nullptr)
        services.executeCameraEvent(*camera, event, queue);
}

void RunRenderStage(Camera* camera, int stage)
{
    const RenderLoopServices& services = GetRenderLoopServices();
    if (camera != nullptr && services.invokeRenderStage != nullptr)
        services.invokeRenderStage(*camera, stage);
}

// The casts hold because ScheduleRenderJobs pairs this function with exactly these two types.
void ForwardJobFunction(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    ForwardRenderJob(*static_cast<ForwardShaderRenderLoopScratch*>(scratch),
                     *static_cast<ForwardShaderRenderLoop*>(argument));
}

JobGroupHandle ScheduleForwardSort(ForwardShaderRenderLoop& loop)
{
    ForwardSortContext sortContext;
    sortContext.objects = loop.objects.data();
    sortContext.nodes = loop.context->nodeQueue;
    sortContext.distanceSort = loop.distanceSort;
    // The gathered keys are used only when there is one per object. Otherwise the comparators
    // build the keys from object and node on each call, which is slower but gives the same order.
    sortContext.keys = loop.sortKeys.size() == loop.objects.size() ? loop.sortKeys.data() : nullptr;
    ForwardPassEntry* first = loop.entries.data();
    ForwardPassEntry* last = first + loop.entries.size();
    // Fewer than two entries are in order already; the empty handle leaves nothing to wait for.
    if (sortContext.nodes == nullptr || last - first < 2)
        return JobGroupHandle();
    // The lambdas hold the context by value, because the sort can run after this function has
    // returned. The pointers in it still lead to the loop's arrays, so those must not be resized
    // or freed until the fence has been waited for.
    if (loop.opaque)
        return ScheduleRenderLoopSort(
            first, last,
            [sortContext](const ForwardPassEntry& a, const ForwardPassEntry& b) {
                return CompareForwardOpaque(sortContext, a, b);
            },
            loop.distanceSort);
    return ScheduleRenderLoopSort(
        first, last,
        [sortContext](const ForwardPassEntry& a, const ForwardPassEntry& b) {
            return CompareForwardTransparent(sortContext, a, b);
        },
        loop.distanceSort);
}
} // namespace

// Splits the entries into ranges and hands them to the device together with the sort fence. Only
// the entry count is read here, which the running sort does not change.
void ForwardShaderRenderLoop::ScheduleRenderJobs(ForwardShaderRenderLoop& loop, const JobGroupHandle& fence,
                                                 bool opaque)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        // The sort may still be moving entries of the loop, and the caller releases the loop
        // afterwards, so the fence has to be waited for even when nothing is drawn.
        JobGroupHandle wait = fence;
        WaitForJobGroup(wait);
        return;
    }
    const uint32_t n = uint32_t(loop.entries.size());
    // Bit 16 marks a list with a grab pass. It stays in one job, so that what comes before the
    // grab is drawn in the same command sequence.
    const int jobs = (loop.flags & 16u) != 0 ? 1 : device->GetRenderJobCount();
    dynamic_array<RenderJobRange> ranges(kMemTempJobAlloc);
    SplitRenderJobs(n, jobs, device->GetMinimumItemsPerRenderJob(), ranges);

    const size_t count = ranges.size();
    void* memory = MemoryAllocate(sizeof(GfxDeviceAsyncCommand::ArgScratch*) * count, alignof(void*),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        JobGroupHandle wait = fence;
        WaitForJobGroup(wait);
        return;
    }
    GfxDeviceAsyncCommand::ArgScratch** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(memory);
    // Every scratch starts from this state. Global keywords and properties set after this point do
    // not reach the jobs.
    const GlobalShaderState& passContext = GetGlobalShaderState();
    for (size_t i = 0; i < count; ++i)
    {
        ForwardShaderRenderLoopScratch* scratch =
            NewSharedObject<ForwardShaderRenderLoopScratch>(kMemTempJobAlloc, passContext, loop.context);
        scratches[i] = scratch;
        if (scratch == nullptr)
            continue;
        scratch->first = ranges[i].first;
        scratch->end = ranges[i].end;
        // The opaque list covers the queues from 0 up to the first transparent one, and the
        // transparent list starts exactly there. Each queued callback thus falls to one of the two
        // lists.
        scratch->startQueue = opaque ? 0 : kFirstTransparentRenderQueue;
        scratch->endQueue = opaque ? kFirstTransparentRenderQueue : 5000;
        // Marks the job that also runs the callbacks behind the final entry.
        scratch->last = i + 1 == count;
        scratch->targetWidth = device->GetActiveRenderTargetWidth();
        scratch->targetHeight = device->GetActiveRenderTargetHeight();
    }
    ExecuteRenderJobs(*device, ForwardJobFunction, scratches, int(count), &loop, fence);
}

// Runs the main-thread part in a fixed order: shadow maps, view matrix, clear, fog, events, then
// the jobs. It takes over the caller's reference to the loop and releases it at the end, so the
// loop must not be used after the call.
void ForwardShaderRenderLoop::Render(ForwardShaderRenderLoop& loop, JobGroupHandle sortFence, bool afterDeferred,
                                     bool clearFirst, bool opaque, uint8_t stereoFlags)
{
    (void)stereoFlags;
    RenderLoopContext& context = *loop.context;
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();

    const QualitySettings* quality = GetQualitySettings();
    const BuildSettings* build = GetBuildSettings();
    const bool softShadows =
        quality != nullptr && build != nullptr &&
        SoftShadowsAllowed(build->GetHasShadows(), build->GetHasSoftShadows(), quality->GetCurrent().shadows,
                           quality->GetShadowDistance());
    // Comes first because it replaces the view matrix, keywords and shared shader values, and
    // because the jobs need the finished shadow records.
    RenderShadowMaps(loop, softShadows, GetGlobalShaderState());
    SetLightmapDecodeValues(loop.lighting.bakedDecode, loop.lighting.realtimeDecode, GetGlobalShaderState());
    // Shadow map rendering may have left a different view behind, so the camera's is set again
    // before the clear and the events.
    if (device != nullptr)
        device->SetViewMatrix(context.worldToCamera);
    if (clearFirst && camera != nullptr)
        camera->ClearTarget(false);
    if (device != nullptr)
        SetupFogAndAmbient(*device);

    // Events 10 and 11 enclose the opaque jobs, 16 and 17 the transparent ones. A list that
    // changes its first event has to keep the matching second one below.
    if (opaque)
    {
        RunCameraEvent(camera, 10, context.nodeQueue);
        RunRenderStage(camera, 1);
    }
    else
    {
        RunCameraEvent(camera, 16, context.nodeQueue);
        RunRenderStage(camera, 0);
    }

    loop.flags = uint8_t(loop.flags | 4u);
    const bool multiJob = device != nullptr && device->GetRenderJobCount() > 1;
    // Dynamic batching is allowed only with a single render job and not after a deferred pass. The
    // flag has to be set before the jobs are scheduled, since they read it when they create their
    // batcher.
    if (build != nullptr && build->GetEnableDynamicBatching() && !afterDeferred && !multiJob)
        loop.flags = uint8_t(loop.flags | 2u);

    loop.mainShadowLight = loop.shadows.main.light;
    ScheduleRenderJobs(loop, sortFence, opaque);
    // Projectors draw over the opaque objects they cover.
    if (opaque && device != nullptr && context.nodeQueue != nullptr)
        DrawAppendedRenderNodes(*device, *context.nodeQueue);

    if (device != nullptr)
        device->SetViewMatrix(context.worldToCamera);
    if (opaque)
        RunCameraEvent(camera, 11, context.nodeQueue);
    else
    {
        RunCameraEvent(camera, 17, context.nodeQueue);
        RunRenderStage(camera, 2);
    }
    // The records lie inside the loop, so their jobs and textures are given back before the loop
    // itself is released.
    ReleaseShadowJob(loop.shadows.main);
    for (ShadowedLightData& record : loop.shadows.others)
        ReleaseShadowJob(record);
    // With a device the reference goes through it, because render jobs may still be reading the
    // loop; without one no job was started and it can be dropped directly.
    if (device != nullptr)
        device->ReleaseThreadSharedObject(&loop);
    else
        loop.ReleaseThreadSafe();
}

// Builds the matrix that scales by x and y and then offsets by z and w. With (0.5, 0.25, 0.1, 0.2)
// the coordinate (1, 1) becomes (0.6, 0.45). The offsets sit in the fourth column, so the input
// needs a w of 1.
Matrix4x4f ComputeLightmapMatrix(const Vector4f& scaleOffset)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = scaleOffset.x;
    m.Get(1, 1) = scaleOffset.y;
    m.Get(0, 3) = scaleOffset.z;
    m.Get(1, 3) = scaleOffset.w;
    return m;
}

// ---- Shadow maps ---------------------------------------------------------------

namespace
{
// The built-in ids of the receivers' shadow values.
const uint32_t kShadowVecLightPositionRange = 42;
const uint32_t kShadowVecLightmapFade = 44;
const uint32_t kShadowVecShadowOffsets0 = 47;
const uint32_t kShadowVecLightShadowData = 51;
const uint32_t kShadowVecFadeCenterAndType = 61;
const uint32_t kShadowMatWorldToShadow0 = 6;

bool HasShadowTexture(const CachedShadowMap& shadows)
{
    // Either form of reference counts, as a map may be known by its id alone.
    return shadows.texture != nullptr || shadows.textureID != 0;
}

// Binds a shadowed light's map for the receivers drawn next with its
// keywords; without a map the shadow keywords go off.
void BindShadowedLight(const ForwardShaderRenderLoop& loop, const ShadowedLightData* record, GfxDevice& device,
                       GlobalShaderState& passContext)
{
    // Each of these cases means the receiver is drawn unshadowed. The values of the last map stay
    // in place, but with the keywords off no shadow variant is chosen.
    if (record == nullptr || !record->hasShadowMap || record->light == nullptr || record->light->light == nullptr)
    {
        ClearShadowKeywords(passContext.keywords);
        return;
    }
    const SharedLightData& data = *record->light->light;
    // Values and texture first, then the keywords that select the variant reading them. Bit 8 of
    // the flags says whether soft shadows are allowed.
    ForwardShaderRenderLoop::SetShadowReceiverProperties(loop, *record->light, record->shadows, device, passContext);
    SetShadowKeywords(passContext.keywords, data.m_Type, data.m_Shadows.m_Type, loop.shadowProjection,
                      record->screenSpace, (loop.flags & 8u) != 0);
}

// Can be called on every record, even one without a job or texture, and again on the same record,
// since the job pointer and the ownership flag are cleared.
void ReleaseShadowJob(ShadowedLightData& record)
{
    if (record.shadowJob != nullptr && GetShadowMapServices().releaseShadowJob != nullptr)
        GetShadowMapServices().releaseShadowJob(record.shadowJob);
    record.shadowJob = nullptr;
    // Only a texture that the shadow cache did not take belongs to the record. A cached one may
    // serve another list or camera and has to stay.
    if (record.ownsShadowTexture && record.shadows.texture != nullptr)
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->ReleaseTempBuffer(record.shadows.texture);
    record.ownsShadowTexture = false;
}
} // namespace

const ShadowedLightData* ForwardShaderRenderLoop::FindShadowedLight(const CulledLight* light) const
{
    // An empty main record holds a null light, so a null query would otherwise match it.
    if (light == nullptr)
        return nullptr;
    // Lights are matched by address, so the list of culled lights must stay in place from the
    // collection of receivers until the jobs are done.
    if (shadows.main.light == light)
        return &shadows.main;
    for (const ShadowedLightData& record : shadows.others)
        if (record.light == light)
            return &record;
    return nullptr;
}

// For each shadowed light either takes a finished map from the cache or starts a shadow job for
// its receivers. All receivers must have been collected by now, because the job is given the final
// bounds.
void ForwardShaderRenderLoop::PrepareShadowedLights(ForwardShaderRenderLoop& loop)
{
    const ShadowMapCache* cache = loop.context != nullptr ? loop.context->shadowMaps : nullptr;
    auto prepare = [&](ShadowedLightData& record, bool main) {
        if (record.light == nullptr || record.light->light == nullptr)
            return;
        const CachedShadowMap* cached = cache != nullptr ? cache->Find(record.light->light->lightInstanceID) : nullptr;
        if (cached != nullptr)
        {
            // Copied: the cache may grow (and move) while later lights are
            // stored in it.
            record.reused = cached;
            // From here on the pointer only tells that the map is reused; its contents are read
            // from the copy.
            record.shadows = *cached;
            record.hasShadowMap = true;
            record.shadowTexture = cached->texture;
            if (!main)
                record.worldToShadow = cached->worldToShadow[0];
            return;
        }
        // Widens the box by 0.01 on each side, so a flat receiver spanning 2 to 2 in y becomes
        // 1.99 to 2.01 and still has volume.
        const float grow = 0.01f;
        record.receiverBounds.m_Min -= Vector3f(grow, grow, grow);
        record.receiverBounds.m_Max += Vector3f(grow, grow, grow);
        if (loop.context != nullptr)
            record.shadowJob = ScheduleShadowJob(*record.light, record.receiverBounds, *loop.context);
    };
    prepare(loop.shadows.main, true);
    // A main light with neither a cached map nor a job is dropped, so it does not count as a
    // shadow in RenderShadowMaps. Other records in that position stay in the list and are passed
    // over there.
    if (loop.shadows.main.light != nullptr && loop.shadows.main.reused == nullptr &&
        loop.shadows.main.shadowJob == nullptr)
        loop.shadows.main = ShadowedLightData();
    for (ShadowedLightData& record : loop.shadows.others)
        prepare(record, false);
}

// Writes what a receiver's shader needs to sample one light's map: matrices, texture, fade and
// filter offsets. Without a texture or light data it returns before changing anything.
void ForwardShaderRenderLoop::SetShadowReceiverProperties(const ForwardShaderRenderLoop& loop,
                                                          const CulledLight& light, const CachedShadowMap& shadows,
                                                          GfxDevice& device, GlobalShaderState& passContext)
{
    if (!HasShadowTexture(shadows) || light.light == nullptr)
        return;
    const SharedLightData& data = *light.light;
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    // The four matrices occupy consecutive built-in slots starting at the first id.
    for (int i = 0; i < 4; ++i)
        builtins.matrices[kShadowMatWorldToShadow0 + i] = shadows.worldToShadow[i];
    // Looked up once, on the first call, and kept for all later ones.
    static const FastPropertyName shadowMapName = ShaderLab_Property("_ShadowMapTexture");
    // A point light's map is a cube, every other type uses a 2D texture; the dimension has to fit
    // the sampler in the shader.
    passContext.GetProperties().SetTextureID(shadowMapName.index, TextureID(shadows.textureID),
                                             data.m_Type == kLightPoint ? kTexDimCUBE : kTexDim2D);
    if (data.m_Type == kLightPoint)
    {
        const Vector3f position = data.GetPosition();
        // The fourth component is the reciprocal range, so the shader can multiply instead of
        // divide: a range of 20 gives 0.05. A range of zero gives 0 rather than infinity.
        builtins.vectors[kShadowVecLightPositionRange] =
            Vector4f(position.x, position.y, position.z, data.m_Range > 0.0f ? 1.0f / data.m_Range : 0.0f);
    }
    const Vector2f fade = ComputeLightFadeScaleOffset(loop.shadowFadeDistance, loop.shadowFadeLength);
    builtins.vectors[kShadowVecLightmapFade] = Vector4f(fade.x, fade.y, 1.0f, 1.0f);
    const Camera* camera = loop.context != nullptr ? loop.context->camera : nullptr;
    // Without a camera the fade distance stands in for the far plane.
    const float farClip = camera != nullptr ? camera->GetFar() : loop.shadowFadeDistance;
    builtins.vectors[kShadowVecLightShadowData] =
        CalculateLightShadowData(farClip, data.m_Shadows.m_Strength, loop.shadowFadeDistance, loop.shadowFadeLength);
    // Half a texel in texture coordinates: a width of 2048 gives about 0.000244. A width or height
    // of zero gives no offset instead of a division by zero.
    const float u = shadows.width > 0 ? 0.5f / float(shadows.width) : 0.0f;
    const float v = shadows.height > 0 ? 0.5f / float(shadows.height) : 0.0f;
    // The four diagonal corners around the sample point, half a texel away on each axis, for
    // filtering.
    builtins.vectors[kShadowVecShadowOffsets0 + 0] = Vector4f(-u, -v, 0.0f, 0.0f);
    builtins.vectors[kShadowVecShadowOffsets0 + 1] = Vector4f(u, -v, 0.0f, 0.0f);
    builtins.vectors[kShadowVecShadowOffsets0 + 2] = Vector4f(-u, v, 0.0f, 0.0f);
    builtins.vectors[kShadowVecShadowOffsets0 + 3] = Vector4f(u, v, 0.0f, 0.0f);
    builtins.dirty = true;
}

// Turns a cascaded map into a screen-space mask. When it fails after the device and light checks,
// the raw map has been given back, so the caller must forget it.
bool ForwardShaderRenderLoop::CollectScreenSpaceShadows(ForwardShaderRenderLoop& loop, ShadowedLightData& record,
                                                        GlobalShaderState& passContext, CachedShadowMap& mask)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || loop.context == nullptr || record.light == nullptr)
        return false;
    // Rendering the shadow map has changed the matrices, and the mask is laid out as the camera
    // sees the scene.
    if (loop.context->camera != nullptr)
        LoadCameraMatrices(*loop.context->camera, false);
    // The collection reads the raw map as a receiver would, so the map is bound with its matrices
    // beforehand.
    SetShadowReceiverProperties(loop, *record.light, record.shadows, *device, passContext);
    const ShadowMapServices& services = GetShadowMapServices();
    if (services.renderScreenSpaceShadowMask != nullptr)
        return services.renderScreenSpaceShadowMask(*record.light, record.shadows, *loop.context, mask);
    // Nothing collects: the map goes back as a collection would return it.
    if (record.shadows.texture != nullptr)
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->ReleaseTempBuffer(record.shadows.texture);
    return false;
}

// Completes one light's record: renders its map unless it is reused, turns a cascaded one into a
// mask, and offers the result to the cache. On failure the record ends with hasShadowMap false and
// the light draws unshadowed.
void ForwardShaderRenderLoop::RenderLightShadowMap(ForwardShaderRenderLoop& loop, ShadowedLightData& record,
                                                   GlobalShaderState& passContext)
{
    GfxDevice* device = GetGfxDevice();
    if (record.light == nullptr || record.light->light == nullptr || device == nullptr)
        return;
    const CulledLight& light = *record.light;
    const SharedLightData& data = *light.light;
    SetLightTypeKeywords(data, passContext.keywords);
    // Screen space is off at this stage because the raw map is being made; BindShadowedLight
    // chooses the receivers' keywords later from the finished record.
    SetShadowKeywords(passContext.keywords, data.m_Type, data.m_Shadows.m_Type, loop.shadowProjection, false,
                      (loop.flags & 8u) != 0);
    device->SetViewMatrix(loop.context->worldToCamera);

    const bool reused = record.reused != nullptr;
    if (!reused)
    {
        const ShadowMapServices& services = GetShadowMapServices();
        CachedShadowMap rendered;
        // No job or no service counts as a failed render. A reused record skips this and keeps the
        // true that PrepareShadowedLights gave it.
        record.hasShadowMap = record.shadowJob != nullptr && services.renderShadowMapJob != nullptr &&
                              services.renderShadowMapJob(record.shadowJob, light, rendered);
        if (record.hasShadowMap)
            record.shadows = rendered;
    }
    if (!record.hasShadowMap)
    {
        ClearShadowKeywords(passContext.keywords);
        return;
    }
    record.shadowTexture = record.shadows.texture;
    record.worldToShadow = record.shadows.worldToShadow[0];

    const GraphicsSettings* settings = GetGraphicsSettings();
    const bool cascaded = settings != nullptr && settings->GetTierSettings().useCascadedShadowMaps;
    // Only a directional light with cascades goes through a mask; spot and point lights are
    // sampled from their maps directly.
    if (cascaded && HasShadowTexture(record.shadows) && data.m_Type == kLightDirectional)
    {
        // Reused data of a cascaded directional light is the collected mask
        // already.
        if (!reused)
        {
            // A failed collection has returned the map: the light stays
            // unshadowed for this camera.
            CachedShadowMap mask;
            if (!CollectScreenSpaceShadows(loop, record, passContext, mask))
            {
                // The map has been returned, so every reference to it is wiped. A leftover texture
                // could otherwise be bound or released a second time.
                record.hasShadowMap = false;
                record.shadows = CachedShadowMap();
                record.shadowTexture = nullptr;
                ClearShadowKeywords(passContext.keywords);
                return;
            }
            // Only the texture and its size are replaced. The matrices of the rendered map remain
            // in the record.
            record.shadows.texture = mask.texture;
            record.shadows.textureID = mask.textureID;
            record.shadows.width = mask.width;
            record.shadows.height = mask.height;
            record.shadowTexture = mask.texture;
        }
        record.screenSpace = true;
    }
    else
    {
        // The light type keywords set at the top served the shadow map; this range is switched off
        // so that it does not leak into the passes drawn later.
        for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
            passContext.keywords.Disable(k);
    }
    // Runs after the mask has replaced the map, so the cache stores the version that receivers
    // sample. If the cache is absent or refuses the map, the record owns the texture and
    // ReleaseShadowJob returns it; a reused map is not owned.
    if (!reused)
        record.ownsShadowTexture = loop.context->shadowMaps == nullptr ||
                                   !loop.context->shadowMaps->Insert(data.lightInstanceID, record.shadows);
}

// Renders the maps of all prepared lights and brings the loop's shadow flags up to date. It runs
// before the job scratches are created, so the jobs see the final flags and records.
void ForwardShaderRenderLoop::RenderShadowMaps(ForwardShaderRenderLoop& loop, bool softShadows,
                                               GlobalShaderState& passContext)
{
    GfxDevice* device = GetGfxDevice();
    const bool anyShadows = loop.shadows.main.light != nullptr || !loop.shadows.others.empty();
    // Clears bits 1 and 8 together and sets them anew: bit 1 says that some light has a shadow
    // record, bit 8 that soft shadows are allowed. Bits such as 16, set while the entries were
    // built, are kept.
    loop.flags = uint8_t((loop.flags & ~9u) | (softShadows ? 8u : 0u) | (anyShadows ? 1u : 0u));
    if (device != nullptr && loop.context != nullptr)
    {
        BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
        builtins.vectors[kShadowVecFadeCenterAndType] =
            GetShadowFadeCenterAndType(loop.context->shadowCullData).centerAndType;
        builtins.dirty = true;
    }
    ShadowedLightData& main = loop.shadows.main;
    // Neither a reused map nor a job means there is nothing to finish for this light.
    if (main.light != nullptr && (main.reused != nullptr || main.shadowJob != nullptr))
        RenderLightShadowMap(loop, main, passContext);
    for (ShadowedLightData& record : loop.shadows.others)
        if (record.reused != nullptr || record.shadowJob != nullptr)
            RenderLightShadowMap(loop, record, passContext);
    // The shadow maps were drawn from the lights' point of view; the camera's matrices are loaded
    // again for the passes that follow.
    if (anyShadows && loop.context != nullptr && loop.context->camera != nullptr)
        LoadCameraMatrices(*loop.context->camera, false);
}

// ---- Shadow receivers ----------------------------------------------------------

namespace
{
bool LightCastsShadows(const CulledLight* light)
{
    return light != nullptr && light->light != nullptr && light->light->m_Shadows.m_Type != 0;
}
} // namespace

// Adds a receiver to a light's record and creates the record on first use, so a light has one
// record and its bounds cover all its receivers. The address of the light is stored, so the light
// must outlive the records.
void AppendShadowReceiver(const AABB& bounds, const CulledLight& light, const Plane& nearPlane,
                          dynamic_array<ShadowedLightData>& records, float shadowDistance)
{
    for (ShadowedLightData& record : records)
        if (record.light == &light)
        {
            record.receiverBounds.Encapsulate(MinMaxAABB(bounds));
            return;
        }
    const SharedLightData* data = light.light;
    if (data == nullptr)
        return;
    // Leaves out a local light whose reach begins beyond the shadow distance. At 60 from the near
    // plane with a range of 10 and a shadow distance of 40, 60 - 10 = 50 is too far; with a range
    // of 25 it is 35 and the light stays. A directional light has no meaningful position and skips
    // the test.
    if (data->m_Type != kLightDirectional &&
        nearPlane.GetDistanceToPoint(data->GetPosition()) - data->GetEffectiveRange() > shadowDistance)
        return;
    ShadowedLightData record;
    record.light = &light;
    record.receiverBounds = MinMaxAABB(bounds);
    records.push_back(record);
}

// Enters one receiving object under each light that shadows it. Called in list order, so the
// outcome for the main light depends on which object comes first.
void AddShadowReceiverLights(ForwardShadowReceivers& receivers, const ObjectLightsBlock& block, const AABB& bounds,
                             const Plane& nearPlane, float shadowDistance, bool localShadows)
{
    const CulledLight* main = block.mainLight;
    if (LightCastsShadows(main))
    {
        // The first shadow-casting main light met becomes the main light of the whole list.
        // Objects whose main light is a different one put it among the others, and only when local
        // shadows are on.
        if (receivers.main.light == nullptr)
            receivers.main.light = main;
        if (receivers.main.light == main)
            receivers.main.receiverBounds.Encapsulate(MinMaxAABB(bounds));
        else if (localShadows)
            AppendShadowReceiver(bounds, *main, nearPlane, receivers.others, shadowDistance);
    }
    if (!localShadows)
        return;
    const CulledLight* const* lights = block.GetLights();
    for (int l = 0; l < block.pixelLightCount; ++l)
    {
        const CulledLight* light = lights[l];
        // The list's main light may be a plain pixel light for this object. It already has its
        // record, and a second one would render its map twice.
        if (LightCastsShadows(light) && light->castsShadows != 0 && light != receivers.main.light)
            AppendShadowReceiver(bounds, *light, nearPlane, receivers.others, shadowDistance);
    }
}

// ---- Preparation -------------------------------------------------------------

namespace
{
// A probe-lit node's harmonics from the scene's probes (its fixed probe, or
// interpolated in its tetrahedron) and, per visible light, the baked
// occlusion its probes record for the light.
void SampleForwardProbeLighting(const LightProbeData& probes, const BaseRendererNode& node,
                                const CulledLightList& lights, SphericalHarmonicsL2& harmonics,
                                dynamic_array<float>& occlusion)
{
    LightProbeSample sample;
    // The node keeps the sample as raw storage, so it is copied into a typed object rather than
    // read through a cast pointer.
    std::memcpy(&sample, node.lightProbeSample, sizeof(sample));
    // A fixed probe is used directly by its index; otherwise the sample names a tetrahedron whose
    // probes are blended. The same choice applies to the occlusion below, so both come from the
    // same probes.
    const bool fixedProbe = (node.flags & kRendererLightProbesFromHint) != 0;
    if (fixedProbe)
        GetProbeSH(probes, sample.index, harmonics);
    else
        InterpolateProbeSH(probes, sample, harmonics);
    // One value per visible light, in the order of the light list, so a light's index finds its
    // occlusion. Each element is written in the loop, so none is left uninitialized.
    occlusion.resize_uninitialized(lights.lights.size());
    for (size_t l = 0; l < lights.lights.size(); ++l)
    {
        const SharedLightData* light = lights.lights[l].light;
        const int32_t index = light != nullptr ? light->m_BakingOutput.probeOcclusionLightIndex : -1;
        occlusion[l] = fixedProbe ? GetProbeOcclusionForLight(probes, sample.index, index)
                                  : InterpolateOcclusionForLight(probes, sample, index);
    }
}
} // namespace

// Builds the loop for one list and renders it. Objects that cannot be drawn get no entries, but
// the rest of the frame's steps in Render, such as the clear and the camera events, still run.
void RenderForwardObjects(RenderLoopContext& context, RenderObjectDataList& list, CullResults& cullResults,
                          bool opaque, bool afterDeferred, bool clearFirst, uint8_t stereoFlags)
{
    (void)cullResults;
    const QualitySettings* quality = GetQualitySettings();
    int pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const bool softVegetation = quality != nullptr && quality->GetCurrent().softVegetation;
    // Path 0 is vertex lighting. No object then gets pixel lights, and no forward sub-shader is
    // looked for.
    const bool vertexLit = context.renderPath == 0;
    if (vertexLit)
        pixelLightCount = 0;
    // RGBM lightmaps need a capability level this system's devices do not
    // report; lightmaps are always plain here.
    const bool rgbm = false;

    ForwardShaderRenderLoop* loop = NewSharedObject<ForwardShaderRenderLoop>(kMemTempJobAlloc);
    if (loop == nullptr)
        return;
    // Keeps the context alive for the jobs; the loop's destructor gives the reference back.
    context.AddRefThreadSafe();
    loop->context = &context;
    loop->opaque = opaque;
    loop->objects.assign(list.begin(), list.end());
    // The value marks an object without lights, which is how skipped objects stay until the loop
    // below reaches them.
    loop->lightOffsets.resize_initialized(loop->objects.size(), 0xFFFFFFFFu);
    loop->lightsBuffer.reserve(loop->objects.size() * 168);
    loop->lighting = GetSceneLightingData();
    if (gForwardServices.getLightTextures != nullptr)
        loop->lightTextures = gForwardServices.getLightTextures();
    loop->shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    loop->entries.reserve(loop->objects.size());
    // Left unset for objects that are skipped. That does no harm, because a key is read only
    // through an entry, and entries are added after the key is written.
    loop->sortKeys.resize_uninitialized(loop->objects.size());

    static const CulledLightList kNoLights;
    // Shadows fall only on the opaque list; additional lights cast them only
    // with local light shadows in the build.
    const BuildSettings* build = GetBuildSettings();
    const GfxDevice* device = GetGfxDevice();
    const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    // The device and quality tests stand before the calls that depend on them. A shadow distance
    // of zero turns shadows off as well.
    const bool shadowsPossible = opaque && !vertexLit && build != nullptr && build->GetHasShadows() &&
                                 device != nullptr && GetGraphicsCaps().hasNativeShadowMap && quality != nullptr &&
                                 quality->GetCurrent().shadows != 0 && shadowDistance > 0.0f;
    const bool localShadows = shadowsPossible && build->GetHasLocalLightShadows();
    const bool distanceShadowmask =
        loop->lighting.useShadowmask && quality != nullptr && quality->GetCurrent().shadowmaskMode == 1;
    const CulledLightList& visibleLights = context.visibleLights != nullptr ? *context.visibleLights : kNoLights;
    // The per-node light lists are built by jobs, and GetNodeLights below reads their result.
    if (context.nodeLightLists != nullptr)
        context.nodeLightLists->Wait();
    ObjectLightsSettings lightsContext;
    lightsContext.ambient = GetRenderSettingsLighting().renderingAmbientProbe;
    // These two are reused from object to object. The pointers handed to the light assignment are
    // therefore good only for the object being worked on.
    SphericalHarmonicsL2 probeHarmonics;
    dynamic_array<float> probeOcclusion(kMemTempAlloc);

    const RenderNodeQueue* queue = context.nodeQueue;
    for (size_t i = 0; i < loop->objects.size() && queue != nullptr; ++i)
    {
        RenderObjectData& object = loop->objects[i];
        // A record that names no node of the queue, or a slot the node does
        // not have, draws nothing.
        if (object.nodeIndex >= queue->size() || (*queue)[object.nodeIndex].materials == nullptr ||
            object.materialSlot >= uint32_t(std::max((*queue)[object.nodeIndex].materialCount, 0)))
            continue;
        const BaseRendererNode& node = (*queue)[object.nodeIndex];
        const bool lightmapped = !IsLightmapIndexNone(node.lightmapIndex);
        // Bit 1 means lightmapped, 2 a vertex-lit sub-shader, 8 no additive pass, 16 no lighting
        // passes. The light assignment uses them to see which lights the object can make use of.
        uint32_t lightFlags = lightmapped ? 1u : 0u;
        // Probe-lit nodes take the probes' harmonics and, per light, its
        // baked probe occlusion at the node; without scene probes a node
        // takes the ambient like any other.
        const bool probeLit =
            IsNodeLitByProbes(node, loop->lighting.probes.HasPositions(), loop->lighting.probes.HasTetrahedra());
        if (probeLit)
        {
            lightFlags |= kObjectLightsProbeLit;
            SampleForwardProbeLighting(loop->lighting.probes, node, visibleLights, probeHarmonics, probeOcclusion);
        }
        lightsContext.probeHarmonics = probeLit ? &probeHarmonics : nullptr;
        lightsContext.probeOcclusion = probeLit && !probeOcclusion.empty() ? probeOcclusion.data() : nullptr;

        const ShaderLab::ParsedShader* parsed = GetRenderShaderForm(object.shader);
        int subShader = object.subShaderIndex;
        // A negative index means that no sub-shader is chosen yet. The forward path is tried
        // first; if the shader has none for it, the vertex-lit one fitting the lightmap is taken
        // and bit 2 marks the object as vertex lit even on the forward path.
        if (subShader < 0 && parsed != nullptr)
        {
            if (!vertexLit)
                subShader = parsed->pathSubShader[ShaderLab::kRenderPathForward];
            if (subShader < 0)
            {
                subShader = parsed->pathSubShader[lightmapped ? ShaderLab::kRenderPathVertexLitLightmapped
                                                               : ShaderLab::kRenderPathVertexLit];
                lightFlags |= 2u;
            }
        }
        // Stored in the loop's copy, which the jobs read, and in the caller's list, which
        // therefore carries the choice after the call.
        object.subShaderIndex = int16_t(subShader);
        list[i].subShaderIndex = int16_t(subShader);
        // Covers a shader without a parsed form and one that offers no sub-shader for either path.
        if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
            continue;
        const ShaderLab::SubShader& sub = parsed->GetSubShader(subShader);
        if ((lightFlags & 2u) == 0)
        {
            if (!sub.lightingPasses)
                lightFlags |= 16u;
            if (!sub.forwardAdd)
                lightFlags |= 8u;
        }
        const bool vertexLitObject = vertexLit || (lightFlags & 2u) != 0;
        uint32_t lightCount = 0;
        bool otherGroups = false;
        const NodeLightEntry* nodeLights =
            context.nodeLightLists != nullptr
                ? context.nodeLightLists->GetNodeLights(object.nodeIndex, lightCount, &otherGroups)
                : nullptr;
        // 0 is the default without distance shadow masks. A node with a proxy volume gets 1, and
        // otherwise the fade follows the distance from the camera to the centre of the node's
        // bounds.
        float shadowmaskFade = 0.0f;
        if (node.lightProbeProxyVolumeIndex != 0xFFFFu && node.lightProbeProxyVolumeIndex != 0xFFFFFFFFu)
            shadowmaskFade = 1.0f;
        else if (distanceShadowmask)
            shadowmaskFade = ComputeShadowmaskFade(context.cameraPosition, node.worldBounds.GetCenter(), shadowDistance);
        lightsContext.flags = lightFlags;
        lightsContext.maximumPixelLights = pixelLightCount;
        // The blocks are appended to one buffer that can move as it grows, so an offset is kept
        // for each object and the pointer is looked up again when it is needed.
        loop->lightOffsets[i] = AssignObjectLights(loop->lightsBuffer, nodeLights, lightCount, visibleLights, node,
                                                   otherGroups, lightsContext, shadowmaskFade);
        const ObjectLightsBlock* block = GetObjectLightsBlock(loop->lightsBuffer, loop->lightOffsets[i]);
        // Only objects that receive shadows and lie within the shadow region widen a light's
        // bounds, since larger bounds spread the shadow map over more of the scene. Additional
        // lights count only if the sub-shader has an additive pass to show them.
        if (shadowsPossible && block != nullptr && (node.flags & kRendererReceiveShadows) != 0 &&
            IsInShadowReceiverRegion(context.shadowCullData, node.worldBounds))
            AddShadowReceiverLights(loop->shadows, *block, node.worldBounds,
                                    context.cullingParameters.cullingPlanes[kPlaneFrustumNear], shadowDistance,
                                    localShadows && sub.forwardAdd);

        loop->sortKeys[i] = MakeForwardSortKey(object, node);
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedData;
        const bool hasAdditional = block != nullptr && block->pixelLightCount > 0;
        int usable = 0;
        // Stops at two, because the only question is whether the object has more than one usable
        // pass. The answer has to be known before the first entry is made, as it goes into every
        // key.
        for (int p = 0; p < sub.GetPassCount() && usable < 2; ++p)
        {
            const ShaderLab::Pass* pass = sub.GetPass(p);
            if (IsForwardPassUsable(softVegetation, pass->passFlags, pass->lightMode, lightmapped, rgbm,
                                    vertexLitObject, hasAdditional, material))
                ++usable;
        }
        bool first = true;
        // The pass index has to fit the low bits of the key, so passes beyond the mask get no
        // entry.
        for (int p = 0; p < sub.GetPassCount() && p <= int(kForwardPassIndexMask); ++p)
        {
            ShaderLab::Pass* pass = sub.GetPass(p);
            if (!IsForwardPassUsable(softVegetation, pass->passFlags, pass->lightMode, lightmapped, rgbm,
                                     vertexLitObject, hasAdditional, material))
                continue;
            // The pass index sits in the low bits and the light mode above it, so the sort and the
            // render job can read both without touching the pass.
            uint32_t key = uint32_t(p) | (uint32_t(pass->lightMode & 0xFF) << kForwardPassKindShift);
            // Marks the first pass that is usable, which need not be pass 0: if pass 0 is
            // rejected, pass 1 carries the flag.
            if (first)
                key |= kForwardPassFirstOfObject;
            if (usable > 1)
                key |= kForwardPassObjectHasMany;
            // The flag covers probe-lit nodes as well as lightmapped ones, so the render job
            // treats both alike where it tests it.
            if (lightmapped || probeLit)
                key |= kForwardPassLightmapped;
            if (pass->kind == ShaderLab::kPassKindGrab)
            {
                key |= kForwardPassGrab;
                // One grab pass anywhere in the list is enough to keep the whole list in a single
                // job.
                loop->flags = uint8_t(loop->flags | 16u);
            }
            first = false;
            loop->entries.push_back(ForwardPassEntry{pass, int32_t(i), key});
        }
    }

    if (shadowsPossible)
    {
        const ShadowFadeCenterAndType fade = GetShadowFadeCenterAndType(context.shadowCullData);
        loop->shadowFadeDistance = fade.shadowDistance;
        loop->shadowFadeLength = fade.fadeEnd;
        // Started only after the loop over all objects, when the receiver bounds have stopped
        // growing.
        ForwardShaderRenderLoop::PrepareShadowedLights(*loop);
    }

    Camera* camera = context.camera;
    // Used for both lists: the comparators for opaque and transparent entries share the
    // distance-bucket step.
    loop->distanceSort = OpaqueSortsByDistance(camera != nullptr ? camera->GetOpaqueSortMode() : 0);

    // From here on the sort may be moving the entries, so they must not be read or changed until
    // the fence is done. Render passes the fence on to the jobs and then gives up the loop.
    const JobGroupHandle fence = ScheduleForwardSort(*loop);
    ForwardShaderRenderLoop::Render(*loop, fence, afterDeferred, clearFirst, opaque, stereoFlags);
}
