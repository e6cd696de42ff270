// Rendering a shadowed light's map from its shadow-map job: the temporary
// "Shadowmap" render texture, a pass per cascade, cube face or spot view
// with the light's command-buffer events (0 before the map, 4 and 5 around
// each pass, 1 after it), and the draw jobs that draw each pass's share of
// the casters with their shadow-caster passes in draw-key order. Main
// thread; the draw jobs run through the device's asynchronous execution.
#pragma once

#include "Runtime/GI/ShadowMapJob.h"
#include "Runtime/Shaders/GlobalShaderState.h"

class GfxDevice;
class RenderNodeBatcher;
class RenderTexture;
struct RenderNode;

// One draw job's record: its pass context (the loop's, without the per-draw
// flag and the stereo keywords), its share of the casters, the
// dynamic-batching flag and the cascade or face it draws.
class ShadowMapJobHeaderScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    ShadowMapJobHeaderScratch(MemLabel label, const GlobalShaderState& context);
    GlobalShaderState passContext;
    dynamic_array<ShadowCaster> casters;
    bool dynamicBatching = false;
    int pass = 0;
};

// Why the shadow-caster draw closes its batch before a draw item.
enum ShadowBatchBreak
{
    kShadowBatchContinues = 0,
    // The first item, or the renderer-type class (types 5 to 8 against the
    // others), the scale sign or the batch's transform class changed, or the
    // pass must be applied again.
    kShadowBatchBreakState = 1,
    kShadowBatchBreakTwoSided = 9,
    kShadowBatchBreakMaterial = 10,
    kShadowBatchBreakNoInstancingData = 12,
    kShadowBatchBreakInstancing = 13,
};
// What of a draw item decides its batch: the top 24 bits of its key (the
// two-sided bit and the material's sort id), the renderer-type class and the
// node's scale sign.
struct ShadowBatchItemState
{
    uint32_t materialKey = 0;
    bool biasFree = false;
    int scaleSign = 0;
};
// The reason to break before next when previous opened the batch (null for
// the first item); continueCode is what CanContinueShadowBatch says of the
// node, asked only within one material key.
int ShadowBatchBreakReason(const ShadowBatchItemState* previous, const ShadowBatchItemState& next,
                           int continueCode);
// 0 when the node can join the open batch of batchTransformType's transform
// class, else 1 (another transform class, or the pass must be applied
// again), 12 (the batch has no instancing data) or 13 (instancing cannot go
// on with this node).
int CanContinueShadowBatch(RenderNodeBatcher& batcher, const RenderNode& node, uint32_t nodeInstancingFlags,
                           int32_t batchTransformType);

// Draws the scratch's casters of pass (a directional light's cascade by the
// casters' masks; faceFlags per caster for a point light's face; every
// caster otherwise) sorted by their draw keys, with depth bias (1, 1) and
// the normal bias left out for renderer types 5 to 8.
void RenderShadowCasters(int pass, ShadowMapJobHeader& header, ShadowMapJobHeaderScratch& scratch,
                         const uint8_t* faceFlags, GfxDevice& device);
// The draw job: wireframe off while it draws; a point light's face takes the
// casters inside its four side planes.
void ShadowMapDrawJob(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* header);
// Waits for the header's job and renders its map; none when the render
// buffer manager gives no texture or it cannot be created.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, GlobalShaderState& passContext,
                               uint32_t renderTargetFlags);

// Fills the render loops' shadow-map services (ForwardLights.h) with the
// jobs and maps above, or empties them.
void InstallShadowMapServices();
void RemoveShadowMapServices();
