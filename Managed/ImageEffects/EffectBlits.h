// ImageEffects.EffectBlits: static blits shared by effects: the distortion
// of Twirl and Vortex, and two older forms of the plain and material blits
// (kept for scripts that call them; Graphics.Blit is the one to use:
// "Use Graphics.Blit(source,dest) instead", "Use Graphics.Blit(source,
// destination, material) instead").
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void EffectBlits_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(EffectBlits, vo::Object_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    // The material's rotation (Euler (0, 0, angle) degrees), centre and
    // radius and angle in radians, mirrored for a source stored upside down;
    // then every pass of material from source into destination.
    STATIC_METHOD(Public, void, RenderDistortion,
                  (DorodEngine::Material_o * material, DorodEngine::RenderTexture_o* source,
                   DorodEngine::RenderTexture_o* destination, float angle, DorodEngine::Vector2_v center,
                   DorodEngine::Vector2_v radius)),
    STATIC_METHOD(Public, void, LegacyBlit, (DorodEngine::RenderTexture_o * source,
                                             DorodEngine::RenderTexture_o* destination)),
    STATIC_METHOD(Public, void, LegacyBlit, (DorodEngine::RenderTexture_o * source,
                                             DorodEngine::RenderTexture_o* destination,
                                             DorodEngine::Material_o* material)),
    HOOK(EffectBlits_Hook));
} // namespace ImageEffects
