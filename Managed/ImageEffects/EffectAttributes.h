// The class attributes every image effect carries: a required Camera, runs
// in edit mode, and its place in the component menu.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace ImageEffects
{
// The attribute array of an effect: [RequiredComponents(typeof(Camera))]
// when requireCamera, then [EditMode] when editMode, then
// [ComponentMenu(menuPath)] when menuPath is not null ("" hides the class
// from the menu).
vo::Vo2ZozArray* MakeEffectAttributes(const char* menuPath, bool editMode, bool requireCamera = true);

// The most iterations of one loop an effect runs in a frame: scene data can
// hold any count where the effect keeps none in a range.
constexpr int32_t kMaxFrameIterations = 64;
// count, or kMaxFrameIterations when above it; the first capped count of an
// effect logs one warning naming it (*warned remembers).
int32_t CapFrameIterations(int32_t count, bool* warned, vo::Vo2ZozObject* effect, const char* what);

// The attributes a hook of an image-effect method carries
// ([ImageEffectOpaque], [ImageEffectTransformsToLDR]) are read by the
// camera from the class; see ImageEffects/README.md.
} // namespace ImageEffects
