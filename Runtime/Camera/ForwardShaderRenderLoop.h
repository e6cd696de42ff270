// The forward render loop: draws one list of RenderObjectData records of one
// camera (the opaque list, the transparent list, or what the deferred loops
// hand back).
//
// On the main thread it chooses each object's sub-shader, asks for its
// per-object lights, turns every (object, usable pass) into a
// ForwardPassEntry and hands the entries to a sort job; then render jobs run
// through GfxDevice::ExecuteAsync, each walking its range of the sorted
// entries and drawing them pass by pass, changing state only when it differs
// from the last draw.
#pragma once

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>

class CullResults;
class RenderTexture;
struct CachedShadowMap;
struct Plane;
class GlobalShaderState;

namespace ShaderLab
{
class Pass;
}

// The pass key of a ForwardPassEntry.
enum ForwardPassKeyBits : uint32_t
{
    kForwardPassIndexMask = 0xFFu,
    kForwardPassKindShift = 8,
    kForwardPassKindMask = 0xFF00u,
    kForwardPassFirstOfObject = 1u << 24,
    kForwardPassObjectHasMany = 1u << 25,
    kForwardPassGrab = 1u << 26,
    // Lightmapped, or lit by the baked light probes.
    kForwardPassLightmapped = 1u << 27,
};

struct ForwardPassEntry
{
    ShaderLab::Pass* pass;
    int32_t objectIndex;
    uint32_t key;

    int PassIndex() const { return int(key & kForwardPassIndexMask); }
    int Kind() const { return int((key & kForwardPassKindMask) >> kForwardPassKindShift); }
};

// What the comparators read of an entry's object and its node, gathered
// once per list so that a comparison reads one small record.
struct ForwardSortKey
{
    uint32_t sortingKey;
    int32_t renderQueue;
    float sortDistance;
    uint32_t lightmapWord;
    InstanceID shaderID;
    uint32_t batchKey;
    uint32_t staticBatchKey;
    uint32_t sortingGroupWord;
    uint32_t canvasBatchOrder;
    uint32_t meshKey;
    uint32_t nodeIndex;
    uint16_t staticBatchFirstSubMesh;
    uint16_t materialSlot;
    uint8_t staticBatched;
};
ForwardSortKey MakeForwardSortKey(const RenderObjectData& object, const BaseRendererNode& node);

// What the comparators look through an entry to: the object's gathered keys
// when given (by object index), else its record and node.
struct ForwardSortContext
{
    const RenderObjectData* objects = nullptr;
    const RenderNodeQueue* nodes = nullptr;
    bool distanceSort = false;
    const ForwardSortKey* keys = nullptr;
};

// Whether opaque objects sort by distance under a camera's opaque-sorting
// mode: 1 always, 0 (the default) unless the device's opaque-sorting
// capability flag is set, any other value never. The deferred paths follow
// the same rule.
bool OpaqueSortsByDistance(int32_t opaqueSortMode);

// The sort orders of the two lists (strict weak orders).
bool CompareForwardOpaque(const ForwardSortContext& context, const ForwardPassEntry& a, const ForwardPassEntry& b);
bool CompareForwardTransparent(const ForwardSortContext& context, const ForwardPassEntry& a,
                               const ForwardPassEntry& b);

// The pass filter of the forward and vertex-lit paths. passFlags is the
// pass's requirement word (kPassFlagSoftVegetation).
bool IsForwardPassUsable(bool softVegetation, int32_t passFlags, int kind, bool lightmapped, bool rgbmLightmaps,
                         bool vertexLit, bool hasAdditionalLights, const SharedMaterialData* material);

// A queued draw callback of the node queue: drawn at its render queue's
// place among the sorted entries (only kind 1).
struct ForwardQueuedCallback
{
    int32_t kind;
    int32_t renderQueue;
    uint32_t nodeIndex;
    void (*draw)(RenderNodeQueue& queue, uint32_t nodeIndex, GlobalShaderState* passContext);
};

