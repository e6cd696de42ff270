// ImageEffects.SimpleEffectBase: the base of the single-shader effects. It
// holds one shader, makes its material on first use and destroys it when the
// component is disabled.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void SimpleEffectBase_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(SimpleEffectBase, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::Shader_o*, shader),
    FIELD(Private, DorodEngine::Material_o*, materialInstance),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_EffectMaterial, ()),
    METHOD(Protected, void, OnDisable, ()),
    HOOK(SimpleEffectBase_Hook));
} // namespace ImageEffects
