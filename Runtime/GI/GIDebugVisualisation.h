// On-screen views of a GI texture for developers: the texture in a framed
// rectangle at the lower left of the screen, a renderer's realtime-lightmap
// UV layout drawn over it in wireframe, and a world box drawn as lines. Three
// materials, made on first use from the built-in shaders
// "Hidden/GIDebug/TextureUV", "Unlit/Color" and
// "Hidden/GIDebug/UV1sAsPositions", are kept for the run; a missing shader
// skips the part that needs it without a message. Main thread, during
// rendering, on the main graphics device; every call restores the device
// state it changed.
#pragma once

#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class Renderer;
class Texture;

// The GITextureType of the texture shown; it selects the shader constants.
typedef int32_t GIDebugViewType;

// The framed texture at scale of the screen (0 or less: at its own size)
// and, with a renderer that is a mesh renderer, its UV layout of
// lightmapKind (0 static, 1 realtime). A texture without texels draws
// nothing.
void DrawGIDebugTexture(Texture* texture, int32_t lightmapKind, Renderer* renderer, GIDebugViewType type, float scale);
// The twelve edges of bounds grown by 1 %.
void DrawGIDebugBounds(const AABB& bounds);

// The built-in lightmap scale-offsets (static and realtime) both set to st.
void SetLightmapSTForDebug(const Vector4f& st);
// Each prepares its material's pass 0 and answers the pass's channels, or -1
// without the material or when the pass cannot be set.
int32_t SetupGIDebugTextureMaterial(Texture* texture, GIDebugViewType type, const Vector4f& st,
                                    const Vector4f& decode);
int32_t SetupGIDebugColorMaterial(const ColorRGBAf& colour);
int32_t SetupGIDebugUVMaterial(const ColorRGBAf& colour, const Vector4f& st, int32_t lightmapKind);

// The materials as made so far (null before first use or without the
// shader), and their release at the end of the run.
class Material;
Material* GetGIDebugMaterial(int kind);
enum GIDebugMaterialKind
{
    kGIDebugMaterialTexture = 0,
    kGIDebugMaterialColor = 1,
    kGIDebugMaterialUV = 2,
    kGIDebugMaterialKindCount = 3
};
void ClearGIDebugMaterials();

// The colours of the views.
extern const ColorRGBAf kGIDebugOverlayColor;
extern const ColorRGBAf kGIDebugFrameScaledColor;
extern const ColorRGBAf kGIDebugFrameUnscaledColor;
