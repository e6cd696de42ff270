/*
 * Blurs the frame with one pass of tiltMaterial, which EnsureResources acquires. With
 * tiltDownsample at 0 the blur is drawn straight into destination; above 0 it goes into a smaller
 * temporary, and a second blit composes that with source.
 */
#include "Managed/ImageEffects/TiltShiftLensBlur.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::RenderTexture_o;

constexpr int32_t kTiltBilinear = 1;
constexpr int32_t kTiltComposePass = 8;

vo::Vo2ZozArray* TiltShiftLensBlur_Attributes()
{
    return MakeEffectAttributes("Image Effects/Camera/Tilt Shift (Lens Blur)", false);
}
} // namespace

void TiltShiftLensBlur_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"blurArea", 0.0f, 15.0f},
        {"maxBlurSize", 0.0f, 25.0f},
        {"tiltDownsample", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &TiltShiftLensBlur_Attributes);
}

bool TiltShiftLensBlur_o::EnsureResources()
{
    RequireSupport(false);
    tiltMaterial = AcquireMaterial(tiltShader, tiltMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void TiltShiftLensBlur_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    DorodEngine::Material_o* m = tiltMaterial;
    // A negative or NaN size fails the comparison and becomes 0.
    m->SetFloat(VO_LITERAL("_BlurSize"), maxBlurSize > 0.0f ? maxBlurSize : 0.0f);
    m->SetFloat(VO_LITERAL("_BlurArea"), blurArea);
    source->set_filterMode(kTiltBilinear);
    RenderTexture_o* target = destination;
    if (tiltDownsample > 0)
    {
        // The mask keeps the shift count within 0 to 31, where shifting an int32_t is defined. A
        // value of 1 turns 1920x1080 into 960x540.
        const int32_t shift = tiltDownsample & 31;
        target = RenderTexture_o::GetTemporary(source->get_width() >> shift, source->get_height() >> shift, 0,
                                               source->get_format());
        target->set_filterMode(kTiltBilinear);
    }
    // Each quality owns two passes, even for mode 0 and odd for other modes: quality 2 gives 4 or
    // 5. Qualities 0 to 3 fill passes 0 to 7, just below kTiltComposePass.
    DorodEngine::Graphics_o::Blit(source, target, m, tiltQuality * 2 + (tiltMode != 0 ? 1 : 0));
    if (tiltDownsample > 0)
    {
        m->SetTexture(VO_LITERAL("_Blurred"), target);
        DorodEngine::Graphics_o::Blit(source, destination, m, kTiltComposePass);
    }
    // Without downsampling target is destination itself, which belongs to the caller and must not
    // be released.
    if (target != destination)
        RenderTexture_o::ReleaseTemporary(target);
}
} // namespace ImageEffects
