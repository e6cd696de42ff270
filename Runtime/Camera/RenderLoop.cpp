/*
 * Turns a camera's render nodes into opaque and transparent draw lists and drives the fixed order
 * of one scene render. RenderCameraScene takes the context bound to the loop, or makes one for the
 * call, fills in its camera values, builds the lists, then runs the opaque path, sky, motion
 * vectors, halos, after-opaque filters and transparents. Work that belongs to other layers is
 * reached through one shared table of hooks and two deferred path functions, each tested for null
 * before it is called. The final image filters are a separate step, FinishCameraImageEffects.
 */
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <cmath>

namespace
{
RenderLoopServices gServices;
}

void SetRenderLoopServices(const RenderLoopServices* services)
{
    // The table is copied, so the caller's struct may go away afterwards, but what its pointers
    // refer to must stay valid. Null puts back a default-constructed table.
    gServices = services != nullptr ? *services : RenderLoopServices();
}

const RenderLoopServices& GetRenderLoopServices()
{
    return gServices;
}

const ShaderLab::ParsedShader* GetRenderShaderForm(const Shader* shader)
{
    if (shader == nullptr)
        return nullptr;
    // An installed hook replaces the shader's own form entirely: if it answers null, the callers
    // see null and there is no second try with the shader itself.
    return gServices.getShaderForm != nullptr ? gServices.getShaderForm(shader) : shader->GetShaderLabShader();
}

// ---- RenderLoop -------------------------------------------------------------

RenderLoop::RenderLoop(Camera& camera)
    : m_Camera(&camera)
{
}

RenderLoop::~RenderLoop()
{
    // A render still in flight keeps its own references; the loop only
    // forgets its pointer.
    if (m_Context != nullptr)
        RenderLoopContext::Release(*this);
}

RenderLoop* RenderLoop::Create(Camera& camera)
{
    return new RenderLoop(camera);
}

