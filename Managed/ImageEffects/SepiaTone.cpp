/*
 * Draws the image through the single material that SimpleEffectBase_o makes and owns, so all that
 * is left here is one blit and the registration of the class attributes.
 */
#include "Managed/ImageEffects/SepiaTone.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* SepiaTone_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Sepia Tone", true);
}
} // namespace

void SepiaTone_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &SepiaTone_Attributes);
}

void SepiaTone_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    DorodEngine::Graphics_o::Blit(source, destination, get_EffectMaterial());
}
} // namespace ImageEffects
