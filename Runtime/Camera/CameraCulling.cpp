// The camera's culling: its parameters, the pre-cull callbacks, the scene
// culling jobs over the renderer scene's static and dynamic nodes and the
// intermediate renderers, the per-type lists, "OnWillRenderObject" and the
// per-type callbacks.
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightCulling.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char kRecursiveCullingError[] = "Recursive culling with the same camera is not possible.";

namespace
{
// The three culling sources that hold renderers here: the scene's static
// and dynamic nodes and the intermediate renderers.
constexpr int kRendererSourceCount = 3;

// What the scene culling and collection jobs of one cull read and write.
// It lives on the stack of Camera::CustomCull, which waits for both jobs
// before it returns.
struct CullJobData
{
    struct Range
    {
        int32_t source;
        int32_t begin;
        int32_t end;
        int32_t written;
    };

    const SceneCullingParameters* parameters = nullptr;
    const SceneNode* nodes[kRendererSourceCount] = {};
    const AABB* bounds[kRendererSourceCount] = {};
    int32_t counts[kRendererSourceCount] = {};
    // Where each source starts in the combined positions of the lists.
    int32_t offsets[kRendererSourceCount] = {};
    CullingIndexBuffer* buffers = nullptr;
    dynamic_array<Range> ranges{kMemTempJobAlloc};

    bool typeHasCallbacks[kRendererTypeCount] = {};
    bool anyTypeHasCallbacks = false;
    CullResults* results = nullptr;
};

void CullRangeJob(void* userData, uint32_t index)
{
    CullJobData& data = *static_cast<CullJobData*>(userData);
    CullJobData::Range& range = data.ranges[index];
    CullingIndexBuffer& buffer = data.buffers[range.source];
    // Each range writes its own stretch of the buffer; the completion packs
    // them together.
    IndexList out(buffer.data + range.begin, 0, range.end - range.begin);
    CullSceneNodeRange(*data.parameters, data.nodes[range.source], data.bounds[range.source], range.begin, range.end,
                       out, nullptr);
    range.written = out.size;
}

void CullRangesComplete(void* userData)
{
    CullJobData& data = *static_cast<CullJobData*>(userData);
    uint32_t sizes[kRendererSourceCount] = {};
    // Ranges are in source order and ascending: packing moves entries only
    // towards the front.
    for (const CullJobData::Range& range : data.ranges)
    {
        CullingIndexBuffer& buffer = data.buffers[range.source];
        uint32_t& size = sizes[range.source];
        if (uint32_t(range.begin) != size && range.written > 0)
            std::memmove(buffer.data + size, buffer.data + range.begin, size_t(range.written) * sizeof(int32_t));
        size += uint32_t(range.written);
    }
    for (int s = 0; s < kRendererSourceCount; ++s)
        data.buffers[s].size = sizes[s];
}

// The renderers that want "OnWillRenderObject" and those of the types with
// callbacks, from the visible indices.
void CollectJob(void* userData)
{
    CullJobData& data = *static_cast<CullJobData*>(userData);
    CullResults& results = *data.results;
    for (int s = 0; s < kRendererSourceCount; ++s)
    {
        const CullingIndexBuffer& buffer = data.buffers[s];
        const SceneNode* nodes = data.nodes[s];
        for (uint32_t i = 0; i < buffer.size; ++i)
        {
            const int32_t index = buffer.data[i];
            const SceneNode& node = nodes[index];
            if (node.renderer == nullptr)
                continue;
            const int32_t position = data.offsets[s] + index;
            if ((node.flags & kSceneNodeWantsWillRenderObject) != 0)
                results.GetWillRenderObjectList().push_back(position);
            const uint32_t type = node.renderer->GetRendererType();
            if (data.anyTypeHasCallbacks && type < kRendererTypeCount && data.typeHasCallbacks[type])
                results.GetVisibleList(int(type)).push_back(position);
        }
    }
}

// The node at a combined list position, null when it is gone.
const SceneNode* NodeAtPosition(const RendererScene& scene, int32_t position)
{
    const int32_t nodeCount = int32_t(scene.GetRendererCount());
    if (position < 0)
        return nullptr;
    if (position < nodeCount)
        return &scene.GetNodes()[position];
    const int32_t intermediate = position - nodeCount;
    if (intermediate < int32_t(scene.GetIntermediateCount()))
        return &scene.GetIntermediateNodes()[intermediate];
    return nullptr;
}

// A renderer still there to be told: its node not pending removal.
BaseRenderer* LiveRendererAt(const RendererScene& scene, int32_t position)
{
    const SceneNode* node = NodeAtPosition(scene, position);
    if (node == nullptr || node->renderer == nullptr || (node->flags & kSceneNodePendingRemoval) != 0)
        return nullptr;
    return node->renderer;
}

void SendWillRenderObject(RendererScene& scene, const dynamic_array<int32_t>& list)
{
    scene.SetPreventAddRemoveRenderer(true);
    for (int32_t position : list)
    {
        // Looked up again before each send: an earlier handler may have
        // destroyed this renderer (its node then carries the removal bit).
        BaseRenderer* renderer = LiveRendererAt(scene, position);
        if (renderer == nullptr)
            continue;
        const InstanceID owner = renderer->GetOwnerInstanceID();
        if (owner == kInstanceIDNone)
            continue;
        Object* object = ResolveInstanceID(owner);
        if (object == nullptr || !object->Is<Dorod::Component>())
            continue;
        if (GameObject* gameObject = static_cast<Dorod::Component*>(object)->GetGameObjectPtr())
            gameObject->SendMessageAny(kOnWillRenderObject, nullptr);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

void InvokeTypeCallbacks(RendererScene& scene, CullResults& results)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    // The renderers stay in place while the callbacks run.
    scene.SetPreventAddRemoveRenderer(true);
    for (int type = 0; type < int(kRendererTypeCount); ++type)
    {
        const dynamic_array<int32_t>& list = results.GetVisibleList(type);
        if (list.empty())
            continue;
        renderers.clear();
        for (int32_t position : list)
            if (BaseRenderer* renderer = LiveRendererAt(scene, position))
                renderers.push_back(renderer);
        callbacks.rendererTypeCallbacks[type].Invoke(renderers.data(), int(renderers.size()),
                                                     results.cameraCullingParameters,
                                                     results.cameraCullingParameters.worldToCamera);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

Shader* ResolveShader(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolveInstanceID(id) : nullptr;
    return object != nullptr && object->Is<Shader>() ? static_cast<Shader*>(object) : nullptr;
}

float QualityShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetShadowDistance() : 0.0f;
}
} // namespace

bool AreShadowsPossible()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || GetGfxDevicePtr() == nullptr)
        return false;
    return quality->GetCurrent().shadows != 0 && quality->GetShadowDistance() > 0.0f;
}