void RenderLoop::Destroy(RenderLoop* loop)
{
    // Deleting null does nothing. For a live loop the destructor also gives up the bound context.
    delete loop;
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return RenderLoop::Create(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    RenderLoop::Destroy(loop);
}

// ---- RenderLoopContext -------------------------------------------------------

RenderLoopContext::RenderLoopContext(MemLabel label)
    : ThreadSharedObject<RenderLoopContext>(label)
    , opaque(kMemTempJobAlloc)
    , transparent(kMemTempJobAlloc)
{
}

RenderLoopContext::~RenderLoopContext()
{
    // Pairs with the AddRef in Create, so the shared data lives at least as long as the last
    // holder of the context.
    if (sharedData != nullptr)
        sharedData->Release();
}

// Binds the new context to the loop and returns it. The pointer is not an extra reference for the
// caller: Release on the same loop gives up the one made here. When the allocation fails, the
// result is null and the context bound before stays in place.
RenderLoopContext* RenderLoopContext::Create(Camera& camera, SharedRenderData* shared, RenderNodeQueue* queue,
                                             RenderLoop& loop)
{
    RenderLoopContext* context = NewSharedObject<RenderLoopContext>(kMemCamera);
    if (context == nullptr)
        return nullptr;
    context->camera = &camera;
    // Taken before the old context is released below. If both contexts use the same shared data,
    // its count therefore cannot reach zero in between, and a queue that lies inside that data
    // stays valid.
    if (shared != nullptr)
        shared->AddRef();
    context->sharedData = shared;
    context->nodeQueue = queue;
    context->loop = &loop;
    context->stereoRendering = gServices.getStereoRenderingValue != nullptr ? gServices.getStereoRenderingValue() : 0;
    // Must come before SetContext: Release acts on whatever the loop holds, so in the other order
    // it would drop the new context.
    if (loop.GetContext() != nullptr)
        RenderLoopContext::Release(loop);
    loop.SetContext(context);
    return context;
}

void RenderLoopContext::Release(RenderLoop& loop)
{
    RenderLoopContext* context = loop.GetContext();
    // The slot is cleared before the reference is dropped, so the loop never points at a context
    // that may already be gone.
    loop.SetContext(nullptr);
    if (context != nullptr)
        context->ReleaseThreadSafe();
}

// Settles the mode in three steps: the camera's own values, then the graphics settings if the
// camera defers to them and they exist, then the projection type for a mode that is none of the
// three concrete ones. An orthographic camera with such a mode ends with
// kTransparencySortOrthographic.
void ResolveTransparencySort(const Camera& camera, int32_t& mode, Vector3f& axis)
{
    mode = camera.GetTransparencySortMode();
    axis = camera.GetTransparencySortAxis();
    if (camera.GetTransparencySortFromSettings())
    {
        if (const GraphicsSettings* settings = GetGraphicsSettings())
        {
            mode = settings->GetTransparencySortMode();
            axis = settings->GetTransparencySortAxis();
        }
    }
    // Comes after the settings have had their say, so an unresolved mode from either source is
    // caught. ComputeSortDistances relies on this, as it treats any other mode as perspective.
    if (mode != kTransparencySortPerspective && mode != kTransparencySortOrthographic &&
        mode != kTransparencySortCustomAxis)
        mode = camera.GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
}

// Copies the camera's state into the bound context, so later changes to the camera do not show
// there until the next call. It has to run before BuildRenderObjectLists, which sorts with the
// matrix, position and mode stored here. Without a bound context it does nothing.
void RenderLoopContext::SetupCamera(RenderLoop& loop, uint8_t callerFlag, bool replacementPresent)
{
    RenderLoopContext* context = loop.GetContext();
    if (context == nullptr || context->camera == nullptr)
        return;
    Camera& camera = *context->camera;
    context->worldToCamera = camera.GetWorldToCameraMatrix();
    GameObject* gameObject = camera.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    // A camera without a game object or transform measures its sort distances from the world
    // origin.
    context->cameraPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // A hook that returns false hands the choice back, and the screen viewport overwrites all four
    // values.
    if (gServices.getIntermediateTargetRect == nullptr || !gServices.getIntermediateTargetRect(camera, context->renderRect))
    {
        const Rectf rect = camera.GetScreenViewportRect();
        context->renderRect[0] = rect.x;
        context->renderRect[1] = rect.y;
        context->renderRect[2] = rect.width;
        context->renderRect[3] = rect.height;
    }
    ResolveTransparencySort(camera, context->sortMode, context->sortAxis);
    context->callerFlag = callerFlag;
    context->hasReplacement = replacementPresent ? 1 : 0;
}

// In every mode a larger bias lowers the result. The matrix is stored by columns, so elements 2,
// 6, 10 and 14 form its third row and give the point's camera-space z.
SortDistances ComputeSortDistances(const RenderLoopContext& context, const Vector3f& p, float bias)
{
    const float* w = context.worldToCamera.GetPtr();
    const float z = w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14];
    SortDistances result{0.0f, z};
    switch (context.sortMode)
    {
    case kTransparencySortOrthographic:
        // A z of -10 with a bias of 2 gives -12.
        result.sortDistance = z - bias;
        break;
    case kTransparencySortCustomAxis:
        // Only the position along the axis counts, not the camera: p (0, 3, 0) with axis (0, 1, 0)
        // and bias 1 gives -4.
        result.sortDistance = -(Dot(p, context.sortAxis) + bias);
        break;
    default:
    {
        const Vector3f d = p - context.cameraPosition;
        const float d2 = Dot(d, d);
        // The same value as the branch below would give, without the square root.
        if (bias == 0.0f)
            result.sortDistance = -d2;
        else
        {
            // The bias is added to the distance, not to its square. At distance 5 a bias of 2
            // gives h = 7 and a result of -49; a bias of -6 gives h = -1 and +1. Without the sign,
            // squaring would turn that +1 into -1 and break the order for large negative biases.
            const float h = std::sqrt(d2) + bias;
            const float s = h < 0.0f ? -1.0f : 1.0f;
            result.sortDistance = -(h * h * s);
        }
        break;
    }
    }
    return result;
}

// ---- List building -----------------------------------------------------------

