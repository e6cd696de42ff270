/*
 * Keeps the ordered canvas list and the per-canvas sets of dirty renderers, and ties both to the
 * frame. InstallCanvasManagerHooks puts small free functions into the player-loop slots and
 * callbacks; each fetches the single manager and forwards to one of its methods. Those methods fit
 * rectangles, place camera canvases, let scripts run before the canvases update, and pass canvases
 * on to cameras or displays. Because such calls can change the list, the frame walks work on a
 * copy and check that a canvas is still listed before touching it.
 */
#include "Modules/UI/CanvasManager.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>

namespace UI
{
namespace
{
// Recurses through the child canvases, since nested canvases that do not override sorting are not
// in the manager's list and would be missed. One that is listed as well is simply visited more
// than once.
void MarkRecordsDownwards(Canvas* canvas)
{
    canvas->SetRecordFlags(kCanvasRebuildRecords);
    for (Canvas* child : canvas->GetChildCanvases())
        MarkRecordsDownwards(child);
}

// A strict ordering for std::sort, which is not stable; the instance ID at the end settles ties,
// so equal canvases do not swap places between sorts. Of two camera canvases at plane distances
// 100 and 10, the one at 100 comes first.
bool CanvasListLess(const Canvas* a, const Canvas* b)
{
    const CanvasRenderMode modeA = a->GetRenderMode(), modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == kScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == kScreenSpaceOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    return a->GetInstanceID() < b->GetInstanceID();
}
} // namespace

void CanvasManager::AddCanvas(Canvas* canvas)
{
    // A second entry would make the canvas update twice per frame, and RemoveCanvas erases only
    // one.
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetRenderMode() == kScreenSpaceOverlay)
    {
        const int16_t order = canvas->GetSortingOrder();
        // The search is for a strictly greater order, so equals keep their order of arrival:
        // adding 5 to 0, 5, 10 puts it between the listed 5 and the 10.
        auto place = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                  [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
        m_Canvases.insert(place, canvas);
        return;
    }
    m_Canvases.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    // Done even for a canvas that was not listed, because dirty sets are kept for nested canvases
    // too. A set left behind would stay keyed by the old pointer.
    m_Dirty.erase(canvas);
}

// Compares pointers without reading through them, so the frame walks can also use it as a
// membership test for a canvas that may be gone: a result below the list size means still listed.
size_t CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    return size_t(std::find(m_Canvases.begin(), m_Canvases.end(), canvas) - m_Canvases.begin());
}

void CanvasManager::SortCanvases()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &CanvasListLess);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObject().IsActive())
        return;
    // Creates the canvas' set on first use. Marking the same renderer again overwrites its entry,
    // so it is synchronised once.
    m_Dirty[canvas][renderer->GetInstanceID()] = renderer;
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    auto found = m_Dirty.find(canvas);
    if (found != m_Dirty.end())
        found->second.erase(renderer->GetInstanceID());
}

void CanvasManager::TakeDirtyRenderers(Canvas* canvas, std::vector<CanvasRenderer*>& out)
{
    out.clear();
    auto found = m_Dirty.find(canvas);
    if (found == m_Dirty.end())
        return;
    for (const auto& entry : found->second)
        out.push_back(entry.second);
    // The entries are already copied to out, so a renderer marked dirty while the caller works
    // through them lands in the emptied set and waits for the next take.
    found->second.clear();
}

bool CanvasManager::IsDirty(const Canvas* canvas, const CanvasRenderer* renderer) const
{
    auto found = m_Dirty.find(canvas);
    if (found == m_Dirty.end())
        return false;
    const auto entry = found->second.find(renderer->GetInstanceID());
    // The pointer is compared as well as the ID, so an entry that holds another object under this
    // ID does not count.
    return entry != found->second.end() && entry->second == renderer;
}

void CanvasManager::MarkAllRecordsForRebuild()
{
    for (Canvas* canvas : m_Canvases)
        MarkRecordsDownwards(canvas);
}

namespace
{
void SendWillRenderCanvasesToScripts()
{
    // Found once; a missing UI assembly leaves nothing to call.
    static bool s_Looked = false;
    static ScriptingMethodPtr s_Method = nullptr;
    if (!s_Looked)
    {
        s_Method = ScriptingFindMethod("DorodEngine.UIModule.dll", "DorodEngine", "Canvas", "SendWillRenderCanvases");
        // Only a successful lookup is remembered; while the method cannot be found, each call
        // searches again.
        s_Looked = s_Method != nullptr;
    }
    if (s_Method == nullptr)
        return;
    // A script's exception is logged and taken here: the canvases are
    // updated after it all the same.
    ScriptingMethodCall call(s_Method);
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Never null, since SetWillRenderCall replaces null with the default; WillRenderCanvases therefore
// calls it without a check.
CanvasManager::WillRenderCall s_WillRenderCall = &SendWillRenderCanvasesToScripts;

void CanvasFitStep()
{
    GetCanvasManager().UpdateCanvasRectTransforms();
}

void CanvasPlaceStep()
{
    GetCanvasManager().PlaceCameraCanvases();
}

void CanvasWillRenderStep()
{
    GetCanvasManager().WillRenderCanvases();
}

// Turns IDs into cameras at the moment of use, keeping their order. An ID whose object is gone, or
// is not a camera, is skipped.
void EmitCanvasesToCameraList(const dynamic_array<InstanceID>& ids)
{
    std::vector<Camera*> cameras;
    for (InstanceID id : ids)
        if (Object* object = FindObjectInRegistry(id))
            if (object->Is<Camera>())
                cameras.push_back(static_cast<Camera*>(object));
    GetCanvasManager().EmitToCameras(cameras);
}

void CanvasEmitOffScreenStep()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        EmitCanvasesToCameraList(manager->GetOffscreenCameras());
}

void CanvasEmitOnScreenStep()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        EmitCanvasesToCameraList(manager->GetOnscreenCameras());
}

