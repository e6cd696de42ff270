// A camera's chains of OnRenderImage filters: the after-opaque list and the
// final list, each in the order of the components on their game object. The
// camera's render loop holds them; the script component adds and removes its
// entries. The blits and the chain's run (Blit, BlitMultiTap, DoRender) bind
// and read render textures: they are defined with the material blits in the
// graphics library (Runtime/Graphics/ImageFilters.h). Main thread.
#pragma once

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"

#include <cstdint>
#include <vector>

class Material;
class RenderTexture;
class Texture;
struct Vector2f;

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

