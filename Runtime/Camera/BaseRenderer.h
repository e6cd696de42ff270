// The renderer interface that culling and the render loops call: every kind
// of renderer (the scene components and the one-frame intermediate
// renderers) carries this record of matrices, bounds, sorting and lightmap
// data and the packed flag word with its type.
//
// In a scene renderer this is the second base, after the component part; a
// renderer whose type is 10 or less therefore has an owning component whose
// InstanceID GetOwnerInstanceID reaches. Intermediate renderers (type 11)
// have none.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class ShaderPropertySheet;
class RenderNodePageBuffer;
struct RenderNode;
typedef RenderNode BaseRendererNode;
struct RenderNodeRequest;
struct LightProbeData;

enum RendererType : uint32_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSprite = 3,
    kRendererParticle = 5,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    // The last type that belongs to a scene component.
    kRendererLastComponentType = 10,
    kRendererIntermediate = 11,
    // Per-type tables have this many rows (types 0 to 11).
    kRendererTypeCount = 12
};

// Bits of the 24-bit flag word.
enum BaseRendererFlags : uint32_t
{
    kRendererTypeMask = 0x3Fu,
    kRendererCastShadowsShift = 6,
    kRendererCastShadowsMask = 3u << 6,
    kRendererReceiveShadows = 1u << 8,
    // The renderer supplies previous positions of its own.
    kRendererHasLastPositionData = 1u << 9,
    kRendererMotionVectorsShift = 10,
    kRendererMotionVectorsMask = 3u << 10,
    kRendererVisible = 1u << 12,
    // Light probes come from the hint alone.
    kRendererLightProbesFromHint = 1u << 13,
    kRendererReflectionProbeUsageShift = 14,
    kRendererReflectionProbeUsageMask = 3u << 14,
    kRendererLightProbeUsageShift = 16,
    kRendererLightProbeUsageMask = 3u << 16,
    kRendererDynamicOccludee = 1u << 18,
    kRendererFlagWordMask = 0xFFFFFFu
};

// The sorting key: sorting layer value in the high half with its sign bit
// flipped, order + 0x8000 in the low half, so that an unsigned comparison of
// keys orders by layer, then by order, both as signed 16-bit numbers. The
// order is taken to 16 bits.
inline uint32_t ComputeRendererSortingKey(int16_t layerValue, int32_t order)
{
    const uint32_t layerPart = (uint32_t(uint16_t(layerValue)) << 16) ^ 0x80000000u;
    const uint32_t orderPart = uint16_t(uint32_t(order) + 0x8000u);
    return layerPart | orderPart;
}

constexpr uint32_t kRendererDefaultSortingKey = 0x80008000u;
constexpr uint32_t kRendererNoSortingGroup = 0xFFFFFu;
constexpr uint32_t kRendererDefaultSortingGroupWord = 0xFFFFF000u;
constexpr uint16_t kRendererNoLightmap = 0xFFFF;

class BaseRenderer
{
public:
    // The defaults of a new renderer; the type goes into bits 0 to 5.
    explicit BaseRenderer(RendererType type);
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // ---- Virtual operations, in slot order -------------------------------
    // Releases the property sheet reference.
    virtual ~BaseRenderer();
    // The common part of the node, its probe data and its materials; the
    // kind's draw data and callbacks are left clear. Answers the node index.
    virtual uint32_t FillRenderNode(RenderNodeRequest& request);
    // Runs the render-type callback list of this renderer's type with this
    // one renderer.
    virtual void InvokeRendererTypeCallbacks();
    virtual void RendererBecameVisible() { m_Flags |= kRendererVisible; }
    virtual void RendererBecameInvisible() { m_Flags &= ~kRendererVisible; }
    virtual uint32_t GetLayer() const = 0;
    virtual int GetMaterialCount() const = 0;
    virtual InstanceID GetMaterialID(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual InstanceID GetStaticBatchMeshID() const { return InstanceID(0); }
    virtual void StorePreviousWorldMatrix() { m_PreviousWorldMatrix = m_WorldMatrix; }
    virtual int GetSortingGroupEntryCount() const { return 1; }
    virtual uint32_t GetSortingGroupID(int entry) const
    {
        (void)entry;
        return m_SortingGroupWord >> 12;
    }
    virtual void SetSortingGroupID(uint32_t id, int entry)
    {
        (void)entry;
        m_SortingGroupWord = (id << 12) | (m_SortingGroupWord & 0xFFFu);
    }
    virtual uint32_t GetSortingGroupOrder(int entry) const
    {
        (void)entry;
        return m_SortingGroupWord & 0xFFFu;
    }
    virtual void SetSortingGroupOrder(uint32_t order, int entry)
    {
        (void)entry;
        m_SortingGroupWord = (m_SortingGroupWord & ~0xFFFu) | (order & 0xFFFu);
    }
    // Sorting key in the low half, sorting-group word in the high half.
    virtual uint64_t GetSortingData() const { return uint64_t(m_SortingKey) | (uint64_t(m_SortingGroupWord) << 32); }
    virtual void SetSortingData(uint64_t value)
    {
        m_SortingKey = uint32_t(value);
        m_SortingGroupWord = uint32_t(value >> 32);
    }

    // ---- Node building blocks -------------------------------------------
    // Matrices, bounds, the settings block, the property sheet (one
    // reference taken), the LOD fade, layer, owner and renderer.
    static void FillRenderNodeCommon(BaseRenderer& renderer, float lodFade, BaseRendererNode& node);
    // Probe data. No proxy volumes exist yet, so a light-probe usage of 2
    // becomes 1 in the node (never in the renderer). A node of usage 1
    // samples probes: with flag bit 13 its hint is a fixed probe; otherwise
    // the walk starts at the hint from the probe anchor's position (the
    // world-bounds centre without one) and the tetrahedron it ends in
    // becomes the renderer's hint. Other nodes keep no probe sample. Any
    // thread that fills the renderer's node.
    static void FillNodeLightProbes(BaseRenderer& renderer, BaseRendererNode& node, const LightProbeData& probes);
    // Clears the probe usages of the node and its probe words.
    static void ClearNodeProbeData(BaseRendererNode& node);
    // The node's materials, on the main thread: missing ones become the
    // default material with queue -1. Always succeeds (a node whose page
    // memory cannot be had gets no materials).
    static void FillNodeMaterials(BaseRenderer& renderer, RenderNodePageBuffer& pages, BaseRendererNode& node);
    // The same from a job: only materials already in memory with their
    // shared data ready; otherwise every reference taken for this node is
    // released, the common fill's property sheet included, and the answer is
    // false (the caller defers the node to the main thread). A zero id still
    // gives the default material.
    static bool FillNodeMaterialsFromJob(BaseRenderer& renderer, RenderNodePageBuffer& pages,
                                         BaseRendererNode& node);

    // ---- Data ------------------------------------------------------------
    RendererType GetRendererType() const { return RendererType(m_Flags & kRendererTypeMask); }
    // The owning component's InstanceID for types 10 and below, 0 otherwise.
    InstanceID GetOwnerInstanceID() const;

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags & kRendererFlagWordMask; }
    uint32_t GetFlagField(uint32_t mask, uint32_t shift) const { return (m_Flags & mask) >> shift; }
    void SetFlagField(uint32_t mask, uint32_t shift, uint32_t value)
    {
        m_Flags = (m_Flags & ~mask) | ((value << shift) & mask);
    }
    bool IsVisibleFlagSet() const { return (m_Flags & kRendererVisible) != 0; }

