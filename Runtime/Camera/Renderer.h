// Renderer (ClassID 25, abstract): the component every drawable component of
// a game object derives from (mesh, sprite, line and particle renderers). It
// owns what they share: the materials, the shadow, probe, lightmap and
// motion-vector settings, static batching, the sorting layer and order, the
// renderer's own property sheet, and its membership in the renderer scene,
// which it keeps in step with its two switches and its game object's
// activity. Culling's visibility changes reach scripts from here as
// "OnBecameVisible" and "OnBecameInvisible".
//
// The component part comes first, the BaseRenderer part second. Main thread.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/DynamicArray.h"

class Material;
class Transform;
class LODGroup;
struct SceneNode;

class Renderer : public Dorod::Component, public BaseRenderer
{
    DOROD_DECLARE_OBJECT(Renderer, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(Renderer)
public:
    // The component, then the renderer part of type, then the defaults.
    Renderer(RendererType type, MemLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // ---- Component part ----------------------------------------------------
    void CleanupBeforeDestroy() override;
    // Registers in the renderer scene when the membership rule holds.
    void AwakeAfterLoad(int awakeMode) override;
    // subMeshCount = min(subMeshCount, material count).
    void CheckConsistency() override;
    void ResetFromSiblings() override { SetMaterialCount(1); }
    // Recomputes the node's wants-OnWillRenderObject bit.
    void MessageMaskChanged(uint32_t newMask) override;
    // Leaves the renderer scene, or drops a pending add.
    void Deactivate(int deactivateMode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // ---- Renderer part -----------------------------------------------------
    // Visible flag, event callbacks (kind 0) and "OnBecameVisible".
    void RendererBecameVisible() override;
    // Visible flag cleared, "OnBecameInvisible", event callbacks (kind 1).
    void RendererBecameInvisible() override;
    uint32_t GetLayer() const final;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // No range check: callers check.
    InstanceID GetMaterialID(int index) const override { return m_Materials[size_t(index)].GetInstanceID(); }
    int GetSubsetIndex(int materialIndex) const override;
    virtual void SetRenderingEnabled(bool enabled);
    bool GetRenderingEnabled() const { return m_RenderingEnabled != 0; }
    virtual void UpdateSortingKey();
    // Hooks after registration and removal; empty here.
    virtual void OnAddedToScene() {}
    virtual void OnRemovedFromScene() {}

    // ---- Materials ---------------------------------------------------------
    // Resizes to exactly count entries (new ones empty); clamps subMeshCount.
    void SetMaterialCount(int count);
    // Stores the id at index (the caller sized the array; out of range is
    // logged and ignored).
    void SetMaterial(InstanceID material, int index);
    PPtr<Material> GetMaterial(int index) const;
    // This renderer's own copy of the material at index (of the default
    // material when the entry is empty or out of range), stored at index
    // when it is new. Main thread.
    Material* GetMaterialInstance(int index, bool flag);
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }

    // ---- Property sheet ----------------------------------------------------
    // The sheet the caller may change: the renderer's own when nobody else
    // holds it, a copy when render jobs share it, a new empty one when there
    // is none. Null only when memory runs out (after the report).
    ShaderPropertySheet* GetWritablePropertySheet();

    // ---- Static batching and transforms -----------------------------------
    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount);
    // Both 0; the transform is marked dirty when registered.
    void ClearStaticBatchInfo();
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    // The transform the renderer is drawn with: the static batch root when
    // statically batched (the identity transform when the root is gone),
    // else its own.
    Transform* GetTransformForRendering() const;
    Transform* GetTransformForBounds() const { return GetTransformForRendering(); }
    // Marks the transform changed for the renderer systems when registered.
    void SetTransformDirty();
    void BoundsChanged() { SetTransformDirty(); }
    // Cached transform data, brought up to date first.
    const Matrix4x4f& GetWorldMatrix();
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    void UpdateTransformInfo();

    // ---- Scene membership --------------------------------------------------
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    // The scene's record of a moved node.
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsVisibleInScene() const { return IsVisibleFlagSet() && m_SceneHandle != -1; }
    // Both switches, a game object, active in the hierarchy.
    bool ShouldBeInScene() const;
    void UpdateSceneMembership();
    // After loading and when the scene re-adds a queued renderer.
    void RefreshSceneRegistration();

    // ---- Sorting -----------------------------------------------------------
    // An unknown unique id logs the error and changes nothing.
    void SetSortingLayerID(int32_t uniqueID);
    int32_t GetSortingLayerID() const;
    void SetSortingLayerName(const char* name);
    void SetSortingOrder(int32_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }

    // ---- Serialized settings in the flag word ------------------------------
    uint32_t GetCastShadows() const { return GetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift); }
    void SetCastShadows(uint32_t mode);
    bool GetReceiveShadows() const { return (m_Flags & kRendererReceiveShadows) != 0; }
    void SetReceiveShadows(bool receive)
    {
        m_Flags = receive ? (m_Flags | kRendererReceiveShadows) : (m_Flags & ~uint32_t(kRendererReceiveShadows));
    }
    uint32_t GetMotionVectors() const { return GetFlagField(kRendererMotionVectorsMask, kRendererMotionVectorsShift); }
    uint32_t GetLightProbeUsage() const
    {
        return GetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift);
    }
    uint32_t GetReflectionProbeUsage() const
    {
        return GetFlagField(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift);
    }
    bool GetDynamicOccludee() const { return (m_Flags & kRendererDynamicOccludee) != 0; }
    void SetDynamicOccludee(bool value);
    uint16_t GetDynamicLightmapIndex() const { return m_DynamicLightmapIndex; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetDynamicLightmapST() const { return m_DynamicLightmapST; }
    InstanceID GetProbeAnchor() const { return m_ProbeAnchor; }
    InstanceID GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride; }

    // The renderer count of a game object in the scene (0 when none).
    static int GetSceneRendererCount(InstanceID gameObject);
    // The "InternalIdentityTransform" stand-in, or null before start-up.
    static Transform* GetIdentityTransform();

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    // Joins group (null leaves the current one): the group's list of
    // renderers and, in the scene, the node's LOD slot and level mask follow.
    void SetLODGroup(LODGroup* group);

protected:
    void AddToScene();
    void RemoveFromScene();
    // Writes this renderer's settings into its node.
    void WriteNodeFlags();
    // Writes its LOD group's slot and this renderer's levels into node.
    void WriteNodeLOD(SceneNode& node) const;

private:
    // First, beside the base's flag word: adding to and removing from the
    // scene (the swap rewrites the moved renderer's handle after checking
    // its type) then reach one cache line of the renderer.
    int32_t m_SceneHandle;
    dynamic_array<PPtr<Material>> m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup;
    uint8_t m_Enabled;
    uint8_t m_RenderingEnabled;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayer;
};