namespace
{
// "m_CastShadows" in bits 6-7 of a node's flag word: 3 casts shadows only.
constexpr uint32_t kCastShadowsShift = 6;
// Flags of 0xC0 shift down to 3 and the node is left out of the lists; 0x80 gives 2 and it stays.
constexpr uint32_t kCastShadowsOnly = 3u;

int QueueOfShader(const Shader* shader)
{
    const ShaderLab::ParsedShader* parsed = GetRenderShaderForm(shader);
    return parsed != nullptr ? parsed->queue : ShaderLab::kDefaultRenderQueue;
}

int16_t ClampQueue(int queue)
{
    // The record keeps 16 bits. A plain cast would turn 40000 into -25536 and move a late queue to
    // the front; clamping makes it 32767.
    return int16_t(queue < -32768 ? -32768 : (queue > 32767 ? 32767 : queue));
}
} // namespace

// Appends one record for each usable material slot of each node, to the opaque or the transparent
// list. Nothing is cleared here, so a second call on the same context adds to what the lists still
// hold.
void BuildRenderObjectLists(RenderLoopContext& context, const RenderNodeQueue& queue,
                            const RenderReplacementShader& replacement, const RenderSortingGroup* groups,
                            uint32_t groupCount)
{
    const ShaderLab::ParsedShader* replacementParsed = GetRenderShaderForm(replacement.shader);
    ShaderReplacement lookup;
    lookup.shader = replacementParsed;
    lookup.tagName = replacement.tag;

    const size_t count = queue.size();
    for (size_t i = 0; i < count; ++i)
    {
        const BaseRendererNode& node = queue[i];
        if (node.materials == nullptr)
            continue;
        if (((node.flags >> kCastShadowsShift) & 3u) == kCastShadowsOnly)
            continue;

        Vector3f position = node.worldBounds.m_Center;
        uint32_t sortingKey = node.sortingKey;
        // The upper 20 bits are the group index: 0x5003 >> 12 is 5. An index beyond groupCount, or
        // a missing table, leaves the node with its own position and key.
        const uint32_t groupIndex = node.sortingGroupWord >> 12;
        if (groupIndex != kNoSortingGroup && groups != nullptr && groupIndex < groupCount)
        {
            // Members of a group are measured from one shared point, so only their own distance
            // biases can tell their distances apart.
            position = groups[groupIndex].position;
            sortingKey = groups[groupIndex].sortingKey;
        }
        const SortDistances distances = ComputeSortDistances(context, position, RenderNodeDistanceBias(node));

        for (int j = 0; j < node.materialCount; ++j)
        {
            const RenderNodeMaterial& slot = node.materials[j];
            RenderMaterialInfo material;
            // A slot that cannot be described gives no record; without the hook both lists stay as
            // they were.
            if (gServices.describeMaterial == nullptr || !gServices.describeMaterial(slot.sharedData, material))
                continue;

            int subShader = -1;
            Shader* shader = material.shader;
            if (replacement.shader != nullptr)
            {
                const ShaderLab::ParsedShader* own = GetRenderShaderForm(shader);
                // Matches the material's own shader against the replacement, so it must run before
                // shader is overwritten below. A negative result means no counterpart, and the
                // slot is left out of the render.
                subShader = FindReplacementSubShader(own, lookup, material.tags);
                if (subShader < 0)
                    continue;
                shader = replacement.shader;
            }

            int renderQueue;
            // The slot's custom queue wins, and 0 counts as one. Next comes the queue of the
            // matched replacement subshader, then that of the shader as a whole.
            if (slot.customRenderQueue >= 0)
                renderQueue = slot.customRenderQueue;
            else if (replacement.shader != nullptr)
            {
                renderQueue = replacementParsed != nullptr ? replacementParsed->GetSubShaderQueue(subShader) : -1;
                if (renderQueue < 0)
                    renderQueue = QueueOfShader(replacement.shader);
            }
            else
                renderQueue = QueueOfShader(shader);

            // The split uses the full queue number, before it is clamped for the record.
            RenderObjectDataList& list =
                renderQueue < kFirstTransparentRenderQueue ? context.opaque : context.transparent;
            RenderObjectData& record = list.emplace_back();
            record.shader = shader;
            // The low 20 bits come from the property sheet, the upper 12 from the material: ID 5
            // with hash 0x123 gives 0x00500123. Only 12 bits of the ID fit, so 5 and 4101 share a
            // key. With instancing variants the sheet bits are 0, and nodes that differ only in
            // their sheet get equal keys.
            uint32_t sheetBits = material.enableInstancingVariants ? 0u : (node.propertySheetHash & 0xFFFFFu);
            record.batchKey = (uint32_t(material.instanceID) << 20) | sheetBits;
            // An index, not a pointer, so the queue must keep its order for as long as the records
            // are used.
            record.nodeIndex = uint32_t(i);
            record.renderQueue = ClampQueue(renderQueue);
            const uint32_t subMeshCount = node.staticBatchSubMeshCount;
            // Surplus materials repeat the last submesh of the batch. With a first submesh of 10,
            // a count of 2 and four materials, the slots draw 10, 11, 11, 11. A count of 0 means
            // no limit.
            const uint32_t within = subMeshCount != 0 && uint32_t(j) >= subMeshCount ? subMeshCount - 1 : uint32_t(j);
            const uint32_t subMesh = uint32_t(node.staticBatchFirstSubMesh) + within;
            record.subMeshIndex = uint16_t(subMesh);
            // Stays -1 when no replacement shader is in use.
            record.subShaderIndex = int16_t(subShader);
            record.materialSlot = uint16_t(j);
            record.sortDistance = distances.sortDistance;
            record.viewDepth = -distances.cameraZ;
            // Mesh key above, submesh below, 16 bits each: key 7 with submesh 11 gives 0x0007000B.
            record.staticBatchKey = ((RenderNodeMeshKey(node) & 0xFFFFu) << 16) | (subMesh & 0xFFFFu);
            record.sortingKey = sortingKey;
            record.sortingGroupWord = node.sortingGroupWord;
        }
    }
}

