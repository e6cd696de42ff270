/*
 * Start turns the component off when the device or the shader cannot run the effect, and derived
 * effects draw with the material from get_EffectMaterial.
 */
#include "Managed/ImageEffects/SimpleEffectBase.h"

#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* SimpleEffectBase_Attributes()
{
    return MakeEffectAttributes("", false);
}
} // namespace

void SimpleEffectBase_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &SimpleEffectBase_Attributes);
}

void SimpleEffectBase_o::Start()
{
    if (!DorodEngine::SystemInfo_o::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!EffectObjectAlive(shader) || !shader->get_isSupported())
        set_enabled(false);
}

// Makes the material when none is alive, so after OnDisable has destroyed it the next call builds
// a fresh one. The instance stays owned by this component, so callers must not destroy it.
DorodEngine::Material_o* SimpleEffectBase_o::get_EffectMaterial()
{
    if (!EffectObjectAlive(materialInstance))
    {
        materialInstance = vo::New<DorodEngine::Material_o>(shader);
        materialInstance->set_hideFlags(kSimpleMaterialHideFlags);
    }
    return materialInstance;
}

void SimpleEffectBase_o::OnDisable()
{
    if (EffectObjectAlive(materialInstance))
        DorodEngine::Object_o::DestroyImmediate(materialInstance);
}
} // namespace ImageEffects
