// ImageEffects.FrameStepMover (ours, not an effect): moves its object in
// whole steps tied to the engine's frame count, so that a scene's motion is
// the same at every frame number in every run: at frame f the object stands
// at its starting position plus `step` times (f modulo `period`). A period
// below 1 holds it at the start.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void FrameStepMover_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(FrameStepMover, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, step),
    FIELD(Public, int32_t, period, 1),
    FIELD(Private, DorodEngine::Vector3_v, origin),
    FIELD(Private, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, Update, ()),
    HOOK(FrameStepMover_Hook));

// The step count at frame `frame`: frame modulo period, 0 for a period
// below 1 (negative frames count back from the period).
int32_t FrameStepIndex(int32_t frame, int32_t period);
} // namespace ImageEffects