    uint32_t GetSortingKey() const { return m_SortingKey; }
    uint32_t GetSortingGroupWord() const { return m_SortingGroupWord; }

    // The renderer's own shader properties, or null. The renderer holds one
    // reference; jobs that draw it take their own.
    ShaderPropertySheet* GetPropertySheet() const { return m_PropertySheet; }
    // Drops the renderer's reference (atomically; the last one frees it).
    void ReleasePropertySheet();

    const Matrix4x4f& GetCachedWorldMatrix() const { return m_WorldMatrix; }
    const Matrix4x4f& GetPreviousWorldMatrix() const { return m_PreviousWorldMatrix; }
    const AABB& GetCachedWorldAABB() const { return m_WorldAABB; }
    const AABB& GetCachedLocalAABB() const { return m_LocalAABB; }
    int32_t GetTransformUpdateFrame() const { return m_TransformUpdateFrame; }
    void SetTransformUpdateFrame(int32_t frame) { m_TransformUpdateFrame = frame; }

    // kRendererNoLightmap (0xFFFF) when not lightmapped, 0xFFFE when
    // lightmapped without a lightmap of its own.
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(uint16_t index) { m_LightmapIndex = index; }
    // The realtime lightmap, kRendererNoLightmap and 0xFFFE as above.
    uint16_t GetDynamicLightmapIndex() const { return m_DynamicLightmapIndex; }
    void SetDynamicLightmapIndex(uint16_t index) { m_DynamicLightmapIndex = index; }

    // Where the light-probe walk starts (the tetrahedron the last one ended
    // in; -1 none), or, with flag bit 13, the node's fixed probe.
    int32_t GetLightProbeHint() const { return m_LightProbeHint; }
    void SetLightProbeHint(int32_t hint) { m_LightProbeHint = hint; }
    // The same word as render jobs read and store it: several jobs may draw
    // one renderer's sub-meshes at once.
    int32_t LoadLightProbeHintShared() const { return __atomic_load_n(&m_LightProbeHint, __ATOMIC_RELAXED); }
    void StoreLightProbeHintShared(int32_t hint) { __atomic_store_n(&m_LightProbeHint, hint, __ATOMIC_RELAXED); }

    // The object whose position reflection probes are looked up at (0: none).
    InstanceID GetProbeAnchorID() const { return m_ProbeAnchor; }
    void SetProbeAnchor(InstanceID anchor) { m_ProbeAnchor = anchor; }

    uint16_t GetStaticBatchFirstSubMesh() const { return m_StaticBatchFirstSubMesh; }
    uint16_t GetStaticBatchSubMeshCount() const { return m_StaticBatchSubMeshCount; }

    // The world matrix and bounds as a renderer kind's update computes them.
    // The first update after entering the scene (frame -1) also takes the
    // matrix as the previous one, so that frame has no motion; later updates
    // in a new frame move the current matrix into the previous one first.
    void SetTransformInfo(const Matrix4x4f& world, const AABB& worldBounds, const AABB& localBounds,
                          int32_t transformType, int32_t frame);

protected:
    int32_t m_TransformUpdateFrame;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    int32_t m_TransformType;
    // From here to the flag word: the block a render node copies as is.
    uint16_t m_StaticBatchFirstSubMesh;
    uint16_t m_StaticBatchSubMeshCount;
    uint32_t m_SortingKey;
    uint32_t m_SortingGroupWord;
    ShaderPropertySheet* m_PropertySheet;
    Vector4f m_LightmapST;
    Vector4f m_DynamicLightmapST;
    uint16_t m_LightmapIndex;
    uint16_t m_DynamicLightmapIndex;
    int32_t m_LightProbeHint;
    // The 24-bit flag word (bits 24-31 always 0).
    uint32_t m_Flags;
    InstanceID m_LightProbeVolumeOverride;
    InstanceID m_ProbeAnchor;
};
