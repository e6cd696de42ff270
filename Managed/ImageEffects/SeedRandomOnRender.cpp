/*
 * Seeds the engine's random generator with the component's seed just before its camera renders,
 * and registers the attributes that describe the component through its class hook.
 */
#include "Managed/ImageEffects/SeedRandomOnRender.h"

#include "Managed/DorodEngine/Random.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* SeedRandomOnRender_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Seed Random On Render", true, true);
}
} // namespace

void SeedRandomOnRender_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &SeedRandomOnRender_Attributes);
}

void SeedRandomOnRender_o::OnPreRender()
{
    DorodEngine::Random_o::InitState(seed);
}
} // namespace ImageEffects
