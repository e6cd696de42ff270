// The scene of renderers: the one registry of the renderers that take part
// in culling. Culling reads its parallel arrays of scene nodes and world
// bounds directly; the scene keeps the one-frame intermediate renderers that
// every camera draws, defers registration changes made while culling or
// rendering is under way (a lock counter), and turns per-camera visibility
// into the renderers' became-visible and became-invisible notifications.
//
// Main thread only; culling jobs read the arrays while the main thread waits.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class IntermediateRenderer;
class Renderer;
struct CullingOutput;

// Bits of SceneNode::flags.
enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODIndexMask = 0x0FFFFFFFu,
    // The game object wants "OnWillRenderObject".
    kSceneNodeWantsWillRenderObject = 1u << 28,
    // Removed while the scene was locked: node preparation and notifications
    // skip the renderer, which may already be freed.
    kSceneNodePendingRemoval = 1u << 29,
    kSceneNodeCastShadowsShift = 30,
    kSceneNodeCastShadowsMask = 3u << 30
};

struct SceneNode
{
    // The mask of the loaded scene the renderer belongs to, matched against
    // the camera's scene mask.
    uint64_t sceneMask = uint64_t(1) << 63;
    // Null for an emptied static slot.
    BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    // Scratch of the static rebuild.
    int32_t occlusionIndex = -1;
    // Which LOD data set the LOD index refers to.
    uint16_t lodDataSet = 0;
    uint16_t lodFade = 0;
    uint16_t dynamicOccludee = 1;
    // LOD levels of the renderer's LOD group that contain it; 0 = none.
    uint8_t lodMask = 0;
    uint32_t flags = 0;
};

// A list of one-frame renderers (Runtime/Camera/IntermediateRenderer.h):
// scene nodes and their world bounds in parallel. The list owns its
// renderers and destroys them when it is cleared. Main thread.
class IntermediateRenderers
{
public:
    explicit IntermediateRenderers(MemLabel label = kMemRenderer);
    // Destroys every renderer still held.
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Appends a node for renderer (null is ignored): its scene key, layer,
    // static index -1 and its shadow-casting bits in bits 30-31.
    void Add(IntermediateRenderer* renderer);
    // Destroys the renderers from index on and shortens both arrays to
    // index; an index at or past the end (or negative, counted as 0 when
    // the list is not empty) changes nothing beyond that.
    void ClearFrom(int index);

