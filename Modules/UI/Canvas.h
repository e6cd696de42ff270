// UI::Canvas (ClassID 223, final): the root of a UI hierarchy. It decides how
// its subtree is drawn (over a display, in front of a camera, or in the
// world), drives the rect transform of a root canvas so that it covers the
// screen, keeps track of nested canvases and of which canvas sorts where, and
// owns the render records of its elements and their batches. Main thread.
#pragma once

#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasRenderData.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Utilities/AssetUserList.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <vector>

class Camera;
class Material;
class Transform;

namespace UI
{
class CanvasRenderer;
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kScreenSpaceOverlay = 0,
    kScreenSpaceCamera = 1,
    kWorldSpace = 2,
};

class Canvas final : public Behaviour
{
    DOROD_DECLARE_OBJECT(Canvas, Behaviour)
    DOROD_DECLARE_SERIALIZE(Canvas)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Canvas(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the message reactions and the change
    // systems.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void GameObjectWillBeDestroyed() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Drops the batch data and asks for new records and batches.
    virtual void ResetBatches();
    // Waits for the batch job chain and the geometry fill of the last
    // schedule: before the records or the batches are touched.
    void WaitForBatches();

    // ---- queries ----
    // The topmost canvas' mode; camera mode without a live camera is overlay.
    CanvasRenderMode GetRenderMode() const;
    int32_t GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    // The topmost canvas' camera reference, and the live camera it names.
    InstanceID GetCamera() const;
    void SetCamera(InstanceID camera) { m_Camera = camera; }
    Camera* ResolveCamera() const;
    Rectf GetPixelRect() const;
    float GetScaleFactor() const;
    float GetReferencePixelsPerUnit() const;
    bool GetPixelPerfect() const;
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    int16_t GetSortingOrder() const;
    int32_t GetSortingLayerID() const;
    int32_t GetSortingLayerValue() const { return GetSortingRoot()->m_SortingLayerValue; }
    int8_t GetTargetDisplay() const;
    void SetTargetDisplay(int8_t display) { m_TargetDisplay = display; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    int32_t GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    float GetOrderIndex() const { return m_OrderIndex; }
    void SetOrderIndex(float index) { m_OrderIndex = index; }
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }
    // The first canvas up the parent chain that overrides sorting or has no
    // parent.
    const Canvas* GetSortingRoot() const;
    const std::vector<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }

    // ---- setters ----
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingLayerID(int32_t id);
    void SetSortingOrder(int16_t order);
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }

    // ---- lifecycle and driving ----
    // Finds the parent canvas up the hierarchy and moves the canvas between
    // the manager's list and the parents' child lists.
    void UpdateParentCanvas();
    // Drives the root canvas' rect transform (overlay, camera mode); releases
    // the drive in world space or when nested. Then the child canvases.
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    // Puts a camera-mode root canvas at the plane distance in front of its
    // camera; answers the change bits (1 position, 2 rotation).
    uint32_t PlaceInFrontOfCamera();
    void RefreshRootMatrix();
    // The frame's update of this canvas and then its child canvases: wait for
    // the last batch jobs, refresh moved root matrices, apply the renderers'
    // transform changes, rebuild the records when flagged, sync the dirty
    // renderers and schedule the batch jobs when the batches are stale.
    void UpdateCanvas();
    // Every canvas whose transform moved since the last call refreshes its
    // root matrix and asks for new records and batches.
    static void RefreshMovedRootMatrices();

    // ---- drawing (CanvasRendering.cpp) ----
    // Draws this overlay canvas and, at their placeholders, its nested
    // canvases with the orthographic projection over its display.
    void DrawOverlay();
    // Every pass of the group's material over each of its sub-batches; a
    // group whose material is gone draws nothing.
    void DrawBatchGroup(const CanvasBatchGroup& group);
    const Matrix4x4f& GetOverlayProjection() const { return m_OverlayProjection; }
    // Hands this canvas' groups (and, at their placeholders, its nested
    // canvases') to camera; batchNumber runs on across calls. Unless
    // unconditional, a camera that is not enabled and active gets nothing.
    void EmitBatches(Camera& camera, int32_t& batchNumber, bool unconditional);
    bool IsRectTransformDriven() const { return m_DrivesRectTransform; }
    // Reactions to "OnCanvasHierarchyChanged" and "OnTransformChanged".
    void OnCanvasHierarchyChanged();
    void OnTransformChanged(uint32_t flags);

    // ---- records (see CanvasBatchBuilder.h) ----
    CanvasRecordSet& GetRecordSet() { return m_RecordSet; }
    void SetRecordFlags(uint16_t flags) { m_RecordSet.flags |= flags; }
    void RegisterRendererLink(CanvasRenderDataLink& link);
    void UnregisterRendererLink(CanvasRenderDataLink& link);
    void ReleaseRenderRecords();
    // Collects the elements again when the rebuild-records flag is set.
    void RebuildRenderRecords();
    // Sets the rebuild-records flag of the parent of every canvas whose
    // sibling order changed.
    static void ProcessOrderChanges();
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    // The one-frame batch renderers drawing this canvas' buffers: told
    // AssetDestroyed (and the list emptied) when the buffers go.
    AssetUserList& GetAssetUsers() { return m_AssetUsers; }
    // The batch bounds grown by the child canvases' bounds.
    AABB GetBounds();
    void MarkBoundsDirtyUpwards();
    // The inherited canvas-group alpha through the parent canvases.
    float GetInheritedGroupAlpha() const;
    // The cell size of the depth grid from the root rectangle.
    int32_t GetSortingBucketSize();

    // The rect transform on the game object, if any.
    RectTransform* GetRectTransform() const;
    Transform* GetTransformPtr() const;

private:
    friend class CanvasManager;
    void LeaveList(Canvas* parent);
    void JoinList(Canvas* parent);
    void SwitchOverrideSorting(bool value);
    void CollectRenderers(Transform& transform, int& counter);
    void NumberDepths(int32_t& counter);
    void SortChildCanvases();
    void SubscribeTransform(bool subscribe);

    int32_t m_RenderMode;
    InstanceID m_Camera;
    Matrix4x4f m_OverlayProjection;
    CanvasRecordSet m_RecordSet;
    CanvasBatchData m_BatchData;
    AssetUserList m_AssetUsers;
    Canvas* m_ParentCanvas;
    float m_OrderIndex;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;
    bool m_OverrideSorting;
    AABB m_CachedBounds;
    bool m_BoundsDirty;
    float m_SortingBucketNormalizedSize;
    bool m_BeingDestroyed;
    int32_t m_AdditionalShaderChannelsFlag;
    float m_PreviousPlaneDistance;
    bool m_PreviousPixelPerfect;
    bool m_PreviousOverrideSorting;
    float m_PreviousSortingBucketSize;
    int32_t m_SortingLayerValue;
    std::vector<Canvas*> m_ChildCanvases;
    bool m_DrivesRectTransform;
    bool m_Subscribed;
};

// The size of display index: its rendering size for 0 < index < the number
// of connected displays, else the screen's size ((0, 0) without a screen).
Vector2f GetCanvasDisplaySize(int index);

// The materials of UI graphics: the render pipeline's when it has one, else
// a shared material made on first request from "UI/Default" (the second from
// "UI/DefaultETC1"), kept for the process.
Material* GetDefaultCanvasMaterial();
Material* GetETC1SupportedCanvasMaterial();

} // namespace UI
