// The skeletal animation runtime's assembly, "SkeletalAnimation.dll"
// (namespace SkeletalAnimation): the skeleton model of Core/ over the
// scripting runtime alone.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace SkeletalAnimation
{
constexpr const char* kSkeletalAnimationAssembly = "SkeletalAnimation.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kSkeletalAnimationAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterSkeletalAnimationClasses();
} // namespace SkeletalAnimation
