// ImageEffects.LookupStripLoader ("Image Effects/Color Adjustments/Lookup
// Strip Loader"): on start, hands its strip to the lookup effect on the same
// game object (ColorCorrection3DLookupTexture.ConvertStripToLut), so that a
// scene can name the strip its cube is made from. A helper of ours beside
// the effect, which only converts when a script asks.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void LookupStripLoader_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(LookupStripLoader, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::Texture2D_o*, strip),
    FIELD(Public, vo::Vo2ZozString*, stripName, VO_LITERAL("")),
    METHOD(Protected, void, Start, ()),
    HOOK(LookupStripLoader_Hook));
} // namespace ImageEffects
