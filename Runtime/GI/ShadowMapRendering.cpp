// Rendering a light's shadow map: the temporary "Shadowmap" texture, one
// pass per cascade, cube face or spot view with the light's command-buffer
// events, and the draw jobs that draw each pass's share of the casters with
// their shadow-caster passes in key order.
#include "Runtime/GI/ShadowMapRendering.h"

#include "Runtime/GI/ScreenSpaceShadows.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <algorithm>
#include <new>

namespace
{
// These index the device's built-in shader vectors. The light's values are written straight into
// that array, so each group of writes below ends by setting the dirty flag.
constexpr int kShadowVecWorldSpaceLightPos0 = 34;
constexpr int kShadowVecLightPositionRangeValue = 42;
constexpr int kShadowVecLightShadowBiasValue = 52;

// One part of one caster, waiting to be sorted. The indices point into the job's own caster chunk
// and into the header's shared part list, so an item stays small (16 bytes) and cheap to move
// while sorting.
struct ShadowDrawItem
{
    uint64_t key;
    int32_t casterIndex;
    int32_t partIndex;
};
// Item arrays below this many bytes stay on the stack.
constexpr size_t kShadowDrawItemsOnStackBytes = 2000;
// The minus one keeps the array strictly below the limit: 1999 / 16 gives 124 items, or 1984
// bytes, while 125 items would be exactly 2000.
constexpr size_t kShadowDrawItemsOnStack = (kShadowDrawItemsOnStackBytes - 1) / sizeof(ShadowDrawItem);

// Casters of these types are drawn with the normal bias set to zero. The class also takes part in
// the batch decision, because the bias is a device-wide value and cannot change inside an open
// batch.
bool IsShadowBiasFreeRendererType(uint32_t type)
{
    return type >= 5 && type <= 8;
}

// Appends one item per part and advances count, without any bounds check on items. The caller must
// have room for the sum of the part ranges of all the casters it passes in.
void AddShadowCasterDrawItems(const ShadowCaster& caster, int32_t casterIndex, const RenderNodeQueue& queue,
                              const dynamic_array<ShadowCasterPart>& parts, const Matrix4x4f& cullWorldToClip,
                              ShadowDrawItem* items, size_t& count)
{
    // A caster with no valid node adds no items. RenderShadowCasters relies on this, since it
    // later indexes the queue by nodeIndex without checking again.
    if (caster.nodeIndex < 0 || size_t(caster.nodeIndex) >= queue.size())
        return;
    const RenderNode& node = queue[size_t(caster.nodeIndex)];
    // A node without a renderer counts as flags 0, so it is neither two-sided nor of a bias-free
    // type.
    const uint32_t rendererFlags = node.renderer != nullptr ? node.renderer->GetFlags() : 0u;
    const bool twoSided = ((rendererFlags & kRendererCastShadowsMask) >> kRendererCastShadowsShift) == 2u;
    const bool staticBatch = node.staticBatchSubMeshCount != 0;
    for (int32_t p = caster.firstPart; p < caster.endPart; ++p)
    {
        const ShadowCasterPart& part = parts[size_t(p)];
        const uint32_t sortID = part.material != nullptr ? uint32_t(part.material->materialID) : 0u;
        // The draw loop reads the result back: bit 63 must be the two-sided bit and the 23 bits
        // below it the material's, or its batch breaks would not match the sort order. All parts
        // of a caster pass the same bounds centre.
        items[count++] = ShadowDrawItem{MakeShadowDrawKey(twoSided, sortID, uint32_t(node.staticBatchMeshID),
                                                          uint32_t(part.subMeshIndex), staticBatch,
                                                          node.staticBatchFirstSubMesh, cullWorldToClip,
                                                          node.worldBounds.GetCenter()),
                                        casterIndex, p};
    }
}
} // namespace

ShadowMapJobHeaderScratch::ShadowMapJobHeaderScratch(MemLabel label, const GlobalShaderState& context)
    : GfxDeviceAsyncCommand::ArgScratch(label), passContext(label), casters(kMemTempJobAlloc)
{
    // The context is copied, not referenced, so that each job can switch keywords while it draws
    // without disturbing the other jobs or the loop's own context.
    passContext.CopyFrom(context);
    // The per-draw flag ("INSTANCING_ON") and the stereo keywords
    // ("DOROD_SINGLE_PASS_STEREO", "STEREO_INSTANCING_ON",
    // "STEREO_MULTIVIEW_ON") are the draws' own.
    for (const int keyword : {25, 27, 29, 30})
        passContext.keywords.Disable(keyword);
}

namespace
{
// The raster state's "no culling" and the built-in "INSTANCING_ON" keyword.
constexpr int kShadowCullOff = 0;
constexpr int kShadowKeywordInstancingOn = 25;
} // namespace

