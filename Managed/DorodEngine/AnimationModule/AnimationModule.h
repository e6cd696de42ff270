// The animation assembly of the managed engine API,
// "DorodEngine.AnimationModule.dll": the animator, clips and motions, the
// animator's state and clip infos, state machine behaviours, the record a
// fired animation event hands to a script method that takes one, and the
// animation playable values.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kAnimationModuleAssembly = "DorodEngine.AnimationModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kAnimationModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterAnimationModuleClasses();
} // namespace DorodEngine