    int GetCount() const { return int(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    IntermediateRenderer* GetRenderer(int index) const;

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};

// Visibility byte bits.
enum SceneNodeVisibility : uint8_t
{
    kSceneVisibleThisFrame = 1,
    kSceneVisibleLastFrame = 2,
    kSceneBecameVisibleSent = 4
};

class RendererScene
{
public:
    // Registers NotifyVisible in the after-culling list.
    RendererScene();
    // Deletes the intermediate renderers and unregisters NotifyVisible.
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Appends a node for renderer (layer from its game object) and answers
    // its handle; while the scene is locked, queues the renderer and answers
    // -1 (the renderer is added when the pending changes are applied).
    int32_t AddRenderer(Renderer& renderer);
    // Removes the node; a node other than the last is replaced by the last
    // one, whose renderer learns its new handle. While locked the node is
    // marked (pending removal) and stays until the pending changes are
    // applied. An out-of-range handle logs "Invalid SceneHandle" and answers
    // null.
    BaseRenderer* RemoveRenderer(int32_t handle);
    // Forgets renderer's pending add, if any.
    void CancelPendingAdd(const Renderer& renderer);
    // Raises (true) or lowers (false) the lock counter.
    void SetPreventAddRemoveRenderer(bool prevent) { m_PreventAddRemove += prevent ? 1 : -1; }
    bool IsAddRemovePrevented() const { return m_PreventAddRemove != 0; }
    // Adds the queued renderers that were not removed in the same lock, then
    // the removals, highest handle first, then the re-adds of renderers whose
    // old node was among the removals.
    void ApplyPendingAddRemove();

    // The after-culling step: marks the visible nodes and tells the ones that
    // just became visible (once per frame however many cameras see them).
    void NotifyVisible(const int32_t* staticVisible, size_t staticCount, const int32_t* dynamicVisible,
                       size_t dynamicCount);
    // The end of the frame: tells nodes seen last frame and not in this one,
    // shifts the visibility bytes, applies pending changes.
    void EndOfFrameVisibility();
    // Every node whose renderer's transform was last updated in frame keeps
    // its world matrix as the previous one.
    void StorePreviousMatrices(int32_t frame);

    // Intermediate renderers drawn by every camera this frame; the scene
    // owns the list.
    IntermediateRenderers& GetIntermediateRenderers() { return m_Intermediate; }
    // Deletes the intermediate renderers at positions keep and above.
    void ClearIntermediateRenderers(size_t keep) { m_Intermediate.ClearFrom(int(keep)); }
    // The culling view of a camera: its own renderers (null: none) follow
    // the shared ones in the intermediate accessors below until the
    // camera's list is cleared or destroyed, or another camera culls.
    void SetCameraIntermediateRenderers(const IntermediateRenderers* own);
    // What a list tells the scene when it was cleared from an index (or
    // goes, destroyed set), and when it gained a renderer at its end. The
    // culling view keeps the positions it handed out: a renderer added while
    // a camera renders is appended to it.
    void OnIntermediateListChanged(const IntermediateRenderers& list, bool destroyed);
    void OnIntermediateRendererAdded(const IntermediateRenderers& list);

    // The player loop's passes.
    void NotifyInvisible() { EndOfFrameVisibility(); }
    void ClearIntermediateRenderers() { ClearIntermediateRenderers(0); }
    // The renderer update before culling: the per-type frame functions and
    // the batched matrix and bounds refresh.
    void UpdateRenderersBeforeCulling();
    // Before each camera: pending changes.
    void BeforeCamera() { ApplyPendingAddRemove(); }

    // ---- Culling accessors -------------------------------------------------
    size_t GetRendererCount() const { return m_Nodes.size(); }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    // The static prefix of baked occlusion data; always empty here, as
    // there is no occlusion service.
    size_t GetStaticObjectCount() const { return m_StaticCount; }
    const SceneNode* GetStaticNodes() const { return m_Nodes.data(); }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    size_t GetDynamicObjectCount() const { return m_Nodes.size() - m_StaticCount; }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    size_t GetIntermediateCount() const
    {
        return m_CameraIntermediate != nullptr ? m_ViewNodes.size() : size_t(m_Intermediate.GetCount());
    }
    const SceneNode* GetIntermediateNodes() const
    {
        return m_CameraIntermediate != nullptr ? m_ViewNodes.data() : m_Intermediate.GetNodes();
    }
    const AABB* GetIntermediateBounds() const
    {
        return m_CameraIntermediate != nullptr ? m_ViewBounds.data() : m_Intermediate.GetBounds();
    }

    SceneNode& GetNode(int32_t handle) { return m_Nodes[size_t(handle)]; }
    const SceneNode& GetNode(int32_t handle) const { return m_Nodes[size_t(handle)]; }
    size_t GetPendingAddCount() const { return m_PendingAdds.size(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

private:
    struct PendingAdd
    {
        Renderer* renderer;
        uint8_t addBeforeRemovals;
    };

    static void NotifyVisibleCallback(const CullingOutput& output);
    void RemoveNow(int32_t handle);
    void ReaddPending(bool beforeRemovals);

    void RebuildIntermediateView();

    IntermediateRenderers m_Intermediate;
    // The shared renderers followed by the culling camera's own, while one is set.
    const IntermediateRenderers* m_CameraIntermediate = nullptr;
    dynamic_array<SceneNode> m_ViewNodes;
    dynamic_array<AABB> m_ViewBounds;
    dynamic_array<PendingAdd> m_PendingAdds;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    size_t m_StaticCount = 0;
    int32_t m_PreventAddRemove = 0;
};

// The scene, made by the runtime initialisation and destroyed by its
// clean-up (made on first use when asked for earlier). Main thread.
RendererScene& GetRendererScene();
// The same, or null after the clean-up.
RendererScene* GetRendererScenePtr();
