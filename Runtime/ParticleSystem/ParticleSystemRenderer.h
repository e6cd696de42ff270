// ParticleSystemRenderer (ClassID 199, renderer type 8, final): draws the
// particles of the ParticleSystem on its GameObject. It keeps the settings
// the particle geometry reads (render mode, sort mode, size limits, stretch
// scales, alignment, pivot, vertex streams, the four mesh slots), the vertex
// layout built from them, and the per-frame draw snapshot that the batch
// preparation (ParticleSystemManager::PrepareRendererBatches) fills: where
// this frame's vertices lie in the camera pass's shared chunk.
//
// Each camera pass: culling hands the visible particle renderers to the
// batch preparation, which schedules one geometry job per renderer into one
// dynamic-VBO chunk (trails into a second one); the render node copies the
// snapshot, and one of six draw callbacks (mesh or billboard, by mask
// interaction, ParticleSystemRendererDrawCalls.cpp) binds the mask's stencil
// state, draws the trails of material slot 1, then billboards in pieces of
// at most 16384 quads from the front of the chunk's shared quad index list
// or meshes batch by batch, with the identity world matrix (particle
// vertices are made in world space).
//
// Main thread, except where noted.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class GfxDevice;
class ParticleSystem;
class MeshVertexFormat;
struct MessageData;
struct ParticleGeometryJobData;
struct ParticleMeshBatchTotals;
struct DeviceStencilState;
struct RenderNode;
struct RenderNodeDrawEntry;
struct RenderNodePrepareJob;
// As the render-node queue declares them.
typedef void RenderNodeDrawFunc(GfxDevice& device, const RenderNode& node, int subMeshIndex);
typedef void RenderNodeBatchFunc(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries,
                                 int count, uint32_t channelMask);

enum ParticleRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
    kParticleRenderNone = 5,
};

enum ParticleRenderAlignment : int32_t
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3,
    kParticleAlignVelocity = 4,
};

// Billboards drawn from one shared index list: at most this many quads
// (65536 vertices) per draw.
inline constexpr uint32_t kMaxParticleQuadsPerDraw = 16384;

// The renderer settings the geometry reads, copied into each geometry job.
struct ParticleRendererSettings
{
    uint16_t renderMode = kParticleRenderBillboard;
    uint16_t sortMode = 0;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t renderAlignment = kParticleAlignView;
    Vector3f pivot = Vector3f(0.0f, 0.0f, 0.0f);
    bool useCustomVertexStreams = false;
    // Up to 45 stream numbers, then the end marker 45.
    uint8_t vertexStreams[kMaxParticleVertexStreams + 1] = {0, 1, 3, 4, kParticleStreamListEnd};
    // The effective list and the layout built from it.
    uint8_t activeStreams[kMaxParticleVertexStreams + 1] = {0, 1, 3, 4, kParticleStreamListEnd};
    uint16_t vertexStride = 36;
    uint16_t customRecordSize = 0;
    uint16_t uvSetCount = 1;
};

// This frame's geometry of one renderer, copied whole into its render node.
struct ParticleSystemRendererDrawData
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    int32_t particleCount = 0;
    uint32_t vertexStride = 0;
    uint16_t renderMode = kParticleRenderBillboard;
    MeshVertexFormat* vertexFormat = nullptr;
    // Mesh mode: each batch's first vertex and first index within the
    // renderer's range, and one end entry after the last batch.
    uint16_t meshBatchCount = 0;
    uint32_t meshBatchFirstVertex[9] = {};
    uint32_t meshBatchFirstIndex[9] = {};
    // The trails' strip in the frame's trail chunk (none: count 0).
    DynamicVBOChunkHandle trailChunk;
    uint32_t trailVertexByteOffset = 0;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexStride = 0;
};

