/*
 * Draws the frame in up to two stages. If vignette or corner blur is set, a pre-pass darkens the
 * source into a temporary target, mixing in a blurred half-size copy when blur is on. The
 * aberration material then draws that result, or the untouched source, to the destination.
 * EnsureResources must have made the three materials first.
 */
#include "Managed/ImageEffects/VignetteAndChromaticAberration.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/ImageEffects/EffectAttributes.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

constexpr int32_t kVignetteClampWrap = 1;

vo::Vo2ZozArray* VignetteAndChromaticAberration_Attributes()
{
    return MakeEffectAttributes("Image Effects/Camera/Vignette and Chromatic Aberration", true);
}

// NaN differs from 0 and would pass a plain comparison, so it is ruled out by name. A negative
// value counts as set.
bool VignetteIsSet(float v)
{
    return !std::isnan(v) && v != 0.0f;
}
} // namespace

float VignetteStrength(float v)
{
    // At 1 the reciprocal is infinite and the frame turns to NaN.
    const float held = std::isnan(v) ? 0.0f : std::fmin(v, 1.0f - kVignetteEpsilon);
    return 1.0f / (1.0f - held) - 1.0f;
}

void VignetteAndChromaticAberration_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &VignetteAndChromaticAberration_Attributes);
}

bool VignetteAndChromaticAberration_o::EnsureResources()
{
    RequireSupport(false);
    vignetteMaterial = AcquireMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = AcquireMaterial(separableBlurShader, separableBlurMaterial);
    aberrationMaterial = AcquireMaterial(aberrationShader, aberrationMaterial);
    // All three materials are asked for before the flag is read, so a failure in any of them is
    // covered by the one report.
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void VignetteAndChromaticAberration_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    const int32_t format = source->get_format();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const bool prepass = VignetteIsSet(vignetteBlur) || VignetteIsSet(vignetteIntensity);
    RenderTexture_o* color = nullptr;
    RenderTexture_o* half = nullptr;
    if (prepass)
    {
        color = RenderTexture_o::GetTemporary(w, h, 0, format);
        if (VignetteIsSet(vignetteBlur))
        {
            // Pass 0 of the aberration material serves as the downsampling draw; the final draw
            // uses passes 1 and 2.
            half = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
            Graphics_o::Blit(source, half, aberrationMaterial, 0);
            // Each round blurs vertically into t, then horizontally into a new half. The old
            // target is released only after it has been read, so one half-size target is left at
            // the end.
            for (int32_t i = 0; i < 2; ++i)
            {
                separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"),
                                                 Vector4_v{0.0f, vignetteBlurSpread / 512.0f, 0.0f, 0.0f});
                RenderTexture_o* t = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
                Graphics_o::Blit(half, t, separableBlurMaterial);
                RenderTexture_o::ReleaseTemporary(half);
                // Dividing by the aspect keeps the blur round. At 1280 x 720 and spread 0.75 the
                // offsets are 0.00146 of the height and 0.00082 of the width, about 1.05 pixels
                // each.
                separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"),
                                                 Vector4_v{vignetteBlurSpread / 512.0f / aspect, 0.0f, 0.0f, 0.0f});
                half = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
                Graphics_o::Blit(t, half, separableBlurMaterial);
                RenderTexture_o::ReleaseTemporary(t);
            }
        }
        vignetteMaterial->SetFloat(VO_LITERAL("_Intensity"), VignetteStrength(vignetteIntensity));
        vignetteMaterial->SetFloat(VO_LITERAL("_Blur"), VignetteStrength(vignetteBlur));
        // With no blur set, half is still null here and _Blur is 0 or, for a NaN, also 0.
        vignetteMaterial->SetTexture(VO_LITERAL("_VignetteTex"), half);
        Graphics_o::Blit(source, color, vignetteMaterial, 0);
    }
    aberrationMaterial->SetFloat(VO_LITERAL("_ChromaticAberration"), chromaticAberration);
    aberrationMaterial->SetFloat(VO_LITERAL("_AxialAberration"), axialAberration);
    aberrationMaterial->SetVector(VO_LITERAL("_BlurDistance"), Vector4_v{-blurDistance, blurDistance, 0.0f, 0.0f});
    // The default dependency of 0.25 sends 4. Zero and negative values are raised to Epsilon
    // first, so the divisor is always positive.
    aberrationMaterial->SetFloat(
        VO_LITERAL("_Luminance"),
        1.0f / DorodEngine::Mathf_v::Max(DorodEngine::Mathf_v::vo_GetStatics()->Epsilon, luminanceDependency));
    RenderTexture_o* input = prepass ? color : source;
    // Clamping keeps samples shifted past one edge from wrapping round to the opposite one.
    input->set_wrapMode(kVignetteClampWrap);
    Graphics_o::Blit(input, destination, aberrationMaterial, aberrationMode == 1 ? 2 : 1);
    // The pre-pass result is the input of the last draw, so it can be released only now.
    if (color != nullptr)
        RenderTexture_o::ReleaseTemporary(color);
    if (half != nullptr)
        RenderTexture_o::ReleaseTemporary(half);
}
} // namespace ImageEffects