// Any value other than 2 and 3, negative ones included, falls back to forward.
RenderPathChoice ChooseRenderPath(int renderPath)
{
    if (renderPath == 3)
        return kRenderPathChoiceDeferredShading;
    if (renderPath == 2)
        return kRenderPathChoiceLegacyDeferred;
    return kRenderPathChoiceForward;
}

// ---- The scene render --------------------------------------------------------

void LoadCameraMatrices(Camera& camera, bool useJitteredProjection)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // In single-pass stereo both eyes are loaded, and useJitteredProjection has no effect.
    if (device->GetSinglePassStereo() != 0)
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            device->SetStereoMatrix(eye, 0, camera.GetStereoProjectionMatrix(eye));
            device->SetStereoMatrix(eye, 1, camera.GetStereoViewMatrix(eye));
        }
        return;
    }
    device->SetProjectionMatrix(useJitteredProjection ? camera.GetProjectionMatrix()
                                                      : camera.GetNonJitteredProjectionMatrix());
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
}

namespace
{
// Puts the device's wireframe setting back however the render ends.
class WireframeRestore
{
public:
    explicit WireframeRestore(GfxDevice* device)
        : m_Device(device)
        , m_Wireframe(device != nullptr && device->GetWireframe())
    {
    }
    ~WireframeRestore()
    {
        if (m_Device != nullptr)
            m_Device->SetWireframe(m_Wireframe);
    }
    // A copy would write the saved setting a second time when it is destroyed.
    WireframeRestore(const WireframeRestore&) = delete;
    WireframeRestore& operator=(const WireframeRestore&) = delete;

private:
    GfxDevice* m_Device;
    bool m_Wireframe;
};

DeferredPathFunction* gDeferredShadingFunction = nullptr;
DeferredPathFunction* gLegacyDeferredFunction = nullptr;

void RenderDeferredLeftovers(int path, RenderLoopContext& context, CullResults& cullResults,
                             RenderObjectDataList& leftovers, const DeferredPathOutputs& outputs)
{
    // Returns before the fog setting is touched.
    if (leftovers.empty())
        return;
    // Deferred shading draws its leftovers without fog.
    RenderSettingsLighting* settings = path == 3 ? GetRenderSettingsLightingWritable() : nullptr;
    const bool fog = settings != nullptr && settings->fog;
    if (settings != nullptr)
        settings->fog = false;
    RenderForwardObjects(context, leftovers, cullResults, true, true, false, 128);
    RenderDepthTexturesFromList(context, outputs.depthTexture, outputs.depthNormalsTexture, leftovers,
                                outputs.depthTextureAlone, true, true);
    // Put back here so that the transparents, drawn later in the same render, meet the scene's own
    // setting.
    if (settings != nullptr)
        settings->fog = fog;
}

void RenderCameraHalos(RenderLoopContext& context, Camera& camera, const CullResults& cullResults)
{
    HaloManager* halos = GetHaloManager();
    if (context.hasReplacement || halos == nullptr || !halos->HasHalos(cullResults))
        return;
    GfxDevice* device = GetGfxDevice();
    // In this stereo mode each eye is drawn on its own, with masks 1 and 2 and that eye's view
    // matrix. The mask must return to 3 afterwards, or later draws would reach the second eye
    // only.
    if (device != nullptr && device->GetSinglePassStereo() == 2)
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            device->SetStereoActiveEyeMask(1 << eye);
            halos->RenderHalos(cullResults, GetDefaultPassContext(), camera.GetStereoViewMatrix(eye));
        }
        device->SetStereoActiveEyeMask(3);
        return;
    }
    halos->RenderHalos(cullResults, GetDefaultPassContext(), context.worldToCamera);
}

