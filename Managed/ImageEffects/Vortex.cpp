/*
 * Registers the vortex effect's menu entry and draws each frame through the same distortion helper
 * as the twirl effect, passing its own angle, centre and radius unchanged. Unlike the twirl it
 * attaches no field range.
 */
#include "Managed/ImageEffects/Vortex.h"

#include "Managed/ImageEffects/EffectAttributes.h"
#include "Managed/ImageEffects/EffectBlits.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* Vortex_Attributes()
{
    return MakeEffectAttributes("Image Effects/Displacement/Vortex", true);
}
} // namespace

void Vortex_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &Vortex_Attributes);
}

void Vortex_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    EffectBlits_o::RenderDistortion(get_EffectMaterial(), source, destination, angle, center, radius);
}
} // namespace ImageEffects
