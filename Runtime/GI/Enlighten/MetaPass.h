// The GI meta pass: draws a system's mesh renderers with the "META" pass of
// their materials into a temporary target laid over the system's texel
// space (the unit square, placed by each renderer's realtime-lightmap UVs and
// scale-offset), reads it back and, on request, dilates and halves it. Albedo
// comes out as 8-bit RGBA, emission as half-float RGBA. Main thread, with the
// main-thread graphics device; all device state is restored on return.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Image;
class Material;
class MeshRenderer;
struct ChartIndexMap;

struct MetaPassRenderer
{
    int32_t instanceID = 0;
    // Scale x, y and offset x, y from the renderer's realtime UVs into the
    // system's texel space.
    Vector4f lightmapST;
    Vector2f textureScale;
    Vector2f textureOffset;
};
using MetaPassRendererList = dynamic_array<MetaPassRenderer>;

// Request flags.
enum MetaPassFlags : int32_t
{
    kMetaPassAlbedo = 1,
    kMetaPassEmissionA = 2, // materials whose m_LightmapFlags & 5 == 1
    kMetaPassEmissionB = 4, // materials whose m_LightmapFlags & 6 == 2
    kMetaPassVertexControlX = 8,
};

// width x height RGBA bytes into out as read back, or with convert the
// dilated (dilationPasses) and halved (downsampleSteps) texels. False with
// the logged error without a real graphics device, or when rendering fails.
bool RenderGIAlbedo(int32_t width, int32_t height, const MetaPassRendererList& renderers, void* out,
                    int32_t downsampleSteps, int32_t dilationPasses, int32_t flags, bool convert,
                    const ChartIndexMap* chartMap);
// The same for emission: 8-byte half-float texels; flags must hold bit 1 or 2.
bool RenderGIEmission(int32_t width, int32_t height, const MetaPassRendererList& renderers, void* out,
                      int32_t downsampleSteps, int32_t dilationPasses, int32_t flags, bool convert,
                      const ChartIndexMap* chartMap);
// Renders output (0 albedo, 1 emission) at image's size and reads it back
// into it (format 5 or 17); with swizzle the 8-bit texels come out as R, G,
// B, A instead of A, R, G, B.
bool RenderMetaPassToImage(int32_t output, const MetaPassRendererList& renderers, int32_t flags, Image& image,
                           bool swizzle);
// Draws every listed renderer's meta passes into the active target.
void DrawMetaPassForRenderers(int32_t flags, const MetaPassRendererList& renderers, int32_t output);

// The registered object of id when it is a MeshRenderer, else null; nothing
// is loaded.
MeshRenderer* FindMeshRendererByInstanceID(int32_t id);
// The last pass of the material's shader's active sub-shader with light mode
// META; -1 without one or without a shader.
int32_t FindMetaPass(const Material* material);
