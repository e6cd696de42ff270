// Rendering a camera into the six faces of a cubemap, and the two cubemap
// passes of realtime reflection probes: blending two cubemaps and building
// the blurred mip chain of one. Compiled into DorodGraphics beside the blits:
// it binds and reads render textures and cubemaps. Main thread.
#pragma once

#include "Runtime/Camera/ScriptableRenderPipeline.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

class Camera;
class GfxDevice;
class Material;
class RenderTexture;
class Texture;


// Renders camera into the faces of target whose bit is set in faceMask: a
// readable Cubemap (through a temporary of size * supersampling, read back
// face by face and uploaded) or a cube RenderTexture (blitted face by face).
// The camera looks along each face with a 90 degree field of view, forward
// rendered, and gets every changed field back. While a scriptable pipeline
// is active each face goes to it with callback and userData. False with an
// error for a wrong target or when no temporary can be had.
bool RenderCameraToCubemap(Camera& camera, Texture* target, int faceMask, ScriptableRenderCallback callback,
                           void* userData, int supersampling);

// destination = a blended towards b by blend (clamped to 0..1), on every
// mip level of destination. False when "Hidden/CubeBlend" is missing.
bool CubemapBlend(Texture* a, Texture* b, RenderTexture* destination, float blend);

// The blurred mip chain of a (a cube render texture) with b as the work
// texture, faces of faceMask, mips firstMip to lastMip; with finish the
// chain is completed into a. -1 when a texture or a shader is missing, else
// whether the chain is complete (1) or not (0).
int CubemapConvolve(RenderTexture* a, RenderTexture* b, uint32_t flags, int faceMask, int firstMip, int lastMip,
                    bool finish);

// The mip level that finishing a chain of size reads for mip (half size
// halfSize): the level of the blur radius that mip's roughness covers.
float CubemapConvolveReadLevel(int mip, int size, int halfSize);

// Makes (mip, face) of texture active, applies pass 0 of material and draws
// one quad over the face at depth whose texture coordinates are the face's
// directions.
void DrawCubeFaceQuad(GfxDevice& device, Material& material, RenderTexture& texture, int mip, int face,
                      float depth);

// The material of a shader found by name, made once with hide flags 61 and
// kept (cleared with the blit materials at clean-up); null when the shader
// is missing.
Material* GetCubemapMaterial(int kind);
enum CubemapMaterialKind
{
    kCubemapMaterialBlend = 0,
    kCubemapMaterialCopy = 1,
    kCubemapMaterialBlur = 2,
    kCubemapMaterialKindCount = 3
};
void ClearCubemapMaterialCache();
