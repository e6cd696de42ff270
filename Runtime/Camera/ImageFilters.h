#pragma once

// Full-target blits through a material and the camera's chains of
// OnRenderImage filters. Compiled into DorodGraphics: the blits read and bind
// render textures, which sit above the camera library.

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

#include <cstdint>
#include <vector>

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

// Draws a full-target quad from source (may be null) into destination (null:
// the back buffer) through material's pass (-1: every pass). flags: see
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

// One entry of a camera's filter chain: the script component and the
// function that runs it with a source and a destination.
using RenderImageFilterFunc = void (*)(void* component, RenderTexture* source, RenderTexture* destination);
struct RenderImageFilter
{
    void* component = nullptr;
    RenderImageFilterFunc renderFunc = nullptr;
    // The component's index among its game object's components (-1: none);
    // the chains are ordered by it.
    int componentIndex = -1;
    uint8_t transformsToLDR = 0;
    uint8_t afterOpaque = 0;
};

class ImageFilters
{
public:
    // The default copy: with no source, the bound target's pixels are grabbed
    // into destination; source equal to destination does nothing.
    static void Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                     const float scale[2], const float offset[2], bool keepViewport);

    // Draws source through every pass of material into destination (bound
    // first) with tapCount texture coordinate sets offset by taps (in source
    // texels); "_BlurOffsets" becomes the first tap, and "_MainTex" is left
    // empty afterwards. tapCount above 8 is cut to 8.
    static void BlitMultiTap(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                             Material* material, int tapCount, const Vector2f* taps, int cubeFace);

    // Runs list from source into destination (null: the back buffer) through
    // "ImageEffects Temp" temporaries. A temporary that cannot be made ends
    // the chain with an error, and the current input is copied to
    // destination with the default copy.
    static void DoRender(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                         const std::vector<RenderImageFilter>& list);

    // Replaces any entry of the same component and function, then inserts
    // into the after-opaque or the final list in component order.
    void AddImageFilter(const RenderImageFilter& entry);
    void RemoveImageFilter(void* component, RenderImageFilterFunc renderFunc);

    const std::vector<RenderImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<RenderImageFilter>& GetFinalFilters() const { return m_Final; }
    bool HasFilters() const { return !m_AfterOpaque.empty() || !m_Final.empty(); }
    void Clear()
    {
        m_AfterOpaque.clear();
        m_Final.clear();
    }

private:
    std::vector<RenderImageFilter> m_AfterOpaque;
    std::vector<RenderImageFilter> m_Final;
};

// The render loops' two filter steps for the current camera of state: the
// after-opaque chain in place on the image-effect target, and the final
// chain from it into the final pass's target. Each answers the texture the
// camera goes on rendering into.
RenderTexture* RenderImageFiltersAfterOpaque(ShaderPassContext& context, const ImageFilters& filters,
                                             CameraStackRenderingState& state);
RenderTexture* RenderImageFiltersFinal(ShaderPassContext& context, const ImageFilters& filters,
                                       CameraStackRenderingState& state);
