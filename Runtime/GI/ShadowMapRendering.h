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
class RenderTexture;

// One draw job's record: its pass context, its share of the casters, the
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