void CanvasDisplayStep(int display)
{
    GetCanvasManager().DrawOverlays(display);
}

// An explicit render of one camera: the canvases it shows go to it alone.
void EmitCanvasesForExplicitRender(Camera& camera)
{
    GetCanvasManager().EmitForCamera(camera);
}

// The device is going away: every canvas drops its buffers and builds them
// again on the next device.
void ResetCanvasBatchesForDevice()
{
    GetCanvasManager().ResetAllBatches();
}
} // namespace

void CanvasManager::SetWillRenderCall(WillRenderCall call)
{
    s_WillRenderCall = call != nullptr ? call : &SendWillRenderCanvasesToScripts;
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    // A canvas' rectangle change may re-sort the list: walk a copy.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (GetRenderOrder(canvas) < m_Canvases.size())
            canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        // Membership is tested first, so the render mode is not read from a canvas that an earlier
        // step of this loop removed.
        if (GetRenderOrder(canvas) >= m_Canvases.size() || canvas->GetRenderMode() != kScreenSpaceCamera)
            continue;
        // Zero means that nothing moved; otherwise the returned change bits go to the transform,
        // so that listeners hear of the new placement.
        const uint32_t moved = canvas->PlaceInFrontOfCamera();
        if (moved != 0)
            if (Transform* transform = canvas->GetTransformPtr())
                transform->DeliverChangeMessagesAndQueue(moved);
    }
}

void CanvasManager::WillRenderCanvases()
{
    // Runs before the list is copied, so a canvas that a script enables here is updated in the
    // same frame.
    s_WillRenderCall();
    // Scripts may have enabled or disabled canvases: walk a copy, skipping
    // any that left the list.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (GetRenderOrder(canvas) < m_Canvases.size())
            canvas->UpdateCanvas();
}

void CanvasManager::ResetAllBatches()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Searches the object registry instead of m_Canvases, because nested canvases outside the list
    // have batches to drop as well.
    FindInstanceIDsOfTypeInRegistry(TypeOf<Canvas>(), ids, true);
    for (InstanceID id : ids)
        if (Object* object = FindObjectInRegistry(id))
            static_cast<Canvas*>(object)->ResetBatches();
}

void InstallCanvasManagerHooks()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots.canvasFitEarly = &CanvasFitStep;
    slots.canvasFitLate = &CanvasFitStep;
    slots.canvasUpdateCameraSpace = &CanvasPlaceStep;
    slots.canvasWillRenderAndBatch = &CanvasWillRenderStep;
    slots.canvasRenderDisplay = &CanvasDisplayStep;
    slots.canvasEmitOffScreen = &CanvasEmitOffScreenStep;
    slots.canvasEmitOnScreen = &CanvasEmitOnScreenStep;
    GetBeforeGfxDeviceShutdownCallbacks().Register(&ResetCanvasBatchesForDevice);
    // The check keeps a repeated install from adding the hook twice, which would emit the canvases
    // twice for one explicit render.
    if (!GlobalCallbacks::Get().cameraBeforeCull.IsRegistered(&EmitCanvasesForExplicitRender))
        GlobalCallbacks::Get().cameraBeforeCull.Register(&EmitCanvasesForExplicitRender);
}

// Clears a slot only while it still holds our own function, so a replacement installed by someone
// else survives the removal.
void RemoveCanvasManagerHooks()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    if (slots.canvasFitEarly == &CanvasFitStep)
        slots.canvasFitEarly = nullptr;
    if (slots.canvasFitLate == &CanvasFitStep)
        slots.canvasFitLate = nullptr;
    if (slots.canvasUpdateCameraSpace == &CanvasPlaceStep)
        slots.canvasUpdateCameraSpace = nullptr;
    if (slots.canvasWillRenderAndBatch == &CanvasWillRenderStep)
        slots.canvasWillRenderAndBatch = nullptr;
    if (slots.canvasRenderDisplay == &CanvasDisplayStep)
        slots.canvasRenderDisplay = nullptr;
    if (slots.canvasEmitOffScreen == &CanvasEmitOffScreenStep)
        slots.canvasEmitOffScreen = nullptr;
    if (slots.canvasEmitOnScreen == &CanvasEmitOnScreenStep)
        slots.canvasEmitOnScreen = nullptr;
    GetBeforeGfxDeviceShutdownCallbacks().Unregister(&ResetCanvasBatchesForDevice);
    GlobalCallbacks::Get().cameraBeforeCull.Unregister(&EmitCanvasesForExplicitRender);
}

CanvasManager& GetCanvasManager()
{
    static CanvasManager manager;
    return manager;
}

} // namespace UI
