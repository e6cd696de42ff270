/*
 * Draws the source to the destination through the inherited effect material, after handing that
 * material the ramp texture.
 */
#include "Managed/ImageEffects/ColorCorrectionRamp.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* ColorCorrectionRamp_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Color Correction (Ramp)", true);
}
} // namespace

void ColorCorrectionRamp_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ColorCorrectionRamp_Attributes);
}

void ColorCorrectionRamp_o::OnRenderImage(DorodEngine::RenderTexture_o* source,
                                          DorodEngine::RenderTexture_o* destination)
{
    DorodEngine::Material_o* material = get_EffectMaterial();
    // Set on every frame, so a ramp assigned at run time shows on the next one; a null ramp is
    // passed on as well.
    material->SetTexture(VO_LITERAL("_RampTex"), rampTexture);
    DorodEngine::Graphics_o::Blit(source, destination, material);
}
} // namespace ImageEffects
