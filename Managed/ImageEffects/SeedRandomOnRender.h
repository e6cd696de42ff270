// ImageEffects.SeedRandomOnRender (ours, not an effect): seeds the engine's
// random generator each time its camera is about to render, so that the
// random draws of the frame's effects (grain offsets, tiles, scratches)
// repeat from frame to frame and from run to run.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void SeedRandomOnRender_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(SeedRandomOnRender, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, int32_t, seed, 0),
    METHOD(Protected, void, OnPreRender, ()),
    HOOK(SeedRandomOnRender_Hook));
} // namespace ImageEffects