class ParticleSystemRenderer final : public Renderer
{
    DOROD_DECLARE_OBJECT(ParticleSystemRenderer, Renderer)
    DOROD_DECLARE_SERIALIZE(ParticleSystemRenderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Default settings; shadows and probes off.
    ParticleSystemRenderer(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the render-node preparation of type 8
    // and the transform-change update of its bounds.
    static void InitializeClass();
    static void CleanupClass();

    // ---- Object operations -------------------------------------------------
    void Reset() override;
    // A minimum size at or below 0 becomes 0, a maximum below the minimum the
    // minimum, the normal direction is clamped to 0..1; a size or normal
    // direction that is not finite takes its default (0, 0.5, 1). A render
    // mode above 5, sort mode above 3 or alignment above 4 is logged once
    // and read as 0.
    void CheckConsistency() override;
    // Two material slots at least (slot 1 draws the trails), the mesh cache
    // and the mask-interaction property.
    void AwakeAfterLoad(int awakeMode) override;
    // Leaves the user lists of the cached meshes.
    void CleanupBeforeDestroy() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    const ParticleRendererSettings& GetSettings() const { return m_Settings; }
    // The settings for the caller to change; the layout is rebuilt at the
    // next preparation.
    ParticleRendererSettings& GetWritableSettings() { return m_Settings; }
    uint16_t GetRenderMode() const { return m_Settings.renderMode; }
    // Mesh slot 0..3 of mesh mode (other slots are ignored); the mesh cache
    // is rebuilt.
    void SetMesh(int slot, InstanceID mesh);
    InstanceID GetMeshSlot(int slot) const { return slot >= 0 && slot < 4 ? m_Meshes[slot] : InstanceID(); }
    void SetRenderMode(uint16_t mode);
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t value);

    // ---- Mesh cache ----------------------------------------------------------
    // The slots' meshes that have exactly one sub-mesh, in slot order and
    // packed to the front; strips converted into triangle lists; the
    // renderer in each cached mesh's user list once; the largest length of
    // a cached mesh's bounds extents.
    void UpdateCachedMeshes();
    // Cache entry 0..3 (null past the cached meshes).
    Mesh* GetCachedMesh(int entry) const { return entry >= 0 && entry < 4 ? m_CachedMeshes[entry] : nullptr; }
    // The triangle list converted from entry's strip (empty for meshes
    // drawn with their own indices).
    const dynamic_array<uint16_t>& GetCachedStripIndices(int entry) const { return m_StripIndices[entry & 3]; }
    float GetLargestMeshExtent() const { return m_LargestMeshExtent; }
    // "OnDidModifyMeshDelete": every entry holding mesh is emptied until the
    // next awake.
    void OnMeshDeleted(Mesh* mesh);
    // "_MaskInteractionEnabled" in the renderer's sheet: 1 with a mask
    // interaction, else 0.
    void UpdateMaskInteractionProperty();

    // Rebuilds the vertex layout when the stream list, the custom-streams
    // switch or (without custom streams) mesh mode asks for it: the active
    // list (custom, the mesh's own channels in mesh mode, else position,
    // normal, colour, UV0), the stride, the packed bytes, the texture-
    // coordinate channels, the noise requests and the list's hash. Unknown
    // stream numbers are logged once per rebuild and skipped. Main thread.
    void BuildVertexLayout();
    const ParticleVertexLayout& GetVertexLayout() const { return m_Layout; }
    // xxHash32 of the active list's 46 bytes with custom streams, else 0.
    uint32_t GetVertexStreamHash() const { return m_StreamHash; }
    // The noise arrays the active streams read (running sum, latest value).
    bool RequestsNoiseSum() const { return m_RequestsNoiseSum; }
    bool RequestsNoiseValue() const { return m_RequestsNoiseValue; }
    // The device format of the current layout (null without a manager).
    MeshVertexFormat* GetVertexFormat() const;
    // Mesh mode: up to four meshes ("m_Mesh" first, stopping at the first
    // missing or unusable one: no CPU vertices, no first triangle sub-mesh,
    // or an index past its vertices) into record with a counted reference
    // on each one's shared data, the default mesh layout from the first
    // mesh (its stride and format into the draw data), and the particles
    // cut into batches (their starts into the draw data); a warning when
    // particles are left out. The totals are zero without a usable mesh.
    ParticleMeshBatchTotals PrepareMeshBatches(ParticleGeometryJobData& record);
    // True at the first mesh draw only (the draw is then logged once).
    bool TakeFirstMeshDraw()
    {
        const bool first = !m_MeshDrawLogged;
        m_MeshDrawLogged = true;
        return first;
    }

    // ---- Rendering ---------------------------------------------------------
    ParticleSystemRendererDrawData& GetDrawData() { return m_DrawData; }
    const ParticleSystemRendererDrawData& GetDrawData() const { return m_DrawData; }
    uint32_t FillRenderNode(RenderNodeRequest& request) override;
    // The system on the same GameObject (null when none).
    ParticleSystem* GetParticleSystem() const;
    // The transform's world matrix (the previous one kept once per frame),
    // the system's world bounds (a point at the transform without a
    // system) into the renderer and the scene's bounds array, and those
    // bounds in the renderer's space without its scale as local bounds.
    // The system asks for it after each step through Renderer::BoundsChanged
    // (nothing for a renderer outside the scene).
    void UpdateTransformInfo(RendererUpdateJobData& data);
    static void UpdateTransformInfo(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                    RendererType type);
    // The word XORed with the stream hash into the node's batching key: all
    // ones while the system's trails make 52-byte vertices; set every frame
    // by the geometry preparation.
    uint32_t GetTrailWord() const { return m_TrailWord; }
    void SetTrailWord(uint32_t word) { m_TrailWord = word; }
    // The node's callbacks: index 3 x (mode is not mesh) + mask interaction
    // (values other than 0..2 count as 0). The masked ones bind stencil
    // state 1 (inside) or 2 (outside) with reference 1; every one draws the
    // entries of material slot 1 as trails first.
    static int DrawCallbackIndex(uint16_t renderMode, int32_t maskInteraction);
    static RenderNodeDrawFunc* GetDrawCallback(int index);
    static RenderNodeBatchFunc* GetBatchCallback(int index);
    // The three stencil states of the current device (0 off, 1 less-equal,
    // 2 greater; never writing), made at graphics initialization and forgotten
    // before the device goes; null before.
    static void CreateStencilStates();
    static void ForgetStencilStates();
    static const DeviceStencilState* GetMaskStencilState(int index);

private:
    static void RegisterDrawCallbacks();
    static void UnregisterDrawCallbacks();
    void ClampEnumerations();

    void ReleaseMeshCache();

    ParticleRendererSettings m_Settings;
    InstanceID m_Meshes[4] = {};
    Mesh* m_CachedMeshes[4] = {};
    MeshObjectUserNode m_MeshUsers[4];
    dynamic_array<uint16_t> m_StripIndices[4];
    float m_LargestMeshExtent = 0.0f;
    int32_t m_MaskInteraction = 0;
    // The custom-streams switch of the last layout build; 1 at first, so
    // that the first use builds.
    bool m_BuiltCustomStreams = true;
    bool m_RequestsNoiseSum = false;
    bool m_RequestsNoiseValue = false;
    uint32_t m_StreamHash = 0;
    uint32_t m_TrailWord = 0;
    ParticleVertexLayout m_Layout = CalculateParticleVertexLayout(kDefaultParticleVertexStreams);
    bool m_EnumerationLogged = false;
    bool m_MeshDrawLogged = false;
    ParticleSystemRendererDrawData m_DrawData;
};

// The node-preparation functions of type 8, on the main thread and in jobs.
void PrepareParticleSystemRenderNodes(RenderNodePrepareJob& job);
void PrepareParticleSystemRenderNodesInJob(RenderNodePrepareJob& job);

// The draw ranges of a billboard snapshot: pieces of at most 16384 quads,
// each from the front of the shared index list. Returns the piece count
// (ranges holds at least (particleCount + 16383) / 16384 entries).
int BuildParticleBillboardRanges(const ParticleSystemRendererDrawData& data, DynamicVBODrawRange* ranges);
// The draw ranges of a mesh-mode snapshot: one per batch with its own
// indices. Returns the range count (ranges holds at least 8 entries).
int BuildParticleMeshRanges(const ParticleSystemRendererDrawData& data, DynamicVBODrawRange* ranges);