// Brackets the filters with a pair of camera events, 12 and 13 after the opaques or 18 and 19 at
// the end. The camera is set up again before the closing event, so commands attached there follow
// that setup.
void ApplyCameraImageFilters(Camera& camera, bool afterOpaque)
{
    if (gServices.executeCameraEvent != nullptr)
        gServices.executeCameraEvent(camera, afterOpaque ? 12 : 18, nullptr);
    if (gServices.runImageFilters != nullptr)
        gServices.runImageFilters(camera, afterOpaque);
    if (gServices.setupCamera != nullptr)
        gServices.setupCamera(camera, 4);
    if (gServices.executeCameraEvent != nullptr)
        gServices.executeCameraEvent(camera, afterOpaque ? 13 : 19, nullptr);
}
} // namespace

namespace
{
// A render whose camera bound no context gets one for the call, over the
// cull results' shared data and without render nodes.
class ContextForCall
{
public:
    ContextForCall(RenderLoop& loop, CullResults& cullResults)
        : m_Loop(loop)
        , m_Made(false)
    {
        // A context that is already bound is used as it is. One made here uses the node queue
        // inside the shared data; without shared data the queue is null and no object lists are
        // built.
        if (loop.GetContext() == nullptr)
        {
            SharedRenderData* shared = cullResults.GetSharedRenderData();
            RenderLoopContext* context = RenderLoopContext::Create(
                loop.GetCamera(), shared, shared != nullptr ? &shared->nodeQueue : nullptr, loop);
            m_Made = context != nullptr;
            // The context lives for this call only, within the results.
            if (context != nullptr)
                context->visibleLights = &cullResults.visibleLights;
        }
    }
    ~ContextForCall()
    {
        RenderLoopContext* context = m_Loop.GetContext();
        // A context bound by the camera outlives this object, so it must forget the lists held
        // here before they are destroyed. Lists set by someone else are left alone.
        if (context != nullptr && context->nodeLightLists == &m_Lists)
            context->nodeLightLists = nullptr;
        if (m_Made)
            RenderLoopContext::Release(m_Loop);
    }
    // Starts the jobs that give every node of the context's queue the
    // visible lights touching it, when the context has no lists yet. The
    // lists live as long as the call; the loops wait on their fence.
    void ScheduleLightLists(RenderLoopContext& context, int renderPath)
    {
        if (context.nodeLightLists != nullptr || context.visibleLights == nullptr || context.nodeQueue == nullptr)
            return;
        ScheduleNodeLightLists(renderPath, *context.nodeQueue, *context.visibleLights, m_Lists);
        context.nodeLightLists = &m_Lists;
    }
    ContextForCall(const ContextForCall&) = delete;
    ContextForCall& operator=(const ContextForCall&) = delete;

private:
    RenderLoop& m_Loop;
    bool m_Made;
    NodeLightLists m_Lists;
};
} // namespace

void SetDeferredPathFunctions(DeferredPathFunction* shading, DeferredPathFunction* legacy)
{
    gDeferredShadingFunction = shading;
    gLegacyDeferredFunction = legacy;
}

// With a filter hook this runs the final filters and events 18 and 19. Without one, those events
// are not sent, and the camera stack's current state, if there is one, resolves its last camera
// instead.
void FinishCameraImageEffects(RenderLoop& loop)
{
    if (gServices.runImageFilters == nullptr)
    {
        if (CameraStackRenderingState* state = GetCameraStackCurrentState())
            state->ResolveLastCamera();
        return;
    }
    ApplyCameraImageFilters(loop.GetCamera(), false);
}

