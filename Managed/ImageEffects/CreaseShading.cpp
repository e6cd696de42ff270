/*
 * Draws the source through a material that compares a full-size depth image with a blurred
 * half-size copy of it. OnRenderImage fills the full-size temporary through the depth material,
 * copies it down, blurs the copy in vertical and horizontal pairs, and binds both images for the
 * final pass. The materials it uses come from EnsureResources, so they must exist before the first
 * blit. The temporaries last for one call.
 */
#include "Managed/ImageEffects/CreaseShading.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

vo::Vo2ZozArray* CreaseShading_Attributes()
{
    return MakeEffectAttributes("Image Effects/Edge Detection/Crease Shading", true);
}
} // namespace

void CreaseShading_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &CreaseShading_Attributes);
}

// Passes the current material along with its shader and stores what comes back. The result is the
// effectSupported flag, reported when it is false.
bool CreaseShading_o::EnsureResources()
{
    RequireSupport(true);
    blurMaterial = AcquireMaterial(blurShader, blurMaterial);
    depthMaterial = AcquireMaterial(depthShader, depthMaterial);
    applyMaterial = AcquireMaterial(applyShader, applyMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void CreaseShading_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    const int32_t w = vo::NullCheck(source)->get_width();
    const int32_t h = source->get_height();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);

    RenderTexture_o* depth = RenderTexture_o::GetTemporary(w, h, 0);
    RenderTexture_o* low = RenderTexture_o::GetTemporary(w / 2, h / 2, 0);
    Graphics_o::Blit(source, depth, depthMaterial);
    Graphics_o::Blit(depth, low);

    // Offsets in units of 1/512 of the target; the horizontal one scaled by
    // the aspect so that both cover the same distance on screen.
    const int32_t iterations = CapFrameIterations(blurIterations, &iterationCapWarned, this, "blur iterations");
    for (int32_t i = 0; i < iterations; ++i)
    {
        // The old low is released once across holds its blurred content, so at most two half-size
        // targets are held at a time.
        RenderTexture_o* across = RenderTexture_o::GetTemporary(w / 2, h / 2, 0);
        blurMaterial->SetVector(VO_LITERAL("_Offsets"), Vector4_v{0.0f, blurSpread / 512.0f, 0.0f, 0.0f});
        Graphics_o::Blit(low, across, blurMaterial);
        RenderTexture_o::ReleaseTemporary(low);
        low = RenderTexture_o::GetTemporary(w / 2, h / 2, 0);
        // With a spread of 1 at 1920x1080 the vertical offset is 0.00195 and this one 0.0011.
        blurMaterial->SetVector(VO_LITERAL("_Offsets"),
                                Vector4_v{blurSpread / 512.0f / aspect, 0.0f, 0.0f, 0.0f});
        Graphics_o::Blit(across, low, blurMaterial);
        RenderTexture_o::ReleaseTemporary(across);
    }

    // Both images must stay allocated until the blit below has read them.
    applyMaterial->SetTexture(VO_LITERAL("_HrDepthTex"), depth);
    applyMaterial->SetTexture(VO_LITERAL("_LrDepthTex"), low);
    applyMaterial->SetFloat(VO_LITERAL("_Intensity"), intensity);
    Graphics_o::Blit(source, destination, applyMaterial);
    RenderTexture_o::ReleaseTemporary(depth);
    RenderTexture_o::ReleaseTemporary(low);
}
} // namespace ImageEffects