// What the forward loop needs of the light code, the material code and the
// node queue. Unset entries answer as absent: passes applied by the pass
// itself, no light values set, no queued callbacks.
struct ForwardLoopServices
{
    // How passes are applied (unset: the pass's own application).
    RenderNodePassApplyFunc applyPass = nullptr;
    // Sets the device values, keywords and textures of a light for a pass of
    // kind (null light: none); textures are what a light without a cookie
    // samples.
    void (*setLight)(const CulledLight* light, float fade, int kind, const ForwardLightTextures& textures,
                     GfxDevice& device, GlobalShaderState& passContext) = nullptr;
    // The render settings' spot cookie and the built-in attenuation texture,
    // taken once per list (unset: neither).
    ForwardLightTextures (*getLightTextures)() = nullptr;
    // The queued draw callbacks of queue, ascending by render queue.
    const ForwardQueuedCallback* (*getQueuedCallbacks)(const RenderNodeQueue& queue, uint32_t& count) = nullptr;
};
void SetForwardLoopServices(const ForwardLoopServices* services);
const ForwardLoopServices& GetForwardLoopServices();

// The matrix a lightmapped vertex-lit pass maps lightmap coordinates with:
// scale (x, y) and offset (z, w) of scaleOffset.
Matrix4x4f ComputeLightmapMatrix(const Vector4f& scaleOffset);

// One shadowed light of a list: the bounds of the objects that receive its
// shadows and, once prepared, its shadow map.
struct ShadowedLightData
{
    const CulledLight* light = nullptr;
    RenderTexture* shadowTexture = nullptr;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    // Starts empty (+infinity, -infinity).
    MinMaxAABB receiverBounds;
    // The data an earlier camera of the frame rendered, if any.
    const CachedShadowMap* reused = nullptr;
    // The scheduled shadow job, if any.
    void* shadowJob = nullptr;
    // Once rendered (or reused): what the receivers sample, the collected
    // screen-space mask for a cascaded directional light.
    CachedShadowMap shadows;
    bool hasShadowMap = false;
    bool screenSpace = false;
    // The rendered texture went into no cache (none, or another record
    // of the light was stored first): the loop returns it when it ends.
    bool ownsShadowTexture = false;
};

// The shadow receivers of one list: the main shadow light (the first main
// light of a receiving object that casts shadows) and the other shadowed
// lights.
struct ForwardShadowReceivers
{
    ForwardShadowReceivers() : others(kMemTempJobAlloc) {}
    ShadowedLightData main;
    dynamic_array<ShadowedLightData> others;
};

// Grows light's record in records by bounds, or appends one; a spot or point
// light whose distance in front of nearPlane minus its range exceeds
// shadowDistance gets no record.
void AppendShadowReceiver(const AABB& bounds, const CulledLight& light, const Plane& nearPlane,
                          dynamic_array<ShadowedLightData>& records, float shadowDistance);
// Adds a receiving object's bounds for the lights of its block that cast
// shadows: its main light (the first one becomes the main shadow light; a
// later, different one counts as an additional light), and, when
// localShadows, each additional light that light culling gave shadows.
void AddShadowReceiverLights(ForwardShadowReceivers& receivers, const ObjectLightsBlock& block, const AABB& bounds,
                             const Plane& nearPlane, float shadowDistance, bool localShadows);

