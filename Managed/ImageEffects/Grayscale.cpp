/*
 * Draws the grey, ramp-tinted picture in one blit, after the hook has given the class its menu
 * path and the -1 to 1 range of rampOffset.
 */
#include "Managed/ImageEffects/Grayscale.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* Grayscale_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Grayscale", true);
}
} // namespace

void Grayscale_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"rampOffset", -1.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &Grayscale_Attributes);
}

void Grayscale_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    // Both properties are set again on each render, so a script's change to either field shows in
    // the next image.
    DorodEngine::Material_o* m = get_EffectMaterial();
    m->SetTexture(VO_LITERAL("_RampTex"), rampTexture);
    m->SetFloat(VO_LITERAL("_RampOffset"), rampOffset);
    DorodEngine::Graphics_o::Blit(source, destination, m);
}
} // namespace ImageEffects