// Tests run from the widest change to the narrowest. With previous key 0x000005, a next key of
// 0x800005 gives the two-sided reason and 0x000006 the material reason; 0x800006 differs in both
// and still reports two-sided, because that bit is tested first.
int ShadowBatchBreakReason(const ShadowBatchItemState* previous, const ShadowBatchItemState& next,
                           int continueCode)
{
    if (previous == nullptr)
        return kShadowBatchBreakState;
    if (next.materialKey == previous->materialKey)
    {
        // A changed bias class or scale sign overrides continueCode, as both are device state that
        // has to be set before the next draw.
        if (next.biasFree != previous->biasFree || next.scaleSign != previous->scaleSign)
            return kShadowBatchBreakState;
        return continueCode;
    }
    // The key's top bit is the two-sided bit, the rest the material's.
    const uint32_t twoSidedBit = 1u << 23;
    if ((next.materialKey & twoSidedBit) != (previous->materialKey & twoSidedBit))
        return kShadowBatchBreakTwoSided;
    if ((next.materialKey & ~twoSidedBit) != (previous->materialKey & ~twoSidedBit))
        return kShadowBatchBreakMaterial;
    return kShadowBatchBreakState;
}

int CanContinueShadowBatch(RenderNodeBatcher& batcher, const RenderNode& node, uint32_t nodeInstancingFlags,
                           int32_t batchTransformType)
{
    // The transform class is compared before the batcher is asked, so CheckPassState only sees
    // nodes of the class the batch was opened with.
    if (node.transformType != batchTransformType)
        return kShadowBatchBreakState;
    switch (batcher.CheckPassState(node, nodeInstancingFlags))
    {
    case kPassStateFits:
        return kShadowBatchContinues;
    case kPassStateNoInstancingLayout:
        return kShadowBatchBreakNoInstancingData;
    case kPassStateBlockDoesNotFit:
        return kShadowBatchBreakInstancing;
    // Any other answer means the pass must be applied again, which the caller does for every
    // non-zero reason.
    default:
        return kShadowBatchBreakState;
    }
}

