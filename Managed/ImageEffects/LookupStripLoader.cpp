/*
 * Adds a start-up step that converts a strip set in the scene, so the lookup effect needs no other
 * script to ask for it.
 */
#include "Managed/ImageEffects/LookupStripLoader.h"

#include "Managed/ImageEffects/ColorCorrection3DLookupTexture.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* LookupStripLoader_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Lookup Strip Loader", true);
}
} // namespace

void LookupStripLoader_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &LookupStripLoader_Attributes);
}

void LookupStripLoader_o::Start()
{
    auto* lookup = DorodEngine::Component_GetComponentOf<ColorCorrection3DLookupTexture_o>(this);
    // Without a lookup effect on the object, the strip is left unused.
    if (lookup != nullptr)
        lookup->ConvertStripToLut(strip, stripName);
}
} // namespace ImageEffects
