/*
 * Keeps enabled cameras as instance ids in two depth-ordered lists and renders them stack by
 * stack, off-screen cameras in one pass and on-screen ones per display. Each pass raises a flag,
 * copies its list, builds the stacks and renders the cameras one at a time; registrations that
 * arrive meanwhile go to two queues, applied once the flag is down. The current camera and stack
 * state are shared with the camera stacks through hooks installed by the constructor, which find
 * the manager through the global slot, so a new manager answers them only after it has been put
 * there.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LensFlareList.h"
#include "Runtime/Camera/ScriptableRenderPipeline.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

#include <algorithm>

namespace
{
RenderManager* g_RenderManager = nullptr;
// Static, so one sender serves whichever manager is installed and outlives a change of manager.
RenderManager::RenderObjectSender s_RenderObjectSender = nullptr;

// Null for an id whose object is gone or is not a camera. The lists hold ids and resolve them at
// each use, so a destroyed camera leaves an entry to skip and not a dangling pointer.
Camera* ResolveCamera(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

void RemoveID(dynamic_array<InstanceID>& list, InstanceID id)
{
    // Takes out every match and keeps the order of the rest, which the depth order of the camera
    // lists depends on. An absent id changes nothing.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// A target id that no longer resolves counts as no target, so such a camera is registered as
// on-screen.
bool HasTargetTexture(const Camera& camera)
{
    return camera.GetTargetTexture() != kInstanceIDNone && ResolveInstanceID(camera.GetTargetTexture()) != nullptr;
}

// Before the first camera that resolves and is strictly deeper: equal depths
// keep their order of addition and a NaN depth goes last.
void InsertByDepth(dynamic_array<InstanceID>& list, Camera& camera)
{
    const float depth = camera.GetDepth();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        Camera* other = ResolveCamera(*it);
        // With depths -3, 2, 2 listed, a new 0 goes before the first 2 and a new 2 after both.
        if (other != nullptr && other->GetDepth() > depth)
        {
            list.insert(it, camera.GetInstanceID());
            return;
        }
    }
    list.push_back(camera.GetInstanceID());
}

// The camera stacks' view of the current camera and stack state.
Camera* StackCurrentCamera()
{
    return g_RenderManager != nullptr ? g_RenderManager->GetCurrentCamera() : nullptr;
}

CameraStackRenderingState* StackCurrentState()
{
    return g_RenderManager != nullptr ? g_RenderManager->GetCurrentStackState() : nullptr;
}

// Without an installed manager the change is dropped, matching the null answers of the two getters
// above.
void SetStackCurrent(Camera* camera, CameraStackRenderingState* state)
{
    if (g_RenderManager != nullptr)
        g_RenderManager->SetCurrentCamera(camera, state);
}
} // namespace

RenderManager::RenderManager()
{
    // The stacks' current camera and state are this manager's.
    CameraStackHooks hooks = GetCameraStackHooks();
    hooks.getCurrentCamera = &StackCurrentCamera;
    hooks.getCurrentStackState = &StackCurrentState;
    hooks.setCurrentCamera = &SetStackCurrent;
    // The struct began as a copy of the installed hooks, so members other than the three set above
    // keep their values.
    SetCameraStackHooks(&hooks);
    CreateHaloManager();
}

RenderManager::~RenderManager()
{
    // The halo manager and flare list are shared, so a manager that is not in the slot leaves them
    // alone. The slot is emptied first: anything that asks for the manager during the teardown
    // gets null and not a half-destroyed object.
    if (g_RenderManager == this)
    {
        g_RenderManager = nullptr;
        DestroyHaloManager();
        DestroyLensFlareList();
    }
}

RenderManager* GetRenderManagerPtr()
{
    return g_RenderManager;
}

void SetRenderManager(RenderManager* manager)
{
    // A manager replaced here is not deleted. When its owner deletes it later, the destructor sees
    // another pointer in the slot and leaves that one installed.
    g_RenderManager = manager;
}

RenderManager* CreateRenderManager()
{
    return new RenderManager();
}

void RenderManager::SetRenderObjectSender(RenderObjectSender sender)
{
    s_RenderObjectSender = sender;
}

// ---- registration -----------------------------------------------------------

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const InstanceID id = camera->GetInstanceID();
    if (m_InsideRenderLoop)
    {
        // The latest request wins: adding cancels a queued removal of the same camera. An id
        // queued twice still ends up listed once, because applying it goes through the removals
        // below.
        RemoveID(m_PendingRemovals, id);
        m_PendingAdds.push_back(id);
        return;
    }
    RemoveID(m_PendingAdds, id);
    RemoveID(m_PendingRemovals, id);
    // Taken out of both lists before insertion, so adding a listed camera again moves it to the
    // place and list that its present depth and target call for.
    RemoveID(m_OnscreenCameras, id);
    RemoveID(m_OffscreenCameras, id);
    InsertByDepth(HasTargetTexture(*camera) ? m_OffscreenCameras : m_OnscreenCameras, *camera);
}

// The returned camera is resolved before any change, so it can be the very camera being removed.
Camera* RenderManager::RemoveCamera(Camera* camera)
{
    Camera* previous = GetCurrentCamera();
    if (camera == nullptr)
        return previous;
    const InstanceID id = camera->GetInstanceID();
    RemoveID(m_PendingAdds, id);
    RemoveID(m_PendingRemovals, id);
    // During a pass the camera stays listed and, if current, stays current until
    // ApplyPendingCameraChanges.
    if (m_InsideRenderLoop)
        m_PendingRemovals.push_back(id);
    else
    {
        RemoveID(m_OnscreenCameras, id);
        RemoveID(m_OffscreenCameras, id);
    }
    // The first on-screen camera, the one of lowest depth, takes over from a removed current
    // camera; with no on-screen camera left there is no current one.
    if (id == m_CurrentCamera && !m_InsideRenderLoop)
        m_CurrentCamera = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras[0];
    return previous;
}

void RenderManager::ApplyPendingCameraChanges()
{
    // Copies: a change may queue again only while rendering, which is over.
    dynamic_array<InstanceID> removals(m_PendingRemovals);
    dynamic_array<InstanceID> adds(m_PendingAdds);
    m_PendingRemovals.clear();
    m_PendingAdds.clear();
    for (InstanceID id : removals)
    {
        RemoveID(m_OnscreenCameras, id);
        RemoveID(m_OffscreenCameras, id);
        // Tested for each id in turn, so a successor that is itself queued gets replaced too: with
        // A current and A, B queued, B may take over from A and then gives way to the next.
        if (id == m_CurrentCamera)
            m_CurrentCamera = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras[0];
    }
    for (InstanceID id : adds)
    {
        // Resolved again because the camera may have been destroyed after it was queued.
        if (Camera* camera = ResolveCamera(id))
            AddCamera(camera);
    }
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack)
{
    SetCurrentCameraID(camera != nullptr ? camera->GetInstanceID() : kInstanceIDNone, stack);
}

void RenderManager::SetCurrentCameraID(InstanceID camera, CameraStackRenderingState* stack)
{
    m_CurrentCamera = camera;
    // A borrowed pointer: whoever sets it must reset it before the state goes away, as
    // RenderStacks does for its local state.
    m_CurrentStackState = stack;
}

// ---- rendering --------------------------------------------------------------

void RenderManager::RenderOneCamera(Camera& camera, CameraStackRenderingState& stack,
                                    PreImageEffectsCallback callback)
{
    (void)callback;
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
        scene->BeforeCamera();
    // Both the stack state and the manager learn of the camera before culling, so code that runs
    // during the cull already finds it as current.
    stack.SetCurrentCamera(&camera);
    m_CurrentCamera = camera.GetInstanceID();
    {
        // The block ends the life of the cull results before the intermediate renderers are
        // cleared and the scene applies its queued additions and removals.
        CullResults results;
        const CameraRenderHooks& hooks = GetCameraRenderHooks();
        if (camera.GetEnabled())
        {
            // An installed cull hook replaces the camera's own culling.
            if (hooks.cull != nullptr)
                hooks.cull(camera, results, kInstanceIDNone, "");
            else
                camera.Cull(results, 0);
        }
        // Enabled is read a second time because code run by the cull can disable the camera; it is
        // then not rendered, but the clean-up below still happens.
        if (camera.GetEnabled() && results.isValid)
        {
            camera.UpdateVelocity();
            camera.RenderCulled(results, GetDefaultPassContext(), nullptr, kCameraRenderSetViewport,
                                &Camera::DefaultPerformRenderFunction::Instance(), nullptr);
        }
    }
    if (GetCameraRenderHooks().clearCameraIntermediateRenderers != nullptr)
        GetCameraRenderHooks().clearCameraIntermediateRenderers(camera);
    // Pairs with BeforeCamera above: renderer changes queued while this camera was drawn take
    // effect before the next one.
    if (scene != nullptr)
        scene->ApplyPendingAddRemove();
}

void RenderManager::RenderStacks(const dynamic_array<InstanceID>& list, bool onscreen, int displayIndex,
                                 PreImageEffectsCallback callback)
{
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(list.data(), list.size(), stacks);
    for (size_t s = 0; s < stacks.size(); ++s)
    {
        CameraStackRenderingState state;
        // Only the first stack of the list is announced as the first.
        state.BeginStack(stacks[s], s == 0);
        m_CurrentStackState = &state;
        for (int32_t id : stacks[s].cameras)
        {
            Camera* camera = ResolveCamera(InstanceID(id));
            // Set before the tests below, so the state moves on even past a camera that is
            // skipped, and gets null for an id that no longer resolves.
            state.SetCurrentCamera(camera);
            // A camera disabled earlier in the same pass is still in the list, since its removal
            // is only queued; this test is what keeps it from rendering.
            if (camera == nullptr || !camera->GetEnabled())
                continue;
            if (onscreen && (camera->GetTargetDisplay() != displayIndex || !DorodIsDisplayActive(displayIndex)))
                continue;
            RenderOneCamera(*camera, state, callback);
        }
        state.EndStack();
        state.Release();
        // The state dies with this iteration, so the pointer must not outlast it. It is reset only
        // after EndStack and Release, which can still reach the state through the hooks.
        m_CurrentStackState = nullptr;
    }
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderLoop = true;
    const dynamic_array<InstanceID> cameras(m_OffscreenCameras);
    // The display index 0 has no effect here: RenderStacks reads it for on-screen passes only.
    RenderStacks(cameras, false, 0, nullptr);
    // Must come before the queues are applied; with the flag still up, AddCamera would put each
    // addition back in the queue.
    m_InsideRenderLoop = false;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderCameras(int displayIndex, PreImageEffectsCallback callback)
{
    // A scriptable pipeline renders the display's cameras itself.
    if (IsScriptableRenderPipelineActive())
    {
        dynamic_array<Camera*> cameras;
        for (InstanceID id : m_OnscreenCameras)
        {
            Camera* camera = ResolveCamera(id);
            if (camera != nullptr && camera->GetTargetDisplay() == displayIndex && DorodIsDisplayActive(displayIndex))
                cameras.push_back(camera);
        }
        // Here the scene's two steps enclose the whole set of cameras once, where RenderOneCamera
        // runs them around each camera.
        RendererScene* scene = GetRendererScenePtr();
        if (scene != nullptr)
            scene->BeforeCamera();
        RenderCamerasWithScriptablePipeline(cameras, nullptr, nullptr);
        if (scene != nullptr)
            scene->ApplyPendingAddRemove();
        return;
    }
    m_InsideRenderLoop = true;
    const dynamic_array<InstanceID> cameras(m_OnscreenCameras);
    RenderStacks(cameras, true, displayIndex, callback);
    m_InsideRenderLoop = false;
    ApplyPendingCameraChanges();
}

void RenderManager::ClearCameraIntermediateRenderers()
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.clearCameraIntermediateRenderers == nullptr)
        return;
    // Walks the camera class's own list and not the two registries, so registration plays no part
    // in which cameras are cleared.
    for (Camera* camera : Camera::GetAllCameras())
        hooks.clearCameraIntermediateRenderers(*camera);
}

// ---- whole-frame services ---------------------------------------------------

void RenderManager::UpdateAllRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->UpdateRenderersBeforeCulling();
    // Runs after the renderers' update, and also when there is no scene.
    UpdateProbeVolumesForFrame();
}

bool RenderManager::HasCameraWithMotionVectors()
{
    // The braces hold pointers, so the lists are walked in place without being copied.
    for (const dynamic_array<InstanceID>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (InstanceID id : *list)
        {
            Camera* camera = ResolveCamera(id);
            if (camera != nullptr && camera->GetEnabled() &&
                (camera->GetDepthTextureMode() & kCameraDepthTextureMotionVectors) != 0)
                return true;
        }
    }
    return false;
}

void RenderManager::StorePreviousViewProjectionMatrices()
{
    for (const dynamic_array<InstanceID>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (InstanceID id : *list)
        {
            // Neither the enabled state nor the motion vector bit is asked for, so a camera that
            // turns motion vectors on later already has a previous matrix.
            if (Camera* camera = ResolveCamera(id))
                camera->StorePreviousViewProjection();
        }
    }
}

void RenderManager::UpdatePreviousFrameMatrices()
{
    GetRendererUpdateManager().AdvanceFrameCounter();
    StorePreviousViewProjectionMatrices();
}

void RenderManager::ResetAspectOfScreenCameras()
{
    for (InstanceID id : m_OnscreenCameras)
    {
        Camera* camera = ResolveCamera(id);
        // A camera whose aspect was set explicitly keeps it.
        if (camera != nullptr && camera->IsImplicitAspect())
            camera->ResetAspect();
    }
}

void RenderManager::AddOnRenderObjectBehaviour(InstanceID behaviour)
{
    // Listing a behaviour twice would not earn it a second call, so a repeat is ignored and the
    // order of first addition stays.
    if (std::find(m_OnRenderObjectBehaviours.begin(), m_OnRenderObjectBehaviours.end(), behaviour) ==
        m_OnRenderObjectBehaviours.end())
        m_OnRenderObjectBehaviours.push_back(behaviour);
}

void RenderManager::RemoveOnRenderObjectBehaviour(InstanceID behaviour)
{
    RemoveID(m_OnRenderObjectBehaviours, behaviour);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (s_RenderObjectSender == nullptr || m_OnRenderObjectBehaviours.empty())
        return;
    // A behaviour that removes itself or others during its call leaves the
    // walk intact: each one still listed when its turn comes is called once.
    dynamic_array<InstanceID> behaviours(m_OnRenderObjectBehaviours);
    for (InstanceID id : behaviours)
    {
        // With A, B, C listed, if A removes B and adds D, then B is skipped, C is called and D
        // waits for the next invocation, being absent from the copy.
        if (std::find(m_OnRenderObjectBehaviours.begin(), m_OnRenderObjectBehaviours.end(), id) !=
            m_OnRenderObjectBehaviours.end())
            s_RenderObjectSender(id);
    }
}