// Collects the parts of the casters that belong to this pass, sorts them by key, then walks them
// once, keeping a batch open as long as the state allows. Device state is changed only between
// batches, and the bias vector, cull override and transforms are put back at the end, so that
// passes can follow one another.
void RenderShadowCasters(int pass, ShadowMapJobHeader& header, ShadowMapJobHeaderScratch& scratch,
                         const uint8_t* faceFlags, GfxDevice& device)
{
    GfxDeviceTransformState saved;
    device.SaveTransformState(saved);
    const RenderNodeQueue& queue = header.nodeQueue;
    size_t partCount = 0;
    // This is an upper bound: it counts the parts of casters that the pass may later leave out. A
    // range whose end lies before its start counts as zero, matching the loop that adds the items.
    for (const ShadowCaster& caster : scratch.casters)
        partCount += size_t(std::max(0, caster.endPart - caster.firstPart));
    ShadowDrawItem stackItems[kShadowDrawItemsOnStack];
    dynamic_array<ShadowDrawItem> heapItems(kMemTempJobAlloc);
    // The pointer refers to the stack array unless there are more than 124 parts. The heap array
    // needs no initialising, because only the first count items, all written below, are ever read.
    ShadowDrawItem* items = stackItems;
    if (partCount > kShadowDrawItemsOnStack)
    {
        heapItems.resize_uninitialized(partCount);
        items = heapItems.data();
    }
    size_t count = 0;
    for (size_t c = 0; c < scratch.casters.size(); ++c)
    {
        const ShadowCaster& caster = scratch.casters[c];
        bool take;
        // For a cascade, bit number pass of the mask decides: a mask of 5 (binary 101) draws the
        // caster in cascades 0 and 2 but not in 1. A point light's face uses the flags computed by
        // the job, and a spot light has one pass and so looks at bit 0.
        if (header.lightType == kShadowLightDirectional)
            take = (caster.cascadeMask & (1 << pass)) != 0;
        else if (faceFlags != nullptr)
            take = faceFlags[c] != 0;
        else
            take = (caster.cascadeMask & 1) != 0;
        if (take)
            AddShadowCasterDrawItems(caster, int32_t(c), queue, header.parts, header.cullData.cullWorldToClip, items,
                                     count);
    }
    // Sorting brings parts with the same two-sidedness and material next to each other, which is
    // what lets the loop below batch them. Parts with equal keys may come out in any order.
    std::sort(items, items + count, [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return a.key < b.key; });
    // This adds the number of parts drawn by this job, so a caster with three parts counts three
    // times, and again in each further pass that takes it.
    device.GetFrameStatsRecord().GetClientStats().shadowCasters += uint32_t(count);
    // Nothing but the transform state has been touched so far, so it is all that has to be put
    // back on this way out.
    if (count == 0)
    {
        device.RestoreTransformState(saved);
        return;
    }

    device.SetGlobalDepthBias(1.0f, 1.0f);
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    // Kept both as the source for each class switch and to restore the vector afterwards. Only z,
    // the normal bias, is dropped for the bias-free types; for point and spot lights z is already
    // 0, so the two versions are equal there.
    const Vector4f bias = builtins.vectors[kShadowVecLightShadowBiasValue];
    const Vector4f biasWithoutNormal(bias.x, bias.y, 0.0f, bias.w);
    RenderNodeBatcher batcher(device, &scratch, queue, scratch.dynamicBatching, true, device.GetRenderJobCount() > 1);
    GlobalShaderState& passContext = scratch.passContext;
    bool haveBatch = false;
    ShadowBatchItemState last;
    int32_t batchTransformType = 0;
    const int savedCullOverride = device.GetFrameFlags().cullModeOverride;
    // The pass outlives a single item: it is looked up when the material or bias class changes and
    // reused by the items that follow. While it is null, items are skipped.
    ShaderLab::Pass* casterPass = nullptr;
    int casterPassIndex = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ShadowCaster& caster = scratch.casters[size_t(items[i].casterIndex)];
        const ShadowCasterPart& part = header.parts[size_t(items[i].partIndex)];
        const RenderNode& node = queue[size_t(caster.nodeIndex)];
        const uint32_t type = node.renderer != nullptr ? (node.renderer->GetFlags() & kRendererTypeMask) : 0u;
        const bool biasFree = IsShadowBiasFreeRendererType(type);
        // Transform class 0 gets the neutral sign 0, which differs from both 1 and -1, so moving
        // between such a node and any other closes the batch.
        const int scaleSign = node.transformType == 0 ? 0 : ((node.flags & kRenderNodeNegativeScale) != 0 ? -1 : 1);
        ShadowBatchItemState state;
        // The shift leaves the top 24 bits: a key of 0x8000050000000000 becomes 0x800005, with the
        // two-sided bit now at bit 23 and the material's part 5.
        state.materialKey = uint32_t(items[i].key >> 40);
        state.biasFree = biasFree;
        state.scaleSign = scaleSign;
        // The same flags go to the batcher's check and to ApplyPass, so a node is tested against
        // the pass state under the flags it would be drawn with.
        const uint32_t instancing = uint32_t(node.batchKeys[0]) & 6u;
        // Within one material key the batch asks whether the node can join.
        int reason = kShadowBatchBreakState;
        if (haveBatch)
        {
            const bool sameState = state.materialKey == last.materialKey && state.biasFree == last.biasFree &&
                                   state.scaleSign == last.scaleSign;
            // The batcher is asked only if material, bias class and scale sign all match.
            // Otherwise the 0 is a filler: ShadowBatchBreakReason finds the difference itself and
            // returns its own reason before it looks at continueCode.
            const int continueCode =
                sameState ? CanContinueShadowBatch(batcher, node, instancing, batchTransformType) : 0;
            reason = ShadowBatchBreakReason(&last, state, continueCode);
        }
        if (reason != kShadowBatchContinues)
        {
            // The queued entries must be drawn before anything below changes, or they would pick
            // up the next batch's bias, winding, cull mode and pass.
            batcher.Flush();
            const bool classChanged = !haveBatch || biasFree != last.biasFree;
            const bool materialChanged = !haveBatch || state.materialKey != last.materialKey;
            if (classChanged)
            {
                builtins.vectors[kShadowVecLightShadowBiasValue] = biasFree ? biasWithoutNormal : bias;
                builtins.dirty = true;
            }
            // Signs 0 and 1 both count as not negative; only -1 turns the odd-scale state on.
            device.SetOddNegativeScale(scaleSign < 0);
            // Two-sided casters draw both faces; the others as their pass
            // says.
            const bool twoSided = (items[i].key >> 63) != 0;
            const bool lastTwoSided = haveBatch && (last.materialKey >> 23) != 0;
            // The override is touched only on the first batch and when two-sidedness changes. Here
            // last still describes the previous batch, so this must stay above the assignment to
            // last.
            if (!haveBatch || twoSided != lastTwoSided)
                device.SetCullModeOverride(twoSided ? kShadowCullOff : -1);
            // A break for scale sign, transform class or instancing alone keeps the pass already
            // found, and ApplyPass below merely applies it again.
            if (classChanged || materialChanged)
                casterPass = FindShadowMapCasterPass(part.shader, part.subShaderIndex, casterPassIndex);
            // The state is recorded even if no caster pass was found, so the next items of that
            // material are compared with it instead of being treated as the first item.
            haveBatch = true;
            last = state;
            batchTransformType = node.transformType;
            if (casterPass != nullptr)
                batcher.ApplyPass(passContext,
                                  MakeBatcherPass(part.material, const_cast<Shader*>(part.shader), casterPass,
                                                  casterPassIndex),
                                  instancing, false);
        }
        // Parts whose shader has no shadow-caster pass are left out here, although they were
        // counted in the statistics above.
        if (casterPass != nullptr)
            batcher.Add(BatchEntry{caster.nodeIndex, part.subMeshIndex});
    }
    // The last batch is still queued when the loop ends and must be drawn before the bias and cull
    // mode are put back.
    batcher.Flush();
    batcher.GetPropertySheet().Discard();
    // Restoring the full bias matters because RenderShadowMap sets it once for all six faces of a
    // point light, and the last batch may have left the version without normal bias in place.
    builtins.vectors[kShadowVecLightShadowBiasValue] = bias;
    builtins.dirty = true;
    device.RestoreTransformState(saved);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetOddNegativeScale(false);
    device.SetCullModeOverride(savedCullOverride);
    // Leaves the keyword off, as the scratch's constructor set it, whatever the last applied pass
    // did with it.
    passContext.keywords.Disable(kShadowKeywordInstancingOn);
}