// ---- parameters -------------------------------------------------------------

float Camera::CalculateCullingPlanes(const Matrix4x4f& matrix, float nearPlane, float farPlane, bool exactNearFar,
                                     Plane planes[6]) const
{
    ExtractProjectionPlanes(matrix, planes);
    if (m_State.implicitWorldToCamera != 0 || exactNearFar)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f p = cameraToWorld.GetPosition();
        const Vector3f d = Normalize(cameraToWorld.GetAxisZ());
        const float pd = Dot(p, d);
        planes[kPlaneFrustumNear] = Plane(-d, pd - nearPlane);
        planes[kPlaneFrustumFar] = Plane(d, -pd + farPlane);
        return -pd;
    }
    return planes[kPlaneFrustumFar].distance - farPlane;
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    LODParameters lod;
    lod.isOrthographic = GetOrthographic() ? 1 : 0;
    lod.cameraPosition = GetCameraToWorldMatrix().GetPosition();
    lod.fieldOfView = GetFov();
    lod.orthoSize = GetOrthographicSize();
    lod.cameraPixelHeight = int32_t(GetScreenViewportRect().height);

    Plane planes[6];
    const float base = CalculateCullingPlanes(GetCullingMatrix(), GetNear(), GetFar(), false, planes);
    parameters.SetCullingPlanes(lod, GetCullingMask(), planes, 6);

    const float* distances = GetLayerCullDistances();
    if (GetLayerCullSpherical())
    {
        for (int i = 0; i < kNumLayers; ++i)
            parameters.layerFarCullDistances[i] = distances[i];
        parameters.layerCull = kLayerCullSpherical;
    }
    else
    {
        // A distance of 0 is the far clip plane.
        for (int i = 0; i < kNumLayers; ++i)
            parameters.layerFarCullDistances[i] = base + (distances[i] != 0.0f ? distances[i] : GetFar());
        parameters.layerCull = kLayerCullPlanar;
    }
}

