// The legacy deferred lighting path's object passes: the base passes
// ("PREPASSBASE") that write normals and specular power with the stencil
// bits the lights read, and the final passes ("PREPASSFINAL") that read the
// accumulated light buffer. Objects without a light pre-pass sub-shader go
// back to the forward loop. The textures and lights the path draws with
// belong to the graphics library (LegacyDeferred.cpp there).
#pragma once

#include "Runtime/Camera/DeferredShadingRenderLoop.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"

struct LightProbeData;

// The opaque order of the path: as the deferred shading order, with the
// canvas-batch order descending last; coarse compares the distance bucket.
bool CompareLegacyDeferredObjects(bool coarse, const RenderNodeQueue& queue, const RenderObjectData& a,
                                  const RenderObjectData& b);

// The light pre-pass sub-shader of an object (-1 none): its record's, else
// its shader's.
int32_t GetLegacyDeferredSubShader(const RenderObjectData& object);

// Draws the base passes of the sorted objects with the base-pass stencil
// (write 0xCF, always, replace; reference 128, + 64 when neither
// lightmapped nor probe-lit, + the layer's bit). Objects without a pre-pass
// sub-shader are appended to leftovers (raising receiverFlag when they
// receive shadows within the shadow distance); every shadow receiver's
// bounds join receiverBounds.
void DrawLegacyBasePasses(RenderLoopContext& context, const RenderObjectDataList& objects,
                          const LightLayerStencilTable& table, RenderObjectDataList& leftovers, bool& receiverFlag,
                          MinMaxAABB& receiverBounds);
// Draws the final passes of the objects that have a pre-pass sub-shader,
// each lit by its probes' harmonics (probe-lit nodes, when probes is set)
// or the ambient probe.
void DrawLegacyFinalPasses(RenderLoopContext& context, const RenderObjectDataList& objects,
                           const LightProbeData* probes, const SphericalHarmonicsL2& ambient);
// Draws the base passes of the objects that have a pre-pass sub-shader once
// more, each node on its own, into the active target (the base-pass depth
// texture of OpenGL ES 2 devices): no stencil, no batching.
void DrawLegacyBasePassDepth(RenderLoopContext& context, const RenderObjectDataList& objects);
