// ImageEffects.EffectsEnabledCheck (ours, not an effect): watches the other
// behaviours on its game object (a camera's effects) and logs an error, once
// for each, when one of them has been disabled, so that a showcase run whose
// effect turned itself off on the device fails instead of showing the plain
// image.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void EffectsEnabledCheck_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(EffectsEnabledCheck, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Private | NonSerialized, int32_t, reportedCount),
    METHOD(Protected, void, LateUpdate, ()),
    HOOK(EffectsEnabledCheck_Hook));
} // namespace ImageEffects
