/*
 * Keeps the scene's renderers in arrays that share one index, the handle: node, bounds and
 * visibility bits. Static nodes lie below m_StaticCount and keep their slots; dynamic ones follow
 * and stay packed, the last one filling a freed slot. While m_PreventAddRemove is above zero, adds
 * and removals are queued until ApplyPendingAddRemove runs unlocked. Culling results arrive
 * through NotifyVisible, and EndOfFrameVisibility closes the frame and flushes the queues. A
 * separate view joins the shared intermediate renderers with the camera's own.
 */
#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <algorithm>

namespace
{
RuntimeLifetimeStatic<RendererScene> s_RendererSceneInstance("Camera", "RendererScene",
                                                             kRuntimeLifetimeCreateAtInitialize, 0, kMemRenderer, 16);
} // namespace

RendererScene& GetRendererScene()
{
    return *s_RendererSceneInstance.GetOrCreate();
}

// Can give null where GetRendererScene creates the instance, so callers must test it.
RendererScene* GetRendererScenePtr()
{
    return s_RendererSceneInstance.Get();
}

RendererScene::RendererScene()
    : m_Intermediate(kMemRenderer)
    , m_ViewNodes(kMemRenderer)
    , m_ViewBounds(kMemRenderer)
    , m_PendingAdds(kMemRenderer)
    , m_PendingRemovals(kMemRenderer)
    , m_Nodes(kMemRenderer)
    , m_Bounds(kMemRenderer)
    , m_Visibility(kMemRenderer)
{
    GlobalCallbacks::Get().rendererSceneVisibility.Register(&RendererScene::NotifyVisibleCallback);
}

RendererScene::~RendererScene()
{
    // Cleared first, so that any list change reported during the clearing finds no camera list and
    // rebuilds nothing.
    m_CameraIntermediate = nullptr;
    ClearIntermediateRenderers(0);
    GlobalCallbacks::Get().rendererSceneVisibility.Unregister(&RendererScene::NotifyVisibleCallback);
}

void RendererScene::NotifyVisibleCallback(const CullingOutput& output)
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyVisible(output.staticRenderers.indices, output.staticRenderers.count,
                             output.dynamicRenderers.indices, output.dynamicRenderers.count);
}