// Entry point of each job. It uses the device stored in the scratch and falls back to the current
// one; without either, nothing is drawn.
void ShadowMapDrawJob(GfxDeviceAsyncCommand::ArgScratch* argScratch, GfxDeviceAsyncCommand::Arg* argument)
{
    ShadowMapJobHeaderScratch& scratch = *static_cast<ShadowMapJobHeaderScratch*>(argScratch);
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(argument);
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (device == nullptr)
        return;
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    if (header.lightType == kShadowLightPoint)
    {
        // Only the casters inside the face's four side planes.
        Plane planes[kPlaneFrustumCount];
        // Projection times view maps world space to the face's clip space, so the planes come out
        // in world space and can be tested against the casters' bounds directly. Only the first
        // four are used, so no caster is rejected for lying before the near or beyond the far
        // plane.
        ExtractProjectionPlanes(header.cubeFaceProjections[scratch.pass] * header.cubeFaceViews[scratch.pass], planes);
        dynamic_array<uint8_t> flags(kMemTempJobAlloc);
        flags.resize_initialized(scratch.casters.size(), 0);
        // The flags run parallel to the scratch's own chunk, not to the header's full list. A
        // caster without bounds gets 0 and is drawn in no face.
        for (size_t c = 0; c < scratch.casters.size(); ++c)
            flags[c] = scratch.casters[c].bounds != nullptr &&
                               IntersectAABBPlaneBounds(*scratch.casters[c].bounds, planes, 4)
                           ? 1
                           : 0;
        RenderShadowCasters(scratch.pass, header, scratch, flags.data(), *device);
    }
    else
        RenderShadowCasters(scratch.pass, header, scratch, nullptr, *device);
    device->SetWireframe(wireframe);
}

