// The deferred shading path's own rules: the order of its objects, which of
// them the geometry buffer takes and which go back to the forward loop, the
// stencil bits the geometry buffer writes (an object drew here, it is
// neither lightmapped nor probe-lit, its layer's bit for lights that exclude
// layers) and the stencil, depth and cull states each light pass reads them
// with. The geometry-buffer jobs draw the objects' "DEFERRED" passes.
//
// The targets, light meshes and materials the path draws with belong to the
// graphics library, which runs the whole path (DeferredShading.cpp there).
#pragma once

#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopJobs.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <atomic>
#include <cstdint>

struct RenderNode;
struct CulledLight;
struct CulledLightList;

// At most four layers excluded by some light get a stencil bit: 8, 4, 2, 1
// in layer order.
struct LightLayerStencilTable
{
    uint32_t layerMask = 0;
    int32_t stencilBit[32];
    int32_t assignedCount = 0;
};
void BuildLightLayerStencilTable(uint32_t layerMask, LightLayerStencilTable& table);
// The layers some visible light excludes: NOT (AND of every nonzero culling
// mask); 0 without lights.
uint32_t ComputeExcludedLightLayers(const CulledLightList* lights);
// The stencil bits of the layers missing from cullingMask.
uint32_t LightLayerExclusionBits(const LightLayerStencilTable& table, uint32_t cullingMask);

// The stencil bits of the geometry buffer.
enum : uint32_t
{
    kDeferredStencilObject = 128u,
    kDeferredStencilNotLightmapped = 64u,
    kDeferredStencilLightVolume = 16u,
};
// The reference an object's "DEFERRED" passes write: 128, + 64 when the node
// is neither lightmapped nor probe-lit, + its layer's bit.
uint32_t DeferredGBufferStencilReference(const RenderNode& node, bool probeLit, const LightLayerStencilTable& table);
// Enabled, read 0xFF, write 0xCF, always, replace on pass, keep otherwise.
GfxStencilState MakeGBufferStencilState();

// The G-buffer order (a strict weak order): sorting key, render queue,
// statically batched nodes first (batch key, mesh key, first sub-mesh),
// then with distanceSort the distance bucket, lightmap word, batch key,
// static-batch key descending, sort distance descending.
bool CompareDeferredObjects(bool distanceSort, const RenderNodeQueue& queue, const RenderObjectData& a,
                            const RenderObjectData& b);

// The loop record of one deferred shading call.
class DeferredRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit DeferredRenderLoop(MemLabel label);
    ~DeferredRenderLoop() override;

    RenderLoopContext* context = nullptr;
    RenderObjectDataList objects;
    // Starts empty (+infinity, -infinity).
    MinMaxAABB receiverBounds;
    // Some object handed to the forward loop receives shadows.
    std::atomic<uint8_t> leftoversReceiveShadows{0};
    RenderObjectDataList* leftovers = nullptr;
    dynamic_array<int32_t> drawOrder;
    LightLayerStencilTable layerTable;
    // Bit 0 deferred reflections, bit 1 dynamic batching.
    uint8_t flags = 0;
    // Per object: bit 0 handed to the forward loop, bit 1 no deferred
    // sub-shader.
    dynamic_array<uint8_t> objectFlags;
    // Per object its deferred sub-shader (-1 none).
    dynamic_array<int32_t> subShaders;
    // 0 normally, 1 with a fifth target, 2 lightmapped objects forward.
    int32_t shadowmaskMode = 0;
    // The scene's light probes the G-buffer objects are lit by (the
    // scene-lighting source's; none: the probe-lit get zero lighting), and
    // the ambient probe of the others.
    LightProbeData lightProbes;
    SphericalHarmonicsL2 ambientProbe = ZeroSphericalHarmonics();
    bool mainLightBaked = false;
    bool distanceSort = false;
};

enum : uint8_t
{
    kDeferredObjectForward = 1u,
    kDeferredObjectNoSubShader = 2u,
};

// Splits the sorted objects into the geometry buffer's and the forward
// loop's (appended to the loop's leftover list), grows the shadow
// receivers' bounds and builds the light-layer table from the layers of the
// objects the geometry buffer draws AND excludedLayers.
void DeferredPrepareObjects(DeferredRenderLoop& loop, uint32_t excludedLayers);

// Copies list, sorts it, then prepares it in a job after the sort; the
// answered fence covers both. The loop's drawOrder, objectFlags and
// subShaders are filled by the time it is waited for.
JobGroupHandle ScheduleDeferredPrepare(DeferredRenderLoop& loop, const RenderObjectDataList& list,
                                       uint32_t excludedLayers);

class DeferredRenderLoopScratch : public RenderLoopScratch
{
public:
    DeferredRenderLoopScratch(MemLabel label, const GlobalShaderState& passContext, RenderLoopContext* context);

    DeviceStencilState* stencilState = nullptr;
    int32_t shadowmaskMode = 0;
    bool mainLightBaked = false;
    uint32_t first = 0;
    uint32_t end = 0;
};

// Draws the "DEFERRED" passes of the loop's G-buffer objects in render jobs
// of at least 128 objects after fence (waited for here).
void RunDeferredGBufferJobs(DeferredRenderLoop& loop, const JobGroupHandle& fence);

// How one light pass reads the geometry buffer.
struct DeferredLightStates
{
    // The stencil volume mark before the light pass.
    bool stencilPrePass = false;
    GfxStencilState markStencil;
    int markReference = 0;
    GfxStencilState lightStencil;
    int lightReference = 0;
    // Cull mode (0 off, 1 front, 2 back) and depth compare of the pass.
    int cullMode = 2;
    int depthCompare = 4;
};
// The states for light with its layer-exclusion bits; directional lights
// and lights drawn as a quad get no mark.
DeferredLightStates ComputeDeferredLightStates(const CulledLight& light, bool directional, uint32_t exclusionBits);
// A light drawn as a full-screen quad: directional, or both volume flags set.
bool IsDeferredLightDrawnAsQuad(const CulledLight& light, bool directional);
// The point-light mesh: the finer icosphere above a quarter of the viewport
// height.
inline bool UsesFinePointLightMesh(float screenRectHeight)
{
    return screenRectHeight > 0.25f;
}

// The lights the deferred paths draw, in drawing order: every light of the
// first three groups that light culling drew, then the main light. Each
// takes the frame's shadow data of its light from cache, else, when light
// culling gave it shadow data and qualityShadows is not 0, a shadow job for
// the receivers' bounds (none for empty bounds). records is emptied first.
void PrepareDeferredLightRecords(const CulledLightList& lights, const ShadowMapCache* cache, int qualityShadows,
                                 const MinMaxAABB& receivers, RenderLoopContext& context,
                                 dynamic_array<ShadowedLightData>& records);
// Releases the records' shadow jobs that were not rendered.
void ReleaseDeferredLightRecords(dynamic_array<ShadowedLightData>& records);