bool Camera::FillCullingParameters(CameraCullingParameters& parameters) const
{
    if (!IsValidToRender())
        return false;
    CalculateCullingParameters(parameters.culling);
    parameters.cullingMatrix = GetCullingMatrix();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    parameters.cullingPosition = cameraToWorld.GetPosition();
    parameters.farClipPlane = GetFar();
    parameters.cullFlags = kCameraCullShadows | (GetOcclusionCulling() ? kCameraCullOcclusion : 0u);
    parameters.cullingMask = GetCullingMask();
    parameters.cameraInstanceID = int32_t(GetInstanceID());

    parameters.pixelRect = GetScreenViewportRect();
    parameters.viewDirection = -Normalize(cameraToWorld.GetAxisZ());
    parameters.projectionNear = GetProjectionNear();
    parameters.projectionFar = GetProjectionFar();
    parameters.nearClipPlane = GetNear();
    parameters.aspect = GetAspect();
    parameters.cameraToWorld = cameraToWorld;
    parameters.worldToClip = GetWorldToClipMatrix();
    parameters.worldToCamera = GetWorldToCameraMatrix();
    const Vector3f back = Normalize(cameraToWorld.GetAxisZ());
    const Vector3f worldUp(0, 1, 0);
    Vector3f up = worldUp - back * Dot(worldUp, back);
    const float upLength = Magnitude(up);
    up = upLength > 1e-6f ? up / upLength : Normalize(cameraToWorld.GetAxisY());
    parameters.up = up;
    parameters.right = Normalize(Cross(up, back));
    parameters.forward = -back;
    parameters.position = cameraToWorld.GetPosition();
    parameters.velocity = GetVelocity();
    parameters.farPlaneWidth = GetFarPlaneWidth();

    // The shadow part: its far plane at the shadow distance, never beyond
    // the far clip plane (at it with a render pipeline).
    CalculateProjectionMatrix(parameters.shadowProjection, GetProjectionNear(), GetProjectionFar(), GetFov(),
                              GetAspect());
    const GraphicsSettings* graphics = GetGraphicsSettings();
    const bool pipeline = graphics != nullptr && graphics->GetCustomRenderPipeline().GetInstanceID() != kInstanceIDNone;
    parameters.shadowDistance = pipeline ? GetFar() : std::min(GetFar(), QualityShadowDistance());
    CalculateCullingPlanes(parameters.shadowProjection * GetWorldToCameraMatrix(), GetNear(), parameters.shadowDistance,
                           true, parameters.shadowCullingPlanes);
    std::memcpy(parameters.layerCullDistances, GetLayerCullDistances(), sizeof(parameters.layerCullDistances));
    parameters.layerCullSpherical = GetLayerCullSpherical() ? 1 : 0;
    parameters.stereoCulling[0] = m_State.stereoCulling[0];
    parameters.stereoCulling[1] = m_State.stereoCulling[1];
    parameters.scene = GetScene();
    return true;
}

// ---- the culling ------------------------------------------------------------

bool Camera::OnPreCullCallbacks(const CameraCullRequest& request)
{
    RenderManager* manager = GetRenderManagerPtr();
    const InstanceID currentBefore = manager != nullptr ? manager->GetCurrentCameraID() : kInstanceIDNone;

    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(kOnPreCull, nullptr);
    if (GetMonoManager() != nullptr)
        InvokeManagedCameraCallback(GetCoreScriptingClasses().cameraFireOnPreCull);

    GameObject* gameObject = GetGameObjectPtr();
    if ((gameObject == nullptr || !gameObject->IsActive() || !GetEnabled()) && (request.flags & kCameraCullExplicit) == 0)
        return false;
    if (manager != nullptr && manager->GetCurrentCameraID() != currentBefore)
        manager->SetCurrentCameraID(currentBefore, manager->GetCurrentStackState());
    return true;
}