namespace
{
// Runs the light's command buffers for one event, limited to the passes in mask. The header's
// light must not be null. The cast is needed because ExecuteAtEvent takes a mutable queue while
// the header is const here.
void RunShadowLightEvent(const ShadowMapJobHeader& header, int event, uint32_t mask, GlobalShaderState& context)
{
    header.light->commandBuffers.ExecuteAtEvent(event, mask, context, const_cast<RenderNodeQueue*>(&header.nodeQueue));
}

// The scratches of one pass, their chunks of the casters.
void RunShadowPassJobs(ShadowMapJobHeader& header, int pass, int jobs, bool dynamicBatching,
                       const GlobalShaderState& passContext, GfxDevice& device)
{
    if (jobs <= 0)
        return;
    void* memory = MemoryAllocate(sizeof(GfxDeviceAsyncCommand::ArgScratch*) * size_t(jobs), alignof(void*),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    GfxDeviceAsyncCommand::ArgScratch** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(memory);
    const int32_t casterCount = int32_t(header.casters.size());
    for (int j = 0; j < jobs; ++j)
    {
        // Each job gets its own scratch with its own copy of the pass context, because jobs switch
        // keywords as they draw.
        ShadowMapJobHeaderScratch* scratch = NewSharedObject<ShadowMapJobHeaderScratch>(kMemTempJobAlloc, passContext);
        scratches[j] = scratch;
        if (scratch == nullptr)
            continue;
        int32_t first = 0, count = 0;
        // The chunk depends only on the caster count and the number of jobs, so it is the same for
        // every cascade or face. Choosing the casters that belong to the pass is left to the job,
        // and so is sorting: key order holds within a job's share, not across jobs.
        GetShadowDrawJobChunk(casterCount, jobs, j, first, count);
        scratch->casters.assign(header.casters.begin() + first, header.casters.begin() + first + count);
        scratch->dynamicBatching = dynamicBatching;
        scratch->pass = pass;
    }
    ExecuteRenderJobs(device, &ShadowMapDrawJob, scratches, jobs, &header, JobGroupHandle());
}

// The camera's own shader values that a shadow view replaces: saved before
// the first view and put back after the last, so that the passes lit with
// the map see the camera again.
struct ShadowViewCameraValues
{
    // Save and Restore pair values by position, so the order here must match the order of the
    // stored arrays, and the array sizes and loop counts must grow with the lists.
    static constexpr int kVectorIds[] = {kShaderVecWorldSpaceCameraPos,     kShaderVecProjectionParams,
                                         kShaderVecCameraWorldClipPlanes0,  kShaderVecCameraWorldClipPlanes0 + 1,
                                         kShaderVecCameraWorldClipPlanes0 + 2, kShaderVecCameraWorldClipPlanes0 + 3,
                                         kShaderVecCameraWorldClipPlanes0 + 4, kShaderVecCameraWorldClipPlanes0 + 5};
    static constexpr int kMatrixIds[] = {kShaderMatWorldToCamera, kShaderMatCameraToWorld, kShaderMatCameraProjection,
                                         kShaderMatCameraInvProjection};
    static constexpr int kStereoIds[] = {kShaderMatCameraInvProjection, kShaderMatWorldToCamera,
                                         kShaderMatCameraToWorld};
    Vector4f vectors[8];
    Matrix4x4f matrices[4];
    Matrix4x4f stereo[3];
    bool stereoValid[3] = {};

    void Save(GfxDevice& device)
    {
        const BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
        for (int i = 0; i < 8; ++i)
            vectors[i] = builtins.vectors[kVectorIds[i]];
        for (int i = 0; i < 4; ++i)
            matrices[i] = builtins.matrices[kMatrixIds[i]];
        // Remembers which stereo matrices the device could supply, so that Restore does not write
        // back a matrix that was never read.
        for (int i = 0; i < 3; ++i)
            stereoValid[i] = device.GetStereoMatrix(kStereoEyeBoth, kStereoIds[i], stereo[i]);
    }
    void Restore(GfxDevice& device) const
    {
        GfxDeviceTransforms& transforms = device.GetTransforms();
        for (int i = 0; i < 8; ++i)
            transforms.SetBuiltinVector(kVectorIds[i], vectors[i]);
        for (int i = 0; i < 4; ++i)
            transforms.SetBuiltinMatrix(kMatrixIds[i], matrices[i]);
        for (int i = 0; i < 3; ++i)
            if (stereoValid[i])
                device.SetStereoMatrix(kStereoEyeBoth, kStereoIds[i], stereo[i]);
        // Set once after all the values are written, so that the next draw picks up the camera's
        // values again.
        device.GetBuiltinParamValues().dirty = true;
    }
};

// A matrix that cannot be inverted gives all zeros, so the shaders never receive an uninitialised
// result.
Matrix4x4f ShadowViewInverseOrZero(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!InvertMatrix4x4_Full(m, out))
        out.SetZero();
    return out;
}

// The camera values of the device's current view and projection: the view
// seen from its own eye, or from the light for a point light's face.
void SetShadowViewCameraValues(GfxDevice& device, const Matrix4x4f& projection, const Vector3f* lightPosition)
{
    GfxDeviceTransforms& transforms = device.GetTransforms();
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // The flip negates the third row of the view matrix: a point at view depth -5 comes out at 5.
    // The view is read from the device, so SetViewMatrix must be called before this function.
    const Matrix4x4f worldToCamera = flip * device.GetViewMatrix();
    const Matrix4x4f cameraToWorld = ShadowViewInverseOrZero(worldToCamera);
    // The translation of the camera-to-world matrix is the eye's world position; a point light
    // passes its own position instead.
    const Vector3f eye = lightPosition != nullptr ? *lightPosition : cameraToWorld.GetPosition();
    transforms.SetBuiltinVector(kShaderVecWorldSpaceCameraPos, Vector4f(eye, 0.0f));
    transforms.SetBuiltinMatrix(kShaderMatWorldToCamera, worldToCamera);
    transforms.SetBuiltinMatrix(kShaderMatCameraToWorld, cameraToWorld);
    // Near and far from the projection as given (OpenGL's form): the last
    // row (0, 0, -1, 0) for a perspective one, (0, 0, 0, 1) for an
    // orthographic one.
    const float m22 = projection.Get(2, 2), m23 = projection.Get(2, 3);
    float nearPlane = 0.0f, farPlane = 0.0f;
    // For near 1 and far 3, a perspective matrix has m22 = -2 and m23 = -3, giving -3 / -3 = 1 and
    // -3 / -1 = 3. The orthographic one has m22 = -1 and m23 = -2, giving -1 / -1 = 1 and -3 / -1
    // = 3. Where a divisor would be zero, the plane stays 0.
    if (projection.Get(3, 3) == 0.0f)
    {
        nearPlane = m22 != 1.0f ? m23 / (m22 - 1.0f) : 0.0f;
        farPlane = m22 != -1.0f ? m23 / (m22 + 1.0f) : 0.0f;
    }
    else if (m22 != 0.0f)
    {
        nearPlane = (m23 + 1.0f) / m22;
        farPlane = (m23 - 1.0f) / m22;
    }
    // x tells the shaders whether the device inverts the projection; w is 1 / far, or 1 when no
    // far plane could be derived, to avoid dividing by zero.
    transforms.SetBuiltinVector(kShaderVecProjectionParams,
                                Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane,
                                         farPlane != 0.0f ? 1.0f / farPlane : 1.0f));
    const Matrix4x4f inverseProjection = ShadowViewInverseOrZero(projection);
    // Shaders get the projection as it was given, not the form the device adapts for its own depth
    // range.
    transforms.SetBuiltinMatrix(kShaderMatCameraProjection, projection);
    transforms.SetBuiltinMatrix(kShaderMatCameraInvProjection, inverseProjection);
    device.SetStereoMatrix(kStereoEyeBoth, kShaderMatCameraInvProjection, inverseProjection);
    device.SetStereoMatrix(kStereoEyeBoth, kShaderMatWorldToCamera, worldToCamera);
    device.SetStereoMatrix(kStereoEyeBoth, kShaderMatCameraToWorld, cameraToWorld);
    SetCameraClipPlaneValues(device);
    device.GetBuiltinParamValues().dirty = true;
}
} // namespace

