/*
 * Shrinks the source to a quarter in two halvings, blurs that copy vertically and then
 * horizontally, and composites the blurred result with the untouched source. EnsureResources
 * prepares both materials and reports whether the effect can run, and OnRenderImage relies on them
 * once the readiness check has passed. Each temporary is released as soon as the blit that reads
 * it has been issued, so few are held at a time.
 */
#include "Managed/ImageEffects/ContrastEnhanceUnsharpMask.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

vo::Vo2ZozArray* ContrastEnhance_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Contrast Enhance (Unsharp Mask)", true);
}
} // namespace

void ContrastEnhanceUnsharpMask_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"intensity", 0.0f, 1.0f},
        {"threshold", 0.0f, 0.999f},
        {"blurSpread", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &ContrastEnhance_Attributes);
}

bool ContrastEnhanceUnsharpMask_o::EnsureResources()
{
    RequireSupport(false);
    compositeMaterial = AcquireMaterial(compositeShader, compositeMaterial);
    blurMaterial = AcquireMaterial(blurShader, blurMaterial);
    // Read only after the support check and both material requests, so the result reflects all
    // three steps.
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void ContrastEnhanceUnsharpMask_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    // When this returns true the frame is finished, and nothing below may run because the
    // materials may not be usable.
    if (PassThroughUnlessReady(source, destination))
        return;
    const int32_t w = vo::NullCheck(source)->get_width();
    const int32_t h = source->get_height();

    RenderTexture_o* half = RenderTexture_o::GetTemporary(w / 2, h / 2, 0);
    Graphics_o::Blit(source, half);
    RenderTexture_o* quarter = RenderTexture_o::GetTemporary(w / 4, h / 4, 0);
    // Taken from the target itself and as floats, so the divisions below keep their fraction. A
    // 640 x 480 source gives 160 x 120, and a spread of 1 gives a vertical offset of 1/120 =
    // 0.0083.
    const float quarterWidth = static_cast<float>(quarter->get_width());
    const float quarterHeight = static_cast<float>(quarter->get_height());
    Graphics_o::Blit(half, quarter);
    RenderTexture_o::ReleaseTemporary(half);

    // The offsets are in texture units of the quarter image.
    blurMaterial->SetVector(VO_LITERAL("_Offsets"),
                            Vector4_v{0.0f, blurSpread / quarterHeight, 0.0f, 0.0f});
    RenderTexture_o* vertical = RenderTexture_o::GetTemporary(w / 4, h / 4, 0);
    Graphics_o::Blit(quarter, vertical, blurMaterial);
    RenderTexture_o::ReleaseTemporary(quarter);

    // Both directions share one material, so this replaces the vertical offset and has to come
    // after the vertical blit.
    blurMaterial->SetVector(VO_LITERAL("_Offsets"),
                            Vector4_v{blurSpread / quarterWidth, 0.0f, 0.0f, 0.0f});
    RenderTexture_o* blurred = RenderTexture_o::GetTemporary(w / 4, h / 4, 0);
    Graphics_o::Blit(vertical, blurred, blurMaterial);
    RenderTexture_o::ReleaseTemporary(vertical);

    compositeMaterial->SetTexture(VO_LITERAL("_MainTexBlurred"), blurred);
    compositeMaterial->SetFloat(VO_LITERAL("_Intensity"), intensity);
    compositeMaterial->SetFloat(VO_LITERAL("_Threshold"), threshold);
    Graphics_o::Blit(source, destination, compositeMaterial);
    // Still bound as _MainTexBlurred during the composite, so it cannot be released earlier.
    RenderTexture_o::ReleaseTemporary(blurred);
}
} // namespace ImageEffects