// The loop record of one call: referenced by the sort and render jobs,
// released through the device after the after-pass event.
class ForwardShaderRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit ForwardShaderRenderLoop(MemLabel label);
    ~ForwardShaderRenderLoop() override;

    RenderLoopContext* context = nullptr;
    const CulledLight* mainShadowLight = nullptr;
    ForwardShadowReceivers shadows;
    RenderObjectDataList objects;
    // Per object the offset of its lights block in the buffer.
    dynamic_array<uint32_t> lightOffsets;
    dynamic_array<uint8_t> lightsBuffer;
    dynamic_array<ForwardPassEntry> entries;
    // Per object what the sort compares (filled for the objects that have
    // entries).
    dynamic_array<ForwardSortKey> sortKeys;
    // The scene's lightmaps and probes as they were when the loop was made.
    SceneLightingData lighting;
    // What lights without a cookie of their own sample.
    ForwardLightTextures lightTextures;
    float shadowFadeDistance = 0.0f;
    float shadowFadeLength = 0.0f;
    int32_t shadowProjection = 0;
    // Bit 0 some light casts shadows on this list, bit 1 dynamic batching,
    // bit 2 instancing requested, bit 3 soft shadows, bit 4 a grab pass
    // must grab.
    uint8_t flags = 0;
    bool opaque = true;
    bool distanceSort = false;

    // The main-thread half after preparation.
    static void Render(ForwardShaderRenderLoop& loop, JobGroupHandle sortFence, bool afterDeferred, bool clearFirst,
                       bool opaque, uint8_t stereoFlags);
    // For the main shadow light and then the other shadowed lights: the
    // frame's cached shadow data when an earlier camera rendered it, else a
    // shadow job for its receivers grown by 0.01 on every side. A main light
    // left with neither stops being the main shadow light.
    static void PrepareShadowedLights(ForwardShaderRenderLoop& loop);
    // Renders or reuses every shadow map of the list (flag bit 3 from
    // softShadows, bit 0 when any light has shadows) and sets the shadow
    // fade centre and type.
    static void RenderShadowMaps(ForwardShaderRenderLoop& loop, bool softShadows, GlobalShaderState& passContext);
    static void RenderLightShadowMap(ForwardShaderRenderLoop& loop, ShadowedLightData& record,
                                     GlobalShaderState& passContext);
    // The screen-space shadow mask of a cascaded directional light; false
    // when the collector made none.
    static bool CollectScreenSpaceShadows(ForwardShaderRenderLoop& loop, ShadowedLightData& record,
                                          GlobalShaderState& passContext, CachedShadowMap& mask);
    // The receivers' values of a light's shadow map: "dorod_WorldToShadow0"
    // to 3, "_ShadowMapTexture", "_LightPositionRange" (point lights),
    // "dorod_LightmapFade", "_LightShadowData" and "_ShadowOffsets0" to 3.
    // Nothing without a shadow map.
    static void SetShadowReceiverProperties(const ForwardShaderRenderLoop& loop, const CulledLight& light,
                                            const CachedShadowMap& shadows, GfxDevice& device,
                                            GlobalShaderState& passContext);
    // The record of light among the main shadow light and the others, or
    // null.
    const ShadowedLightData* FindShadowedLight(const CulledLight* light) const;
    static void ScheduleRenderJobs(ForwardShaderRenderLoop& loop, const JobGroupHandle& fence, bool opaque);
};

// The per-job record of a forward render job: the pass context copy and the
// reference on the camera's render context, then its range and queue place.
class ForwardShaderRenderLoopScratch : public RenderLoopScratch
{
public:
    ForwardShaderRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext, RenderLoopContext* context);

    uint32_t first = 0;
    uint32_t end = 0;
    // The first queued callback and the queue already reached.
    uint32_t callbackStart = 0;
    int32_t queueReached = -1;
    int32_t startQueue = 0;
    int32_t endQueue = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool last = false;
    bool distanceShadowmaskOff = false;
};

// Draws the scratch's range of the loop's sorted entries.
void ForwardRenderJob(ForwardShaderRenderLoopScratch& scratch, ForwardShaderRenderLoop& loop);

// The pass as the batcher applies it, with what the material gives and the
// forward services' apply function; every loop that draws through the
// batcher builds its passes with it.
RenderNodeBatcherPass MakeBatcherPass(const SharedMaterialData* material, Shader* shader, ShaderLab::Pass* pass,
                                      int passIndex);

// Prepares, sorts and draws list (the sub-shader choice is written back into
// its records). clearFirst clears the camera's target before drawing.
void RenderForwardObjects(RenderLoopContext& context, RenderObjectDataList& list, CullResults& cullResults,
                          bool opaque, bool afterDeferred, bool clearFirst, uint8_t stereoFlags);