int32_t RendererScene::AddRenderer(Renderer& renderer)
{
    if (m_PreventAddRemove == 0)
    {
        // The three arrays must grow together, or handles would stop matching their bounds and
        // visibility.
        SceneNode& node = m_Nodes.emplace_back();
        node.renderer = &renderer;
        node.layer = int32_t(renderer.GetLayer());
        m_Bounds.emplace_back(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        m_Visibility.push_back(0);
        return int32_t(m_Nodes.size() - 1);
    }

    // An add of a renderer whose old node waits for removal in this lock
    // goes after the removals, so that it ends registered once.
    uint8_t beforeRemovals = 1;
    for (int32_t handle : m_PendingRemovals)
        if (m_Nodes[size_t(handle)].renderer == static_cast<BaseRenderer*>(&renderer))
            beforeRemovals = 0;
    // A renderer has at most one live entry; a repeated add only updates its order. The -1 means
    // it has no handle yet.
    for (PendingAdd& pending : m_PendingAdds)
    {
        if (pending.renderer == &renderer)
        {
            pending.addBeforeRemovals = beforeRemovals;
            return -1;
        }
    }
    m_PendingAdds.push_back(PendingAdd{&renderer, beforeRemovals});
    return -1;
}

BaseRenderer* RendererScene::RemoveRenderer(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        LogString("Invalid SceneHandle", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    SceneNode& node = m_Nodes[size_t(handle)];
    // Read before RemoveNow, which clears or overwrites the slot.
    BaseRenderer* removed = node.renderer;
    if (m_PreventAddRemove != 0)
    {
        // A removal also cancels a queued add of the same renderer, so it is not registered again
        // when the queues are applied.
        if (!m_PendingAdds.empty())
            for (PendingAdd& pending : m_PendingAdds)
                if (pending.renderer != nullptr && pending.renderer->GetSceneHandle() == handle)
                    pending.renderer = nullptr;
        // The pending-removal bit says the handle is queued already.
        if ((node.flags & kSceneNodePendingRemoval) == 0)
        {
            node.flags |= kSceneNodePendingRemoval;
            m_PendingRemovals.push_back(handle);
        }
        return removed;
    }
    RemoveNow(handle);
    return removed;
}

void RendererScene::RemoveNow(int32_t handle)
{
    const size_t index = size_t(handle);
    // Static slots are emptied, not closed up, so the static indices used by culling and the
    // handles of other nodes stay valid.
    if (index < m_StaticCount)
    {
        m_Visibility[index] = 0;
        m_Nodes[index].renderer = nullptr;
        return;
    }
    const size_t last = m_Nodes.size() - 1;
    if (index != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[index] = m_Nodes[last];
        m_Bounds[index] = m_Bounds[last];
        m_Visibility[index] = m_Visibility[last];
        BaseRenderer* moved = m_Nodes[index].renderer;
        // Only these types are Renderer components that store a handle; for others the downcast
        // would be invalid. The moved one must learn its new index.
        if (moved->GetRendererType() <= kRendererLastComponentType)
            static_cast<Renderer*>(moved)->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::CancelPendingAdd(const Renderer& renderer)
{
    for (PendingAdd& pending : m_PendingAdds)
        if (pending.renderer == &renderer)
            pending.renderer = nullptr;
}

void RendererScene::ReaddPending(bool beforeRemovals)
{
    // Index loop: a refresh cannot queue while unlocked, but stays safe if a
    // caller raised the lock.
    for (size_t i = 0; i < m_PendingAdds.size(); ++i)
    {
        // Copied and cleared before the refresh, since an add made there could grow the array and
        // invalidate a reference.
        PendingAdd pending = m_PendingAdds[i];
        if (pending.renderer == nullptr || (pending.addBeforeRemovals != 0) != beforeRemovals)
            continue;
        m_PendingAdds[i].renderer = nullptr;
        pending.renderer->RefreshSceneRegistration();
    }
}

void RendererScene::ApplyPendingAddRemove()
{
    if (m_PreventAddRemove != 0)
        return;
    if (m_PendingAdds.empty() && m_PendingRemovals.empty())
        return;
    ReaddPending(true);
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // Goes from the highest handle down, so the node moved into a gap is never one still waiting
    // for removal. With 10 nodes and removals 3 and 9, node 9 is popped first and node 8 then
    // fills slot 3. The other way round, node 9 would move to slot 3 and survive.
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const int32_t handle = m_PendingRemovals[i];
        if (size_t(handle) < m_Nodes.size())
            RemoveNow(handle);
    }
    m_PendingRemovals.clear_dealloc();
    ReaddPending(false);
    m_PendingAdds.clear_dealloc();
}

void RendererScene::NotifyVisible(const int32_t* staticVisible, size_t staticCount, const int32_t* dynamicVisible,
                                  size_t dynamicCount)
{
    const size_t nodeCount = m_Nodes.size();
    for (size_t i = 0; i < staticCount; ++i)
        if (staticVisible[i] >= 0 && size_t(staticVisible[i]) < m_StaticCount)
            m_Visibility[size_t(staticVisible[i])] |= kSceneVisibleThisFrame;
    for (size_t i = 0; i < dynamicCount; ++i)
    {
        // Dynamic indices count from the end of the static part: with 100 static nodes, dynamic
        // index 5 is node 105.
        const size_t index = size_t(int64_t(dynamicVisible[i]) + int64_t(m_StaticCount));
        if (dynamicVisible[i] >= 0 && index < nodeCount)
            m_Visibility[index] |= kSceneVisibleThisFrame;
    }

    ++m_PreventAddRemove;
    // A notification may remove renderers (queued while locked): each node
    // is checked for a pending removal right before its call.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Exact equality means seen now, not seen last frame and not yet told. A second culling
        // pass in the same frame finds the sent bit and stays silent.
        if (m_Visibility[i] != kSceneVisibleThisFrame)
            continue;
        const SceneNode& node = m_Nodes[i];
        if (node.renderer == nullptr || (node.flags & kSceneNodePendingRemoval) != 0)
            continue;
        m_Visibility[i] |= kSceneBecameVisibleSent;
        node.renderer->RendererBecameVisible();
    }
    --m_PreventAddRemove;
}

void RendererScene::EndOfFrameVisibility()
{
    ++m_PreventAddRemove;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const SceneNode& node = m_Nodes[i];
        const bool notify = m_Visibility[i] == kSceneVisibleLastFrame && node.renderer != nullptr &&
                            (node.flags & kSceneNodePendingRemoval) == 0;
        // This frame's bit moves up to become the last-frame bit, and the sent bit is dropped. A
        // node seen in frame 1 but not in frame 2 holds only the last-frame bit at the end of
        // frame 2, and is told then.
        m_Visibility[i] = uint8_t((m_Visibility[i] & kSceneVisibleThisFrame) << 1);
        if (notify)
            node.renderer->RendererBecameInvisible();
    }
    --m_PreventAddRemove;
    // Must follow the unlock, as it returns at once while the lock is held.
    ApplyPendingAddRemove();
}

void RendererScene::StorePreviousMatrices(int32_t frame)
{
    for (const SceneNode& node : m_Nodes)
        if (node.renderer != nullptr && (node.flags & kSceneNodePendingRemoval) == 0 &&
            node.renderer->GetTransformUpdateFrame() == frame)
            node.renderer->StorePreviousWorldMatrix();
}

void RendererScene::SetCameraIntermediateRenderers(const IntermediateRenderers* own)
{
    m_CameraIntermediate = own != nullptr && own->GetCount() != 0 ? own : nullptr;
    RebuildIntermediateView();
}

void RendererScene::OnIntermediateListChanged(const IntermediateRenderers& list, bool destroyed)
{
    if (m_CameraIntermediate == nullptr)
        return;
    // A destroyed list is recognised by its address, without asking for its count.
    if (&list == m_CameraIntermediate && (destroyed || list.GetCount() == 0))
        m_CameraIntermediate = nullptr;
    if (&list == m_CameraIntermediate || &list == &m_Intermediate || m_CameraIntermediate == nullptr)
        RebuildIntermediateView();
}

void RendererScene::OnIntermediateRendererAdded(const IntermediateRenderers& list)
{
    if (m_CameraIntermediate == nullptr || (&list != m_CameraIntermediate && &list != &m_Intermediate) ||
        list.GetCount() == 0)
        return;
    // Appends just the new node instead of rebuilding, which relies on the list adding at its end.
    const size_t last = size_t(list.GetCount()) - 1;
    m_ViewNodes.push_back(list.GetNodes()[last]);
    m_ViewBounds.push_back(list.GetBounds()[last]);
}

void RendererScene::RebuildIntermediateView()
{
    m_ViewNodes.clear();
    m_ViewBounds.clear();
    if (m_CameraIntermediate == nullptr)
        return;
    for (const IntermediateRenderers* list : {static_cast<const IntermediateRenderers*>(&m_Intermediate),
                                              m_CameraIntermediate})
    {
        const size_t count = size_t(list->GetCount());
        m_ViewNodes.insert(m_ViewNodes.end(), list->GetNodes(), count);
        m_ViewBounds.insert(m_ViewBounds.end(), list->GetBounds(), count);
    }
}

void RendererScene::UpdateRenderersBeforeCulling()
{
    RendererUpdateManager& manager = GetRendererUpdateManager();
    // Callbacks run first, so UpdateAll comes after whatever they changed.
    manager.RunFrameCallbacks(*this);
    manager.UpdateAll(*this);
}