void Camera::InvokeManagedCameraCallback(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptingMethodCall call(method);
    call.Arguments().AddObject(ScriptingWrapperForInstanceID(GetInstanceID()));
    call.SetLogContext(int32_t(GetInstanceID()));
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void Camera::CustomCull(const CameraCullRequest& request, CullResults& results, bool sendCallbacks)
{
    if (m_CullingGuard)
    {
        LogString(kRecursiveCullingError, __FILE__, __LINE__, kLogModeError, int32_t(GetInstanceID()));
        return;
    }
    if (!IsValidToRender())
        return;
    if (sendCallbacks && !OnPreCullCallbacks(request))
        return;
    m_CullingGuard = true;

    // Results: no occlusion data (no occlusion-culling interface exists, so
    // the static visibility list and the occlusion steps never run).
    results.PrepareOptionalCullingOutput();
    for (dynamic_array<int32_t>& list : results.visibleLists)
        list.clear();
    results.occlusionData = nullptr;
    SceneCullingParameters& scene = results.sceneCullingParameters;
    CalculateCullingParameters(scene);
    scene.occlusionMode = 0;
    results.renderingPath = CalculateRenderingPath();
    results.shadowsWanted = (request.flags & kCameraCullShadows) != 0 ? 1 : 0;
    results.stereo = (request.flags & kCameraCullStereo) != 0 ? 1 : 0;
    // No lightmap settings are kept in this system: the flag stays 0.
    results.lightmapFlag = 0;
    results.lightingWords[0] = request.lightingWords[0];
    results.lightingWords[1] = request.lightingWords[1];

    FillCullingParameters(results.cameraCullingParameters);

    // The scene's lists, their visible index arrays and the LOD data.
    RendererScene& rendererScene = GetRendererScene();
    // The renderers queued for this camera alone follow the shared ones.
    rendererScene.SetCameraIntermediateRenderers(GetCameraIntermediateRenderers(int32_t(GetInstanceID()), false));
    const uint32_t counts[kCullingSourceCount] = {uint32_t(rendererScene.GetStaticObjectCount()),
                                                  uint32_t(rendererScene.GetDynamicObjectCount()),
                                                  uint32_t(rendererScene.GetIntermediateCount()), 0, 0};
    const bool allocated = AllocateSceneIndexBuffers(counts, results.sceneBuffers);
    if (LODGroupManager* lod = GetLODGroupManager())
    {
        lod->UpdateDirtyGroups();
        const TimeManager* time = GetTimeManager();
        results.lodData = lod->CalculateCameraLODData(GetInstanceID(), scene.lodParameters,
                                                      time != nullptr ? time->GetDeltaTime() : 0.0f);
        scene.lodDataArrays = &results.lodData;
        scene.lodDataArrayCount = 1;
    }
    else
    {
        scene.lodDataArrays = nullptr;
        scene.lodDataArrayCount = 0;
    }

    // The replacement shader: the request's, else the camera's own.
    if (request.replacementShader != nullptr)
    {
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
    }
    else if (Shader* own = ResolveShader(GetReplacementShader()))
    {
        results.replacementShader = own;
        results.replacementTag = GetShaderTagID(GetReplacementTag());
    }
    else
    {
        results.replacementShader = nullptr;
        results.replacementTag = kInvalidShaderTagID;
    }

    // Shadow culling: with no lights in this system, the lighting side only
    // keeps the shadow distance and the camera's layer distances.
    if (results.shadowsWanted)
    {
        ShadowCullData& shadow = results.shadowCullData;
        const CameraCullingParameters& camera = results.cameraCullingParameters;
        std::memcpy(shadow.layerShadowDistances, camera.layerCullDistances, sizeof(shadow.layerShadowDistances));
        shadow.sphericalDistances = camera.layerCullSpherical;
        shadow.cameraPosition = camera.position;
        shadow.shadowDistance = std::min(GetFar(), QualityShadowDistance());
        shadow.shadowPlaneNormal = camera.shadowCullingPlanes[kPlaneFrustumFar].normal;
        shadow.shadowPlaneOffset = camera.shadowCullingPlanes[kPlaneFrustumFar].distance - shadow.shadowDistance;
    }

    if (!allocated)
    {
        // The memory manager reported it; nothing is culled.
        m_CullingGuard = false;
        return;
    }

    // ---- the culling jobs
    CullJobData data;
    data.parameters = &scene;
    data.nodes[0] = rendererScene.GetStaticNodes();
    data.nodes[1] = rendererScene.GetDynamicNodes();
    data.nodes[2] = rendererScene.GetIntermediateNodes();
    data.bounds[0] = rendererScene.GetStaticBounds();
    data.bounds[1] = rendererScene.GetDynamicBounds();
    data.bounds[2] = rendererScene.GetIntermediateBounds();
    data.offsets[0] = 0;
    data.offsets[1] = int32_t(rendererScene.GetStaticObjectCount());
    data.offsets[2] = int32_t(rendererScene.GetRendererCount());
    data.buffers = results.sceneBuffers;
    data.results = &results;
    for (int s = 0; s < kRendererSourceCount; ++s)
    {
        const int32_t count = int32_t(counts[s]);
        if (count == 0)
            continue;
        // At least 256 nodes a range, at most twice the workers plus two.
        JobRange split[kMaxJobRanges];
        const int32_t n = SplitJobRanges(split, count, kCameraCullMinimumPerJob);
        for (int32_t r = 0; r < n; ++r)
            data.ranges.push_back(CullJobData::Range{s, split[r].start, split[r].start + split[r].count, 0});
    }
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    for (int t = 0; t < int(kRendererTypeCount); ++t)
    {
        data.typeHasCallbacks[t] = callbacks.rendererTypeCallbacks[t].GetNumRegistered() != 0;
        data.anyTypeHasCallbacks |= data.typeHasCallbacks[t];
    }

    if (!data.ranges.empty())
    {
        ScheduleParallelJob(results.jobs[0], &CullRangeJob, &data, int32_t(data.ranges.size()), &CullRangesComplete);
        ScheduleJobAfter(results.jobs[1], &CollectJob, &data, results.jobs[0]);
    }

    // Lights: the lighting subsystem's culling, whose jobs run beside the
    // renderers', and with them the shadow casters of the directional
    // lights (the local lights' casters follow from the light-culling job).
    if (const LightCullingServices& lighting = GetLightCullingServices(); lighting.cullLights != nullptr)
        lighting.cullLights(results);
    else
        results.visibleLights.Clear();
    results.hasShadowCasters = 0;

    WaitForJobGroup(results.jobs[0]);
    // The collection reads each visible renderer's type from the same word
    // that the visibility notifications below write: it finishes first.
    WaitForJobGroup(results.jobs[1]);
    CullingOutput output;
    output.staticRenderers.indices = results.sceneBuffers[0].data;
    output.staticRenderers.count = results.sceneBuffers[0].size;
    output.dynamicRenderers.indices = results.sceneBuffers[1].data;
    output.dynamicRenderers.count = results.sceneBuffers[1].size;
    callbacks.afterCulling.Invoke(output);
    callbacks.rendererSceneVisibility.Invoke(output);

    SendWillRenderObject(rendererScene, results.GetWillRenderObjectList());
    InvokeTypeCallbacks(rendererScene, results);

    // Scripts' culling groups for this camera, after the scene.
    if (CullingGroupManager* cullingGroups = GetCullingGroupManager())
    {
        CullingGroupCullParameters groupParameters;
        groupParameters.planes = scene.cullingPlanes;
        groupParameters.planeCount = scene.cullingPlaneCount;
        CullAndNotifyCullingGroups(*cullingGroups, groupParameters, GetInstanceID(), nullptr);
    }

    // The culled lights are complete when culling returns.
    WaitForJobGroup(results.jobs[3]);
    WaitForJobGroup(results.jobs[2]);
    results.hasVisibleLights = results.visibleLights.total > 0 ? 1 : 0;
    // The shadowed lights' records are all in place once light culling is.
    results.hasShadowCasters = results.shadowCullingRecords.empty() ? 0 : 1;

    results.isValid = true;
    m_CullingGuard = false;
}

void Camera::Cull(CullResults& results, uint32_t flags)
{
    CameraCullRequest request;
    request.flags = flags | kCameraCullShadows | (GetOcclusionCulling() ? kCameraCullOcclusion : 0u);
    CustomCull(request, results, true);
}

void Camera::StandaloneCull(InstanceID replacementShader, const char* replacementTag, CullResults& results)
{
    CameraCullRequest request;
    request.replacementShader = ResolveShader(replacementShader);
    if (request.replacementShader != nullptr)
        request.replacementTag = GetShaderTagID(replacementTag != nullptr ? replacementTag : "");
    request.flags = kCameraCullExplicit | kCameraCullShadows | (GetOcclusionCulling() ? kCameraCullOcclusion : 0u);
    CustomCull(request, results, true);
}
