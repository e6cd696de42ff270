#pragma once

// Full-target blits through a material and the camera's chains of
// OnRenderImage filters. Compiled into DorodGraphics: the blits read and bind
// render textures, which sit above the camera library.

#include "Runtime/Camera/ImageFilterLists.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

#include <cstdint>

class CameraStackRenderingState;
class Material;
class RenderTexture;
class Texture;
struct Vector2f;

// The built-in blit materials by kind: 0 "Hidden/BlitCopy",
// 1 "Hidden/VR/BlitTexArraySlice", 2 "Hidden/BlitCopyDepth",
// 3 "Hidden/ConvertTexture".
enum BlitMaterialKind
{
    kBlitMaterialCopy = 0,
    kBlitMaterialTexArraySlice = 1,
    kBlitMaterialCopyDepth = 2,
    kBlitMaterialConvertTexture = 3,
    kBlitMaterialKindCount = 4
};

// The cached material of kind, made on first use (hide flags 61) from the
// built-in shader of that name; null with an error when the shader is
// missing (the next call tries again) or for a kind out of range.
Material* GetBlitMaterial(int kind);
// Forgets the cached materials (they are not destroyed); runtime clean-up.
void ClearBlitMaterialCache();

enum BlitFlags
{
    kBlitBindDestination = 1 << 0,
    kBlitSetMainTexture = 1 << 1,
    kBlitKeepViewport = 1 << 2
};

// One vertex of the blit's quad in the device's dynamic vertex buffer.
struct BlitQuadVertex
{
    float position[3];
    float uv[2];
};
struct ShaderTextureSource;
// The quad over the unit square at z 0.1, corners (0,0), (0,1), (1,1),
// (1,0): u from 0 to the source's right edge, v from bottom to top, or top
// to bottom when the source is flipped (negative texel height). A padded
// source (usage mode 6) covers data size / texture size of its texture; a
// null source the whole unit square.
void MakeBlitQuad(const ShaderTextureSource* source, BlitQuadVertex (&quad)[4]);

// Draws a full-target quad from source (may be null) into destination (null:
// the back buffer) through material's pass (-1: every pass): the quad is put
// into the device's dynamic vertex buffer and drawn for each pass applied;
// with no room in the buffer nothing more is drawn. flags: see
// BlitFlags; cubeFace -1 for none; scale and offset are the "_MainTex_ST".
void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                      Material* material, int pass, uint32_t flags, int cubeFace, const float scale[2],
                      const float offset[2]);

// Applies pass of material for one blit quad: the vertex channels it reads,
// or -1 when nothing could be bound (the quad is then skipped). By default
// Material::SetPass; tests install their own (null restores the default).
using BlitPassApplyFunc = int (*)(Material& material, int pass, ShaderPassContext& context);
void SetBlitPassApplyFunc(BlitPassApplyFunc func);
// Applies pass of material through the installed function.
int ApplyBlitPass(Material& material, int pass, ShaderPassContext& context);

// The render loops' two filter steps for the current camera of state: the
// after-opaque chain in place on the image-effect target, and the final
// chain from it into the final pass's target. Each answers the texture the
// camera goes on rendering into.
RenderTexture* RenderImageFiltersAfterOpaque(ShaderPassContext& context, const ImageFilters& filters,
                                             CameraStackRenderingState& state);
RenderTexture* RenderImageFiltersFinal(ShaderPassContext& context, const ImageFilters& filters,
                                       CameraStackRenderingState& state);
