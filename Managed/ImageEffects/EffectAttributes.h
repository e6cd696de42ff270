// The class attributes every image effect carries: a required Camera, runs
// in edit mode, and its place in the component menu.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace ImageEffects
{
// The attribute array of an effect: [RequiredComponents(typeof(Camera))],
// then [EditMode] when editMode, then [ComponentMenu(menuPath)] when menuPath
// is not null ("" hides the class from the menu).
vo::Vo2ZozArray* MakeEffectAttributes(const char* menuPath, bool editMode);

// The attributes a hook of an image-effect method carries
// ([ImageEffectOpaque], [ImageEffectTransformsToLDR]) are read by the
// camera from the class; see ImageEffects/README.md.
} // namespace ImageEffects
