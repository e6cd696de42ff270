/*
 * Registers the twirl effect's menu entry and the range of its angle when the class is set up, and
 * draws each frame by handing its angle, centre and radius to the distortion helper shared with
 * the vortex effect.
 */
#include "Managed/ImageEffects/Twirl.h"

#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Managed/ImageEffects/EffectBlits.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* Twirl_Attributes()
{
    return MakeEffectAttributes("Image Effects/Displacement/Twirl", true);
}
} // namespace

void Twirl_Hook(vo::ClassInfo* klass)
{
    // The range is attached to the field by name, so the text must match the field. OnRenderImage
    // does not clamp: an angle set from code to 400 is passed on as 400.
    static const FieldRange s_Ranges[] = {
        {"angle", 0.0f, 360.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &Twirl_Attributes);
}

void Twirl_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    EffectBlits_o::RenderDistortion(get_EffectMaterial(), source, destination, angle, center, radius);
}
} // namespace ImageEffects