void RenderCameraScene(RenderLoop& loop, int renderPath, CullResults& cullResults, ShadowMapTable* shadowMaps,
                       uint8_t callerFlag)
{
    // Declared first, so it is destroyed last: a context made for this call outlives the other
    // locals. It also has to come before GetContext, which could otherwise return null.
    ContextForCall bound(loop, cullResults);
    RenderLoopContext* context = loop.GetContext();
    if (context == nullptr || context->camera == nullptr)
        return;
    Camera& camera = *context->camera;
    GfxDevice* device = GetGfxDevice();

    // These are per-call values, some of them pointers into the caller's objects. On a context
    // that stays bound after the call they are good only while the cull results and shadow maps
    // exist.
    context->shadowCullData = cullResults.shadowCullData;
    context->cullingParameters = cullResults.sceneCullingParameters;
    context->shadowMaps = shadowMaps;
    context->cullResults = &cullResults;
    context->renderPath = renderPath;
    bound.ScheduleLightLists(*context, renderPath);

    // Restores the setting on the way out, whatever the passes below do to it.
    WireframeRestore wireframe(device);

    const RenderReplacementShader& replacement = loop.GetReplacementShader();
    RenderLoopContext::SetupCamera(loop, callerFlag, replacement.shader != nullptr);

    if (context->nodeQueue != nullptr)
    {
        // Stays 0 unless the hook writes it, which makes every node fall back to its own sorting
        // data.
        uint32_t groupCount = 0;
        const RenderSortingGroup* groups = gServices.getSortingGroups != nullptr
                                               ? gServices.getSortingGroups(context->sharedData, groupCount)
                                               : nullptr;
        BuildRenderObjectLists(*context, *context->nodeQueue, replacement, groups, groupCount);
    }

    if (device != nullptr)
        device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

    const RenderPathChoice path = ChooseRenderPath(renderPath);
    // Declared outside the branch because the transparent depth pass below reads it too; on the
    // forward path it keeps its defaults.
    DeferredPathOutputs deferredOutputs;
    if (path == kRenderPathChoiceDeferredShading || path == kRenderPathChoiceLegacyDeferred)
    {
        RenderObjectDataList leftovers(kMemTempJobAlloc);
        DeferredPathFunction* function =
            path == kRenderPathChoiceDeferredShading ? gDeferredShadingFunction : gLegacyDeferredFunction;
        // With no function installed the leftovers stay empty, and RenderDeferredLeftovers returns
        // at once.
        if (function != nullptr)
            function(*context, cullResults, leftovers, deferredOutputs);
        RenderDeferredLeftovers(int(path), *context, cullResults, leftovers, deferredOutputs);
    }
    else
        RenderForwardObjects(*context, context->opaque, cullResults, true, false, true, 0);

    // Drawn after the opaques and before the transparents, between events 14 and 15, which are
    // sent only when the camera clears to the skybox.
    if (camera.GetClearFlags() == kCameraClearSkybox)
    {
        if (gServices.executeCameraEvent != nullptr)
            gServices.executeCameraEvent(camera, 14, nullptr);
        camera.RenderSkybox();
        if (gServices.executeCameraEvent != nullptr)
            gServices.executeCameraEvent(camera, 15, nullptr);
    }

    RenderMotionVectors(*context);
    RenderCameraHalos(*context, camera, cullResults);

    // The temporary-texture pool has no stereo mode to set: no camera here
    // renders in stereo.
    ApplyCameraImageFilters(camera, true);

    // Loads the matrices afresh after the filters, with or without jitter as the camera asks for
    // its transparents. The last line of the function loads the jittered projection again for
    // whatever follows.
    LoadCameraMatrices(camera, camera.GetUseJitteredProjectionForTransparent());
    RenderForwardObjects(*context, context->transparent, cullResults, false, false, false, 0);
    RenderDepthTexturesFromList(*context, deferredOutputs.depthTexture, deferredOutputs.depthNormalsTexture,
                                context->transparent, deferredOutputs.depthTextureAlone, false, false);
    LoadCameraMatrices(camera, true);
}