// Prepares the texture and the light's constants, draws the passes by light type, then puts the
// camera's values back. On success the caller takes over the temporary texture and has to return
// it to the buffer manager.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, GlobalShaderState& passContext, uint32_t renderTargetFlags)
{
    GfxDevice* device = GetGfxDevice();
    RenderBufferManager* buffers = GetRenderBufferManager();
    if (device == nullptr || buffers == nullptr)
        return nullptr;
    RenderTexture* map = buffers->GetTempBuffer(header.width, header.height, 1, header.colorFormat,
                                                header.isCube ? 1u : 0u, 0, 1, 0);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    // Bilinear filtering needs the shadow-map format plus either cascades or shadow type 2; every
    // other combination samples single texels.
    const bool bilinear = header.colorFormat == kShadowFormatShadowmap &&
                          (header.useCascadedShadowMaps || header.shadowType == 2);
    map->SetFilterMode(bilinear ? 1 : 0);
    // The texture came from the pool, so a failed creation has to give it back before leaving.
    if (!map->IsCreated() && !map->Create())
    {
        buffers->ReleaseTempBuffer(map);
        return nullptr;
    }
    // The casters, cascades and matrices read below are the job's results. The size, format and
    // shadow type used above are read before this wait, so they must be set when the job is
    // scheduled, not by the job itself.
    WaitForJobGroup(header.jobHandle);
    ShadowViewCameraValues cameraValues;
    cameraValues.Save(*device);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool minusOneToOne = caps.usesOpenGLDepth;
    BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
    // The w component tells shaders the two cases apart: 0 marks a direction, 1 a position.
    if (header.lightType == kShadowLightDirectional)
        builtins.vectors[kShadowVecWorldSpaceLightPos0] = Vector4f(header.lightDirection, 0.0f);
    else
        builtins.vectors[kShadowVecWorldSpaceLightPos0] = Vector4f(header.lightPosition, 1.0f);
    if (header.lightType == kShadowLightPoint)
    {
        // w holds the reciprocal range, so a range of 10 stores 0.1; a range of zero or less
        // stores 0 instead of dividing.
        builtins.vectors[kShadowVecLightPositionRangeValue] =
            Vector4f(header.lightPosition, header.range > 0.0f ? 1.0f / header.range : 0.0f);
        // OpenGL's clip depth runs from -1 to 1, twice the width of the 0 to 1 range, so the same
        // bias has to be doubled there. It is set once here because it is the same for all six
        // faces.
        builtins.vectors[kShadowVecLightShadowBiasValue] =
            Vector4f(header.bias * (minusOneToOne ? 2.0f : 1.0f), 0.0f, 0.0f, 0.0f);
    }
    builtins.dirty = true;

    const int passes = header.lightType == kShadowLightDirectional ? header.fittedCascades
                       : header.lightType == kShadowLightPoint     ? 6
                                                                   : 1;
    // A directional light may have no fitted cascades at all, so the pass count handed to the
    // split is raised to at least 1.
    const ShadowDrawJobSplit split =
        SplitShadowDrawJobs(int32_t(header.casters.size()), device->GetRenderJobCount(), std::max(passes, 1));
    const BuildSettings* build = GetBuildSettings();
    const bool dynamicBatching = build != nullptr && build->GetEnableDynamicBatching();
    // Point lights draw with back faces inverted; the previous mode comes
    // back after the faces.
    const bool savedBackfaceMode = device->GetFrameFlags().userBackfaceMode;
    if (header.lightType == kShadowLightPoint)
        device->SetUserBackfaceMode(true);
    const ColorRGBAf white(1, 1, 1, 1);
    // The events before and after the map cover all passes of the light type, while events 4 and 5
    // get only the bit of the pass they surround.
    const uint32_t wholeMask = header.lightType == kShadowLightPoint ? kShadowPassMaskPointFaces
                               : header.lightType == kShadowLightSpot ? kShadowPassMaskSpot
                                                                     : kShadowPassMaskCascades;
    if (header.lightType == kShadowLightDirectional)
    {
        // All cascades share this one target as tiles, so it is bound and cleared once, before the
        // loop; clearing inside it would wipe the tiles already drawn.
        RenderTexture::SetActive(map, 0, -1, 0, renderTargetFlags);
        ClearRenderTarget(7, white, 1.0f, 0, passContext);
        RunShadowLightEvent(header, 0, wholeMask, passContext);
        const ShadowCascadeSettings& s = header.cascadeSettings;
        // Every condition must hold for soft filtering to count. Its only effect here is to
        // enlarge the normal bias below.
        const bool soft = header.shadowType == 2 && caps.softShadowFiltering && header.useCascadedShadowMaps &&
                          header.hasShadows && header.hasSoftShadows && !caps.forceHardShadows &&
                          header.qualityShadows > 1 && header.qualityShadowDistance > 0.0f;
        for (int k = 0; k < header.fittedCascades && k < s.cascadeCount; ++k)
        {
            const ShadowCascadeInfo& cascade = header.cascades[k];
            // An invalid cascade keeps its tile at the clear value and gets no events either.
            if (!cascade.valid)
                continue;
            // Both matrices must be set before SetShadowViewCameraValues, which reads the view
            // back from the device.
            device->SetProjectionMatrix(cascade.projection);
            device->SetViewMatrix(cascade.worldToLightView);
            SetShadowViewCameraValues(*device, cascade.projection, nullptr);
            // Element 10 is the depth scale of the projection in the device's own form, so the
            // bias follows its depth range and direction. With bias 0.05 and a scale of -0.1, x
            // becomes 0.005. The normal bias grows with the larger texel side: 0.4 with texels of
            // 0.02 by 0.03 gives 0.012, or 0.0438 when soft.
            const float m22 = device->GetDeviceProjectionMatrix()[10];
            const float normalBias = header.normalBias * (soft ? 3.65f : 1.0f);
            builtins.vectors[kShadowVecLightShadowBiasValue] =
                Vector4f(-header.bias * m22, 1.0f, normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0);
            builtins.dirty = true;
            // Tiles fill the texture row by row. With 2 columns and tiles of 1024, cascade 3 lands
            // in column 1, row 1, at (1024, 1024). The max avoids dividing by zero columns.
            const int column = k % std::max(s.columns, 1);
            const int row = k / std::max(s.columns, 1);
            const RectInt tile{column * s.tileWidth, row * s.tileHeight, s.tileWidth, s.tileHeight};
            device->SetViewport(tile);
            // A single cascade leaves a one-texel border at the clear value: a tile of 2048 is
            // drawn from (1, 1) with a size of 2046.
            if (s.cascadeCount == 1)
                device->SetScissorRect(RectInt{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
            RunShadowLightEvent(header, 4, kShadowPassMaskCascade0 << k, passContext);
            RunShadowPassJobs(header, k, split.jobsPerPass, dynamicBatching, passContext, *device);
            RunShadowLightEvent(header, 5, kShadowPassMaskCascade0 << k, passContext);
            // Comes after event 5, so the light's command buffers for this pass run under the same
            // scissor as its draws.
            device->DisableScissor();
        }
    }
    else if (header.lightType == kShadowLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            // Each cube face is a target of its own and so is bound and cleared separately. Event
            // 0 still runs once per map, when face 0 has been cleared.
            RenderTexture::SetActive(map, 0, f, 0, renderTargetFlags);
            ClearRenderTarget(7, white, 1.0f, 0, passContext);
            if (f == 0)
                RunShadowLightEvent(header, 0, wholeMask, passContext);
            device->SetProjectionMatrix(header.cubeFaceProjections[f]);
            device->SetViewMatrix(header.cubeFaceViews[f]);
            // The exact light position is passed as the eye, so all six faces share one camera
            // position.
            SetShadowViewCameraValues(*device, header.cubeFaceProjections[f], &header.lightPosition);
            RunShadowLightEvent(header, 4, 1u << f, passContext);
            RunShadowPassJobs(header, f, split.jobsPerPass, dynamicBatching, passContext, *device);
            RunShadowLightEvent(header, 5, 1u << f, passContext);
        }
    }
    else
    {
        RenderTexture::SetActive(map, 0, -1, 0, renderTargetFlags);
        ClearRenderTarget(7, white, 1.0f, 0, passContext);
        RunShadowLightEvent(header, 0, wholeMask, passContext);
        device->SetProjectionMatrix(header.spotProjection);
        device->SetViewMatrix(header.spotView);
        SetShadowViewCameraValues(*device, header.spotProjection, nullptr);
        // Reversed depth turns the bias round, since larger values are then nearer. A bias of 0.05
        // becomes 0.1 with OpenGL's depth, -0.05 with reversed depth and stays 0.05 otherwise.
        builtins.vectors[kShadowVecLightShadowBiasValue] = Vector4f(
            header.bias * (minusOneToOne ? 2.0f : 1.0f) * (caps.usesReversedDepth ? -1.0f : 1.0f), 0, 0, 0);
        builtins.dirty = true;
        RunShadowLightEvent(header, 4, kShadowPassMaskSpot, passContext);
        RunShadowPassJobs(header, 0, split.jobsPerPass, dynamicBatching, passContext, *device);
        RunShadowLightEvent(header, 5, kShadowPassMaskSpot, passContext);
    }
    if (header.lightType == kShadowLightPoint)
        device->SetUserBackfaceMode(savedBackfaceMode);
    // Must come before event 1, so that command buffers run after the map already see the camera's
    // values, not those of the last shadow view.
    cameraValues.Restore(*device);
    RunShadowLightEvent(header, 1, wholeMask, passContext);
    return map;
}

// ---- the render loops' services

namespace
{
// The job travels through the render loops as an opaque pointer; the render and release services
// below cast it back to ShadowMapJobHeader. Without cull results there is nothing to schedule and
// the result is null.
void* ScheduleShadowJobService(const CulledLight& light, const MinMaxAABB& receivers, RenderLoopContext& context)
{
    if (context.cullResults == nullptr)
        return nullptr;
    return ScheduleShadowMapJob(*context.cullResults, light, receivers);
}

// Renders the map and describes it in out. The job is only borrowed and still has to go through
// ReleaseShadowJobService, whether or not this succeeds.
bool RenderShadowMapJobService(void* job, const CulledLight& light, CachedShadowMap& out)
{
    (void)light;
    GfxDevice* device = GetGfxDevice();
    if (job == nullptr || device == nullptr)
        return false;
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(job);
    // The loop's target, viewport and matrices come back after the map.
    RenderTexture* previousTarget = RenderTexture::GetActive(0);
    const RectInt viewport = device->GetViewport();
    GfxDeviceTransformState transforms;
    device->SaveTransformState(transforms);
    GlobalShaderState& passContext = GetDefaultPassContext();
    RenderTexture* map = RenderShadowMap(header, passContext, 0);
    // The loop's state is put back before the result is checked, so a failed map leaves target,
    // viewport and matrices as they were too.
    RenderTexture::SetActive(previousTarget, 0, -1, 0, 0);
    device->SetViewport(viewport);
    device->RestoreTransformState(transforms);
    if (map == nullptr)
        return false;
    // From here on the texture belongs to whoever holds out. On the failure paths above, out is
    // left unchanged.
    out.texture = map;
    out.textureID = map->GetTextureID().m_ID;
    out.width = header.width;
    out.height = header.height;
    const ShadowCascadeSettings& s = header.cascadeSettings;
    // All four cascade slots and five split distances are copied whatever the count, so readers
    // have to go by cascadeCount.
    for (int k = 0; k < 4; ++k)
    {
        out.worldToShadow[k] = s.worldToShadow[k];
        out.splitSpheres[k] = s.splitSpheres[k];
    }
    for (int i = 0; i < 5; ++i)
        out.splitDistances[i] = s.splitDistances[i];
    out.cascadeCount = s.cascadeCount;
    // Publishes the same cascade data to the built-in shader values and sets the matching keywords
    // in the default context, ready for the passes that sample the map.
    SetupShadowConstants(s.worldToShadow, s.cascadeCount, s.splitDistances, s.splitSpheres,
                         device->GetBuiltinParamValues(), passContext.keywords);
    return true;
}

bool RenderScreenSpaceShadowMaskService(const CulledLight& light, const CachedShadowMap& shadows,
                                        RenderLoopContext& context, CachedShadowMap& mask)
{
    // The map goes back to the pool whether or not it is collected; a
    // disabled collection reports itself and leaves the light unshadowed.
    if (shadows.texture == nullptr)
        return false;
    // Nothing can be collected without a camera and a light, so this path returns the map to the
    // pool itself.
    if (context.camera == nullptr || light.light == nullptr)
    {
        if (RenderBufferManager* buffers = GetRenderBufferManager())
            buffers->ReleaseTempBuffer(shadows.texture);
        return false;
    }
    const ShadowMapSettings settings = GetCurrentShadowMapSettings();
    const int shadowType = light.light->m_Shadows.m_Type;
    // The loop's target, viewport and matrices come back after the mask.
    GfxDevice* device = GetGfxDevice();
    RenderTexture* previousTarget = RenderTexture::GetActive(0);
    // A missing device is tolerated: the viewport is then a placeholder that is never put back.
    const RectInt viewport = device != nullptr ? device->GetViewport() : RectInt{};
    GfxDeviceTransformState transforms;
    if (device != nullptr)
        device->SaveTransformState(transforms);
    RenderTexture* collected =
        RenderScreenSpaceShadowMap(*context.camera, *light.light, shadows.texture, shadowType,
                                   settings.shadowProjection, GetDefaultPassContext(), 0);
    // Runs whether or not a mask came out, so that the loop continues with its own target in both
    // cases.
    RenderTexture::SetActive(previousTarget, 0, -1, 0, 0);
    if (device != nullptr)
    {
        device->SetViewport(viewport);
        device->RestoreTransformState(transforms);
    }
    if (collected == nullptr)
        return false;
    // Only the texture, its id and its size are filled in; the cascade fields of mask stay as the
    // caller left them.
    mask.texture = collected;
    mask.textureID = collected->GetTextureID().m_ID;
    mask.width = collected->GetWidth();
    mask.height = collected->GetHeight();
    return true;
}

void ReleaseShadowJobService(void* job)
{
    if (job == nullptr)
        return;
    ShadowMapJobHeader* header = static_cast<ShadowMapJobHeader*>(job);
    // The job may still be writing into the header, so it has to finish before the reference is
    // dropped. This also covers jobs whose map was never rendered.
    WaitForJobGroup(header->jobHandle);
    header->Release();
}
} // namespace

// The four functions form one chain for a light: the job is scheduled, its map rendered, the map
// optionally collected into a screen-space mask, and the job released at the end.
void InstallShadowMapServices()
{
    ShadowMapServices services;
    services.scheduleShadowJob = &ScheduleShadowJobService;
    services.renderShadowMapJob = &RenderShadowMapJobService;
    services.releaseShadowJob = &ReleaseShadowJobService;
    services.renderScreenSpaceShadowMask = &RenderScreenSpaceShadowMaskService;
    SetShadowMapServices(&services);
}

void RemoveShadowMapServices()
{
    // The services are emptied first, so that the loops can no longer reach the mask service once
    // its material is cleaned up.
    SetShadowMapServices(nullptr);
    CleanupScreenSpaceShadowMaterial();
}
